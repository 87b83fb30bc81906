#include "units/LocalClock.h"

#include "units/Calendar.h"

#include <algorithm>
#include <utility>

namespace units {

namespace {

// The wall-clock reading as if it were UTC.
Instant readingAsUtc(const QDate& date, const QTime& time) {
    const QDate held = std::clamp(date, QDate(FirstYear, 1, 1), QDate(LastYear, 12, 31));
    return utcInstant({held.year(), held.month(), held.day(), time.hour(), time.minute(),
                       time.second(), time.msec()})
        .value_or(0);
}

} // namespace

LocalClock::LocalClock(QTimeZone zone) : zone_(std::move(zone)) {}

int LocalClock::offsetAt(Instant instant) const {
    return zone_.offsetFromUtc(
        QDateTime::fromMSecsSinceEpoch(millisecondsOf(instant), QTimeZone::utc()));
}

std::vector<Instant> LocalClock::occurrences(const QDate& date, const QTime& time) const {
    // Each offset in force near the reading is tried: a day before and after the reading
    // taken as UTC lie before and after its instants in every zone (offsets stay within 14
    // hours), and no zone changes its clock twice in two days.
    const Instant naive = readingAsUtc(date, time);
    const Instant around = NanosPerDay;
    std::vector<Instant> found;
    for (const int offset : {offsetAt(naive - around), offsetAt(naive + around)}) {
        const Instant candidate = naive - Instant{offset} * NanosPerSecond;
        if (offsetAt(candidate) == offset &&
            std::find(found.begin(), found.end(), candidate) == found.end())
            found.push_back(candidate);
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::optional<Instant> LocalClock::instantWithOffset(const QDate& date, const QTime& time,
                                                     int offsetSeconds) const {
    const Instant candidate = readingAsUtc(date, time) - Instant{offsetSeconds} * NanosPerSecond;
    if (offsetAt(candidate) != offsetSeconds)
        return std::nullopt;
    return candidate;
}

Instant LocalClock::instantOf(const QDate& date, const QTime& time) const {
    const std::vector<Instant> found = occurrences(date, time);
    if (!found.empty())
        return found.front();
    const Instant naive = readingAsUtc(date, time);
    return naive - Instant{offsetAt(naive - NanosPerDay)} * NanosPerSecond;
}

Instant LocalClock::hourStart(const QDate& date, int hour) const {
    return instantOf(date, QTime(hour, 0));
}

Instant LocalClock::dayStart(const QDate& date) const {
    return instantOf(date, QTime(0, 0));
}

QDateTime LocalClock::toLocal(Instant instant) const {
    return QDateTime::fromMSecsSinceEpoch(millisecondsOf(instant), zone_);
}

Instant instantOf(const QDateTime& moment) {
    return durationOfMilliseconds(std::clamp<std::int64_t>(moment.toMSecsSinceEpoch(),
                                                           millisecondsOf(FirstHeldInstant),
                                                           millisecondsOf(LastHeldInstant)));
}

} // namespace units
