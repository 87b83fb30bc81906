// What identifies a file for a proof of origin: its size, its modification time and the
// SHA-256 of its bytes. The file is opened read-only.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace clip {

struct FileDigest {
    qint64 size = 0;
    QDateTime modified;
    QString sha256; // lower-case hex
};

// Nothing when the file cannot be read.
std::optional<FileDigest> digestOf(const QString& path);

} // namespace clip
