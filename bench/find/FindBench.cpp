// Find by sound on a generated archive, each figure beside a reference run in the same
// process where it is a time:
//  1. recall, start error (of where the clip's start lies) and the hit's length against
//     what aired: eight spots and jingles of 5 to 60 s, each aired as made and
//     after each change (MP3 at 64 kbit/s, 6 dB quieter, compressed, white noise at 20 dB
//     SNR, cut to its middle 70 %) in two hours of broadcast-like MP3, searched with the
//     program's search over its index;
//  2. precision: the same spots against 200 hours of unrelated broadcast-like sound that
//     holds none of them, at the default minimum score (their fingerprints made once at
//     8 kHz into the cache folder and reused);
//  3. a week: 168 of those hours in an index, searched by the operation, against reading
//     the same fingerprints from the database alone;
//  4. indexing an hour of 44.1 kHz stereo MP3 with and without the fingerprint, alternately
//     in the same run, and what the fingerprint adds to the index per hour.
// Usage: find_bench [cache folder]  (default: find-bench-cache in the build folder). Run it
// as `taskset -c 0,1 find_bench` for the figures on two cores.
#include "clip/DecoderDurationSource.h"
#include "fingerprint/ClipPrints.h"
#include "fingerprint/FingerprintTap.h"
#include "index/IndexStore.h"
#include "index/IndexUpdater.h"
#include "index/RecordingAnalyser.h"
#include "operations/FindClip.h"
#include "support/AudioFixtures.h"
#include "support/BroadcastSet.h"
#include "support/BroadcastSynth.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <thread>

namespace {

constexpr int Rate = 44100;
constexpr int UnrelatedHours = 200;
constexpr int WeekHours = 168;
const double SpotSeconds[] = {5, 10, 15, 20, 30, 40, 50, 60};
const QDate Day(2026, 3, 2);
const timeline::LocalClock Clock(QTimeZone(QByteArrayLiteral("Europe/Amsterdam")));

QString hourName(const QDate& day, int hour) {
    return day.toString(QStringLiteral("ddMMyyyy")) +
           QStringLiteral("%1.mp3").arg(hour, 2, 10, QLatin1Char('0'));
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Placed {
    int spot;
    synth::Change change;
    QString file;
    double offset;
};

// Two hours with every spot aired in every version, a minute apart; made once.
std::vector<Placed> makeArchive(const QString& folder, const QString& work) {
    std::vector<Placed> placed;
    std::vector<std::vector<std::pair<synth::Aired, double>>> hours(2);
    double offset = 20.0371;
    int hour = 0;
    for (int spot = 0; spot < 8; ++spot)
        for (const synth::Change change : synth::AllChanges) {
            const double length = SpotSeconds[spot];
            if (offset + length + 10 > 3600) {
                ++hour;
                offset = 20.0371;
            }
            placed.push_back({spot, change, hourName(Day, 10 + hour), offset});
            offset += length + 23.917;
        }
    const bool made = QFileInfo::exists(QDir(folder).filePath(hourName(Day, 11)));
    if (made)
        return placed;
    for (const Placed& p : placed) {
        const auto aired =
            synth::changed(synth::spot(std::uint64_t(p.spot + 1), SpotSeconds[p.spot], Rate), Rate,
                           p.change, work, std::uint64_t(p.spot * 10 + int(p.change)));
        hours[std::size_t(p.file == hourName(Day, 11))].push_back({*aired, p.offset});
    }
    for (int h = 0; h < 2; ++h) {
        std::printf("  making hour %d of the archive\n", h + 1);
        std::fflush(stdout);
        synth::BroadcastSet::makeRecording(QDir(folder).filePath(hourName(Day, 10 + h)), work, 3600,
                                           std::uint64_t(500 + h), hours[std::size_t(h)]);
    }
    return placed;
}

// What names the fingerprint method in the cache: the digest of a minute's fingerprint, so
// the kept fingerprints of the unrelated hours are made again when the method changes.
QString methodKey() {
    const std::vector<std::int16_t> pcm = synth::pcm16(synth::programme(7, 60, 8000));
    const std::vector<std::uint8_t> bytes =
        fingerprint::fingerprintOf(pcm.data(), pcm.size(), 8000, 1).serialize();
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(12));
}

// The fingerprints of the unrelated hours, made at 8 kHz on a few threads, kept as files.
std::vector<QByteArray> unrelatedPrints(const QString& cache) {
    std::vector<QByteArray> prints(UnrelatedHours);
    std::atomic<int> next{0};
    const QString key = methodKey();
    const unsigned threads = std::max(1u, std::min(6u, std::thread::hardware_concurrency()));
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (int i = next++; i < UnrelatedHours; i = next++) {
                const QString path =
                    QDir(cache).filePath(QStringLiteral("unrelated-%1-%2.fp").arg(key).arg(i));
                QFile file(path);
                if (file.open(QIODevice::ReadOnly)) {
                    prints[std::size_t(i)] = file.readAll();
                    continue;
                }
                const std::vector<std::int16_t> pcm =
                    synth::pcm16(synth::programme(std::uint64_t(10'000 + i), 3600, 8000));
                const std::vector<std::uint8_t> bytes =
                    fingerprint::fingerprintOf(pcm.data(), pcm.size(), 8000, 1).serialize();
                prints[std::size_t(i)] = QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                    qsizetype(bytes.size()));
                QFile out(path + QStringLiteral(".part"));
                if (out.open(QIODevice::WriteOnly) &&
                    out.write(prints[std::size_t(i)]) == prints[std::size_t(i)].size()) {
                    out.close();
                    QFile::rename(path + QStringLiteral(".part"), path);
                }
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    return prints;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString cache =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(ZENDARC_FIND_BENCH_CACHE);
    const QString archive = QDir(cache).filePath(QStringLiteral("opnames"));
    QDir().mkpath(archive);
    std::printf("find_bench, %u cores seen, cache %s\n", std::thread::hardware_concurrency(),
                qPrintable(cache));

    // 1. Recall and start error through the operation, on its index.
    QElapsedTimer timer;
    timer.start();
    const std::vector<Placed> placed = makeArchive(archive, cache);
    std::vector<QString> spotFiles;
    for (int spot = 0; spot < 8; ++spot) {
        const QString path = QDir(cache).filePath(QStringLiteral("spot-%1.wav").arg(spot + 1));
        synth::writeWav(path, synth::spot(std::uint64_t(spot + 1), SpotSeconds[spot], Rate), Rate);
        spotFiles.push_back(path);
    }
    std::printf("archive ready in %.1f s\n", double(timer.elapsed()) / 1000);
    QTemporaryDir indexCache;
    clip::DecoderDurationSource durations;
    const operations::FindClip find(durations, Clock);
    std::map<synth::Change, std::pair<int, int>> foundPerChange;
    std::map<synth::Change, double> worstError;
    std::map<synth::Change, int> lowestScore;
    std::map<synth::Change, double> worstLength; // the hit's length against what aired, s
    std::vector<double> errors;
    int falseHits = 0;
    double firstSearch = 0;
    for (int spot = 0; spot < 8; ++spot) {
        operations::FindRequest request;
        request.recordingsFolder = archive;
        request.indexCacheFolder = indexCache.path();
        request.clip = operations::ClipSource::ofFile(spotFiles[std::size_t(spot)]);
        request.firstDay = Day;
        request.lastDay = Day;
        operations::JobControl control;
        timer.restart();
        const auto summary = find.run(request, nullptr, control);
        if (spot == 0)
            firstSearch = double(timer.elapsed()) / 1000;
        if (!summary) {
            std::printf("search failed: %s\n", summary.message().c_str());
            return 1;
        }
        std::vector<bool> used(summary->hits.size(), false);
        for (const Placed& p : placed) {
            if (p.spot != spot)
                continue;
            auto& [found, total] = foundPerChange[p.change];
            ++total;
            const int before = found;
            const timeline::Instant expected =
                Clock.hourStart(Day, p.file.mid(8, 2).toInt()) + timeline::Duration(p.offset * 1e9);
            for (std::size_t h = 0; h < summary->hits.size(); ++h) {
                const double error = double(summary->hits[h].clipStart - expected) / 1e6;
                if (used[h] || std::abs(error) > 500)
                    continue;
                used[h] = true;
                ++found;
                errors.push_back(std::abs(error));
                worstError[p.change] = std::max(worstError[p.change], std::abs(error));
                const double aired =
                    SpotSeconds[spot] * (p.change == synth::Change::Middle70Percent ? 0.7 : 1.0);
                worstLength[p.change] = std::max(
                    worstLength[p.change], std::abs(double(summary->hits[h].length) / 1e9 - aired));
                const int score = summary->hits[h].score;
                lowestScore[p.change] =
                    lowestScore.contains(p.change) ? std::min(lowestScore[p.change], score) : score;
                break;
            }
            if (found == before)
                std::printf("  missed: the %.0f s spot %s, in %s at %.1f s\n", SpotSeconds[spot],
                            synth::changeName(p.change), qPrintable(p.file), p.offset);
        }
        falseHits += int(std::count(used.begin(), used.end(), false));
    }
    std::printf("\n1. recall over 8 spots of 5-60 s, two hours of MP3 (first search, which "
                "indexed the two hours: %.1f s)\n",
                firstSearch);
    for (const synth::Change change : synth::AllChanges) {
        const auto [found, total] = foundPerChange[change];
        std::printf("  %-18s %d/%d found (%.0f %%), start error at most %.1f ms, length off "
                    "by at most %.2f s, lowest score %d\n",
                    synth::changeName(change), found, total, 100.0 * found / std::max(total, 1),
                    worstError[change], worstLength[change], lowestScore[change]);
    }
    std::printf("  start error: median %.1f ms, worst %.1f ms; hits where no spot was: %d\n",
                median(errors),
                errors.empty() ? 0 : *std::max_element(errors.begin(), errors.end()), falseHits);

    // 2. Precision in 200 unrelated hours.
    timer.restart();
    const std::vector<QByteArray> unrelated = unrelatedPrints(cache);
    std::printf("\n2. precision: %d unrelated hours ready in %.1f s\n", UnrelatedHours,
                double(timer.elapsed()) / 1000);
    std::vector<fingerprint::ClipPrints> spots;
    for (int spot = 0; spot < 8; ++spot) {
        const std::vector<std::int16_t> pcm =
            synth::pcm16(synth::spot(std::uint64_t(spot + 1), SpotSeconds[spot], Rate));
        spots.emplace_back(pcm.data(), pcm.size(), Rate, 1);
    }
    int unrelatedHits = 0;
    int bestUnrelated = 0;
    double bytes = 0;
    for (const QByteArray& print : unrelated) {
        bytes += double(print.size());
        const auto hour = fingerprint::Fingerprint::deserialize(
            reinterpret_cast<const std::uint8_t*>(print.constData()), std::size_t(print.size()));
        for (const fingerprint::ClipPrints& spot : spots) {
            const auto matches = spot.findIn(*hour, 1);
            if (!matches.empty())
                bestUnrelated = std::max(bestUnrelated, matches.front().score);
            for (const fingerprint::Match& match : matches)
                unrelatedHits += match.score >= operations::DefaultMinimumScore ? 1 : 0;
        }
    }
    std::printf("  hits at the default minimum score %d: %d in %d spot-hours; highest score "
                "of any offset: %d\n",
                operations::DefaultMinimumScore, unrelatedHits, 8 * UnrelatedHours, bestUnrelated);
    std::printf("  fingerprint per hour: %.2f MB (unrelated hours at 8 kHz)\n",
                bytes / UnrelatedHours / 1e6);

    // 3. A week from the index: 168 recordings (stand-in files; their fingerprints in the
    //    store under their stamps), searched by the operation, against the store's reads.
    QTemporaryDir week;
    const QString weekFolder = QDir(week.path()).filePath(QStringLiteral("opnames"));
    QDir().mkpath(weekFolder);
    {
        IndexStore store(week.path(), weekFolder);
        store.open();
        for (int h = 0; h < WeekHours; ++h) {
            const QString name = hourName(Day.addDays(h / 24), h % 24);
            const QString path = QDir(weekFolder).filePath(name);
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write("stand-in");
            file.close();
            IndexEntry entry;
            entry.fileName = name;
            entry.hour = {Day.addDays(h / 24), h % 24};
            entry.stamp = stampOf(path);
            entry.openable = true;
            entry.frames = 3600LL * Rate;
            entry.sampleRate = Rate;
            entry.channels = 2;
            entry.format = QStringLiteral("mp3");
            store.put(entry, std::nullopt, unrelated[std::size_t(h)]);
        }
    }
    std::vector<double> searches;
    std::vector<double> reads;
    double weekBytes = 0;
    for (int round = 0; round < 5; ++round) {
        operations::FindRequest request;
        request.recordingsFolder = weekFolder;
        request.indexCacheFolder = week.path();
        request.clip = operations::ClipSource::ofFile(spotFiles[std::size_t(round % 8)]);
        request.firstDay = Day;
        request.lastDay = Day.addDays(6);
        operations::JobControl control;
        timer.restart();
        const auto summary = find.run(request, nullptr, control);
        searches.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!summary || summary->recordingsSearched != WeekHours)
            std::printf("  the week's search searched %d recordings\n",
                        summary ? summary->recordingsSearched : -1);
        timer.restart();
        IndexStore store(week.path(), weekFolder);
        store.open();
        std::size_t total = 0;
        for (int h = 0; h < WeekHours; ++h) {
            const QString name = hourName(Day.addDays(h / 24), h % 24);
            total += std::size_t(
                store.fingerprint(name, stampOf(QDir(weekFolder).filePath(name)))->size());
        }
        reads.push_back(double(timer.nsecsElapsed()) / 1e6);
        weekBytes = double(total);
    }
    std::printf("\n3. a week (%d hours) from the index: %.0f ms a search (median of 5, "
                "%.0f-%.0f), of which reading the fingerprints (%.0f MB) from the database alone "
                "%.0f ms\n",
                WeekHours, median(searches), *std::min_element(searches.begin(), searches.end()),
                *std::max_element(searches.begin(), searches.end()), weekBytes / 1e6,
                median(reads));

    // 4. Indexing an hour of 44.1 kHz stereo MP3 with and without the fingerprint.
    const QString stereo = QDir(cache).filePath(QStringLiteral("stereo-hour.mp3"));
    if (!QFileInfo::exists(stereo))
        AudioFixtures::run(QStringLiteral("ffmpeg"),
                           {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                            QStringLiteral("-i"), QDir(archive).filePath(hourName(Day, 10)),
                            QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:a"),
                            QStringLiteral("libmp3lame"), QStringLiteral("-b:a"),
                            QStringLiteral("128k"), stereo});
    const unsigned cores = std::thread::hardware_concurrency();
    for (const unsigned threads : {1u, std::max(1u, cores / 2)}) {
        std::vector<double> with;
        std::vector<double> without;
        std::atomic<bool> cancel{false};
        QByteArray print;
        for (int round = 0; round < 3; ++round) {
            timer.restart();
            analyseRecording(stereo, threads, cancel, false);
            without.push_back(double(timer.nsecsElapsed()) / 1e9);
            timer.restart();
            print = analyseRecording(stereo, threads, cancel, true).fingerprint;
            with.push_back(double(timer.nsecsElapsed()) / 1e9);
        }
        const double ratio = median(with) / median(without);
        std::printf("\n4. indexing an hour of 44.1 kHz stereo MP3 on %u thread(s): %.2f s "
                    "without the fingerprint, %.2f s with it (+%.1f %%; rounds %.2f-%.2f / "
                    "%.2f-%.2f s); its fingerprint %.2f MB\n",
                    threads, median(without), median(with), (ratio - 1) * 100,
                    *std::min_element(without.begin(), without.end()),
                    *std::max_element(without.begin(), without.end()),
                    *std::min_element(with.begin(), with.end()),
                    *std::max_element(with.begin(), with.end()), double(print.size()) / 1e6);
    }
    return 0;
}
