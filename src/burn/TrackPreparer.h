// The two phases before the drive is fed: analysing counts each track's frames, reading
// decodes each track (or copies a WAV of CD audio) into a raw CD-DA cache file (44.1 kHz, 16-bit,
// stereo, little-endian, no header) in a folder of its own under the system's temporary folder
// (CdCacheFolder), so that writing never waits for a decoder. Tracks are handled side by side on
// worker threads; progress and results come back as queued calls on the thread that owns the object
// (the user-interface thread). A cancelled or replaced run delivers nothing more.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class CdCacheFolder;
class TrackLengthCache;

class TrackPreparer : public QObject {
    Q_OBJECT
public:
    // `lengths` is the writer's frame-count cache, which the analysis fills and reads; none:
    // the one the program shares.
    explicit TrackPreparer(QObject* parent = nullptr, TrackLengthCache* lengths = nullptr);
    ~TrackPreparer() override;

    // Starts analysing `files`; ends with analysed() or failed().
    void startAnalysing(const QStringList& files);
    // After analysed(): decodes into cache files; ends with cached() or failed().
    void startReading();
    // Stops the workers and waits for them; drops the cache.
    void cancel();

    const std::vector<std::int64_t>& frames() const { return frames_; }
    QString cacheFile(int track) const;
    // The lowest-numbered track that is not done yet in the running phase.
    int currentTrack() const;
    std::int64_t framesTotal() const;

    static int workerCount(int tracks);
    // Tracks at least twice this long are decoded in parts side by side (30 s by default;
    // tests lower it to exercise the joins on short files).
    static void setMinimumPartFrames(std::int64_t frames);

Q_SIGNALS:
    void progress(int percent);
    void analysed();
    void cached();
    void failed(int track, const QString& reason);
    // The cache could not be made or written (a full disk); the text says where.
    void cacheFailed(const QString& reason);

public:
    struct Run {
        std::atomic<bool> cancel{false};
        std::atomic<int> next{0};
        std::atomic<int> running{0};
        std::atomic<bool> failed{false};
        std::vector<std::unique_ptr<std::atomic<bool>>> done;
    };

private:
    using Job = std::function<void(int track, Run& run, int generation)>;
    void launch(const Job& job, const std::function<void()>& whenDone);
    void joinWorkers();
    bool makeCacheDir(QString* error);
    bool decodeToCache(int track, Run& run, int generation);
    void reportFrames(std::int64_t done, int generation);
    void post(int generation, std::function<void()> call);

    TrackLengthCache& lengths_;
    QStringList files_;
    std::vector<std::int64_t> frames_;
    std::vector<char> cached_; // per track: its cache file is complete
    std::vector<qint64> fileBytes_;
    qint64 totalBytes_ = 0;
    std::unique_ptr<CdCacheFolder> cacheDir_;
    std::shared_ptr<Run> run_;
    std::vector<std::thread> workers_;
    std::atomic<std::int64_t> framesDone_{0};
    std::atomic<int> lastPercent_{-1};
    std::atomic<std::int64_t> progressTotal_{0};
    int generation_ = 0;
    static std::atomic<std::int64_t> minimumPartFrames_;
};
