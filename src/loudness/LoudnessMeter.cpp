#include "loudness/LoudnessMeter.h"

#include <algorithm>
#include <cmath>
#include <ebur128.h>
#include <limits>

namespace loudness {

namespace {

constexpr float NotMeasured = std::numeric_limits<float>::quiet_NaN();

// The mean square that a block's loudness stands for (BS.1770: L = -0.691 + 10 lg z).
double energyOf(double lufs) {
    return std::pow(10.0, (lufs + 0.691) / 10.0);
}

double decibelsOf(double amplitude) {
    return amplitude > 0.0 ? 20.0 * std::log10(amplitude)
                           : -std::numeric_limits<double>::infinity();
}

} // namespace

struct LoudnessMeter::Stretch {
    ebur128_state* state = nullptr;
    std::int64_t firstFrame = 0;
    std::int64_t fed = 0;
    double secondPeak = 0.0;
    // (second, value) for the seconds that end inside this stretch.
    std::vector<std::pair<std::int64_t, float>> shortTerm;
    std::vector<std::pair<std::int64_t, float>> truePeak;
    std::vector<std::uint32_t> binCounts;
    std::vector<double> binEnergies;

    ~Stretch() {
        if (state)
            ebur128_destroy(&state);
    }
};

LoudnessMeter::LoudnessMeter() = default;
LoudnessMeter::~LoudnessMeter() = default;

void LoudnessMeter::prepare(std::size_t stretches, int sampleRate, int channels) {
    sampleRate_ = sampleRate;
    channels_ = channels;
    stretches_.clear();
    for (std::size_t i = 0; i < stretches; ++i)
        stretches_.push_back(std::make_unique<Stretch>());
}

void LoudnessMeter::begin(std::size_t stretch, std::int64_t firstFrame) {
    Stretch& part = *stretches_[stretch];
    part.state =
        ebur128_init(static_cast<unsigned>(channels_), static_cast<unsigned long>(sampleRate_),
                     EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK);
    part.firstFrame = firstFrame;
    part.binCounts.assign(RecordingLoudness::GateBins, 0);
    part.binEnergies.assign(RecordingLoudness::GateBins, 0.0);
}

// The samples go to the meter in pieces that end on every 100 ms of the stretch (where the
// meter closes a gating block, which is then counted) and on every second of the file (where
// the short-term loudness and the second's true peak are taken).
void LoudnessMeter::samples(std::size_t stretch, const std::int16_t* interleaved,
                            std::size_t frames) {
    Stretch& part = *stretches_[stretch];
    if (!part.state)
        return;
    const std::int64_t rate = sampleRate_;
    const std::int64_t hop = (rate + 5) / 10; // the meter's own 100 ms
    auto left = static_cast<std::int64_t>(frames);
    while (left > 0) {
        const std::int64_t at = part.firstFrame + part.fed;
        const std::int64_t nextSecond = (at / rate + 1) * rate;
        const std::int64_t nextBlock = part.firstFrame + (part.fed / hop + 1) * hop;
        const std::int64_t piece = std::min({nextSecond, nextBlock, at + left}) - at;
        ebur128_add_frames_short(part.state, interleaved, static_cast<std::size_t>(piece));
        interleaved += piece * channels_;
        left -= piece;
        part.fed += piece;
        for (unsigned channel = 0; channel < static_cast<unsigned>(channels_); ++channel) {
            double peak = 0.0;
            if (ebur128_prev_true_peak(part.state, channel, &peak) == EBUR128_SUCCESS)
                part.secondPeak = std::max(part.secondPeak, peak);
        }
        if (part.fed % hop == 0 && part.fed >= 4 * hop) {
            double block = 0.0;
            if (ebur128_loudness_momentary(part.state, &block) == EBUR128_SUCCESS &&
                block >= RecordingLoudness::AbsoluteGateLufs) {
                const auto bin = static_cast<std::size_t>(RecordingLoudness::binOf(block));
                ++part.binCounts[bin];
                part.binEnergies[bin] += energyOf(block);
            }
        }
        const std::int64_t now = at + piece;
        if (now % rate == 0) {
            const std::int64_t second = now / rate - 1;
            part.truePeak.emplace_back(second, static_cast<float>(decibelsOf(part.secondPeak)));
            part.secondPeak = 0.0;
            double shortTerm = 0.0;
            if (part.fed >= 3 * rate &&
                ebur128_loudness_shortterm(part.state, &shortTerm) == EBUR128_SUCCESS)
                part.shortTerm.emplace_back(second, static_cast<float>(shortTerm));
        }
    }
}

void LoudnessMeter::end(std::size_t stretch, std::int64_t, bool) {
    Stretch& part = *stretches_[stretch];
    // A second that the next stretch goes on with, or the file's last, partial one.
    if (part.state && (part.firstFrame + part.fed) % sampleRate_ != 0 && part.fed > 0)
        part.truePeak.emplace_back((part.firstFrame + part.fed) / sampleRate_,
                                   static_cast<float>(decibelsOf(part.secondPeak)));
}

RecordingLoudness LoudnessMeter::result() const {
    RecordingLoudness loudness;
    std::vector<ebur128_state*> states;
    std::int64_t seconds = 0;
    std::vector<std::uint32_t> counts(RecordingLoudness::GateBins, 0);
    std::vector<double> energies(RecordingLoudness::GateBins, 0.0);
    double peak = 0.0;
    for (const auto& part : stretches_) {
        if (!part->state || part->fed == 0)
            continue;
        states.push_back(part->state);
        loudness.frames = std::max(loudness.frames, part->firstFrame + part->fed);
        seconds = std::max(seconds, (part->firstFrame + part->fed + sampleRate_ - 1) / sampleRate_);
        for (std::size_t bin = 0; bin < counts.size(); ++bin) {
            counts[bin] += part->binCounts[bin];
            energies[bin] += part->binEnergies[bin];
        }
        for (unsigned channel = 0; channel < static_cast<unsigned>(channels_); ++channel) {
            double channelPeak = 0.0;
            if (ebur128_true_peak(part->state, channel, &channelPeak) == EBUR128_SUCCESS)
                peak = std::max(peak, channelPeak);
        }
    }
    if (states.empty())
        return loudness;
    double integrated = 0.0;
    if (ebur128_loudness_global_multiple(states.data(), states.size(), &integrated) ==
            EBUR128_SUCCESS &&
        std::isfinite(integrated))
        loudness.figures.integratedLufs = integrated;
    double range = 0.0;
    if (ebur128_loudness_range_multiple(states.data(), states.size(), &range) == EBUR128_SUCCESS &&
        std::isfinite(range))
        loudness.figures.rangeLu = range;
    loudness.figures.truePeakDbtp = decibelsOf(peak);
    loudness.shortTermLufs.assign(static_cast<std::size_t>(seconds), NotMeasured);
    loudness.truePeakDbtp.assign(static_cast<std::size_t>(seconds), NotMeasured);
    for (const auto& part : stretches_) {
        for (const auto& [second, value] : part->shortTerm)
            loudness.shortTermLufs[static_cast<std::size_t>(second)] = value;
        // A second cut by a boundary has a part in each stretch.
        for (const auto& [second, value] : part->truePeak) {
            float& kept = loudness.truePeakDbtp[static_cast<std::size_t>(second)];
            kept = std::isnan(kept) ? value : std::max(kept, value);
        }
    }
    for (std::size_t bin = 0; bin < counts.size(); ++bin)
        if (counts[bin] > 0)
            loudness.gateBins.push_back(
                {static_cast<std::uint16_t>(bin), counts[bin], energies[bin]});
    return loudness;
}

} // namespace loudness
