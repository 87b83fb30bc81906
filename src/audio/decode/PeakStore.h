// Waveform peaks of one file at several resolutions: the minimum and maximum sample of
// every channel over buckets of 256 frames, and coarser levels of 4, 16, ... of those
// buckets, so any zoom level draws from a few thousand values. The fine levels of a long
// file are kept on disk (see PeakLevel); a screen reads a few thousand values of one level.
// Builders write from their threads while the view reads; every call locks briefly and
// never waits on decoding.
#pragma once

#include "audio/decode/Peak.h"
#include "audio/decode/PeakLevel.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace audio {

// Peak levels of interleaved channels: level 0 has buckets of baseBucketFrames, each next
// level buckets levelFactor times larger.
struct PeakLevels {
    const std::vector<std::vector<Peak>>& levels;
    std::size_t channels = 1;
    double baseBucketFrames = 1;
    int levelFactor = 4;
};

// Fills out with columnCount columns of framesPerColumn frames from startFrame: each column
// the union of the buckets it touches, taken from the coarsest level whose buckets still fit
// in a column.
void peakColumns(const PeakLevels& source, double startFrame, double framesPerColumn,
                 int columnCount, std::vector<Peak>& out);

// The columns of one level whose buckets are bucketFrames long: peaks holds its buckets
// first .. first+count-1 of buckets in all, which must cover the columns' buckets.
struct LevelSpan {
    const Peak* peaks = nullptr;
    std::int64_t first = 0;
    std::int64_t count = 0;
    std::int64_t buckets = 0;
    std::size_t channels = 1;
    double bucketFrames = 1;
};
void levelColumns(const LevelSpan& level, double startFrame, double framesPerColumn,
                  int columnCount, std::vector<Peak>& out);

class PeakStore {
public:
    static constexpr std::int64_t BucketFrames = 256;
    static constexpr int LevelFactor = 4;
    static constexpr int Levels = 7; // 256 frames up to 1,048,576 frames a bucket

    explicit PeakStore(int channels);

    int channels() const { return channels_; }

    // Room for a file of about this many frames, so the levels do not grow by doubling.
    void reserve(std::int64_t frames);

    // Stores base buckets first .. first+count-1; peaks holds count * channels values,
    // bucket by bucket. Buckets not yet written stay empty.
    void write(std::int64_t firstBucket, const Peak* peaks, std::size_t count);

    // Replaces everything with peaks over coarser buckets of bucketFrames frames (a multiple
    // of BucketFrames) for a file of frames frames: each value fills the base buckets it
    // covers, so every level of bucketFrames and coarser is exact.
    void assignCoarse(const Peak* peaks, std::size_t count, std::int64_t bucketFrames,
                      std::int64_t frames);
    // The finest bucket whose peaks are real: BucketFrames, or what assignCoarse was given.
    // Columns narrower than this show blocks.
    std::int64_t resolutionFrames() const;

    // The peaks of columns of equal width starting at startFrame: out gets
    // columns * channels values; a column with nothing decoded yet is empty.
    void columns(double startFrame, double framesPerColumn, int columnCount,
                 std::vector<Peak>& out) const;

    // Base buckets written so far (for progress).
    std::int64_t writtenBuckets() const;
    std::size_t memoryBytes() const;

private:
    // Remakes the levels from fromLevel up for base buckets first .. end-1.
    void mergeLevels(std::size_t first, std::size_t end, int fromLevel);

    const int channels_;
    mutable std::mutex mutex_;
    std::vector<PeakLevel> levels_;
    mutable std::vector<Peak> finer_; // what a level is made from, or a screen drawn from
    std::int64_t written_ = 0;
    std::int64_t resolution_ = BucketFrames;
};

} // namespace audio
