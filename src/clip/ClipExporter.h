// Writes a stretch of the timeline as one WAV file: the audio of every file it crosses,
// converted where the files differ to the highest sample rate and the most channels among
// them (or to a fixed format, such as an audio CD's), as 16-bit PCM (RF64 beyond 4 GiB). Gaps are
// filled with silence of their exact length, so every moment of the clip lies as far from its start
// as on the clock; each gap is reported. The frame count is the stretch's length at the clip's
// rate, whatever the files deliver: a file that ends early is made up with silence and reported
// too. The sources are only read. The clip is written beside the target and renamed onto it when
// complete (see ReplacingFile).
#pragma once

#include "result/Result.h"
#include "timeline/Timeline.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace clip {

enum class ClipError { None, NoAudio, TargetNotWritable, TargetIsSource, SourceFailed, Cancelled };

// The part of one recording that fills [start, end) of the clip.
struct ClipSource {
    QString path;
    QString fileName;
    timeline::Instant start = 0;
    timeline::Instant end = 0;
    std::int64_t firstFrame = 0;
    std::int64_t endFrame = 0;
    int sampleRate = 0;
};

// A clip as written.
struct WrittenClip {
    QString target;
    timeline::Instant from = 0;
    timeline::Instant to = 0;
    int sampleRate = 0;
    int channels = 0;
    std::int64_t frames = 0;
    std::vector<ClipSource> sources;
    std::vector<timeline::TimelineEntry> gaps;
    std::int64_t missingFrames = 0; // at the clip's rate, that sources did not deliver
};

// What a clip operation gives: its result, and beside it the kind of its failure (None when
// it succeeded), since the command line answers each kind with an exit code of its own.
template <class T> struct ClipResult {
    zendarc::Result<T> result;
    ClipError error = ClipError::None;
};

// A rate or channel count of 0 takes the highest among the sources.
struct ClipFormat {
    int sampleRate = 0;
    int channels = 0;
};

class ClipExporter {
public:
    ClipExporter() = default;
    explicit ClipExporter(ClipFormat format) : format_(format) {}

    // Called on the exporting thread after each written piece with the frames written so
    // far and the clip's total; returning false stops the export, which then leaves no file.
    using Progress = std::function<bool(std::int64_t written, std::int64_t total)>;

    // range: the timeline cut to the clip (Timeline::slice). Runs on the calling thread.
    ClipResult<WrittenClip> write(const timeline::Timeline& range, const QString& target,
                                  const Progress& progress = {}) const;

private:
    ClipFormat format_;
};

} // namespace clip
