#include "burn/TrackLengthCache.h"

#include "audio/decode/AudioDecoder.h"
#include "units/CdUnits.h"

#include <QFile>
#include <QFileInfo>
#include <chrono>

// At least one worker is allowed even for 0 or a negative number, since otherwise queued counts
// would never run. No thread starts until the first lookup.
TrackLengthCache::TrackLengthCache(int workers, CountFunction count, QObject* parent)
    : QObject(parent), workerCount_(std::max(1, workers)), count_(std::move(count)) {}

CdAudioSource::Result TrackLengthCache::decodeCount(const std::filesystem::path& file,
                                                    const std::atomic<bool>* stop) {
    return CdAudioSource::countFrames(file, stop);
}

TrackLengthCache::~TrackLengthCache() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
    // Whoever still waits for a count that never ran gets a failure, not a hang.
    for (Pending& pending : queue_)
        pending.result.set_value(zendarc::Failure{"Het tellen van de track is afgebroken.", {}});
}

TrackLengthCache& TrackLengthCache::instance() {
    static TrackLengthCache cache;
    return cache;
}

TrackLengthCache::Key TrackLengthCache::keyFor(const QString& path) {
    // std::filesystem rather than QFileInfo: no local-time conversion on worker threads.
    Key key;
    // A path that is no regular file keeps size -1 and time 0. A changed file gets a different
    // key, so its old count is no longer found.
    key.path = QFileInfo(path).absoluteFilePath();
    std::error_code error;
    const std::filesystem::path file(QFile::encodeName(key.path).toStdString());
    // The error_code overloads report failure without throwing, which matters if the file
    // disappears between these calls.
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
    Pending pending{key, {}};
    auto count = pending.result.get_future().share();
    counts_.emplace(key, count);
    if (stopping_) {
        pending.result.set_value(zendarc::Failure{"Het tellen van de track is afgebroken.", {}});
        return count;
    }
    queue_.push_back(std::move(pending));
    if (static_cast<int>(workers_.size()) < workerCount_)
        workers_.emplace_back([this] { work(); });
    wake_.notify_one();
    return count;
}

void TrackLengthCache::work() {
    for (;;) {
        Pending pending;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Stopping goes before the queue: entries still waiting are left for the destructor to
            // answer.
            if (stopping_)
                return;
            pending = std::move(queue_.front());
            queue_.pop_front();
        }
        const std::filesystem::path file(QFile::encodeName(pending.key.path).toStdString());
        // Runs without the mutex, so lookups and other counts continue during a long decode. The
        // result is set before the signal, so a receiver finds the future ready.
        pending.result.set_value(count_(file, &stopping_));
        if (!stopping_)
            Q_EMIT countEnded(pending.key.path);
    }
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
    if (!result.ok())
        return;
    std::promise<CdAudioSource::Result> known;
    known.set_value(result);
    std::lock_guard lock(mutex_);
    counts_.insert_or_assign(keyFor(path), known.get_future().share());
}

void TrackLengthCache::prefetch(const QString& path) {
    lookup(keyFor(path));
}

std::optional<std::int64_t> TrackLengthCache::knownFrames(const QString& path) {
    const auto count = find(path);
    if (!count || count->wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return std::nullopt;
    const CdAudioSource::Result& result = count->get();
    if (!result.ok())
        return std::nullopt;
    return *result;
}

std::int64_t TrackLengthCache::estimatedFrames(const QString& path) {
    const Key key = keyFor(path);
    {
        std::lock_guard lock(mutex_);
        const auto found = estimates_.find(key);
        if (found != estimates_.end())
            return found->second;
    }
    std::int64_t frames = 0;
    const std::filesystem::path file(QFile::encodeName(key.path).toStdString());
    if (const auto decoder = audio::AudioDecoder::open(file)) {
        const audio::StreamInfo& info = (*decoder)->info();
        const std::int64_t sourceFrames = audio::estimateLength(info).frames;
        // In CD frames: the source rate turned into 44.1 kHz.
        if (info.sampleRate > 0 && sourceFrames > 0)
            frames = sourceFrames * units::cd::SampleRate / info.sampleRate;
    }
    std::lock_guard lock(mutex_);
    estimates_.insert_or_assign(key, frames);
    return frames;
}

std::optional<CdAudioSource::Result> TrackLengthCache::frames(const QString& path,
                                                              const std::atomic<bool>* cancel) {
    const Key key = keyFor(path);
    const auto count = lookup(key);
    while (count.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        if (cancel && cancel->load())
            return std::nullopt;
    CdAudioSource::Result result = count.get();
    if (!result.ok()) {
        std::lock_guard lock(mutex_);
        counts_.erase(key);
    }
    return result;
}
