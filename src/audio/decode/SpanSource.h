// A span of clock time as one source: parts of files and silent gaps back to back on one
// frame axis. The axis has the highest sample rate and the most channels among the files;
// a part lies at frames [round(startNanos * rate / 1e9), round(endNanos * rate / 1e9)), its
// file is resampled where its format differs and padded with silence or cut to exactly that
// many frames. A gap, and a file that cannot be opened or read, is silence; the latter
// counts as damage; a file that ends before its piece does is silence to the piece's end,
// recorded in the span's shortfalls when it has a record. Files are opened as reading reaches them,
// one at a time. Output at another rate (the sound card's) goes through one resampler for the whole
// span, so part boundaries stay seamless; positions are always frames of the span's axis.
#pragma once

#include "audio/decode/AudioDecoder.h"
#include "audio/decode/SpanShortfalls.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

struct SwrContext;

namespace audio {

struct SpanPiece {
    std::filesystem::path file; // empty for a gap
    int fileRate = 0;           // the file's own rate and channels, 0 for a gap
    int fileChannels = 0;
    std::int64_t firstFrame = 0; // frames [firstFrame, endFrame) of the file at its own rate
    std::int64_t endFrame = 0;
    std::int64_t startNanos = 0; // where the piece lies from the span's start; end exclusive
    std::int64_t endNanos = 0;
    bool exactSeekDecodesFromStart = false;
};

struct SpanLayout {
    int sampleRate = 0;
    int channels = 0;
    std::vector<SpanPiece> pieces;

    // Frames of the axis, up to the end of the last piece.
    std::int64_t frames() const;
    // The first frame of piece i on an axis at rate (i == pieces.size(): the end).
    std::int64_t pieceStart(std::size_t piece, int rate) const;
};

// Lays out pieces on the axis of their files: the highest rate and the most channels, or
// 44.1 kHz stereo when every piece is a gap.
SpanLayout makeSpanLayout(std::vector<SpanPiece> pieces);

// round(nanos * rate / 1e9) for nanos >= 0, without overflow.
std::int64_t framesAtNanos(std::int64_t nanos, int rate);

class SpanSource : public SampleSource {
public:
    using FileOpen = DecoderOpen;

    SpanSource(std::shared_ptr<const SpanLayout> layout, const std::atomic<bool>* cancel,
               FileOpen open = AudioDecoder::open,
               std::shared_ptr<SpanShortfalls> shortfalls = nullptr);
    ~SpanSource() override;
    SpanSource(const SpanSource&) = delete;
    SpanSource& operator=(const SpanSource&) = delete;

    // An opener for the editor's readers; opening a span source itself never fails.
    static SourceOpener opener(std::shared_ptr<const SpanLayout> layout,
                               FileOpen open = AudioDecoder::open,
                               std::shared_ptr<SpanShortfalls> shortfalls = nullptr);

    int sampleRate() const override { return layout_->sampleRate; }
    int channels() const override { return layout_->channels; }
    void setOutput(const OutputFormat& format) override;
    const OutputFormat& output() const override { return output_; }
    bool seek(std::int64_t frame, SeekPrecision precision = SeekPrecision::SampleExact) override;
    void setEnd(std::int64_t frame) override;
    DecodedBlock read() override;
    bool damaged() const override;
    bool cancelled() const override;
    bool exactSeekDecodesFromStart() const override;

private:
    static constexpr std::size_t NoPiece = static_cast<std::size_t>(-1);

    std::size_t pieceAt(std::int64_t frame) const;
    // The next block on the span's axis, in inner_.
    DecodedBlock readSpan();
    DecodedBlock resample(const DecodedBlock& block);
    void prepare(std::size_t piece);
    void release();
    DecodedBlock silence(std::int64_t frames);

    std::shared_ptr<const SpanLayout> layout_;
    const std::atomic<bool>* cancel_;
    FileOpen open_;
    std::shared_ptr<SpanShortfalls> shortfalls_;
    OutputFormat output_;
    OutputFormat inner_; // the span's rate; floating point when it is resampled for output_
    std::vector<std::int64_t> starts_; // piece starts on the span's axis, and the end
    SeekPrecision precision_ = SeekPrecision::SampleExact;
    std::unique_ptr<AudioDecoder> decoder_;
    std::size_t piece_ = NoPiece; // the piece decoder_ (or its silence) belongs to
    bool positioned_ = false;     // the decoder stands at position_
    bool pieceExhausted_ = false; // the rest of the piece is silence
    std::int64_t position_ = 0;   // next frame of the span
    std::int64_t end_ = 0;
    std::int64_t skip_ = 0; // frames of the decoder to drop before position_
    std::vector<std::uint8_t> silence_;
    SwrContext* resampler_ = nullptr;
    bool resamplerFlushed_ = false;
    std::vector<std::uint8_t> resampled_;
    bool damaged_ = false;
};

} // namespace audio
