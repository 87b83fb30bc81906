#include "audio/decode/SilenceSkipper.h"

#include <cmath>
#include <cstring>

namespace audio {

SilenceSkipper::SilenceSkipper(SampleType type, int rate, int channels, int levelDb, Emit emit)
    : type_(type), channels_(static_cast<std::size_t>(channels)),
      frameBytes_((type == SampleType::Float32 ? 4 : 2) * static_cast<std::size_t>(channels)),
      threshold_(static_cast<float>(std::pow(10.0, levelDb / 20.0))),
      longestPause_(static_cast<std::size_t>(LongestPauseSeconds * rate)),
      keptHalf_(static_cast<std::size_t>(KeptSeconds / 2 * rate)), emit_(std::move(emit)) {}

bool SilenceSkipper::quiet(const char* frame) const {
    for (std::size_t channel = 0; channel < channels_; ++channel) {
        float value;
        if (type_ == SampleType::Float32) {
            std::memcpy(&value, frame + channel * 4, 4);
        } else {
            std::int16_t sample;
            std::memcpy(&sample, frame + channel * 2, 2);
            value = float(sample) / 32768.0f;
        }
        if (std::abs(value) >= threshold_)
            return false;
    }
    return true;
}

void SilenceSkipper::push(const char* data, std::size_t frames, std::int64_t sourceStart,
                          std::int64_t sourceEnd) {
    if (frames == 0)
        return;
    const double perFrame = double(sourceEnd - sourceStart) / double(frames);
    const auto sourceAt = [&](std::size_t frame) {
        return sourceStart + std::llround(double(frame) * perFrame);
    };
    std::size_t at = 0;
    while (at < frames) {
        const bool isQuiet = quiet(data + at * frameBytes_);
        std::size_t end = at + 1;
        while (end < frames && quiet(data + end * frameBytes_) == isQuiet)
            ++end;
        if (isQuiet) {
            holdQuiet(data + at * frameBytes_, end - at, sourceAt(at), perFrame);
        } else {
            if (pauseFrames_ > 0)
                endPause();
            emit_(data + at * frameBytes_, end - at, sourceAt(at), sourceAt(end));
        }
        at = end;
    }
}

void SilenceSkipper::holdQuiet(const char* data, std::size_t frames, std::int64_t sourceStart,
                               double sourcePerFrame) {
    if (pauseFrames_ == 0) {
        heldSourceStart_ = double(sourceStart);
        sourcePerFrame_ = sourcePerFrame;
        held_.clear();
    }
    held_.insert(held_.end(), data, data + frames * frameBytes_);
    pauseFrames_ += frames;
    if (!skipping_ && pauseFrames_ > longestPause_) {
        // Long enough to skip: its start is heard now, then only its end.
        emit_(held_.data(), keptHalf_, std::llround(heldSourceStart_),
              std::llround(heldSourceStart_ + double(keptHalf_) * sourcePerFrame_));
        skipping_ = true;
    }
    // A long pause keeps only the frames that may become its heard end.
    const std::size_t heldFrames = held_.size() / frameBytes_;
    if (skipping_ && heldFrames > 2 * keptHalf_) {
        const std::size_t dropped = heldFrames - keptHalf_;
        held_.erase(held_.begin(),
                    held_.begin() + static_cast<std::ptrdiff_t>(dropped * frameBytes_));
        heldSourceStart_ += double(dropped) * sourcePerFrame_;
    }
}

void SilenceSkipper::endPause() {
    const std::size_t heldFrames = held_.size() / frameBytes_;
    const std::size_t first = skipping_ && heldFrames > keptHalf_ ? heldFrames - keptHalf_ : 0;
    emit_(held_.data() + first * frameBytes_, heldFrames - first,
          std::llround(heldSourceStart_ + double(first) * sourcePerFrame_),
          std::llround(heldSourceStart_ + double(heldFrames) * sourcePerFrame_));
    held_.clear();
    pauseFrames_ = 0;
    skipping_ = false;
}

void SilenceSkipper::finish() {
    // A range that ends in a long pause ends where its heard start does.
    if (pauseFrames_ > 0 && !skipping_)
        endPause();
    held_.clear();
    pauseFrames_ = 0;
    skipping_ = false;
}

} // namespace audio
