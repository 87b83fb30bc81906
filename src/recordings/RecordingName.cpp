#include "recordings/RecordingName.h"

#include "recordings/NameRule.h"

namespace recordings {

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

qsizetype digitRunAt(const QString& text, qsizetype position) {
    qsizetype run = 0;
    while (digitsAt(text, position + run, 1) >= 0)
        ++run;
    return run;
}

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

std::optional<int> RecordingName::secondsAfterHour() const {
    if (!minute)
        return std::nullopt;
    return *minute * 60 + second.value_or(0);
}

QTime RecordingName::clockTime() const {
    return QTime(hour, minute.value_or(0), second.value_or(0));
}

std::optional<RecordingName> parse(const QString& fileName) {
    const int day = digitsAt(fileName, 0, 2);
    const int month = digitsAt(fileName, 2, 2);
    const int century = digitsAt(fileName, 4, 2);
    const int year = digitsAt(fileName, 6, 2);
    const int hour = digitsAt(fileName, 8, 2);
    if (day < 0 || month < 0 || century != 20 || year < 0 || hour < 0 || hour > 23)
        return std::nullopt;
    RecordingName name;
    name.date = QDate(2000 + year, month, day);
    if (!name.date.isValid())
        return std::nullopt;
    name.hour = hour;
    qsizetype read = 10;
    const qsizetype run = digitRunAt(fileName, read);
    const int minute = digitsAt(fileName, read, 2);
    const int second = run == 4 ? digitsAt(fileName, read + 2, 2) : 0;
    if ((run == 2 || run == 4) && minute <= 59 && second <= 59) {
        name.minute = minute;
        if (run == 4)
            name.second = second;
        read += run;
        const QChar sign = read < fileName.size() ? fileName.at(read) : QChar();
        const int offsetHours = digitsAt(fileName, read + 1, 2);
        const int offsetMinutes = digitsAt(fileName, read + 3, 2);
        if ((sign == u'+' || sign == u'-') && offsetHours >= 0 && offsetHours <= 23 &&
            offsetMinutes >= 0 && offsetMinutes <= 59 && digitsAt(fileName, read + 5, 1) < 0) {
            const int offset = offsetHours * 3600 + offsetMinutes * 60;
            name.utcOffsetSeconds = sign == u'-' ? -offset : offset;
            read += 5;
        }
    }
    name.rest = fileName.mid(read);
    return name;
}

QString format(const RecordingName& name) {
    QString text = hourPrefix(name.recordingHour());
    if (name.minute) {
        text += twoDigits(*name.minute);
        if (name.second)
            text += twoDigits(*name.second);
        if (name.utcOffsetSeconds) {
            const int offset = *name.utcOffsetSeconds;
            const int magnitude = offset < 0 ? -offset : offset;
            text += (offset < 0 ? u'-' : u'+') + twoDigits(magnitude / 3600) +
                    twoDigits(magnitude % 3600 / 60);
        }
    }
    return text + name.rest;
}

QString hourPrefix(const RecordingHour& hour) {
    return NameRule::RecordingName(hour.date.toString(QStringLiteral("dd-MM-yyyy"))) +
           NameRule::HourText(hour.hour);
}

QString dayPattern(const QDate& date) {
    return NameRule::RecordingName(date.toString(QStringLiteral("dd-MM-yyyy"))) +
           QStringLiteral("*.*");
}

} // namespace recordings
