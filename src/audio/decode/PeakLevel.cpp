#include "audio/decode/PeakLevel.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <unistd.h>
#include <utility>

namespace audio {

namespace {

// In the file a peak is stored so that zero bytes, what a file holds where nothing was
// written, read as an empty peak.
struct StoredPeak {
    std::uint16_t min = 0;
    std::uint16_t max = 0;
};

constexpr std::uint16_t MinBias = 0x7fff;
constexpr std::uint16_t MaxBias = 0x8000;

StoredPeak stored(const Peak& peak) {
    return {static_cast<std::uint16_t>(static_cast<std::uint16_t>(peak.min) ^ MinBias),
            static_cast<std::uint16_t>(static_cast<std::uint16_t>(peak.max) ^ MaxBias)};
}

Peak loaded(const StoredPeak& peak) {
    return {static_cast<std::int16_t>(peak.min ^ MinBias),
            static_cast<std::int16_t>(peak.max ^ MaxBias)};
}

bool writeAll(int descriptor, const void* from, std::size_t bytes, off_t offset) {
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t put = ::pwrite(descriptor, static_cast<const char*>(from) + done,
                                     bytes - done, offset + static_cast<off_t>(done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// The bytes read; fewer where the file ends.
std::size_t readSome(int descriptor, void* into, std::size_t bytes, off_t offset) {
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t got = ::pread(descriptor, static_cast<char*>(into) + done, bytes - done,
                                    offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

} // namespace

PeakLevel::PeakLevel(std::size_t channels) : channels_(std::max<std::size_t>(channels, 1)) {}

PeakLevel::~PeakLevel() {
    if (file_)
        std::fclose(file_);
}

PeakLevel::PeakLevel(PeakLevel&& other) noexcept
    : channels_(other.channels_), memoryLimit_(other.memoryLimit_),
      buckets_(std::exchange(other.buckets_, 0)), memory_(std::move(other.memory_)),
      file_(std::exchange(other.file_, nullptr)) {}

bool PeakLevel::fitsInMemory(std::size_t buckets) const {
    return buckets * channels_ * sizeof(Peak) <= memoryLimit_;
}

void PeakLevel::reserve(std::size_t buckets) {
    if (file_)
        return;
    if (!fitsInMemory(buckets))
        moveToFile();
    if (!file_)
        memory_.reserve(buckets * channels_);
}

void PeakLevel::extend(std::size_t buckets) {
    if (buckets <= buckets_)
        return;
    if (!file_ && !fitsInMemory(buckets))
        moveToFile();
    if (!file_)
        memory_.resize(buckets * channels_);
    buckets_ = buckets;
}

Peak* PeakLevel::extendInMemory(std::size_t buckets) {
    extend(buckets);
    return file_ ? nullptr : memory_.data();
}

void PeakLevel::clear() {
    if (file_)
        std::fclose(std::exchange(file_, nullptr));
    std::vector<Peak>().swap(memory_);
    buckets_ = 0;
}

void PeakLevel::write(std::size_t first, const Peak* peaks, std::size_t count) {
    extend(first + count);
    if (!file_) {
        std::copy(peaks, peaks + count * channels_,
                  memory_.begin() + static_cast<std::ptrdiff_t>(first * channels_));
        return;
    }
    std::vector<StoredPeak> bytes(count * channels_);
    std::transform(peaks, peaks + bytes.size(), bytes.begin(), stored);
    if (!writeAll(fileno(file_), bytes.data(), bytes.size() * sizeof(StoredPeak),
                  static_cast<off_t>(first * channels_ * sizeof(StoredPeak)))) {
        // A full disk: the level goes on in memory.
        std::vector<Peak> all(buckets_ * channels_);
        read(0, buckets_, all.data());
        std::copy(peaks, peaks + count * channels_,
                  all.begin() + static_cast<std::ptrdiff_t>(first * channels_));
        std::fclose(std::exchange(file_, nullptr));
        memory_ = std::move(all);
    }
}

void PeakLevel::read(std::size_t first, std::size_t count, Peak* out) const {
    const std::size_t values = count * channels_;
    const std::size_t present =
        first < buckets_ ? (std::min(first + count, buckets_) - first) * channels_ : 0;
    if (!file_) {
        const auto from = memory_.begin() + static_cast<std::ptrdiff_t>(first * channels_);
        std::copy(from, from + static_cast<std::ptrdiff_t>(present), out);
        std::fill(out + present, out + values, Peak{});
        return;
    }
    std::vector<StoredPeak> bytes(present);
    const std::size_t got = readSome(fileno(file_), bytes.data(), present * sizeof(StoredPeak),
                                     static_cast<off_t>(first * channels_ * sizeof(StoredPeak))) /
                            sizeof(StoredPeak);
    std::transform(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(got), out, loaded);
    std::fill(out + got, out + values, Peak{});
}

void PeakLevel::moveToFile() {
    std::FILE* file = std::tmpfile();
    if (!file)
        return;
    std::vector<StoredPeak> bytes(memory_.size());
    std::transform(memory_.begin(), memory_.end(), bytes.begin(), stored);
    if (!writeAll(fileno(file), bytes.data(), bytes.size() * sizeof(StoredPeak), 0)) {
        std::fclose(file);
        return;
    }
    file_ = file;
    std::vector<Peak>().swap(memory_);
}

} // namespace audio
