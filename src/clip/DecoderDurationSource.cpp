#include "DecoderDurationSource.h"

#include "AudioDecoder.h"
#include "WavLayout.h"

#include <QFile>

namespace clip {

timeline::SourceLength DecoderDurationSource::lengthOf(const QString& path) {
    const std::filesystem::path file = QFile::encodeName(path).toStdString();
    std::string error;
    const auto decoder = audio::AudioDecoder::open(file, error);
    if (!decoder)
        return {0, 0, QString::fromStdString(error)};
    const audio::StreamInfo& info = decoder->info();
    std::int64_t frames = 0;
    if (const auto layout = audio::readPcm16WavLayout(file))
        frames = layout->frames;
    else
        frames = audio::estimateLength(info).frames;
    if (frames <= 0)
        for (audio::DecodedBlock block = decoder->read(); block.frames > 0; block = decoder->read())
            frames += static_cast<std::int64_t>(block.frames);
    if (frames <= 0)
        return {0, 0, QStringLiteral("Het bestand bevat geen geluid.")};
    return {frames, info.sampleRate, {}};
}

} // namespace clip
