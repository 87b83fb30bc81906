/*
 * Decodes one audio stream of a file through FFmpeg into interleaved blocks of the wanted sample
 * type, rate and channel count. open() checks the file, fills a Context, and decodes a first frame
 * that it keeps for the first read(). read() takes the frame in hand or asks decodeNextFrame() for
 * one, trims it to the range from skipUntil_ to endFrame_ and converts it. seek() moves the
 * decoder and sets skipUntil_; the following read() drops the lead-in. Positions count frames at
 * the file's own rate from the first decoded frame, and the held-frame fields must describe what
 * Context::frame contains.
 */
#include "audio/decode/AudioDecoder.h"

#include "audio/decode/FfmpegSetup.h"
#include "audio/decode/WavLayout.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <numeric>
#include <system_error>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace audio {

namespace {

constexpr std::int64_t NoTimestamp = AV_NOPTS_VALUE;

// A frame's decoding depends on earlier frames for these codecs; seeking lands
// before the target by this many seconds and the decoded lead-in is thrown away.
double prerollSeconds(AVCodecID codec) {
    switch (codec) {
    case AV_CODEC_ID_MP1:
    case AV_CODEC_ID_MP2:
    case AV_CODEC_ID_MP3:
        return 2.0;
    case AV_CODEC_ID_VORBIS:
    case AV_CODEC_ID_OPUS:
    case AV_CODEC_ID_WMAV1:
    case AV_CODEC_ID_WMAV2:
    case AV_CODEC_ID_WMAPRO:
    case AV_CODEC_ID_MUSEPACK7:
    case AV_CODEC_ID_MUSEPACK8:
    case AV_CODEC_ID_AC3:
        return 1.0;
    default:
        return 0.0;
    }
}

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

// Decoders whose output depends on everything decoded before (Musepack's synthesis
// rounds with a running remainder): only a decode from the start gives exact samples.
bool dependsOnWholeHistory(std::string_view decoder) {
    return decoder == "mpc7" || decoder == "mpc8" || decoder == "mp1" || decoder == "mp2" ||
           decoder == "mp3";
}

// FFmpeg calls this during long operations and gives up when it returns 1. A null flag means
// nobody can cancel. Relaxed order is enough, since the flag is only polled for its own value.
int interruptRequested(void* opaque) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(opaque);
    return cancel != nullptr && cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

std::string cannotOpen(const std::string& reason) {
    return "Het bestand kan niet geopend worden: " + reason + ".";
}

bool isPlanar(int format) {
    return av_sample_fmt_is_planar(static_cast<AVSampleFormat>(format)) != 0;
}

} // namespace

// Everything that belongs to one opening of the file. seekBefore() may replace it as a whole, so
// what must survive a reopening is copied there or kept in AudioDecoder.
struct AudioDecoder::Context {
    std::filesystem::path file;
    const std::atomic<bool>* cancel = nullptr;
    // A WAV file is read through a view of its header and samples only, with the size of
    // the samples written in as found (see WavView).
    std::optional<WavLayout> wav;
    int descriptor = -1;
    AVIOContext* io = nullptr;
    std::int64_t ioPosition = 0;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwrContext* converter = nullptr;
    int streamIndex = -1;
    AVRational timeBase{1, 1};
    // The timestamp of frame 0, in timeBase units.
    std::int64_t startTime = 0;
    bool demuxerDone = false;
    // What the converter was made for; it is rebuilt when a frame differs.
    int converterInFormat = -1;
    int converterInRate = 0;
    int converterInChannels = 0;
    OutputFormat converterOut;
    bool duplicateMono = false;

    ~Context() {
        swr_free(&converter);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        // With custom I/O, closing the input leaves io alone, so it is freed here, after the
        // demuxer that reads through it. The buffer goes by way of io->buffer because FFmpeg may
        // have replaced the one handed to it.
        if (io != nullptr) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        if (descriptor >= 0)
            ::close(descriptor);
    }
};

// Returns an empty string when no problem is found. The type is tested before fopen(), because
// opening a named pipe for reading would wait for a writer; trying to open the file then answers
// the permission question directly.
std::string fileProblemReason(const std::filesystem::path& file) {
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return "het bestaat niet (meer)";
    if (error)
        return "de map is niet leesbaar of de naam is ongeldig";
    if (status.type() == std::filesystem::file_type::directory)
        return "het is een map, geen bestand";
    if (status.type() != std::filesystem::file_type::regular)
        return "het is geen gewoon bestand";
    std::FILE* handle = std::fopen(file.c_str(), "rb");
    if (handle == nullptr)
        return "er is geen toestemming om het te lezen";
    std::fclose(handle);
    const auto size = std::filesystem::file_size(file, error);
    if (!error && size == 0)
        return "het is leeg (0 bytes)";
    return {};
}

std::string fileProblem(const std::filesystem::path& file) {
    const std::string reason = fileProblemReason(file);
    return reason.empty() ? reason : cannotOpen(reason);
}

// A claim of 0 or less leaves nothing to compare with. With a claim of 1000 frames, 999 is too few
// when knownFrames is set; for a coded format 980 passes and 960 does not.
bool holdsLessThanClaimed(const StreamInfo& info, std::int64_t frames) {
    if (info.claimedFrames <= 0)
        return false;
    // Where the file's layout counts its frames, any frame short is missing; a coded
    // format's header and decoder may disagree by a few frames at its ends.
    if (info.knownFrames >= 0)
        return frames < info.claimedFrames;
    return static_cast<double>(frames) < 0.97 * static_cast<double>(info.claimedFrames);
}

LengthEstimate estimateLength(const StreamInfo& info) {
    LengthEstimate estimate;
    if (info.knownFrames >= 0) {
        estimate.frames = info.knownFrames;
        estimate.shorterThanClaimed = holdsLessThanClaimed(info, info.knownFrames);
        return estimate;
    }
    estimate.frames = std::max<std::int64_t>(info.claimedFrames, 0);
    // Ogg's length comes from the last page that is really there; the nominal bit rate of
    // a variable-rate stream would judge it wrongly.
    if (info.bitRate <= 0 || info.sampleRate <= 0 || info.fileSize <= 0 ||
        (info.containerName == "ogg" && info.claimedFrames > 0))
        return estimate;
    // Bits divided by the bit rate give seconds, and those times the sample rate give frames:
    // 1000000 bytes at 128000 bit/s is 62.5 s, or 2756250 frames at 44100 Hz. A claim of 5000000
    // frames is then replaced and marked; a claim of 2800000 is within 3 percent and stays.
    const double bySize = static_cast<double>(info.fileSize) * 8.0 /
                          static_cast<double>(info.bitRate) * info.sampleRate;
    if (info.claimedFrames <= 0) {
        estimate.frames = static_cast<std::int64_t>(bySize);
    } else if (bySize < 0.97 * static_cast<double>(info.claimedFrames)) {
        estimate.frames = static_cast<std::int64_t>(bySize);
        estimate.shorterThanClaimed = true;
    }
    return estimate;
}

AudioDecoder::AudioDecoder(std::unique_ptr<Context> context) : context_(std::move(context)) {}

AudioDecoder::~AudioDecoder() = default;

namespace {

// FFmpeg's WAV demuxer looks for further chunks after the samples, eight bytes at a time
// through anything that is not a chunk (0.2 s per MiB of trailing silence), and stops at
// the size in the header even where that size wrapped past 4 GiB. So it reads a WAV
// through this view: the file up to the end of the samples the layout reader found, with
// their size written into the header's size field.
struct WavView {
    static constexpr std::size_t BufferBytes = 64 * 1024;

    static std::int64_t end(const AudioDecoder::Context& c) {
        return c.wav->dataOffset + c.wav->dataBytes;
    }

    // The size field as FFmpeg should read it; all ones in a 32-bit field means "up to
    // the end", which is where the view ends.
    static void patch(const AudioDecoder::Context& c, std::int64_t at, std::uint8_t* bytes,
                      std::int64_t count) {
        const WavLayout& layout = *c.wav;
        const int width = layout.sizeIs64Bit ? 8 : 4;
        const auto size = static_cast<std::uint64_t>(layout.dataBytes);
        const std::uint64_t value =
            layout.sizeIs64Bit ? size : std::min<std::uint64_t>(size, 0xFFFFFFFFu);
        // Each byte of the field is placed on its own, so a field split over two reads still comes
        // out right. With sizeFieldOffset 40 and a read at 42, i = 0 and 1 fall before the buffer
        // and i = 2 goes to bytes[0]. Little-endian puts the lowest byte at i = 0, big-endian the
        // highest.
        for (int i = 0; i < width; ++i) {
            const std::int64_t offset = layout.sizeFieldOffset + i - at;
            if (offset < 0 || offset >= count)
                continue;
            const int shift = layout.bigEndian ? 8 * (width - 1 - i) : 8 * i;
            bytes[offset] = static_cast<std::uint8_t>(value >> shift);
        }
    }

    static int read(void* opaque, std::uint8_t* into, int size) {
        auto& c = *static_cast<AudioDecoder::Context*>(opaque);
        if (interruptRequested(const_cast<void*>(static_cast<const void*>(c.cancel))))
            return AVERROR_EXIT;
        // The view may end before the file does; past its end the demuxer gets end of file and
        // never sees what follows the samples.
        const std::int64_t left = end(c) - c.ioPosition;
        if (left <= 0)
            return AVERROR_EOF;
        const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(size, left));
        ssize_t got;
        do {
            got = ::pread(c.descriptor, into, wanted, static_cast<off_t>(c.ioPosition));
        } while (got < 0 && errno == EINTR);
        if (got < 0)
            return AVERROR(errno);
        if (got == 0)
            return AVERROR_EOF;
        patch(c, c.ioPosition, into, got);
        c.ioPosition += got;
        return static_cast<int>(got);
    }

    static std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
        auto& c = *static_cast<AudioDecoder::Context*>(opaque);
        if (whence & AVSEEK_SIZE)
            return end(c);
        std::int64_t target = offset;
        switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET:
            break;
        case SEEK_CUR:
            target += c.ioPosition;
            break;
        case SEEK_END:
            target += end(c);
            break;
        default:
            return AVERROR(EINVAL);
        }
        if (target < 0)
            return AVERROR(EINVAL);
        c.ioPosition = target;
        return target;
    }
};

// Opens demuxer and decoder; fills the context or returns the reason in Dutch.
std::string openContext(AudioDecoder::Context& c) {
    initialiseFfmpeg();
    c.format = avformat_alloc_context();
    if (c.format == nullptr)
        return cannotOpen("er is onvoldoende geheugen");
    c.format->interrupt_callback.callback = interruptRequested;
    c.format->interrupt_callback.opaque = const_cast<void*>(static_cast<const void*>(c.cancel));
    const AVInputFormat* demuxer = nullptr;
    if (c.wav) {
        c.descriptor = ::open(c.file.c_str(), O_RDONLY | O_CLOEXEC);
        if (c.descriptor < 0)
            return cannotOpen("er is geen toestemming om het te lezen");
        auto* buffer = static_cast<unsigned char*>(av_malloc(WavView::BufferBytes));
        c.io = buffer ? avio_alloc_context(buffer, static_cast<int>(WavView::BufferBytes), 0, &c,
                                           WavView::read, nullptr, WavView::seek)
                      : nullptr;
        if (c.io == nullptr) {
            av_free(buffer);
            return cannotOpen("er is onvoldoende geheugen");
        }
        // With pb set, FFmpeg reads through the view and uses the url as a name only. Naming the
        // WAV demuxer skips format probing.
        c.format->pb = c.io;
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
        // A failed avformat_open_input has already freed the context; io is not part of that and
        // stays with the destructor.
        c.format = nullptr;
        return cannotOpen("het is geen geluidsbestand van een soort die het programma kent "
                          "(wav, mp3, mp2, mp1, mpeg, ogg, mpc, mp+ of wma), of het is "
                          "beschadigd");
    }
    if (avformat_find_stream_info(c.format, nullptr) < 0)
        return cannotOpen("de opbouw van het bestand is beschadigd");

    const AVCodec* decoder = nullptr;
    c.streamIndex = av_find_best_stream(c.format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (c.streamIndex == AVERROR_DECODER_NOT_FOUND || (c.streamIndex >= 0 && !decoder))
        return cannotOpen("de geluidscodering wordt niet ondersteund");
    if (c.streamIndex < 0)
        return cannotOpen("het bevat geen geluid");
    // The fixed-point MPEG audio decoders carry their rounding from sample to sample for
    // ever, so a range decoded after a seek differs from a straight decode in the last
    // bit; the floating-point ones start afresh at every frame.
    if (const char* floating = floatingPointVariant(decoder->id))
        if (const AVCodec* variant = avcodec_find_decoder_by_name(floating))
            decoder = variant;
    if (!isAllowedDecoder(decoder->name))
        return cannotOpen(std::string("de geluidscodering ") + decoder->name +
                          " wordt niet ondersteund");

    AVStream* stream = c.format->streams[c.streamIndex];
    const AVCodecParameters* parameters = stream->codecpar;
    if (parameters->sample_rate < MinSampleRate || parameters->sample_rate > MaxSampleRate ||
        parameters->ch_layout.nb_channels < 1 || parameters->ch_layout.nb_channels > MaxChannels)
        return cannotOpen("de opmaakgegevens zijn onmogelijk (bemonsteringsfrequentie " +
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
        return cannotOpen("er is onvoldoende geheugen");
    if (avcodec_parameters_to_context(c.codec, parameters) < 0)
        return cannotOpen("de opmaakgegevens zijn ongeldig");
    c.codec->pkt_timebase = stream->time_base;
    if (avcodec_open2(c.codec, decoder, nullptr) < 0)
        return cannotOpen("de geluidscodering kan niet gestart worden (ongeldige opmaak)");
    return {};
}

} // namespace

// Returns null with a Dutch reason in error, or a decoder whose first frame is already decoded.
// The cancel flag is kept by pointer and handed on to reopened contexts, so it must outlive the
// decoder.
std::unique_ptr<AudioDecoder> AudioDecoder::open(const std::filesystem::path& file,
                                                 std::string& error,
                                                 const std::atomic<bool>* cancel) {
    error = fileProblem(file);
    if (!error.empty())
        return nullptr;
    auto context = std::make_unique<Context>();
    context->file = file;
    context->cancel = cancel;
    const WavReading wav = readWavLayout(file);
    // A damaged WAV header ends here with its own message. A readable one gives the view its
    // layout; with any other outcome FFmpeg opens the file itself.
    if (wav.header == WavHeader::Damaged) {
        error = cannotOpen("de kop van het WAV-bestand is beschadigd of onvolledig (geen "
                           "bruikbaar fmt- of data-deel)");
        return nullptr;
    }
    if (wav.header == WavHeader::Readable)
        context->wav = wav.layout;
    error = openContext(*context);
    if (!error.empty())
        return nullptr;

    std::unique_ptr<AudioDecoder> decoder(new AudioDecoder(std::move(context)));
    Context& c = *decoder->context_;
    AVStream* stream = c.format->streams[c.streamIndex];
    StreamInfo& info = decoder->info_;
    info.containerName = c.format->iformat->name;
    info.codecName = c.codec->codec->name;
    decoder->historyDependent_ = dependsOnWholeHistory(info.codecName);
    info.sampleRate = c.codec->sample_rate;
    info.channels = c.codec->ch_layout.nb_channels;
    const auto storedFormat = static_cast<AVSampleFormat>(c.codec->sample_fmt);
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(c.codec->codec_id);
    const bool lossless = descriptor && (descriptor->props & AV_CODEC_PROP_LOSSLESS) &&
                          !(descriptor->props & AV_CODEC_PROP_LOSSY);
    if (lossless) {
        info.bitsPerSample = stream->codecpar->bits_per_raw_sample > 0
                                 ? stream->codecpar->bits_per_raw_sample
                                 : stream->codecpar->bits_per_coded_sample;
        if (info.bitsPerSample <= 0)
            info.bitsPerSample = av_get_bytes_per_sample(storedFormat) * 8;
        info.floatSamples = storedFormat == AV_SAMPLE_FMT_FLT ||
                            storedFormat == AV_SAMPLE_FMT_FLTP ||
                            storedFormat == AV_SAMPLE_FMT_DBL || storedFormat == AV_SAMPLE_FMT_DBLP;
    }
    info.bitRate = stream->codecpar->bit_rate > 0 ? stream->codecpar->bit_rate : c.format->bit_rate;
    // The stream's own duration goes first: 2000 units of 1/1000 s at 44100 Hz is 88200 frames.
    // The container's duration, in microseconds, is the fallback; with neither, claimedFrames
    // keeps its default.
    if (stream->duration != NoTimestamp && stream->duration > 0)
        info.claimedFrames = av_rescale_q(stream->duration, c.timeBase, {1, info.sampleRate});
    else if (c.format->duration != NoTimestamp && c.format->duration > 0)
        info.claimedFrames = av_rescale(c.format->duration, info.sampleRate, AV_TIME_BASE);
    std::error_code sizeError;
    // On an error file_size returns the highest unsigned value, which becomes -1 here;
    // estimateLength() takes 0 or less as unknown.
    info.fileSize = static_cast<std::int64_t>(std::filesystem::file_size(file, sizeError));
    if (c.wav) {
        info.lengthFromFileSize = c.wav->lengthFromFileSize;
        if (c.wav->frames >= 0) {
            info.knownFrames = c.wav->frames;
            info.claimedFrames = c.wav->claimedFrames;
        }
    }

    decoder->indexFromTimestamp_ = false;
    // A readable header does not prove that the sound can be decoded, so one frame is decoded
    // before the file counts as opened. The same frame gives the timestamp of position 0 and the
    // frame length.
    if (!decoder->decodeNextFrame() || c.frame->nb_samples <= 0 || c.frame->sample_rate <= 0 ||
        c.frame->ch_layout.nb_channels <= 0) {
        error = decoder->cancelled()
                    ? cannotOpen("het openen werd afgebroken")
                    : cannotOpen("het bevat geen geluid dat te ontcijferen is (alleen een kop, "
                                 "afgebroken of beschadigd)");
        return nullptr;
    }
    // Positions count from the first frame a straight decode delivers; some containers
    // (ASF) stamp it later than the stream's start time.
    const std::int64_t firstStamp = c.frame->best_effort_timestamp != NoTimestamp
                                        ? c.frame->best_effort_timestamp
                                        : c.frame->pts;
    if (firstStamp != NoTimestamp)
        c.startTime = firstStamp;
    // The grid for rounding coarse timestamps: the codec's fixed frame length or, where it has
    // none, that of the first frame. It is set after the first decode because decodeNextFrame()
    // changes it too.
    decoder->frameGrid_ = c.codec->frame_size > 0 ? c.codec->frame_size : c.frame->nb_samples;
    decoder->pendingFrame_ = true;
    decoder->heldValid_ = true;
    decoder->heldFirst_ = 0;
    decoder->heldFrames_ = c.frame->nb_samples;
    decoder->setOutput(OutputFormat{});
    return decoder;
}

bool AudioDecoder::cancelled() const {
    return context_->cancel != nullptr && context_->cancel->load(std::memory_order_relaxed);
}

void AudioDecoder::setOutput(const OutputFormat& format) {
    output_ = format;
    if (output_.sampleRate <= 0)
        output_.sampleRate = info_.sampleRate;
    if (output_.channels <= 0)
        output_.channels = info_.channels;
}

// Leaves the next frame in Context::frame, or returns false at the end or on cancellation. The
// decoder is asked for output first and gets another packet only when it answers EAGAIN, since one
// packet can hold several frames. Damage is recorded in damaged_, and decoding goes on behind it
// where it can.
bool AudioDecoder::decodeNextFrame() {
    Context& c = *context_;
    // Counts failed reads with no packet between them; the 64th in a row ends the reading, so a
    // long run of bad packets cannot hold the loop for ever.
    int readErrorsInRow = 0;
    std::int64_t lastErrorPosition = -1;
    for (;;) {
        if (cancelled())
            return false;
        const int received = avcodec_receive_frame(c.codec, c.frame);
        if (received == 0) {
            if (c.frame->nb_samples > 0) {
                frameGrid_ = std::gcd(frameGrid_, static_cast<std::int64_t>(c.frame->nb_samples));
                return true;
            }
            continue;
        }
        if (received == AVERROR_EOF)
            return false;
        if (received != AVERROR(EAGAIN)) {
            damaged_ = true;
            continue;
        }
        if (c.demuxerDone)
            return false;
        const int read = av_read_frame(c.format, c.packet);
        if (read < 0) {
            const std::int64_t position = c.format->pb ? avio_tell(c.format->pb) : -1;
            // Some demuxers report a bad packet and can go on behind it; stop when
            // the reading position no longer moves or the file ends.
            const bool recoverable = read != AVERROR_EOF && !avio_feof(c.format->pb) &&
                                     position != lastErrorPosition && ++readErrorsInRow < 64 &&
                                     !cancelled();
            if (read != AVERROR_EOF)
                damaged_ = true;
            lastErrorPosition = position;
            if (recoverable)
                continue;
            c.demuxerDone = true;
            // A null packet tells the decoder that no more follows: it gives out the frames it
            // still holds, then AVERROR_EOF, which ends the loop above.
            avcodec_send_packet(c.codec, nullptr);
            continue;
        }
        readErrorsInRow = 0;
        if (c.packet->stream_index != c.streamIndex) {
            av_packet_unref(c.packet);
            continue;
        }
        const int sent = avcodec_send_packet(c.codec, c.packet);
        av_packet_unref(c.packet);
        if (sent < 0 && sent != AVERROR(EAGAIN))
            damaged_ = true;
    }
}

// Position of the frame in hand from its timestamp, or -1 when it has none. A stamp before
// startTime gives a negative index as well, so callers take anything below 0 as unknown.
std::int64_t AudioDecoder::frameIndexOfCurrent() const {
    const Context& c = *context_;
    std::int64_t timestamp = c.frame->best_effort_timestamp;
    if (timestamp == NoTimestamp)
        timestamp = c.frame->pts;
    if (timestamp == NoTimestamp)
        return -1;
    std::int64_t index = av_rescale_q(timestamp - c.startTime, c.timeBase, {1, info_.sampleRate});
    // Timestamps coarser than a sample (ASF counts milliseconds) are rounded: every
    // frame starts on a multiple of the codec's frame length from the first one.
    const bool coarse =
        static_cast<std::int64_t>(c.timeBase.num) * info_.sampleRate > c.timeBase.den;
    // Rounds to the nearest grid step. At 44100 Hz with millisecond stamps and a grid of 2048, the
    // frame at 6144 is stamped 139, which gives 6130; adding 1024 and dividing gives 3, and so
    // 6144 again.
    if (coarse && frameGrid_ > 1)
        index = (index + frameGrid_ / 2) / frameGrid_ * frameGrid_;
    return index;
}

// Moves the decoder to preroll frames before the target, or to the start when that lies at or
// before 0; the caller still has to skip up to the target. The held frame is given up, also on
// failure.
bool AudioDecoder::seekBefore(std::int64_t frame, std::int64_t preroll) {
    Context& c = *context_;
    heldValid_ = false;
    const std::int64_t landing = frame - preroll;
    if (landing <= 0) {
        // Reopening gives exactly the state of a straight decode from the start.
        auto fresh = std::make_unique<Context>();
        fresh->file = c.file;
        fresh->cancel = c.cancel;
        fresh->wav = c.wav;
        if (!openContext(*fresh).empty())
            return false;
        // openContext() only knows the stream's start time; the value open() measured on the first
        // frame is carried over, or positions could shift.
        fresh->startTime = c.startTime;
        // Destroys the old Context, so c and other references to it are dangling from here on;
        // seek() therefore goes through context_ each time.
        context_ = std::move(fresh);
        indexFromTimestamp_ = false;
        nextFrame_ = 0;
        return true;
    }
    const std::int64_t timestamp =
        av_rescale_q(landing, {1, info_.sampleRate}, c.timeBase) + c.startTime;
    // BACKWARD asks for a point at or before the timestamp, since sound before the target can be
    // skipped but sound that is missing cannot be made up.
    if (av_seek_frame(c.format, c.streamIndex, timestamp, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // Drops what the decoder remembers of the old position and lets it take packets again after it
    // was drained at the end.
    avcodec_flush_buffers(c.codec);
    c.demuxerDone = false;
    indexFromTimestamp_ = true;
    return true;
}

// Makes the next read() begin at frame, counted at the file's rate; below 0 means 0. Three ways
// are tried in order: decode on from the frame in hand, jump to a point before the target, or
// reopen and decode from the start. False means that reopening failed too.
bool AudioDecoder::seek(std::int64_t frame, SeekPrecision precision) {
    frame = std::max<std::int64_t>(frame, 0);
    if (flushed_) {
        // The converter has been drained of its tail; the next frame must start with a new one.
        swr_free(&context_->converter);
        context_->converterInFormat = -1;
    }
    atEnd_ = false;
    flushed_ = false;
    const auto basePreroll =
        static_cast<std::int64_t>(prerollSeconds(context_->codec->codec_id) * info_.sampleRate);
    // A target inside or shortly after the frame in hand is reached by decoding on: that
    // is exact for every codec and cheaper than a seek.
    const bool exactFromStart = precision == SeekPrecision::SampleExact && historyDependent_;
    if (heldValid_ && frame >= heldFirst_ &&
        (exactFromStart || frame < heldFirst_ + heldFrames_ + basePreroll)) {
        // Presents the frame in hand again; read() cuts it at skipUntil_ or goes on to later ones.
        // For MP3 at 44100 Hz with frames 0 to 1151 in hand, the lead-in is 88200 frames, so a
        // target below 89352 takes this way.
        pendingFrame_ = true;
        nextFrame_ = heldFirst_;
        indexFromTimestamp_ = false;
        skipUntil_ = frame;
        return true;
    }
    pendingFrame_ = false;
    swr_free(&context_->converter);
    context_->converterInFormat = -1;
    std::int64_t preroll = basePreroll;
    // Up to three jumps, each with twice the lead-in: 2, 4 and 8 seconds for MP3. The loop is left
    // early when the lead-in reaches back to the start, and skipped when only a full decode is
    // exact.
    for (int attempt = 0; attempt < 3 && frame - preroll > 0 && !exactFromStart;
         ++attempt, preroll *= 2) {
        if (!seekBefore(frame, preroll))
            break;
        if (!decodeNextFrame())
            break;
        const std::int64_t first = frameIndexOfCurrent();
        if (first < 0)
            break;
        // Landed late: the decoder would not have settled by the target.
        if (first > frame - basePreroll)
            continue;
        // The landing leaves the full base lead-in: for a target at 10 s with 2 s of lead-in, 7.9
        // s will do, while 8.5 s has gone round again.
        pendingFrame_ = true;
        indexFromTimestamp_ = false;
        nextFrame_ = first;
        skipUntil_ = frame;
        return true;
    }
    // The last resort works also where the container cannot seek or gives no timestamps; it costs
    // a decode of everything before the target.
    if (!seekBefore(0, 0))
        return false;
    skipUntil_ = frame;
    return true;
}

// Keeps the converter while the frame's format and the wanted output stay the same, because a
// resampler carries samples over from frame to frame. A stream that changes midway or a new
// setOutput() gets a new one.
bool AudioDecoder::configureConverter() {
    Context& c = *context_;
    const AVFrame* frame = c.frame;
    const int inChannels = frame->ch_layout.nb_channels;
    if (c.converter && c.converterInFormat == frame->format &&
        c.converterInRate == frame->sample_rate && c.converterInChannels == inChannels &&
        c.converterOut.type == output_.type && c.converterOut.sampleRate == output_.sampleRate &&
        c.converterOut.channels == output_.channels)
        return true;
    swr_free(&c.converter);
    AVChannelLayout inLayout{};
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&inLayout, inChannels);
    else
        av_channel_layout_copy(&inLayout, &frame->ch_layout);
    c.duplicateMono = inChannels == 1 && output_.channels == 2;
    const int convertedChannels = c.duplicateMono ? 1 : output_.channels;
    AVChannelLayout outLayout{};
    if (convertedChannels == inChannels)
        av_channel_layout_copy(&outLayout, &inLayout);
    else
        av_channel_layout_default(&outLayout, convertedChannels);
    const AVSampleFormat outFormat =
        output_.type == SampleType::Int16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLT;
    int result = swr_alloc_set_opts2(&c.converter, &outLayout, outFormat, output_.sampleRate,
                                     &inLayout, static_cast<AVSampleFormat>(frame->format),
                                     frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (result >= 0)
        result = swr_init(c.converter);
    if (result < 0) {
        swr_free(&c.converter);
        return false;
    }
    c.converterInFormat = frame->format;
    c.converterInRate = frame->sample_rate;
    c.converterInChannels = inChannels;
    c.converterOut = output_;
    return true;
}

// Converts keepFrames of the frame in hand, from skipFrames on, into buffer_, or with flush set
// draws out what the resampler still holds. buffer_ is reused, so a returned block is valid until
// the next read().
void AudioDecoder::convertCurrent(std::size_t skipFrames, std::size_t keepFrames, bool flush) {
    Context& c = *context_;
    const std::size_t sampleBytes = output_.type == SampleType::Int16 ? 2 : 4;
    const int inFrames = flush ? 0 : static_cast<int>(keepFrames);
    const int capacity = swr_get_out_samples(c.converter, inFrames) + 16;
    // Sized for the output channels, not the converted ones, because mono is doubled in place
    // below.
    buffer_.resize(static_cast<std::size_t>(capacity) * sampleBytes *
                   static_cast<std::size_t>(output_.channels));
    // One pointer per plane: a planar frame has a plane per channel, however many.
    if (!flush) {
        const AVFrame* frame = c.frame;
        const auto bytes = static_cast<std::size_t>(
            av_get_bytes_per_sample(static_cast<AVSampleFormat>(frame->format)));
        const int planes = isPlanar(frame->format) ? frame->ch_layout.nb_channels : 1;
        const std::size_t stride =
            isPlanar(frame->format)
                ? bytes
                : bytes * static_cast<std::size_t>(frame->ch_layout.nb_channels);
        planePointers_.assign(static_cast<std::size_t>(planes), nullptr);
        // Skipping 100 frames of 16-bit stereo moves 200 bytes in each plane when planar, 400
        // bytes in the single plane when interleaved. extended_data also reaches channels beyond
        // the eight that data has room for.
        for (int plane = 0; plane < planes; ++plane)
            planePointers_[static_cast<std::size_t>(plane)] =
                frame->extended_data[plane] + skipFrames * stride;
    }
    std::uint8_t* out = buffer_.data();
    const int produced =
        swr_convert(c.converter, &out, capacity, flush ? nullptr : planePointers_.data(), inFrames);
    blockFrames_ = produced > 0 ? static_cast<std::size_t>(produced) : 0;
    if (c.duplicateMono && blockFrames_ > 0) {
        // Converted as mono into the front half; spread to both channels from the back.
        for (std::size_t i = blockFrames_; i-- > 0;) {
            // Frame 2 is read from slot 2 and written to slots 4 and 5, so frames 0 and 1 are
            // still intact; going forward, frame 0 would overwrite frame 1. At i = 0 source and
            // left are the same place, hence memmove.
            std::uint8_t* source = buffer_.data() + i * sampleBytes;
            std::uint8_t* left = buffer_.data() + i * 2 * sampleBytes;
            std::memmove(left, source, sampleBytes);
            std::memcpy(left + sampleBytes, left, sampleBytes);
        }
    }
}

// Returns the next block, or one without frames at the end; cancelled() tells a cancellation apart
// from that. The position of a block is counted at the file's rate, while its frame count is at
// the output rate.
DecodedBlock AudioDecoder::read() {
    Context& c = *context_;
    while (!atEnd_) {
        if (!pendingFrame_ && !decodeNextFrame()) {
            atEnd_ = true;
            heldValid_ = false;
            break;
        }
        pendingFrame_ = false;
        const auto frames = static_cast<std::int64_t>(c.frame->nb_samples);
        // Frames are numbered by counting on from the one before, so rounded timestamps cannot
        // open gaps between them.
        std::int64_t first = nextFrame_;
        if (indexFromTimestamp_) {
            const std::int64_t stamped = frameIndexOfCurrent();
            if (stamped >= 0)
                first = stamped;
            indexFromTimestamp_ = false;
        }
        heldValid_ = true;
        heldFirst_ = first;
        heldFrames_ = frames;
        nextFrame_ = first + frames;
        if (nextFrame_ <= skipUntil_)
            continue;
        // With first 1152, 1152 frames and a target of 2000, skip is 848 and keep is 304; an
        // endFrame_ of 2100 cuts keep to 100. A negative endFrame_ means no limit.
        const std::int64_t skip = std::max<std::int64_t>(0, skipUntil_ - first);
        std::int64_t keep = frames - skip;
        if (endFrame_ >= 0)
            keep = std::min(keep, endFrame_ - (first + skip));
        if (keep <= 0) {
            atEnd_ = true;
            break;
        }
        if (endFrame_ >= 0 && first + skip + keep >= endFrame_)
            atEnd_ = true;
        if (!configureConverter()) {
            damaged_ = true;
            atEnd_ = true;
            break;
        }
        convertCurrent(static_cast<std::size_t>(skip), static_cast<std::size_t>(keep), false);
        DecodedBlock block{buffer_.data(), blockFrames_, first + skip};
        // A resampler may take in a short frame and give nothing yet; an empty block would look
        // like the end.
        if (block.frames > 0)
            return block;
    }
    if (!flushed_ && c.converter) {
        // Once only, so the call after the tail returns the empty block.
        flushed_ = true;
        convertCurrent(0, 0, true);
        if (blockFrames_ > 0)
            return DecodedBlock{buffer_.data(), blockFrames_, nextFrame_};
    }
    return {};
}

} // namespace audio
