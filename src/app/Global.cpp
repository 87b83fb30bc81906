/*
 * Locates the settings file, reads the recordings folder from it and tests whether a folder
 * exists; ReadSettings leaves the caller's IniFile pointed at the folder's key.
 */
#include "app/Global.h"

#include "platform/SettingsLocation.h"
#include "settings/IniFile.h"
#include "ui/AppState.h"

#include <QFile>
#include <filesystem>
#include <system_error>

QString SettingsFilePath() {
    return settingsFileInUse();
}

void PointAtRecordingsFolder(IniFile& iniFile, const QString& settingsFile) {
    iniFile.setFile(settingsFile);
    iniFile.setSection(Settings::Section);
    iniFile.setKey(Settings::Key);
}

void ReadSettings(AppState& state, IniFile& iniFile, const QString& settingsFile) {
    PointAtRecordingsFolder(iniFile, settingsFile);
    const QString value = iniFile.value();
    state.RecordingsFolder = value.isEmpty() ? QStringLiteral(" ") : value;
}

bool FolderExists(const QString& path) {
    if (path.isEmpty())
        return false;
    // With an error code, a path that cannot be examined gives false instead of an exception.
    std::error_code error;
    return std::filesystem::is_directory(QFile::encodeName(path).toStdString(), error);
}
