/*
 * Converts between the first ten characters of a file name and a date with an hour.
 */
#include "index/RecordingName.h"

namespace {

int twoDigits(const QString& text, int at) {
    const QChar tens = text.at(at);
    const QChar units = text.at(at + 1);
    if (tens < u'0' || tens > u'9' || units < u'0' || units > u'9')
        return -1;
    return (tens.unicode() - u'0') * 10 + (units.unicode() - u'0');
}

} // namespace

std::optional<RecordingHour> recordingHourOf(const QString& fileName) {
    // The length is checked first because the digit pairs are read up to position 9. The fixed
    // "20" limits years to 2000-2099.
    if (fileName.size() < 10 || fileName.mid(4, 2) != QStringLiteral("20"))
        return std::nullopt;
    const int day = twoDigits(fileName, 0);
    const int month = twoDigits(fileName, 2);
    const int year = twoDigits(fileName, 6);
    const int hour = twoDigits(fileName, 8);
    if (day < 0 || month < 0 || year < 0 || hour < 0 || hour > 23)
        return std::nullopt;
    // Digits can still form an impossible date: 3102 would be 31 February, which isValid()
    // refuses.
    const QDate date(2000 + year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return RecordingHour{date, hour};
}

QString recordingPrefix(const RecordingHour& hour) {
    return hour.date.toString(QStringLiteral("ddMM")) + QStringLiteral("20") +
           hour.date.toString(QStringLiteral("yy")) +
           QStringLiteral("%1").arg(hour.hour, 2, 10, QLatin1Char('0'));
}
