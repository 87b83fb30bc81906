// What playback hears, made from a source: its frames in the output format, through the
// silence skipper when dead air is to be skipped and the tempo stretcher at any speed but
// normal, in pieces that each say which source frames they are. A restart goes on from a
// source frame with other settings and crossfades the first of the new sound with the old
// sound that would have followed, so a change of speed has no step in it. Plain C++; one
// thread.
#pragma once

#include "audio/decode/SampleSource.h"
#include "audio/decode/SilenceSkipper.h"
#include "audio/decode/TempoStretcher.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace audio {

struct PlaybackSettings {
    double speed = 1.0;
    bool skipSilence = false;
    int silenceLevelDb = -50; // quiet: below this level in dBFS
    bool operator==(const PlaybackSettings&) const = default;
};

class PlaybackPipeline {
public:
    // Length of the crossfade at a restart.
    static constexpr int CrossfadeMilliseconds = 5;
    // How start() positions the source; a source positioned so beforehand is not positioned
    // again.
    static constexpr SeekPrecision StartPrecision = SeekPrecision::Settled;

    // The source's output must be chosen; pieces hold at most pieceFrames frames.
    PlaybackPipeline(SampleSource& source, std::size_t pieceFrames);
    ~PlaybackPipeline();

    // Plays source frames [from, end) (end negative: to the source's end). fadeOut, in the
    // output format, is what was to be heard next before this start; the new sound fades in
    // over it. False when the source cannot be positioned or the speed cannot be set up.
    bool start(std::int64_t from, std::int64_t end, const PlaybackSettings& settings,
               std::vector<char> fadeOut = {});
    // Goes on from source frame from with other settings, as start() does; a frame among the
    // last HistorySeconds that were read is replayed from memory, without a seek, which in a
    // long compressed file can cost more than the change may take.
    bool resume(std::int64_t from, const PlaybackSettings& settings, std::vector<char> fadeOut);
    // The next piece; zero frames at the end of the range (or when the source is cancelled).
    PositionedFrames next();

    static constexpr int HistorySeconds = 3;

private:
    bool prepare(const PlaybackSettings& settings, std::vector<char> fadeOut);
    void remember(const DecodedBlock& block, std::int64_t sourceEnd);
    void accept(const char* data, std::size_t frames, std::int64_t sourceStart,
                std::int64_t sourceEnd);
    void collect();
    void crossfade(PositionedFrames& piece);

    SampleSource& source_;
    std::size_t pieceFrames_;
    std::size_t frameBytes_;
    double sourcePerFrame_;
    std::int64_t end_ = -1;
    std::unique_ptr<TempoStretcher> stretcher_;
    std::optional<SilenceSkipper> skipper_;
    std::deque<PositionedFrames> ready_;
    std::deque<PositionedFrames> history_; // the source's last blocks, as read
    std::size_t historyFrames_ = 0;
    std::deque<PositionedFrames> replay_; // taken from the history before reading on
    bool finished_ = true;
    std::vector<char> fadeOut_;
    std::size_t fadeFrames_ = 0; // length of the crossfade under way
    std::size_t fadedFrames_ = 0;
};

} // namespace audio
