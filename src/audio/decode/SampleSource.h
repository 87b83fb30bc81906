// What the editor's readers (peaks, samples for the zoomed-in view, playback, saving) decode
// from: one file, or several files and silences laid end to end on one frame axis. Positions
// are frames of that axis at sampleRate(); the samples come in the output format chosen.
// One thread per object; every reader opens a source of its own.
#pragma once

#include "result/Result.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace audio {

enum class SampleType { Int16, Float32 };

// What read() delivers. Zero rate or channels mean "as the source".
struct OutputFormat {
    SampleType type = SampleType::Float32;
    int sampleRate = 0;
    int channels = 0;
};

enum class SeekPrecision { SampleExact, Settled };

struct DecodedBlock {
    const void* data = nullptr;   // interleaved samples of the output format
    std::size_t frames = 0;       // frames in the output format
    std::int64_t sourceFrame = 0; // source position of the block's first frame
};

class SampleSource {
public:
    virtual ~SampleSource() = default;

    // Rate and channels of the frame axis.
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;

    // Chooses the output; call before the first read() or right after a seek().
    virtual void setOutput(const OutputFormat& format) = 0;
    virtual const OutputFormat& output() const = 0;
    // Makes the next read() start at the given frame; false when it cannot be positioned.
    virtual bool seek(std::int64_t frame, SeekPrecision precision = SeekPrecision::SampleExact) = 0;
    // Reading stops at this frame (exclusive); negative means the end.
    virtual void setEnd(std::int64_t frame) = 0;
    // The next block, or a block of zero frames at the end (or when cancelled).
    virtual DecodedBlock read() = 0;

    // True once audio was skipped or reading stopped on an error.
    virtual bool damaged() const = 0;
    virtual bool cancelled() const = 0;
    // True when SampleExact positioning decodes from the start of a file, so readers that
    // need exact samples go through the range in order with one source.
    virtual bool exactSeekDecodesFromStart() const = 0;
};

// Opens a fresh source, or fails with a Dutch sentence for the user and a detail for the
// log. cancel, when given, aborts reading as soon as it becomes true.
using SourceOpener =
    std::function<zendarc::Result<std::unique_ptr<SampleSource>>(const std::atomic<bool>* cancel)>;

} // namespace audio
