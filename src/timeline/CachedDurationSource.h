// Remembers each file's length with its size and modification time, so building a timeline
// again (a reload, the next hour of the same day) asks the source behind it only about files
// that changed, such as a recording still being written. The window builds timelines on its
// own thread and its exports build theirs on a worker, so the table is guarded; a file is
// measured under the guard, which keeps two threads from measuring it twice.
#pragma once

#include "timeline/DurationSource.h"

#include <QDateTime>
#include <QHash>
#include <mutex>

namespace timeline {

class CachedDurationSource : public DurationSource {
public:
    explicit CachedDurationSource(DurationSource& source) : source_(source) {}

    zendarc::Result<SourceLength> lengthOf(const QString& path) override;

private:
    struct Known {
        qint64 size = 0;
        QDateTime modified;
        zendarc::Result<SourceLength> length;
    };

    DurationSource& source_;
    std::mutex mutex_;
    QHash<QString, Known> known_;
};

} // namespace timeline
