#include "clip/FileDigest.h"

#include "result/FailureLog.h"

#include <QCryptographicHash>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace clip {

namespace {

constexpr qint64 NanosPerSecond = 1'000'000'000;

FileIdentity identityFrom(const struct stat& status) {
    FileIdentity identity;
    identity.device = static_cast<std::uint64_t>(status.st_dev);
    identity.inode = static_cast<std::uint64_t>(status.st_ino);
    identity.size = static_cast<qint64>(status.st_size);
    identity.modifiedNanos =
        static_cast<qint64>(status.st_mtim.tv_sec) * NanosPerSecond + status.st_mtim.tv_nsec;
    identity.changedNanos =
        static_cast<qint64>(status.st_ctim.tv_sec) * NanosPerSecond + status.st_ctim.tv_nsec;
    return identity;
}

zendarc::Failure unreadable(const QString& path, const QString& reason) {
    return zendarc::failure(QStringLiteral("Het bestand %1 kan niet gelezen worden.").arg(path),
                            path + QStringLiteral(": ") + reason);
}

} // namespace

zendarc::Result<FileIdentity> identityOf(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return unreadable(path, QString::fromLocal8Bit(std::strerror(errno)));
    return identityFrom(status);
}

zendarc::Result<FileDigest> digestOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(path, file.errorString());
    struct stat before {};
    if (::fstat(file.handle(), &before) != 0)
        return unreadable(path, QString::fromLocal8Bit(std::strerror(errno)));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return unreadable(path, file.errorString());
    struct stat after {};
    if (::fstat(file.handle(), &after) != 0)
        return unreadable(path, QString::fromLocal8Bit(std::strerror(errno)));
    FileDigest digest;
    digest.identity = identityFrom(before);
    if (identityFrom(after) != digest.identity)
        return zendarc::failure(
            QStringLiteral("Het bestand %1 veranderde terwijl het gelezen werd.").arg(path),
            path + QStringLiteral(": changed while its digest was taken"));
    digest.size = digest.identity.size;
    digest.modified = QDateTime::fromMSecsSinceEpoch(digest.identity.modifiedNanos / 1'000'000);
    digest.sha256 = QString::fromLatin1(hash.result().toHex());
    return digest;
}

} // namespace clip
