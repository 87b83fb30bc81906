#include "fingerprint/FingerprintTap.h"

namespace fingerprint {

void FingerprintTap::prepare(std::size_t stretches, int sampleRate, int channels) {
    sampleRate_ = sampleRate;
    channels_ = channels;
    stretches_.clear();
    stretches_.resize(stretches);
}

void FingerprintTap::begin(std::size_t stretch, std::int64_t firstFrame) {
    stretches_[stretch].reader = std::make_unique<StretchPeaks>(sampleRate_, channels_, firstFrame);
}

void FingerprintTap::samples(std::size_t stretch, const std::int16_t* interleaved,
                             std::size_t frames) {
    stretches_[stretch].reader->add(interleaved, frames);
}

void FingerprintTap::end(std::size_t stretch, std::int64_t, bool) {
    Stretch& done = stretches_[stretch];
    if (!done.reader)
        return;
    done.peaks = done.reader->finish();
    done.reader.reset();
}

Fingerprint FingerprintTap::fingerprint() const {
    std::vector<SpectralPeak> all;
    for (const Stretch& stretch : stretches_)
        all.insert(all.end(), stretch.peaks.begin(), stretch.peaks.end());
    return Fingerprint::fromPeaks(std::move(all));
}

Fingerprint fingerprintOf(const std::int16_t* interleaved, std::size_t frames, int sampleRate,
                          int channels) {
    StretchPeaks reader(sampleRate, channels, 0);
    reader.add(interleaved, frames);
    return Fingerprint::fromPeaks(reader.finish());
}

} // namespace fingerprint
