// The archive index of one recordings folder: what is known of every recording, kept
// current by a background worker at a lower priority (newest hours first, at most half the
// cores), stored in the cache so the next start knows it at once. Without a usable cache it
// keeps working from memory; problems are reported once each. Answers only for what it has
// checked against the folder: a recording that changed, or is still to be read, has no
// answer yet, so no stale state is ever shown as current.
// Lives on the user-interface thread (or a command line's only thread); the queries may be
// called from any thread.
#pragma once

#include "index/HourState.h"
#include "index/IndexEntry.h"
#include "index/IndexOptions.h"
#include "index/IndexedPeaks.h"
#include "result/Result.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class QFileSystemWatcher;
class IndexWorker;

class ArchiveIndex : public QObject {
    Q_OBJECT
public:
    ArchiveIndex(const QString& recordingsFolder, const QString& cacheFolder,
                 const IndexOptions& options = {}, QObject* parent = nullptr);
    ~ArchiveIndex() override;

    // Starts the background worker and the watching of the folder.
    void start();
    // One whole pass on the calling thread; for a command line and tests, before start().
    void updateNow();

    QString recordingsFolder() const { return recordingsFolder_; }
    QString cacheFolder() const { return cacheFolder_; }
    // True once the folder has been read and the known entries checked against it.
    bool ready() const;

    struct HourLookup {
        // Sorted by name; nothing while the hour is not known yet.
        std::optional<std::vector<IndexEntry>> entries;
        int files = 0; // the recordings of the hour in the folder, read or not
        UnknownReason unknown = UnknownReason::None; // why entries is nothing
    };
    // The entries of one hour; not known while the folder is not read or one of its files is
    // still to be read. checkFiles also compares each file's stamp with the entry now, and
    // treats a difference as not known yet.
    HourLookup lookUpHour(const QDate& date, int hour, bool checkFiles = false) const;
    std::optional<std::vector<IndexEntry>> hour(const QDate& date, int hour,
                                                bool checkFiles = false) const {
        return lookUpHour(date, hour, checkFiles).entries;
    }
    // The stored peaks of the file as it is now; nothing when none are stored for this
    // version of it, so the caller decodes as without an index.
    std::optional<IndexedPeaks> peaks(const QString& fileName) const;
    // The entry of one recording when it describes the file as it is now; nothing otherwise.
    std::optional<IndexEntry> entry(const QString& fileName) const;

    std::size_t entryCount() const;

Q_SIGNALS:
    // The answers changed (entries read, files gone, the folder lost or back).
    void changed();
    // A problem with the cache or the folder, once for each kind in the index's life.
    void problem(const zendarc::Failure& failure);

private:
    friend class IndexWorker;
    struct Listener;
    void onScanned(bool reachable, const std::vector<IndexEntry>& current,
                   const QStringList& pending);
    void onIndexed(const IndexEntry& entry);
    void onProblem(int kind, const zendarc::Failure& failure);
    void wakeWorker() const;

    static qint64 hourKey(const QDate& date, int hour);

    const QString recordingsFolder_;
    const QString cacheFolder_;
    const IndexOptions options_;

    mutable QMutex mutex_;
    bool ready_ = false;
    QHash<QString, IndexEntry> entries_;
    QSet<QString> pendingNames_;
    QHash<qint64, QStringList> byHour_; // every recording present, read or not
    QSet<QString> reportedProblems_;

    std::unique_ptr<IndexWorker> worker_;
    QFileSystemWatcher* watcher_ = nullptr;
};
