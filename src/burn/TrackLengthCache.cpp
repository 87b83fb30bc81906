#include "TrackLengthCache.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <chrono>

TrackLengthCache& TrackLengthCache::instance() {
    static TrackLengthCache cache;
    return cache;
}

TrackLengthCache::Key TrackLengthCache::keyFor(const QString& path) {
    // std::filesystem rather than QFileInfo: no local-time conversion on worker threads.
    Key key;
    key.path = QFileInfo(path).absoluteFilePath();
    std::error_code error;
    const std::filesystem::path file(QFile::encodeName(key.path).toStdString());
    if (std::filesystem::is_regular_file(file, error)) {
        key.size = static_cast<qint64>(std::filesystem::file_size(file, error));
        key.modified = static_cast<qint64>(
            std::filesystem::last_write_time(file, error).time_since_epoch().count());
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

CdAudioSource::Result TrackLengthCache::framesKeepingWindowsPainted(const QString& path) {
    const auto count = lookup(keyFor(path));
    while (count.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return *frames(path);
}
