#include "fingerprint/ClipPrints.h"

#include "fingerprint/StretchPeaks.h"

#include <algorithm>
#include <cmath>

namespace fingerprint {

namespace {

constexpr int GridStep = FrameHop / ClipPrints::Grids;

} // namespace

ClipPrints::ClipPrints(const std::int16_t* interleaved, std::size_t frames, int sampleRate,
                       int channels) {
    for (int grid = 0; grid < Grids; ++grid) {
        StretchPeaks reader(sampleRate, channels, 0, grid * GridStep);
        reader.add(interleaved, frames);
        grids_.push_back(Fingerprint::fromPeaks(reader.finish()));
    }
}

bool ClipPrints::empty() const {
    return std::all_of(grids_.begin(), grids_.end(),
                       [](const Fingerprint& grid) { return grid.empty(); });
}

std::size_t ClipPrints::landmarkCount() const {
    return grids_.empty() ? 0 : grids_.front().landmarks().size();
}

std::vector<Match> ClipPrints::findIn(const Fingerprint& recording, int minimumScore) const {
    std::vector<Match> all;
    double spanSeconds = 0;
    for (std::size_t grid = 0; grid < grids_.size(); ++grid) {
        // The clip's first sample lies GridStep * grid samples after the grid's origin.
        const double shift = static_cast<double>(grid) * GridStep / AnalysisRate;
        for (Match match : findMatches(grids_[grid], recording, minimumScore)) {
            match.offsetSeconds += shift;
            match.firstSeconds -= shift;
            match.lastSeconds -= shift;
            all.push_back(match);
        }
        spanSeconds = std::max(spanSeconds, grids_[grid].frameSpan() * FrameSeconds);
    }
    std::sort(all.begin(), all.end(), [](const Match& a, const Match& b) {
        return a.score != b.score ? a.score > b.score : a.offsetSeconds < b.offsetSeconds;
    });
    std::vector<Match> kept;
    for (const Match& match : all)
        if (std::none_of(kept.begin(), kept.end(), [&](const Match& better) {
                return std::abs(better.offsetSeconds - match.offsetSeconds) <
                       std::max(spanSeconds, FrameSeconds);
            }))
            kept.push_back(match);
    return kept;
}

} // namespace fingerprint
