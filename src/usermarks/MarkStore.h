// The marks of one marks folder, shared by workstations (often over a network share): one
// file per mark (MarkFile.h), written beside its name and renamed into place, so a reader
// never sees half a mark and no two workstations write one file together; an edit replaces
// the mark's file whole, the last rename winning. The store keeps the folder's marks in
// memory and reads again only the files whose time, size or inode changed: when the file
// system watcher reports the folder changed (local file systems) and every rescan period
// (watchers see nothing of other computers' writes on a network share), both on a thread of
// the store's own; a write of its own reads just that file again. A damaged file is named in
// problems() and left out, never fatal.
//
// Lives on the thread that made it (the window's, or the command line's); changed() is
// emitted there. snapshot() and the questions on it may be asked from any thread (an
// export job), and see the marks as they were at the last scan or change.
#pragma once

#include "result/Result.h"
#include "usermarks/Mark.h"
#include "usermarks/MarkList.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QFileSystemWatcher;
class QTimer;

namespace usermarks {

class MarkFolderScan;

class MarkStore : public QObject {
    Q_OBJECT
public:
    struct Options {
        // How often the folder is read again whatever the watcher says; zero: never.
        std::chrono::milliseconds rescanPeriod{std::chrono::seconds(30)};
        // Whether a file system watcher reads it again as soon as it changes.
        bool watch = true;
        // Whether the first read, too, is left to another thread (the window's start); else
        // the constructor reads the folder before it returns.
        bool firstReadInBackground = false;
    };

    // Reads the folder once (rescan()); the folder is made when it is written first.
    explicit MarkStore(QString folder, QObject* parent = nullptr);
    MarkStore(QString folder, Options options, QObject* parent = nullptr);
    ~MarkStore() override;

    const QString& folder() const { return folder_; }

    // The marks as they are now; stays as it is when the store changes.
    std::shared_ptr<const MarkList> snapshot() const;
    std::vector<Mark> marksIn(units::Instant from, units::Instant to) const;
    std::size_t countIn(units::Instant from, units::Instant to) const;
    // The files left out at the last scan, by name.
    std::vector<MarkProblem> problems() const;

    // Writes the mark's file (new, or replacing the one with its id) and takes it in at once.
    zendarc::Result<void> put(const Mark& mark);
    // Removes the mark's file; a mark no longer there is no failure.
    zendarc::Result<void> remove(const QString& id);

public Q_SLOTS:
    // Reads the files that changed since the last scan; emits changed() when the marks or
    // the problems differ.
    void rescan();
    // The same on another thread, so that a slow folder (a network share) never holds the
    // caller's; changed() follows on this object's thread. The watcher and the period use it.
    void rescanInBackground();

Q_SIGNALS:
    void changed();

private:
    // Scans (or reads the one file again) and takes what changed in; true when anything did.
    // From any thread.
    bool scanAndTake(const QString& fileName = {});
    void backgroundScanEnded(bool differs);
    void watchFolder();

    QString folder_;
    std::unique_ptr<MarkFolderScan> scan_;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* timer_ = nullptr;
    std::mutex scanMutex_; // one scan at a time, in the order they publish
    std::thread worker_;
    bool scanning_ = false; // a background scan runs; on this object's thread
    bool scanAgain_ = false;
    bool swept_ = false; // the leftovers of killed writers, at the first write
    mutable std::mutex mutex_;
    std::shared_ptr<const MarkList> list_;
    std::vector<MarkProblem> problems_;
};

} // namespace usermarks
