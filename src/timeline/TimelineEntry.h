// One stretch of the timeline: part of a recording, or a gap where none is heard.
#pragma once

#include "timeline/LocalClock.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace timeline {

struct TimelineEntry {
    enum class Kind { Audio, Gap };

    Kind kind = Kind::Gap;
    Instant start = 0; // inclusive
    Instant end = 0;   // exclusive

    // Audio: the file and the frames [firstFrame, endFrame) of it heard from start to end.
    QString path;
    QString fileName;
    int sampleRate = 0;
    std::int64_t firstFrame = 0;
    std::int64_t endFrame = 0;

    // Gap: "name: reason" of the file that cannot be decoded whose stretch this gap is, the
    // name made printable (more than one when such files share the stretch); empty for a
    // stretch that no recording covers.
    QStringList unreadable;

    bool isAudio() const { return kind == Kind::Audio; }
    Duration length() const { return end - start; }
};

// A file the timeline could not use, with the place its name or its predecessors give it
// and the stretch it would have covered: up to where the next file of its hour begins, or to
// the end of the hour.
struct UnreadableFile {
    QString path;
    QString fileName;
    Instant start = 0;
    QString reason;
    Instant end = 0;
};

// A file the timeline does not place where its name alone would put it, or leaves out.
struct PlacementNote {
    enum class Reason {
        // Its name gives the start that an earlier file of its hour gives: it follows the
        // file before it.
        SharedStart,
        // Its name's clock time does not occur that day (summer time starts): it is read as
        // the time the clock shows after the change, and laid after what that hour holds.
        SkippedTime,
        // Recordings before it cover its whole time: it is left out.
        Covered,
        // It carries a recording's name but is no regular file (a symbolic link, say): it is
        // passed over (named, start and end: the start of the hour its name gives).
        NotARecording,
    };

    Reason reason = Reason::SharedStart;
    QString fileName;
    Instant named = 0; // where its name puts its start
    Instant start = 0; // where it lies (Covered: where it would lie)
    Instant end = 0;
    // The file it follows (SharedStart; SkippedTime unless it lies where it is read), the
    // one that covers it (Covered), or why it is no recording (NotARecording).
    QString beside;
};

} // namespace timeline
