// The loudness of a stretch of sound after ITU-R BS.1770 and EBU R128: integrated loudness
// (LUFS), loudness range (LU) and the highest true peak (dBTP). Silence below the gate has
// no integrated loudness and digital silence no peak: those are minus infinity.
#pragma once

#include <cmath>
#include <limits>

namespace loudness {

struct LoudnessFigures {
    double integratedLufs = -std::numeric_limits<double>::infinity();
    double rangeLu = 0.0;
    double truePeakDbtp = -std::numeric_limits<double>::infinity();

    bool hasLoudness() const { return std::isfinite(integratedLufs); }
    bool hasPeak() const { return std::isfinite(truePeakDbtp); }
};

} // namespace loudness
