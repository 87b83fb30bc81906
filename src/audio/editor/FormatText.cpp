#include "audio/editor/FormatText.h"

#include "units/DurationText.h"
#include "units/Frames.h"

#include <QStringList>
#include <cmath>

namespace audio {

QString codecText(const StreamInfo& info) {
    const QString codec = QString::fromStdString(info.codecName);
    struct Name {
        const char* prefix;
        const char* text;
    };
    // Matched as prefixes, the first hit winning, so one entry covers a family: "adpcm" also takes
    // "adpcm_ima_wav". A-law and µ-law have to be found here, because the general "pcm_" case
    // below would describe them as plain PCM.
    static const Name names[] = {
        {"mp3", "MPEG Layer 3 (mp3)"},
        {"mp2", "MPEG Layer 2 (mp2)"},
        {"mp1", "MPEG Layer 1 (mp1)"},
        {"vorbis", "Ogg Vorbis"},
        {"opus", "Opus"},
        {"flac", "FLAC"},
        {"mpc7", "Musepack SV7"},
        {"mpc8", "Musepack SV8"},
        {"wmav1", "Windows Media Audio 1"},
        {"wmav2", "Windows Media Audio 2"},
        {"wmapro", "Windows Media Audio Pro"},
        {"wmalossless", "Windows Media Audio Lossless"},
        {"ac3", "Dolby Digital (AC-3)"},
        {"pcm_alaw", "A-law"},
        {"pcm_mulaw", "\u00b5-law"},
        {"adpcm", "ADPCM"},
    };
    for (const Name& name : names)
        if (codec.startsWith(QLatin1String(name.prefix)))
            return QString::fromUtf8(name.text);
    if (codec.startsWith(QLatin1String("pcm_"))) {
        return info.floatSamples
                   ? QStringLiteral("PCM %1 bit drijvende komma").arg(info.bitsPerSample)
                   : QStringLiteral("PCM %1 bit").arg(info.bitsPerSample);
    }
    return codec;
}

namespace {

// "duur hh:mm:ss.mmm" of frames at rate; nothing is known of a rate of 0.
QString durationText(qint64 frames, int sampleRate) {
    return QStringLiteral("duur %1").arg(
        units::clockText(sampleRate > 0 ? units::durationOfFrames(frames, sampleRate) : 0));
}

QString channelText(int channels) {
    if (channels == 1)
        return QStringLiteral("mono");
    if (channels == 2)
        return QStringLiteral("stereo");
    return QStringLiteral("%1 kanalen").arg(channels);
}

// Names are compared whole, unlike the codec prefixes; a container not listed appears under its
// own name, so "flac" gives "flac-bestand".
QString containerText(const std::string& container) {
    if (container == "wav")
        return QStringLiteral("WAV");
    if (container == "mp3")
        return QStringLiteral("MPEG-audio");
    if (container == "mpeg")
        return QStringLiteral("MPEG-programmastroom");
    if (container == "ogg")
        return QStringLiteral("Ogg");
    if (container == "mpc" || container == "mpc8")
        return QStringLiteral("Musepack");
    if (container == "asf")
        return QStringLiteral("Windows Media (ASF)");
    return QString::fromStdString(container);
}

} // namespace

QString describeFormat(const StreamInfo& info, qint64 frames, bool shorterThanClaimed) {
    QStringList parts;
    parts
        << QStringLiteral("%1-bestand, %2").arg(containerText(info.containerName), codecText(info));
    parts << QStringLiteral("%1 Hz").arg(info.sampleRate);
    parts << channelText(info.channels);
    std::int64_t bitRate = info.bitRate;
    if (bitRate <= 0 && frames > 0 && info.sampleRate > 0)
        bitRate = static_cast<std::int64_t>(static_cast<double>(info.fileSize) * 8.0 *
                                            info.sampleRate / static_cast<double>(frames));
    if (bitRate > 0)
        parts
            << QStringLiteral("%1 kbit/s").arg(std::llround(static_cast<double>(bitRate) / 1000.0));
    QString duration = durationText(frames, info.sampleRate);
    if (shorterThanClaimed)
        duration += QStringLiteral(" (afgebroken: korter dan de kop van het bestand aangeeft)");
    if (info.lengthFromFileSize)
        duration += QStringLiteral(" (lengte uit de bestandsgrootte: de kop van het bestand "
                                   "klopt niet)");
    parts << duration;
    return parts.join(QStringLiteral(", "));
}

QString describeSpan(int files, int gaps, int unreadable, int sampleRate, int channels,
                     qint64 frames) {
    QStringList parts;
    parts << (files == 1 ? QStringLiteral("Doorlopend: 1 bestand")
                         : QStringLiteral("Doorlopend: %1 bestanden").arg(files));
    parts << QStringLiteral("%1 Hz").arg(sampleRate) << channelText(channels);
    parts << durationText(frames, sampleRate);
    if (gaps > 0)
        parts << (gaps == 1 ? QStringLiteral("1 stuk zonder opname")
                            : QStringLiteral("%1 stukken zonder opname").arg(gaps));
    if (unreadable > 0)
        parts << (unreadable == 1
                      ? QStringLiteral("1 bestand onleesbaar (stilte)")
                      : QStringLiteral("%1 bestanden onleesbaar (stilte)").arg(unreadable));
    return parts.join(QStringLiteral(", "));
}

} // namespace audio
