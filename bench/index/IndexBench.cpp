// Times the archive index where it matters to the user, each against a reference run in the
// same process:
//  1. a warm index of 100,000 recordings (ten stations, hourly, for 417 days): the month's
//     availability and one day's hours, against reading the folder's names once, which a
//     lookup without the index does for every hour; also the index's memory and its start.
//  2. an indexed 60-minute MP3: the whole waveform from the cache, against the full decode
//     the editor does without it.
//  3. the first index of a folder of one-hour MP3s (hard links of that hour): the time per
//     hour and the cores it kept busy, against the cores there are; then again while one
//     busy process per core it may run on competes with it, against its quiet time.
// Usage: index_bench [work folder [hours for 3, default 24]]  (default: a temporary folder; a
// given one keeps its files for the next run)
#include "audio/decode/FfmpegSetup.h"
#include "audio/decode/PeakBuilder.h"
#include "index/ArchiveIndex.h"
#include "index/ArchiveQuery.h"
#include "index/IndexStore.h"
#include "index/IndexUpdater.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Entries must stay divisible by Stations: 100,000 / 10 gives 10,000 hours. With a remainder the
// loops below would make fewer files than Entries, and the wait for the index to hold them all
// would not end.
constexpr int Stations = 10;
constexpr int Entries = 100'000;

// Takes the resident memory from the VmRSS line of /proc, which is in kB: stod skips the blanks
// before the number and stops at the unit, so 204800 kB gives 200. Without that line the answer is
// 0.
double residentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Keeps the fastest run, as other work on the machine only adds time and the first run may still
// have to warm caches. With zero runs the answer would be 1e300.
template <typename F> double bestMs(int runs, F&& run) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

void warmIndex(const QString& work) {
    const QString folder = QDir(work).filePath(QStringLiteral("opnames"));
    const QString cache = QDir(work).filePath(QStringLiteral("cache"));
    QDir().mkpath(folder);
    const QDate first(2025, 2, 1);
    const int hours = Entries / Stations;
    if (QDir(folder).entryList(QDir::Files).size() != Entries) {
        std::printf("making %d files and their entries ...\n", Entries);
        IndexStore store(cache, folder);
        if (!store.open()) {
            std::printf("no cache: %s (%s)\n", store.problemReport().message.c_str(),
                        store.problemReport().detail.c_str());
            return;
        }
        for (int hour = 0; hour < hours; ++hour) {
            const recordings::RecordingHour when{first.addDays(hour / 24), hour % 24};
            for (int station = 0; station < Stations; ++station) {
                const QString name =
                    recordings::hourPrefix(when) + QStringLiteral("_zender%1.mp3").arg(station);
                QFile file(QDir(folder).filePath(name));
                file.open(QIODevice::WriteOnly);
                file.close();
                IndexEntry entry;
                entry.fileName = name;
                entry.hour = when;
                entry.stamp = stampOf(file.fileName());
                entry.openable = true;
                entry.sampleRate = 44100;
                entry.channels = 2;
                entry.frames = 3600LL * 44100 / Stations;
                entry.format = QStringLiteral("mp3, 44100 Hz, stereo, 128 kbit/s");
                store.put(entry, std::nullopt);
            }
        }
    }
    malloc_trim(0);
    const double before = residentMb();
    ArchiveIndex index(folder, cache);
    QElapsedTimer start;
    start.start();
    // As in the program: the worker reads the cache and checks it against the folder, and
    // keeps what it knows for its next pass.
    index.start();
    while (!index.ready() || index.entryCount() < static_cast<std::size_t>(Entries))
        QThread::msleep(5);
    const double startMs = static_cast<double>(start.elapsed());
    malloc_trim(0); // what the index holds, without what reading the folder used on the way
    const double after = residentMb();
    std::printf("index of %zu entries: start (load and check against the folder) %.0f ms, "
                "memory %.1f MB\n",
                index.entryCount(), startMs, after - before);

    ArchiveRules rules;
    rules.retentionDays = 42;
    const QDateTime now(first.addDays(hours / 24 + 1), QTime(12, 0));
    const QDate month = first.addDays(200);
    std::size_t days = 0;
    const double monthMs = bestMs(20, [&] {
        days = monthAvailability(index, month.year(), month.month(), rules, now).size();
    });
    const double hourMs = bestMs(20, [&] { hoursOfDay(index, month, rules, now, true); });
    const double listingMs = bestMs(5, [&] { QDir(folder).entryList(QDir::Files); });
    std::printf("month availability (%zu days): %.2f ms; one day's hours, files checked: "
                "%.2f ms\n",
                days, monthMs, hourMs);
    std::printf("reference, reading the folder's names once: %.2f ms\n", listingMs);
    std::printf("ratio month / one folder read: %.3f; day / one folder read: %.3f\n",
                monthMs / listingMs, hourMs / listingMs);
}

void indexedHour(const QString& work) {
    const QString folder = QDir(work).filePath(QStringLiteral("uur"));
    const QString cache = QDir(work).filePath(QStringLiteral("uurcache"));
    QDir().mkpath(folder);
    const QString name = QStringLiteral("0403202608.mp3");
    const QString file = QDir(folder).filePath(name);
    if (!QFileInfo::exists(file)) {
        std::printf("making a 60-minute MP3 ...\n");
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("anoisesrc=color=pink:amplitude=0.3:sample_rate=44100:"
                                     "duration=3600"),
                      QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:a"),
                      QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("128k"),
                      file});
        ffmpeg.waitForFinished(-1);
    }
    IndexOptions options;
    options.settleSeconds = 0;
    ArchiveIndex index(folder, cache, options);
    QElapsedTimer indexing;
    indexing.start();
    index.updateNow();
    std::printf("first index of the hour (half the cores): %.0f ms\n",
                static_cast<double>(indexing.elapsed()));

    constexpr int Columns = 1920;
    std::vector<audio::Peak> columns;
    std::int64_t frames = 0;
    const double cachedMs = bestMs(10, [&] {
        const auto peaks = index.peaks(name);
        if (!peaks)
            return;
        frames = peaks->frames();
        peaks->columns(0, static_cast<double>(frames) / Columns, Columns, columns);
    });
    const double decodeMs = bestMs(2, [&] {
        const auto decoder = audio::AudioDecoder::open(file.toStdString()).value();
        auto store = std::make_shared<audio::PeakStore>(decoder->info().channels);
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        audio::PeakBuilder builder(
            file.toStdString(), decoder->info(), audio::estimateLength(decoder->info()).frames,
            store, nullptr,
            [&](const audio::PeakResult&) {
                std::lock_guard lock(mutex);
                done = true;
                finished.notify_all();
            },
            0);
        std::unique_lock lock(mutex);
        finished.wait(lock, [&] { return done; });
        store->columns(0, static_cast<double>(frames) / Columns, Columns, columns);
    });
    std::printf("whole waveform of 60 minutes (%d columns): from the index %.2f ms, full decode "
                "on %u cores %.0f ms, ratio %.4f\n",
                Columns, cachedMs, audio::availableCores(), decodeMs, cachedMs / decodeMs);
}

// Adds the user and system time of all threads in this process; child processes are not in it. The
// difference of two readings, divided by the wall time between them, gives the cores kept busy.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Processes that keep every core this process may run on busy, as the user's own work
// would, until they are dropped.
class BusyCores {
public:
    BusyCores() {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        const int cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                              ? CPU_COUNT(&allowed)
                              : static_cast<int>(audio::availableCores());
        for (int i = 0; i < cores; ++i) {
            const pid_t child = fork();
            if (child == 0) {
                volatile unsigned spin = 0;
                for (;;)
                    spin = spin + 1;
            }
            if (child > 0)
                children_.push_back(child);
        }
    }
    ~BusyCores() {
        for (const pid_t child : children_) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;
    std::size_t count() const { return children_.size(); }

private:
    std::vector<pid_t> children_;
};

// Seconds for the first index of `hours` hard links of one hour, as the program runs it.
double firstIndexSeconds(const QString& work, int hours, const char* label) {
    const QString hour = QDir(work).filePath(QStringLiteral("uur/0403202608.mp3"));
    const QString folder = QDir(work).filePath(QStringLiteral("dag"));
    const QString cache = QDir(work).filePath(QStringLiteral("dagcache"));
    QDir(folder).removeRecursively();
    QDir(cache).removeRecursively();
    QDir().mkpath(folder);
    for (int i = 0; i < hours; ++i) {
        const recordings::RecordingHour when{QDate(2026, 3, 1).addDays(i / 24), i % 24};
        const QString link =
            QDir(folder).filePath(recordings::hourPrefix(when) + QStringLiteral(".mp3"));
        if (::link(QFile::encodeName(hour).constData(), QFile::encodeName(link).constData()) != 0)
            QFile::copy(hour, link);
    }
    IndexOptions options;
    options.settleSeconds = 0;
    ArchiveIndex index(folder, cache, options);
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    index.start(); // the worker, at the priority the program gives it
    while (index.entryCount() < static_cast<std::size_t>(hours))
        QThread::msleep(20);
    const double seconds = static_cast<double>(wall.elapsed()) / 1000.0;
    const double cores = (cpuSeconds() - cpuBefore) / seconds;
    std::printf("first index of %zu one-hour MP3s%s: %.1f s, %.2f s an hour, %.1f of %u cores "
                "busy, ratio to half the cores %.2f\n",
                index.entryCount(), label, seconds, seconds / hours, cores, audio::availableCores(),
                cores / (audio::availableCores() / 2.0));
    std::fflush(stdout);
    return seconds;
}

// The first index on a quiet machine, and again while every core is kept busy: the index
// yields to other work but must still get a share.
void firstIndex(const QString& work, int hours) {
    const double quiet = firstIndexSeconds(work, hours, "");
    double loaded = 0;
    std::size_t busy = 0;
    {
        const BusyCores load;
        busy = load.count();
        loaded = firstIndexSeconds(work, hours, " under load");
    }
    std::printf("first index under a load of %zu busy processes: %.2f x its quiet time "
                "(target <= 3)\n",
                busy, loaded / quiet);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    QDir().mkpath(work);
    warmIndex(work);
    indexedHour(work);
    // Text that is not a number reads as 0 and becomes 1, so firstIndex has at least one hour to
    // wait for and to divide by.
    firstIndex(work, argc > 2 ? std::max(1, std::atoi(argv[2])) : 24);
    return 0;
}
