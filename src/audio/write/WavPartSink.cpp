#include "audio/write/WavPartSink.h"

#include <algorithm>

namespace audio {

namespace {

constexpr std::size_t WriteBytes = 64 * 1024;

} // namespace

WavPartSink::WavPartSink(PcmFileWriter& writer, const std::vector<FrameRange>& parts, int channels,
                         std::size_t window, Progress progress)
    : writer_(writer), ranges_(parts), parts_(parts.size()),
      width_(static_cast<std::size_t>(channels)), window_(window), progress_(std::move(progress)) {}

void WavPartSink::begin(std::size_t part, const FrameRange& range) {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return decided_ || part < written_ + window_; });
    }
    parts_[part].samples.reserve(static_cast<std::size_t>(range.end - range.start) * width_);
}

bool WavPartSink::consume(std::size_t part, const DecodedBlock& block) {
    if (decided_)
        return false;
    const auto* samples = static_cast<const std::int16_t*>(block.data);
    auto& into = parts_[part].samples;
    into.insert(into.end(), samples, samples + block.frames * width_);
    return true;
}

void WavPartSink::end(std::size_t part, const PartOutcome& outcome) {
    std::lock_guard lock(mutex_);
    parts_[part].outcome = outcome;
    parts_[part].ended = true;
    changed_.notify_all();
}

void WavPartSink::writeAll() {
    const std::size_t perWrite = std::max<std::size_t>(WriteBytes / (2 * width_), 1);
    for (std::size_t index = 0; index < parts_.size() && !decided_; ++index) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return parts_[index].ended; });
        }
        Part& part = parts_[index];
        const FrameRange& range = ranges_[index];
        if (part.outcome.status != PartStatus::Complete) {
            // A damaged part may have skipped anywhere in it: none of it counts as read.
            if (unreadFrom_ < 0)
                unreadFrom_ =
                    range.start +
                    (part.outcome.status == PartStatus::Failed ? 0 : part.outcome.delivered);
            unreadTo_ = range.end;
        } else if (unreadFrom_ >= 0) {
            decide();
        } else {
            const std::size_t frames = part.samples.size() / width_;
            for (std::size_t done = 0; done < frames && !writeFailed_; done += perWrite)
                writeFailed_ = !writer_.write(part.samples.data() + done * width_,
                                              std::min(perWrite, frames - done));
            if (writeFailed_)
                decide();
            else
                framesWritten_ += static_cast<std::int64_t>(frames);
            if (!writeFailed_ && progress_)
                progress_(framesWritten_);
        }
        part.samples = std::vector<std::int16_t>(); // frees the memory, where = {} keeps it
        std::lock_guard lock(mutex_);
        ++written_;
        changed_.notify_all();
    }
    decide();
}

void WavPartSink::decide() {
    std::lock_guard lock(mutex_);
    decided_ = true;
    changed_.notify_all();
}

} // namespace audio
