// The timeline counts time in the units of units/ and reads the wall clock through its local
// clock; these are their names in the timeline's namespace.
#pragma once

#include "units/Frames.h"
#include "units/Instant.h"
#include "units/LocalClock.h"

namespace timeline {

using units::Duration;
using units::durationOfFrames;
using units::frameAt;
using units::framesIn;
using units::Instant;
using units::LocalClock;
using units::NanosPerHour;
using units::NanosPerMillisecond;
using units::NanosPerSecond;

} // namespace timeline
