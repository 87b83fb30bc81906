// One resolution of a waveform's peaks: buckets of interleaved per-channel peaks. A level
// that would take more than its memory limit (the finest ones of a long recording) is kept
// in a temporary file that is deleted when the level goes, so the memory a waveform takes
// grows with the coarse levels, not with the length of the recording; a screen reads a few
// thousand buckets of one level. Buckets not yet written read as empty. Not thread-safe:
// the store around it locks.
#pragma once

#include "audio/decode/Peak.h"

#include <cstddef>
#include <cstdio>
#include <vector>

namespace audio {

class PeakLevel {
public:
    explicit PeakLevel(std::size_t channels);
    ~PeakLevel();
    PeakLevel(PeakLevel&& other) noexcept;
    PeakLevel& operator=(PeakLevel&& other) = delete;
    PeakLevel(const PeakLevel&) = delete;
    PeakLevel& operator=(const PeakLevel&) = delete;

    std::size_t buckets() const { return buckets_; }
    // Past this size the level moves to its file; it stays where it is when lowered.
    void setMemoryLimit(std::size_t bytes) { memoryLimit_ = bytes; }
    // Room for this many buckets: memory reserved, or the file chosen at once when they
    // would not fit in memory.
    void reserve(std::size_t buckets);
    // Grows the level to this many buckets; those added are empty.
    void extend(std::size_t buckets);
    // Grows the level and gives its buckets to fill in place, or nullptr when it is in its
    // file.
    Peak* extendInMemory(std::size_t buckets);
    // Drops every bucket, and the file.
    void clear();
    // Stores buckets first .. first+count-1 (count * channels values), growing the level.
    void write(std::size_t first, const Peak* peaks, std::size_t count);
    // Reads buckets first .. first+count-1 into out; those past the end are empty.
    void read(std::size_t first, std::size_t count, Peak* out) const;
    // The buckets in memory, or nullptr when the level is in its file.
    const Peak* data() const { return file_ ? nullptr : memory_.data(); }
    bool inFile() const { return file_ != nullptr; }
    std::size_t memoryBytes() const { return memory_.capacity() * sizeof(Peak); }

private:
    bool fitsInMemory(std::size_t buckets) const;
    // Moves the buckets to a new temporary file; stays in memory when none can be made.
    void moveToFile();

    std::size_t channels_;
    std::size_t memoryLimit_ = std::size_t{8} << 20;
    std::size_t buckets_ = 0;
    std::vector<Peak> memory_;
    std::FILE* file_ = nullptr;
};

} // namespace audio
