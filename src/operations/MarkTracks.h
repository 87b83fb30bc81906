// Marks as tracks for the CD writer's list: each range mark's stretch of the clock, across
// files and hours, written as a CD-format WAV file of its own in a track folder of the cache
// (as the clock tracks are), named after its note, so that the note is the track's CD-TEXT
// title. A moment has no length and is refused by name; a mark no recording covers at all
// gives no track and is refused too, for a silent track says nothing.
#pragma once

#include "operations/JobControl.h"
#include "operations/SplitIntoClockTracks.h"
#include "result/Result.h"
#include "timeline/DurationSource.h"
#include "timeline/LocalClock.h"
#include "usermarks/Mark.h"

#include <QString>
#include <vector>

namespace operations {

// The file name that gives a note as the CD-TEXT title: the note on one line without the
// separators of a path, at most the length of a CD-TEXT title, ".wav" after it; empty for an
// empty note (the track keeps its clock name, and its clock range as its title).
QString trackFileNameForNote(const QString& note);

// One track folder per mark, in clock order; nothing stays after a failure or a cancel.
zendarc::Result<std::vector<ClockTrackFiles>>
writeMarksAsCdTracks(const std::vector<usermarks::Mark>& marks, const QString& recordingsFolder,
                     timeline::DurationSource& durations, const timeline::LocalClock& clock,
                     JobControl& control);

} // namespace operations
