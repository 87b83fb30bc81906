#include "index/IndexedPeaks.h"

#include "audio/decode/FfmpegSetup.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr std::uint32_t Magic = 0x5a504b31; // "ZPK1"
constexpr int HeaderBytes = 4 + 2 + 4 + 8 + 4;

} // namespace

IndexedPeaks IndexedPeaks::fromStore(const audio::PeakStore& store, std::int64_t frames,
                                     int sampleRate) {
    IndexedPeaks peaks;
    peaks.channels_ = store.channels();
    peaks.sampleRate_ = sampleRate;
    peaks.frames_ = std::max<std::int64_t>(frames, 0);
    peaks.levels_.resize(Levels);
    // Rounds up so that a last partial bucket counts: 10000 frames give 3 buckets, 0 frames give
    // none.
    const auto buckets = static_cast<int>((peaks.frames_ + BucketFrames - 1) / BucketFrames);
    // Columns of exactly one 4096-frame bucket each read the store's matching level as is.
    store.columns(0, static_cast<double>(BucketFrames), buckets, peaks.levels_[0]);
    peaks.buildCoarseLevels();
    return peaks;
}

void IndexedPeaks::buildCoarseLevels() {
    const auto channels = static_cast<std::size_t>(channels_);
    levels_.resize(Levels);
    // Goes from fine to coarse because each level is made from the one before it. channels_ must
    // be at least 1, as the sizes are divided by it.
    for (std::size_t level = 1; level < Levels; ++level) {
        const std::vector<audio::Peak>& finer = levels_[level - 1];
        const std::size_t finerBuckets = finer.size() / channels;
        // Rounds up here too: 10 finer buckets give 3 coarser ones, the last covering only buckets
        // 8 and 9.
        const std::size_t buckets = (finerBuckets + LevelFactor - 1) / LevelFactor;
        std::vector<audio::Peak>& coarser = levels_[level];
        coarser.assign(buckets * channels, audio::Peak{});
        for (std::size_t bucket = 0; bucket < finerBuckets; ++bucket)
            for (std::size_t channel = 0; channel < channels; ++channel)
                coarser[bucket / LevelFactor * channels + channel].include(
                    finer[bucket * channels + channel]);
    }
}

void IndexedPeaks::columns(double startFrame, double framesPerColumn, int columnCount,
                           std::vector<audio::Peak>& out) const {
    audio::peakColumns({levels_, static_cast<std::size_t>(channels_), BucketFrames, LevelFactor},
                       startFrame, framesPerColumn, columnCount, out);
}

QByteArray IndexedPeaks::serialize() const {
    // The conditional yields a temporary, so this is a copy of level 0, kept alive by the
    // reference. Without levels it is empty and only the header is written.
    const std::vector<audio::Peak>& base =
        levels_.empty() ? std::vector<audio::Peak>{} : levels_[0];
    QByteArray bytes(HeaderBytes + static_cast<qsizetype>(base.size() * 4), Qt::Uninitialized);
    auto* out = reinterpret_cast<uchar*>(bytes.data());
    qToLittleEndian<std::uint32_t>(Magic, out);
    qToLittleEndian<std::uint16_t>(static_cast<std::uint16_t>(channels_), out + 4);
    qToLittleEndian<std::uint32_t>(static_cast<std::uint32_t>(sampleRate_), out + 6);
    qToLittleEndian<std::int64_t>(frames_, out + 10);
    // Counts values over all channels, not buckets: 3 buckets in stereo are stored as 6, taking 24
    // bytes.
    qToLittleEndian<std::uint32_t>(static_cast<std::uint32_t>(base.size()), out + 18);
    uchar* value = out + HeaderBytes;
    for (const audio::Peak& peak : base) {
        qToLittleEndian<std::int16_t>(peak.min, value);
        qToLittleEndian<std::int16_t>(peak.max, value + 2);
        value += 4;
    }
    return bytes;
}

std::optional<IndexedPeaks> IndexedPeaks::deserialize(const QByteArray& bytes) {
    if (bytes.size() < HeaderBytes)
        return std::nullopt;
    const auto* in = reinterpret_cast<const uchar*>(bytes.constData());
    if (qFromLittleEndian<std::uint32_t>(in) != Magic)
        return std::nullopt;
    IndexedPeaks peaks;
    peaks.channels_ = qFromLittleEndian<std::uint16_t>(in + 4);
    peaks.sampleRate_ = static_cast<int>(qFromLittleEndian<std::uint32_t>(in + 6));
    peaks.frames_ = qFromLittleEndian<std::int64_t>(in + 10);
    const auto values = qFromLittleEndian<std::uint32_t>(in + 18);
    if (peaks.channels_ < 1 || peaks.channels_ > audio::MaxChannels || peaks.sampleRate_ <= 0 ||
        peaks.frames_ < 0 || values % static_cast<std::uint32_t>(peaks.channels_) != 0 ||
        static_cast<qsizetype>(values) * 4 != bytes.size() - HeaderBytes)
        return std::nullopt;
    const auto buckets =
        static_cast<std::int64_t>(values / static_cast<std::uint32_t>(peaks.channels_));
    if (buckets != (peaks.frames_ + BucketFrames - 1) / BucketFrames)
        return std::nullopt;
    peaks.levels_.resize(Levels);
    std::vector<audio::Peak>& base = peaks.levels_[0];
    base.resize(values);
    const uchar* value = in + HeaderBytes;
    for (audio::Peak& peak : base) {
        peak.min = qFromLittleEndian<std::int16_t>(value);
        peak.max = qFromLittleEndian<std::int16_t>(value + 2);
        value += 4;
    }
    peaks.buildCoarseLevels();
    return peaks;
}

// Counts capacity rather than size, as that is what the levels really occupy; the vector objects
// themselves are left out.
std::size_t IndexedPeaks::memoryBytes() const {
    std::size_t bytes = 0;
    for (const auto& level : levels_)
        bytes += level.capacity() * sizeof(audio::Peak);
    return bytes;
}
