// The spectrogram peaks of one stretch of a recording, from its 16-bit samples as they come:
// mixed to mono and resampled to the analysis rate (with the resampler's low-pass), cut
// into Hann-windowed frames on the recording's own grid of frames, so stretches read side
// by side give the peaks one read would, but for the frames that straddle their boundary.
// A peak is the loudest point of its neighbourhood of frames and bins, and above the floor
// of digital silence.
#pragma once

#include "fingerprint/Fingerprint.h"

#include <cstdint>
#include <memory>
#include <vector>

struct AVTXContext;
struct SwrContext;

namespace fingerprint {

class StretchPeaks {
public:
    // firstFrame: where the stretch starts in the recording, in its own sample frames.
    // gridShift: samples at the analysis rate by which the stretch lies later on the grid
    // of frames, to see a clip as it falls between the frames of a recording.
    StretchPeaks(int sampleRate, int channels, std::int64_t firstFrame, int gridShift = 0);
    ~StretchPeaks();
    StretchPeaks(const StretchPeaks&) = delete;
    StretchPeaks& operator=(const StretchPeaks&) = delete;

    // False when the resampler cannot be set up for this layout; then nothing is found.
    bool usable() const { return resampler_ != nullptr; }
    void add(const std::int16_t* interleaved, std::size_t frames);
    // The peaks of the whole stretch; the samples held back by the resampler are used first.
    std::vector<SpectralPeak> finish();

private:
    void analyse(const float* samples, std::size_t count);
    void transformFrame();
    void pickPeaksOf(std::size_t row, bool allAfterKnown);
    void spreadMaximum(const float* padded, float* nearMax);

    int channels_;
    SwrContext* resampler_ = nullptr;
    AVTXContext* transform_ = nullptr;
    void (*transformFunction_)(AVTXContext*, void*, void*, std::ptrdiff_t) = nullptr;
    std::int64_t skipFrames_ = 0; // input frames before the first one on the analysis grid
    std::int64_t nextSample_ = 0; // the analysis-rate index of the next sample
    std::vector<float> window_;   // the frame being filled
    std::size_t windowFill_ = 0;
    std::int64_t windowStart_ = 0; // the analysis-rate index of window_[0]
    std::vector<float> hann_;
    // The transform's input and output (complex values), aligned as its vector code wants.
    struct AlignedFree {
        void operator()(float* block) const;
    };
    std::unique_ptr<float[], AlignedFree> frameIn_;
    std::unique_ptr<float[], AlignedFree> frameOut_;
    std::vector<float> mixed_; // the stretch's samples mixed to mono
    std::vector<float> resampled_;
    // The rises of the latest frames' bins, as a ring, to judge each frame's peaks once the
    // frames after it are in.
    std::vector<float> ring_;
    std::vector<float> ringMax_; // each bin's greatest neighbour in its row, itself included
    std::vector<std::uint32_t> ringFrame_;
    std::vector<float> lastLevel_;
    std::vector<float> forward_; // the running maximum's passes over a row
    std::vector<float> backward_;
    std::size_t judged_ = 0;   // frames whose peaks have been picked
    std::size_t analysed_ = 0; // frames analysed in all
    std::vector<SpectralPeak> peaks_;
};

} // namespace fingerprint
