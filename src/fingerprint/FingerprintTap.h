// Fingerprints a recording from the samples of the one read that also gives its peaks: each
// stretch read side by side finds its spectrogram peaks on a thread of its own, and the
// peaks of all are paired into landmarks once the read is over, so pairs across a boundary
// are kept and only the peaks of the frames that straddle it are lost.
#pragma once

#include "audio/decode/SampleTap.h"
#include "fingerprint/Fingerprint.h"
#include "fingerprint/StretchPeaks.h"

#include <memory>
#include <vector>

namespace fingerprint {

class FingerprintTap final : public audio::SampleTap {
public:
    void prepare(std::size_t stretches, int sampleRate, int channels) override;
    void begin(std::size_t stretch, std::int64_t firstFrame) override;
    void samples(std::size_t stretch, const std::int16_t* interleaved, std::size_t frames) override;
    void end(std::size_t stretch, std::int64_t delivered, bool damaged) override;

    // After the read: the fingerprint of all that was read.
    Fingerprint fingerprint() const;

private:
    struct Stretch {
        std::unique_ptr<StretchPeaks> reader;
        std::vector<SpectralPeak> peaks;
    };
    int sampleRate_ = 0;
    int channels_ = 0;
    std::vector<Stretch> stretches_;
};

// The fingerprint of samples held whole (a clip).
Fingerprint fingerprintOf(const std::int16_t* interleaved, std::size_t frames, int sampleRate,
                          int channels);

} // namespace fingerprint
