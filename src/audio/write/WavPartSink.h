// Collects each part's samples while it decodes and hands the parts to the file in order,
// with at most `window` of them in memory: the decoders never wait for the disk, only for a
// free place in the window. Once a part is not complete the file is lost: the parts after it
// only tell how far the stretch that could not be read goes, up to the first one that
// decodes whole.
#pragma once

#include "audio/decode/PartDecoder.h"
#include "audio/write/PcmFileWriter.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace audio {

class WavPartSink : public PartSink {
public:
    // Called on the writing thread after each part that went into the file, with the frames
    // written so far.
    using Progress = std::function<void(std::int64_t written)>;

    WavPartSink(PcmFileWriter& writer, const std::vector<FrameRange>& parts, int channels,
                std::size_t window, Progress progress = {});

    void begin(std::size_t part, const FrameRange& range) override;
    // Only the part's own thread touches its samples until it has ended.
    bool consume(std::size_t part, const DecodedBlock& block) override;
    void end(std::size_t part, const PartOutcome& outcome) override;

    // Writes the parts as they end, in order, until all are in or the outcome is decided.
    void writeAll();

    std::int64_t framesWritten() const { return framesWritten_; }
    bool writeFailed() const { return writeFailed_; }
    // The stretch that could not be read; from is negative when all was.
    std::int64_t unreadFrom() const { return unreadFrom_; }
    std::int64_t unreadTo() const { return unreadTo_; }

private:
    struct Part {
        std::vector<std::int16_t> samples;
        PartOutcome outcome;
        bool ended = false;
    };

    // Nothing more goes into the file: the decoders stop at their next block.
    void decide();

    PcmFileWriter& writer_;
    const std::vector<FrameRange>& ranges_;
    std::vector<Part> parts_;
    const std::size_t width_;
    const std::size_t window_;
    Progress progress_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t written_ = 0; // parts handed to the file
    std::atomic<bool> decided_{false};
    bool writeFailed_ = false;
    std::int64_t framesWritten_ = 0;
    std::int64_t unreadFrom_ = -1;
    std::int64_t unreadTo_ = -1;
};

} // namespace audio
