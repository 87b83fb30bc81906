#include "support/BroadcastSet.h"

#include "support/AudioFixtures.h"
#include "support/BroadcastSynth.h"

#include <QDir>

namespace synth {

namespace {

constexpr int Rate = 44100;
constexpr std::uint64_t SpotSeed = 12;

QString hourName(const QDate& day, int hour) {
    return day.toString(QStringLiteral("ddMMyyyy")) +
           QStringLiteral("%1.mp3").arg(hour, 2, 10, QLatin1Char('0'));
}

} // namespace

bool BroadcastSet::makeRecording(const QString& path, const QString& work, double seconds,
                                 std::uint64_t seed,
                                 const std::vector<std::pair<Aired, double>>& in) {
    std::vector<float> programme = synth::programme(seed, seconds, Rate);
    for (const auto& [aired, offset] : in)
        insert(programme, aired.samples,
               static_cast<std::size_t>((offset + aired.startBefore) * Rate));
    const QString wav = QDir(work).filePath(QStringLiteral("recording.wav"));
    return writeWav(wav, programme, Rate) &&
           AudioFixtures::run(QStringLiteral("ffmpeg"),
                              {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                               QStringLiteral("-i"), wav, QStringLiteral("-c:a"),
                               QStringLiteral("libmp3lame"), QStringLiteral("-b:a"),
                               QStringLiteral("128k"), path});
}

std::optional<BroadcastSet> BroadcastSet::make(const QString& folder, const QString& clipPath,
                                               const QString& work, const QDate& day,
                                               double minutes, double spotSeconds) {
    BroadcastSet set;
    const std::vector<float> spot = synth::spot(SpotSeed, spotSeconds, Rate);
    if (!writeWav(clipPath, spot, Rate))
        return std::nullopt;
    set.clip = clipPath;
    set.clipSeconds = spotSeconds;
    // Three airings an hour, the first 7.3 s in and then every 40 s or so, off the grid of
    // the analysis frames.
    const double seconds = minutes * 60;
    std::vector<std::vector<std::pair<Aired, double>>> hours(2);
    double offset = 7.3;
    std::size_t hour = 0;
    for (const Change change : AllChanges) {
        auto aired = changed(spot, Rate, change, work, set.airings.size() + 1);
        if (!aired)
            return std::nullopt;
        if (offset + spotSeconds + 5 > seconds) {
            ++hour;
            offset = 7.3;
        }
        set.airings.push_back({change, hourName(day, 10 + int(hour)), offset});
        hours[hour].push_back({std::move(*aired), offset});
        offset += spotSeconds + 27.0137;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        const QString name = hourName(day, 10 + int(i));
        if (!makeRecording(QDir(folder).filePath(name), work, seconds, 100 + i,
                           i < hours.size() ? hours[i] : std::vector<std::pair<Aired, double>>{}))
            return std::nullopt;
        set.recordings.append(name);
    }
    return set;
}

} // namespace synth
