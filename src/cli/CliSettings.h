// What zendarc-cli reads from zendarc.ini: the recordings folder ([Files] RecPath, as the
// window reads it), the station's name ([Station] Name) and the archive rules ([Archive]).
#pragma once

#include <QString>

namespace cli {

struct CliSettings {
    QString recordingsFolder; // exactly as stored; empty when not set
    QString station;
    // [Archive]: the recorder's retention and the silent-hour rule, as typed.
    QString retentionDays;
    QString silenceMinutes;
    QString silenceLevel;
};

CliSettings readSettings(const QString& settingsFile);

} // namespace cli
