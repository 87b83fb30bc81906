// Sees the samples the peak builder reads, beside the peaks, so that other measures of a
// recording (its sound's fingerprint, its loudness) come from the same single read.
//
// The file is read in stretches side by side: prepare() comes first, once, with the
// stretches' count and the samples' layout; then each stretch has begin(), its blocks of
// interleaved 16-bit frames in order, and end(). Calls for one stretch come from one
// thread; different stretches come from different threads at once. The stretches lie one
// after another without overlap and together cover what was read of the file: a stretch may
// end early (the file ends or is damaged there), and one that was not read at all (cancelled,
// or past the file's end) has its end() without a begin().
#pragma once

#include <cstddef>
#include <cstdint>

namespace audio {

class SampleTap {
public:
    virtual ~SampleTap() = default;
    virtual void prepare(std::size_t stretches, int sampleRate, int channels) = 0;
    virtual void begin(std::size_t stretch, std::int64_t firstFrame) = 0;
    virtual void samples(std::size_t stretch, const std::int16_t* interleaved,
                         std::size_t frames) = 0;
    // delivered: the frames the stretch gave in all; damaged: not all of them can be trusted.
    virtual void end(std::size_t stretch, std::int64_t delivered, bool damaged) = 0;
};

} // namespace audio
