#include "index/IndexUpdater.h"

#include "audio/decode/FfmpegSetup.h"
#include "index/RecordingAnalyser.h"
#include "index/Retention.h"
#include "recordings/RecordingName.h"
#include "result/FailureLog.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <sys/stat.h>

FileStamp stampOf(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    return {status.st_size,
            std::int64_t(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000,
            std::int64_t(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec,
            status.st_ino, status.st_dev};
}

IndexUpdater::IndexUpdater(const QString& recordingsFolder, const QString& cacheFolder,
                           const IndexOptions& options, Listener listener)
    : recordingsFolder_(recordingsFolder), options_(options), listener_(std::move(listener)),
      store_(cacheFolder, recordingsFolder) {
    // Zero threads means half the available cores: 8 cores give 4, and a single core gives 0,
    // which is raised to 1.
    if (options_.threads == 0)
        options_.threads = std::max(1u, audio::availableCores() / 2);
}

void IndexUpdater::report(IndexStore::Problem problem) {
    if (problem != IndexStore::Problem::None && listener_.problem)
        listener_.problem(static_cast<int>(problem), store_.problemReport());
}

bool IndexUpdater::openStore() {
    // storeTried_ is set before the attempt, so a failed open is not tried again on later passes
    // and its problem is reported once.
    if (!storeTried_) {
        storeTried_ = true;
        const bool opened = store_.open();
        const IndexStore::Problem opening = store_.problem();
        report(opening);
        if (opened) {
            for (IndexEntry& entry : store_.loadEntries())
                knownEntries_.insert(entry.fileName, std::move(entry));
            // Loading can meet a problem of its own; comparing with the one from opening keeps the
            // same kind from being reported twice.
            if (store_.problem() != opening)
                report(store_.problem());
        }
    }
    return store_.isOpen();
}

bool IndexUpdater::listFolder(std::vector<FoundFile>& files,
                              std::vector<recordings::SkippedFile>& skipped) const {
    const QDir folder(recordingsFolder_);
    if (recordingsFolder_.trimmed().isEmpty() || !folder.exists() || !folder.isReadable())
        return false;
    QDirIterator entries(recordingsFolder_, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo info = entries.fileInfo();
        const auto named = recordings::parse(info.fileName());
        if (!named)
            continue;
        const recordings::FileKind kind =
            recordings::fileKind(QFile::encodeName(info.filePath()).toStdString());
        if (kind != recordings::FileKind::Regular) {
            skipped.push_back({info.fileName(), recordings::notARecordingReason(kind)});
            continue;
        }
        const FileStamp stamp = stampOf(info.filePath());
        if (stamp.size >= 0)
            files.push_back({info.fileName(), named->recordingHour(), stamp});
    }
    // The folder may have gone while it was read (a network share that dropped).
    return folder.exists();
}

void IndexUpdater::reportSkipped(const std::vector<recordings::SkippedFile>& skipped) {
    if (skipped.empty() || !listener_.problem)
        return;
    QStringList named;
    QStringList names;
    for (const recordings::SkippedFile& file : skipped) {
        named.append(QStringLiteral("%1 (%2)").arg(file.name, file.reason));
        names.append(file.name);
    }
    listener_.problem(
        SkippedFiles,
        zendarc::failure(QStringLiteral("Overgeslagen in de opnamemap, want alleen gewone "
                                        "bestanden gelden als opname: %1.")
                             .arg(named.join(QStringLiteral(", "))),
                         recordingsFolder_ + QStringLiteral(": not regular files: ") +
                             names.join(QStringLiteral(", "))));
}

void IndexUpdater::pass(const std::atomic<bool>& stop, const std::atomic<bool>& restart) {
    openStore();
    std::vector<FoundFile> files;
    std::vector<recordings::SkippedFile> skipped;
    if (!listFolder(files, skipped)) {
        if (listener_.problem)
            listener_.problem(
                FolderUnreachable,
                zendarc::failure(QStringLiteral("De opnamemap (%1) is niet bereikbaar; de "
                                                "markeringen komen terug zodra ze er weer is.")
                                     .arg(QDir::toNativeSeparators(recordingsFolder_)),
                                 recordingsFolder_ +
                                     (QFileInfo::exists(recordingsFolder_)
                                          ? QStringLiteral(": the folder cannot be read")
                                          : QStringLiteral(": no such folder"))));
        if (listener_.scanned)
            listener_.scanned(false, {}, {});
        return;
    }

    std::sort(skipped.begin(), skipped.end(),
              [](const recordings::SkippedFile& a, const recordings::SkippedFile& b) {
                  return a.name < b.name;
              });
    reportSkipped(skipped);

    QHash<QString, IndexEntry> still;
    std::vector<IndexEntry> current;
    std::vector<FoundFile> todo;
    QStringList pending;
    for (const FoundFile& file : files) {
        const auto known = knownEntries_.constFind(file.name);
        if (known != knownEntries_.constEnd() && known->stamp == file.stamp) {
            still.insert(file.name, *known);
            current.push_back(*known);
        } else {
            todo.push_back(file);
            pending.append(file.name);
        }
    }
    const QSet<QString> waiting(pending.begin(), pending.end());
    for (auto known = knownEntries_.constBegin(); known != knownEntries_.constEnd(); ++known)
        if (!still.contains(known.key()) && !waiting.contains(known.key()))
            store_.remove(known.key());
    knownEntries_ = std::move(still);
    if (listener_.scanned)
        listener_.scanned(true, current, pending);

    std::sort(todo.begin(), todo.end(), [](const FoundFile& a, const FoundFile& b) {
        if (a.hour.date != b.hour.date)
            return a.hour.date > b.hour.date;
        if (a.hour.hour != b.hour.hour)
            return a.hour.hour > b.hour.hour;
        return a.name < b.name;
    });
    if (!options_.readRecordings)
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const qint64 settled = now.toMSecsSinceEpoch() - qint64(options_.settleSeconds) * 1000;
    for (const FoundFile& file : todo) {
        if (stop || restart)
            return;
        if (file.stamp.modifiedMs > settled && Retention::hourEnd(file.hour, options_.zone) > now)
            continue; // still being recorded; a later pass reads it
        if (options_.onlyDay.isValid() && file.hour.date != options_.onlyDay)
            continue;
        const QString path = QDir(recordingsFolder_).filePath(file.name);
        Analysis analysis = analyseRecording(path, options_.threads, stop);
        if (analysis.cancelled)
            return;
        // A file that changed while it was read is read again once it is quiet.
        if (stampOf(path) != file.stamp)
            continue;
        IndexEntry& entry = analysis.entry;
        entry.fileName = file.name;
        entry.hour = file.hour;
        entry.stamp = file.stamp;
        if (store_.isOpen() &&
            (!store_.put(entry, analysis.peaks, analysis.fingerprint) ||
             (analysis.loudness && !store_.putLoudness(entry, *analysis.loudness))))
            report(store_.problem());
        knownEntries_.insert(entry.fileName, entry);
        if (listener_.indexed)
            listener_.indexed(entry);
    }
}
