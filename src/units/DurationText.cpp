#include "units/DurationText.h"

#include <algorithm>

namespace units {

namespace {

struct ClockFields {
    std::int64_t hours;
    std::int64_t minutes; // within the hour
    std::int64_t seconds; // within the minute
    std::int64_t milliseconds;
};

ClockFields fieldsOf(Duration duration) {
    const std::int64_t milliseconds = millisecondsOf(std::max<Duration>(duration, 0));
    return {milliseconds / 3'600'000, milliseconds / 60'000 % 60, milliseconds / 1000 % 60,
            milliseconds % 1000};
}

QString padded(std::int64_t value, int digits) {
    return QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
}

} // namespace

QString clockText(Duration duration) {
    const ClockFields fields = fieldsOf(duration);
    return elapsedText(duration) + u'.' + padded(fields.milliseconds, 3);
}

QString elapsedText(Duration duration) {
    const ClockFields fields = fieldsOf(duration);
    return padded(fields.hours, 2) + u':' + padded(fields.minutes, 2) + u':' +
           padded(fields.seconds, 2);
}

QString minutesText(Duration duration) {
    const ClockFields fields = fieldsOf(duration);
    return QString::number(fields.hours * 60 + fields.minutes) + u':' + padded(fields.seconds, 2);
}

QString minutesMillisecondsText(Duration duration) {
    return minutesText(duration) + u'.' + padded(fieldsOf(duration).milliseconds, 3);
}

} // namespace units
