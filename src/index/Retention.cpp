#include "index/Retention.h"

#include "units/LocalClock.h"

namespace Retention {

QDateTime hourEnd(const recordings::RecordingHour& hour, const QTimeZone& zone) {
    const units::LocalClock clock(zone);
    return clock.toLocal(hour.hour == 23 ? clock.dayStart(hour.date.addDays(1))
                                         : clock.hourStart(hour.date, hour.hour + 1));
}

std::optional<QDateTime> keptUntil(const recordings::RecordingHour& hour, std::optional<int> days,
                                   const QTimeZone& zone) {
    if (!days || *days < 0)
        return std::nullopt;
    const recordings::RecordingHour later{hour.date.addDays(*days), hour.hour};
    return hourEnd(later, zone);
}

bool endIsNear(const QDateTime& keptUntil, const QDateTime& now) {
    return now.addDays(WarningDays) >= keptUntil;
}

} // namespace Retention
