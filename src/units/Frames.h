// The conversions between a count of sample frames at a rate and a stretch of time. Every
// layer that maps frames to the clock or back uses these, so a boundary computed in one
// place is the boundary found in another.
#pragma once

#include "units/Instant.h"

#include <cstdint>

namespace units {

// The time that frames take at rate, rounded down to the nanosecond. frames >= 0.
constexpr Duration durationOfFrames(std::int64_t frames, int rate) {
    return frames / rate * NanosPerSecond + frames % rate * NanosPerSecond / rate;
}

// The number of whole frames at rate that start before the given time has passed, rounded
// to the nearest frame boundary: where a cut at that time falls. span >= 0.
constexpr std::int64_t framesIn(Duration span, int rate) {
    return span / NanosPerSecond * rate +
           (span % NanosPerSecond * rate + NanosPerSecond / 2) / NanosPerSecond;
}

// The frame that sounds when the given time has passed since frame 0: the last frame whose
// start, as durationOfFrames gives it, is not after that time, so that the frame heard at
// a frame's start is that frame. sinceStart >= 0.
constexpr std::int64_t frameAt(Duration sinceStart, int rate) {
    // The last frame f with floor(f * 1e9 / rate) <= sinceStart, that is
    // floor(((sinceStart + 1) * rate - 1) / 1e9), without overflow.
    const Duration next = sinceStart + 1;
    const std::int64_t rest = next % NanosPerSecond * rate;
    return next / NanosPerSecond * rate + (rest == 0 ? -1 : (rest - 1) / NanosPerSecond);
}

} // namespace units
