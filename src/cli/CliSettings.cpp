/*
 * Reads the command line's settings from one ini file through a single IniFile, whose section and
 * key are set before each value is fetched. The values are handed on as stored, unchecked and
 * unconverted.
 */
#include "cli/CliSettings.h"

#include "settings/IniFile.h"

namespace cli {

CliSettings readSettings(const QString& settingsFile) {
    IniFile ini;
    ini.setFile(settingsFile);
    CliSettings settings;
    ini.setSection(QStringLiteral("Files"));
    ini.setKey(QStringLiteral("RecPath"));
    settings.recordingsFolder = ini.value();
    ini.setSection(QStringLiteral("Station"));
    ini.setKey(QStringLiteral("Name"));
    settings.station = ini.value();
    ini.setSection(QStringLiteral("Archive"));
    ini.setKey(QStringLiteral("RetentionDays"));
    // Still the typed text here: turning it into a number, and refusing one that makes no sense,
    // is left to the caller.
    settings.retentionDays = ini.value();
    ini.setKey(QStringLiteral("SilenceMinutes"));
    settings.silenceMinutes = ini.value();
    ini.setKey(QStringLiteral("SilenceLevel"));
    settings.silenceLevel = ini.value();
    return settings;
}

} // namespace cli
