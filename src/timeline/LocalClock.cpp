/*
 * Finds the instant of a wall-clock reading by taking it as UTC and subtracting a zone offset.
 * Such a candidate counts only if the zone, asked at that very instant, gives the same offset
 * back; occurrences and instantWithOffset both rest on this check. hourStart and dayStart go
 * through instantOf, so they share its answer for repeated and skipped times.
 */
#include "timeline/LocalClock.h"

#include <algorithm>
#include <utility>

namespace timeline {

namespace {

Instant fromMilliseconds(qint64 milliseconds) {
    return milliseconds * NanosPerMillisecond;
}

// Plain division would round towards zero: -1 ns must give -1 ms, not 0.
qint64 toMilliseconds(Instant instant) {
    // Rounded towards the earlier millisecond, also before the epoch.
    return instant >= 0 ? instant / NanosPerMillisecond
                        : -((-instant + NanosPerMillisecond - 1) / NanosPerMillisecond);
}

} // namespace

LocalClock::LocalClock(QTimeZone zone) : zone_(std::move(zone)) {}

int LocalClock::offsetAt(Instant instant) const {
    return zone_.offsetFromUtc(
        QDateTime::fromMSecsSinceEpoch(toMilliseconds(instant), QTimeZone::utc()));
}

std::vector<Instant> LocalClock::occurrences(const QDate& date, const QTime& time) const {
    // The wall-clock reading as if it were UTC; each offset in force near it is tried.
    const Instant naive =
        fromMilliseconds(QDateTime(date, time, QTimeZone::utc()).toMSecsSinceEpoch());
    const Instant around = 6 * NanosPerHour;
    std::vector<Instant> found;
    // With offsets of 7200 before and 3600 after a change, a repeated 02:30 gives 00:30 and 01:30
    // UTC, and both pass. For a skipped 02:30 neither candidate passes. Away from a change both
    // offsets are equal, and the search in found keeps the instant from being listed twice.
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
    const Instant naive =
        fromMilliseconds(QDateTime(date, time, QTimeZone::utc()).toMSecsSinceEpoch());
    const Instant candidate = naive - Instant{offsetSeconds} * NanosPerSecond;
    if (offsetAt(candidate) != offsetSeconds)
        return std::nullopt;
    return candidate;
}

Instant LocalClock::instantOf(const QDate& date, const QTime& time) const {
    const std::vector<Instant> found = occurrences(date, time);
    if (!found.empty())
        return found.front();
    const Instant naive =
        fromMilliseconds(QDateTime(date, time, QTimeZone::utc()).toMSecsSinceEpoch());
    return naive - Instant{offsetAt(naive - 6 * NanosPerHour)} * NanosPerSecond;
}

Instant LocalClock::hourStart(const QDate& date, int hour) const {
    return instantOf(date, QTime(hour, 0));
}

Instant LocalClock::dayStart(const QDate& date) const {
    return instantOf(date, QTime(0, 0));
}

QDateTime LocalClock::toLocal(Instant instant) const {
    return QDateTime::fromMSecsSinceEpoch(toMilliseconds(instant), zone_);
}

} // namespace timeline
