#include "audio/decode/PeakStore.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace audio {

namespace {

// The level whose buckets are the coarsest that still fit in a column.
std::size_t levelForColumns(std::size_t levels, double baseBucketFrames, int levelFactor,
                            double framesPerColumn, double& bucketFrames) {
    std::size_t level = 0;
    bucketFrames = baseBucketFrames;
    while (level + 1 < levels && bucketFrames * levelFactor <= framesPerColumn) {
        ++level;
        bucketFrames *= levelFactor;
    }
    return level;
}

// The buckets [first, last) that columns of a level touch.
std::pair<std::int64_t, std::int64_t> columnBuckets(double startFrame, double framesPerColumn,
                                                    int columnCount, double bucketFrames,
                                                    std::int64_t buckets) {
    const auto first =
        std::max<std::int64_t>(static_cast<std::int64_t>(std::floor(startFrame / bucketFrames)), 0);
    const auto last = static_cast<std::int64_t>(
        std::ceil((startFrame + columnCount * framesPerColumn) / bucketFrames));
    return {std::min(first, buckets), std::clamp(last, first + 1, std::max(buckets, first + 1))};
}

} // namespace

PeakStore::PeakStore(int channels) : channels_(std::max(channels, 1)) {
    for (int level = 0; level < Levels; ++level)
        levels_.emplace_back(static_cast<std::size_t>(channels_));
}

void PeakStore::reserve(std::int64_t frames) {
    std::lock_guard lock(mutex_);
    auto buckets = static_cast<std::size_t>(std::max<std::int64_t>(frames, 0) / BucketFrames + 1);
    // A recording of an hour or so stays in memory, where the threads that fill it wait on
    // each other least; of a longer one only the coarse levels do.
    constexpr std::size_t WholeInMemoryBytes = std::size_t{8} << 20;
    constexpr std::size_t LongLevelBytes = std::size_t{2} << 20;
    const bool whole =
        buckets * static_cast<std::size_t>(channels_) * sizeof(Peak) <= WholeInMemoryBytes;
    for (auto& level : levels_) {
        level.setMemoryLimit(whole ? WholeInMemoryBytes : LongLevelBytes);
        level.reserve(buckets);
        buckets = buckets / LevelFactor + 1;
    }
}

void PeakStore::write(std::int64_t firstBucket, const Peak* peaks, std::size_t count) {
    if (count == 0 || firstBucket < 0)
        return;
    std::lock_guard lock(mutex_);
    const auto first = static_cast<std::size_t>(firstBucket);
    levels_[0].write(first, peaks, count);
    written_ += static_cast<std::int64_t>(count);
    mergeLevels(first, first + count, 1);
}

void PeakStore::assignCoarse(const Peak* peaks, std::size_t count, std::int64_t bucketFrames,
                             std::int64_t frames) {
    if (bucketFrames < BucketFrames || bucketFrames % BucketFrames != 0 || frames < 0)
        return;
    const auto channels = static_cast<std::size_t>(channels_);
    const auto ratio = static_cast<std::size_t>(bucketFrames / BucketFrames);
    const auto buckets = std::min(
        static_cast<std::size_t>((frames + BucketFrames - 1) / BucketFrames), count * ratio);
    std::lock_guard lock(mutex_);
    for (PeakLevel& level : levels_)
        level.clear();
    // Levels whose buckets lie inside one stored bucket take its value; coarser ones merge.
    int level = 0;
    std::size_t levelBuckets = buckets;
    std::vector<Peak> filled;
    for (std::int64_t levelFrames = BucketFrames; level < Levels && bucketFrames % levelFrames == 0;
         ++level, levelFrames *= LevelFactor) {
        const auto perStored = static_cast<std::size_t>(bucketFrames / levelFrames);
        PeakLevel& target = levels_[static_cast<std::size_t>(level)];
        target.reserve(levelBuckets);
        if (Peak* out = target.extendInMemory(levelBuckets)) {
            for (std::size_t bucket = 0; bucket < levelBuckets; ++bucket, out += channels)
                std::copy_n(peaks + bucket / perStored * channels, channels, out);
            levelBuckets = (levelBuckets + LevelFactor - 1) / LevelFactor;
            continue;
        }
        // In pieces, so that a level on its way to its file is never all in memory.
        constexpr std::size_t Piece = 65536;
        for (std::size_t from = 0; from < levelBuckets; from += Piece) {
            const std::size_t take = std::min(Piece, levelBuckets - from);
            filled.resize(take * channels);
            for (std::size_t bucket = 0; bucket < take; ++bucket)
                std::copy_n(peaks + (from + bucket) / perStored * channels, channels,
                            filled.begin() + static_cast<std::ptrdiff_t>(bucket * channels));
            target.write(from, filled.data(), take);
        }
        levelBuckets = (levelBuckets + LevelFactor - 1) / LevelFactor;
    }
    written_ = static_cast<std::int64_t>(buckets);
    resolution_ = bucketFrames;
    mergeLevels(0, buckets, level);
}

std::int64_t PeakStore::resolutionFrames() const {
    std::lock_guard lock(mutex_);
    return resolution_;
}

void PeakStore::mergeLevels(std::size_t first, std::size_t end, int fromLevel) {
    const auto channels = static_cast<std::size_t>(channels_);
    // Coarser buckets made at a time: a whole level of a long file would not fit in memory.
    constexpr std::size_t Piece = 16384;
    std::vector<Peak> merged;
    // Each coarser bucket is made again from the finer buckets it covers.
    for (int level = 1; level < Levels; ++level) {
        const PeakLevel& finer = levels_[static_cast<std::size_t>(level - 1)];
        PeakLevel& coarser = levels_[static_cast<std::size_t>(level)];
        first /= LevelFactor;
        end = (end + LevelFactor - 1) / LevelFactor;
        if (level < fromLevel)
            continue;
        const std::size_t finerBuckets = finer.buckets();
        for (std::size_t from = first; from < end; from += Piece) {
            const std::size_t to = std::min(end, from + Piece);
            const std::size_t finerFirst = from * LevelFactor;
            // A level in memory is read in place; one in its file through finer_.
            const Peak* source = finer.data();
            if (source) {
                source += finerFirst * channels;
            } else {
                finer_.resize((to - from) * LevelFactor * channels);
                finer.read(finerFirst, (to - from) * LevelFactor, finer_.data());
                source = finer_.data();
            }
            merged.assign((to - from) * channels, Peak{});
            for (std::size_t bucket = from; bucket < to; ++bucket) {
                const std::size_t children = std::min((bucket + 1) * LevelFactor, finerBuckets);
                for (std::size_t child = bucket * LevelFactor; child < children; ++child)
                    for (std::size_t channel = 0; channel < channels; ++channel)
                        merged[(bucket - from) * channels + channel].include(
                            source[(child - finerFirst) * channels + channel]);
            }
            coarser.write(from, merged.data(), to - from);
        }
    }
}

void levelColumns(const LevelSpan& level, double startFrame, double framesPerColumn,
                  int columnCount, std::vector<Peak>& out) {
    const std::size_t channels = level.channels;
    out.assign(static_cast<std::size_t>(std::max(columnCount, 0)) * channels, Peak{});
    if (columnCount <= 0 || framesPerColumn <= 0)
        return;
    for (int column = 0; column < columnCount; ++column) {
        const double from = startFrame + column * framesPerColumn;
        const double to = from + framesPerColumn;
        auto first = static_cast<std::int64_t>(std::floor(from / level.bucketFrames));
        auto last = static_cast<std::int64_t>(std::ceil(to / level.bucketFrames));
        first = std::max<std::int64_t>(first, 0);
        last = std::min(std::max(last, first + 1), level.buckets);
        first = std::max(first, level.first);
        last = std::min(last, level.first + level.count);
        Peak* target = &out[static_cast<std::size_t>(column) * channels];
        for (std::int64_t bucket = first; bucket < last; ++bucket)
            for (std::size_t channel = 0; channel < channels; ++channel)
                target[channel].include(
                    level.peaks[static_cast<std::size_t>(bucket - level.first) * channels +
                                channel]);
    }
}

void peakColumns(const PeakLevels& source, double startFrame, double framesPerColumn,
                 int columnCount, std::vector<Peak>& out) {
    if (source.levels.empty()) {
        out.assign(static_cast<std::size_t>(std::max(columnCount, 0)) * source.channels, Peak{});
        return;
    }
    double bucketFrames = 0;
    const std::size_t level = levelForColumns(source.levels.size(), source.baseBucketFrames,
                                              source.levelFactor, framesPerColumn, bucketFrames);
    const std::vector<Peak>& peaks = source.levels[level];
    const auto buckets = static_cast<std::int64_t>(peaks.size() / source.channels);
    levelColumns({peaks.data(), 0, buckets, buckets, source.channels, bucketFrames}, startFrame,
                 framesPerColumn, columnCount, out);
}

void PeakStore::columns(double startFrame, double framesPerColumn, int columnCount,
                        std::vector<Peak>& out) const {
    const auto channels = static_cast<std::size_t>(channels_);
    std::lock_guard lock(mutex_);
    double bucketFrames = 0;
    const PeakLevel& level = levels_[levelForColumns(levels_.size(), BucketFrames, LevelFactor,
                                                     framesPerColumn, bucketFrames)];
    const auto buckets = static_cast<std::int64_t>(level.buckets());
    if (const Peak* peaks = level.data()) {
        levelColumns({peaks, 0, buckets, buckets, channels, bucketFrames}, startFrame,
                     framesPerColumn, columnCount, out);
        return;
    }
    // From a level in its file only the buckets under the columns are read.
    const auto [first, last] =
        columnBuckets(startFrame, framesPerColumn, std::max(columnCount, 0), bucketFrames, buckets);
    finer_.resize(static_cast<std::size_t>(last - first) * channels);
    level.read(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first),
               finer_.data());
    levelColumns({finer_.data(), first, last - first, buckets, channels, bucketFrames}, startFrame,
                 framesPerColumn, columnCount, out);
}

std::int64_t PeakStore::writtenBuckets() const {
    std::lock_guard lock(mutex_);
    return written_;
}

std::size_t PeakStore::memoryBytes() const {
    std::lock_guard lock(mutex_);
    std::size_t bytes = finer_.capacity() * sizeof(Peak);
    for (const PeakLevel& level : levels_)
        bytes += level.memoryBytes();
    return bytes;
}

} // namespace audio
