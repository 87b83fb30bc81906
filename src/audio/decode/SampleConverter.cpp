#include "audio/decode/SampleConverter.h"

#include <cstring>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace audio {

namespace {

bool isPlanar(int format) {
    return av_sample_fmt_is_planar(static_cast<AVSampleFormat>(format)) != 0;
}

} // namespace

SampleConverter::~SampleConverter() {
    swr_free(&converter_);
}

void SampleConverter::reset() {
    swr_free(&converter_);
    inFormat_ = -1;
}

bool SampleConverter::configure(const AVFrame& frame, const OutputFormat& output) {
    const int inChannels = frame.ch_layout.nb_channels;
    if (converter_ && inFormat_ == frame.format && inRate_ == frame.sample_rate &&
        inChannels_ == inChannels && out_.type == output.type &&
        out_.sampleRate == output.sampleRate && out_.channels == output.channels)
        return true;
    swr_free(&converter_);
    AVChannelLayout inLayout{};
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&inLayout, inChannels);
    else
        av_channel_layout_copy(&inLayout, &frame.ch_layout);
    duplicateMono_ = inChannels == 1 && output.channels == 2;
    const int convertedChannels = duplicateMono_ ? 1 : output.channels;
    AVChannelLayout outLayout{};
    if (convertedChannels == inChannels)
        av_channel_layout_copy(&outLayout, &inLayout);
    else
        av_channel_layout_default(&outLayout, convertedChannels);
    const AVSampleFormat outFormat =
        output.type == SampleType::Int16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLT;
    int result = swr_alloc_set_opts2(&converter_, &outLayout, outFormat, output.sampleRate,
                                     &inLayout, static_cast<AVSampleFormat>(frame.format),
                                     frame.sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (result >= 0)
        result = swr_init(converter_);
    if (result < 0) {
        swr_free(&converter_);
        return false;
    }
    inFormat_ = frame.format;
    inRate_ = frame.sample_rate;
    inChannels_ = inChannels;
    out_ = output;
    return true;
}

void SampleConverter::convert(const AVFrame& frame, std::size_t skipFrames, std::size_t keepFrames,
                              const OutputFormat& output) {
    run(&frame, skipFrames, keepFrames, output);
}

void SampleConverter::flush(const OutputFormat& output) {
    run(nullptr, 0, 0, output);
}

void SampleConverter::run(const AVFrame* frame, std::size_t skipFrames, std::size_t keepFrames,
                          const OutputFormat& output) {
    const std::size_t sampleBytes = output.type == SampleType::Int16 ? 2 : 4;
    const int inFrames = frame == nullptr ? 0 : static_cast<int>(keepFrames);
    const int capacity = swr_get_out_samples(converter_, inFrames) + 16;
    buffer_.resize(static_cast<std::size_t>(capacity) * sampleBytes *
                   static_cast<std::size_t>(output.channels));
    // One pointer per plane: a planar frame has a plane per channel, however many.
    if (frame != nullptr) {
        const auto bytes = static_cast<std::size_t>(
            av_get_bytes_per_sample(static_cast<AVSampleFormat>(frame->format)));
        const int planes = isPlanar(frame->format) ? frame->ch_layout.nb_channels : 1;
        const std::size_t stride =
            isPlanar(frame->format)
                ? bytes
                : bytes * static_cast<std::size_t>(frame->ch_layout.nb_channels);
        planePointers_.assign(static_cast<std::size_t>(planes), nullptr);
        for (int plane = 0; plane < planes; ++plane)
            planePointers_[static_cast<std::size_t>(plane)] =
                frame->extended_data[plane] + skipFrames * stride;
    }
    std::uint8_t* out = buffer_.data();
    const int produced = swr_convert(converter_, &out, capacity,
                                     frame == nullptr ? nullptr : planePointers_.data(), inFrames);
    blockFrames_ = produced > 0 ? static_cast<std::size_t>(produced) : 0;
    if (duplicateMono_ && blockFrames_ > 0) {
        // Converted as mono into the front half; spread to both channels from the back.
        for (std::size_t i = blockFrames_; i-- > 0;) {
            std::uint8_t* source = buffer_.data() + i * sampleBytes;
            std::uint8_t* left = buffer_.data() + i * 2 * sampleBytes;
            std::memmove(left, source, sampleBytes);
            std::memcpy(left + sampleBytes, left, sampleBytes);
        }
    }
}

} // namespace audio
