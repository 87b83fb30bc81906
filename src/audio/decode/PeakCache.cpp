/*
 * Decides whether stored peaks can stand in for the opened file, going from its shape to the
 * number of values to the length.
 */
#include "audio/decode/PeakCache.h"

#include <cmath>

namespace audio {

bool storedPeaksFit(const StoredPeaks& stored, const StreamShape& opened, bool exactLength) {
    if (stored.channels != opened.channels || stored.channels <= 0 ||
        stored.sampleRate != opened.sampleRate || stored.sampleRate <= 0)
        return false;
    if (stored.bucketFrames < PeakStore::BucketFrames ||
        stored.bucketFrames % PeakStore::BucketFrames != 0 || stored.frames <= 0)
        return false;
    const std::int64_t buckets = (stored.frames + stored.bucketFrames - 1) / stored.bucketFrames;
    if (static_cast<std::int64_t>(stored.peaks.size()) != buckets * stored.channels)
        return false;
    // A shorter stored length is accepted here only when it is marked as damaged.
    if (exactLength)
        return stored.frames <= opened.frames && (stored.frames == opened.frames || stored.damaged);
    // Tolerance as for a header that claims more than decodes.
    const double tolerance =
        0.03 * static_cast<double>(opened.frames) + static_cast<double>(stored.bucketFrames);
    // For 10000000 estimated frames the tolerance is 300000 plus one stored bucket, in either
    // direction.
    return std::abs(static_cast<double>(stored.frames - opened.frames)) <= tolerance;
}

} // namespace audio
