// Frame counts of track files, counted once per file version (path, size, modification
// time) and shared by every writer in the process. Counting runs on worker threads;
// prefetch starts it as soon as a track is added so that the size estimate rarely waits.
#pragma once

#include "CdAudioSource.h"

#include <QString>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>

class TrackLengthCache {
public:
    static TrackLengthCache& instance();

    void prefetch(const QString& path);
    // The count when one is known or under way, without starting one.
    std::optional<std::shared_future<CdAudioSource::Result>> find(const QString& path);
    // Keeps a count found some other way (a full decode).
    void store(const QString& path, const CdAudioSource::Result& result);
    // Blocks until the count is known, or gives nullopt once `cancel` is set. A failed
    // count is not kept, so it is tried again next time.
    std::optional<CdAudioSource::Result> frames(const QString& path,
                                                const std::atomic<bool>* cancel = nullptr);
    // The same for the user-interface thread: while it waits, the windows keep painting
    // (user input waits until the count is there).
    CdAudioSource::Result framesKeepingWindowsPainted(const QString& path);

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
    static Key keyFor(const QString& path);
    std::shared_future<CdAudioSource::Result> lookup(const Key& key);

    std::mutex mutex_;
    std::map<Key, std::shared_future<CdAudioSource::Result>> counts_;
};
