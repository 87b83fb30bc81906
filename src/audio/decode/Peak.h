// The lowest and highest sample of one channel over a stretch of frames.
#pragma once

#include <cstdint>
#include <limits>

namespace audio {

struct Peak {
    std::int16_t min = std::numeric_limits<std::int16_t>::max();
    std::int16_t max = std::numeric_limits<std::int16_t>::min();
    bool empty() const { return min > max; }
    void include(const Peak& other) {
        if (other.min < min)
            min = other.min;
        if (other.max > max)
            max = other.max;
    }
};

} // namespace audio
