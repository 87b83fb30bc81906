#include "CliSettings.h"

#include "IniFile.h"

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
    return settings;
}

} // namespace cli
