// What is kept of a recording's loudness: its figures, a short-term loudness and a true peak
// for every second, and its gating blocks in a histogram, so that the figures of several
// recordings together (an hour of several files) can be worked out again without reading
// them.
#pragma once

#include "loudness/LoudnessFigures.h"

#include <cstdint>
#include <vector>

namespace loudness {

// The 400 ms gating blocks of BS.1770 (every 100 ms) counted in bins of a tenth of a LU from
// -70 LUFS (the absolute gate) up; the energies are summed as they are, so only the bin that
// the relative gate cuts through is taken as a whole.
struct GateBin {
    std::uint16_t bin = 0;
    std::uint32_t count = 0;
    double energy = 0.0; // the sum of the blocks' mean squares, channel-weighted
};

struct RecordingLoudness {
    static constexpr double GateBinLu = 0.1;
    static constexpr double AbsoluteGateLufs = -70.0;
    static constexpr int GateBins = 800; // -70 up to +10 LUFS; louder blocks land in the last

    LoudnessFigures figures;
    std::int64_t frames = 0; // the frames measured, from the recording's start
    // Per second s: the short-term loudness (the 3 s ending at s + 1) and the highest true
    // peak within s. NaN where it was not measured: the first two seconds, and beside a
    // boundary between stretches that were read apart.
    std::vector<float> shortTermLufs;
    std::vector<float> truePeakDbtp;
    std::vector<GateBin> gateBins; // ascending by bin, none empty

    static int binOf(double blockLufs);
};

} // namespace loudness
