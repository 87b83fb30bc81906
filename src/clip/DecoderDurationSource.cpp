#include "clip/DecoderDurationSource.h"

#include "audio/decode/AudioDecoder.h"
#include "audio/decode/WavLayout.h"
#include "result/FailureLog.h"

#include <QFile>
#include <algorithm>

namespace clip {

namespace {

// The end of the audio decoded from frame start on; 0 when nothing decodes there.
std::int64_t endDecodedFrom(audio::AudioDecoder& decoder, std::int64_t start) {
    if (!decoder.seek(start, audio::SeekPrecision::Settled))
        return 0;
    decoder.setEnd(-1);
    std::int64_t end = 0;
    // Each block overwrites `end`, so the last one decoded decides.
    for (audio::DecodedBlock block = decoder.read(); block.frames > 0; block = decoder.read())
        end = block.sourceFrame + static_cast<std::int64_t>(block.frames);
    return end;
}

} // namespace

zendarc::Result<timeline::SourceLength> DecoderDurationSource::lengthOf(const QString& path) {
    const std::filesystem::path file = QFile::encodeName(path).toStdString();
    const auto opened = audio::AudioDecoder::open(file);
    if (!opened)
        return opened.failure();
    const std::unique_ptr<audio::AudioDecoder>& decoder = *opened;
    const audio::StreamInfo& info = decoder->info();
    std::int64_t frames = 0;
    if (const auto layout = audio::readPcm16WavLayout(file)) {
        frames = layout->frames;
    } else {
        decoder->setOutput({audio::SampleType::Int16, 0, 0});
        const std::int64_t estimate = audio::estimateLength(info).frames;
        const std::int64_t tail = 10 * std::int64_t{info.sampleRate};
        for (const std::int64_t back : {tail, estimate / 10 + tail}) {
            if (estimate <= back)
                break;
            frames = endDecodedFrom(*decoder, estimate - back);
            if (frames > 0)
                break;
        }
        if (frames <= 0)
            frames = endDecodedFrom(*decoder, 0);
    }
    if (frames <= 0)
        return zendarc::failure(QStringLiteral("Het bestand bevat geen geluid."),
                                path + QStringLiteral(": no frame decodes"));
    return timeline::SourceLength{frames, info.sampleRate};
}

} // namespace clip
