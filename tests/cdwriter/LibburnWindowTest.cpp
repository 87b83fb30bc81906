// The CD writer window and its erase and write dialogs on the libburn back end over a
// scripted libburn: what the user sees when libburn reports an error while a box is open,
// and while a write is cancelled.
#include "burn/CdLayout.h"
#include "burn/FakeLibburn.h"
#include "burn/LibburnWriter.h"
#include "burn/TrackLengthCache.h"
#include "cdwriter/frmMainCD.h"
#include "cdwriter/frmWrite.h"
#include "cdwriter/rules/CdNumberFormat.h"
#include "platform/QuitOnSignal.h"
#include "support/doubles/FixedClock.h"
#include "support/doubles/RecordingMessageService.h"
#include "support/doubles/ScriptedDialogRunner.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

using namespace burn;
using namespace Qt::StringLiterals;

namespace {

// The condition is tested before any event runs and before the time limit, so one that already
// holds returns at once. After 30 seconds the result is false, which lets the caller's check fail
// instead of hanging the run.
bool pumpUntil(const std::function<bool()>& done) {
    const QDeadlineTimer limit(30'000);
    while (!done()) {
        if (limit.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Counts passes rather than time: enough for queued calls and zero-length timers to run, without a
// condition to wait for.
void pumpFor(int passes) {
    for (int i = 0; i < passes; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

class LibburnWindow : public testing::Test {
protected:
    // The drive is polled without delay so that a script runs through quickly, while the media
    // poll of one hour stays out of the way of the tests.
    LibburnWindow() {
        timing.pollMs = 0;
        timing.mediaPollMs = 3600000;
        timing.cancelPatienceMs = 2000;
        timing.shutdownPatienceMs = 2000;
    }
    // The window goes before the members, so that the writer it owns shuts down while the services
    // and the scripted libburn still exist.
    ~LibburnWindow() override { window.reset(); }

    void open(const QString& recording = {}) {
        window = std::make_unique<frmMainCD>(
            [this] {
                auto made = std::make_unique<LibburnWriter>(fake, timing);
                if (lengths)
                    made->useTrackLengths(lengths);
                writer = made.get();
                return made;
            },
            CdServices{messages, clock, dialogs}, [recording] { return recording; });
        window->show();
        window->activateWindow();
        ASSERT_TRUE(pumpUntil([this] { return window->hasWriter(); }));
    }
    QString silence(const QString& name) { return wav(name, 4, false); }
    // A 44.1 kHz stereo WAV of silence or of noise.
    QString wav(const QString& name, int seconds, bool noise) {
        const quint32 bytes = static_cast<quint32>(seconds) * 44100 * 4;
        QByteArray data("RIFF");
        const auto put = [&data](quint32 value, int size) {
            char raw[4];
            qToLittleEndian(value, raw);
            data.append(raw, size);
        };
        put(36 + bytes, 4);
        data.append("WAVEfmt ");
        for (const auto& [value, size] : std::initializer_list<std::pair<quint32, int>>{
                 {16, 4}, {1, 2}, {2, 2}, {44100, 4}, {44100 * 4, 4}, {4, 2}, {16, 2}})
            put(value, size);
        data.append("data");
        put(bytes, 4);
        QByteArray samples(bytes, '\0');
        quint32 seed = 7;
        for (qsizetype i = 0; noise && i < samples.size(); ++i)
            samples[i] = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
        data.append(samples);
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return file.fileName();
    }
    // While a box says "Error: ...", events run as in its modal loop.
    void keepErrorBoxesOpen(int passes) {
        messages.onMessage([passes](const RecordedMessage& message) {
            if (message.text.startsWith(u"Error:"_s))
                pumpFor(passes);
        });
    }

    QTemporaryDir folder;
    std::shared_ptr<FakeLibburn> fake = std::make_shared<FakeLibburn>();
    LibburnWriter::Timing timing;
    RecordingMessageService messages;
    FixedClock clock{QDateTime(QDate(2026, 12, 18), QTime(11, 0, 0))};
    ScriptedDialogRunner dialogs;
    std::shared_ptr<TrackLengthCache> lengths;
    // Declared after the services and the scripted libburn, so it is also destroyed before them.
    std::unique_ptr<frmMainCD> window;
    LibburnWriter* writer = nullptr;
};

} // namespace

// The error box stays open while libburn finishes: the erase must end as failed, without
// "CD-RW is gewist!".
TEST_F(LibburnWindow, eraseErrorWithTheBoxOpenUntilIdleIsNoSuccess) {
    FakeLibburn::Drive& drive = fake->addDrive();
    drive.profile = 0x0a;
    drive.erasable = true;
    drive.disc = BURN_DISC_FULL;
    std::vector<FakeLibburn::Step> steps = {FakeLibburn::erasing(0), FakeLibburn::erasing(8000),
                                            FakeLibburn::erasing(30000)};
    // The error belongs to the middle step, so the box opens with the erase unfinished and the
    // last step still to come.
    steps[1].messages.push_back(
        FakeLibburn::message("FAILURE", 0x0002010c, u"SCSI error on blank"_s));
    fake->script(steps);
    open();
    // The 40 passes are meant to outlast the three steps, so that libburn becomes idle while the
    // box is still open.
    keepErrorBoxesOpen(40);
    dialogs.enqueue([](QDialog& dialog) {
        dialog.findChild<QPushButton*>(u"cmdErase"_s)->click();
        EXPECT_TRUE(pumpUntil([&] { return !dialog.isVisible(); }));
    });
    window->EraseDisc();
    EXPECT_EQ(messages.texts(),
              QStringList{u"Error: -150. Het station meldt een fout bij het schrijven."_s});
    EXPECT_FALSE(fake->anyGrabbed());
    EXPECT_FALSE(writer->isBusy());
}

// While "Annuleert ..." shows, nothing may turn the display back to the write, and a
// cancel that worked is followed by no error box.
TEST_F(LibburnWindow, cancelKeepsItsStatusAndEndsWithoutAnErrorBox) {
    fake->addDrive();
    std::vector<FakeLibburn::Step> steps;
    // Sectors 0 to 300 in tens make 31 steps. Only 8 of them are allowed below, so the write
    // cannot finish before the test cancels it.
    for (int sector = 0; sector <= 300; sector += 10)
        steps.push_back(FakeLibburn::writing(0, 1, sector, 300));
    fake->script(steps);
    fake->allowSteps(8);
    fake->setBusyAfterCancel(4);
    open(silence(u"one.wav"_s));
    QStringList seenWhileCancelling;
    bool cancelling = false;
    dialogs.enqueue([&](QDialog& shown) {
        auto& dialog = static_cast<frmWrite&>(shown);
        auto* cancel = dialog.findChild<QPushButton*>(u"cmdCancel"_s);
        auto* status = dialog.findChild<QLabel*>(u"lblDriveStatus"_s);
        // Deviations are collected here and checked after the dialog has closed. The dialog is the
        // context object, so the connection ends with it.
        QObject::connect(writer, &CdWriter::OperationProgress, &dialog, [&] {
            if (cancelling && (status->text() != u"Annuleert ..."_s || cancel->isEnabled()))
                seenWhileCancelling.append(status->text() +
                                           (cancel->isEnabled() ? u" enabled"_s : QString()));
        });
        dialog.findChild<QPushButton*>(u"cmdWrite"_s)->click();
        ASSERT_TRUE(pumpUntil([&] { return dialog.isWriting() && cancel->isEnabled(); }));
        // The flag is up only during the click, which processes the cancel to its end. Progress
        // before it and the return to "Idle" after it are therefore not counted as deviations.
        cancelling = true;
        cancel->click();
        cancelling = false;
        // Gives a late error box the chance to appear before the list of messages is found empty.
        pumpFor(20);
        EXPECT_FALSE(dialog.isWriting());
        EXPECT_EQ(status->text(), u"Idle"_s);
        dialog.reject();
    });
    window->WriteDisc();
    EXPECT_EQ(seenWhileCancelling, QStringList());
    EXPECT_EQ(messages.texts(), QStringList());
    EXPECT_EQ(fake->count(u"cancel"_s), 1);
    EXPECT_FALSE(fake->anyGrabbed());
}

// A write that fails on the drive: libburn queues the SCSI error, and when the burn thread
// gives up it adds "Burn run failed" (write.c, burn_disc_write_sync: at fail_wo_sync it
// submits 0x0002010b, FATAL), then the drive is idle and burn_drive_wrote_well is 0. The
// user sees one box for the one failed run, with the error that stopped it.
TEST_F(LibburnWindow, aFailedWriteShowsOneErrorBox) {
    fake->addDrive();
    std::vector<FakeLibburn::Step> steps;
    for (int sector = 0; sector <= 300; sector += 50)
        steps.push_back(FakeLibburn::writing(0, 1, sector, 300));
    steps[2].messages.push_back(
        FakeLibburn::message("FAILURE", 0x0002010c, u"SCSI error on write"_s));
    steps[3].messages.push_back(FakeLibburn::message("FATAL", 0x0002010b, u"Burn run failed"_s));
    fake->script(steps);
    fake->setWroteWell(false);
    open(silence(u"one.wav"_s));
    keepErrorBoxesOpen(10);
    dialogs.enqueue([&](QDialog& shown) {
        auto& dialog = static_cast<frmWrite&>(shown);
        dialog.findChild<QPushButton*>(u"cmdWrite"_s)->click();
        ASSERT_TRUE(pumpUntil([&] { return dialog.isWriting(); }));
        ASSERT_TRUE(pumpUntil([&] { return !dialog.isWriting() && !writer->isBusy(); }));
        pumpFor(20);
        dialog.reject();
    });
    window->WriteDisc();
    EXPECT_EQ(messages.texts(),
              QStringList{u"Error: -150. Het station meldt een fout bij het schrijven."_s});
    EXPECT_FALSE(fake->anyGrabbed());
}

// A CD-R whose write failed or was cancelled in the middle of a track still reads as
// appendable, but its next track is damaged: the window shows a disc it cannot use, as
// for one libburn finds unsuitable.
TEST_F(LibburnWindow, aDiscLeftDamagedByAWriteIsNotRecognised) {
    struct Row {
        burn_disc_status disc;
        int damage;
        QString type;
        QString status;
    };
    const std::vector<Row> rows = {
        {BURN_DISC_APPENDABLE, 0, u"CD-R"_s, u"Open"_s},
        {BURN_DISC_APPENDABLE, 1, u"Schijf niet herkend"_s, QString()},
        {BURN_DISC_APPENDABLE, 3, u"Schijf niet herkend"_s, QString()},
        {BURN_DISC_UNSUITABLE, 0, u"Schijf niet herkend"_s, QString()},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        window.reset();
        fake = std::make_shared<FakeLibburn>();
        FakeLibburn::Drive& drive = fake->addDrive();
        drive.disc = rows[i].disc;
        drive.nextTrackDamage = rows[i].damage;
        drive.trackStarts = {0};
        drive.leadout = 90000;
        open();
        window->RefreshDiscInfo();
        EXPECT_EQ(window->findChild<QLabel*>(u"Disc Type"_s)->text(), rows[i].type) << i;
        EXPECT_EQ(window->findChild<QLabel*>(u"Disk Status"_s)->text(), rows[i].status) << i;
    }
}

// The recorder dialog built again (after its close box) switches through every drive and
// back to the current one: "Schijf Info ..." must still show that drive's disc.
TEST_F(LibburnWindow, choosingTheRecorderAgainKeepsItsDisc) {
    fake->addDrive();
    FakeLibburn::Drive& second = fake->addDrive();
    second.profile = 0x0a;
    second.disc = BURN_DISC_APPENDABLE;
    open();
    const auto trigger = [this](const QString& item) {
        QAction* action = window->findChild<QAction*>(item);
        ASSERT_NE(action, nullptr);
        action->trigger();
    };
    // The second drive, then the close box.
    dialogs.enqueue(
        [](QDialog& dialog) { Q_EMIT dialog.findChild<QComboBox*>(u"cmbDrive"_s)->activated(1); });
    trigger(u"mnuChooseRecorder"_s);
    ASSERT_EQ(writer->CurrentDrive(), 2);
    dialogs.enqueue([](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QComboBox*>(u"cmbDrive"_s)->currentIndex(), 1);
        dialog.findChild<QPushButton*>(u"cmdOK"_s)->click();
    });
    trigger(u"mnuChooseRecorder"_s);
    QString shownType;
    dialogs.enqueue(
        [&](QDialog& dialog) { shownType = dialog.findChild<QLabel*>(u"lblCDType"_s)->text(); });
    trigger(u"mnuCDDiscInfo"_s);
    // Only the second drive was given this profile, so the type shows that its disc is known again
    // after the switching.
    EXPECT_EQ(shownType, u"CD-RW"_s);
    EXPECT_TRUE(messages.texts().isEmpty());
}

// The capacity shows the header's length of a new track at once, and the exact one as
// soon as its count has ended, without the window asking again.
TEST_F(LibburnWindow, capacityShowsTheExactSizeWhenItsCountEnds) {
    fake->addDrive();
    std::atomic<bool> countMayEnd{false};
    lengths = std::make_shared<TrackLengthCache>(
        1, [&countMayEnd](const std::filesystem::path&, const std::atomic<bool>* stop) {
            while (!countMayEnd && !*stop)
                std::this_thread::yield();
            if (*stop)
                return CdAudioSource::Result(zendarc::Failure{"afgebroken", {}});
            return CdAudioSource::Result(std::int64_t{9 * 44100});
        });
    open(silence(u"four.wav"_s));
    const auto panel4 = [this] {
        return window->findChild<QLabel*>(u"Estimated Used Space"_s)->text();
    };
    const auto shown = [](std::int64_t frames) {
        const std::int64_t sectors = cdlayout::sectorsForFrames(frames);
        return CdNumberFormat::usedSpaceText(
            static_cast<double>(sectors * cdlayout::ReportedBlockBytes) / 1024 / 1024,
            QLocale::system().decimalPoint());
    };
    EXPECT_EQ(panel4(), shown(4 * 44100));
    countMayEnd = true;
    EXPECT_TRUE(pumpUntil([&] { return panel4() == shown(9 * 44100); })) << panel4().toStdString();
    window.reset();
    lengths.reset();
}

// The check after the write shows how far it has read, and "Annuleren" stops it at once:
// the dialog is free again within a second and says the disc was not checked.
TEST_F(LibburnWindow, checkAfterWritingShowsProgressAndCancelsAtOnce) {
    fake->addDrive();
    fake->script({FakeLibburn::writing(0, 1, 100, 600), FakeLibburn::writing(0, 1, 601, 600),
                  FakeLibburn::state(BURN_DRIVE_CLOSING_SESSION)});
    fake->onGrab([this] {
        if (fake->count(u"write"_s) == 1)
            fake->drive(0).readCallMs = 300;
    });
    open(wav(u"one.wav"_s, 8, true));
    qint64 cancelMs = -1;
    QString statusAfter;
    QStringList progressShown;
    dialogs.enqueue([&](QDialog& shown) {
        auto& dialog = static_cast<frmWrite&>(shown);
        auto* cancel = dialog.findChild<QPushButton*>(u"cmdCancel"_s);
        auto* operation = dialog.findChild<QLabel*>(u"lblDriveStatus"_s);
        auto* bar = dialog.findChild<QProgressBar*>(u"ProgressBar1"_s);
        QObject::connect(writer, &CdWriter::OperationProgress, &dialog, [&] {
            if (operation->text() == u"Controleert CD"_s)
                progressShown.append(QString::number(bar->value()));
        });
        dialog.findChild<QPushButton*>(u"cmdWrite"_s)->click();
        ASSERT_TRUE(pumpUntil([&] {
            return (operation->text() == u"Controleert CD"_s && bar->value() > 0) ||
                   !dialog.isWriting();
        }));
        EXPECT_TRUE(cancel->isEnabled());
        QElapsedTimer timer;
        timer.start();
        cancel->click();
        cancelMs = timer.elapsed();
        EXPECT_FALSE(dialog.isWriting());
        statusAfter = dialog.findChild<QLabel*>(u"lblStatus"_s)->text();
        dialog.reject();
    });
    window->WriteDisc();
    EXPECT_FALSE(progressShown.isEmpty());
    EXPECT_GE(cancelMs, 0);
    EXPECT_LT(cancelMs, 1000);
    EXPECT_EQ(statusAfter, u"CD niet gecontroleerd: de controle is geannuleerd."_s);
    EXPECT_FALSE(messages.texts().contains(u"CD is geschreven !"_s));
    EXPECT_FALSE(fake->anyGrabbed());
}

// One SIGTERM or SIGINT during a write ends the program: its quit cancels the write
// (libburn's cancel, its abort past the bound) so that the write dialog lets itself be
// closed, the windows close, and the drive is released.
TEST_F(LibburnWindow, oneSignalDuringAWriteEndsTheProgram) {
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        fake = std::make_shared<FakeLibburn>();
        fake->addDrive();
        fake->script({FakeLibburn::writing(0, 1, 10, 300), FakeLibburn::writing(0, 1, 150, 300),
                      FakeLibburn::writing(0, 1, 301, 300)});
        fake->allowSteps(2);
        open(silence(u"one.wav"_s));
        const QuitOnSignal sessionEnd({SIGTERM, SIGINT});
        ASSERT_TRUE(sessionEnd.isActive());
        bool wrote = false;
        dialogs.enqueue([&](QDialog& shown) {
            auto& dialog = static_cast<frmWrite&>(shown);
            auto* cancel = dialog.findChild<QPushButton*>(u"cmdCancel"_s);
            dialog.findChild<QPushButton*>(u"cmdWrite"_s)->click();
            wrote = pumpUntil([&] { return dialog.isWriting() && cancel->isEnabled(); });
            if (wrote)
                std::raise(signalNumber);
        });
        QTimer::singleShot(0, window.get(), [this] { window->WriteDisc(); });
        // A quit that a window refuses leaves the loop running: that ends it as a failure.
        QTimer refused;
        refused.setSingleShot(true);
        QObject::connect(&refused, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        refused.start(10'000);
        EXPECT_EQ(QCoreApplication::exec(), 0) << signalNumber;
        EXPECT_TRUE(wrote) << signalNumber;
        EXPECT_FALSE(window->isVisible()) << signalNumber;
        EXPECT_EQ(fake->count(u"cancel"_s), 1) << signalNumber;
        EXPECT_FALSE(fake->anyGrabbed()) << signalNumber;
        window.reset();
    }
}

// libburn cannot stop an erase. The dialog says so while it runs, and closing the window
// leaves the erase to the drive at once (libburn's abort that only cancels, no
// burn_finish, which would wait for the end of the erase).
TEST_F(LibburnWindow, closingDuringAFullEraseLeavesItToTheDriveAtOnce) {
    FakeLibburn::Drive& drive = fake->addDrive();
    drive.profile = 0x0a;
    drive.erasable = true;
    drive.disc = BURN_DISC_FULL;
    fake->script(std::vector<FakeLibburn::Step>(10, FakeLibburn::erasing(100)));
    fake->allowSteps(3);
    open();
    QString note;
    dialogs.enqueue([&](QDialog& dialog) {
        dialog.findChild<QRadioButton*>(u"optEraseFull"_s)->click();
        dialog.findChild<QPushButton*>(u"cmdErase"_s)->click();
        ASSERT_TRUE(pumpUntil([this] { return fake->count(u"status"_s) >= 3; }));
        const auto* cannotStop = dialog.findChild<QLabel*>(u"lblEraseCannotStop"_s);
        ASSERT_NE(cannotStop, nullptr);
        if (cannotStop->isVisible())
            note = cannotStop->text();
        dialog.hide(); // its close box: the erase goes on
    });
    window->EraseDisc();
    EXPECT_EQ(note, u"Wissen kan niet gestopt worden; de schrijver maakt het zelf af."_s);
    QElapsedTimer timer;
    timer.start();
    window->close();
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_EQ(fake->count(u"abort"_s), 1);
    EXPECT_EQ(fake->abortPatience(), -1);
    EXPECT_EQ(fake->count(u"finish"_s), 0);
}
