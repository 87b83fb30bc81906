#include "index/Retention.h"

namespace Retention {

QDateTime clockHour(const QDate& date, int hour, const QTimeZone& zone) {
    const QDateTime moment(date, QTime(hour, 0), zone);
    if (moment.isValid() || hour == 0)
        return moment;
    return QDateTime(date, QTime(hour - 1, 0), zone).addSecs(3600);
}

QDateTime hourEnd(const recordings::RecordingHour& hour, const QTimeZone& zone) {
    return hour.hour == 23 ? clockHour(hour.date.addDays(1), 0, zone)
                           : clockHour(hour.date, hour.hour + 1, zone);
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
