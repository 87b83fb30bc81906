// Writes a stretch of the timeline as one WAV file: the audio of every file it crosses,
// converted where the files differ to the highest sample rate and the most channels among
// them (or to a fixed format, such as an audio CD's), as 16-bit PCM (RF64 beyond 4 GiB). Gaps
// are filled with silence of their exact length, so every moment of the clip lies as far from
// its start as on the clock; each gap is reported. The frame count is the stretch's length at
// the clip's rate, whatever the files deliver: a file that ends early is made up with silence
// to its end on the clock, and each such stretch is reported too. A file damaged where the
// clip needs it fails the export, naming the clock times it could not read, rather than
// shifting or hiding what follows. The sources are only read; the clip is written into a file
// staged beside its target, which the caller puts in place.
#pragma once

#include "files/ReplacingFile.h"
#include "loudness/LoudnessFigures.h"
#include "result/Result.h"
#include "timeline/LocalClock.h"
#include "timeline/Timeline.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace clip {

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

// Where a source delivered less than the timeline placed for it: its file ended at start,
// and silence stands from there to end of the clock.
struct Shortfall {
    std::size_t source = 0; // in WrittenClip::sources
    QString fileName;
    timeline::Instant start = 0;
    timeline::Instant end = 0;
    std::int64_t frames = 0; // at the clip's rate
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
    std::vector<Shortfall> shortfalls;
    std::int64_t missingFrames = 0; // at the clip's rate, that sources did not deliver
    // Of the clip as written; nothing for a clip that is a copy of a recording.
    std::optional<loudness::LoudnessFigures> loudness;
};

// A rate or channel count of 0 takes the highest among the sources.
struct ClipFormat {
    int sampleRate = 0;
    int channels = 0;
};

struct ClipControl {
    const std::atomic<bool>* cancel = nullptr;
    // On the writing thread, with the frames written so far and the clip's total.
    std::function<void(std::int64_t written, std::int64_t total)> progress;
    unsigned threads = 0; // decoders side by side; 0 means one per core
};

class ClipExporter {
public:
    ClipExporter() = default;
    explicit ClipExporter(ClipFormat format) : format_(format) {}

    // range: the timeline cut to the clip (Timeline::slice); the clock names its times in
    // messages. target is where the clip will go; staged is its file beside it (opened here
    // when it is not yet). Runs on the calling thread and its decoders.
    zendarc::Result<WrittenClip> write(const timeline::Timeline& range, ReplacingFile& staged,
                                       const timeline::LocalClock& clock,
                                       const ClipControl& control = {}) const;

private:
    ClipFormat format_;
};

} // namespace clip
