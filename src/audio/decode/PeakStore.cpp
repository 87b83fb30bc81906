/*
 * Keeps a pyramid of min/max peaks: level 0 has the finest buckets, and a further level joins
 * LevelFactor buckets of the one before. write and assignCoarse fill the finer levels and call
 * mergeLevels under the same lock, so columns does not see levels that disagree. peakColumns picks
 * the level that suits the zoom and joins its buckets into one peak per column and channel.
 * Buckets may be written in any order.
 */
#include "audio/decode/PeakStore.h"

#include <algorithm>
#include <cmath>

namespace audio {

PeakStore::PeakStore(int channels) : channels_(std::max(channels, 1)), levels_(Levels) {}

void PeakStore::reserve(std::int64_t frames) {
    std::lock_guard lock(mutex_);
    auto buckets = static_cast<std::size_t>(std::max<std::int64_t>(frames, 0) / BucketFrames + 1);
    for (auto& level : levels_) {
        level.reserve(buckets * static_cast<std::size_t>(channels_));
        buckets = buckets / LevelFactor + 1;
    }
}

void PeakStore::write(std::int64_t firstBucket, const Peak* peaks, std::size_t count) {
    if (count == 0 || firstBucket < 0)
        return;
    const auto channels = static_cast<std::size_t>(channels_);
    std::lock_guard lock(mutex_);
    auto first = static_cast<std::size_t>(firstBucket);
    auto end = first + count;
    std::vector<Peak>& base = levels_[0];
    // A write may land past the present end when later parts come in first; the gap holds empty
    // peaks until its own write comes.
    if (base.size() < end * channels)
        base.resize(end * channels);
    std::copy(peaks, peaks + count * channels,
              base.begin() + static_cast<std::ptrdiff_t>(first * channels));
    written_ += static_cast<std::int64_t>(count);
    mergeLevels(first, end, 1);
}

void PeakStore::assignCoarse(const Peak* peaks, std::size_t count, std::int64_t bucketFrames,
                             std::int64_t frames) {
    if (bucketFrames < BucketFrames || bucketFrames % BucketFrames != 0 || frames < 0)
        return;
    const auto channels = static_cast<std::size_t>(channels_);
    const auto ratio = static_cast<std::size_t>(bucketFrames / BucketFrames);
    // Bounded by both the length and the values given, so the copy below does not read past the
    // end of peaks.
    const auto buckets = std::min(
        static_cast<std::size_t>((frames + BucketFrames - 1) / BucketFrames), count * ratio);
    std::lock_guard lock(mutex_);
    // Levels whose buckets lie inside one stored bucket take its value; coarser ones merge.
    int level = 0;
    std::size_t levelBuckets = buckets;
    // Counted in base buckets, a stored bucket of 8 with a LevelFactor of 4 would put 8 copies in
    // level 0 and 2 in level 1; level 2 needs 16 and is left to mergeLevels.
    for (std::int64_t levelFrames = BucketFrames; level < Levels && bucketFrames % levelFrames == 0;
         ++level, levelFrames *= LevelFactor) {
        const auto perStored = static_cast<std::size_t>(bucketFrames / levelFrames);
        std::vector<Peak>& target = levels_[static_cast<std::size_t>(level)];
        target.resize(levelBuckets * channels);
        Peak* out = target.data();
        for (std::size_t bucket = 0; bucket < levelBuckets; ++bucket, out += channels)
            std::copy_n(peaks + bucket / perStored * channels, channels, out);
        levelBuckets = (levelBuckets + LevelFactor - 1) / LevelFactor;
    }
    // Old values would otherwise remain past the new length, as mergeLevels enlarges a level but
    // does not shrink it.
    for (int coarser = level; coarser < Levels; ++coarser)
        levels_[static_cast<std::size_t>(coarser)].clear();
    written_ = static_cast<std::int64_t>(buckets);
    resolution_ = bucketFrames;
    mergeLevels(0, buckets, level);
}

std::int64_t PeakStore::resolutionFrames() const {
    std::lock_guard lock(mutex_);
    return resolution_;
}

// The caller must hold mutex_. The range [first, end) is in level 0 buckets and is rounded outward
// at each step: with a LevelFactor of 4, [5, 9) becomes [1, 3) and then [0, 1). Levels below
// fromLevel are already filled and only scale the range.
void PeakStore::mergeLevels(std::size_t first, std::size_t end, int fromLevel) {
    const auto channels = static_cast<std::size_t>(channels_);
    // Each coarser bucket is made again from the finer buckets it covers.
    for (int level = 1; level < Levels; ++level) {
        if (level < fromLevel) {
            first /= LevelFactor;
            end = (end + LevelFactor - 1) / LevelFactor;
            continue;
        }
        const std::vector<Peak>& finer = levels_[static_cast<std::size_t>(level - 1)];
        std::vector<Peak>& coarser = levels_[static_cast<std::size_t>(level)];
        const std::size_t finerBuckets = finer.size() / channels;
        first /= LevelFactor;
        end = (end + LevelFactor - 1) / LevelFactor;
        if (coarser.size() < end * channels)
            coarser.resize(end * channels);
        for (std::size_t bucket = first; bucket < end; ++bucket) {
            for (std::size_t channel = 0; channel < channels; ++channel) {
                Peak merged;
                const std::size_t from = bucket * LevelFactor;
                const std::size_t to = std::min(from + LevelFactor, finerBuckets);
                for (std::size_t child = from; child < to; ++child)
                    merged.include(finer[child * channels + channel]);
                coarser[bucket * channels + channel] = merged;
            }
        }
    }
}

void peakColumns(const PeakLevels& source, double startFrame, double framesPerColumn,
                 int columnCount, std::vector<Peak>& out) {
    const std::size_t channels = source.channels;
    out.assign(static_cast<std::size_t>(std::max(columnCount, 0)) * channels, Peak{});
    if (columnCount <= 0 || framesPerColumn <= 0 || source.levels.empty())
        return;
    std::size_t level = 0;
    double bucketFrames = source.baseBucketFrames;
    // Takes the coarsest level whose buckets are no wider than a column, or level 0 when none is.
    // With a base of 100 frames, a factor of 4 and 1000 frames per column that is level 1 at 400,
    // as 1600 would be too wide.
    while (level + 1 < source.levels.size() &&
           bucketFrames * source.levelFactor <= framesPerColumn) {
        ++level;
        bucketFrames *= source.levelFactor;
    }
    const std::vector<Peak>& peaks = source.levels[level];
    const auto buckets = static_cast<std::int64_t>(peaks.size() / channels);
    for (int column = 0; column < columnCount; ++column) {
        const double from = startFrame + column * framesPerColumn;
        const double to = from + framesPerColumn;
        // Rounded outward, so a bucket that straddles two columns counts in both and no peak is
        // lost between them.
        auto first = static_cast<std::int64_t>(std::floor(from / bucketFrames));
        auto last = static_cast<std::int64_t>(std::ceil(to / bucketFrames));
        first = std::max<std::int64_t>(first, 0);
        // Columns past the last bucket get an empty range and keep their empty peak.
        last = std::min(std::max(last, first + 1), buckets);
        Peak* target = &out[static_cast<std::size_t>(column) * channels];
        for (std::int64_t bucket = first; bucket < last; ++bucket)
            for (std::size_t channel = 0; channel < channels; ++channel)
                target[channel].include(
                    peaks[static_cast<std::size_t>(bucket) * channels + channel]);
    }
}

void PeakStore::columns(double startFrame, double framesPerColumn, int columnCount,
                        std::vector<Peak>& out) const {
    // Held through the whole pass, since a write may reallocate the levels.
    std::lock_guard lock(mutex_);
    peakColumns({levels_, static_cast<std::size_t>(channels_), BucketFrames, LevelFactor},
                startFrame, framesPerColumn, columnCount, out);
}

std::int64_t PeakStore::writtenBuckets() const {
    std::lock_guard lock(mutex_);
    return written_;
}

std::size_t PeakStore::memoryBytes() const {
    std::lock_guard lock(mutex_);
    std::size_t bytes = 0;
    // Counts capacity, so room set aside by reserve is included.
    for (const auto& level : levels_)
        bytes += level.capacity() * sizeof(Peak);
    return bytes;
}

} // namespace audio
