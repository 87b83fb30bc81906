#include "clip/ClipFixtures.h"

#include "support/ChildProcess.h"

#include <QDir>
#include <cmath>
#include <sndfile.h>

// A fixed zone keeps the results independent of the machine's own. Being a global, it must not be
// used while globals of other source files are still being initialised.
const timeline::LocalClock Amsterdam(QTimeZone("Europe/Amsterdam"));

// Qt replaces the XXXXXX with random characters, and the folder is removed with the object.
ClipFixtures::ClipFixtures() : dir_(QDir::tempPath() + QStringLiteral("/zendarc-clip-XXXXXX")) {}

QString ClipFixtures::writeWav(const QString& name, int sampleRate, int channels, double seconds,
                               int seed) const {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(QFile::encodeName(path(name)).constData(), SFM_WRITE, &info);
    if (file == nullptr)
        return {};
    const auto frames = static_cast<std::int64_t>(seconds * sampleRate);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames * channels));
    // Values run from -30000 to 29999 and so fit 16 bits. With seed 1, frame 0 of channel 1 holds
    // 5003 + 12347 - 30000 = -12650. A channel repeats after 60000 frames, which is 7.5 s at 8000
    // Hz.
    for (std::int64_t frame = 0; frame < frames; ++frame)
        for (int channel = 0; channel < channels; ++channel)
            samples[static_cast<std::size_t>(frame * channels + channel)] =
                static_cast<std::int16_t>((frame * 7 + channel * 5003 + seed * 12347) % 60000 -
                                          30000);
    sf_writef_short(file, samples.data(), frames);
    sf_close(file);
    return path(name);
}

QString ClipFixtures::writeSine(const QString& name, int sampleRate, double seconds, double hertz,
                                int peak) const {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(QFile::encodeName(path(name)).constData(), SFM_WRITE, &info);
    if (file == nullptr)
        return {};
    const auto frames = static_cast<std::int64_t>(seconds * sampleRate);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
    for (std::int64_t frame = 0; frame < frames; ++frame)
        samples[static_cast<std::size_t>(frame)] = static_cast<std::int16_t>(std::lround(
            peak * std::sin(2 * M_PI * hertz * static_cast<double>(frame) / sampleRate)));
    sf_writef_short(file, samples.data(), frames);
    sf_close(file);
    return path(name);
}

QString ClipFixtures::write(const QString& name, const QByteArray& bytes) const {
    QFile file(path(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path(name);
}

QString ClipFixtures::encode(const QString& name, const QString& wavSource,
                             const QStringList& options) const {
    // Options placed after the input apply to the output file, and -y overwrites without a
    // question that would block the run.
    QStringList arguments{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                          QStringLiteral("-i"), wavSource};
    arguments << options << path(name);
    return run(QStringLiteral("ffmpeg"), arguments) ? path(name) : QString();
}

PcmContents ClipFixtures::read(const QString& file) {
    PcmContents contents;
    SF_INFO info{};
    SNDFILE* handle = sf_open(QFile::encodeName(file).constData(), SFM_READ, &info);
    if (handle == nullptr)
        return contents;
    contents.sampleRate = info.samplerate;
    contents.channels = info.channels;
    contents.frames = info.frames;
    contents.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    // The count actually read replaces the one from the header.
    contents.frames = sf_readf_short(handle, contents.samples.data(), info.frames);
    sf_close(handle);
    return contents;
}

std::vector<std::int16_t> ClipFixtures::frames(const PcmContents& contents, std::int64_t first,
                                               std::int64_t end) {
    // Frame numbers become sample offsets; the range must lie within contents, as nothing checks
    // it.
    const auto channels = static_cast<std::int64_t>(contents.channels);
    return {contents.samples.begin() + first * channels, contents.samples.begin() + end * channels};
}

bool ClipFixtures::run(const QString& program, const QStringList& arguments, QString* output,
                       const QString& workingFolder) {
    // Forked without QProcess's helper threads, which keep ThreadSanitizer from following
    // the locks the threaded code takes afterwards.
    const support::ProcessOutcome outcome = support::runProgram(program, arguments, workingFolder);
    if (output != nullptr)
        *output = QString::fromLocal8Bit(outcome.output + outcome.errors);
    return outcome.succeeded();
}
