#include "audio/decode/DecoderContext.h"

#include "audio/decode/FfmpegSetup.h"

namespace audio {

namespace {

const char* floatingPointVariant(AVCodecID codec) {
    switch (codec) {
    case AV_CODEC_ID_MP1:
        return "mp1float";
    case AV_CODEC_ID_MP2:
        return "mp2float";
    case AV_CODEC_ID_MP3:
        return "mp3float";
    default:
        return nullptr;
    }
}

int interruptRequested(void* opaque) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(opaque);
    return cancel != nullptr && cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

// The MP3 demuxer seeks exactly by reading through the file and noting every packet; the
// notes of a decoder that read there before make that reading unnecessary.
bool sharesSeekIndex(const AVFormatContext& format) {
    return std::string_view(format.iformat->name) == "mp3";
}

// Every packet is noted; a point each half second is close enough, as a seek decodes on from
// the point before the position anyway.
SeekIndexStore::Points seekPoints(AVStream* stream) {
    SeekIndexStore::Points points;
    const std::int64_t step = av_rescale_q(1, AVRational{1, 2}, stream->time_base);
    const int count = avformat_index_get_entries_count(stream);
    for (int i = 0; i < count; ++i) {
        const AVIndexEntry* entry = avformat_index_get_entry(stream, i);
        if (entry == nullptr || !(entry->flags & AVINDEX_KEYFRAME))
            continue;
        if (points.empty() || entry->timestamp >= points.back().timestamp + step)
            points.push_back({entry->pos, entry->timestamp});
    }
    return points;
}

} // namespace

AudioDecoder::Context::~Context() {
    if (sharedIndex && format != nullptr && streamIndex >= 0)
        SeekIndexStore::shared().offer(*sharedIndex, seekPoints(format->streams[streamIndex]));
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
}

zendarc::Result<void> openContext(AudioDecoder::Context& c) {
    initialiseFfmpeg();
    const auto fail = [&c](const std::string& reason, int code = 0) {
        return openFailure(c.file, reason, code < 0 ? ffmpegErrorText(code) : std::string());
    };
    c.format = avformat_alloc_context();
    if (c.format == nullptr)
        return fail("er is onvoldoende geheugen", AVERROR(ENOMEM));
    c.format->interrupt_callback.callback = interruptRequested;
    c.format->interrupt_callback.opaque = const_cast<void*>(static_cast<const void*>(c.cancel));
    const AVInputFormat* demuxer = nullptr;
    if (c.wav) {
        auto view = WavView::open(c.file, *c.wav, c.cancel);
        if (!view)
            return view.failure();
        c.wavView = std::move(*view);
        c.format->pb = c.wavView->io();
        c.format->flags |= AVFMT_FLAG_CUSTOM_IO;
        demuxer = av_find_input_format("wav");
    }

    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", allowedDemuxers, 0);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "codec_whitelist", allowedDecoders, 0);
    // The file: prefix keeps a name with a colon from being read as another protocol.
    const std::string url = "file:" + c.file.string();
    const int opened = avformat_open_input(&c.format, url.c_str(), demuxer, &options);
    av_dict_free(&options);
    if (opened < 0) {
        c.format = nullptr;
        return fail("het is geen geluidsbestand van een soort die het programma kent "
                    "(wav, mp3, mp2, mp1, mpeg, ogg, mpc, mp+ of wma), of het is "
                    "beschadigd",
                    opened);
    }
    if (const int found = avformat_find_stream_info(c.format, nullptr); found < 0)
        return fail("de opbouw van het bestand is beschadigd", found);

    const AVCodec* decoder = nullptr;
    c.streamIndex = av_find_best_stream(c.format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (c.streamIndex == AVERROR_DECODER_NOT_FOUND || (c.streamIndex >= 0 && !decoder))
        return fail("de geluidscodering wordt niet ondersteund", AVERROR_DECODER_NOT_FOUND);
    if (c.streamIndex < 0)
        return fail("het bevat geen geluid", c.streamIndex);
    // The fixed-point MPEG audio decoders carry their rounding from sample to sample for
    // ever, so a range decoded after a seek differs from a straight decode in the last
    // bit; the floating-point ones start afresh at every frame.
    if (const char* floating = floatingPointVariant(decoder->id))
        if (const AVCodec* variant = avcodec_find_decoder_by_name(floating))
            decoder = variant;
    if (!isAllowedDecoder(decoder->name))
        return fail(std::string("de geluidscodering ") + decoder->name + " wordt niet ondersteund");

    AVStream* stream = c.format->streams[c.streamIndex];
    const AVCodecParameters* parameters = stream->codecpar;
    if (parameters->sample_rate < MinSampleRate || parameters->sample_rate > MaxSampleRate ||
        parameters->ch_layout.nb_channels < 1 || parameters->ch_layout.nb_channels > MaxChannels)
        return fail("de opmaakgegevens zijn onmogelijk (bemonsteringsfrequentie " +
                    std::to_string(parameters->sample_rate) + " Hz, " +
                    std::to_string(parameters->ch_layout.nb_channels) + " kanalen)");
    for (unsigned i = 0; i < c.format->nb_streams; ++i)
        if (static_cast<int>(i) != c.streamIndex)
            c.format->streams[i]->discard = AVDISCARD_ALL;

    c.timeBase = stream->time_base;
    c.startTime = stream->start_time == NoTimestamp ? 0 : stream->start_time;
    c.codec = avcodec_alloc_context3(decoder);
    c.packet = av_packet_alloc();
    c.frame = av_frame_alloc();
    if (c.codec == nullptr || c.packet == nullptr || c.frame == nullptr)
        return fail("er is onvoldoende geheugen", AVERROR(ENOMEM));
    if (const int copied = avcodec_parameters_to_context(c.codec, parameters); copied < 0)
        return fail("de opmaakgegevens zijn ongeldig", copied);
    c.codec->pkt_timebase = stream->time_base;
    if (const int started = avcodec_open2(c.codec, decoder, nullptr); started < 0)
        return fail("de geluidscodering kan niet gestart worden (ongeldige opmaak)", started);
    if (sharesSeekIndex(*c.format)) {
        c.sharedIndex = SeekIndexStore::identify(c.file);
        if (const auto points = SeekIndexStore::shared().find(*c.sharedIndex))
            for (const SeekIndexStore::Point& point : *points)
                av_add_index_entry(stream, point.position, point.timestamp, 0, 0, AVINDEX_KEYFRAME);
    }
    return {};
}

} // namespace audio
