// The fingerprint of a recording's sound: landmarks, each a pair of spectrogram peaks hashed
// with their frequencies and the time between them, at the time of the first. A pair keeps
// its hash when the sound is made quieter, compressed, coded at a low bit rate or laid over
// noise, as long as both peaks stay the loudest of their neighbourhood, so a clip and the
// recording it sounds in share many landmarks at one time offset.
// Kept sorted by hash, so a search finds a hash's places by bisection.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace fingerprint {

// The sound is analysed at this rate, in frames of FrameHop samples.
inline constexpr int AnalysisRate = 8000;
inline constexpr int FrameHop = 128;
// The length of one frame: 16 ms.
inline constexpr double FrameSeconds = static_cast<double>(FrameHop) / AnalysisRate;

struct SpectralPeak {
    std::uint32_t frame = 0; // counted from the recording's first sample
    std::uint16_t bin = 0;   // of the FFT of FrameSize samples
    bool operator==(const SpectralPeak&) const = default;
};

struct Landmark {
    std::uint32_t hash = 0;
    std::uint32_t frame = 0; // of the first peak
    bool operator==(const Landmark&) const = default;
};

// The frames from a landmark's first peak to its second, which its hash's lowest bits hold.
inline std::uint32_t gapOf(std::uint32_t hash) {
    return hash & 0x3f;
}

class Fingerprint {
public:
    Fingerprint() = default;
    // The landmarks of peaks in any order.
    static Fingerprint fromPeaks(std::vector<SpectralPeak> peaks);

    const std::vector<Landmark>& landmarks() const { return landmarks_; }
    bool empty() const { return landmarks_.empty(); }
    // One past the last frame that holds a landmark.
    std::uint32_t frameSpan() const { return frameSpan_; }

    // Little-endian: a format word, the count, then hash and frame of each landmark.
    std::vector<std::uint8_t> serialize() const;
    // Nothing when the bytes are not a whole fingerprint of this format.
    static std::optional<Fingerprint> deserialize(const std::uint8_t* bytes, std::size_t size);

private:
    std::vector<Landmark> landmarks_;
    std::uint32_t frameSpan_ = 0;
};

} // namespace fingerprint
