// Writes several stretches of the timeline one after the other as one WAV file, with a pause
// of silence between two of them: a compilation. Each stretch is read as the clip exporter
// reads one (gaps as silence of their length, files converted to the highest sample rate and
// the most channels among all the stretches' sources, damage refused), and the whole is
// decoded and written in one pass, so a cancel or a failure anywhere leaves no file.
#pragma once

#include "clip/ClipExporter.h"
#include "files/ReplacingFile.h"
#include "result/Result.h"
#include "timeline/LocalClock.h"
#include "timeline/Timeline.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace clip {

struct WrittenCompilation {
    QString target;
    int sampleRate = 0;
    int channels = 0;
    std::int64_t frames = 0;
    timeline::Duration pause = 0;
    // Each stretch as a clip of its own (its clock range, sources, gaps and shortfalls; its
    // target, rate and channels those of the whole), in the order written.
    std::vector<WrittenClip> pieces;
    // The frame of the file at which each piece starts.
    std::vector<std::int64_t> pieceStarts;
};

class CompilationExporter {
public:
    // A format of 0 takes the highest rate and the most channels among all the sources.
    explicit CompilationExporter(timeline::Duration pause, ClipFormat format = {})
        : pause_(pause), format_(format) {}

    // ranges: each a timeline cut to its stretch, in the order they are to sound. Fails as
    // ClipExporter::write does, and with kind NoAudio when a stretch holds no recording.
    zendarc::Result<WrittenCompilation> write(const std::vector<timeline::Timeline>& ranges,
                                              ReplacingFile& staged,
                                              const timeline::LocalClock& clock,
                                              const ClipControl& control = {}) const;

private:
    timeline::Duration pause_ = 0;
    ClipFormat format_;
};

} // namespace clip
