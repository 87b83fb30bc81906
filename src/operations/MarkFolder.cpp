#include "operations/MarkFolder.h"

#include "files/FileNames.h"
#include "result/FailureLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace operations {

namespace fs = std::filesystem;

namespace {

// The real path of a folder that may not exist yet: its deepest existing ancestor resolved,
// with the rest of the names after it.
fs::path realPathOf(const fs::path& folder) {
    std::error_code error;
    fs::path existing = fs::absolute(folder, error).lexically_normal();
    fs::path rest;
    while (!existing.empty() && !fs::exists(existing, error)) {
        rest = existing.filename() / rest;
        if (existing == existing.parent_path())
            break;
        existing = existing.parent_path();
    }
    const fs::path real = fs::canonical(existing, error);
    return ((error ? existing : real) / rest).lexically_normal();
}

bool sameOrWithin(const fs::path& path, const fs::path& folder) {
    const fs::path trimmed = path.has_filename() ? path : path.parent_path();
    return trimmed == folder || FileNames::isWithin(trimmed, folder);
}

} // namespace

QString defaultMarkFolder(const QString& recordingsFolder, const QString& dataFolder) {
    const QString absolute = QDir::cleanPath(QFileInfo(recordingsFolder).absoluteFilePath());
    QString name;
    for (const QChar c : QFileInfo(absolute).fileName())
        name += c.isLetterOrNumber() || c == u'-' || c == u'_' ? c : u'_';
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
    return QDir::cleanPath(dataFolder) + QStringLiteral("/zendarc/marks/") +
           (name.isEmpty() ? hash : name + u'-' + hash);
}

zendarc::Result<QString> markFolderFor(const QString& configured, const QString& recordingsFolder,
                                       const QString& dataFolder) {
    const QString folder = configured.isEmpty() ? defaultMarkFolder(recordingsFolder, dataFolder)
                                                : QDir::cleanPath(configured);
    std::error_code error;
    const fs::path recordings = fs::canonical(FileNames::toPath(recordingsFolder), error);
    if (!recordingsFolder.isEmpty() && !error &&
        sameOrWithin(realPathOf(FileNames::toPath(folder)), recordings))
        return zendarc::withKind(
            zendarc::failure(QStringLiteral("De map voor markeringen %1 ligt in de opnamemap, en "
                                            "daar schrijft Zendarc nooit iets bij: de tijdlijn "
                                            "zou het als opname lezen. Kies in zendarc.ini "
                                            "([Marks] Folder) een map erbuiten.")
                                 .arg(folder),
                             folder + QStringLiteral(": inside ") + recordingsFolder),
            zendarc::FailureKind::Refused);
    return folder;
}

} // namespace operations
