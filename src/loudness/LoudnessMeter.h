// Measures the loudness of what a read delivers, as a sample tap beside the peaks: each
// stretch read apart gets a meter of its own (libebur128), and the figures of the whole come
// from all of them together, as if one meter had heard it all, except for the gating blocks
// and short-term windows that reach across a boundary between stretches: those are left out
// (at most three of the per-second values beside each boundary).
#pragma once

#include "audio/decode/SampleTap.h"
#include "loudness/RecordingLoudness.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace loudness {

class LoudnessMeter : public audio::SampleTap {
public:
    LoudnessMeter();
    ~LoudnessMeter() override;
    LoudnessMeter(const LoudnessMeter&) = delete;
    LoudnessMeter& operator=(const LoudnessMeter&) = delete;

    void prepare(std::size_t stretches, int sampleRate, int channels) override;
    void begin(std::size_t stretch, std::int64_t firstFrame) override;
    void samples(std::size_t stretch, const std::int16_t* interleaved, std::size_t frames) override;
    void end(std::size_t stretch, std::int64_t delivered, bool damaged) override;

    // After every stretch has ended: the figures and series of what was delivered.
    RecordingLoudness result() const;

private:
    struct Stretch;

    int sampleRate_ = 0;
    int channels_ = 0;
    std::vector<std::unique_ptr<Stretch>> stretches_;
};

} // namespace loudness
