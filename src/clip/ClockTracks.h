// A stretch of the timeline cut into CD tracks that start on the clock: with tracks of 10
// minutes, 08:03-08:31 becomes 08:03-08:10, 08:10-08:20, 08:20-08:30 and 08:30-08:31, so a
// CD player's track number tells the time. Each piece is written as a CD-format WAV (44.1
// kHz, 16-bit, stereo) named by the recorder's name rule with the minutes (and seconds)
// after the hour, ddmm20yyhhmm[ss].wav (in the hour repeated when summer time ends with the
// offset from UTC after it), so the CD-TEXT titles read the clock range from it. The
// operation that writes them is operations/SplitIntoClockTracks.
#pragma once

#include "clip/ClipExporter.h"
#include "timeline/DurationSource.h"
#include "timeline/LocalClock.h"
#include "timeline/Timeline.h"
#include "units/CdUnits.h"

#include <QString>
#include <optional>
#include <vector>

namespace clip {

struct ClockPiece {
    timeline::Instant start = 0;
    timeline::Instant end = 0;
};

// A CD track must last at least this long.
inline constexpr timeline::Duration MinimumTrackLength = 4 * timeline::NanosPerSecond;
inline constexpr ClipFormat CdFormat{units::cd::SampleRate, units::cd::Channels};

// The pieces of [from, to) cut wherever the local clock shows a whole multiple of
// `trackLength` after the hour (trackLength a divisor of an hour; 0 gives one piece). A
// first or last piece shorter than MinimumTrackLength is joined to its neighbour. The
// start is first moved back to the start of its CD sector on the clock (at most 1/75 s),
// so every piece but the last fills whole sectors and the tracks follow each other
// without a gap.
std::vector<ClockPiece> clockPieces(timeline::Instant from, timeline::Instant to,
                                    timeline::Duration trackLength,
                                    const timeline::LocalClock& clock);

// The recorder's name of a file starting at `start`: ddmm20yyhhmm.wav, with the seconds
// after the minutes when the start is not on a whole minute, and the offset from UTC after
// them (ddmm20yyhhmm+0200.wav) when the clock shows that time twice that day.
QString clockTrackName(timeline::Instant start, const timeline::LocalClock& clock);

// One recording on its own as a timeline: from the start its name gives (the hour, or the
// minutes and seconds after it, in the pass of a repeated hour that its offset from UTC
// names) for its decoded length. Nothing for a file that the name
// rule does not date or that cannot be decoded.
std::optional<timeline::Timeline> recordingTimeline(const QString& path,
                                                    timeline::DurationSource& durations,
                                                    const timeline::LocalClock& clock);

} // namespace clip
