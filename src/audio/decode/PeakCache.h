// Peaks of a file kept from an earlier reading of it, so that opening the file again draws
// its whole waveform at once instead of decoding it. The editor asks a cache, when it has one,
// right after a file opened; whatever comes back is checked against the opened stream and
// ignored when it does not fit, so a wrong or stale cache costs a decode, never a wrong picture.
#pragma once

#include "audio/decode/PeakStore.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace audio {

// What the opened file's header says of it.
struct StreamShape {
    std::int64_t frames = 0; // the estimate before decoding
    int channels = 0;
    int sampleRate = 0;
};

struct StoredPeaks {
    std::int64_t frames = 0; // frames the file decoded to
    int channels = 0;
    int sampleRate = 0;
    std::int64_t bucketFrames = 0; // frames each stored value covers
    bool damaged = false;          // a damaged stretch was skipped when it was read
    std::vector<Peak> peaks;       // bucket by bucket, one value per channel
};

class PeakCache {
public:
    virtual ~PeakCache() = default;
    // The stored peaks of the file as it is now, or nothing. Called on the editor's thread.
    virtual std::optional<StoredPeaks> find(const std::filesystem::path& file,
                                            const StreamShape& opened) = 0;
};

// True when the stored peaks can stand for the opened stream: the same channels and rate, a
// bucket size the store can hold, values for every bucket of the length, and a length that
// agrees with the header's estimate (a coded format's header and its decode may differ by
// a few percent; a PCM file's layout counts its frames exactly).
bool storedPeaksFit(const StoredPeaks& stored, const StreamShape& opened, bool exactLength);

} // namespace audio
