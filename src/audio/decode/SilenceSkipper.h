// Shortens dead air for a listener in a hurry: a stretch in which every sample of every
// channel stays below a level for longer than a limit (two seconds) is cut down to half a
// second, its first and its last quarter second, so the ear still hears that a pause was
// there and where the sound comes back, without waiting through it. Shorter pauses (between
// sentences, in music) pass whole. Works on interleaved frames of one format with their
// source positions, so what comes out says which source frames it is. Plain C++.
#pragma once

#include "audio/decode/SampleSource.h"
#include "audio/decode/TempoStretcher.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace audio {

class SilenceSkipper {
public:
    // Frames the skipper passes on, in order.
    using Emit = std::function<void(const char* data, std::size_t frames, std::int64_t sourceStart,
                                    std::int64_t sourceEnd)>;

    static constexpr double LongestPauseSeconds = 2.0;
    static constexpr double KeptSeconds = 0.5;

    // levelDb: below this level (dBFS) a sample is quiet.
    SilenceSkipper(SampleType type, int rate, int channels, int levelDb, Emit emit);

    // Frames that follow the previous ones in the source.
    void push(const char* data, std::size_t frames, std::int64_t sourceStart,
              std::int64_t sourceEnd);
    // The input has ended: a pause held back so far is passed on when it was short.
    void finish();

private:
    bool quiet(const char* frame) const;
    void endPause();
    void holdQuiet(const char* data, std::size_t frames, std::int64_t sourceStart,
                   double sourcePerFrame);

    SampleType type_;
    std::size_t channels_;
    std::size_t frameBytes_;
    float threshold_;
    std::size_t longestPause_;
    std::size_t keptHalf_;
    Emit emit_;

    // The pause under way: its frames so far, the first of them held back (all while it may
    // still be short), then only its last keptHalf_ frames once it is known to be long.
    std::size_t pauseFrames_ = 0;
    bool skipping_ = false;
    std::vector<char> held_;
    double heldSourceStart_ = 0; // source position of held_'s first frame
    double sourcePerFrame_ = 1.0;
};

} // namespace audio
