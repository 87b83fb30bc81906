// One pass of keeping the index current: reads the recordings folder (its regular files, by
// RecordingFileRule; it names the other entries with a recording's name), drops entries whose
// file went or changed (its stamp differs), and reads every new or changed
// recording, newest hours first. Synchronous, on the thread that owns the updater (its
// database connection belongs to that thread).
#pragma once

#include "index/IndexEntry.h"
#include "index/IndexOptions.h"
#include "index/IndexStore.h"
#include "recordings/RecordingFileRule.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <vector>

class IndexUpdater {
public:
    struct Listener {
        // The folder was read: entries that still describe their files, and the names of
        // recordings that are there but still to be read. reachable false: the folder
        // could not be read, nothing is known.
        std::function<void(bool reachable, const std::vector<IndexEntry>& current,
                           const QStringList& pending)>
            scanned;
        std::function<void(const IndexEntry&)> indexed;
        // A problem of the cache (or the folder), and its kind.
        std::function<void(int kind, const zendarc::Failure& failure)> problem;
    };
    // Beside IndexStore::Problem's values. SkippedFiles: entries with a recording's name that
    // are no recording by RecordingFileRule (a symbolic link, say), passed over and named.
    enum ProblemKind { FolderUnreachable = 100, SkippedFiles = 101 };

    IndexUpdater(const QString& recordingsFolder, const QString& cacheFolder,
                 const IndexOptions& options, Listener listener);

    // Returns early, leaving the rest for the next pass, once stop or restart is set.
    void pass(const std::atomic<bool>& stop, const std::atomic<bool>& restart);

private:
    struct FoundFile {
        QString name;
        recordings::RecordingHour hour;
        FileStamp stamp;
    };
    bool openStore();
    bool listFolder(std::vector<FoundFile>& files,
                    std::vector<recordings::SkippedFile>& skipped) const;
    void reportSkipped(const std::vector<recordings::SkippedFile>& skipped);
    void report(IndexStore::Problem problem);

    QString recordingsFolder_;
    IndexOptions options_;
    Listener listener_;
    IndexStore store_;
    bool storeTried_ = false;
    QHash<QString, IndexEntry> knownEntries_;
};

// The stamp of a file now; size -1 when it is not there or not a regular file.
FileStamp stampOf(const QString& path);
