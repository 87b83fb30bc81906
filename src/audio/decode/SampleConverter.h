// Turns decoded FFmpeg frames into blocks of interleaved samples of an output format:
// resampled, converted and remixed by libswresample, a mono source spread to both
// channels of a stereo output. The block stays valid until the next convert() or flush().
#pragma once

#include "audio/decode/SampleSource.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct AVFrame;
struct SwrContext;

namespace audio {

class SampleConverter {
public:
    SampleConverter() = default;
    ~SampleConverter();
    SampleConverter(const SampleConverter&) = delete;
    SampleConverter& operator=(const SampleConverter&) = delete;

    // Makes a converter from the frame's format into output, or keeps the one made for the
    // same pair. False when libswresample cannot convert between them.
    bool configure(const AVFrame& frame, const OutputFormat& output);
    // Converts keepFrames of the frame, from skipFrames on, into output (as configured).
    // The resampler may hold some back for the next frame or the flush.
    void convert(const AVFrame& frame, std::size_t skipFrames, std::size_t keepFrames,
                 const OutputFormat& output);
    // Delivers what the resampler still holds, at the end of the input.
    void flush(const OutputFormat& output);
    // Drops the converter with what it holds; the next frame configures afresh.
    void reset();
    bool configured() const { return converter_ != nullptr; }

    const std::uint8_t* data() const { return buffer_.data(); }
    std::size_t frames() const { return blockFrames_; }

private:
    // frame null flushes.
    void run(const AVFrame* frame, std::size_t skipFrames, std::size_t keepFrames,
             const OutputFormat& output);

    SwrContext* converter_ = nullptr;
    // What the converter was made for; it is rebuilt when a frame differs.
    int inFormat_ = -1;
    int inRate_ = 0;
    int inChannels_ = 0;
    OutputFormat out_;
    bool duplicateMono_ = false;
    std::vector<std::uint8_t> buffer_;
    std::vector<const std::uint8_t*> planePointers_;
    std::size_t blockFrames_ = 0; // frames in buffer_
};

} // namespace audio
