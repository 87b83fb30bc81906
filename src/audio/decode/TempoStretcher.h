// Plays interleaved samples faster or slower with the pitch kept, through FFmpeg's atempo
// filter (WSOLA: overlapping windows of the input, each placed where it best matches the
// one before). It says of every output frame which source frame it was made from: output
// frame n comes from input frame n * speed, give or take the filter's alignment, which stays
// within half its window (about 23 ms of input), and the input frames carry their source
// positions. Plain C++; one thread per object.
#pragma once

#include "audio/decode/SampleSource.h"
#include "result/Result.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace audio {

// Interleaved frames with the source positions of their first frame and of the frame after
// the last; the positions in between lie evenly.
struct PositionedFrames {
    std::vector<char> bytes;
    std::size_t frames = 0;
    std::int64_t sourceStart = 0;
    std::int64_t sourceEnd = 0;
};

class TempoStretcher {
public:
    // Speeds from MinimumSpeed to MaximumSpeed, in one filter.
    static constexpr double MinimumSpeed = 0.5;
    static constexpr double MaximumSpeed = 3.0;

    // Fails with a Dutch sentence when the filter cannot be set up.
    static zendarc::Result<std::unique_ptr<TempoStretcher>> create(SampleType type, int rate,
                                                                   int channels, double speed);
    ~TempoStretcher();
    TempoStretcher(const TempoStretcher&) = delete;
    TempoStretcher& operator=(const TempoStretcher&) = delete;

    double speed() const { return speed_; }
    // Hands frames to the filter; sourceStart and sourceEnd are where they lie in the source.
    // False when the filter refuses them.
    bool push(const void* data, std::size_t frames, std::int64_t sourceStart,
              std::int64_t sourceEnd);
    // Lets the filter give out what it still holds: the input has ended.
    void finish();
    // Up to maxFrames of what the filter has made, with their source positions; none (zero
    // frames) when it needs more input.
    PositionedFrames take(std::size_t maxFrames);

private:
    struct Filter;
    struct Segment { // input frames [inputStart, inputStart + frames) of the source range
        std::int64_t inputStart = 0;
        std::int64_t frames = 0;
        std::int64_t sourceStart = 0;
        std::int64_t sourceEnd = 0;
    };

    TempoStretcher(std::unique_ptr<Filter> filter, std::size_t frameBytes, double speed);
    void drain();
    std::int64_t sourceAtOutput(std::int64_t outputFrame);

    std::unique_ptr<Filter> filter_;
    std::size_t frameBytes_;
    double speed_;
    std::int64_t inputFrames_ = 0;
    std::int64_t outputFrames_ = 0; // frames already taken
    std::deque<Segment> segments_;
    std::vector<char> made_; // output not yet taken
    std::size_t madeOffset_ = 0;
};

} // namespace audio
