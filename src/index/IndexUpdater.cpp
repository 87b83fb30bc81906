#include "index/IndexUpdater.h"

#include "audio/decode/FfmpegSetup.h"
#include "index/RecordingAnalyser.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

FileStamp stampOf(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    return {info.size(), info.lastModified().toMSecsSinceEpoch()};
}

IndexUpdater::IndexUpdater(const QString& recordingsFolder, const QString& cacheFolder,
                           const IndexOptions& options, Listener listener)
    : m_folder(recordingsFolder), m_options(options), m_listener(std::move(listener)),
      m_store(cacheFolder, recordingsFolder) {
    if (m_options.threads == 0)
        m_options.threads = std::max(1u, audio::availableCores() / 2);
}

void IndexUpdater::report(IndexStore::Problem problem) {
    if (problem != IndexStore::Problem::None && m_listener.problem)
        m_listener.problem(static_cast<int>(problem), m_store.problemText());
}

bool IndexUpdater::openStore() {
    if (!m_storeTried) {
        m_storeTried = true;
        const bool opened = m_store.open();
        const IndexStore::Problem opening = m_store.problem();
        report(opening);
        if (opened) {
            for (IndexEntry& entry : m_store.loadEntries())
                m_known.insert(entry.fileName, std::move(entry));
            if (m_store.problem() != opening)
                report(m_store.problem());
        }
    }
    return m_store.isOpen();
}

bool IndexUpdater::listFolder(std::vector<FoundFile>& files) const {
    const QDir folder(m_folder);
    if (m_folder.trimmed().isEmpty() || !folder.exists() || !folder.isReadable())
        return false;
    QDirIterator entries(m_folder, QDir::Files | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo info = entries.fileInfo();
        const auto hour = recordingHourOf(info.fileName());
        if (!hour)
            continue;
        files.push_back(
            {info.fileName(), *hour, {info.size(), info.lastModified().toMSecsSinceEpoch()}});
    }
    // The folder may have gone while it was read (a network share that dropped).
    return folder.exists();
}

void IndexUpdater::pass(const std::atomic<bool>& stop, const std::atomic<bool>& restart) {
    openStore();
    std::vector<FoundFile> files;
    if (!listFolder(files)) {
        if (m_listener.problem)
            m_listener.problem(FolderUnreachable,
                               QStringLiteral("De opnamemap (%1) is niet bereikbaar; de "
                                              "markeringen komen terug zodra ze er weer is.")
                                   .arg(QDir::toNativeSeparators(m_folder)));
        if (m_listener.scanned)
            m_listener.scanned(false, {}, {});
        return;
    }

    QHash<QString, IndexEntry> still;
    std::vector<IndexEntry> current;
    std::vector<FoundFile> todo;
    QStringList pending;
    for (const FoundFile& file : files) {
        const auto known = m_known.constFind(file.name);
        if (known != m_known.constEnd() && known->stamp == file.stamp) {
            still.insert(file.name, *known);
            current.push_back(*known);
        } else {
            todo.push_back(file);
            pending.append(file.name);
        }
    }
    const QSet<QString> waiting(pending.begin(), pending.end());
    for (auto known = m_known.constBegin(); known != m_known.constEnd(); ++known)
        if (!still.contains(known.key()) && !waiting.contains(known.key()))
            m_store.remove(known.key());
    m_known = std::move(still);
    if (m_listener.scanned)
        m_listener.scanned(true, current, pending);

    std::sort(todo.begin(), todo.end(), [](const FoundFile& a, const FoundFile& b) {
        if (a.hour.date != b.hour.date)
            return a.hour.date > b.hour.date;
        if (a.hour.hour != b.hour.hour)
            return a.hour.hour > b.hour.hour;
        return a.name < b.name;
    });
    if (!m_options.readRecordings)
        return;
    const qint64 settled =
        QDateTime::currentMSecsSinceEpoch() - qint64(m_options.settleSeconds) * 1000;
    for (const FoundFile& file : todo) {
        if (stop || restart)
            return;
        if (file.stamp.modifiedMs > settled)
            continue; // still being recorded; a later pass reads it
        if (m_options.onlyDay.isValid() && file.hour.date != m_options.onlyDay)
            continue;
        const QString path = QDir(m_folder).filePath(file.name);
        Analysis analysis = analyseRecording(path, m_options.threads, stop);
        if (analysis.cancelled)
            return;
        // A file that changed while it was read is read again once it is quiet.
        if (stampOf(path) != file.stamp)
            continue;
        IndexEntry& entry = analysis.entry;
        entry.fileName = file.name;
        entry.hour = file.hour;
        entry.stamp = file.stamp;
        if (m_store.isOpen() && !m_store.put(entry, analysis.peaks))
            report(m_store.problem());
        m_known.insert(entry.fileName, entry);
        if (m_listener.indexed)
            m_listener.indexed(entry);
    }
}
