// How long the recorder keeps a recording: a number of days after its hour, counted on the
// calendar of the local time zone, so a daylight-saving change moves no recording an hour.
#pragma once

#include "recordings/RecordingName.h"

#include <QDateTime>
#include <QTimeZone>
#include <optional>

namespace Retention {

inline constexpr int WarningDays = 2;

// The end of a recorded hour: the start of the next hour on the clock (the next day's
// midnight after hour 23), by the local clock's rule for an hour that the clock skips.
QDateTime hourEnd(const recordings::RecordingHour& hour, const QTimeZone& zone);

// The moment the recording of the hour is due to go: the end of the hour, days later; nothing
// when no retention is set.
std::optional<QDateTime> keptUntil(const recordings::RecordingHour& hour, std::optional<int> days,
                                   const QTimeZone& zone);

// True from WarningDays before the end on, and after it.
bool endIsNear(const QDateTime& keptUntil, const QDateTime& now);

} // namespace Retention
