// Opens one audio file with FFmpeg and decodes its best audio stream into blocks of
// interleaved samples in a format the caller chooses. Only the demuxers, protocols and
// decoders of the file kinds the program accepts are allowed, so a playlist or concat file
// under an audio name cannot make FFmpeg open other files.
// Positions are sample frames of the source at its own rate, counted from the first frame
// that a straight decode of the whole file delivers. Not thread-safe: one thread per object;
// open one object per thread to decode parts of a file side by side.
#pragma once

#include "audio/decode/SampleConverter.h"
#include "audio/decode/SampleSource.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace audio {

struct StreamInfo {
    std::string containerName; // FFmpeg demuxer, e.g. "mp3", "wav", "asf"
    std::string codecName;     // FFmpeg decoder, e.g. "mp3float", "pcm_s16le"
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;     // of the stored samples for PCM, 0 for compressed formats
    bool floatSamples = false; // PCM stored as floating point
    std::int64_t bitRate = 0;  // bits per second, 0 when unknown
    // Length the container claims, in frames; -1 when it claims none. Not trusted: the
    // length of a file is what decodes.
    std::int64_t claimedFrames = -1;
    // Frames the file's own layout shows present (a PCM WAV), -1 where only decoding tells.
    std::int64_t knownFrames = -1;
    // The header's length cannot be right (sizes that wrapped past 4 GiB, or none given);
    // the length comes from the size of the file.
    bool lengthFromFileSize = false;
    std::int64_t fileSize = 0;
};

class AudioDecoder : public SampleSource {
public:
    ~AudioDecoder() override;
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    // Opens the file and decodes its first audio to prove that it plays. A failure carries a
    // Dutch sentence for the user, and the path with FFmpeg's or the system's reason for the
    // log. cancel, when given, aborts reading as soon as it becomes true.
    static zendarc::Result<std::unique_ptr<AudioDecoder>>
    open(const std::filesystem::path& file, const std::atomic<bool>* cancel = nullptr);

    const StreamInfo& info() const { return info_; }
    int sampleRate() const override { return info_.sampleRate; }
    int channels() const override { return info_.channels; }

    // Chooses the output; call before the first read() or right after a seek().
    void setOutput(const OutputFormat& format) override;
    const OutputFormat& output() const override { return output_; }

    // Makes the next read() start exactly at the given source frame. Seeks before it and
    // decodes up to it, so lossy formats start with a settled decoder. SampleExact also
    // gives the very samples of a straight decode for the few codecs whose output depends
    // on all that came before, by decoding those from the start (or on from where the
    // decoder is); Settled accepts last-bit differences there, for playback and peaks.
    // False when the file cannot be positioned. A repeated seek with nothing read between
    // costs nothing, so a decoder positioned ahead of time can be handed to a reader that
    // positions it again.
    bool seek(std::int64_t frame, SeekPrecision precision = SeekPrecision::SampleExact) override;
    // True when SampleExact positioning decodes from the start of the file.
    bool exactSeekDecodesFromStart() const override { return historyDependent_; }
    // Decoding stops at this source frame (exclusive); negative means the end of the file.
    void setEnd(std::int64_t frame) override { endFrame_ = frame; }

    // The next block, or a block of zero frames at the end (or when cancelled).
    DecodedBlock read() override;

    // True once a damaged part of the file was skipped or reading stopped on an error.
    bool damaged() const override { return damaged_; }
    bool cancelled() const override;

    struct Context; // FFmpeg state, private to the implementation

private:
    explicit AudioDecoder(std::unique_ptr<Context> context);

    bool positionAt(std::int64_t frame, SeekPrecision precision);
    bool decodeNextFrame();
    bool seekBefore(std::int64_t frame, std::int64_t preroll);
    // Decodes on from the frame in hand, which starts at first, to the one that holds target,
    // placing each frame by its own timestamp; returns where the frame in hand starts.
    std::int64_t decodeOnByStamps(std::int64_t first, std::int64_t target);
    std::int64_t frameIndexOfCurrent() const;

    std::unique_ptr<Context> context_;
    StreamInfo info_;
    OutputFormat output_;
    SampleConverter converter_;
    std::int64_t nextFrame_ = 0; // source index of the next frame to deliver
    std::int64_t endFrame_ = -1;
    std::int64_t skipUntil_ = 0; // frames before this source index are dropped
    std::int64_t frameGrid_ = 0; // every codec frame starts on a multiple of this
    bool atEnd_ = false;
    bool flushed_ = false;
    bool damaged_ = false;
    bool pendingFrame_ = false; // the first decoded frame is held for the first read()
    bool indexFromTimestamp_ = true;
    bool historyDependent_ = false;
    // The frame a seek lands on may carry a stamp that is off (Ogg Vorbis, where the block
    // size changes), so such a seek places the target by later stamps that agree.
    bool restampsAfterSeek_ = false;
    // The frame last taken from the decoder, still in hand for a seek just past it.
    bool heldValid_ = false;
    std::int64_t heldFirst_ = 0;
    std::int64_t heldFrames_ = 0;
    // Where the last seek put the decoder, until the next read(); -1 when it stands elsewhere.
    std::int64_t seekedTo_ = -1;
    SeekPrecision seekedPrecision_ = SeekPrecision::Settled;
};

// The length a file will decode to, judged from its header and its size before decoding:
// a header that claims more than the file's bytes can hold is corrected by the size.
struct LengthEstimate {
    std::int64_t frames = 0;
    bool shorterThanClaimed = false;
};
LengthEstimate estimateLength(const StreamInfo& info);

// True when a file that decoded to frames holds less than its header claims.
bool holdsLessThanClaimed(const StreamInfo& info, std::int64_t frames);

// How a file is opened for decoding: AudioDecoder::open, or a stand-in in tests.
using DecoderOpen = std::function<zendarc::Result<std::unique_ptr<AudioDecoder>>(
    const std::filesystem::path&, const std::atomic<bool>* cancel)>;

// The opener of sources that decode file, each opened with open.
SourceOpener fileSource(std::filesystem::path file, DecoderOpen open = AudioDecoder::open);

// Fails with the Dutch explanation of why a file cannot be opened, for the cases that the
// file system already tells (missing, a folder, unreadable, empty).
zendarc::Result<void> checkReadable(const std::filesystem::path& file);
// The same explanation without the sentence around it ("het bestaat niet (meer)"); empty
// when none of the cases applies.
std::string fileProblemReason(const std::filesystem::path& file);

} // namespace audio
