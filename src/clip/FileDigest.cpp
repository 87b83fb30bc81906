#include "clip/FileDigest.h"

#include "result/FailureLog.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace clip {

zendarc::Result<FileDigest> digestOf(const QString& path) {
    QFile file(path);
    const auto unreadable = [&] {
        return zendarc::failure(QStringLiteral("Het bestand %1 kan niet gelezen worden.").arg(path),
                                path + QStringLiteral(": ") + file.errorString());
    };
    if (!file.open(QIODevice::ReadOnly))
        return unreadable();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return unreadable();
    FileDigest digest;
    digest.size = file.size();
    digest.modified = QFileInfo(file).lastModified();
    digest.sha256 = QString::fromLatin1(hash.result().toHex());
    return digest;
}

} // namespace clip
