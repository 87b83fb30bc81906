#include "index/ArchiveIndex.h"

#include "index/IndexStore.h"
#include "index/IndexUpdater.h"
#include "platform/BackgroundPriority.h"
#include "recordings/RecordingName.h"

#include <QDir>
#include <QFileSystemWatcher>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>
#include <QWaitCondition>
#include <algorithm>

class IndexWorker : public QThread {
public:
    IndexWorker(ArchiveIndex& index, IndexUpdater::Listener listener)
        : index_(index), listener_(std::move(listener)) {}
    ~IndexWorker() override {
        // Set before wake(), so the thread sees the stop once it is woken; wait() then blocks
        // until run() has returned.
        stopRequested_ = true;
        wake();
        wait();
    }

    void wake() {
        QMutexLocker lock(&mutex_);
        restartRequested_ = true;
        wakeUp_.wakeAll();
    }

protected:
    void run() override {
        // The threads the updater starts for decoding inherit the priority, so indexing
        // yields to the window and to other programs but keeps going under load.
        runInBackground();
        IndexUpdater updater(index_.recordingsFolder_, index_.cacheFolder_, index_.options_,
                             listener_);
        while (!stopRequested_) {
            restartRequested_ = false;
            updater.pass(stopRequested_, restartRequested_);
            QMutexLocker lock(&mutex_);
            if (!stopRequested_ && !restartRequested_)
                wakeUp_.wait(
                    &mutex_,
                    static_cast<unsigned long>(std::max(index_.options_.rescanSeconds, 1)) * 1000);
        }
    }

private:
    ArchiveIndex& index_;
    IndexUpdater::Listener listener_;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> restartRequested_{false};
    QMutex mutex_;
    QWaitCondition wakeUp_;
};

ArchiveIndex::ArchiveIndex(const QString& recordingsFolder, const QString& cacheFolder,
                           const IndexOptions& options, QObject* parent)
    : QObject(parent), recordingsFolder_(recordingsFolder), cacheFolder_(cacheFolder),
      options_(options) {}

ArchiveIndex::~ArchiveIndex() {
    // Ends the thread while the members its callbacks use still exist.
    worker_.reset();
}

// Unique for hours 0 to 23, and consecutive across midnight: 1 January 2000 is Julian day 2451545,
// so its hour 23 gives 58837103 and hour 0 of the next day 58837104.
qint64 ArchiveIndex::hourKey(const QDate& date, int hour) {
    return date.toJulianDay() * 24 + hour;
}

namespace {

IndexUpdater::Listener
listenerFor(ArchiveIndex* index,
            void (ArchiveIndex::*scanned)(bool, const std::vector<IndexEntry>&, const QStringList&),
            void (ArchiveIndex::*indexed)(const IndexEntry&),
            void (ArchiveIndex::*problem)(int, const zendarc::Failure&)) {
    IndexUpdater::Listener listener;
    listener.scanned = [index, scanned](bool reachable, const std::vector<IndexEntry>& current,
                                        const QStringList& pending) {
        (index->*scanned)(reachable, current, pending);
    };
    listener.indexed = [index, indexed](const IndexEntry& entry) { (index->*indexed)(entry); };
    listener.problem = [index, problem](int kind, const zendarc::Failure& failure) {
        (index->*problem)(kind, failure);
    };
    return listener;
}

} // namespace

void ArchiveIndex::start() {
    if (worker_)
        return;
    worker_ = std::make_unique<IndexWorker>(*this, listenerFor(this, &ArchiveIndex::onScanned,
                                                               &ArchiveIndex::onIndexed,
                                                               &ArchiveIndex::onProblem));
    worker_->start();
    watcher_ = new QFileSystemWatcher(this);
    if (watcher_->addPath(recordingsFolder_))
        connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &ArchiveIndex::wakeWorker);
}

void ArchiveIndex::updateNow() {
    IndexUpdater updater(recordingsFolder_, cacheFolder_, options_,
                         listenerFor(this, &ArchiveIndex::onScanned, &ArchiveIndex::onIndexed,
                                     &ArchiveIndex::onProblem));
    // Neither flag is ever set, so nothing asks this pass to stop or restart.
    const std::atomic<bool> never{false};
    updater.pass(never, never);
}

void ArchiveIndex::wakeWorker() const {
    if (worker_)
        worker_->wake();
}

void ArchiveIndex::onScanned(bool reachable, const std::vector<IndexEntry>& current,
                             const QStringList& pending) {
    {
        QMutexLocker lock(&mutex_);
        ready_ = reachable;
        entries_.clear();
        pendingNames_.clear();
        byHour_.clear();
        if (reachable) {
            entries_.reserve(static_cast<qsizetype>(current.size()));
            for (const IndexEntry& entry : current) {
                entries_.insert(entry.fileName, entry);
                byHour_[hourKey(entry.hour.date, entry.hour.hour)].append(entry.fileName);
            }
            for (const QString& name : pending) {
                pendingNames_.insert(name);
                const auto named = recordings::parse(name);
                byHour_[hourKey(named->date, named->hour)].append(name);
            }
        }
    }
    QMetaObject::invokeMethod(this, &ArchiveIndex::changed, Qt::AutoConnection);
}

void ArchiveIndex::onIndexed(const IndexEntry& entry) {
    {
        QMutexLocker lock(&mutex_);
        if (!pendingNames_.remove(entry.fileName))
            return; // the folder was read again meanwhile and no longer holds it as pending
        // byHour_ needs no change, since onScanned() already listed the name there.
        entries_.insert(entry.fileName, entry);
    }
    QMetaObject::invokeMethod(this, &ArchiveIndex::changed, Qt::AutoConnection);
}

void ArchiveIndex::onProblem(int kind, const zendarc::Failure& failure) {
    {
        QMutexLocker lock(&mutex_);
        // The same kind of problem is said once; passed-over files once for each set of them.
        const QString key = QString::number(kind) + (kind == IndexUpdater::SkippedFiles
                                                         ? QString::fromStdString(failure.message)
                                                         : QString());
        if (reportedProblems_.contains(key))
            return;
        reportedProblems_.insert(key);
    }
    QMetaObject::invokeMethod(
        this, [this, failure] { Q_EMIT problem(failure); }, Qt::AutoConnection);
}

bool ArchiveIndex::ready() const {
    QMutexLocker lock(&mutex_);
    return ready_;
}

std::size_t ArchiveIndex::entryCount() const {
    QMutexLocker lock(&mutex_);
    return static_cast<std::size_t>(entries_.size());
}

ArchiveIndex::HourLookup ArchiveIndex::lookUpHour(const QDate& date, int hour,
                                                  bool checkFiles) const {
    HourLookup found;
    std::vector<IndexEntry> entries;
    {
        QMutexLocker lock(&mutex_);
        if (!ready_) {
            found.unknown = UnknownReason::FolderNotRead;
            return found;
        }
        const auto names = byHour_.constFind(hourKey(date, hour));
        if (names == byHour_.constEnd()) {
            found.entries.emplace();
            return found;
        }
        found.files = static_cast<int>(names->size());
        for (const QString& name : *names) {
            const auto entry = entries_.constFind(name);
            if (entry == entries_.constEnd()) {
                found.unknown = UnknownReason::NotReadYet;
                return found;
            }
            entries.push_back(*entry);
        }
    }
    if (checkFiles) {
        const QDir folder(recordingsFolder_);
        for (const IndexEntry& entry : entries)
            if (stampOf(folder.filePath(entry.fileName)) != entry.stamp) {
                wakeWorker();
                found.unknown = UnknownReason::Changed;
                return found;
            }
    }
    std::sort(entries.begin(), entries.end(),
              [](const IndexEntry& a, const IndexEntry& b) { return a.fileName < b.fileName; });
    found.entries = std::move(entries);
    return found;
}

std::optional<IndexEntry> ArchiveIndex::entry(const QString& fileName) const {
    std::optional<IndexEntry> found;
    {
        QMutexLocker lock(&mutex_);
        const auto entry = entries_.constFind(fileName);
        if (entry == entries_.constEnd())
            return std::nullopt;
        found = *entry;
    }
    // Unlike hour(), a mismatch here gives no answer without waking the worker.
    if (stampOf(QDir(recordingsFolder_).filePath(fileName)) != found->stamp)
        return std::nullopt;
    return found;
}

std::optional<IndexedPeaks> ArchiveIndex::peaks(const QString& fileName) const {
    // Each call opens its own store and leaves the shared maps alone, so it needs no lock. The
    // file's present stamp is part of the lookup.
    IndexStore store(cacheFolder_, recordingsFolder_);
    if (!store.openForReading())
        return std::nullopt;
    return store.peaks(fileName, stampOf(QDir(recordingsFolder_).filePath(fileName)));
}
