// What zendarc-cli reads from zendarc.ini: the recordings folder ([Files] RecPath, as the
// window reads it) and the station's name ([Station] Name).
#pragma once

#include <QString>

namespace cli {

struct CliSettings {
    QString recordingsFolder; // exactly as stored; empty when not set
    QString station;
};

CliSettings readSettings(const QString& settingsFile);

} // namespace cli
