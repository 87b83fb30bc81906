// The peaks that each column of the waveform view shows: from the peak store, or, zoomed in
// further than its peaks resolve, from the samples the view was given; and which samples
// to ask for when those do not cover the view. One object per view, on its thread.
#pragma once

#include "audio/decode/PeakStore.h"

#include <QtGlobal>
#include <cstdint>
#include <optional>
#include <vector>

namespace audio {

class WaveformColumns {
public:
    struct Range {
        qint64 start = 0;
        qint64 end = 0;
    };

    // A new source: the samples and the ranges asked for belong to the old one.
    void reset();
    // Samples of the frames from start on, interleaved channels to a frame.
    void setDetail(qint64 start, std::vector<std::int16_t> samples);
    // True when the samples cover the frames from start to end (or up to the end of a file
    // of frames).
    bool hasDetailFor(qint64 start, qint64 end, int channels, qint64 frames) const;

    // Fills columns() for columnCount columns over the frames from viewStart to viewEnd of
    // a file of frames at sampleRate. Returns the frames whose samples to ask for, when the
    // peaks are too coarse and neither the samples nor a request already made cover the view.
    std::optional<Range> fill(const PeakStore& peaks, qint64 viewStart, qint64 viewEnd,
                              int columnCount, int channels, qint64 frames, int sampleRate);
    // The peaks of each column, PeakStore::channels() to a column.
    const std::vector<Peak>& columns() const { return columns_; }

private:
    // Fills columns_ from the samples when they cover the view; false otherwise.
    bool fromDetail(qint64 viewStart, qint64 viewEnd, double framesPerColumn, int columnCount,
                    int channels, qint64 frames);

    std::vector<Peak> columns_;
    qint64 detailStart_ = 0;
    std::vector<std::int16_t> detail_;
    // What columns_ was last made from samples for, so repaints of an unchanged view (the
    // play position moving) do not go through the samples again.
    struct DetailKey {
        qint64 start = -1;
        qint64 end = -1;
        int columns = 0;
        bool operator==(const DetailKey&) const = default;
    };
    DetailKey detailKey_;
    Range wanted_{-1, -1};
};

} // namespace audio
