#include "LocalClock.h"

#include <utility>

namespace timeline {

namespace {

Instant fromMilliseconds(qint64 milliseconds) {
    return milliseconds * NanosPerMillisecond;
}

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

Instant LocalClock::instantOf(const QDate& date, const QTime& time) const {
    // The wall-clock reading as if it were UTC; each offset in force near it is tried.
    const Instant naive =
        fromMilliseconds(QDateTime(date, time, QTimeZone::utc()).toMSecsSinceEpoch());
    const Instant around = 6 * NanosPerHour;
    const int before = offsetAt(naive - around);
    const int after = offsetAt(naive + around);
    Instant best = 0;
    bool found = false;
    for (const int offset : {before, after}) {
        const Instant candidate = naive - Instant{offset} * NanosPerSecond;
        if (offsetAt(candidate) == offset && (!found || candidate < best)) {
            best = candidate;
            found = true;
        }
    }
    return found ? best : naive - Instant{before} * NanosPerSecond;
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
