#include "audio/decode/PartDecoder.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <numeric>
#include <optional>
#include <string>
#include <thread>

namespace audio {

std::vector<FrameRange> splitRange(std::int64_t start, std::int64_t end, unsigned count,
                                   std::int64_t minimum, std::int64_t align) {
    std::vector<FrameRange> parts;
    if (end <= start)
        return parts;
    align = std::max<std::int64_t>(align, 1);
    const std::int64_t length = end - start;
    const std::int64_t pieces = std::clamp<std::int64_t>(minimum > 0 ? length / minimum : 1, 1,
                                                         std::max<std::int64_t>(count, 1));
    std::int64_t from = start;
    for (std::int64_t i = 1; i <= pieces; ++i) {
        const std::int64_t to = i == pieces ? end : (start + length * i / pieces) / align * align;
        if (to > from) {
            parts.push_back({from, to});
            from = to;
        }
    }
    return parts;
}

namespace {

std::size_t bytesPerFrame(const OutputFormat& format) {
    const std::size_t sample = format.type == SampleType::Int16 ? 2 : 4;
    return sample * static_cast<std::size_t>(std::max(format.channels, 0));
}

DecodedBlock advance(const DecodedBlock& block, std::size_t frames, std::size_t frameBytes) {
    return {static_cast<const char*>(block.data) + frames * frameBytes, block.frames - frames,
            block.sourceFrame + static_cast<std::int64_t>(frames)};
}

// One decode of a request: the workers take the parts in turn, or each its run of them.
class PartRun {
public:
    PartRun(const SourceOpener& open, const PartsRequest& request, PartSink& sink,
            const SampleSource& first)
        : open_(open), request_(request), sink_(sink), outcomes_(request.parts.size()),
          order_(request.parts.size()) {
        std::iota(order_.begin(), order_.end(), std::size_t{0});
        const int rate = request.output.sampleRate;
        resampled_ = rate != 0 && rate != first.sampleRate();
        sequential_ = resampled_ || (request.precision == SeekPrecision::SampleExact &&
                                     first.exactSeekDecodesFromStart());
        if (sequential_)
            std::sort(order_.begin(), order_.end(), [this](std::size_t a, std::size_t b) {
                return request_.parts[a].start < request_.parts[b].start;
            });
        for (const FrameRange& part : request.parts)
            openRange_ = openRange_ || part.end == ToSourceEnd;
        const std::size_t runs = request.inRuns ? workers() : 1;
        for (std::size_t run = 0; run < runs; ++run)
            runs_.push_back({order_.size() * run / runs, order_.size() * (run + 1) / runs});
    }

    unsigned workers() const {
        if (sequential_)
            return 1;
        return static_cast<unsigned>(
            std::clamp<std::size_t>(request_.workers, 1, std::max<std::size_t>(order_.size(), 1)));
    }
    bool sequential() const { return sequential_; }

    void work(unsigned number, std::unique_ptr<SampleSource> source) {
        Worker worker{std::move(source), true, {}};
        for (std::optional<std::size_t> slot = take(number); slot; slot = take(number)) {
            const std::size_t index = order_[*slot];
            outcomes_[index] = decodePart(index, worker);
            if (outcomes_[index].status == PartStatus::Short && openRange_) {
                const std::int64_t reached =
                    request_.parts[index].start + outcomes_[index].delivered;
                std::int64_t known = sourceEnd_.load();
                while (reached < known && !sourceEnd_.compare_exchange_weak(known, reached)) {
                }
            }
            sink_.end(index, outcomes_[index]);
        }
    }

    PartsSummary summary() const {
        PartsSummary summary;
        summary.sequential = sequential_;
        std::vector<std::size_t> ascending(order_);
        std::sort(ascending.begin(), ascending.end(), [this](std::size_t a, std::size_t b) {
            return request_.parts[a].start < request_.parts[b].start;
        });
        std::int64_t covered = ascending.empty() ? 0 : request_.parts[ascending.front()].start;
        bool ended = false;
        for (const std::size_t index : ascending) {
            const FrameRange& part = request_.parts[index];
            const PartOutcome& outcome = outcomes_[index];
            switch (outcome.status) {
            case PartStatus::Cancelled:
                summary.cancelled = true;
                ended = true;
                continue;
            case PartStatus::Failed:
                summary.damaged = true;
                ended = true;
                continue;
            case PartStatus::Skipped:
                ended = true;
                continue;
            case PartStatus::Complete:
            case PartStatus::Short:
                break;
            }
            // Frames past where the source was found to end, or after a hole, do not join.
            if (ended || part.start != covered) {
                summary.damaged = summary.damaged || outcome.delivered > 0;
                continue;
            }
            covered += outcome.delivered;
            if (outcome.status == PartStatus::Short) {
                ended = true;
                summary.damaged = summary.damaged || !openRange_;
            }
        }
        summary.end = covered;
        summary.cancelled = summary.cancelled || cancelled();
        summary.complete = !summary.damaged && !summary.cancelled;
        return summary;
    }

private:
    struct Worker {
        std::unique_ptr<SampleSource> source;
        bool fresh = false;   // opened, nothing read or positioned yet
        DecodedBlock pending; // the rest of a block that reaches into the next part
    };

    struct Run {
        std::size_t next = 0; // slots of order_ [next, end) not begun yet
        std::size_t end = 0;
    };

    // The next slot of the worker's own run, or else the last one not begun of the run with
    // the most left.
    std::optional<std::size_t> take(unsigned number) {
        std::lock_guard lock(runsMutex_);
        Run& own = runs_[runs_.size() == 1 ? 0 : number];
        if (own.next < own.end)
            return own.next++;
        Run* longest = nullptr;
        for (Run& run : runs_)
            if (run.next < run.end &&
                (!longest || run.end - run.next > longest->end - longest->next))
                longest = &run;
        if (!longest)
            return std::nullopt;
        return --longest->end;
    }

    bool cancelled() const { return stopped_ || (request_.cancel && request_.cancel->load()); }

    std::unique_ptr<SampleSource> openSource() const {
        auto opened = open_(request_.cancel);
        if (!opened)
            return nullptr;
        (*opened)->setOutput(request_.output);
        return std::move(*opened);
    }

    std::int64_t rangeEnd() const {
        if (openRange_)
            return ToSourceEnd;
        std::int64_t end = 0;
        for (const FrameRange& part : request_.parts)
            end = std::max(end, part.end);
        return end;
    }

    PartOutcome decodePart(std::size_t index, Worker& worker) {
        const FrameRange& part = request_.parts[index];
        if (cancelled())
            return {PartStatus::Cancelled, 0};
        if (openRange_ && part.start >= sourceEnd_)
            return {PartStatus::Skipped, 0};
        // Side by side, a source that broke off in an earlier part is not used again: which
        // worker takes which part is chance, and that must not decide a part's outcome.
        if (worker.source && !sequential_ && worker.source->damaged())
            worker.source.reset();
        if (!worker.source) {
            worker.source = openSource();
            worker.fresh = true;
            if (!worker.source)
                return {cancelled() ? PartStatus::Cancelled : PartStatus::Failed, 0};
        }
        // One pass reads on from part to part; side by side every part is sought.
        const bool readOn = sequential_ && !worker.fresh;
        if (!readOn) {
            worker.pending = {};
            if (!(worker.fresh && part.start == 0) &&
                !worker.source->seek(part.start, request_.precision)) {
                // Reached by decoding from the start instead, dropping what comes before.
                worker.source = openSource();
                if (!worker.source)
                    return {cancelled() ? PartStatus::Cancelled : PartStatus::Failed, 0};
            }
            worker.source->setEnd(sequential_ ? rangeEnd() : part.end);
        }
        // A source that decoded earlier parts may carry their damage already.
        const bool damagedBefore = !worker.fresh && worker.source->damaged();
        worker.fresh = false;
        sink_.begin(index, part);
        return deliver(index, part, worker, damagedBefore);
    }

    PartOutcome deliver(std::size_t index, const FrameRange& part, Worker& worker,
                        bool damagedBefore) {
        SampleSource& source = *worker.source;
        const std::size_t frameBytes = bytesPerFrame(source.output());
        std::int64_t delivered = 0;
        const auto whole = [&] {
            return part.end != ToSourceEnd && part.start + delivered >= part.end;
        };
        for (;;) {
            if (whole())
                break;
            if (cancelled())
                return {PartStatus::Cancelled, delivered};
            DecodedBlock block = worker.pending.frames > 0 ? worker.pending : source.read();
            worker.pending = {};
            if (block.frames == 0)
                break;
            if (resampled_)
                block.sourceFrame = part.start + delivered;
            if (delivered == 0 && block.sourceFrame < part.start) {
                const auto lead = static_cast<std::size_t>(std::min<std::int64_t>(
                    part.start - block.sourceFrame, static_cast<std::int64_t>(block.frames)));
                block = advance(block, lead, frameBytes);
                if (block.frames == 0)
                    continue;
            }
            if (block.sourceFrame != part.start + delivered)
                return {PartStatus::Failed, delivered};
            std::size_t take = block.frames;
            if (part.end != ToSourceEnd)
                take = static_cast<std::size_t>(std::min<std::int64_t>(
                    static_cast<std::int64_t>(take), part.end - block.sourceFrame));
            if (take < block.frames)
                worker.pending = advance(block, take, frameBytes);
            block.frames = take;
            if (!sink_.consume(index, block)) {
                stopped_ = true;
                return {PartStatus::Cancelled, delivered};
            }
            delivered += static_cast<std::int64_t>(take);
        }
        if (source.damaged() && !damagedBefore)
            return {PartStatus::Failed, delivered};
        if (whole())
            return {PartStatus::Complete, delivered};
        if (source.cancelled() || cancelled())
            return {PartStatus::Cancelled, delivered};
        if (part.end != ToSourceEnd)
            return {PartStatus::Short, delivered};
        return {PartStatus::Complete, delivered};
    }

    const SourceOpener& open_;
    const PartsRequest& request_;
    PartSink& sink_;
    std::vector<PartOutcome> outcomes_; // each written by the worker that took the part
    std::vector<std::size_t> order_;
    std::mutex runsMutex_;
    std::vector<Run> runs_;
    std::atomic<bool> stopped_{false};
    std::atomic<std::int64_t> sourceEnd_{std::numeric_limits<std::int64_t>::max()};
    bool resampled_ = false;
    bool sequential_ = false;
    bool openRange_ = false;
};

} // namespace

zendarc::Result<PartsSummary> decodeInParts(const SourceOpener& open,
                                            std::unique_ptr<SampleSource> first,
                                            const PartsRequest& request, PartSink& sink) {
    if (!first) {
        auto opened = open(request.cancel);
        if (!opened)
            return opened.failure();
        first = std::move(*opened);
    }
    first->setOutput(request.output);
    PartRun run(open, request, sink, *first);
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < run.workers(); ++i)
        helpers.emplace_back([&run, i] { run.work(i, nullptr); });
    run.work(0, std::move(first));
    for (std::thread& helper : helpers)
        helper.join();
    return run.summary();
}

} // namespace audio
