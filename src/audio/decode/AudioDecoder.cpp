#include "audio/decode/AudioDecoder.h"

#include "audio/decode/DecoderContext.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <numeric>
#include <system_error>

namespace audio {

namespace {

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

// Decoders whose output depends on everything decoded before (Musepack's synthesis
// rounds with a running remainder): only a decode from the start gives exact samples.
bool dependsOnWholeHistory(std::string_view decoder) {
    return decoder == "mpc7" || decoder == "mpc8" || decoder == "mp1" || decoder == "mp2" ||
           decoder == "mp3";
}

struct FileProblem {
    std::string reason; // empty when the file system sees no problem
    std::string cause;  // the system's words, where it gave any
};

FileProblem findFileProblem(const std::filesystem::path& file) {
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return {"het bestaat niet (meer)", error.message()};
    if (error)
        return {"de map is niet leesbaar of de naam is ongeldig", error.message()};
    if (status.type() == std::filesystem::file_type::directory)
        return {"het is een map, geen bestand", {}};
    if (status.type() != std::filesystem::file_type::regular)
        return {"het is geen gewoon bestand", {}};
    std::FILE* handle = std::fopen(file.c_str(), "rb");
    if (handle == nullptr)
        return {"er is geen toestemming om het te lezen", systemErrorText(errno)};
    std::fclose(handle);
    const auto size = std::filesystem::file_size(file, error);
    if (!error && size == 0)
        return {"het is leeg (0 bytes)", {}};
    return {};
}

} // namespace

std::string fileProblemReason(const std::filesystem::path& file) {
    return findFileProblem(file).reason;
}

zendarc::Result<void> checkReadable(const std::filesystem::path& file) {
    const FileProblem problem = findFileProblem(file);
    if (!problem.reason.empty())
        return openFailure(file, problem.reason, problem.cause);
    return {};
}

SourceOpener fileSource(std::filesystem::path file, DecoderOpen open) {
    return [file = std::move(file), open = std::move(open)](
               const std::atomic<bool>* cancel) -> zendarc::Result<std::unique_ptr<SampleSource>> {
        auto decoder = open(file, cancel);
        if (!decoder)
            return decoder.failure();
        return std::unique_ptr<SampleSource>(std::move(*decoder));
    };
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

zendarc::Result<std::unique_ptr<AudioDecoder>> AudioDecoder::open(const std::filesystem::path& file,
                                                                  const std::atomic<bool>* cancel) {
    if (auto readable = checkReadable(file); !readable)
        return readable.failure();
    auto context = std::make_unique<Context>();
    context->file = file;
    context->cancel = cancel;
    const WavReading wav = readWavLayout(file);
    if (wav.header == WavHeader::Damaged)
        return openFailure(file, "de kop van het WAV-bestand is beschadigd of onvolledig (geen "
                                 "bruikbaar fmt- of data-deel)");
    if (wav.header == WavHeader::Readable)
        context->wav = wav.layout;
    if (auto opened = openContext(*context); !opened)
        return opened.failure();

    std::unique_ptr<AudioDecoder> decoder(new AudioDecoder(std::move(context)));
    Context& c = *decoder->context_;
    AVStream* stream = c.format->streams[c.streamIndex];
    StreamInfo& info = decoder->info_;
    info.containerName = c.format->iformat->name;
    info.codecName = c.codec->codec->name;
    decoder->historyDependent_ = dependsOnWholeHistory(info.codecName);
    decoder->restampsAfterSeek_ = info.containerName == "ogg";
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
    if (stream->duration != NoTimestamp && stream->duration > 0)
        info.claimedFrames = av_rescale_q(stream->duration, c.timeBase, {1, info.sampleRate});
    else if (c.format->duration != NoTimestamp && c.format->duration > 0)
        info.claimedFrames = av_rescale(c.format->duration, info.sampleRate, AV_TIME_BASE);
    std::error_code sizeError;
    info.fileSize = static_cast<std::int64_t>(std::filesystem::file_size(file, sizeError));
    if (c.wav) {
        info.lengthFromFileSize = c.wav->lengthFromFileSize;
        if (c.wav->frames >= 0) {
            info.knownFrames = c.wav->frames;
            info.claimedFrames = c.wav->claimedFrames;
        }
    }

    decoder->indexFromTimestamp_ = false;
    if (!decoder->decodeNextFrame() || c.frame->nb_samples <= 0 || c.frame->sample_rate <= 0 ||
        c.frame->ch_layout.nb_channels <= 0) {
        if (decoder->cancelled())
            return openFailure(file, "het openen werd afgebroken");
        return openFailure(file, "het bevat geen geluid dat te ontcijferen is (alleen een kop, "
                                 "afgebroken of beschadigd)");
    }
    // Positions count from the first frame a straight decode delivers; some containers
    // (ASF) stamp it later than the stream's start time.
    const std::int64_t firstStamp = c.frame->best_effort_timestamp != NoTimestamp
                                        ? c.frame->best_effort_timestamp
                                        : c.frame->pts;
    if (firstStamp != NoTimestamp)
        c.startTime = firstStamp;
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
        if (!openContext(*fresh))
            return false;
        fresh->startTime = c.startTime;
        context_ = std::move(fresh);
        indexFromTimestamp_ = false;
        nextFrame_ = 0;
        return true;
    }
    const std::int64_t timestamp =
        av_rescale_q(landing, {1, info_.sampleRate}, c.timeBase) + c.startTime;
    if (av_seek_frame(c.format, c.streamIndex, timestamp, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    avcodec_flush_buffers(c.codec);
    c.demuxerDone = false;
    indexFromTimestamp_ = true;
    return true;
}

bool AudioDecoder::seek(std::int64_t frame, SeekPrecision precision) {
    frame = std::max<std::int64_t>(frame, 0);
    const bool asPrecise =
        precision == SeekPrecision::Settled || seekedPrecision_ == SeekPrecision::SampleExact;
    if (frame == seekedTo_ && asPrecise)
        return true;
    seekedTo_ = -1;
    if (!positionAt(frame, precision))
        return false;
    seekedTo_ = frame;
    seekedPrecision_ = precision;
    return true;
}

bool AudioDecoder::positionAt(std::int64_t frame, SeekPrecision precision) {
    if (flushed_)
        converter_.reset();
    atEnd_ = false;
    flushed_ = false;
    const auto basePreroll =
        static_cast<std::int64_t>(prerollSeconds(context_->codec->codec_id) * info_.sampleRate);
    // A target inside or shortly after the frame in hand is reached by decoding on: that
    // is exact for every codec and cheaper than a seek.
    const bool exactFromStart = precision == SeekPrecision::SampleExact && historyDependent_;
    if (heldValid_ && frame >= heldFirst_ &&
        (exactFromStart || frame < heldFirst_ + heldFrames_ + basePreroll)) {
        pendingFrame_ = true;
        nextFrame_ = heldFirst_;
        indexFromTimestamp_ = false;
        skipUntil_ = frame;
        return true;
    }
    pendingFrame_ = false;
    converter_.reset();
    std::int64_t preroll = basePreroll;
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
        pendingFrame_ = true;
        indexFromTimestamp_ = false;
        nextFrame_ = restampsAfterSeek_ ? decodeOnByStamps(first, frame) : first;
        skipUntil_ = frame;
        return true;
    }
    if (!seekBefore(0, 0))
        return false;
    skipUntil_ = frame;
    return true;
}

std::int64_t AudioDecoder::decodeOnByStamps(std::int64_t first, std::int64_t target) {
    const Context& c = *context_;
    std::int64_t index = first;
    std::int64_t stamp = first;
    while (index + c.frame->nb_samples <= target) {
        const std::int64_t counted = index + c.frame->nb_samples;
        const std::int64_t following = stamp + c.frame->nb_samples;
        if (!decodeNextFrame()) {
            pendingFrame_ = false;
            return counted;
        }
        // One stamp alone may be off (Vorbis stamps a frame that changes the block size by
        // where a whole block would start); two that agree with each other are not.
        stamp = frameIndexOfCurrent();
        index = stamp >= 0 && stamp == following ? stamp : counted;
    }
    return index;
}

DecodedBlock AudioDecoder::read() {
    Context& c = *context_;
    seekedTo_ = -1;
    while (!atEnd_) {
        if (!pendingFrame_ && !decodeNextFrame()) {
            atEnd_ = true;
            heldValid_ = false;
            break;
        }
        pendingFrame_ = false;
        const auto frames = static_cast<std::int64_t>(c.frame->nb_samples);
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
        if (!converter_.configure(*c.frame, output_)) {
            damaged_ = true;
            atEnd_ = true;
            break;
        }
        converter_.convert(*c.frame, static_cast<std::size_t>(skip), static_cast<std::size_t>(keep),
                           output_);
        DecodedBlock block{converter_.data(), converter_.frames(), first + skip};
        if (block.frames > 0)
            return block;
    }
    if (!flushed_ && converter_.configured()) {
        flushed_ = true;
        converter_.flush(output_);
        if (converter_.frames() > 0)
            return DecodedBlock{converter_.data(), converter_.frames(), nextFrame_};
    }
    return {};
}

} // namespace audio
