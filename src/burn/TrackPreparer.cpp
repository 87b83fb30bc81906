#include "burn/TrackPreparer.h"

#include "audio/decode/CdAudioSource.h"
#include "burn/CdCacheFolder.h"
#include "burn/CdLayout.h"
#include "burn/CdWavCopy.h"
#include "burn/TrackLengthCache.h"
#include "files/FileNames.h"
#include "result/FailureLog.h"
#include "units/CdUnits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

std::filesystem::path toPath(const QString& file) {
    return FileNames::toPath(file);
}

// Collects a part's samples and writes them at their place in the cache file in large
// pieces: many threads writing small blocks into one file spend most of their time
// waiting for each other in the kernel.
class PartWriter {
public:
    // The descriptor is borrowed and stays open afterwards. Reserving the full size up front means
    // the buffer never reallocates while filling.
    PartWriter(int fd, off_t offset) : fd_(fd), offset_(offset) { buffer_.reserve(BufferSamples); }

    bool append(const std::int16_t* samples, std::size_t count) {
        while (count > 0) {
            // Takes no more than the room left. With 500000 of 524288 samples held, an append of
            // 50000 first takes 24288, flushes, and then buffers the other 25712.
            const std::size_t taken = std::min(count, BufferSamples - buffer_.size());
            const std::size_t first = buffer_.size();
            buffer_.insert(buffer_.end(), samples, samples + taken);
            // Swaps only the samples just added; those before `first` were swapped by an earlier
            // round.
            if constexpr (std::endian::native == std::endian::big) {
                for (std::size_t i = first; i < buffer_.size(); ++i)
                    buffer_[i] =
                        static_cast<std::int16_t>(qbswap(static_cast<std::uint16_t>(buffer_[i])));
            }
            samples += taken;
            count -= taken;
            if (buffer_.size() == BufferSamples && !flush())
                return false;
        }
        return true;
    }

    // pwrite names its own position, so several writers can share one descriptor without moving
    // each other's place. A short write counts as failure. The caller must flush once at the end,
    // or the last partly filled buffer is lost.
    bool flush() {
        const auto bytes = static_cast<ssize_t>(buffer_.size() * sizeof(std::int16_t));
        if (bytes > 0 &&
            ::pwrite(fd_, buffer_.data(), static_cast<std::size_t>(bytes), offset_) != bytes)
            return false;
        offset_ += bytes;
        buffer_.clear();
        return true;
    }

private:
    static constexpr std::size_t BufferSamples = 512 * 1024; // 1 MiB
    int fd_;
    off_t offset_;
    std::vector<std::int16_t> buffer_;
};

// Writes each part at its own place in the cache file. A write that fails stops the decode
// and keeps the system's reason.
class CacheSink : public audio::PartSink {
public:
    CacheSink(int fd, std::size_t parts, std::function<void(std::int64_t)> progress)
        : fd_(fd), writers_(parts), progress_(std::move(progress)) {}

    void begin(std::size_t part, const audio::FrameRange& range) override {
        writers_[part].emplace(fd_, static_cast<off_t>(range.start) * 4);
    }
    bool consume(std::size_t part, const audio::DecodedBlock& block) override {
        if (!writers_[part]->append(static_cast<const std::int16_t*>(block.data),
                                    block.frames * 2)) {
            failed(errno);
            return false;
        }
        progress_(static_cast<std::int64_t>(block.frames));
        return true;
    }
    void end(std::size_t part, const audio::PartOutcome&) override {
        if (writers_[part] && !writers_[part]->flush())
            failed(errno);
    }

    // The errno of the first write that failed; 0 when all went in.
    int writeError() const { return writeError_; }

private:
    void failed(int errnum) {
        int none = 0;
        writeError_.compare_exchange_strong(none, errnum != 0 ? errnum : ENOSPC);
    }

    int fd_;
    std::vector<std::optional<PartWriter>> writers_; // each used by the thread of its part
    std::function<void(std::int64_t)> progress_;
    std::atomic<int> writeError_{0};
};

} // namespace

// The cache is held by reference, so one passed in must outlive this object.
TrackPreparer::TrackPreparer(QObject* parent, TrackLengthCache* lengths)
    : QObject(parent), lengths_(lengths ? *lengths : TrackLengthCache::instance()) {}

TrackPreparer::~TrackPreparer() {
    // The workers use this object's members, so they must have ended before those are destroyed.
    cancel();
}

int TrackPreparer::workerCount(int tracks) {
    const int cores = std::max(1, QThread::idealThreadCount());
    // Never more threads than tracks or cores: 12 tracks on 8 cores give 8. An empty list still
    // gets one worker, which finds nothing to do and reports the run as finished.
    return std::clamp(tracks, 1, cores);
}

QString TrackPreparer::cacheFile(int track) const {
    if (!cacheDir_)
        return {};
    // File numbers start at 1 and have at least two digits: index 0 gives track01.cdda.
    return cacheDir_->filePath(
        QStringLiteral("track%1.cdda").arg(track + 1, 2, 10, QLatin1Char('0')));
}

// Tracks can finish out of order, so this is the first one not done: with 0 and 2 finished it
// gives 1. Once all are done it stays on the last.
int TrackPreparer::currentTrack() const {
    if (!run_)
        return 0;
    for (std::size_t i = 0; i < run_->done.size(); ++i)
        if (!run_->done[i]->load())
            return static_cast<int>(i);
    return std::max(0, static_cast<int>(run_->done.size()) - 1);
}

std::int64_t TrackPreparer::framesTotal() const {
    std::int64_t total = 0;
    // A track not yet measured counts as 0, so the sum is complete only after the analysis has
    // ended.
    for (const auto frames : frames_)
        total += frames;
    return total;
}

// Runs the call on this object's thread. The generation is compared on arrival, not on sending, so
// a call already queued when the run is cancelled is dropped too.
void TrackPreparer::post(int generation, std::function<void()> call) {
    QMetaObject::invokeMethod(
        this,
        [this, generation, call = std::move(call)] {
            if (generation == generation_)
                call();
        },
        Qt::QueuedConnection);
}

void TrackPreparer::launch(const Job& job, const std::function<void()>& whenDone) {
    // Workers of the previous run must be gone before the per-track arrays and the thread list are
    // used again.
    joinWorkers();
    auto run = std::make_shared<Run>();
    // Atomics cannot be moved, and a growing vector moves its elements; hence the pointers.
    for (qsizetype i = 0; i < files_.size(); ++i)
        run->done.push_back(std::make_unique<std::atomic<bool>>(false));
    run_ = run;
    const int generation = ++generation_;
    const int count = workerCount(static_cast<int>(files_.size()));
    run->running = count;
    for (int w = 0; w < count; ++w) {
        // Each worker holds the Run through a shared pointer of its own, so the flags live as long
        // as a thread still reads them.
        workers_.emplace_back([this, run, job, whenDone, generation] {
            for (;;) {
                // The atomic increment gives every index to exactly one worker.
                const int track = run->next.fetch_add(1);
                if (track >= static_cast<int>(run->done.size()) || run->cancel || run->failed)
                    break;
                job(track, *run, generation);
                run->done[static_cast<std::size_t>(track)]->store(true);
            }
            // fetch_sub returns the value before the subtraction, so 1 marks the last worker to
            // leave. A cancelled or failed run does not reach whenDone.
            if (run->running.fetch_sub(1) == 1 && !run->cancel && !run->failed)
                post(generation, [this, whenDone] {
                    // A thread cannot join itself, so this happens in the posted call on the
                    // object's thread, before whenDone, which may lead to the next launch.
                    joinWorkers();
                    whenDone();
                });
        });
    }
}

void TrackPreparer::joinWorkers() {
    for (auto& worker : workers_)
        if (worker.joinable())
            worker.join();
    workers_.clear();
}

// The order matters: the new generation silences calls already queued, the flag stops the workers,
// and only after the join are the run and the cache folder they use let go.
void TrackPreparer::cancel() {
    ++generation_;
    if (run_)
        run_->cancel = true;
    joinWorkers();
    run_.reset();
    cacheDir_.reset();
}

bool TrackPreparer::makeCacheDir(QString* error) {
    CdCacheFolder::removeStale();
    zendarc::Result<std::unique_ptr<CdCacheFolder>> created = CdCacheFolder::create();
    if (!created) {
        *error = zendarc::reportFailure(created.failure());
        return false;
    }
    cacheDir_ = std::move(created).value();
    return true;
}

constexpr int CopyNotSlowerThanParts = 4;

std::atomic<std::int64_t> TrackPreparer::minimumPartFrames_{30 * units::cd::SampleRate};

void TrackPreparer::setMinimumPartFrames(std::int64_t frames) {
    // At least 1, because decodeInParts divides by it.
    minimumPartFrames_ = std::max<std::int64_t>(1, frames);
}

// A long track is decoded in parts side by side, each writing into its own place in the
// cache file; each track gets its share of the processors by file size, so a long
// recording beside short tracks is split while the short ones are not. A WAV of CD audio
// with few parts is copied into the cache as it is instead: one copy in the kernel takes
// about as long as decoding it in CopyNotSlowerThanParts parts.
bool TrackPreparer::decodeToCache(int track, Run& run, int generation) {
    const int cores = std::max(1, QThread::idealThreadCount());
    const double share = totalBytes_ > 0
                             ? static_cast<double>(fileBytes_[static_cast<std::size_t>(track)]) /
                                   static_cast<double>(totalBytes_)
                             : 0.0;
    const int parts = std::clamp(static_cast<int>(std::lround(cores * share)), 1, cores);
    auto fail = [&](const QString& reason) {
        if (!run.failed.exchange(true))
            post(generation, [this, track, reason] { Q_EMIT failed(track, reason); });
        return false;
    };
    auto cacheFail = [&](int errnum) {
        if (!run.failed.exchange(true))
            post(generation, [this, reason = cacheDir_->writeFailureText(errnum)] {
                Q_EMIT cacheFailed(reason);
            });
        return false;
    };
    const int fd =
        ::open(QFile::encodeName(cacheFile(track)).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return cacheFail(errno);
    const std::filesystem::path file = toPath(files_.at(track));
    if (const std::optional<CdWavData> wav =
            parts <= CopyNotSlowerThanParts ? cdWavData(file) : std::nullopt) {
        int copyErrno = 0;
        const CopyOutcome copied = copyCdWavData(
            file, *wav, fd, &run.cancel,
            [this, generation](std::int64_t frames) {
                reportFrames(framesDone_.fetch_add(frames) + frames, generation);
            },
            &copyErrno);
        if (copied != CopyOutcome::Unsupported) {
            if (::close(fd) != 0 && copyErrno == 0)
                copyErrno = errno;
            if (run.cancel || copied == CopyOutcome::Cancelled)
                return false;
            if (copyErrno != 0)
                return cacheFail(copyErrno);
            frames_[static_cast<std::size_t>(track)] = wav->frames;
            cached_[static_cast<std::size_t>(track)] = 1;
            lengths_.store(files_.at(track), wav->frames);
            return true;
        }
    }
    CacheSink sink(fd, static_cast<std::size_t>(parts), [this, generation](std::int64_t frames) {
        reportFrames(framesDone_.fetch_add(frames) + frames, generation);
    });
    const CdAudioSource::Result result = CdAudioSource::decode(
        file, sink, static_cast<unsigned>(parts), minimumPartFrames_.load(), &run.cancel);
    int writeErrno = sink.writeError();
    // Parts planned past the end may have left nothing to cut; a failed track is not used.
    if (writeErrno == 0 && result.ok() && ::ftruncate(fd, static_cast<off_t>(*result) * 4) != 0)
        writeErrno = errno;
    if (::close(fd) != 0 && writeErrno == 0)
        writeErrno = errno;
    if (run.cancel)
        return false;
    if (writeErrno != 0)
        return cacheFail(writeErrno);
    if (!result.ok())
        return fail(QString::fromStdString(result.message()));
    frames_[static_cast<std::size_t>(track)] = *result;
    cached_[static_cast<std::size_t>(track)] = 1;
    lengths_.store(files_.at(track), result);
    return true;
}

void TrackPreparer::reportFrames(std::int64_t done, int generation) {
    // The total is 0 while analysing, which silences this report; that stage counts finished
    // tracks instead.
    const std::int64_t total = progressTotal_.load();
    if (total <= 0)
        return;
    const int percent = cdlayout::percentOf(done, total);
    int last = lastPercent_.load();
    // A failed exchange reloads `last`, so the loop ends when this thread has raised the value or
    // another has reached it. If two threads bring 41 while 40 stands, one keeps `last` at 40 and
    // posts, and the other sees 41 and stays silent.
    while (percent > last && !lastPercent_.compare_exchange_weak(last, percent)) {
    }
    if (percent > last)
        post(generation, [this, percent] { Q_EMIT progress(percent); });
}

void TrackPreparer::startAnalysing(const QStringList& files) {
    cancel();
    files_ = files;
    frames_.assign(static_cast<std::size_t>(files.size()), 0);
    cached_.assign(static_cast<std::size_t>(files.size()), 0);
    fileBytes_.clear();
    totalBytes_ = 0;
    for (const QString& file : files) {
        fileBytes_.push_back(std::max<qint64>(0, QFileInfo(file).size()));
        totalBytes_ += fileBytes_.back();
    }
    QString error;
    if (!makeCacheDir(&error)) {
        QMetaObject::invokeMethod(
            this, [this, error] { Q_EMIT cacheFailed(error); }, Qt::QueuedConnection);
        return;
    }
    progressTotal_ = 0;
    framesDone_ = 0;
    lastPercent_ = -1;
    auto counted = std::make_shared<std::atomic<int>>(0);
    // A track whose length is known (or being counted since it was added) only has its
    // count taken here; any other is decoded straight into the cache, so that no file is
    // decoded twice for one write.
    launch(
        [this, counted](int track, Run& run, int generation) {
            auto known = lengths_.find(files_.at(track));
            if (known) {
                const auto result = lengths_.frames(files_.at(track), &run.cancel);
                if (!result)
                    return;
                if (!result->ok()) {
                    if (!run.failed.exchange(true))
                        post(generation,
                             [this, track, reason = QString::fromStdString(result->message())] {
                                 Q_EMIT failed(track, reason);
                             });
                    return;
                }
                frames_[static_cast<std::size_t>(track)] = result->value();
            } else if (!decodeToCache(track, run, generation)) {
                return;
            }
            const int percent = cdlayout::percentOf(counted->fetch_add(1) + 1, files_.size());
            post(generation, [this, percent] { Q_EMIT progress(percent); });
        },
        [this] { Q_EMIT analysed(); });
}

void TrackPreparer::startReading() {
    // Must come first, because the arrays read below are written by the workers.
    joinWorkers();
    std::int64_t done = 0;
    for (std::size_t i = 0; i < frames_.size(); ++i)
        if (cached_[i])
            done += frames_[i];
    // Frames already in the cache count as done, so progress starts from there: with 3 of 12
    // million cached, the first block continues at 3 million.
    framesDone_ = done;
    lastPercent_ = -1;
    // At least 1, as reportFrames takes 0 to mean that nothing is to be reported.
    progressTotal_ = std::max<std::int64_t>(1, framesTotal());
    launch(
        [this](int track, Run& run, int generation) {
            // Cached tracks pass through at once, so `cached` is sent even when nothing is left to
            // decode.
            if (!cached_[static_cast<std::size_t>(track)])
                decodeToCache(track, run, generation);
        },
        [this] { Q_EMIT cached(); });
}
