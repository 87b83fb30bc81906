/*
 * Picks the path of zendarc.ini from what the file system allows, and keeps the first answer in a
 * static local.
 */
#include "platform/SettingsLocation.h"

#include "platform/UserFolders.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
const QString FileName = QStringLiteral("zendarc.ini");
} // namespace

QString chooseSettingsFile(const QString& programFolder, const QString& configFolder) {
    const QString beside = programFolder + u'/' + FileName;
    if (QFileInfo(beside).isFile() || QFileInfo(programFolder).isWritable())
        return beside;
    return configFolder + QStringLiteral("/zendarc/") + FileName;
}

QString settingsFileInUse() {
    // Initialised once; a file that later appears beside the program has no effect in this run.
    static const QString chosen =
        chooseSettingsFile(QCoreApplication::applicationDirPath(), userConfigFolder());
    return chosen;
}
