// Builds the peaks of a file in the background. 16-bit PCM WAV is read straight from the
// file in cache-sized pieces with a vectorised min/max; every other file is decoded in segments
// side by side, one decoder per thread, because FFmpeg's audio decoders use one thread. There
// are several segments per thread, a run of them each, and a thread that is done takes
// segments another has not begun, so that a slow thread holds up little. A
// source of known length (a span of several files) is decoded in segments too, those of the
// part the view shows first. Destroying the
// builder cancels it and waits for its threads, which stop within one decoded block.
#pragma once

#include "audio/decode/AudioDecoder.h"
#include "audio/decode/PartDecoder.h"
#include "audio/decode/PeakStore.h"
#include "audio/decode/SampleSource.h"
#include "audio/decode/SampleTap.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace audio {

struct PeakResult {
    std::int64_t frames = 0; // frames the file decoded to
    bool damaged = false;
    bool cancelled = false;
};

class PeakBuilder {
public:
    // How a segment's decoder is opened: AudioDecoder::open, or a stand-in in tests.
    using OpenFunction = DecoderOpen;

    // progress runs on a builder thread after each batch of peaks; done runs once, on a
    // builder thread, when all are in. threads 0 means one per core. The taps see every
    // sample read, beside the peaks; they must outlive the builder.
    PeakBuilder(std::filesystem::path file, const StreamInfo& info, std::int64_t estimatedFrames,
                std::shared_ptr<PeakStore> store, std::function<void()> progress,
                std::function<void(const PeakResult&)> done, unsigned threads = 0,
                OpenFunction open = AudioDecoder::open, std::vector<SampleTap*> taps = {});
    // The peaks of frames [0, frames) of the sources that open gives, at sampleRate; the
    // segments of [firstWanted, endWanted) are decoded before the others.
    PeakBuilder(SourceOpener open, int sampleRate, std::int64_t frames,
                std::shared_ptr<PeakStore> store, std::function<void()> progress,
                std::function<void(const PeakResult&)> done, std::int64_t firstWanted,
                std::int64_t endWanted, unsigned threads = 0);
    ~PeakBuilder();
    PeakBuilder(const PeakBuilder&) = delete;
    PeakBuilder& operator=(const PeakBuilder&) = delete;

    void cancel();
    bool finished() const { return finished_; }

private:
    // Decodes the parts in runs (PartsRequest::inRuns) on a thread of the builder.
    void startDecoding(std::vector<FrameRange> parts, unsigned threads);
    void readWav(std::int64_t dataOffset, std::int64_t frames, unsigned threads);
    void readWavBuckets(std::int64_t dataOffset, std::int64_t frames, std::int64_t first,
                        std::int64_t last, std::size_t stretch);
    void segmentFinished();

    const std::filesystem::path file_;
    const StreamInfo info_;
    std::shared_ptr<PeakStore> store_;
    std::function<void()> progress_;
    std::function<void(const PeakResult&)> done_;
    const std::vector<SampleTap*> taps_;
    SourceOpener source_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> finished_{false};
    std::atomic<int> running_{0};
    std::int64_t knownFrames_ = -1; // the length of a source that has one
    std::int64_t decodedEnd_ = 0;   // where the decoded parts ended
    bool decodeDamaged_ = false;
    std::int64_t wavFrames_ = -1;
    std::atomic<std::int64_t> wavTruncatedAt_{0}; // where a read of the WAV came up short
    std::atomic<bool> wavDamaged_{false};
    int wavFile_ = -1;
    std::vector<std::thread> threads_;
};

} // namespace audio
