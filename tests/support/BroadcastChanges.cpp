#include "support/BroadcastChanges.h"

#include "support/AudioFixtures.h"
#include "support/BroadcastSynth.h"

#include <QDir>
#include <cmath>
#include <random>

namespace synth {

namespace {

std::optional<std::vector<float>> throughFfmpeg(const std::vector<float>& samples, int rate,
                                                const QString& work, const QStringList& steps) {
    const QString input = QDir(work).filePath(QStringLiteral("change-in.wav"));
    if (!writeWav(input, samples, rate))
        return std::nullopt;
    QString current = input;
    int step = 0;
    for (const QString& options : steps) {
        const QString output = QDir(work).filePath(
            QStringLiteral("change-%1.%2")
                .arg(step++)
                .arg(options.contains(QStringLiteral("libmp3lame")) ? QStringLiteral("mp3")
                                                                    : QStringLiteral("wav")));
        QStringList arguments{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                              QStringLiteral("-i"), current};
        arguments += options.split(u' ', Qt::SkipEmptyParts);
        arguments.append(output);
        if (!AudioFixtures::run(QStringLiteral("ffmpeg"), arguments))
            return std::nullopt;
        current = output;
    }
    const std::vector<std::int16_t> decoded = AudioFixtures::ffmpegDecode(current);
    std::vector<float> out(decoded.size());
    for (std::size_t i = 0; i < decoded.size(); ++i)
        out[i] = static_cast<float>(decoded[i]) / 32768.0f;
    return out;
}

} // namespace

const char* changeName(Change change) {
    switch (change) {
    case Change::Unchanged:
        return "unchanged";
    case Change::Mp3At64k:
        return "mp3_64k";
    case Change::Quieter6dB:
        return "quieter_6dB";
    case Change::Compressed:
        return "compressed";
    case Change::Noise20dB:
        return "noise_20dB";
    case Change::Middle70Percent:
        return "middle_70_percent";
    }
    return "";
}

std::optional<Aired> changed(const std::vector<float>& spot, int rate, Change change,
                             const QString& work, std::uint64_t seed) {
    Aired aired;
    switch (change) {
    case Change::Unchanged:
        aired.samples = spot;
        break;
    case Change::Mp3At64k: {
        auto coded = throughFfmpeg(
            spot, rate, work,
            {QStringLiteral("-c:a libmp3lame -b:a 64k"), QStringLiteral("-c:a pcm_s16le")});
        if (!coded)
            return std::nullopt;
        // The coded sound as long as the spot: the decoder drops the encoder's delay.
        coded->resize(spot.size());
        aired.samples = std::move(*coded);
        break;
    }
    case Change::Quieter6dB:
        aired.samples = spot;
        for (float& value : aired.samples)
            value *= 0.5012f;
        break;
    case Change::Compressed: {
        auto squeezed = throughFfmpeg(
            spot, rate, work,
            {QStringLiteral("-af acompressor=threshold=0.05:ratio=8:attack=5:release=100:"
                            "makeup=4 -c:a pcm_s16le")});
        if (!squeezed)
            return std::nullopt;
        squeezed->resize(spot.size());
        aired.samples = std::move(*squeezed);
        break;
    }
    case Change::Noise20dB: {
        double energy = 0;
        for (const float value : spot)
            energy += double(value) * value;
        const double rms = std::sqrt(energy / double(std::max<std::size_t>(spot.size(), 1)));
        std::mt19937_64 engine(seed);
        std::normal_distribution<double> noise(0.0, rms / 10.0);
        aired.samples = spot;
        for (float& value : aired.samples)
            value += static_cast<float>(noise(engine));
        break;
    }
    case Change::Middle70Percent: {
        const std::size_t cut = spot.size() * 15 / 100;
        aired.samples.assign(spot.begin() + std::ptrdiff_t(cut), spot.end() - std::ptrdiff_t(cut));
        aired.startBefore = double(cut) / rate;
        break;
    }
    }
    return aired;
}

} // namespace synth
