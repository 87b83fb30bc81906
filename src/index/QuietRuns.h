// How long a recording stays quiet: for a fixed ladder of levels, the longest run of whole
// seconds whose loudest sample stays below that level. Kept per recording in the index, so
// the silent-hour rule needs no peaks at query time.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace QuietRuns {

// Levels in dB below full scale: -90, -85, ... -30.
inline constexpr int LowestLevelDb = -90;
inline constexpr int LevelStepDb = 5;
inline constexpr int LevelCount = 13;

using Table = std::array<std::uint16_t, LevelCount>; // seconds, saturating at 65535

// The ladder's level nearest to levelDb (clamped to the ladder's ends).
int ladderIndex(int levelDb);
int levelDb(int ladderIndex);

// Amplitude of full scale 32768 at a level in dBFS.
int amplitudeOf(int levelDb);

// Longest run of consecutive entries of secondPeaks (the loudest absolute sample of each
// second) that stay below the amplitude.
int longestRunBelow(const std::vector<std::uint16_t>& secondPeaks, int amplitude);

Table tableOf(const std::vector<std::uint16_t>& secondPeaks);

} // namespace QuietRuns
