// A stretch of the timeline as CD tracks that start on the clock (clip/ClockTracks' pieces
// and names), written as CD-format WAV files into a track folder of their own in the cache.
// A stretch that must be resampled is decoded as one: one source over the whole of it, read
// in order and converted once to 44.1 kHz stereo, and cut into tracks after that, so every
// track boundary is sample-continuous whatever the recordings' rate. Where every recording
// is at 44.1 kHz already, each track is decoded in parts side by side, which gives the same
// samples; a recording that turns out damaged there has the tracks written the first way
// after all. A piece that no recording covers is left out (a silent track says nothing).
//
// The folder is a CdCacheFolder: named after the process and locked while it lives, so the
// sweep of folders of ended processes takes away what a killed run left. It goes with the
// last copy of the result; after a failure or a cancel nothing of it stays.
#pragma once

#include "clip/ClockTracks.h"
#include "operations/JobControl.h"
#include "result/Result.h"
#include "timeline/LocalClock.h"
#include "timeline/Timeline.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class CdCacheFolder;

namespace operations {

struct ClockTrackFiles {
    std::shared_ptr<CdCacheFolder> folder;     // holds the files
    QStringList files;                         // in clock order
    std::vector<clip::ClockPiece> pieces;      // of the files
    std::vector<clip::ClockPiece> silent;      // pieces left out: no recording covers them
    std::vector<timeline::TimelineEntry> gaps; // filled with silence inside written pieces
};

// Writes every piece of `pieces` that holds some audio of `range`; `range` must reach back
// to the first piece's start. Runs on the calling thread and its decoders, reporting to
// `control` and stopping when it is cancelled.
zendarc::Result<ClockTrackFiles> splitIntoClockTracks(const timeline::Timeline& range,
                                                      const std::vector<clip::ClockPiece>& pieces,
                                                      const timeline::LocalClock& clock,
                                                      JobControl& control);

// The recording at `path` (named by the recorder's rule) on its own, in tracks of `minutes`
// minutes on the clock: what the CD writer window adds to its track list.
zendarc::Result<ClockTrackFiles> splitRecordingIntoClockTracks(const QString& path, int minutes,
                                                               JobControl& control);

} // namespace operations
