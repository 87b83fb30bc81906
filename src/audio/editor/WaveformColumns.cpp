#include "audio/editor/WaveformColumns.h"

#include <algorithm>
#include <cmath>

namespace audio {

void WaveformColumns::reset() {
    detail_.clear();
    detailKey_ = {};
    wanted_ = {-1, -1};
}

void WaveformColumns::setDetail(qint64 start, std::vector<std::int16_t> samples) {
    detailStart_ = start;
    detail_ = std::move(samples);
    detailKey_ = {};
}

bool WaveformColumns::hasDetailFor(qint64 start, qint64 end, int channels, qint64 frames) const {
    const auto width = static_cast<qint64>(std::max(channels, 1));
    const qint64 detailEnd = detailStart_ + static_cast<qint64>(detail_.size()) / width;
    return !detail_.empty() && start >= detailStart_ && (end <= detailEnd || detailEnd >= frames);
}

bool WaveformColumns::fromDetail(qint64 viewStart, qint64 viewEnd, double framesPerColumn,
                                 int columnCount, int channels, qint64 frames) {
    if (!hasDetailFor(viewStart, viewEnd, channels, frames))
        return false;
    const DetailKey key{viewStart, viewEnd, columnCount};
    if (key == detailKey_)
        return true;
    detailKey_ = key;
    const auto width = static_cast<std::size_t>(channels);
    const auto available = static_cast<qint64>(detail_.size() / width);
    columns_.assign(static_cast<std::size_t>(columnCount) * width, Peak{});
    for (int column = 0; column < columnCount; ++column) {
        const double from = double(viewStart) + column * framesPerColumn;
        qint64 first = static_cast<qint64>(std::floor(from)) - detailStart_;
        qint64 last = static_cast<qint64>(std::ceil(from + framesPerColumn)) - detailStart_;
        first = std::max<qint64>(first, 0);
        last = std::min(std::max(last, first + 1), available);
        for (qint64 frame = first; frame < last; ++frame)
            for (std::size_t channel = 0; channel < width; ++channel) {
                const std::int16_t value =
                    detail_[static_cast<std::size_t>(frame) * width + channel];
                columns_[static_cast<std::size_t>(column) * width + channel].include(
                    {value, value});
            }
    }
    return true;
}

std::optional<WaveformColumns::Range> WaveformColumns::fill(const PeakStore& peaks,
                                                            qint64 viewStart, qint64 viewEnd,
                                                            int columnCount, int channels,
                                                            qint64 frames, int sampleRate) {
    const double framesPerColumn = double(viewEnd - viewStart) / columnCount;
    // Peaks from a cache may be coarser than the store's buckets: columns narrower than
    // the finest real peaks are drawn from samples, never as blocks.
    const bool zoomedIn = framesPerColumn < double(peaks.resolutionFrames());
    if (zoomedIn && fromDetail(viewStart, viewEnd, framesPerColumn, columnCount, channels, frames))
        return std::nullopt;
    peaks.columns(double(viewStart), framesPerColumn, columnCount, columns_);
    detailKey_ = {};
    if (!zoomedIn || (viewStart >= wanted_.start && viewEnd <= wanted_.end))
        return std::nullopt;
    // Ask for the view and as much again on each side (at most ten seconds), so scrolling a
    // little needs no new decode.
    const qint64 span = viewEnd - viewStart;
    const qint64 margin = std::min<qint64>(span, 10LL * std::max(sampleRate, 1));
    wanted_ = {std::max<qint64>(viewStart - margin, 0), std::min(viewEnd + margin, frames)};
    return wanted_;
}

} // namespace audio
