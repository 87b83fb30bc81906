// A year of marks: 10,000 mark files in one folder, read by a new store (listed, each file
// read and checked, sorted), read again with nothing changed, filtered by a typed text (each
// prefix of a word, as typing does), and counted per hour for a month of calendar tooltips;
// against a bare read of the same 10,000 files (open, read, close), the least a first read
// must do, in the same process. Prints the median and the spread of each over the rounds, and
// its ratio to the bare read.
//
//   marks_bench [folder] [rounds]
//
// The folder (default: zendarc-marks-bench in the system's temp folder) is filled once.
#include "operations/MarkEditing.h"
#include "usermarks/MarkFile.h"
#include "usermarks/MarkList.h"
#include "usermarks/MarkStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

constexpr int MarkCount = 10000;
constexpr units::Instant YearStart = 491'000 * units::NanosPerHour;

const char* const Words[] = {"interview", "klacht", "jingle", "storing",  "reclame",
                             "nieuws",    "weer",   "muziek", "telefoon", "burgemeester"};
const char* const Authors[] = {"anna", "joop", "fatima", "pieter", "els"};

bool ensureFolder(const QString& folder) {
    if (QDir(folder).entryList({QStringLiteral("*.mark.json")}, QDir::Files).size() == MarkCount)
        return true;
    std::printf("making %d mark files in %s ...\n", MarkCount, qPrintable(folder));
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        return false;
    QRandomGenerator random(27);
    for (int i = 0; i < MarkCount; ++i) {
        usermarks::Mark mark;
        mark.id = usermarks::newMarkId();
        mark.from = YearStart + static_cast<units::Instant>(random.bounded(365 * 24 * 3600)) *
                                    units::NanosPerSecond;
        mark.to = mark.from + (i % 4 == 0 ? 0 : random.bounded(600) * units::NanosPerSecond);
        mark.note = QStringLiteral("%1 %2 om %3, zie ook %4")
                        .arg(QString::fromLatin1(Words[random.bounded(10)]),
                             QString::fromLatin1(Words[random.bounded(10)]))
                        .arg(i)
                        .arg(QString::fromLatin1(Words[random.bounded(10)]));
        mark.author = QString::fromLatin1(Authors[random.bounded(5)]);
        mark.created = mark.changed = mark.from;
        QFile file(folder + u'/' + usermarks::markFileName(mark.id));
        if (!file.open(QIODevice::WriteOnly) || file.write(usermarks::markFileBytes(mark)) < 0)
            return false;
    }
    return true;
}

// The bytes of every file in the folder, read as plainly as the system allows.
std::size_t readEveryFile(const QString& folder) {
    std::size_t total = 0;
    const QByteArray path = QFile::encodeName(folder);
    DIR* directory = ::opendir(path.constData());
    if (directory == nullptr)
        return 0;
    char buffer[8192];
    while (const dirent* entry = ::readdir(directory)) {
        if (entry->d_name[0] == '.')
            continue;
        const int descriptor = ::openat(::dirfd(directory), entry->d_name, O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        ssize_t got = 0;
        while ((got = ::read(descriptor, buffer, sizeof buffer)) > 0)
            total += static_cast<std::size_t>(got);
        ::close(descriptor);
    }
    ::closedir(directory);
    return total;
}

struct Figure {
    const char* name;
    std::vector<double> milliseconds;
};

double timed(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QDir::tempPath() + QStringLiteral("/zendarc-marks-bench");
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    if (!ensureFolder(folder))
        return 1;
    usermarks::MarkStore::Options quiet;
    quiet.rescanPeriod = std::chrono::milliseconds(0);
    quiet.watch = false;

    Figure bare{"bare read of the 10,000 files", {}};
    Figure open{"store's first read (list, read, check, sort)", {}};
    Figure rescan{"rescan with nothing changed", {}};
    Figure typing{"filter as typed, per key (\"b\" ... \"burgemeester\")", {}};
    Figure year{"marks of the whole year (list operation)", {}};
    Figure month{"counts per hour for a month (744 tooltips)", {}};
    std::size_t checksum = 0;
    for (int round = 0; round < rounds; ++round) {
        bare.milliseconds.push_back(timed([&] { checksum += readEveryFile(folder); }));
        std::unique_ptr<usermarks::MarkStore> store;
        open.milliseconds.push_back(
            timed([&] { store = std::make_unique<usermarks::MarkStore>(folder, quiet); }));
        checksum += store->snapshot()->size();
        rescan.milliseconds.push_back(timed([&] { store->rescan(); }));
        const auto list = store->snapshot();
        const QString word = QStringLiteral("burgemeester");
        typing.milliseconds.push_back(
            timed([&] {
                for (qsizetype typed = 1; typed <= word.size(); ++typed)
                    checksum += usermarks::filterMarks(list->marks(), word.left(typed)).size();
            }) /
            static_cast<double>(word.size()));
        year.milliseconds.push_back(timed([&] {
            checksum += store->marksIn(YearStart, YearStart + 366 * units::NanosPerDay).size();
        }));
        month.milliseconds.push_back(timed([&] {
            for (int hour = 0; hour < 31 * 24; ++hour)
                checksum += list->countIn(YearStart + hour * units::NanosPerHour,
                                          YearStart + (hour + 1) * units::NanosPerHour);
        }));
    }
    const double reference = median(bare.milliseconds);
    std::printf("%d marks, %d rounds (checksum %zu)\n", MarkCount, rounds, checksum);
    for (const Figure* figure : {&bare, &open, &rescan, &typing, &year, &month}) {
        const auto [low, high] =
            std::minmax_element(figure->milliseconds.begin(), figure->milliseconds.end());
        const double middle = median(figure->milliseconds);
        std::printf("%-58s %9.2f ms (%.2f-%.2f)  %6.2f x bare read\n", figure->name, middle, *low,
                    *high, middle / reference);
    }
    return 0;
}
