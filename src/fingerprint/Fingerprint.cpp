#include "fingerprint/Fingerprint.h"

#include <algorithm>
#include <cstring>

namespace fingerprint {

namespace {

constexpr std::uint32_t FormatWord = 0x5a464731; // "ZFG1"
// Each peak is paired with the first few peaks of the stretch after it: from one frame to a
// second later, within 31 bins up or down.
constexpr int FanOut = 3;
constexpr std::uint32_t MaximumGap = 63;
constexpr int MaximumBinStep = 31;

std::uint32_t hashOf(const SpectralPeak& first, const SpectralPeak& second) {
    const int step = static_cast<int>(second.bin) - static_cast<int>(first.bin) + 32;
    const std::uint32_t gap = second.frame - first.frame;
    return (static_cast<std::uint32_t>(first.bin & 0xff) << 12) |
           (static_cast<std::uint32_t>(step & 0x3f) << 6) | (gap & 0x3f);
}

void put(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t get(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

} // namespace

Fingerprint Fingerprint::fromPeaks(std::vector<SpectralPeak> peaks) {
    std::sort(peaks.begin(), peaks.end(), [](const SpectralPeak& a, const SpectralPeak& b) {
        return a.frame != b.frame ? a.frame < b.frame : a.bin < b.bin;
    });
    peaks.erase(std::unique(peaks.begin(), peaks.end()), peaks.end());
    Fingerprint print;
    print.landmarks_.reserve(peaks.size() * FanOut);
    for (std::size_t first = 0; first < peaks.size(); ++first) {
        int paired = 0;
        for (std::size_t second = first + 1; second < peaks.size() && paired < FanOut; ++second) {
            const std::uint32_t gap = peaks[second].frame - peaks[first].frame;
            if (gap == 0)
                continue;
            if (gap > MaximumGap)
                break;
            if (std::abs(static_cast<int>(peaks[second].bin) - static_cast<int>(peaks[first].bin)) >
                MaximumBinStep)
                continue;
            print.landmarks_.push_back({hashOf(peaks[first], peaks[second]), peaks[first].frame});
            ++paired;
        }
    }
    if (!peaks.empty())
        print.frameSpan_ = peaks.back().frame + 1;
    std::sort(print.landmarks_.begin(), print.landmarks_.end(),
              [](const Landmark& a, const Landmark& b) {
                  return a.hash != b.hash ? a.hash < b.hash : a.frame < b.frame;
              });
    return print;
}

std::vector<std::uint8_t> Fingerprint::serialize() const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(12 + landmarks_.size() * 8);
    put(bytes, FormatWord);
    put(bytes, static_cast<std::uint32_t>(landmarks_.size()));
    put(bytes, frameSpan_);
    for (const Landmark& landmark : landmarks_) {
        put(bytes, landmark.hash);
        put(bytes, landmark.frame);
    }
    return bytes;
}

std::optional<Fingerprint> Fingerprint::deserialize(const std::uint8_t* bytes, std::size_t size) {
    if (size < 12 || get(bytes) != FormatWord)
        return std::nullopt;
    const std::size_t count = get(bytes + 4);
    if (size != 12 + count * 8)
        return std::nullopt;
    Fingerprint print;
    print.frameSpan_ = get(bytes + 8);
    print.landmarks_.resize(count);
    const std::uint8_t* at = bytes + 12;
    for (Landmark& landmark : print.landmarks_) {
        landmark.hash = get(at);
        landmark.frame = get(at + 4);
        at += 8;
        if (landmark.frame >= print.frameSpan_)
            return std::nullopt;
    }
    if (!std::is_sorted(print.landmarks_.begin(), print.landmarks_.end(),
                        [](const Landmark& a, const Landmark& b) {
                            return a.hash != b.hash ? a.hash < b.hash : a.frame < b.frame;
                        }))
        return std::nullopt;
    return print;
}

} // namespace fingerprint
