// Frame counts of track files, counted once per file version (path, size, modification
// time). A count is a full decode, so counts run on a small pool of threads, one file at
// a time each; what is not counted yet has the estimate its header gives, at once. The
// owner drops the cache without waiting for counts under way: they stop at their next
// step. Writers get the cache they share from whoever makes them; instance() is the one
// the program shares when nobody gave one.
#pragma once

#include "audio/decode/CdAudioSource.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>
#include <vector>

class TrackLengthCache : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultWorkers = 2;
    // Counts the frames of one file; stops early once the flag is set.
    using CountFunction = std::function<CdAudioSource::Result(const std::filesystem::path& file,
                                                              const std::atomic<bool>* stop)>;

    explicit TrackLengthCache(int workers = DefaultWorkers,
                              CountFunction count = &TrackLengthCache::decodeCount,
                              QObject* parent = nullptr);
    ~TrackLengthCache() override;

    static TrackLengthCache& instance();

    // Queues a count of the file unless one is known or under way.
    void prefetch(const QString& path);
    // The exact count when it is known; never waits.
    std::optional<std::int64_t> knownFrames(const QString& path);
    // What the file's header says it holds (corrected by its size); 0 when it cannot be
    // opened. Quick: nothing is decoded beyond the first audio.
    std::int64_t estimatedFrames(const QString& path);

    // The count when one is known or under way, without starting one.
    std::optional<std::shared_future<CdAudioSource::Result>> find(const QString& path);
    // Keeps a count found some other way (a full decode).
    void store(const QString& path, const CdAudioSource::Result& result);
    // Blocks until the count is known, or gives nullopt once `cancel` is set. A failed
    // count is not kept, so it is tried again next time. For worker threads only.
    std::optional<CdAudioSource::Result> frames(const QString& path,
                                                const std::atomic<bool>* cancel = nullptr);

Q_SIGNALS:
    // A count has ended (well or not); sent from a pool thread.
    void countEnded(const QString& path);

private:
    struct Key {
        QString path;
        qint64 size = -1;
        qint64 modified = 0;
        bool operator<(const Key& other) const {
            return std::tie(path, size, modified) <
                   std::tie(other.path, other.size, other.modified);
        }
    };
    struct Pending {
        Key key;
        std::promise<CdAudioSource::Result> result;
    };
    static CdAudioSource::Result decodeCount(const std::filesystem::path& file,
                                             const std::atomic<bool>* stop);
    static Key keyFor(const QString& path);
    std::shared_future<CdAudioSource::Result> lookup(const Key& key);
    void work();

    const int workerCount_;
    const CountFunction count_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<Key, std::shared_future<CdAudioSource::Result>> counts_;
    std::map<Key, std::int64_t> estimates_;
    std::deque<Pending> queue_;
    std::vector<std::thread> workers_;
    std::atomic<bool> stopping_{false};
};
