// Which settings file the program uses. The file beside the program wins when that folder
// already holds one or may be written, so a copy run from its own folder keeps its settings
// with it; an installed program, whose folder the user may not write, keeps them in the
// user's configuration folder instead.
#pragma once

#include <QString>

// The settings file for a program in programFolder: programFolder/zendarc.ini when that
// file exists or the folder is writable for this user, otherwise
// configFolder/zendarc/zendarc.ini. Only looks; makes no folder.
QString chooseSettingsFile(const QString& programFolder, const QString& configFolder);

// The settings file of this run: the choice for the executable's folder and the user's
// configuration folder, made at the first call and kept for the rest of the run, so every
// reader and writer names the same file. Needs the application object.
QString settingsFileInUse();
