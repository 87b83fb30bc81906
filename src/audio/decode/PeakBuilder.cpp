#include "audio/decode/PeakBuilder.h"

#include "audio/decode/FfmpegSetup.h"
#include "audio/decode/PartDecoder.h"
#include "audio/decode/WavLayout.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <tuple>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace audio {

namespace {

constexpr std::size_t BatchBuckets = 1024;
// Buckets of a WAV taken in one read: small enough to stay in the processor's cache.
constexpr std::int64_t ReadBuckets = 128;
// Shorter segments would spend more on opening and pre-roll than they save.
constexpr double MinSegmentSeconds = 20.0;
// The part in view is shared out more finely, so that it is in soon.
constexpr double MinWantedSegmentSeconds = 10.0;
// Segments planned per thread. Each thread decodes a run of them in a row, and one that is
// done takes those a slower one has not begun, so a busy core delays the whole by one
// segment rather than by its thread's share.
constexpr unsigned SegmentsPerThread = 4;

// Min/max of each channel over frames interleaved 16-bit samples.
void bucketPeaks(const std::int16_t* samples, std::size_t frames, int channels, Peak* out) {
    std::size_t done = 0;
#if defined(__SSE2__)
    if (channels == 1 || channels == 2) {
        // One vector holds eight samples: eight mono frames or four stereo ones. For 441 stereo
        // frames that is 882 / 8 = 110 vectors, which cover 440 frames and leave the last one to
        // the plain loop below.
        const std::size_t vectors = frames * static_cast<std::size_t>(channels) / 8;
        __m128i low = _mm_set1_epi16(32767);
        __m128i high = _mm_set1_epi16(-32768);
        for (std::size_t i = 0; i < vectors; ++i) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples) + i);
            low = _mm_min_epi16(low, v);
            high = _mm_max_epi16(high, v);
        }
        // Fold the lanes: stereo keeps left in lane 0 and right in lane 1.
        low = _mm_min_epi16(low, _mm_shuffle_epi32(low, _MM_SHUFFLE(1, 0, 3, 2)));
        high = _mm_max_epi16(high, _mm_shuffle_epi32(high, _MM_SHUFFLE(1, 0, 3, 2)));
        low = _mm_min_epi16(low, _mm_shuffle_epi32(low, _MM_SHUFFLE(2, 3, 0, 1)));
        high = _mm_max_epi16(high, _mm_shuffle_epi32(high, _MM_SHUFFLE(2, 3, 0, 1)));
        // Mono has no left and right to keep apart, so one more fold joins lanes 0 and 1.
        if (channels == 1) {
            low = _mm_min_epi16(low, _mm_shufflelo_epi16(low, _MM_SHUFFLE(2, 3, 0, 1)));
            high = _mm_max_epi16(high, _mm_shufflelo_epi16(high, _MM_SHUFFLE(2, 3, 0, 1)));
        }
        for (int channel = 0; channel < channels; ++channel) {
            // The lane number must be a compile-time constant, hence the choice between two calls.
            // The lane comes back zero-extended; the cast to int16_t below restores its sign.
            const auto lane = channel == 0 ? _mm_extract_epi16(low, 0) : _mm_extract_epi16(low, 1);
            const auto top = channel == 0 ? _mm_extract_epi16(high, 0) : _mm_extract_epi16(high, 1);
            // Without a full vector, low and high still hold their start values, which are no
            // samples.
            if (vectors > 0) {
                out[channel].include(
                    {static_cast<std::int16_t>(lane), static_cast<std::int16_t>(top)});
            }
        }
        done = vectors * 8 / static_cast<std::size_t>(channels);
    }
#endif
    for (std::size_t frame = done; frame < frames; ++frame)
        for (int channel = 0; channel < channels; ++channel) {
            const std::int16_t value = samples[frame * static_cast<std::size_t>(channels) +
                                               static_cast<std::size_t>(channel)];
            out[channel].include({value, value});
        }
}

// Reads exactly bytes at offset unless the file ends first; the count read, or -1 on a
// read error.
std::int64_t readFully(int descriptor, void* into, std::size_t bytes, std::int64_t offset) {
    // pread takes its own offset and moves no file position, so the worker threads can share one
    // descriptor. It may return less than asked, hence the loop.
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t got = ::pread(descriptor, static_cast<char*>(into) + done, bytes - done,
                                    static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

// Turns each part's samples into peaks, bucket by bucket, and writes them to the store in
// batches. Every part starts on a bucket's first frame.
class PeakSink : public PartSink {
public:
    PeakSink(PeakStore& store, const std::function<void()>& progress, std::size_t parts,
             const std::vector<SampleTap*>& taps)
        : store_(store), progress_(progress), parts_(parts), taps_(taps) {}

    void begin(std::size_t part, const FrameRange& range) override {
        Part& state = parts_[part];
        state.start = range.start;
        state.batchFirst = range.start / PeakStore::BucketFrames;
        for (SampleTap* tap : taps_)
            tap->begin(part, range.start);
    }

    bool consume(std::size_t part, const DecodedBlock& block) override {
        Part& state = parts_[part];
        const auto* samples = static_cast<const std::int16_t*>(block.data);
        for (SampleTap* tap : taps_)
            tap->samples(part, samples, block.frames);
        const std::size_t width = widthOf(state);
        for (std::size_t done = 0; done < block.frames;) {
            const auto take = std::min<std::size_t>(
                block.frames - done,
                static_cast<std::size_t>(PeakStore::BucketFrames - state.inBucket));
            bucketPeaks(samples + done * width, take, channels_, state.current.data());
            done += take;
            state.inBucket += static_cast<std::int64_t>(take);
            if (state.inBucket == PeakStore::BucketFrames) {
                closeBucket(state);
                if (state.batch.size() >= BatchBuckets * width)
                    flush(state);
            }
        }
        return true;
    }

    void end(std::size_t part, const PartOutcome& outcome) override {
        Part& state = parts_[part];
        if (state.inBucket > 0)
            closeBucket(state);
        flush(state);
        for (SampleTap* tap : taps_)
            tap->end(part, outcome.delivered, outcome.status == PartStatus::Failed);
        const std::int64_t reached = state.start + outcome.delivered;
        std::int64_t known = end_.load();
        while (reached > known && !end_.compare_exchange_weak(known, reached)) {
        }
    }

    void setChannels(int channels) { channels_ = channels; }
    // The furthest frame any part reached: a damaged part in the middle does not make the
    // file shorter.
    std::int64_t end() const { return end_; }

private:
    struct Part {
        std::vector<Peak> current; // the bucket being filled, one per channel
        std::vector<Peak> batch;
        std::int64_t start = 0;
        std::int64_t batchFirst = 0;
        std::int64_t inBucket = 0;
    };

    std::size_t widthOf(Part& state) const {
        const auto width = static_cast<std::size_t>(channels_);
        if (state.current.size() != width) {
            state.current.assign(width, Peak{});
            state.batch.reserve(BatchBuckets * width);
        }
        return width;
    }

    static void closeBucket(Part& state) {
        state.batch.insert(state.batch.end(), state.current.begin(), state.current.end());
        std::fill(state.current.begin(), state.current.end(), Peak{});
        state.inBucket = 0;
    }

    void flush(Part& state) {
        if (state.batch.empty())
            return;
        const std::size_t buckets = state.batch.size() / static_cast<std::size_t>(channels_);
        store_.write(state.batchFirst, state.batch.data(), buckets);
        state.batchFirst += static_cast<std::int64_t>(buckets);
        state.batch.clear();
        if (progress_)
            progress_();
    }

    PeakStore& store_;
    const std::function<void()>& progress_;
    std::vector<Part> parts_;
    const std::vector<SampleTap*>& taps_;
    int channels_ = 0;
    std::atomic<std::int64_t> end_{0};
};

// The parts laid out for as many runs as threads (PartsRequest::inRuns): each run starts with
// its share of the wanted parts in a row, so that all threads begin on the part in view, and
// goes on with parts of the rest in a row.
std::vector<FrameRange> wantedFirstInRuns(const std::vector<FrameRange>& wanted,
                                          const std::vector<FrameRange>& rest, unsigned threads) {
    const std::size_t count = wanted.size() + rest.size();
    const std::size_t runs = std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(count, 1));
    std::vector<std::vector<FrameRange>> laid(runs);
    for (std::size_t i = 0; i < wanted.size(); ++i)
        laid[i * runs / wanted.size()].push_back(wanted[i]);
    std::vector<FrameRange> parts;
    std::size_t next = 0;
    for (std::size_t run = 0; run < runs; ++run) {
        const std::size_t size = count * (run + 1) / runs - count * run / runs;
        while (laid[run].size() < size && next < rest.size())
            laid[run].push_back(rest[next++]);
        parts.insert(parts.end(), laid[run].begin(), laid[run].end());
    }
    parts.insert(parts.end(), rest.begin() + static_cast<std::ptrdiff_t>(next), rest.end());
    return parts;
}

} // namespace

PeakBuilder::PeakBuilder(std::filesystem::path file, const StreamInfo& info,
                         std::int64_t estimatedFrames, std::shared_ptr<PeakStore> store,
                         std::function<void()> progress,
                         std::function<void(const PeakResult&)> done, unsigned threads,
                         OpenFunction open, std::vector<SampleTap*> taps)
    : file_(std::move(file)), info_(info), store_(std::move(store)), progress_(std::move(progress)),
      done_(std::move(done)), taps_(std::move(taps)), source_(fileSource(file_, std::move(open))) {
    if (threads == 0)
        threads = availableCores();
    // A header may claim anything; beyond two days the levels grow as the peaks come in.
    constexpr std::int64_t ReserveLimitSeconds = 48 * 3600;
    if (estimatedFrames > 0 && estimatedFrames < ReserveLimitSeconds * info_.sampleRate)
        store_->reserve(estimatedFrames + estimatedFrames / 64);

    if constexpr (std::endian::native == std::endian::little) {
        if (const auto layout = readPcm16WavLayout(file_); layout &&
                                                           layout->channels == info_.channels &&
                                                           layout->sampleRate == info_.sampleRate) {
            wavFrames_ = layout->frames;
            wavTruncatedAt_ = layout->frames;
            readWav(layout->dataOffset, layout->frames, threads);
            if (!threads_.empty())
                return;
            wavFrames_ = -1;
        }
    }

    std::vector<FrameRange> parts = splitRange(
        0, estimatedFrames, threads * SegmentsPerThread,
        static_cast<std::int64_t>(MinSegmentSeconds * info_.sampleRate), PeakStore::BucketFrames);
    // The estimate only plans the parts: the last one runs to where the file ends.
    if (parts.empty())
        parts.push_back({0, ToSourceEnd});
    parts.back().end = ToSourceEnd;
    startDecoding(std::move(parts), threads);
}

PeakBuilder::PeakBuilder(SourceOpener open, int sampleRate, std::int64_t frames,
                         std::shared_ptr<PeakStore> store, std::function<void()> progress,
                         std::function<void(const PeakResult&)> done, std::int64_t firstWanted,
                         std::int64_t endWanted, unsigned threads)
    : store_(std::move(store)), progress_(std::move(progress)), done_(std::move(done)),
      source_(std::move(open)), knownFrames_(std::max<std::int64_t>(frames, 0)) {
    if (threads == 0)
        threads = availableCores();
    store_->reserve(knownFrames_);
    const auto minimum = static_cast<std::int64_t>(MinSegmentSeconds * sampleRate);
    const auto toBucket = [this](std::int64_t frame) {
        return std::clamp<std::int64_t>(frame / PeakStore::BucketFrames * PeakStore::BucketFrames,
                                        0, knownFrames_);
    };
    std::int64_t wantedStart = toBucket(firstWanted);
    std::int64_t wantedEnd = toBucket(endWanted + PeakStore::BucketFrames - 1);
    if (endWanted >= knownFrames_)
        wantedEnd = knownFrames_;
    if (wantedEnd <= wantedStart) {
        wantedStart = 0;
        wantedEnd = knownFrames_;
    }
    // A short part in view is one segment per thread, so that all of it comes in at once; a
    // long one is shared out like the rest.
    const unsigned segments = threads * SegmentsPerThread;
    const bool longWanted = wantedEnd - wantedStart >= std::int64_t{segments} * minimum;
    const std::vector<FrameRange> wanted = splitRange(
        wantedStart, wantedEnd, longWanted ? segments : threads,
        static_cast<std::int64_t>(MinWantedSegmentSeconds * sampleRate), PeakStore::BucketFrames);
    std::vector<FrameRange> others;
    // The rest in segments of about equal length on both sides of the part in view.
    const std::int64_t rest = knownFrames_ - (wantedEnd - wantedStart);
    if (rest > 0) {
        const auto before = static_cast<unsigned>(
            std::llround(double(segments) * double(wantedStart) / double(rest)));
        for (const auto& [from, to, share] :
             {std::tuple{std::int64_t{0}, wantedStart, std::max(before, 1u)},
              std::tuple{wantedEnd, knownFrames_,
                         std::max(segments - std::min(before, segments), 1u)}}) {
            const std::vector<FrameRange> more =
                splitRange(from, to, share, minimum, PeakStore::BucketFrames);
            others.insert(others.end(), more.begin(), more.end());
        }
    }
    startDecoding(wantedFirstInRuns(wanted, others, threads), threads);
}

void PeakBuilder::startDecoding(std::vector<FrameRange> parts, unsigned threads) {
    running_ = 1;
    threads_.emplace_back([this, parts = std::move(parts), threads] {
        PeakSink sink(*store_, progress_, parts.size(), taps_);
        auto opened = source_(&cancel_);
        if (opened) {
            std::unique_ptr<SampleSource> first = std::move(*opened);
            sink.setChannels(first->channels());
            for (SampleTap* tap : taps_)
                tap->prepare(parts.size(), first->sampleRate(), first->channels());
            PartsRequest request;
            request.parts = parts;
            request.workers = threads;
            request.inRuns = true;
            request.output = {SampleType::Int16, 0, 0};
            // Peaks do not need the last bit that an exact seek would cost.
            request.precision = SeekPrecision::Settled;
            request.cancel = &cancel_;
            const auto summary = decodeInParts(source_, std::move(first), request, sink);
            decodedEnd_ = sink.end();
            decodeDamaged_ = summary->damaged;
        } else {
            decodeDamaged_ = !cancel_;
        }
        segmentFinished();
    });
}

// Joins before closing, because the WAV workers read from wavFile_ until they return. The
// callbacks run on these threads, so they must not destroy the builder: a thread cannot join
// itself.
PeakBuilder::~PeakBuilder() {
    cancel();
    for (std::thread& thread : threads_)
        thread.join();
    if (wavFile_ >= 0)
        ::close(wavFile_);
}

void PeakBuilder::cancel() {
    cancel_ = true;
}

// The samples are copied out with pread rather than mapped: a file that another program
// shortens meanwhile then reads short, which counts as damage, where a mapping would kill
// the process with SIGBUS on the first page past the new end.
void PeakBuilder::readWav(std::int64_t dataOffset, std::int64_t frames, unsigned threads) {
    if (frames <= 0)
        return;
    wavFile_ = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    if (wavFile_ < 0)
        return;
    posix_fadvise(wavFile_, 0, 0, POSIX_FADV_SEQUENTIAL);
    const std::int64_t buckets = (frames + PeakStore::BucketFrames - 1) / PeakStore::BucketFrames;
    const auto count = static_cast<unsigned>(std::clamp<std::int64_t>(
        buckets / static_cast<std::int64_t>(BatchBuckets * 4), 1, threads));
    running_ = static_cast<int>(count);
    for (SampleTap* tap : taps_)
        tap->prepare(count, info_.sampleRate, info_.channels);
    for (unsigned i = 0; i < count; ++i) {
        const std::int64_t first = buckets * i / count;
        const std::int64_t last = buckets * (i + 1) / count;
        threads_.emplace_back([this, dataOffset, frames, first, last, stretch = std::size_t{i}] {
            readWavBuckets(dataOffset, frames, first, last, stretch);
            segmentFinished();
        });
    }
}

void PeakBuilder::readWavBuckets(std::int64_t dataOffset, std::int64_t frames, std::int64_t first,
                                 std::int64_t last, std::size_t stretch) {
    const int channels = info_.channels;
    const auto width = static_cast<std::size_t>(channels);
    const std::int64_t frameBytes = 2 * static_cast<std::int64_t>(channels);
    std::vector<Peak> batch(BatchBuckets * width);
    std::vector<std::int16_t> samples(
        static_cast<std::size_t>(ReadBuckets * PeakStore::BucketFrames) * width);
    bool tapBegun = false;
    std::int64_t delivered = 0;
    bool shortened = false;
    for (std::int64_t bucket = first; bucket < last && !cancel_ && !shortened;) {
        const std::int64_t batchEnd =
            std::min(last, bucket + static_cast<std::int64_t>(BatchBuckets));
        std::fill(batch.begin(), batch.end(), Peak{});
        std::int64_t b = bucket;
        while (b < batchEnd && !shortened) {
            const std::int64_t readEnd = std::min(batchEnd, b + ReadBuckets);
            const std::int64_t from = b * PeakStore::BucketFrames;
            const std::int64_t to = std::min(frames, readEnd * PeakStore::BucketFrames);
            const std::int64_t wanted = (to - from) * frameBytes;
            const std::int64_t got =
                readFully(wavFile_, samples.data(), static_cast<std::size_t>(wanted),
                          dataOffset + from * frameBytes);
            const std::int64_t present = std::max<std::int64_t>(got, 0) / frameBytes;
            if (!tapBegun && !taps_.empty()) {
                for (SampleTap* tap : taps_)
                    tap->begin(stretch, from);
                tapBegun = true;
            }
            for (SampleTap* tap : taps_)
                tap->samples(stretch, samples.data(), static_cast<std::size_t>(present));
            delivered += present;
            for (std::int64_t at = 0; at < present; at += PeakStore::BucketFrames) {
                const std::int64_t take = std::min(present - at, PeakStore::BucketFrames);
                bucketPeaks(
                    samples.data() + at * channels, static_cast<std::size_t>(take), channels,
                    &batch[static_cast<std::size_t>(b - bucket + at / PeakStore::BucketFrames) *
                           width]);
            }
            if (got != wanted) {
                shortened = true;
                wavDamaged_ = true;
                const std::int64_t end = from + present;
                std::int64_t known = wavTruncatedAt_.load();
                while (end < known && !wavTruncatedAt_.compare_exchange_weak(known, end)) {
                }
            }
            b = readEnd;
        }
        const std::int64_t written = shortened ? b - bucket : batchEnd - bucket;
        store_->write(bucket, batch.data(), static_cast<std::size_t>(written));
        if (progress_)
            progress_();
        bucket = batchEnd;
    }
    for (SampleTap* tap : taps_)
        tap->end(stretch, delivered, shortened);
}

void PeakBuilder::segmentFinished() {
    if (--running_ != 0)
        return;
    PeakResult result;
    result.cancelled = cancel_;
    if (wavFrames_ >= 0) {
        result.frames = std::min(wavFrames_, wavTruncatedAt_.load());
        result.damaged = wavDamaged_;
    } else {
        result.frames = knownFrames_ >= 0 ? knownFrames_ : decodedEnd_;
        result.damaged = decodeDamaged_;
    }
    finished_ = true;
    if (done_)
        done_(result);
}

} // namespace audio
