// Wall-clock dates and times of one time zone, and the instants they stand for. The
// recorder names its files in local time, so an hour that a daylight-saving change skips
// has no instant of its own, and the hour it repeats has two.
#pragma once

#include "timeline/Instant.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>
#include <optional>
#include <vector>

namespace timeline {

class LocalClock {
public:
    explicit LocalClock(QTimeZone zone = QTimeZone::systemTimeZone());

    const QTimeZone& zone() const { return zone_; }

    // The instant at which the wall clock shows date and time. A time that occurs twice (the
    // hour repeated when summer time ends) gives its first occurrence; a time that does not
    // occur (skipped when summer time starts) is read with the offset in force before the
    // change, so 02:30 becomes 03:30 summer time, as the zone's rules do.
    Instant instantOf(const QDate& date, const QTime& time) const;
    // Every instant at which the wall clock shows date and time, earliest first: none for a
    // skipped time, two for a repeated one.
    std::vector<Instant> occurrences(const QDate& date, const QTime& time) const;
    // The instant at which the wall clock shows date and time with the given offset from UTC
    // in seconds; nothing when that offset is not in force then.
    std::optional<Instant> instantWithOffset(const QDate& date, const QTime& time,
                                             int offsetSeconds) const;
    // The start of the given hour of the day (0-23), by the same rule.
    Instant hourStart(const QDate& date, int hour) const;
    // Midnight at the start of the day; a day lasts until the next day's midnight (23 or
    // 25 hours on the days of a change).
    Instant dayStart(const QDate& date) const;

    QDateTime toLocal(Instant instant) const;
    // Seconds ahead of UTC in force at the instant.
    int offsetAt(Instant instant) const;

private:
    QTimeZone zone_;
};

} // namespace timeline
