// How long the window's thread is held while the long operations run through the windows:
// a "Doorlopend" export of three MP3 hours in the export dialog, and the split of an MP3
// hour into clock tracks in the CD writer window, and the write of those tracks to a CD of the
// virtual recorder at the pace the window's recorder keeps, with the check after it. A timer beats
// every 5 ms on the window's thread; the figure is the longest gap between two beats while the
// operation runs, against the longest gap of the same idle event loop for as long (the reference,
// measured in the same process). The goal is a gap below 100 ms, the time a user notices. Usage:
// window_block_bench [work folder]  (default: a temporary folder; a given one keeps its generated
// hours for the next run). Run it on 2 cores with taskset -c 0,1.
#include "NoiseHour.h"
#include "burn/VirtualRecorder.h"
#include "cdwriter/frmMainCD.h"
#include "clip/DecoderDurationSource.h"
#include "export/frmOpslaan.h"
#include "operations/SplitIntoClockTracks.h"
#include "operations/WorkQueue.h"
#include "operations/WriteDisc.h"
#include "support/doubles/FakeAudioEditor.h"
#include "support/doubles/RecordingMessageService.h"
#include "support/doubles/ScriptedDialogRunner.h"
#include "ui/Clock.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const QDate Day(2026, 3, 4);

// The audio editor as the export dialog sees it with "Doorlopend" on: 08:00 to 11:00 on one
// frame axis at 44.1 kHz, all of it selected.
class SpanEditor : public FakeAudioEditor {
public:
    QDateTime spanStart() const override { return QDateTime(Day, QTime(8, 0)); }
    int sampleRate() const override { return 44100; }
    int channelCount() const override { return 2; }
    qint64 frameCount() const override { return 3LL * 3600 * 44100; }
    qint64 selectionStart() const override { return 0; }
    qint64 selectionEnd() const override { return frameCount(); }
};

// The longest gap between beats of a 5 ms timer while `running` says the work goes on, and
// how long that took.
struct Beats {
    qint64 longestGapMs = 0;
    qint64 elapsedMs = 0;
};

Beats beatWhile(const std::function<void()>& start, const std::function<bool()>& running) {
    QElapsedTimer clock;
    QElapsedTimer sinceBeat;
    Beats beats;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        beats.longestGapMs = std::max(beats.longestGapMs, sinceBeat.restart());
    });
    clock.start();
    sinceBeat.start();
    timer.start();
    start();
    beats.longestGapMs = std::max(beats.longestGapMs, sinceBeat.restart());
    while (running())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    beats.elapsedMs = clock.elapsed();
    return beats;
}

Beats idleFor(qint64 milliseconds) {
    QElapsedTimer clock;
    clock.start();
    return beatWhile([] {}, [&] { return clock.elapsed() < milliseconds; });
}

void report(const char* what, const Beats& busy) {
    const Beats idle = idleFor(busy.elapsedMs);
    std::printf("%-44s %7.2f s, longest gap %4lld ms (idle loop %3lld ms, ratio %.2f)%s\n", what,
                double(busy.elapsedMs) / 1000, static_cast<long long>(busy.longestGapMs),
                static_cast<long long>(idle.longestGapMs),
                double(busy.longestGapMs) / double(std::max<qint64>(idle.longestGapMs, 1)),
                busy.longestGapMs < 100 ? "" : "  (goal < 100 ms)");
}

void measureExport(const QString& recordings, const QString& target) {
    SpanEditor editor;
    RecordingMessageService messages;
    clip::DecoderDurationSource durations;
    // The dialog's folder list opens on the working folder.
    QDir::setCurrent(target);
    operations::WorkQueue queue;
    frmOpslaan dialog(
        editor, [] { return QString(); }, messages, queue);
    dialog.setRecordingsFolder([recordings] { return recordings; });
    dialog.setEvidenceSettings({{}, &durations, {}});
    dialog.show();
    dialog.findChild<QRadioButton*>(QStringLiteral("optMethode1"))->click();
    dialog.findChild<QLineEdit*>(QStringLiteral("txtFile"))->setText(QStringLiteral("drie-uur"));
    auto* save = dialog.findChild<QPushButton*>(QStringLiteral("cmdSave"));
    const Beats busy =
        beatWhile([save] { save->click(); }, [&dialog] { return dialog.isSaving(); });
    report("export dialog, Doorlopend, three MP3 hours", busy);
    for (const auto& message : messages.messages())
        std::printf("  message: %s\n", qPrintable(message.text));
    QFile::remove(target + QStringLiteral("/drie-uur.wav"));
}

void measureSplit(const QString& hour) {
    RecordingMessageService messages;
    ScriptedDialogRunner dialogs;
    SystemClock clock;
    operations::WorkQueue queue;
    frmMainCD window([] { return std::make_unique<VirtualRecorder>(VirtualRecorder::Config{}); },
                     CdServices{messages, clock, dialogs}, [hour] { return hour; });
    window.setRecordingSplitter(&operations::splitRecordingIntoClockTracks, queue);
    window.show();
    QApplication::setActiveWindow(&window);
    for (int i = 0; i < 20 && !window.hasWriter(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QAction* split = window.findChild<QAction*>(QStringLiteral("mnuFileAddPieces10"));
    if (split == nullptr || !window.hasWriter()) {
        std::printf("the CD writer window offers no split\n");
        return;
    }
    const auto progressShown = [&window] {
        return window.findChild<QDialog*>(QStringLiteral("frmVoortgang")) != nullptr;
    };
    const Beats busy = beatWhile([split] { split->trigger(); }, progressShown);
    report("CD writer window, one MP3 hour in 10-minute tracks", busy);
    for (const auto& message : messages.messages())
        std::printf("  message: %s\n", qPrintable(message.text));
}

void measureDiscWrite(const QString& hour, const QString& imageFolder) {
    operations::JobControl control;
    const zendarc::Result<operations::ClockTrackFiles> tracks =
        operations::splitRecordingIntoClockTracks(hour, 10, control);
    if (!tracks) {
        std::printf("the hour cannot be split: %s\n", tracks.message().c_str());
        return;
    }
    QDir(imageFolder).removeRecursively();
    QDir().mkpath(imageFolder);
    VirtualRecorder::Config config;
    config.drives.push_back(VirtualRecorder::folderDrive(imageFolder));
    // As fast as the recorder can go: the most it ever does in one step on the window's thread.
    config.paceFactor = 0;
    VirtualRecorder recorder(config);
    recorder.ScanDrives();
    recorder.setCurrentDrive(1);
    if (!recorder.insertDisc(VirtualDisc::blankCdR(), 1)) {
        std::printf("no disc in the virtual recorder\n");
        return;
    }
    operations::WriteDisc write(recorder, {tracks->files, 2, true, QStringLiteral("Radio"), true});
    const Beats busy =
        beatWhile([&write] { write.start(); }, [&write] { return write.isRunning(); });
    report("virtual CD, the hour written and checked", busy);
    if (write.result() && !*write.result())
        std::printf("  failed: %s\n", write.result()->message().c_str());
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QTemporaryDir temporary;
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const QString recordings = work + QStringLiteral("/opnames");
    const QString target = work + QStringLiteral("/uit");
    QDir().mkpath(recordings);
    QDir().mkpath(target);
    for (const char* hour : {"0403202608.mp3", "0403202609.mp3", "0403202610.mp3"})
        if (!makeNoiseHour(recordings + u'/' + QString::fromLatin1(hour))) {
            std::fprintf(stderr, "ffmpeg could not make the recordings\n");
            return 1;
        }
    qputenv("XDG_CACHE_HOME", QFile::encodeName(work + QStringLiteral("/cache")));
    measureExport(recordings, target);
    measureSplit(recordings + QStringLiteral("/0403202609.mp3"));
    measureDiscWrite(recordings + QStringLiteral("/0403202609.mp3"), work + QStringLiteral("/cd"));
    return 0;
}
