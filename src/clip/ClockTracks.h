// A stretch of the timeline cut into CD tracks that start on the clock: with tracks of 10
// minutes, 08:03-08:31 becomes 08:03-08:10, 08:10-08:20, 08:20-08:30 and 08:30-08:31, so a
// CD player's track number tells the time. Each piece is written as a CD-format WAV (44.1
// kHz, 16-bit, stereo) named by the recorder's name rule with the minutes (and seconds)
// after the hour, ddmm20yyhhmm[ss].wav (in the hour repeated when summer time ends with the
// offset from UTC after it), so the CD-TEXT titles read the clock range from it.
#pragma once

#include "clip/ClipExporter.h"
#include "timeline/DurationSource.h"
#include "timeline/LocalClock.h"
#include "timeline/Timeline.h"
#include "units/CdUnits.h"

#include <QString>
#include <QStringList>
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

struct ClockTracks {
    QStringList files;                         // written, in clock order
    std::vector<ClockPiece> pieces;            // of the files
    std::vector<ClockPiece> silent;            // pieces left out: no recording covers them
    std::vector<timeline::TimelineEntry> gaps; // filled with silence inside written pieces
};

// One recording on its own as a timeline: from the start its name gives (the hour, or the
// minutes and seconds after it, in the pass of a repeated hour that its offset from UTC
// names) for its decoded length. Nothing for a file that the name
// rule does not date or that cannot be decoded.
std::optional<timeline::Timeline> recordingTimeline(const QString& path,
                                                    timeline::DurationSource& durations,
                                                    const timeline::LocalClock& clock);

// Writes every piece of `pieces` that holds some audio of `range` into `folder`; `range`
// must reach back to the first piece's start. A piece
// that no recording covers is left out (a silent track says nothing). On failure the files
// already written are removed.
zendarc::Result<ClockTracks> writeClockTracks(const timeline::Timeline& range,
                                              const std::vector<ClockPiece>& pieces,
                                              const QString& folder,
                                              const timeline::LocalClock& clock);

// The recording at `path` (named by the recorder's rule) as CD tracks of `minutes` minutes
// on the clock in `folder`, for the CD writer window: the files written, in clock order.
zendarc::Result<QStringList> splitRecording(const QString& path, int minutes,
                                            const QString& folder);

} // namespace clip
