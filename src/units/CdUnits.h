// The units of an audio CD (Red Book): 44.1 kHz stereo 16-bit frames, grouped in sectors of
// 1/75 s. Track lengths, disc capacities and read-back positions are counted in these.
#pragma once

#include "units/Frames.h"

#include <cstdint>

namespace units::cd {

inline constexpr int SampleRate = 44100;
inline constexpr int Channels = 2;
inline constexpr int FrameBytes = 4; // one stereo frame of two 16-bit samples
inline constexpr int FramesPerSector = 588;
inline constexpr int SectorBytes = FramesPerSector * FrameBytes;
inline constexpr int SectorsPerSecond = SampleRate / FramesPerSector;
inline constexpr int GapSectors = 2 * SectorsPerSecond; // the pause between Track-At-Once tracks

static_assert(SectorBytes == 2352 && SectorsPerSecond == 75 && GapSectors == 150);

// The sectors that frames fill, the last one padded; none for frames <= 0.
constexpr std::int64_t sectorsForFrames(std::int64_t frames) {
    return frames <= 0 ? 0 : (frames + FramesPerSector - 1) / FramesPerSector;
}

} // namespace units::cd
