#include "fingerprint/StretchPeaks.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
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
// The resampler's low-pass, in taps at the analysis rate: eight would cost a tenth less of
// the fingerprint's time, but fold enough white noise from above 4 kHz into the band to
// lose a noisy clip of five seconds.
constexpr int ResamplerFilterSize = 16;
constexpr std::size_t Bins = FrameSize / 2 + 1;
// Peaks are looked for from 62 Hz to 3.75 kHz, below the resampler's cut-off.
constexpr std::size_t FirstBin = 4;
constexpr std::size_t LastBin = 240;
// A peak is the loudest of the frames up to TimeRadius before and after it and of the bins
// up to BinRadius around it: about ten peaks a second in speech or music.
constexpr std::size_t TimeRadius = 8;
constexpr std::size_t BinRadius = 16;
constexpr std::size_t RingRows = 2 * TimeRadius + 1;
// A row of the ring holds a frame's bins with BinRadius of zeros on either side, so each
// bin's neighbourhood lies within the row; no peak is at or below zero.
constexpr std::size_t RowWidth = 2 * BinRadius + 1;
constexpr std::size_t RowStride = (Bins + 2 * BinRadius + RowWidth - 1) / RowWidth * RowWidth;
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
    : channels_(channels), window_(FrameSize), hann_(FrameSize),
      frameIn_(static_cast<float*>(av_malloc(FrameSize * sizeof(float)))),
      frameOut_(static_cast<float*>(av_malloc(2 * Bins * sizeof(float)))),
      ring_(RingRows * RowStride), ringMax_(RingRows * Bins), ringFrame_(RingRows),
      lastLevel_(Bins), forward_(RowStride), backward_(RowStride) {
    // The channels are mixed here, so the resampler filters one channel of floats, on its
    // vector code.
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    if (sampleRate <= 0 || channels <= 0 ||
        swr_alloc_set_opts2(&resampler_, &mono, AV_SAMPLE_FMT_FLT, AnalysisRate, &mono,
                            AV_SAMPLE_FMT_FLT, sampleRate, 0, nullptr) < 0 ||
        av_opt_set_int(resampler_, "filter_size", ResamplerFilterSize, 0) < 0 ||
        swr_init(resampler_) < 0)
        swr_free(&resampler_);
    const float scale = 1.0f;
    if (resampler_ && (!frameIn_ || !frameOut_ ||
                       av_tx_init(&transform_, &transformFunction_, AV_TX_FLOAT_RDFT, 0,
                                  static_cast<int>(FrameSize), &scale, 0) < 0))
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

void StretchPeaks::AlignedFree::operator()(float* block) const {
    av_free(block);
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
    mixed_.resize(frames);
    float* mixed = mixed_.data();
    const auto channels = static_cast<std::size_t>(channels_);
    const float scale = 1.0f / (32768.0f * static_cast<float>(channels));
    if (channels == 1)
        for (std::size_t i = 0; i < frames; ++i)
            mixed[i] = static_cast<float>(interleaved[i]) * scale;
    else if (channels == 2) {
        // In groups of a fixed size, which the compiler turns into vector code.
        constexpr std::size_t Group = 16;
        std::size_t i = 0;
        for (; i + Group <= frames; i += Group)
            for (std::size_t k = i; k < i + Group; ++k)
                mixed[k] = static_cast<float>(interleaved[2 * k] + interleaved[2 * k + 1]) * scale;
        for (; i < frames; ++i)
            mixed[i] = static_cast<float>(interleaved[2 * i] + interleaved[2 * i + 1]) * scale;
    } else
        for (std::size_t i = 0; i < frames; ++i) {
            int sum = 0;
            for (std::size_t c = 0; c < channels; ++c)
                sum += interleaved[i * channels + c];
            mixed[i] = static_cast<float>(sum) * scale;
        }
    resampled_.resize(static_cast<std::size_t>(room));
    auto* out = reinterpret_cast<std::uint8_t*>(resampled_.data());
    const auto* in = reinterpret_cast<const std::uint8_t*>(mixed);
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
    while (count > 0) {
        if (nextSample_ < windowStart_) {
            const auto skipped = static_cast<std::size_t>(
                std::min(windowStart_ - nextSample_, static_cast<std::int64_t>(count)));
            samples += skipped;
            count -= skipped;
            nextSample_ += static_cast<std::int64_t>(skipped);
            continue;
        }
        const std::size_t taken = std::min(count, FrameSize - windowFill_);
        std::memcpy(window_.data() + windowFill_, samples, taken * sizeof(float));
        windowFill_ += taken;
        samples += taken;
        count -= taken;
        nextSample_ += static_cast<std::int64_t>(taken);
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
    const float* window = window_.data();
    const float* hann = hann_.data();
    float* frame = frameIn_.get();
    for (std::size_t i = 0; i < FrameSize; ++i)
        frame[i] = window[i] * hann[i];
    transformFunction_(transform_, frameOut_.get(), frame, sizeof(float));
    const std::size_t row = analysed_ % RingRows;
    float* rise = &ring_[row * RowStride + BinRadius];
    const float* previousRise = &ring_[((row + RingRows - 1) % RingRows) * RowStride + BinRadius];
    // Each bin's rise over its recent past, in the log domain: a note's or a syllable's
    // onset stands out in its frame, where the level of a held sound would leave the frame
    // of its maximum to chance, and a change of gain drops out.
    const float* spectrum = frameOut_.get();
    float* lastLevel = lastLevel_.data();
    const bool first = analysed_ == 0;
    for (std::size_t bin = FirstBin; bin <= LastBin; ++bin) {
        const float re = spectrum[2 * bin];
        const float im = spectrum[2 * bin + 1];
        const float power = re * re + im * im;
        const float level = approximateLog2(power > SilenceFloor ? power : SilenceFloor);
        const float previous = first ? level : lastLevel[bin];
        rise[bin] = level - previous + (first ? 0.0f : RisePole * previousRise[bin]);
        lastLevel[bin] = level;
    }
    spreadMaximum(&ring_[row * RowStride], &ringMax_[row * Bins]);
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
    const float* power = &ring_[row * RowStride + BinRadius];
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

// The greatest rise within BinRadius of each bin of a padded row, in three passes of the
// row (van Herk and Gil-Werman's running maximum).
void StretchPeaks::spreadMaximum(const float* padded, float* nearMax) {
    float* forward = forward_.data();
    float* backward = backward_.data();
    for (std::size_t block = 0; block < RowStride; block += RowWidth) {
        float running = padded[block];
        for (std::size_t i = block; i < block + RowWidth; ++i) {
            running = padded[i] > running ? padded[i] : running;
            forward[i] = running;
        }
        running = padded[block + RowWidth - 1];
        for (std::size_t i = block + RowWidth; i-- > block;) {
            running = padded[i] > running ? padded[i] : running;
            backward[i] = running;
        }
    }
    // The neighbourhood of a bin is padded[bin, bin + RowWidth).
    for (std::size_t bin = FirstBin; bin <= LastBin; ++bin) {
        const float left = backward[bin];
        const float right = forward[bin + RowWidth - 1];
        nearMax[bin] = left > right ? left : right;
    }
}

} // namespace fingerprint
