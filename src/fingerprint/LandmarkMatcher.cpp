#include "fingerprint/LandmarkMatcher.h"

#include <algorithm>
#include <cstdlib>

namespace fingerprint {

namespace {

// A hash that the clip holds more often than this, or a recording than the other, comes
// from sound that repeats (a beat, a held chord): it agrees with every other repetition of
// that sound at many offsets at once and tells nothing about where the clip lies.
constexpr std::size_t MostInClip = 3;
constexpr std::size_t MostInRecording = 64;
// A match that reaches this near to the clip's first or last landmark takes in the clip's
// start or end: a second's worth of landmarks can all be lost to noise or coding, where an
// airing that left out part of the clip misses more.
constexpr std::uint32_t ReachFrames = 63;

struct Vote {
    std::int64_t offset = 0;      // the recording's frame less the clip's
    std::uint32_t firstFrame = 0; // of the clip's landmark: its first peak
    std::uint32_t lastFrame = 0;  // and its second
};

struct Offset {
    std::int64_t frames = 0;
    int votes = 0;
    std::uint32_t firstFrame = 0; // the earliest and latest frames of the clip voting
    std::uint32_t lastFrame = 0;
};

} // namespace

std::vector<Match> findMatches(const Fingerprint& clip, const Fingerprint& recording,
                               int minimumScore) {
    const std::vector<Landmark>& wanted = clip.landmarks();
    const std::vector<Landmark>& held = recording.landmarks();
    std::vector<Vote> votes;
    // Both are sorted by hash: one pass over each.
    std::size_t h = 0;
    for (std::size_t w = 0; w < wanted.size();) {
        const std::uint32_t hash = wanted[w].hash;
        while (h < held.size() && held[h].hash < hash)
            ++h;
        if (h == held.size())
            break;
        std::size_t wantedEnd = w;
        while (wantedEnd < wanted.size() && wanted[wantedEnd].hash == hash)
            ++wantedEnd;
        std::size_t heldEnd = h;
        while (heldEnd < held.size() && held[heldEnd].hash == hash)
            ++heldEnd;
        if (wantedEnd - w <= MostInClip && heldEnd - h <= MostInRecording)
            for (std::size_t found = h; found < heldEnd; ++found)
                for (std::size_t at = w; at < wantedEnd; ++at)
                    votes.push_back({static_cast<std::int64_t>(held[found].frame) -
                                         static_cast<std::int64_t>(wanted[at].frame),
                                     wanted[at].frame, wanted[at].frame + gapOf(hash)});
        w = wantedEnd;
        h = heldEnd;
    }
    std::sort(votes.begin(), votes.end(),
              [](const Vote& a, const Vote& b) { return a.offset < b.offset; });
    std::vector<Offset> offsets;
    for (const Vote& vote : votes) {
        if (offsets.empty() || offsets.back().frames != vote.offset)
            offsets.push_back({vote.offset, 0, vote.firstFrame, vote.lastFrame});
        Offset& offset = offsets.back();
        ++offset.votes;
        offset.firstFrame = std::min(offset.firstFrame, vote.firstFrame);
        offset.lastFrame = std::max(offset.lastFrame, vote.lastFrame);
    }
    struct Candidate {
        std::size_t index;
        int score;
    };
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        int score = offsets[i].votes;
        if (i > 0 && offsets[i - 1].frames == offsets[i].frames - 1)
            score += offsets[i - 1].votes;
        if (i + 1 < offsets.size() && offsets[i + 1].frames == offsets[i].frames + 1)
            score += offsets[i + 1].votes;
        if (score >= minimumScore)
            candidates.push_back({i, score});
    }
    std::sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
        return a.score != b.score ? a.score > b.score
                                  : offsets[a.index].frames < offsets[b.index].frames;
    });
    const auto span = static_cast<std::int64_t>(std::max<std::uint32_t>(clip.frameSpan(), 1));
    std::uint32_t clipFirst = clip.frameSpan();
    std::uint32_t clipLast = 0;
    for (const Landmark& landmark : wanted) {
        clipFirst = std::min(clipFirst, landmark.frame);
        clipLast = std::max(clipLast, landmark.frame + gapOf(landmark.hash));
    }
    std::vector<Match> matches;
    std::vector<std::int64_t> taken;
    for (const Candidate& candidate : candidates) {
        const std::int64_t at = offsets[candidate.index].frames;
        if (std::any_of(taken.begin(), taken.end(),
                        [&](std::int64_t other) { return std::llabs(other - at) < span; }))
            continue;
        taken.push_back(at);
        // The votes' mean over the three offsets places the start between two frames.
        double sum = 0;
        int count = 0;
        std::uint32_t firstFrame = offsets[candidate.index].firstFrame;
        std::uint32_t lastFrame = offsets[candidate.index].lastFrame;
        for (std::size_t i = candidate.index > 0 ? candidate.index - 1 : 0;
             i < offsets.size() && i <= candidate.index + 1; ++i)
            if (std::llabs(offsets[i].frames - at) <= 1) {
                sum += static_cast<double>(offsets[i].frames) * offsets[i].votes;
                count += offsets[i].votes;
                firstFrame = std::min(firstFrame, offsets[i].firstFrame);
                lastFrame = std::max(lastFrame, offsets[i].lastFrame);
            }
        matches.push_back({sum / count * FrameSeconds, candidate.score, firstFrame * FrameSeconds,
                           lastFrame * FrameSeconds, firstFrame <= clipFirst + ReachFrames,
                           lastFrame + ReachFrames >= clipLast});
    }
    return matches;
}

} // namespace fingerprint
