/*
 * Reads date, hour and an optional start within the hour from fixed positions in a file name, and
 * makes the search pattern for a day. A bad date or hour rejects the name; unfit minutes or
 * seconds merely leave secondsAfterHour empty.
 */
#include "timeline/RecordingNames.h"

#include "archive/NameRule.h"

namespace timeline {

namespace {

// The number made of count digits at position, or -1 when they are not all digits.
int digitsAt(const QString& text, qsizetype position, qsizetype count) {
    if (position + count > text.size())
        return -1;
    int value = 0;
    for (qsizetype i = position; i < position + count; ++i) {
        const QChar c = text.at(i);
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

std::optional<NamedStart> parseRecordingName(const QString& fileName) {
    const int day = digitsAt(fileName, 0, 2);
    const int month = digitsAt(fileName, 2, 2);
    const int century = digitsAt(fileName, 4, 2);
    const int year = digitsAt(fileName, 6, 2);
    const int hour = digitsAt(fileName, 8, 2);
    // A name that is too short lands here as well, through the -1 of digitsAt. Day and month
    // ranges are left to QDate.
    if (day < 0 || month < 0 || century != 20 || year < 0 || hour < 0 || hour > 23)
        return std::nullopt;
    NamedStart start;
    start.date = QDate(2000 + year, month, day);
    if (!start.date.isValid())
        return std::nullopt;
    start.hour = hour;
    qsizetype run = 0;
    // Stops at the end of the name too. "17122026083015.wav" has a run of 4, giving 30 * 60 + 15 =
    // 1815 seconds.
    while (digitsAt(fileName, 10 + run, 1) >= 0)
        ++run;
    const int minutes = digitsAt(fileName, 10, 2);
    const int seconds = run == 4 ? digitsAt(fileName, 12, 2) : 0;
    if ((run == 2 || run == 4) && minutes <= 59 && seconds <= 59)
        start.secondsAfterHour = minutes * 60 + seconds;
    return start;
}

QString dayPattern(const QDate& date) {
    return NameRule::RecordingName(date.toString(QStringLiteral("dd-MM-yyyy"))) +
           QStringLiteral("*.*");
}

} // namespace timeline
