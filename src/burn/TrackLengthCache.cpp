#include "TrackLengthCache.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <chrono>

TrackLengthCache& TrackLengthCache::instance() {
    static TrackLengthCache cache;
    return cache;
}

TrackLengthCache::Key TrackLengthCache::keyFor(const QString& path) {
    const QFileInfo info(path);
    Key key;
    key.path = info.absoluteFilePath();
    if (info.isFile()) {
        key.size = info.size();
        key.modified = info.lastModified().toMSecsSinceEpoch();
    }
    return key;
}

std::shared_future<CdAudioSource::Result> TrackLengthCache::lookup(const Key& key) {
    std::lock_guard lock(mutex_);
    auto found = counts_.find(key);
    if (found != counts_.end())
        return found->second;
    const std::filesystem::path file(QFile::encodeName(key.path).toStdString());
    auto count =
        std::async(std::launch::async, [file] { return CdAudioSource::countFrames(file); }).share();
    counts_.emplace(key, count);
    return count;
}

std::optional<std::shared_future<CdAudioSource::Result>>
TrackLengthCache::find(const QString& path) {
    const Key key = keyFor(path);
    std::lock_guard lock(mutex_);
    auto found = counts_.find(key);
    if (found == counts_.end())
        return std::nullopt;
    return found->second;
}

void TrackLengthCache::store(const QString& path, const CdAudioSource::Result& result) {
    if (!result.ok)
        return;
    std::promise<CdAudioSource::Result> known;
    known.set_value(result);
    std::lock_guard lock(mutex_);
    counts_.insert_or_assign(keyFor(path), known.get_future().share());
}

void TrackLengthCache::prefetch(const QString& path) {
    lookup(keyFor(path));
}

std::optional<CdAudioSource::Result> TrackLengthCache::frames(const QString& path,
                                                              const std::atomic<bool>* cancel) {
    const Key key = keyFor(path);
    const auto count = lookup(key);
    while (count.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        if (cancel && cancel->load())
            return std::nullopt;
    CdAudioSource::Result result = count.get();
    if (!result.ok) {
        std::lock_guard lock(mutex_);
        counts_.erase(key);
    }
    return result;
}
