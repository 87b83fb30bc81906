#include "audio/decode/CdAudioSource.h"

#include "audio/decode/AudioDecoder.h"
#include "units/CdUnits.h"

namespace {

using units::cd::Channels;
using units::cd::SampleRate;

const char* damagedText() {
    return "Het bestand is beschadigd: niet alles kon gelezen worden.";
}

const char* cancelledText() {
    return "Het lezen van het bestand werd afgebroken.";
}

// A file that decodes to less than its header promises was cut off (a copy that broke
// off): written as it decodes it would make a shorter track without a word. The header
// counts frames at the file's own rate; the resampler may end a few frames early.
bool cutShort(const audio::StreamInfo& info, std::int64_t cdFrames) {
    if (info.sampleRate == SampleRate)
        return audio::holdsLessThanClaimed(info, cdFrames);
    if (info.sampleRate <= 0)
        return false;
    const std::int64_t slack = info.sampleRate / 100;
    return audio::holdsLessThanClaimed(info, cdFrames * info.sampleRate / SampleRate + slack);
}

// Hands the blocks of a one-part decode on to a chunk sink.
class ChunkPartSink : public audio::PartSink {
public:
    explicit ChunkPartSink(const CdAudioSource::Sink* sink) : sink_(sink) {}
    void begin(std::size_t, const audio::FrameRange&) override {}
    bool consume(std::size_t, const audio::DecodedBlock& block) override {
        if (sink_ && !(*sink_)(static_cast<const std::int16_t*>(block.data), block.frames)) {
            refused_ = true;
            return false;
        }
        return true;
    }
    void end(std::size_t, const audio::PartOutcome&) override {}
    bool refused() const { return refused_; }

private:
    const CdAudioSource::Sink* sink_;
    bool refused_ = false;
};

} // namespace

CdAudioSource::Result CdAudioSource::countFrames(const std::filesystem::path& file,
                                                 const std::atomic<bool>* cancel) {
    // A WAV at the CD's rate decodes to the frames its layout shows present, one for each
    // block: reading them all would only confirm the count.
    {
        auto opened = audio::AudioDecoder::open(file, cancel);
        if (!opened)
            return opened.failure();
        const audio::StreamInfo& info = (*opened)->info();
        if (info.knownFrames >= 0 && info.sampleRate == SampleRate) {
            if (cutShort(info, info.knownFrames))
                return zendarc::Failure{damagedText(), file.string()};
            return info.knownFrames;
        }
    }
    ChunkPartSink sink(nullptr);
    return decode(file, sink, 1, 0, cancel);
}

CdAudioSource::Result CdAudioSource::decode(const std::filesystem::path& file, const Sink& sink,
                                            const std::atomic<bool>* cancel) {
    ChunkPartSink chunks(&sink);
    Result result = decode(file, chunks, 1, 0, cancel);
    if (chunks.refused())
        return zendarc::Failure{cancelledText(), file.string()};
    return result;
}

CdAudioSource::Result CdAudioSource::decode(const std::filesystem::path& file,
                                            audio::PartSink& sink, unsigned parts,
                                            std::int64_t minimumPartFrames,
                                            const std::atomic<bool>* cancel) {
    auto opened = audio::AudioDecoder::open(file, cancel);
    if (!opened)
        return opened.failure();
    std::unique_ptr<audio::AudioDecoder> first = std::move(*opened);
    const audio::StreamInfo info = first->info();
    audio::PartsRequest request;
    if (info.sampleRate == SampleRate && info.claimedFrames > 0)
        request.parts = audio::splitRange(0, info.claimedFrames, parts, minimumPartFrames);
    if (request.parts.empty())
        request.parts.push_back({0, audio::ToSourceEnd});
    request.parts.back().end = audio::ToSourceEnd;
    request.workers = static_cast<unsigned>(request.parts.size());
    request.output = {audio::SampleType::Int16, SampleRate, Channels};
    request.cancel = cancel;
    const auto summary =
        audio::decodeInParts(audio::fileSource(file), std::move(first), request, sink);
    if (summary->cancelled)
        return zendarc::Failure{cancelledText(), file.string()};
    if (summary->damaged || cutShort(info, summary->end))
        return zendarc::Failure{damagedText(), file.string()};
    return summary->end;
}
