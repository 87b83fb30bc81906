#include "timeline/ClockText.h"

#include "units/Calendar.h"
#include "units/DurationText.h"

#include <QRegularExpression>
#include <QStringList>

namespace timeline {

namespace {

QString twoDigits(qint64 value) {
    // The width is a minimum: 7 gives "07", but 125 hours stay "125".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

struct WrittenDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

// The fields of a date in one of the forms read, whether or not that date exists.
std::optional<WrittenDate> writtenDate(const QString& text) {
    static const QRegularExpression dutch(QStringLiteral("^(\\d{1,2})-(\\d{1,2})-(\\d{4})$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const QString trimmed = text.trimmed();
    if (const auto match = dutch.match(trimmed); match.hasMatch())
        return WrittenDate{match.captured(3).toInt(), match.captured(2).toInt(),
                           match.captured(1).toInt()};
    if (const auto match = iso.match(trimmed); match.hasMatch())
        return WrittenDate{match.captured(1).toInt(), match.captured(2).toInt(),
                           match.captured(3).toInt()};
    return std::nullopt;
}

} // namespace

std::optional<QDate> parseDate(const QString& text) {
    const auto written = writtenDate(text);
    if (!written || !units::holdsYear(written->year))
        return std::nullopt;
    const QDate date(written->year, written->month, written->day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

bool isOutsideYears(const QString& text) {
    const QString first = text.trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
    const auto written = writtenDate(first);
    return written && !units::holdsYear(written->year);
}

std::optional<QTime> parseTimeOfDay(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,3}))?)?$"));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // The fraction is padded on the right to count as milliseconds: ".5" becomes 500 and ".05"
    // becomes 50. Absent seconds or fraction are empty captures, which toInt reads as 0.
    QString fraction = match.captured(4);
    while (!fraction.isEmpty() && fraction.size() < 3)
        fraction.append(u'0');
    const QTime time(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt(), fraction.toInt());
    if (!time.isValid())
        return std::nullopt;
    return time;
}

std::optional<TypedMoment> parseMoment(const QString& text, const LocalClock& clock) {
    static const QRegularExpression offsetPattern(QStringLiteral("([+-])(\\d{2}):(\\d{2})$"));
    const QStringList parts =
        text.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return std::nullopt;
    QString timePart = parts.at(1);
    std::optional<int> offset;
    if (const auto match = offsetPattern.match(timePart); match.hasMatch()) {
        const int minutes = match.captured(2).toInt() * 60 + match.captured(3).toInt();
        offset = (match.captured(1) == QStringLiteral("-") ? -60 : 60) * minutes;
        timePart.chop(match.capturedLength());
    }
    const auto date = parseDate(parts.at(0));
    const auto time = parseTimeOfDay(timePart);
    if (!date || !time)
        return std::nullopt;
    if (offset) {
        const auto instant = clock.instantWithOffset(*date, *time, *offset);
        if (!instant)
            return std::nullopt;
        return TypedMoment{*instant, false, false};
    }
    const std::size_t occurrences = clock.occurrences(*date, *time).size();
    return TypedMoment{clock.instantOf(*date, *time), occurrences > 1, occurrences == 0};
}

std::optional<Instant> parseDateTime(const QString& text, const LocalClock& clock) {
    const auto moment = parseMoment(text, clock);
    if (!moment)
        return std::nullopt;
    return moment->instant;
}

QString dateText(const QDate& date) {
    return date.toString(QStringLiteral("dd-MM-yyyy"));
}

QString timeText(Instant instant, const LocalClock& clock) {
    return clock.toLocal(instant).time().toString(QStringLiteral("HH:mm:ss.zzz"));
}

QString dateTimeText(Instant instant, const LocalClock& clock) {
    return dateText(clock.toLocal(instant).date()) + u' ' + timeText(instant, clock);
}

QString offsetText(Instant instant, const LocalClock& clock) {
    const int offset = clock.offsetAt(instant);
    // The sign is taken off before dividing, so that hours and minutes both come out positive:
    // -19800 gives 330 minutes, "-05:30".
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    return QString(offset < 0 ? u'-' : u'+') + twoDigits(minutes / 60) + u':' +
           twoDigits(minutes % 60);
}

QString lengthText(Duration length) {
    return units::clockText(length);
}

} // namespace timeline
