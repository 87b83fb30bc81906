// Remembers each file's length with its size and modification time, so building a timeline
// again (a reload, the next hour of the same day) asks the source behind it only about files
// that changed, such as a recording still being written. Not thread-safe: one object per
// thread, or one thread building.
#pragma once

#include "timeline/DurationSource.h"

#include <QDateTime>
#include <QHash>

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
    QHash<QString, Known> known_;
};

} // namespace timeline
