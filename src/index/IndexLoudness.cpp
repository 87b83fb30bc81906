#include "index/IndexLoudness.h"

#include "loudness/LoudnessSum.h"

IndexLoudness::IndexLoudness(const ArchiveIndex& index)
    : index_(index), store_(index.cacheFolder(), index.recordingsFolder()) {}

bool IndexLoudness::opened() {
    if (!tried_) {
        tried_ = true;
        store_.openForReading();
    }
    return store_.isOpen();
}

std::optional<loudness::RecordingLoudness> IndexLoudness::recording(const QString& fileName) {
    const std::optional<IndexEntry> entry = index_.entry(fileName);
    if (!entry || !entry->openable || !opened())
        return std::nullopt;
    return store_.loudness(fileName, entry->stamp);
}

std::optional<loudness::LoudnessFigures>
IndexLoudness::together(const std::vector<IndexEntry>& entries) {
    std::vector<loudness::RecordingLoudness> measured;
    for (const IndexEntry& entry : entries) {
        if (!entry.openable)
            continue;
        if (!opened())
            return std::nullopt;
        auto loudness = store_.loudness(entry.fileName, entry.stamp);
        if (!loudness)
            return std::nullopt;
        measured.push_back(std::move(*loudness));
    }
    if (measured.empty())
        return std::nullopt;
    std::vector<const loudness::RecordingLoudness*> all;
    for (const loudness::RecordingLoudness& one : measured)
        all.push_back(&one);
    return loudness::combinedFigures(all);
}
