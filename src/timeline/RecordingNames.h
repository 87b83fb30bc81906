// What a recording's file name says about its place in time: the recorder names files
// ddmm20yyhh, optionally followed by the minutes (mm) or the minutes and seconds (mmss)
// after the hour at which the file starts, then anything (an extension, a suffix).
#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace timeline {

struct NamedStart {
    QDate date;
    int hour = 0;
    // Seconds after the hour given by the name, or nothing when the name gives none.
    std::optional<int> secondsAfterHour;
};

// Nothing when the name does not begin with a valid date of the 2000s and an hour 00-23.
// Digits after the hour give the start only when there are exactly two (minutes 00-59) or
// exactly four (minutes and seconds 00-59); any other run of digits is part of the free tail.
std::optional<NamedStart> parseRecordingName(const QString& fileName);

// The search pattern of all of a day's files under the name rule ("ddmm20yy*.*").
QString dayPattern(const QDate& date);

} // namespace timeline
