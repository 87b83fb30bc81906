// Where a recording's name puts its start on the clock of a time zone.
#pragma once

#include "recordings/RecordingName.h"
#include "timeline/LocalClock.h"

namespace timeline {

struct NamedStart {
    Instant instant = 0;
    // The name's clock time does not occur on its day (skipped when summer time starts); the
    // instant is then the time the clock shows after the change, 02:30 read as 03:30.
    bool skipped = false;
};

// The instant at which the clock shows the name's date and time (the start of its hour when
// it gives no minutes). A time shown twice is its first occurrence, unless the name's offset
// from UTC is in force at the second.
NamedStart namedStart(const recordings::RecordingName& name, const LocalClock& clock);

} // namespace timeline
