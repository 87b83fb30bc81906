#include "audio/decode/PlaybackPipeline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace audio {

namespace {

std::size_t sampleBytes(SampleType type) {
    return type == SampleType::Float32 ? 4 : 2;
}

float sampleAt(SampleType type, const char* at) {
    if (type == SampleType::Float32) {
        float value;
        std::memcpy(&value, at, 4);
        return value;
    }
    std::int16_t value;
    std::memcpy(&value, at, 2);
    return float(value);
}

void storeSample(SampleType type, char* at, float value) {
    if (type == SampleType::Float32) {
        std::memcpy(at, &value, 4);
        return;
    }
    const auto sample = static_cast<std::int16_t>(std::clamp(std::lround(value), -32768L, 32767L));
    std::memcpy(at, &sample, 2);
}

} // namespace

PlaybackPipeline::PlaybackPipeline(SampleSource& source, std::size_t pieceFrames)
    : source_(source), pieceFrames_(std::max<std::size_t>(pieceFrames, 1)),
      frameBytes_(sampleBytes(source.output().type) *
                  static_cast<std::size_t>(source.output().channels)),
      sourcePerFrame_(double(source.sampleRate()) / double(source.output().sampleRate)) {}

PlaybackPipeline::~PlaybackPipeline() = default;

bool PlaybackPipeline::start(std::int64_t from, std::int64_t end, const PlaybackSettings& settings,
                             std::vector<char> fadeOut) {
    history_.clear();
    historyFrames_ = 0;
    replay_.clear();
    end_ = end;
    if (!prepare(settings, std::move(fadeOut)))
        return false;
    finished_ = true;
    if (!source_.seek(from, StartPrecision))
        return false;
    source_.setEnd(end_);
    finished_ = false;
    return true;
}

bool PlaybackPipeline::resume(std::int64_t from, const PlaybackSettings& settings,
                              std::vector<char> fadeOut) {
    const auto held = std::find_if(history_.begin(), history_.end(), [&](const auto& block) {
        return block.sourceStart <= from && from < block.sourceEnd;
    });
    if (held == history_.end())
        return start(from, end_, settings, std::move(fadeOut));
    if (!prepare(settings, std::move(fadeOut)))
        return false;
    replay_.assign(held, history_.end());
    PositionedFrames& first = replay_.front();
    const auto skipped = std::min<std::size_t>(
        static_cast<std::size_t>(std::llround(double(from - first.sourceStart) / sourcePerFrame_)),
        first.frames);
    first.bytes.erase(first.bytes.begin(),
                      first.bytes.begin() + static_cast<std::ptrdiff_t>(skipped * frameBytes_));
    first.frames -= skipped;
    first.sourceStart = from;
    finished_ = false;
    return true;
}

bool PlaybackPipeline::prepare(const PlaybackSettings& settings, std::vector<char> fadeOut) {
    ready_.clear();
    stretcher_.reset();
    skipper_.reset();
    finished_ = true;
    const OutputFormat& format = source_.output();
    if (settings.speed != 1.0) {
        auto made =
            TempoStretcher::create(format.type, format.sampleRate, format.channels, settings.speed);
        if (!made)
            return false;
        stretcher_ = std::move(*made);
    }
    if (settings.skipSilence)
        skipper_.emplace(
            format.type, format.sampleRate, format.channels, settings.silenceLevelDb,
            [this](const char* data, std::size_t frames, std::int64_t sourceStart,
                   std::int64_t sourceEnd) { accept(data, frames, sourceStart, sourceEnd); });
    fadeOut_ = std::move(fadeOut);
    fadeFrames_ =
        std::min(fadeOut_.size() / frameBytes_,
                 static_cast<std::size_t>(format.sampleRate * CrossfadeMilliseconds / 1000));
    fadedFrames_ = 0;
    return true;
}

void PlaybackPipeline::remember(const DecodedBlock& block, std::int64_t sourceEnd) {
    PositionedFrames kept;
    const auto* data = static_cast<const char*>(block.data);
    kept.bytes.assign(data, data + block.frames * frameBytes_);
    kept.frames = block.frames;
    kept.sourceStart = block.sourceFrame;
    kept.sourceEnd = sourceEnd;
    historyFrames_ += kept.frames;
    history_.push_back(std::move(kept));
    const auto limit = static_cast<std::size_t>(HistorySeconds) *
                       static_cast<std::size_t>(source_.output().sampleRate);
    while (history_.size() > 1 && historyFrames_ - history_.front().frames >= limit) {
        historyFrames_ -= history_.front().frames;
        history_.pop_front();
    }
}

void PlaybackPipeline::accept(const char* data, std::size_t frames, std::int64_t sourceStart,
                              std::int64_t sourceEnd) {
    if (stretcher_) {
        stretcher_->push(data, frames, sourceStart, sourceEnd);
        collect();
        return;
    }
    const double perFrame = double(sourceEnd - sourceStart) / double(frames);
    for (std::size_t offset = 0; offset < frames; offset += pieceFrames_) {
        const std::size_t count = std::min(pieceFrames_, frames - offset);
        PositionedFrames piece;
        piece.bytes.assign(data + offset * frameBytes_, data + (offset + count) * frameBytes_);
        piece.frames = count;
        piece.sourceStart = sourceStart + std::llround(double(offset) * perFrame);
        piece.sourceEnd = sourceStart + std::llround(double(offset + count) * perFrame);
        ready_.push_back(std::move(piece));
    }
}

void PlaybackPipeline::collect() {
    for (;;) {
        PositionedFrames piece = stretcher_->take(pieceFrames_);
        if (piece.frames == 0)
            break;
        ready_.push_back(std::move(piece));
    }
}

PositionedFrames PlaybackPipeline::next() {
    while (ready_.empty() && !finished_) {
        if (!replay_.empty()) {
            const PositionedFrames block = std::move(replay_.front());
            replay_.pop_front();
            if (skipper_)
                skipper_->push(block.bytes.data(), block.frames, block.sourceStart,
                               block.sourceEnd);
            else if (block.frames > 0)
                accept(block.bytes.data(), block.frames, block.sourceStart, block.sourceEnd);
            continue;
        }
        const DecodedBlock block = source_.read();
        if (block.frames == 0) {
            finished_ = true;
            if (skipper_)
                skipper_->finish();
            if (stretcher_) {
                stretcher_->finish();
                collect();
            }
            break;
        }
        const auto sourceEnd =
            block.sourceFrame + std::llround(double(block.frames) * sourcePerFrame_);
        remember(block, sourceEnd);
        const auto* data = static_cast<const char*>(block.data);
        if (skipper_)
            skipper_->push(data, block.frames, block.sourceFrame, sourceEnd);
        else
            accept(data, block.frames, block.sourceFrame, sourceEnd);
    }
    if (ready_.empty())
        return {};
    PositionedFrames piece = std::move(ready_.front());
    ready_.pop_front();
    crossfade(piece);
    return piece;
}

// Raised-cosine weights that add up to one, so a steady sound keeps its level through it.
void PlaybackPipeline::crossfade(PositionedFrames& piece) {
    if (fadedFrames_ >= fadeFrames_)
        return;
    const SampleType type = source_.output().type;
    const std::size_t bytes = sampleBytes(type);
    const std::size_t channels = frameBytes_ / bytes;
    const std::size_t frames = std::min(piece.frames, fadeFrames_ - fadedFrames_);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const double phase = double(fadedFrames_ + frame) / double(fadeFrames_);
        const auto in = static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * phase));
        for (std::size_t channel = 0; channel < channels; ++channel) {
            const std::size_t offset = frame * frameBytes_ + channel * bytes;
            char* now = piece.bytes.data() + offset;
            const char* old = fadeOut_.data() + fadedFrames_ * frameBytes_ + offset;
            storeSample(type, now, sampleAt(type, now) * in + sampleAt(type, old) * (1.0f - in));
        }
    }
    fadedFrames_ += frames;
}

} // namespace audio
