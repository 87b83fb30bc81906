/*
 * Finds the longest quiet run for each ladder level by turning its index into decibels, then into
 * a sample amplitude to compare the seconds with.
 */
#include "index/QuietRuns.h"

#include <algorithm>
#include <cmath>

namespace QuietRuns {

int ladderIndex(int level) {
    // Level -62 is 5.6 steps above -90, which rounds to index 6, or -60 dB.
    const int steps = static_cast<int>(
        std::lround(static_cast<double>(level - LowestLevelDb) / static_cast<double>(LevelStepDb)));
    return std::clamp(steps, 0, LevelCount - 1);
}

int levelDb(int index) {
    return LowestLevelDb + index * LevelStepDb;
}

int amplitudeOf(int level) {
    // For example, -30 dB gives 1036.
    return static_cast<int>(std::lround(32768.0 * std::pow(10.0, level / 20.0)));
}

int longestRunBelow(const std::vector<std::uint16_t>& secondPeaks, int amplitude) {
    int longest = 0;
    int run = 0;
    for (const std::uint16_t peak : secondPeaks) {
        // A second that exactly reaches the amplitude ends the run.
        run = peak < amplitude ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

Table tableOf(const std::vector<std::uint16_t>& secondPeaks) {
    Table table{};
    for (int index = 0; index < LevelCount; ++index)
        table[static_cast<std::size_t>(index)] = static_cast<std::uint16_t>(
            std::min(longestRunBelow(secondPeaks, amplitudeOf(levelDb(index))), 65535));
    return table;
}

} // namespace QuietRuns
