// What identifies a file for a proof of origin: its size, its modification time and the
// SHA-256 of its bytes. The file is opened read-only.
#pragma once

#include "result/Result.h"

#include <QDateTime>
#include <QString>

namespace clip {

struct FileDigest {
    qint64 size = 0;
    QDateTime modified;
    QString sha256; // lower-case hex
};

// Fails with the path and the system's reason when the file cannot be read.
zendarc::Result<FileDigest> digestOf(const QString& path);

} // namespace clip
