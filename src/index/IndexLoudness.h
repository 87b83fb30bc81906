// The loudness the index has measured, read from its cache: of one recording as the file is
// now, and of the recordings of an hour together. Opens the cache for reading on first use,
// on the calling thread, and keeps it for the object's life.
#pragma once

#include "index/ArchiveIndex.h"
#include "index/IndexEntry.h"
#include "index/IndexStore.h"
#include "loudness/LoudnessFigures.h"
#include "loudness/RecordingLoudness.h"

#include <optional>
#include <vector>

class IndexLoudness {
public:
    explicit IndexLoudness(const ArchiveIndex& index);

    // Nothing when the file changed since it was read, or was read before loudness was.
    std::optional<loudness::RecordingLoudness> recording(const QString& fileName);
    // The entries' loudness together; nothing unless every one that opens has its own.
    std::optional<loudness::LoudnessFigures> together(const std::vector<IndexEntry>& entries);

private:
    bool opened();

    const ArchiveIndex& index_;
    IndexStore store_;
    bool tried_ = false;
};
