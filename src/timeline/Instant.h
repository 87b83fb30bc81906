// Points on the clock as nanoseconds since 1970-01-01 00:00 UTC, and the exact conversions
// between a count of sample frames and a stretch of time. Nanoseconds keep every frame
// boundary of the usual rates within half a nanosecond and reach beyond the year 2200.
#pragma once

#include <cstdint>

namespace timeline {

using Instant = std::int64_t;  // nanoseconds since the epoch, UTC
using Duration = std::int64_t; // nanoseconds

inline constexpr Duration NanosPerSecond = 1'000'000'000;
inline constexpr Duration NanosPerMillisecond = 1'000'000;
inline constexpr Duration NanosPerHour = 3600 * NanosPerSecond;

// The time that frames take at rate, rounded down to the nanosecond. frames >= 0.
constexpr Duration durationOfFrames(std::int64_t frames, int rate) {
    return frames / rate * NanosPerSecond + frames % rate * NanosPerSecond / rate;
}

// The number of whole frames at rate that start before the given time has passed, rounded
// to the nearest frame boundary. span >= 0.
constexpr std::int64_t framesIn(Duration span, int rate) {
    return span / NanosPerSecond * rate +
           (span % NanosPerSecond * rate + NanosPerSecond / 2) / NanosPerSecond;
}

} // namespace timeline
