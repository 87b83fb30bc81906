// The archive index as the editor's peak cache: a recording of the indexed folder whose
// entry and stored peaks both describe the file as it is now comes back with those peaks;
// anything else (no index, a file elsewhere, a file changed or not read yet, a file that
// could not be read) is a miss, and the editor decodes as without an index.
#pragma once

#include "audio/decode/PeakCache.h"

#include <functional>

class ArchiveIndex;

class ArchivePeakCache : public audio::PeakCache {
public:
    // index gives the index in use when asked; null means none.
    explicit ArchivePeakCache(std::function<const ArchiveIndex*()> index);

    std::optional<audio::StoredPeaks> find(const std::filesystem::path& file,
                                           const audio::StreamShape& opened) override;

private:
    std::function<const ArchiveIndex*()> index_;
};
