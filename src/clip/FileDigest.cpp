/*
 * Hashes a file through one read-only handle in a streamed read, so a long recording is not loaded
 * whole, and takes size and modification time after the hash.
 */
#include "clip/FileDigest.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace clip {

std::optional<FileDigest> digestOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    FileDigest digest;
    digest.size = file.size();
    digest.modified = QFileInfo(file).lastModified();
    digest.sha256 = QString::fromLatin1(hash.result().toHex());
    return digest;
}

} // namespace clip
