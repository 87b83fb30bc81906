// What a recording's file name says: the recorder names files ddmm20yyhh (0403202608.mp3 is
// 4 March 2026, 08:00-09:00), optionally followed by the minutes (mm) or the minutes and
// seconds (mmss) after the hour at which the file starts, after those by the offset from UTC
// (+hhmm or -hhmm) when the clock shows that time twice that day, and then anything (a
// suffix, an extension). Pure text rules, no file access and no time zone.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

namespace recordings {

// The broadcast hour a file belongs to.
struct RecordingHour {
    QDate date;
    int hour = 0;
    bool operator==(const RecordingHour&) const = default;
};

struct RecordingName {
    QDate date;
    int hour = 0;
    // The start after the hour: minutes when the name gives them, seconds only with minutes.
    std::optional<int> minute;
    std::optional<int> second;
    // Seconds ahead of UTC ("+0100" is 3600), only after the minutes.
    std::optional<int> utcOffsetSeconds;
    // Everything after what is read above, the extension included.
    QString rest;

    RecordingHour recordingHour() const { return {date, hour}; }
    // The seconds after the hour at which the name says the file starts.
    std::optional<int> secondsAfterHour() const;
    // The clock time the name gives: the hour's start when it gives no minutes.
    QTime clockTime() const;
};

// Nothing when the name does not begin with a valid date of the 2000s and an hour 00-23.
// Digits after the hour give the start only when there are exactly two (minutes 00-59) or
// exactly four (minutes and seconds 00-59); any other run of digits belongs to the rest. An
// offset is read only after such a start, as a sign and four digits (hours 00-23, minutes
// 00-59) not followed by another digit.
std::optional<RecordingName> parse(const QString& fileName);

// The name that parse() reads back as `name`: the hour prefix, the minutes and seconds that
// are given, the offset, the rest. The date must be one of the 2000s.
QString format(const RecordingName& name);

// The ten characters every file of the hour begins with, ddmm20yyhh.
QString hourPrefix(const RecordingHour& hour);

// The search pattern of all of a day's files ("ddmm20yy*.*").
QString dayPattern(const QDate& date);

} // namespace recordings
