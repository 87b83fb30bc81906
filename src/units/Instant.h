// Points on the clock and stretches of time, both counted in nanoseconds. Nanoseconds keep
// every frame boundary of the usual sample rates within half a nanosecond; in 64 bits they
// reach from September 1677 to April 2262 (Calendar.h names the whole years held).
#pragma once

#include <cstdint>

namespace units {

using Instant = std::int64_t;  // nanoseconds since 1970-01-01 00:00 UTC
using Duration = std::int64_t; // nanoseconds

inline constexpr Duration NanosPerMillisecond = 1'000'000;
inline constexpr Duration NanosPerSecond = 1'000'000'000;
inline constexpr Duration NanosPerMinute = 60 * NanosPerSecond;
inline constexpr Duration NanosPerHour = 60 * NanosPerMinute;
inline constexpr Duration NanosPerDay = 24 * NanosPerHour;

// A count of milliseconds as a duration; |milliseconds| stays below 292 years.
constexpr Duration durationOfMilliseconds(std::int64_t milliseconds) {
    return milliseconds * NanosPerMillisecond;
}

// The whole milliseconds in a duration, rounded towards the earlier millisecond, also
// before the epoch, so that an instant lies in the millisecond it is shown in.
constexpr std::int64_t millisecondsOf(Duration duration) {
    const std::int64_t whole = duration / NanosPerMillisecond;
    return duration % NanosPerMillisecond < 0 ? whole - 1 : whole;
}

} // namespace units
