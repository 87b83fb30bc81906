#include "burn/CdLayout.h"

#include "burn/api/CdWriter.h"

#include <algorithm>
#include <limits>

namespace cdlayout {

int gapBeforeTrack(int index, int mode) {
    return mode == ModeTrackAtOnce && index > 0 ? GapSectors : 0;
}

std::int64_t sessionSectors(const std::vector<std::int64_t>& trackSectors, int mode) {
    std::int64_t total = 0;
    for (std::size_t i = 0; i < trackSectors.size(); ++i) {
        const std::int64_t sectors = trackSectors[i];
        // In Track-At-Once, tracks of 200 and 1000 sectors take 300 + 150 + 1000 = 1450.
        total +=
            mode == ModeTrackAtOnce ? std::max<std::int64_t>(sectors, MinTrackSectors) : sectors;
        total += gapBeforeTrack(static_cast<int>(i), mode);
    }
    return total;
}

// An open first session leaves 6750 + 4500 + 150 = 11400 sectors, an open later one 2250 + 4500 +
// 150 = 6900.
std::int64_t sessionOverheadSectors(bool firstSession, bool discClosed) {
    std::int64_t overhead = firstSession ? FirstLeadOutSectors : LaterLeadOutSectors;
    if (!discClosed)
        overhead += LaterLeadInSectors + GapSectors;
    return overhead;
}

std::int32_t reportedBytes(std::int64_t sectors) {
    // The product is made in 64 bits and capped afterwards; from 1048576 sectors on the result
    // stays at 2147483647.
    const std::int64_t bytes = std::max<std::int64_t>(sectors, 0) * ReportedBlockBytes;
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(bytes, std::numeric_limits<std::int32_t>::max()));
}

ListCheck checkTrackList(const std::vector<std::int64_t>& trackFrames, int mode,
                         std::int64_t availableSectors) {
    ListCheck check;
    if (trackFrames.empty()) {
        check.problem = ListProblem::NoTracks;
        return check;
    }
    if (trackFrames.size() > static_cast<std::size_t>(CdWriter::MaxTracks)) {
        check.problem = ListProblem::TooManyTracks;
        return check;
    }
    std::vector<std::int64_t> sectors;
    sectors.reserve(trackFrames.size());
    for (std::size_t i = 0; i < trackFrames.size(); ++i) {
        if (trackFrames[i] < static_cast<std::int64_t>(MinTrackSectors) * FramesPerSector) {
            check.problem = ListProblem::TrackTooShort;
            check.track = static_cast<int>(i);
            return check;
        }
        sectors.push_back(sectorsForFrames(trackFrames[i]));
    }
    check.neededSectors = sessionSectors(sectors, mode);
    if (availableSectors >= 0 && check.neededSectors > availableSectors)
        check.problem = ListProblem::TooLarge;
    return check;
}

std::vector<int> tracksPerDisc(const std::vector<std::int64_t>& trackSectors, int mode,
                               std::int64_t firstDiscSectors, std::int64_t discSectors) {
    std::vector<int> discs;
    std::vector<std::int64_t> onDisc;
    std::int64_t space = firstDiscSectors;
    for (const std::int64_t sectors : trackSectors) {
        onDisc.push_back(sectors);
        if (sessionSectors(onDisc, mode) <= space)
            continue;
        // The track that does not fit opens the next disc. With room for 1000 gapless sectors,
        // tracks of 600, 300 and 200 give {2, 1}.
        onDisc.pop_back();
        if (onDisc.empty())
            return {};
        discs.push_back(static_cast<int>(onDisc.size()));
        onDisc = {sectors};
        space = discSectors;
        if (sessionSectors(onDisc, mode) > space)
            return {};
    }
    if (!onDisc.empty())
        discs.push_back(static_cast<int>(onDisc.size()));
    return discs;
}

int percentOf(std::int64_t done, std::int64_t total) {
    if (total <= 0)
        return 0;
    // Multiplying first keeps the fraction: 1 of 3 gives 33, not 0.
    return static_cast<int>(std::clamp<std::int64_t>(done * 100 / total, 0, 100));
}

int bufferFillPercent(std::int64_t bytesAhead, std::int64_t capacity) {
    if (capacity <= 0)
        return 0;
    return percentOf(std::min(std::max<std::int64_t>(bytesAhead, 0), capacity), capacity);
}

int speedInForce(const std::vector<int>& acceptedFactors, int requested) {
    if (acceptedFactors.empty())
        return 0;
    int below = 0;
    int slowest = std::numeric_limits<int>::max();
    for (const int factor : acceptedFactors) {
        if (factor == requested)
            return factor;
        if (factor < requested)
            below = std::max(below, factor);
        slowest = std::min(slowest, factor);
    }
    // With 16, 24 and 48 accepted, a request for 32 gives 24 and one for 8 gives 16.
    return below > 0 ? below : slowest;
}

} // namespace cdlayout
