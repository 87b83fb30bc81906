// The peaks of a long recording: its fine levels are kept on disk, yet every zoom draws the
// union of the buckets under each column, buckets never written draw empty, and the memory
// the store takes stays far below what the fine levels would need.
#include "audio/decode/PeakStore.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using audio::Peak;
using audio::PeakStore;

constexpr int Channels = 2;
constexpr std::int64_t Frames = std::int64_t{3} * 3600 * 44100; // three hours
constexpr std::int64_t Buckets = Frames / PeakStore::BucketFrames;

// What the test writes to base bucket b, channel c.
Peak written(std::int64_t bucket, int channel) {
    return {static_cast<std::int16_t>(-(bucket % 1000) - channel),
            static_cast<std::int16_t>(bucket % 777 + channel)};
}

struct Stretch {
    std::int64_t first;
    std::int64_t end;
};
// Written in batches as builders do: the start, a stretch in the middle, the end.
const Stretch stretches[] = {{0, 5000}, {1'000'000, 1'010'000}, {Buckets - 3000, Buckets}};

bool isWritten(std::int64_t bucket) {
    for (const Stretch& stretch : stretches)
        if (bucket >= stretch.first && bucket < stretch.end)
            return true;
    return false;
}

// A column's peaks by brute force: the union of the written base buckets under the buckets
// of the coarsest level that still fit in the column.
std::vector<Peak> expectedColumns(double start, double framesPerColumn, int count) {
    std::int64_t levelBuckets = 1;
    for (int level = 1;
         level < PeakStore::Levels &&
         double(levelBuckets * PeakStore::LevelFactor * PeakStore::BucketFrames) <= framesPerColumn;
         ++level)
        levelBuckets *= PeakStore::LevelFactor;
    const double bucketFrames = double(levelBuckets * PeakStore::BucketFrames);
    std::vector<Peak> out(static_cast<std::size_t>(count * Channels));
    for (int column = 0; column < count; ++column) {
        const double from = start + column * framesPerColumn;
        const auto first = static_cast<std::int64_t>(std::floor(from / bucketFrames));
        const auto last =
            std::max(static_cast<std::int64_t>(std::ceil((from + framesPerColumn) / bucketFrames)),
                     first + 1);
        for (std::int64_t bucket = first * levelBuckets;
             bucket < std::min(last * levelBuckets, Buckets); ++bucket)
            if (isWritten(bucket))
                for (int channel = 0; channel < Channels; ++channel)
                    out[static_cast<std::size_t>(column * Channels + channel)].include(
                        written(bucket, channel));
    }
    return out;
}

bool samePeaks(const std::vector<Peak>& a, const std::vector<Peak>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Peak& x, const Peak& y) {
        return x.min == y.min && x.max == y.max;
    });
}

} // namespace

TEST(PeakStoreLong, EveryZoomDrawsWhatWasWrittenFromLittleMemory) {
    PeakStore store(Channels);
    store.reserve(Frames);
    std::vector<Peak> batch;
    for (const Stretch& stretch : stretches)
        for (std::int64_t first = stretch.first; first < stretch.end; first += 1024) {
            const std::int64_t end = std::min(stretch.end, first + 1024);
            batch.clear();
            for (std::int64_t bucket = first; bucket < end; ++bucket)
                for (int channel = 0; channel < Channels; ++channel)
                    batch.push_back(written(bucket, channel));
            store.write(first, batch.data(), static_cast<std::size_t>(end - first));
        }
    EXPECT_EQ(store.writtenBuckets(), 18'000);

    const double middle = 1'000'000.0 * PeakStore::BucketFrames;
    const struct {
        const char* name;
        double start;
        double framesPerColumn;
        int count;
    } views[] = {
        {"base buckets across the edge of a written stretch", middle - 10 * 256.0, 256.0, 40},
        {"columns between two buckets", middle + 100.0, 300.0, 50},
        {"a minute", middle - 30 * 44100.0, 60 * 44100.0 / 1000, 1000},
        {"an hour from the start", 0, 3600 * 44100.0 / 1000, 1000},
        {"the whole", 0, double(Frames) / 1000, 1000},
        {"the very end", double(Frames) - 2000 * 256.0, 256.0 * 4, 600},
    };
    std::vector<Peak> columns;
    for (const auto& view : views) {
        store.columns(view.start, view.framesPerColumn, view.count, columns);
        EXPECT_TRUE(
            samePeaks(columns, expectedColumns(view.start, view.framesPerColumn, view.count)))
            << view.name;
    }
    // The base level alone would take Buckets * Channels * 4 bytes (16 MB).
    EXPECT_LT(store.memoryBytes(), std::size_t{6} << 20);
}
