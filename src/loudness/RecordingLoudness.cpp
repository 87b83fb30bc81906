#include "loudness/RecordingLoudness.h"

#include <algorithm>
#include <cmath>

namespace loudness {

int RecordingLoudness::binOf(double blockLufs) {
    const double bin = std::floor((blockLufs - AbsoluteGateLufs) / GateBinLu);
    return static_cast<int>(std::clamp(bin, 0.0, static_cast<double>(GateBins - 1)));
}

} // namespace loudness
