#include "timeline/CachedDurationSource.h"

#include <QFileInfo>

namespace timeline {

zendarc::Result<SourceLength> CachedDurationSource::lengthOf(const QString& path) {
    const QFileInfo file(path);
    const qint64 size = file.size();
    const QDateTime modified = file.lastModified();
    const std::lock_guard lock(mutex_);
    const auto found = known_.constFind(path);
    if (found != known_.constEnd() && found->size == size && found->modified == modified)
        return found->length;
    zendarc::Result<SourceLength> length = source_.lengthOf(path);
    known_.insert(path, {size, modified, length});
    return length;
}

} // namespace timeline
