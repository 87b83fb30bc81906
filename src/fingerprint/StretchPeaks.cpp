#include "fingerprint/StretchPeaks.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/tx.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <numeric>

namespace fingerprint {

namespace {

constexpr std::size_t FrameSize = 512;
constexpr std::size_t Bins = FrameSize / 2 + 1;
// Peaks are looked for from 62 Hz to 3.75 kHz, below the resampler's cut-off.
constexpr std::size_t FirstBin = 4;
constexpr std::size_t LastBin = 240;
// A peak is the loudest of the frames up to TimeRadius before and after it and of the bins
// up to BinRadius around it: about ten peaks a second in speech or music.
constexpr std::size_t TimeRadius = 8;
constexpr std::size_t BinRadius = 16;
constexpr std::size_t RingRows = 2 * TimeRadius + 1;
// The power of a frame's bin below which the sound counts as silence (about -70 dBFS).
constexpr float SilenceFloor = 1e-5f;
// The pole of the rise's high-pass over frames, and the rise a peak needs (in log2 units of
// power: 3 dB).
constexpr float RisePole = 0.95f;
constexpr float MinimumRise = 1.5f;

// log2 to within 0.09: the float's exponent, and its mantissa as the fraction.
float approximateLog2(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return static_cast<float>(bits) * (1.0f / (1u << 23)) - 127.0f;
}

} // namespace

StretchPeaks::StretchPeaks(int sampleRate, int channels, std::int64_t firstFrame, int gridShift)
    : channels_(channels), window_(FrameSize), hann_(FrameSize), frameIn_(FrameSize),
      frameOut_(2 * Bins), ring_(RingRows * Bins), ringMax_(RingRows * Bins), ringFrame_(RingRows),
      lastLevel_(Bins), rise_(Bins) {
    AVChannelLayout in{};
    av_channel_layout_default(&in, channels);
    AVChannelLayout out = AV_CHANNEL_LAYOUT_MONO;
    if (sampleRate <= 0 || channels <= 0 ||
        swr_alloc_set_opts2(&resampler_, &out, AV_SAMPLE_FMT_FLT, AnalysisRate, &in,
                            AV_SAMPLE_FMT_S16, sampleRate, 0, nullptr) < 0 ||
        av_opt_set_int(resampler_, "filter_size", 16, 0) < 0 || swr_init(resampler_) < 0)
        swr_free(&resampler_);
    av_channel_layout_uninit(&in);
    const float scale = 1.0f;
    if (resampler_ && av_tx_init(&transform_, &transformFunction_, AV_TX_FLOAT_RDFT, 0,
                                 static_cast<int>(FrameSize), &scale, AV_TX_UNALIGNED) < 0)
        swr_free(&resampler_);
    for (std::size_t i = 0; i < FrameSize; ++i)
        hann_[i] = static_cast<float>(
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / FrameSize));
    // The resampling starts at the first frame of the stretch that falls on a sample of the
    // analysis rate (every 441st of 44.1 kHz, every 6th of 48 kHz), so each stretch's
    // samples lie where one read of the whole would put them. The frames start on the
    // recording's grid of FrameHop from its first sample; the samples before the first
    // such start go.
    if (sampleRate > 0) {
        const std::int64_t common = std::gcd(std::int64_t{sampleRate}, std::int64_t{AnalysisRate});
        const std::int64_t inputPeriod = sampleRate / common;
        const std::int64_t aligned =
            (std::max<std::int64_t>(firstFrame, 0) + inputPeriod - 1) / inputPeriod * inputPeriod;
        skipFrames_ = aligned - firstFrame;
        nextSample_ = aligned / inputPeriod * (AnalysisRate / common);
    }
    nextSample_ += gridShift;
    windowStart_ = (nextSample_ + FrameHop - 1) / FrameHop * FrameHop;
}

StretchPeaks::~StretchPeaks() {
    swr_free(&resampler_);
    av_tx_uninit(&transform_);
}

void StretchPeaks::add(const std::int16_t* interleaved, std::size_t frames) {
    const auto skipped = static_cast<std::size_t>(
        std::min<std::int64_t>(skipFrames_, static_cast<std::int64_t>(frames)));
    skipFrames_ -= static_cast<std::int64_t>(skipped);
    interleaved += skipped * static_cast<std::size_t>(channels_);
    frames -= skipped;
    if (!resampler_ || frames == 0)
        return;
    const int room = swr_get_out_samples(resampler_, static_cast<int>(frames));
    if (room <= 0)
        return;
    resampled_.resize(static_cast<std::size_t>(room));
    auto* out = reinterpret_cast<std::uint8_t*>(resampled_.data());
    const auto* in = reinterpret_cast<const std::uint8_t*>(interleaved);
    const int made = swr_convert(resampler_, &out, room, &in, static_cast<int>(frames));
    if (made > 0)
        analyse(resampled_.data(), static_cast<std::size_t>(made));
}

std::vector<SpectralPeak> StretchPeaks::finish() {
    if (resampler_) {
        const int room = swr_get_out_samples(resampler_, 0);
        if (room > 0) {
            resampled_.resize(static_cast<std::size_t>(room));
            auto* out = reinterpret_cast<std::uint8_t*>(resampled_.data());
            const int made = swr_convert(resampler_, &out, room, nullptr, 0);
            if (made > 0)
                analyse(resampled_.data(), static_cast<std::size_t>(made));
        }
    }
    while (judged_ < analysed_)
        pickPeaksOf(judged_++ % RingRows, false);
    return std::move(peaks_);
}

void StretchPeaks::analyse(const float* samples, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, ++nextSample_) {
        if (nextSample_ < windowStart_)
            continue;
        window_[windowFill_++] = samples[i];
        if (windowFill_ < FrameSize)
            continue;
        transformFrame();
        std::memmove(window_.data(), window_.data() + FrameHop,
                     (FrameSize - FrameHop) * sizeof(float));
        windowFill_ = FrameSize - FrameHop;
        windowStart_ += FrameHop;
    }
}

void StretchPeaks::transformFrame() {
    for (std::size_t i = 0; i < FrameSize; ++i)
        frameIn_[i] = window_[i] * hann_[i];
    transformFunction_(transform_, frameOut_.data(), frameIn_.data(), sizeof(float));
    const std::size_t row = analysed_ % RingRows;
    float* power = &ring_[row * Bins];
    // Each bin's rise over its recent past, in the log domain: a note's or a syllable's
    // onset stands out in its frame, where the level of a held sound would leave the frame
    // of its maximum to chance, and a change of gain drops out.
    const bool first = analysed_ == 0;
    for (std::size_t bin = FirstBin; bin <= LastBin; ++bin) {
        const float re = frameOut_[2 * bin];
        const float im = frameOut_[2 * bin + 1];
        const float level = approximateLog2(std::max(re * re + im * im, SilenceFloor));
        const float previous = first ? level : lastLevel_[bin];
        rise_[bin] = level - previous + RisePole * rise_[bin];
        lastLevel_[bin] = level;
        power[bin] = rise_[bin];
    }
    spreadMaximum(power, &ringMax_[row * Bins]);
    ringFrame_[row] = static_cast<std::uint32_t>(windowStart_ / FrameHop);
    ++analysed_;
    if (analysed_ > TimeRadius)
        pickPeaksOf(judged_++ % RingRows, true);
}

// Judges the frame in the ring's row: the frames up to TimeRadius before it are in the ring
// when it has them, and those after it when allAfterKnown.
void StretchPeaks::pickPeaksOf(std::size_t row, bool allAfterKnown) {
    const std::size_t position = judged_ - 1; // the frame's number in the stretch
    const std::size_t before = std::min(position, TimeRadius);
    const std::size_t after = allAfterKnown ? TimeRadius : analysed_ - 1 - position;
    const float* power = &ring_[row * Bins];
    const float* nearMax = &ringMax_[row * Bins];
    for (std::size_t bin = FirstBin; bin <= LastBin; ++bin) {
        const float value = power[bin];
        if (value < MinimumRise || value < nearMax[bin])
            continue;
        bool loudest = true;
        for (std::size_t step = 1; step <= before && loudest; ++step)
            loudest = ringMax_[((row + RingRows - step) % RingRows) * Bins + bin] < value;
        for (std::size_t step = 1; step <= after && loudest; ++step)
            loudest = ringMax_[((row + step) % RingRows) * Bins + bin] < value;
        if (loudest)
            peaks_.push_back({ringFrame_[row], static_cast<std::uint16_t>(bin)});
    }
}

// The loudest power within BinRadius of each bin of a row, in three passes of the row
// (van Herk and Gil-Werman's running maximum).
void StretchPeaks::spreadMaximum(const float* power, float* nearMax) {
    constexpr std::size_t Width = 2 * BinRadius + 1;
    constexpr std::size_t Padded = (Bins + 2 * BinRadius + Width - 1) / Width * Width;
    std::array<float, Padded> padded{};
    std::array<float, Padded> forward{};
    std::array<float, Padded> backward{};
    std::copy(power, power + Bins, padded.begin() + BinRadius);
    for (std::size_t i = 0; i < Padded; ++i)
        forward[i] = i % Width == 0 ? padded[i] : std::max(forward[i - 1], padded[i]);
    for (std::size_t i = Padded; i-- > 0;)
        backward[i] = i % Width == Width - 1 ? padded[i] : std::max(backward[i + 1], padded[i]);
    for (std::size_t bin = 0; bin < Bins; ++bin)
        nearMax[bin] = std::max(backward[bin], forward[bin + Width - 1]);
}

} // namespace fingerprint
