#include "platform/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString baseFolder(const char* variable, const QString& defaultBelowHome) {
    const QString value = qEnvironmentVariable(variable);
    // An unset variable reads as empty. cleanPath() turns "/data/cache/" into "/data/cache", so
    // appending "/zendarc" gives no double slash.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + u'/' + defaultBelowHome);
}

} // namespace

QString userConfigFolder() {
    return baseFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString userDataFolder() {
    return baseFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString userCacheFolder() {
    return baseFolder("XDG_CACHE_HOME", QStringLiteral(".cache"));
}

QString cacheFolder() {
    const QString folder = userCacheFolder() + QStringLiteral("/zendarc");
    // Permissions are set just after creation; a folder that already exists keeps its own.
    if (!QFileInfo(folder).isDir() && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    return folder;
}
