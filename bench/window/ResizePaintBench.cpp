// Times the main window's paint of a resize while the archive index makes its first index of
// a folder of one-hour MP3s (hard links of one generated hour), against the same paint with
// the index already warm. Each round lets the window handle what is pending (the index's
// news, the marks it gives the calendar and the hour panels), resizes it by a pixel and
// paints it at once, as a window manager's resize does; the figure is the time from the
// resize until the paint is done, including what was pending.
// Usage: window_resize_bench [work folder [hours, default 200]]  (default: a temporary
// folder; a given one keeps its generated hour for the next run)
#include "NoiseHour.h"
#include "app/Program.h"
#include "app/frmMain.h"
#include "index/ArchiveIndex.h"
#include "marks/ArchiveMarksHost.h"
#include "recordings/RecordingName.h"
#include "support/doubles/RecordingMessageService.h"
#include "support/doubles/ScriptedDialogRunner.h"
#include "ui/Clock.h"
#include "ui/LedPanel.h"
#include "ui/MonthCalendar.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLayout>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

const QDate FirstDay(2026, 3, 1);

// The hours as the recorder names them, dated back past the index's settle time.
void linkHours(const QString& hour, const QString& folder, int hours) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (int i = 0; i < hours; ++i) {
        const recordings::RecordingHour when{FirstDay.addDays(i / 24), i % 24};
        const QString link =
            QDir(folder).filePath(recordings::hourPrefix(when) + QStringLiteral(".mp3"));
        if (::link(QFile::encodeName(hour).constData(), QFile::encodeName(link).constData()) != 0)
            QFile::copy(hour, link);
    }
}

struct Figures {
    std::vector<double> ms;
    double worstPendingMs = 0; // of the worst round, the part spent on what was pending
    long over(double limitMs) const {
        return std::count_if(ms.begin(), ms.end(), [limitMs](double m) { return m > limitMs; });
    }
    double percentile(double p) const {
        if (ms.empty())
            return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const auto at = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1));
        return sorted[at];
    }
};

// Rounds every 20 ms until done() or the time is up.
template <typename Done> Figures resizeRounds(frmMain& window, Done&& done, int maxSeconds) {
    Figures figures;
    QElapsedTimer total;
    total.start();
    int step = 0;
    while (!done() && total.elapsed() < maxSeconds * 1000LL) {
        QElapsedTimer round;
        round.start();
        QCoreApplication::processEvents();
        const double pendingMs = static_cast<double>(round.nsecsElapsed()) / 1e6;
        const QSize size = window.size();
        window.resize(size.width() + (step++ % 2 == 0 ? 1 : -1), size.height());
        window.repaint();
        const double ms = static_cast<double>(round.nsecsElapsed()) / 1e6;
        if (figures.ms.empty() || ms > *std::max_element(figures.ms.begin(), figures.ms.end()))
            figures.worstPendingMs = pendingMs;
        figures.ms.push_back(ms);
        QThread::msleep(20);
    }
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir temporary;
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const int hours = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    QDir().mkpath(work);
    const QString cache = QDir(work).filePath(QStringLiteral("cache"));
    QDir(cache).removeRecursively();
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    QApplication app(argc, argv);

    const QString hour = QDir(work).filePath(QStringLiteral("0403202608.mp3"));
    if (!makeNoiseHour(hour)) {
        std::printf("ffmpeg could not make the hour\n");
        return 1;
    }
    const QString folder = QDir(work).filePath(QStringLiteral("opnames"));
    linkHours(hour, folder, hours);
    const QString settings = QDir(work).filePath(QStringLiteral("zendarc.ini"));
    QFile ini(settings);
    if (!ini.open(QIODevice::WriteOnly))
        return 1;
    ini.write("[Files]\nRecPath=" + QFile::encodeName(folder) + "\n");
    ini.close();

    RecordingMessageService messages;
    ScriptedDialogRunner dialogs;
    SystemClock clock;
    const auto run = [&](const char* what, bool untilIndexed) {
        Program program(ProgramServices{messages, dialogs, clock, settings});
        frmMain& window = program.mainWindow();
        window.Form_Load(nullptr);
        window.layout()->setSizeConstraint(QLayout::SetNoConstraint);
        window.show();
        window.findChild<MonthCalendar*>(QStringLiteral("monMaand"))->setDate(FirstDay);
        ArchiveIndex* index = program.archive().index();
        const auto indexed = [&] {
            return index && index->entryCount() >= static_cast<std::size_t>(hours);
        };
        if (!untilIndexed) // the warm index: wait until it has read its cache
            while (!index || !index->ready() || !indexed()) {
                QCoreApplication::processEvents();
                QThread::msleep(10);
            }
        QElapsedTimer wall;
        wall.start();
        int rounds = 0;
        const Figures figures = resizeRounds(
            window, [&] { return untilIndexed ? indexed() : ++rounds > 250; }, 600);
        std::printf("%s: %zu resizes in %.1f s, %zu of %d hours indexed; paint after a resize "
                    "median %.2f ms, 95th percentile %.2f ms, worst %.2f ms (%.2f ms of it pending "
                    "events), over 50 ms %ld\n",
                    what, figures.ms.size(), static_cast<double>(wall.elapsed()) / 1000.0,
                    index ? index->entryCount() : 0, hours, figures.percentile(0.5),
                    figures.percentile(0.95), figures.percentile(1.0), figures.worstPendingMs,
                    figures.over(50));
        return figures;
    };
    const Figures indexing = run("while the first index runs", true);
    const Figures warm = run("reference, the index warm", false);
    std::printf("ratio while indexing / warm: median %.2f, 95th percentile %.2f, worst %.2f "
                "(target: worst within 50 ms)\n",
                indexing.percentile(0.5) / warm.percentile(0.5),
                indexing.percentile(0.95) / warm.percentile(0.95),
                indexing.percentile(1.0) / warm.percentile(1.0));
    return messages.messages().isEmpty() ? 0 : 2;
}
