#include "index/ArchiveIndex.h"

#include "index/IndexStore.h"
#include "index/IndexUpdater.h"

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
        : m_index(index), m_listener(std::move(listener)) {}
    ~IndexWorker() override {
        m_stop = true;
        wake();
        wait();
    }

    void wake() {
        QMutexLocker lock(&m_mutex);
        m_restart = true;
        m_wakeUp.wakeAll();
    }

protected:
    void run() override {
        IndexUpdater updater(m_index.m_folder, m_index.m_cacheFolder, m_index.m_options,
                             m_listener);
        while (!m_stop) {
            m_restart = false;
            updater.pass(m_stop, m_restart);
            QMutexLocker lock(&m_mutex);
            if (!m_stop && !m_restart)
                m_wakeUp.wait(&m_mutex, static_cast<unsigned long>(
                                            std::max(m_index.m_options.rescanSeconds, 1)) *
                                            1000);
        }
    }

private:
    ArchiveIndex& m_index;
    IndexUpdater::Listener m_listener;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_restart{false};
    QMutex m_mutex;
    QWaitCondition m_wakeUp;
};

ArchiveIndex::ArchiveIndex(const QString& recordingsFolder, const QString& cacheFolder,
                           const IndexOptions& options, QObject* parent)
    : QObject(parent), m_folder(recordingsFolder), m_cacheFolder(cacheFolder), m_options(options) {}

ArchiveIndex::~ArchiveIndex() {
    m_worker.reset();
}

qint64 ArchiveIndex::hourKey(const QDate& date, int hour) {
    return date.toJulianDay() * 24 + hour;
}

namespace {

IndexUpdater::Listener
listenerFor(ArchiveIndex* index,
            void (ArchiveIndex::*scanned)(bool, const std::vector<IndexEntry>&, const QStringList&),
            void (ArchiveIndex::*indexed)(const IndexEntry&),
            void (ArchiveIndex::*problem)(int, const QString&)) {
    IndexUpdater::Listener listener;
    listener.scanned = [index, scanned](bool reachable, const std::vector<IndexEntry>& current,
                                        const QStringList& pending) {
        (index->*scanned)(reachable, current, pending);
    };
    listener.indexed = [index, indexed](const IndexEntry& entry) { (index->*indexed)(entry); };
    listener.problem = [index, problem](int kind, const QString& text) {
        (index->*problem)(kind, text);
    };
    return listener;
}

} // namespace

void ArchiveIndex::start() {
    if (m_worker)
        return;
    m_worker = std::make_unique<IndexWorker>(*this, listenerFor(this, &ArchiveIndex::onScanned,
                                                                &ArchiveIndex::onIndexed,
                                                                &ArchiveIndex::onProblem));
    // Idle priority: the threads the worker starts for decoding inherit it, so indexing
    // only uses what the window leaves.
    m_worker->start(QThread::IdlePriority);
    m_watcher = new QFileSystemWatcher(this);
    if (m_watcher->addPath(m_folder))
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &ArchiveIndex::wakeWorker);
}

void ArchiveIndex::updateNow() {
    IndexUpdater updater(m_folder, m_cacheFolder, m_options,
                         listenerFor(this, &ArchiveIndex::onScanned, &ArchiveIndex::onIndexed,
                                     &ArchiveIndex::onProblem));
    const std::atomic<bool> never{false};
    updater.pass(never, never);
}

void ArchiveIndex::wakeWorker() const {
    if (m_worker)
        m_worker->wake();
}

void ArchiveIndex::onScanned(bool reachable, const std::vector<IndexEntry>& current,
                             const QStringList& pending) {
    {
        QMutexLocker lock(&m_mutex);
        m_ready = reachable;
        m_entries.clear();
        m_pending.clear();
        m_byHour.clear();
        if (reachable) {
            m_entries.reserve(static_cast<qsizetype>(current.size()));
            for (const IndexEntry& entry : current) {
                m_entries.insert(entry.fileName, entry);
                m_byHour[hourKey(entry.hour.date, entry.hour.hour)].append(entry.fileName);
            }
            for (const QString& name : pending) {
                m_pending.insert(name);
                const auto hour = recordingHourOf(name);
                m_byHour[hourKey(hour->date, hour->hour)].append(name);
            }
        }
    }
    QMetaObject::invokeMethod(this, &ArchiveIndex::changed, Qt::AutoConnection);
}

void ArchiveIndex::onIndexed(const IndexEntry& entry) {
    {
        QMutexLocker lock(&m_mutex);
        if (!m_pending.remove(entry.fileName))
            return; // the folder was read again meanwhile and no longer holds it as pending
        m_entries.insert(entry.fileName, entry);
    }
    QMetaObject::invokeMethod(this, &ArchiveIndex::changed, Qt::AutoConnection);
}

void ArchiveIndex::onProblem(int kind, const QString& text) {
    {
        QMutexLocker lock(&m_mutex);
        if (m_reported.contains(kind))
            return;
        m_reported.insert(kind);
    }
    QMetaObject::invokeMethod(
        this, [this, text] { Q_EMIT problem(text); }, Qt::AutoConnection);
}

bool ArchiveIndex::ready() const {
    QMutexLocker lock(&m_mutex);
    return m_ready;
}

std::size_t ArchiveIndex::entryCount() const {
    QMutexLocker lock(&m_mutex);
    return static_cast<std::size_t>(m_entries.size());
}

std::optional<std::vector<IndexEntry>> ArchiveIndex::hour(const QDate& date, int hour,
                                                          bool checkFiles) const {
    std::vector<IndexEntry> entries;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_ready)
            return std::nullopt;
        const auto names = m_byHour.constFind(hourKey(date, hour));
        if (names == m_byHour.constEnd())
            return entries;
        for (const QString& name : *names) {
            const auto entry = m_entries.constFind(name);
            if (entry == m_entries.constEnd())
                return std::nullopt;
            entries.push_back(*entry);
        }
    }
    if (checkFiles) {
        const QDir folder(m_folder);
        for (const IndexEntry& entry : entries)
            if (stampOf(folder.filePath(entry.fileName)) != entry.stamp) {
                wakeWorker();
                return std::nullopt;
            }
    }
    std::sort(entries.begin(), entries.end(),
              [](const IndexEntry& a, const IndexEntry& b) { return a.fileName < b.fileName; });
    return entries;
}

std::optional<IndexEntry> ArchiveIndex::entry(const QString& fileName) const {
    std::optional<IndexEntry> found;
    {
        QMutexLocker lock(&m_mutex);
        const auto entry = m_entries.constFind(fileName);
        if (entry == m_entries.constEnd())
            return std::nullopt;
        found = *entry;
    }
    if (stampOf(QDir(m_folder).filePath(fileName)) != found->stamp)
        return std::nullopt;
    return found;
}

std::optional<IndexedPeaks> ArchiveIndex::peaks(const QString& fileName) const {
    IndexStore store(m_cacheFolder, m_folder);
    if (!store.openForReading())
        return std::nullopt;
    return store.peaks(fileName, stampOf(QDir(m_folder).filePath(fileName)));
}
