// The folder that holds one write's CD-DA cache or one split's clock tracks (hundreds of MB):
// location()/zendarc-cd-<pid>-XXXXXX, where location() is the program's cache folder
// ($XDG_CACHE_HOME/zendarc, else ~/.cache/zendarc), not /tmp, which is often kept in
// memory. Its owner
// keeps an flock on the file "lock" inside for as long as the folder lives and removes the
// folder when it is done with it. A run that crashed leaves its folder behind; removeStale()
// takes away each folder whose lock nobody holds and whose owner process is gone, so two
// programs running at once never remove each other's cache.
#pragma once

#include "result/Result.h"

#include <QString>
#include <memory>

class CdCacheFolder {
public:
    // The new folder, or where and why it cannot be made.
    static zendarc::Result<std::unique_ptr<CdCacheFolder>> create();
    ~CdCacheFolder();
    CdCacheFolder(const CdCacheFolder&) = delete;
    CdCacheFolder& operator=(const CdCacheFolder&) = delete;

    const QString& path() const { return path_; }
    QString filePath(const QString& name) const;

    // The folder the caches are made in.
    static QString location();
    // Removes what earlier runs left behind in location(): folders of this user named as
    // above whose lock is free and whose process has ended, and folders of the older naming
    // (zendarc-cd-XXXXXX, without a lock) untouched for a day. Answers how many it removed.
    static int removeStale();
    // The message for a cache file in this folder that could not be written (errno `errnum`).
    QString writeFailureText(int errnum) const;

private:
    CdCacheFolder(QString path, int lockFd);

    QString path_;
    int lockFd_;
};
