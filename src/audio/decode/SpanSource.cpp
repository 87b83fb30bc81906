#include "audio/decode/SpanSource.h"

#include <algorithm>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace audio {

namespace {

constexpr std::int64_t NanosPerSecond = 1'000'000'000;
// Upper bound of one silent block, so a long gap comes out in steps and silence_ stays small.
constexpr std::int64_t SilenceBlockFrames = 4096;
constexpr std::int64_t ResamplerLeadIn = 256; // frames of the file

// round(frame * to / from) for frame >= 0, without overflow.
std::int64_t rescale(std::int64_t frame, std::int64_t to, std::int64_t from) {
    // Whole multiples of from are converted exactly, so only a remainder below from is multiplied;
    // adding from / 2 rounds it. Frame 1000 from 44100 to 48000 is 1088.4 and gives 1088.
    return frame / from * to + (frame % from * to + from / 2) / from;
}

// floor(frame * to / from) for frame >= 0.
std::int64_t rescaleDown(std::int64_t frame, std::int64_t to, std::int64_t from) {
    return frame / from * to + frame % from * to / from;
}

std::size_t sampleBytes(SampleType type) {
    return type == SampleType::Int16 ? 2 : 4;
}

} // namespace

std::int64_t framesAtNanos(std::int64_t nanos, int rate) {
    // Splitting off whole seconds keeps the product below 1e9 * rate, which fits 64 bits for any
    // int rate. 1.5 s at 44100 is 44100 + 22050 = 66150.
    return nanos / NanosPerSecond * rate +
           (nanos % NanosPerSecond * rate + NanosPerSecond / 2) / NanosPerSecond;
}

std::int64_t SpanLayout::pieceStart(std::size_t piece, int rate) const {
    // Each start is rounded from its own absolute time, so rounding errors do not add up along the
    // span, and pieces that meet at the same nanosecond meet at the same frame.
    if (pieces.empty())
        return 0;
    return piece < pieces.size() ? framesAtNanos(pieces[piece].startNanos, rate)
                                 : framesAtNanos(pieces.back().endNanos, rate);
}

std::int64_t SpanLayout::frames() const {
    return pieceStart(pieces.size(), sampleRate);
}

SpanLayout makeSpanLayout(std::vector<SpanPiece> pieces) {
    SpanLayout layout;
    for (const SpanPiece& piece : pieces) {
        if (piece.file.empty())
            continue;
        layout.sampleRate = std::max(layout.sampleRate, piece.fileRate);
        layout.channels = std::max(layout.channels, piece.fileChannels);
    }
    // Both values fall back together, even if just one of them is missing.
    if (layout.sampleRate <= 0 || layout.channels <= 0) {
        layout.sampleRate = 44100;
        layout.channels = 2;
    }
    layout.pieces = std::move(pieces);
    return layout;
}

SpanSource::SpanSource(std::shared_ptr<const SpanLayout> layout, const std::atomic<bool>* cancel,
                       FileOpen open, std::shared_ptr<SpanShortfalls> shortfalls)
    : layout_(std::move(layout)), cancel_(cancel), open_(std::move(open)),
      shortfalls_(std::move(shortfalls)) {
    for (std::size_t i = 0; i <= layout_->pieces.size(); ++i)
        starts_.push_back(layout_->pieceStart(i, layout_->sampleRate));
    end_ = starts_.back();
    setOutput({});
}

SpanSource::~SpanSource() {
    swr_free(&resampler_);
}

SourceOpener SpanSource::opener(std::shared_ptr<const SpanLayout> layout, FileOpen open,
                                std::shared_ptr<SpanShortfalls> shortfalls) {
    return [layout = std::move(layout), open = std::move(open), shortfalls = std::move(shortfalls)](
               const std::atomic<bool>* cancel) -> zendarc::Result<std::unique_ptr<SampleSource>> {
        return std::unique_ptr<SampleSource>(
            std::make_unique<SpanSource>(layout, cancel, open, shortfalls));
    };
}

void SpanSource::setOutput(const OutputFormat& format) {
    output_ = format;
    if (output_.sampleRate <= 0)
        output_.sampleRate = layout_->sampleRate;
    if (output_.channels <= 0)
        output_.channels = layout_->channels;
    const bool resampled = output_.sampleRate != layout_->sampleRate;
    // Samples bound for the resampler stay floating point, so the conversion to 16 bits happens
    // once, at its output. The channel count is already the final one here, which leaves the
    // resampler only rate and sample type to change.
    inner_ = {resampled ? SampleType::Float32 : output_.type, layout_->sampleRate,
              output_.channels};
    // An open decoder still delivers the previous inner_ format. position_ is kept, so the next
    // read opens the piece again at the same place.
    release();
    swr_free(&resampler_);
    if (!resampled)
        return;
    AVChannelLayout channels{};
    av_channel_layout_default(&channels, output_.channels);
    const AVSampleFormat sampleFormat =
        output_.type == SampleType::Int16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLT;
    if (swr_alloc_set_opts2(&resampler_, &channels, sampleFormat, output_.sampleRate, &channels,
                            AV_SAMPLE_FMT_FLT, layout_->sampleRate, 0, nullptr) < 0 ||
        swr_init(resampler_) < 0)
        swr_free(&resampler_);
    av_channel_layout_uninit(&channels);
    resamplerFlushed_ = false;
}

std::size_t SpanSource::pieceAt(std::int64_t frame) const {
    // The last piece whose start is at or before the frame; empty pieces are passed over.
    const auto after = std::upper_bound(starts_.begin(), starts_.end() - 1, frame);
    // The search leaves out the end entry, so the end of the span maps to the last piece. With
    // starts 0, 100, 100, 250 frame 100 gives piece 2, not the empty piece 1.
    return static_cast<std::size_t>(std::max<std::ptrdiff_t>(after - starts_.begin() - 1, 0));
}

bool SpanSource::seek(std::int64_t frame, SeekPrecision precision) {
    position_ = std::clamp<std::int64_t>(frame, 0, starts_.back());
    precision_ = precision;
    // The decoder stays open: if the new position is in the same piece, prepare just seeks it
    // again.
    positioned_ = false;
    if (resampler_) {
        // What the resampler holds belongs to the old position.
        swr_close(resampler_);
        swr_init(resampler_);
        resamplerFlushed_ = false;
    }
    return true;
}

void SpanSource::setEnd(std::int64_t frame) {
    end_ = frame < 0 ? starts_.back() : std::min(frame, starts_.back());
}

void SpanSource::release() {
    // damaged() can ask only the current decoder, so its verdict is saved before it goes.
    if (decoder_ && decoder_->damaged())
        damaged_ = true;
    decoder_.reset();
    piece_ = NoPiece;
    positioned_ = false;
}

// Puts the piece's decoder where position_ lies in it; what cannot be opened or positioned
// is heard as silence.
void SpanSource::prepare(std::size_t piece) {
    if (piece != piece_)
        release();
    piece_ = piece;
    positioned_ = true;
    pieceExhausted_ = true;
    skip_ = 0;
    const SpanPiece& part = layout_->pieces[piece];
    if (part.file.empty())
        return;
    if (!decoder_) {
        auto opened = open_(part.file, cancel_);
        if (!opened) {
            damaged_ = damaged_ || !cancelled();
            return;
        }
        decoder_ = std::move(*opened);
    }
    const std::int64_t offset = position_ - starts_[piece];
    const int fileRate = decoder_->sampleRate();
    const int rate = layout_->sampleRate;
    std::int64_t fileOffset = offset;
    if (fileRate != rate) {
        // Starts a little before the position, so the resampler's filter has settled when
        // it gets there, and drops the frames before it.
        fileOffset =
            std::max<std::int64_t>(rescaleDown(offset, fileRate, rate) - ResamplerLeadIn, 0);
        skip_ = offset - rescale(fileOffset, rate, fileRate);
    }
    const std::int64_t first = part.firstFrame + fileOffset;
    if (first >= part.endFrame)
        return;
    decoder_->setOutput(inner_);
    if (!decoder_->seek(first, precision_)) {
        damaged_ = true;
        return;
    }
    decoder_->setEnd(part.endFrame);
    pieceExhausted_ = false;
}

DecodedBlock SpanSource::silence(std::int64_t frames) {
    const std::size_t bytes = static_cast<std::size_t>(frames) *
                              static_cast<std::size_t>(inner_.channels) * sampleBytes(inner_.type);
    // The buffer only grows and is never written otherwise, so it stays zero, which is silence in
    // both sample types.
    if (silence_.size() < bytes)
        silence_.assign(bytes, 0);
    return {silence_.data(), static_cast<std::size_t>(frames), position_};
}

DecodedBlock SpanSource::read() {
    if (!resampler_)
        return readSpan();
    for (;;) {
        const DecodedBlock block = readSpan();
        // The end takes two empty reads: the first flushes the resampler, the second lands here.
        if (block.frames == 0 && resamplerFlushed_)
            return {};
        resamplerFlushed_ = block.frames == 0;
        const DecodedBlock converted = resample(block);
        // A small block may be swallowed whole by the filter. Returning zero frames then would
        // look like the end, so the loop feeds more.
        if (converted.frames > 0 || resamplerFlushed_)
            return converted;
    }
}

// Through the one resampler of the span; no frames in flushes what it holds.
DecodedBlock SpanSource::resample(const DecodedBlock& block) {
    const auto inFrames = static_cast<int>(block.frames);
    const int capacity = swr_get_out_samples(resampler_, inFrames) + 16;
    resampled_.resize(static_cast<std::size_t>(capacity) *
                      static_cast<std::size_t>(output_.channels) * sampleBytes(output_.type));
    // Frames of the span still inside the resampler, for the position of what comes out.
    const std::int64_t held = swr_get_delay(resampler_, layout_->sampleRate);
    std::uint8_t* out = resampled_.data();
    const auto* in = static_cast<const std::uint8_t*>(block.data);
    // A null input tells the resampler that no more comes, and it gives out its tail.
    const int produced =
        swr_convert(resampler_, &out, capacity, inFrames > 0 ? &in : nullptr, inFrames);
    // The first frame out is older than the block by what was held before the conversion: a block
    // at 4096 with 16 frames held starts at 4080. When flushing, position_ is the end of what was
    // fed.
    const std::int64_t first = (inFrames > 0 ? block.sourceFrame : position_) - held;
    return {resampled_.data(), produced > 0 ? static_cast<std::size_t>(produced) : 0,
            std::max<std::int64_t>(first, 0)};
}

DecodedBlock SpanSource::readSpan() {
    const std::size_t frameBytes =
        static_cast<std::size_t>(inner_.channels) * sampleBytes(inner_.type);
    while (position_ < end_ && !cancelled()) {
        const std::size_t piece = pieceAt(position_);
        if (!positioned_ || piece != piece_)
            prepare(piece);
        const std::int64_t pieceEnd = starts_[piece + 1];
        const std::int64_t limit = std::min(pieceEnd, end_);
        DecodedBlock block;
        if (!pieceExhausted_) {
            const DecodedBlock decoded = decoder_->read();
            if (decoded.frames == 0) {
                pieceExhausted_ = true;
                if (shortfalls_ && !cancelled())
                    shortfalls_->record(piece, position_, pieceEnd);
                continue;
            }
            auto drop = static_cast<std::size_t>(
                std::min<std::int64_t>(skip_, static_cast<std::int64_t>(decoded.frames)));
            skip_ -= static_cast<std::int64_t>(drop);
            const std::size_t frames = std::min<std::size_t>(
                decoded.frames - drop, static_cast<std::size_t>(limit - position_));
            if (frames == 0)
                continue;
            block = {static_cast<const std::uint8_t*>(decoded.data) + drop * frameBytes, frames,
                     position_};
        } else {
            block = silence(std::min(limit - position_, SilenceBlockFrames));
        }
        position_ += static_cast<std::int64_t>(block.frames);
        // The block's samples stay in the decoder's buffer: the decoder is released on the
        // next read when the piece is done.
        if (position_ >= pieceEnd)
            positioned_ = false;
        return block;
    }
    return {};
}

bool SpanSource::damaged() const {
    return damaged_ || (decoder_ && decoder_->damaged());
}

bool SpanSource::cancelled() const {
    // Relaxed order is enough, as the flag announces no other data.
    return cancel_ != nullptr && cancel_->load(std::memory_order_relaxed);
}

bool SpanSource::exactSeekDecodesFromStart() const {
    // One such piece decides for the whole span, since a reader cannot choose per piece.
    return std::any_of(layout_->pieces.begin(), layout_->pieces.end(),
                       [](const SpanPiece& piece) { return piece.exactSeekDecodesFromStart; });
}

} // namespace audio
