#include "support/AudioFixtures.h"

#include "audio/decode/AudioDecoder.h"
#include "support/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <cstring>

AudioFixtures::AudioFixtures() : dir_(QDir::tempPath() + QStringLiteral("/zendarc-audio-XXXXXX")) {}

QString AudioFixtures::path(const QString& name) const {
    return dir_.filePath(name);
}

bool AudioFixtures::run(const QString& program, const QStringList& arguments) {
    return support::runProgram(program, arguments).succeeded();
}

QString AudioFixtures::make(const QString& name, int sampleRate, int channels, double seconds,
                            const QStringList& outputOptions) const {
    QStringList expressions{QStringLiteral("0.5*sin(2*PI*441*t)")};
    // The click is the first 8 samples of every tenth of a second: at 44100 Hz, n modulo 4410
    // below 8. The commas are escaped because a bare comma separates filters in an ffmpeg filter
    // description.
    if (channels > 1)
        expressions << QStringLiteral("0.8*lt(mod(n\\,%1)\\,8)").arg(sampleRate / 10);
    // Channel numbers count from 0 here, so the third channel gets 200 + 220 = 420 Hz and the
    // fourth 530 Hz.
    for (int channel = 2; channel < channels; ++channel)
        expressions << QStringLiteral("0.25*sin(2*PI*%1*t)").arg(200 + 110 * channel);
    return makeSignal(name, sampleRate, expressions, seconds, outputOptions);
}

QString AudioFixtures::makeSignal(const QString& name, int sampleRate, const QStringList& channels,
                                  double seconds, const QStringList& outputOptions) const {
    return encode(path(name), sampleRate, channels, seconds, outputOptions) ? path(name)
                                                                            : QString();
}

bool AudioFixtures::encode(const QString& file, int sampleRate, const QStringList& channels,
                           double seconds, const QStringList& outputOptions) {
    // Channels are separated by a bar, as in "A|B:s=44100:d=2". The markers are filled in one
    // after another, so an expression must not contain a percent sign followed by a digit: a later
    // arg call would replace it.
    const QString source = QStringLiteral("aevalsrc=%1:s=%2:d=%3")
                               .arg(channels.join(QLatin1Char('|')))
                               .arg(sampleRate)
                               .arg(seconds);
    // The -y matters when a test makes the same name twice: without it ffmpeg does not overwrite
    // an existing file unasked.
    QStringList arguments{QStringLiteral("-v"),
                          QStringLiteral("error"),
                          QStringLiteral("-y"),
                          QStringLiteral("-f"),
                          QStringLiteral("lavfi"),
                          QStringLiteral("-i"),
                          source};
    // ffmpeg applies options to the file named after them, so the output options have to stand
    // between the source and the output path.
    arguments << outputOptions << file;
    return run(QStringLiteral("ffmpeg"), arguments);
}

QString AudioFixtures::makeMusepack(const QString& name, double seconds) const {
    // mpcenc gets a 16-bit WAV to work from, which stays in the folder under the name with
    // ".source.wav" added.
    const QString wav = make(name + QStringLiteral(".source.wav"), 44100, 2, seconds,
                             {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")});
    if (wav.isEmpty() ||
        !run(QStringLiteral("mpcenc"),
             {QStringLiteral("--silent"), QStringLiteral("--overwrite"), wav, path(name)}))
        return {};
    return path(name);
}

QString AudioFixtures::write(const QString& name, const QByteArray& bytes) const {
    QFile file(path(name));
    // A write that stored fewer bytes than asked counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path(name);
}

QString AudioFixtures::sparseWav(const QString& name, int sampleRate, int channels,
                                 quint32 dataSizeField, qint64 fileBytes) const {
    QByteArray header;
    // WAV fields are little-endian: 44100 is 0xAC44 and goes out as 44 AC 00 00.
    const auto put32 = [&](quint32 value) {
        for (int shift = 0; shift < 32; shift += 8)
            header.append(char((value >> shift) & 0xff));
    };
    const auto put16 = [&](quint32 value) {
        header.append(char(value & 0xff));
        header.append(char((value >> 8) & 0xff));
    };
    header.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes, so it is the data size plus 44 - 8 = 36. The
    // sum wraps at 32 bits: a data size of 0xFFFFFFFF gives 35.
    put32(dataSizeField + 36);
    header.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(static_cast<quint32>(channels));
    put32(static_cast<quint32>(sampleRate));
    // Bytes per second, with 2 bytes per sample: 44100 Hz stereo gives 176400.
    put32(static_cast<quint32>(sampleRate * channels * 2));
    put16(static_cast<quint32>(channels * 2));
    put16(16);
    header.append("data");
    put32(dataSizeField);
    QFile file(path(name));
    // The size passed to resize includes the header, so fileBytes must be at least 44 or the
    // header itself is cut short.
    if (!file.open(QIODevice::WriteOnly) || file.write(header) != header.size() ||
        !file.resize(fileBytes))
        return {};
    return path(name);
}

std::vector<std::int16_t> AudioFixtures::ffmpegDecode(const QString& file) {
    // The same FFmpeg decoder as the program's (it prefers the floating-point MPEG ones).
    QStringList arguments{QStringLiteral("-v"), QStringLiteral("error")};
    if (const auto ours = audio::AudioDecoder::open(file.toStdString()))
        arguments << QStringLiteral("-c:a") << QString::fromStdString((*ours)->info().codecName);
    arguments << QStringLiteral("-i") << file << QStringLiteral("-f") << QStringLiteral("s16le")
              << QStringLiteral("-c:a") << QStringLiteral("pcm_s16le") << QStringLiteral("-");
    const QByteArray bytes = support::runProgram(QStringLiteral("ffmpeg"), arguments).output;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(bytes.size()) / 2);
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    return samples;
}

namespace fixtures {

bool makeSines(const QString& path, int rate, const QList<int>& frequencies, double seconds,
               const QStringList& options) {
    QStringList arguments{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")};
    QString inputs;
    // Each pitch is an input of its own. Two of them build "[0:a][1:a]amerge=inputs=2", which
    // joins the inputs into one stream with a channel for each; a single pitch needs no filter.
    for (qsizetype i = 0; i < frequencies.size(); ++i) {
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("sine=frequency=%1:sample_rate=%2:duration=%3")
                         .arg(frequencies[i])
                         .arg(rate)
                         .arg(seconds);
        inputs += QStringLiteral("[%1:a]").arg(i);
    }
    if (frequencies.size() > 1)
        arguments << QStringLiteral("-filter_complex")
                  << inputs + QStringLiteral("amerge=inputs=%1").arg(frequencies.size());
    arguments << options << path;
    return AudioFixtures::run(QStringLiteral("ffmpeg"), arguments);
}

bool makeTone(const QString& path, double seconds, int frequency) {
    // There is one mono source here, and -ac 2 spreads it over both channels.
    return makeSines(path, 44100, {frequency}, seconds,
                     {QStringLiteral("-ac"), QStringLiteral("2")});
}

bool makeStereoTone(const QString& path, double seconds, int rate, const QStringList& options) {
    return makeSines(path, rate, {440, 660}, seconds, options);
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every byte becomes one character, so the words should be ASCII or Latin-1; UTF-8 text would fall
// apart.
QStringList words(std::initializer_list<const char*> list) {
    QStringList result;
    for (const char* word : list)
        result << QString::fromLatin1(word);
    return result;
}

} // namespace fixtures
