// A clip's fingerprint as a search wants it: a recording's frames fall anywhere within the
// clip's frames, and a peak pair's frame distance can change by one between grids half a
// frame apart, so the clip is fingerprinted on four grids, a quarter frame apart. One of
// them lies within an eighth of a frame of the recording's grid wherever the clip sounds.
#pragma once

#include "fingerprint/Fingerprint.h"
#include "fingerprint/LandmarkMatcher.h"

#include <cstdint>
#include <vector>

namespace fingerprint {

class ClipPrints {
public:
    static constexpr int Grids = 4;

    ClipPrints() = default;
    ClipPrints(const std::int16_t* interleaved, std::size_t frames, int sampleRate, int channels);

    // True when the clip holds no landmark to look for (silence, or too short).
    bool empty() const;
    // The landmarks of the grid of the recording's own phase, for a figure of the clip.
    std::size_t landmarkCount() const;

    // Where the clip sounds in the recording, as findMatches, over all grids.
    std::vector<Match> findIn(const Fingerprint& recording, int minimumScore) const;

private:
    std::vector<Fingerprint> grids_;
};

} // namespace fingerprint
