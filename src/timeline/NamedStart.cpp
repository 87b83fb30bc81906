#include "timeline/NamedStart.h"

namespace timeline {

NamedStart namedStart(const recordings::RecordingName& name, const LocalClock& clock) {
    const QTime time = name.clockTime();
    NamedStart start{clock.instantOf(name.date, time), clock.occurrences(name.date, time).empty()};
    if (name.utcOffsetSeconds)
        start.instant = clock.instantWithOffset(name.date, time, *name.utcOffsetSeconds)
                            .value_or(start.instant);
    return start;
}

} // namespace timeline
