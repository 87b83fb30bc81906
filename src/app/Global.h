// The start-up module: where the settings file lives, how the recordings folder is read
// from it, and the folder check the windows share.
#pragma once

#include <QString>

class IniFile;
struct AppState;

namespace Settings {
inline const QString Section = QStringLiteral("Files");
inline const QString Key = QStringLiteral("RecPath");
} // namespace Settings

// The settings file of this run: "zendarc.ini" beside the program when that folder holds one
// or may be written, otherwise in the user's configuration folder (settingsFileInUse).
QString SettingsFilePath();

// Reads RecPath of section Files through iniFile; RecordingsFolder becomes the value exactly
// as stored, or a single space when the file, the section or the key is missing or the value
// is empty.
void ReadSettings(AppState& state, IniFile& iniFile, const QString& settingsFile);

// Points iniFile at RecPath of section Files in the settings file.
void PointAtRecordingsFolder(IniFile& iniFile, const QString& settingsFile);

bool FolderExists(const QString& path);
