// Wall-clock dates and times of one time zone, and the instants they stand for. The
// recorder names its files in local time, so an hour that a daylight-saving change skips
// has no instant of its own, and the hour it repeats has two. Dates are those of the years
// an Instant holds (Calendar.h); the typed ones are checked where they are read, and any
// other is taken as the nearest day held, so that no reading wraps round.
#pragma once

#include "units/Instant.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>
#include <optional>
#include <vector>

namespace units {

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
    // The start of the given hour of the day (0-23), by the same rule: a skipped hour starts
    // at the instant the clock skips to.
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

// The instant of a moment of any zone; one outside the years held is taken as the nearest
// instant held.
Instant instantOf(const QDateTime& moment);

} // namespace units
