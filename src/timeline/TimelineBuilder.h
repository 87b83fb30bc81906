// Builds the timeline of a stretch of clock time from the recordings folder.
//
// Each hour's files (found by the name rule, in name order) are placed on the clock: one
// whose name carries minutes (and seconds) at that time, in the pass of a repeated hour that
// its offset from UTC names; the first one without them at the start of the hour; any other
// right after the file before it. A name that gives the start an earlier file of its hour
// already gave counts as one without: files that all claim 10:00 follow each other from
// 10:00 in name order instead of lying over each other. A name whose time the clock skips
// when summer time starts (2903202602.wav in Europe/Amsterdam) is read as the time the clock
// shows after the change (03:00) and laid after the files named for that hour, when they
// reach past it, not over them. After a file that cannot be decoded
// the rest of the hour's run is placed so that it ends where the next known start lies (the
// next file placed by its name, or the next hour), when it fits there; the unreadable file
// then names the gap it leaves up to there (files that cannot be decoded one after the other
// name it together), apart from any stretch with no recording at all. Where files overlap, the
// earlier one keeps its audio and the later one starts where the earlier one ends; a file wholly
// covered by another is left out. The timeline's notes name the files that follow another for a
// shared start, those read from a skipped time and those left out, and the entries with a
// recording's name that are no recording by RecordingFileRule (a symbolic link, say), which it
// passes over. Hours that begin up to two hours before the stretch are read too, since their
// files may run into it.
#pragma once

#include "timeline/DurationSource.h"
#include "timeline/LocalClock.h"
#include "timeline/Timeline.h"

#include <QDate>
#include <QString>

namespace timeline {

class TimelineBuilder {
public:
    TimelineBuilder(QString folder, DurationSource& durations, LocalClock clock = LocalClock());

    const LocalClock& clock() const { return clock_; }

    // Reads the folder and the files' lengths again on every call.
    Timeline build(Instant from, Instant to) const;
    // From the day's midnight to the next one.
    Timeline buildDay(const QDate& date) const;

private:
    QString folder_;
    DurationSource& durations_;
    LocalClock clock_;
};

} // namespace timeline
