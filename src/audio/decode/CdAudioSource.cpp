#include "audio/decode/CdAudioSource.h"

#include "audio/decode/AudioDecoder.h"

namespace {

constexpr int CdSampleRate = 44100;
constexpr int CdChannels = 2;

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
    if (info.sampleRate == CdSampleRate)
        return audio::holdsLessThanClaimed(info, cdFrames);
    if (info.sampleRate <= 0)
        return false;
    const std::int64_t slack = info.sampleRate / 100;
    return audio::holdsLessThanClaimed(info, cdFrames * info.sampleRate / CdSampleRate + slack);
}

// Runs the decoder over the whole file in CD format; the sink may be empty (counting only).
CdAudioSource::Result run(const std::filesystem::path& file, const CdAudioSource::Sink* sink,
                          const std::atomic<bool>* cancel) {
    CdAudioSource::Result result;
    auto decoder = audio::AudioDecoder::open(file, result.error, cancel);
    if (!decoder)
        return result;
    decoder->setOutput({audio::SampleType::Int16, CdSampleRate, CdChannels});
    for (;;) {
        const audio::DecodedBlock block = decoder->read();
        if (block.frames == 0)
            break;
        if (sink && !(*sink)(static_cast<const std::int16_t*>(block.data), block.frames)) {
            result.error = cancelledText();
            return result;
        }
        result.frames += static_cast<std::int64_t>(block.frames);
    }
    if (decoder->cancelled()) {
        result.error = cancelledText();
        return result;
    }
    if (decoder->damaged() || cutShort(decoder->info(), result.frames)) {
        result.error = damagedText();
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace

CdAudioSource::Result CdAudioSource::countFrames(const std::filesystem::path& file,
                                                 const std::atomic<bool>* cancel) {
    return run(file, nullptr, cancel);
}

CdAudioSource::Result CdAudioSource::decode(const std::filesystem::path& file, const Sink& sink,
                                            const std::atomic<bool>* cancel) {
    return run(file, &sink, cancel);
}
