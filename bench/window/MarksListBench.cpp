// The marks list of a year in its window: 10,000 marks of a shared marks folder, read by the
// store beforehand (its first read is what marks_bench measures), shown in
// "Markeringen ..." (the window made and the year's rows filled), and filtered as a user types
// a word (each prefix in turn, the list filled again each time); against a bare fill of a
// QTreeWidget with the same rows' texts, the least such a list must do, in the same process.
// The goal is 100 ms for each opening and each keystroke. Prints the median and the spread
// over the rounds, and the ratio to the bare fill.
//
//   window_marks_list_bench [folder] [rounds]
//
// The folder (default: zendarc-marks-list-bench in the system's temp folder) is filled once.
#include "markwindows/MarkActions.h"
#include "markwindows/MarkStores.h"
#include "markwindows/frmMarkeringen.h"
#include "support/doubles/FixedClock.h"
#include "support/doubles/RecordingMessageService.h"
#include "support/doubles/ScriptedDialogRunner.h"
#include "timeline/ClockText.h"
#include "units/DurationText.h"
#include "usermarks/MarkFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int MarkCount = 10000;
const QDate FirstDay(2026, 1, 1);
const char* const Words[] = {"interview", "klacht", "jingle", "storing",  "reclame",
                             "nieuws",    "weer",   "muziek", "telefoon", "burgemeester"};
const char* const Authors[] = {"anna", "joop", "fatima", "pieter", "els"};

bool ensureFolder(const QString& folder, const units::LocalClock& clock) {
    if (QDir(folder).entryList({QStringLiteral("*.mark.json")}, QDir::Files).size() == MarkCount)
        return true;
    std::printf("making %d mark files in %s ...\n", MarkCount, qPrintable(folder));
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        return false;
    QRandomGenerator random(27);
    const units::Instant yearStart = clock.dayStart(FirstDay);
    for (int i = 0; i < MarkCount; ++i) {
        usermarks::Mark mark;
        mark.id = usermarks::newMarkId();
        mark.from = yearStart + static_cast<units::Instant>(random.bounded(364 * 24 * 3600)) *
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

// The rows' texts put in a bare tree as the window puts them.
void bareFill(QTreeWidget& tree, const std::vector<usermarks::Mark>& marks,
              const units::LocalClock& clock) {
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(marks.size()));
    for (const usermarks::Mark& mark : marks) {
        const QDateTime start = clock.toLocal(mark.from);
        items.append(new QTreeWidgetItem(
            {timeline::dateText(start.date()), start.time().toString(QStringLiteral("HH:mm:ss")),
             units::elapsedText(mark.length()), mark.note, mark.author}));
    }
    tree.clear();
    tree.addTopLevelItems(items);
}

double milliseconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    QApplication::processEvents();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

struct Figures {
    double median = 0;
    double low = 0;
    double high = 0;
};

Figures figures(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples.front(), samples.back()};
}

void print(const char* what, const Figures& measured, const Figures& reference) {
    std::printf("%-34s %8.1f ms (%.1f-%.1f)   bare fill %7.1f ms (%.1f-%.1f)   ratio %.2f\n", what,
                measured.median, measured.low, measured.high, reference.median, reference.low,
                reference.high, measured.median / std::max(reference.median, 0.001));
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString folder = argc > 1
                               ? QString::fromLocal8Bit(argv[1])
                               : QDir::temp().filePath(QStringLiteral("zendarc-marks-list-bench"));
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const units::LocalClock clock;
    const QString marksFolder = folder + QStringLiteral("/markeringen");
    if (!ensureFolder(marksFolder, clock)) {
        std::fprintf(stderr, "could not make the marks in %s\n", qPrintable(marksFolder));
        return 1;
    }
    const QString recordings = folder + QStringLiteral("/opnames");
    QDir().mkpath(recordings);
    MarkStores stores(
        {[&marksFolder] { return marksFolder; }, [&recordings] { return recordings; }, folder},
        usermarks::MarkStore::Options{std::chrono::milliseconds(0), false});
    RecordingMessageService messages;
    ScriptedDialogRunner dialogs;
    FixedClock now(QDateTime(FirstDay.addDays(364), QTime(12, 0)));
    MarkActions actions({stores, messages, dialogs, now, clock});
    const auto store = stores.current();
    if (!store) {
        std::fprintf(stderr, "%s\n", store.message().c_str());
        return 1;
    }
    const std::vector<usermarks::Mark> all = (*store)->snapshot()->marks();
    std::printf("%zu marks of %s to %s; %d rounds\n", all.size(),
                qPrintable(timeline::dateText(FirstDay)),
                qPrintable(timeline::dateText(FirstDay.addDays(364))), rounds);

    std::vector<double> opened, bareOpened, typed, bareTyped;
    const QString word = QStringLiteral("burgemeester");
    for (int round = 0; round < rounds; ++round) {
        std::unique_ptr<frmMarkeringen> window;
        opened.push_back(milliseconds([&] {
            window = std::make_unique<frmMarkeringen>(
                MarksListServices{stores, actions, messages, now, [](const usermarks::Mark&) {}});
            auto* from = window->findChild<QLineEdit*>(QStringLiteral("txtVanDatum"));
            from->setText(timeline::dateText(FirstDay));
            window->reload();
            window->show();
        }));
        if (window->list()->topLevelItemCount() != MarkCount) {
            std::fprintf(stderr, "the list shows %d rows\n", window->list()->topLevelItemCount());
            return 1;
        }
        QTreeWidget bare;
        bare.setColumnCount(5);
        bare.setRootIsDecorated(false);
        bare.setUniformRowHeights(true);
        // Filled before it shows, as the window fills its list.
        bareOpened.push_back(milliseconds([&] {
            bareFill(bare, all, clock);
            bare.show();
        }));
        auto* filter = window->findChild<QLineEdit*>(QStringLiteral("txtZoeken"));
        for (qsizetype length = 1; length <= word.size(); ++length) {
            const QString prefix = word.left(length);
            typed.push_back(milliseconds([&] { filter->setText(prefix); }));
            const std::vector<usermarks::Mark> matching = usermarks::filterMarks(all, prefix);
            bareTyped.push_back(milliseconds([&] { bareFill(bare, matching, clock); }));
        }
    }
    print("open the year's list", figures(opened), figures(bareOpened));
    print("filter, per keystroke", figures(typed), figures(bareTyped));
    return 0;
}
