// The date and hour a recording's file name stands for: names begin with ddmm20yyhh
// (0403202608.mp3 is 4 March 2026, 08:00-09:00). Pure text rule, no file access.
#pragma once

#include <QDate>
#include <QString>
#include <optional>

struct RecordingHour {
    QDate date;
    int hour = 0;
    bool operator==(const RecordingHour&) const = default;
};

// The hour a name belongs to; nothing for names that do not begin with a valid date and hour.
std::optional<RecordingHour> recordingHourOf(const QString& fileName);

// The ten characters every file of that hour begins with.
QString recordingPrefix(const RecordingHour& hour);
