/*
 * Offers an opened audio file the peaks stored for it in the archive index, so that they need not
 * be computed again. find() passes a chain of checks, on the folder, the entry, the stream's shape
 * and the stored peaks, and gives nothing at the first mismatch.
 */
#include "index/ArchivePeakCache.h"

#include "index/ArchiveIndex.h"

#include <QFile>
#include <QFileInfo>
#include <system_error>

ArchivePeakCache::ArchivePeakCache(std::function<const ArchiveIndex*()> index)
    : index_(std::move(index)) {}

std::optional<audio::StoredPeaks> ArchivePeakCache::find(const std::filesystem::path& file,
                                                         const audio::StreamShape& opened) {
    // Asked for on each call and not kept; the index must stay alive until find() returns.
    const ArchiveIndex* index = index_ ? index_() : nullptr;
    if (!index)
        return std::nullopt;
    // The index names its recordings relative to its folder; the file must be in it.
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::weakly_canonical(file.parent_path(), error);
    const QString indexed = QFileInfo(index->recordingsFolder()).canonicalFilePath();
    // Both sides are canonical, so a folder reached through a symbolic link still matches.
    if (error || indexed.isEmpty() || folder.native() != QFile::encodeName(indexed).toStdString())
        return std::nullopt;
    const QString name = QFile::decodeName(QByteArray::fromStdString(file.filename().native()));
    const std::optional<IndexEntry> entry = index->entry(name);
    if (!entry || !entry->openable || entry->channels != opened.channels ||
        entry->sampleRate != opened.sampleRate)
        return std::nullopt;
    const std::optional<IndexedPeaks> peaks = index->peaks(name);
    // Entry and peaks are fetched separately, so they must agree before they are combined.
    if (!peaks || peaks->frames() != entry->frames || peaks->channels() != entry->channels ||
        peaks->sampleRate() != entry->sampleRate)
        return std::nullopt;
    audio::StoredPeaks stored;
    stored.frames = peaks->frames();
    stored.channels = peaks->channels();
    stored.sampleRate = peaks->sampleRate();
    stored.bucketFrames = IndexedPeaks::BucketFrames;
    stored.damaged = entry->gapInside;
    // Columns of exactly one stored bucket each give the finest level as it is kept.
    const auto buckets =
        static_cast<int>((stored.frames + stored.bucketFrames - 1) / stored.bucketFrames);
    peaks->columns(0, static_cast<double>(stored.bucketFrames), buckets, stored.peaks);
    return stored;
}
