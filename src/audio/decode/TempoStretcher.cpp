#include "audio/decode/TempoStretcher.h"

#include "audio/decode/FfmpegSetup.h"
#include "audio/decode/OpenFailure.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace audio {

struct TempoStretcher::Filter {
    AVFilterGraph* graph = nullptr;
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
    AVFrame* frame = nullptr;
    AVSampleFormat format = AV_SAMPLE_FMT_NONE;
    int rate = 0;
    int channels = 0;

    ~Filter() {
        av_frame_free(&frame);
        avfilter_graph_free(&graph);
    }
};

namespace {

zendarc::Failure filterFailure(const std::string& detail) {
    return zendarc::Failure{"Sneller of langzamer afspelen kan hier niet worden ingesteld.",
                            detail};
}

} // namespace

zendarc::Result<std::unique_ptr<TempoStretcher>>
TempoStretcher::create(SampleType type, int rate, int channels, double speed) {
    initialiseFfmpeg();
    if (speed < MinimumSpeed || speed > MaximumSpeed || rate <= 0 || channels <= 0)
        return filterFailure("speed " + std::to_string(speed) + " at " + std::to_string(rate) +
                             " Hz, " + std::to_string(channels) + " channels");
    auto filter = std::make_unique<Filter>();
    filter->format = type == SampleType::Float32 ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_S16;
    filter->rate = rate;
    filter->channels = channels;
    filter->graph = avfilter_graph_alloc();
    filter->frame = av_frame_alloc();
    if (filter->graph == nullptr || filter->frame == nullptr)
        return filterFailure("out of memory");
    // One filter on the playback thread: no worker threads of the graph's own.
    filter->graph->nb_threads = 1;

    AVChannelLayout layout;
    av_channel_layout_default(&layout, channels);
    char layoutName[64] = {};
    av_channel_layout_describe(&layout, layoutName, sizeof layoutName);
    av_channel_layout_uninit(&layout);
    const std::string sourceArguments =
        "time_base=1/" + std::to_string(rate) + ":sample_rate=" + std::to_string(rate) +
        ":sample_fmt=" + av_get_sample_fmt_name(filter->format) + ":channel_layout=" + layoutName;
    char tempoArguments[64];
    std::snprintf(tempoArguments, sizeof tempoArguments, "tempo=%.6f", speed);

    AVFilterContext* tempo = nullptr;
    int status =
        avfilter_graph_create_filter(&filter->source, avfilter_get_by_name("abuffer"), "in",
                                     sourceArguments.c_str(), nullptr, filter->graph);
    if (status >= 0)
        status = avfilter_graph_create_filter(&tempo, avfilter_get_by_name("atempo"), "tempo",
                                              tempoArguments, nullptr, filter->graph);
    if (status >= 0)
        status = avfilter_graph_create_filter(&filter->sink, avfilter_get_by_name("abuffersink"),
                                              "out", nullptr, nullptr, filter->graph);
    if (status >= 0)
        status = avfilter_link(filter->source, 0, tempo, 0);
    if (status >= 0)
        status = avfilter_link(tempo, 0, filter->sink, 0);
    if (status >= 0)
        status = avfilter_graph_config(filter->graph, nullptr);
    if (status < 0)
        return filterFailure(ffmpegErrorText(status));
    const auto frameBytes = static_cast<std::size_t>(av_get_bytes_per_sample(filter->format)) *
                            static_cast<std::size_t>(channels);
    return std::unique_ptr<TempoStretcher>(
        new TempoStretcher(std::move(filter), frameBytes, speed));
}

TempoStretcher::TempoStretcher(std::unique_ptr<Filter> filter, std::size_t frameBytes, double speed)
    : filter_(std::move(filter)), frameBytes_(frameBytes), speed_(speed) {}

TempoStretcher::~TempoStretcher() = default;

bool TempoStretcher::push(const void* data, std::size_t frames, std::int64_t sourceStart,
                          std::int64_t sourceEnd) {
    if (frames == 0)
        return true;
    AVFrame* frame = filter_->frame;
    av_frame_unref(frame);
    frame->format = filter_->format;
    frame->sample_rate = filter_->rate;
    av_channel_layout_default(&frame->ch_layout, filter_->channels);
    frame->nb_samples = static_cast<int>(frames);
    frame->pts = inputFrames_;
    if (av_frame_get_buffer(frame, 0) < 0)
        return false;
    std::memcpy(frame->data[0], data, frames * frameBytes_);
    if (av_buffersrc_add_frame(filter_->source, frame) < 0)
        return false;
    segments_.push_back({inputFrames_, static_cast<std::int64_t>(frames), sourceStart, sourceEnd});
    inputFrames_ += static_cast<std::int64_t>(frames);
    drain();
    return true;
}

void TempoStretcher::finish() {
    // A refused end leaves the last window in the filter; what it gave out stands.
    if (av_buffersrc_add_frame(filter_->source, nullptr) >= 0)
        drain();
}

void TempoStretcher::drain() {
    AVFrame* frame = filter_->frame;
    for (;;) {
        av_frame_unref(frame);
        if (av_buffersink_get_frame(filter_->sink, frame) < 0)
            break;
        if (frame->format != filter_->format || frame->nb_samples <= 0)
            continue;
        const auto bytes = static_cast<std::size_t>(frame->nb_samples) * frameBytes_;
        const auto* samples = reinterpret_cast<const char*>(frame->data[0]);
        made_.insert(made_.end(), samples, samples + bytes);
    }
    av_frame_unref(frame);
}

std::int64_t TempoStretcher::sourceAtOutput(std::int64_t outputFrame) {
    const double input = double(outputFrame) * speed_;
    // Input before the segment that holds this frame is not asked for again.
    while (segments_.size() > 1 && double(segments_[1].inputStart) <= input)
        segments_.pop_front();
    if (segments_.empty())
        return 0;
    const Segment& segment = segments_.front();
    const double into = std::clamp(input - double(segment.inputStart), 0.0, double(segment.frames));
    return segment.sourceStart +
           std::llround(into * double(segment.sourceEnd - segment.sourceStart) /
                        double(segment.frames));
}

PositionedFrames TempoStretcher::take(std::size_t maxFrames) {
    PositionedFrames taken;
    const std::size_t available = (made_.size() - madeOffset_) / frameBytes_;
    taken.frames = std::min(available, maxFrames);
    if (taken.frames == 0)
        return taken;
    const std::size_t bytes = taken.frames * frameBytes_;
    taken.bytes.assign(made_.begin() + static_cast<std::ptrdiff_t>(madeOffset_),
                       made_.begin() + static_cast<std::ptrdiff_t>(madeOffset_ + bytes));
    madeOffset_ += bytes;
    if (madeOffset_ * 2 >= made_.size()) {
        made_.erase(made_.begin(), made_.begin() + static_cast<std::ptrdiff_t>(madeOffset_));
        madeOffset_ = 0;
    }
    taken.sourceStart = sourceAtOutput(outputFrames_);
    outputFrames_ += static_cast<std::int64_t>(taken.frames);
    taken.sourceEnd = sourceAtOutput(outputFrames_);
    return taken;
}

} // namespace audio
