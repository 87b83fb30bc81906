#include "Retention.h"

namespace Retention {

std::optional<QDateTime> keptUntil(const RecordingHour& hour, std::optional<int> days,
                                   const QTimeZone& zone) {
    if (!days || *days < 0)
        return std::nullopt;
    const QDate endDate = hour.hour == 23 ? hour.date.addDays(1) : hour.date;
    const QTime endTime(hour.hour == 23 ? 0 : hour.hour + 1, 0);
    return QDateTime(endDate.addDays(*days), endTime, zone);
}

bool endIsNear(const QDateTime& keptUntil, const QDateTime& now) {
    return now.addDays(WarningDays) >= keptUntil;
}

} // namespace Retention
