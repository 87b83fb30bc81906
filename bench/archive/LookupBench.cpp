// The hour lookup (the file list reading its folder with an hour's pattern, as MaakNaam has
// it do) in a folder of 100,000 recordings, against a bare read of the same folder's entries
// (opendir/readdir, the least any lookup must do), in the same process. Prints both times and
// their ratio.
//
//   archive_lookup_bench [folder] [Google Benchmark options]
//
// The folder (default: zendarc-lookup-bench in the system's temp folder) is filled once with
// empty files named after the hours of about eleven years, one file an hour.
#include "recordings/FileList.h"
#include "recordings/NameRule.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>

namespace {

constexpr int FileCount = 100000;
const QDate FirstDay(2015, 1, 1);

QString g_folder;

QString hourName(int index) {
    const QDate day = FirstDay.addDays(index / 24);
    return NameRule::RecordingName(day.toString(QStringLiteral("dd-MM-yyyy"))) +
           NameRule::HourText(index % 24) + QStringLiteral(".mp3");
}

int countEntries(const QString& folder) {
    DIR* dir = opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return -1;
    int count = 0;
    while (const dirent* entry = readdir(dir))
        count += entry->d_name[0] != '.';
    closedir(dir);
    return count;
}

bool ensureFolder(const QString& folder) {
    if (countEntries(folder) == FileCount)
        return true;
    std::printf("making %d files in %s ...\n", FileCount, qPrintable(folder));
    std::fflush(stdout);
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        return false;
    for (int index = 0; index < FileCount; ++index) {
        const QByteArray path = QFile::encodeName(folder + u'/' + hourName(index));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
    }
    return countEntries(folder) == FileCount;
}

void BareDirectoryRead(benchmark::State& state) {
    const QByteArray folder = QFile::encodeName(g_folder);
    for (auto _ : state) {
        DIR* dir = opendir(folder.constData());
        int count = 0;
        while (const dirent* entry = readdir(dir)) {
            benchmark::DoNotOptimize(entry->d_name);
            ++count;
        }
        closedir(dir);
        benchmark::DoNotOptimize(count);
    }
}

void HourLookup(benchmark::State& state) {
    FileList files;
    files.setPath(g_folder);
    // An hour in the middle of the folder's years: one file matches.
    const QString pattern = NameRule::SearchPattern(
        NameRule::RecordingName(QStringLiteral("14-06-2020")), NameRule::HourText(8));
    for (auto _ : state) {
        files.setPattern(pattern);
        benchmark::DoNotOptimize(files.count());
    }
    if (files.count() != 1)
        state.SkipWithError("the lookup did not find the one recording of the hour");
}

BENCHMARK(BareDirectoryRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(HourLookup)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps each benchmark's time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                        : QDir::temp().filePath(QStringLiteral("zendarc-lookup-bench"));
    if (!ensureFolder(g_folder)) {
        std::fprintf(stderr, "cannot fill %s with %d files\n", qPrintable(g_folder), FileCount);
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto bare = reporter.seconds.find("BareDirectoryRead");
    const auto lookup = reporter.seconds.find("HourLookup");
    if (bare != reporter.seconds.end() && lookup != reporter.seconds.end() && bare->second > 0)
        std::printf("hour lookup / bare directory read: %.1f ms / %.1f ms = %.2f\n", lookup->second,
                    bare->second, lookup->second / bare->second);
    benchmark::Shutdown();
    return 0;
}
