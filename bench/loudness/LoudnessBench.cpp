// The index reads an hour once for its peaks, and the loudness meter taps that read. This
// reads the same hour (MP3 128 kbit/s and WAV, 44.1 kHz stereo pink noise) with the peak
// builder alone and with the meter beside it, in turns, on as many threads as the process
// may use (run under taskset -c 0,1 for two cores), and prints the median of each and their
// ratio with its spread.
// loudness_bench [folder for the hours] [rounds]
#include "audio/decode/AudioDecoder.h"
#include "audio/decode/PeakBuilder.h"
#include "loudness/LoudnessMeter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <sched.h>
#include <vector>

namespace {

bool makeHour(const QString& file, const QStringList& encoder) {
    if (QFile::exists(file))
        return true;
    std::printf("making %s ...\n", qPrintable(file));
    std::fflush(stdout);
    const QString partial = file + QStringLiteral(".part");
    QStringList arguments{QStringLiteral("-v"),
                          QStringLiteral("error"),
                          QStringLiteral("-y"),
                          QStringLiteral("-f"),
                          QStringLiteral("lavfi"),
                          QStringLiteral("-i"),
                          QStringLiteral("anoisesrc=color=pink:amplitude=0.3:sample_rate=44100:"
                                         "duration=3600"),
                          QStringLiteral("-ac"),
                          QStringLiteral("2")};
    arguments << encoder << partial;
    return QProcess::execute(QStringLiteral("ffmpeg"), arguments) == 0 &&
           QFile::rename(partial, file);
}

unsigned usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return 1;
    return static_cast<unsigned>(CPU_COUNT(&set));
}

// Seconds for one read of the file, with the meter's tap when measure is set.
double readOnce(const std::filesystem::path& file, unsigned threads, bool measure) {
    const auto decoder = audio::AudioDecoder::open(file);
    if (!decoder)
        return -1;
    const audio::StreamInfo info = (*decoder)->info();
    auto store = std::make_shared<audio::PeakStore>(info.channels);
    loudness::LoudnessMeter meter;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    const auto start = std::chrono::steady_clock::now();
    {
        std::vector<audio::SampleTap*> taps;
        if (measure)
            taps.push_back(&meter);
        audio::PeakBuilder builder(
            file, info, audio::estimateLength(info).frames, store, nullptr,
            [&](const audio::PeakResult&) {
                std::lock_guard lock(mutex);
                done = true;
                finished.notify_all();
            },
            threads, audio::AudioDecoder::open, taps);
        std::unique_lock lock(mutex);
        finished.wait(lock, [&] { return done; });
    }
    if (measure && !meter.result().figures.hasLoudness())
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString folder = argc > 1
                               ? QString::fromLocal8Bit(argv[1])
                               : QDir::temp().filePath(QStringLiteral("zendarc-loudness-bench"));
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QDir().mkpath(folder);
    const struct {
        const char* label;
        const char* name;
        QStringList encoder;
    } hours[] = {
        {"MP3 128 kbit/s",
         "hour.mp3",
         {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"),
          QStringLiteral("128k"), QStringLiteral("-f"), QStringLiteral("mp3")}},
        {"WAV 16-bit",
         "hour.wav",
         {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), QStringLiteral("-f"),
          QStringLiteral("wav")}},
    };
    const unsigned threads = usableCores();
    std::printf("an hour read for the index on %u threads, %d rounds each\n", threads, rounds);
    for (const auto& hour : hours) {
        const QString file = QDir(folder).filePath(QString::fromLatin1(hour.name));
        if (!makeHour(file, hour.encoder)) {
            std::printf("ffmpeg could not make %s\n", hour.name);
            return 1;
        }
        const std::filesystem::path path(QFile::encodeName(file).toStdString());
        readOnce(path, threads, false); // the page cache warm for both
        std::vector<double> alone;
        std::vector<double> measured;
        std::vector<double> ratios;
        for (int round = 0; round < rounds; ++round) {
            alone.push_back(readOnce(path, threads, false));
            measured.push_back(readOnce(path, threads, true));
            ratios.push_back(measured.back() / alone.back());
        }
        std::sort(ratios.begin(), ratios.end());
        std::printf("%-15s peaks alone %.3f s, with loudness %.3f s: x%.3f (rounds x%.3f to "
                    "x%.3f)\n",
                    hour.label, median(alone), median(measured), median(ratios), ratios.front(),
                    ratios.back());
    }
    return 0;
}
