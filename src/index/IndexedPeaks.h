// The waveform peaks of one recording as the index keeps them: the minimum and maximum of
// every channel over buckets of 4096 frames, and coarser levels of 4, 16, ... of those
// buckets built on load, so a whole hour draws from a few thousand values without decoding.
// Finer detail, when zoomed in far, comes from decoding.
#pragma once

#include "audio/decode/PeakStore.h"

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <vector>

class IndexedPeaks {
public:
    static constexpr std::int64_t BucketFrames = 4096;
    static constexpr int LevelFactor = 4;
    static constexpr int Levels = 5; // 4096 frames up to 1,048,576 frames a bucket

    // The coarse levels of peaks a builder made for a file that decoded to frames frames.
    static IndexedPeaks fromStore(const audio::PeakStore& store, std::int64_t frames,
                                  int sampleRate);

    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    std::int64_t frames() const { return frames_; }

    // As PeakStore::columns: columnCount * channels values, column by column.
    void columns(double startFrame, double framesPerColumn, int columnCount,
                 std::vector<audio::Peak>& out) const;

    // The finest level only; the others are made again on load.
    QByteArray serialize() const;
    // Nothing when the bytes are not a whole record of this kind.
    static std::optional<IndexedPeaks> deserialize(const QByteArray& bytes);

    std::size_t memoryBytes() const;

private:
    void buildCoarseLevels();

    int channels_ = 1;
    int sampleRate_ = 0;
    std::int64_t frames_ = 0;
    std::vector<std::vector<audio::Peak>> levels_;
};
