// What identifies a file for a proof of origin: its size, its modification time and the
// SHA-256 of its bytes, and what tells one state of a file from another without reading it.
// The file is opened read-only.
#pragma once

#include "result/Result.h"

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace clip {

// A write to a file changes its change time, which no program can set back (a modification
// time can be), and a file put in its place by a rename has another inode: two equal
// identities of one path hold the same bytes.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    qint64 size = 0;
    qint64 modifiedNanos = 0;
    qint64 changedNanos = 0;

    bool operator==(const FileIdentity&) const = default;
};

struct FileDigest {
    // The file's identity while its bytes were hashed.
    FileIdentity identity;
    qint64 size = 0;
    QDateTime modified;
    QString sha256; // lower-case hex
};

// Fails with the path and the system's reason when the file cannot be reached.
zendarc::Result<FileIdentity> identityOf(const QString& path);

// Fails with the path and the system's reason when the file cannot be read, and when it
// changed while it was read.
zendarc::Result<FileDigest> digestOf(const QString& path);

} // namespace clip
