// Whole writes through the CD writer window and the write dialog on the virtual recorder:
// the progress display phase by phase, cancelling, a failing write, the speed probe, and
// the disc image the recorder made, compared with the decoded source files.
#include "cdwriter/WriteDialogFixture.h"
#include "cdwriter/frmMainCD.h"
#include "cdwriter/frmWrite.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

using namespace writedialog_test;

namespace {

// Expected after a write that ran to its end, test writes included. The tests of a failed check, a
// recorder error and a cancel rely on this text not being among the messages.
const QString CdWritten = QStringLiteral("CD is geschreven !");

// The dialog's display in the Idle state, after a write ended one way or another.
// `status`: what the status line keeps after the write, the outcome of the check.
void expectIdle(frmWrite& dialog, const QString& status = QString()) {
    // The name must be the object name of a label in the dialog, because the result of findChild
    // is dereferenced at once.
    const auto text = [&](const char* name) {
        return dialog.findChild<QLabel*>(QLatin1String(name))->text();
    };
    EXPECT_FALSE(dialog.isWriting());
    EXPECT_EQ(text("lblDriveStatus"), QStringLiteral("Idle"));
    EXPECT_EQ(text("lblPhase"), QString());
    // The default argument is a null QString, which compares equal to an empty one, so callers
    // that pass no status demand a blank line.
    EXPECT_EQ(text("lblStatus"), status);
    EXPECT_EQ(text("lblTime"), QStringLiteral("00:00:00"));
    EXPECT_EQ(text("lblDriveWriteBlocks"), QStringLiteral("0"));
    // After a write the title is "Write", not the "Schrijven" the dialog opens with, so the title
    // also tells whether a write was ever started.
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Write"));
    EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("cmdWrite"))->isEnabled());
    EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->isEnabled());
    // The end of a write does not close the dialog. It stays up, ready for another write or for
    // closing by hand.
    EXPECT_TRUE(dialog.isVisible());
}

// One row of the table below: the options to choose in the windows and the display and disc state
// they must lead to. With perTrack the phase label names the track and the status line names its
// file; without it one session text covers all the tracks.
struct WriteCase {
    const char* name;
    int mode;         // 0 Track-At-Once, 1 Session-At-Once, 2 Disc-At-Once
    // Counts from 1, while the combo box counts from 0: method 2 is chosen as index 1.
    int manualMethod; // 0: AUTO
    bool finalize;
    const char* caption;
    bool perTrack;
    const char* closingText;
    // In the table this follows finalize: 1 where only the session is closed, 2 where the disc is
    // finalized.
    int discStatusAfter;
};

// GoogleTest finds this overload through the namespace of WriteCase and prints the row's name in
// its output; without it the struct would be dumped as raw bytes.
void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.name;
}

class WholeWrite : public testing::TestWithParam<WriteCase> {};

// The write runs first, while the rig collects a snapshot of the display for each report. The
// snapshots are checked afterwards, so a failed expectation cannot disturb the running write.
TEST_P(WholeWrite, ShowsEveryPhaseAndWritesTheTracksBitExact) {
    const WriteCase& c = GetParam();
    const QStringList& tracks = audioTracks();
    ASSERT_EQ(tracks.size(), 3) << "ffmpeg could not make the fixtures";
    RecorderRig rig;
    rig.openWindow(tracks);
    ASSERT_EQ(rig.recorder().TrackCount(), 3);
    const char* modeOptions[] = {"optTrackAtOnce", "optSessionAtOnce", "optDiscAtOnce"};
    // The mode number is the index into modeOptions, so the order of that array has to follow the
    // numbering in WriteCase.
    rig.window().findChild<QRadioButton*>(QLatin1String(modeOptions[c.mode]))->click();
    ASSERT_EQ(rig.recorder().WriteMode(), c.mode);

    // An ASSERT inside this lambda returns from the lambda only. The test body does not stop by
    // itself, which is why the checks below assert their own preconditions.
    rig.withWriteDialog([&](frmWrite& dialog) {
        auto* finalize = dialog.findChild<QCheckBox*>(QStringLiteral("chkFinalizeCD"));
        // A click toggles the box, so it is clicked only when its state differs from the row's.
        if (finalize->isChecked() != c.finalize)
            finalize->click();
        if (c.manualMethod != 0) {
            dialog.findChild<QRadioButton*>(QStringLiteral("optWriteMethodManual"))->click();
            auto* methods = dialog.findChild<QComboBox*>(QStringLiteral("cmbManualWriteMethod"));
            methods->setCurrentIndex(c.manualMethod - 1);
            // QComboBox emits activated only when a user picks an item. After setCurrentIndex the
            // signal is sent by hand, and the next line proves that the recorder received the
            // method.
            Q_EMIT methods->activated(c.manualMethod - 1);
            ASSERT_EQ(rig.recorder().WriteMethod(), c.manualMethod);
        }
        ASSERT_TRUE(rig.writeToTheEnd(dialog));
        expectIdle(dialog, QStringLiteral("CD gecontroleerd: alle 3 tracks komen overeen"));
    });

    // The whole list is compared, so a second message box would fail here as well as a wrong text.
    EXPECT_EQ(rig.messages.texts(), QStringList{CdWritten});
    ASSERT_EQ(rig.atMessage.size(), 1);
    EXPECT_EQ(rig.atMessage.first().caption, QString::fromUtf8(c.caption));
    // The outcome of the check, which expectIdle found on the status line above, is thus not there
    // yet while the box is up.
    EXPECT_EQ(rig.atMessage.first().status, QString()) << "the line is cleared before the box";

    const QString sessionName = QStringLiteral("Session 01");
    // Both flags prove that the conditional expectations in the loop were reached. Without them a
    // run that never enabled or never disabled the button would pass unnoticed.
    bool cancelSeenEnabled = false;
    bool cancelSeenDisabledWhileWriting = false;
    QSet<int> tracksRead;
    QSet<int> tracksWritten;
    QStringList closingTexts;
    QString lastTrackStatus;
    for (const ProgressSnapshot& shot : std::as_const(rig.progress)) {
        SCOPED_TRACE(testing::Message()
                     << "operation " << shot.operation << " phase " << shot.phase << " track "
                     << shot.track << " at " << shot.percent << "%");
        if (shot.operation == CdWriter::OperationWritingTracks) {
            // Kept for the closing phase, where the line may go on showing this text until its
            // first blink.
            lastTrackStatus = shot.status;
            EXPECT_EQ(shot.caption, QString::fromUtf8(c.caption));
            EXPECT_EQ(shot.operationText, QStringLiteral("Write CD"));
            // Reports count tracks from 0 and the display from 1: track 0 is shown as "Track 01".
            // The fixed zero is enough for the three tracks used here.
            const QString trackName = QStringLiteral("Track 0%1").arg(shot.track + 1);
            EXPECT_EQ(shot.phaseText, c.perTrack ? trackName : sessionName);
            // value() yields an empty string for an index outside the list, so a wrong track
            // number ends in a failed comparison and not in a crash.
            const QString file = tracks.value(shot.track);
            switch (shot.phase) {
            case CdWriter::PhaseAnalysing:
                EXPECT_EQ(shot.status, QStringLiteral("Analyseert : ") + file);
                break;
            case CdWriter::PhaseReading:
                tracksRead.insert(shot.track);
                EXPECT_EQ(shot.status, c.perTrack ? QStringLiteral("Leest : ") + file
                                                  : QStringLiteral("Bestanden in geheugen "
                                                                   "schrijven"));
                break;
            case CdWriter::PhaseWriting:
                tracksWritten.insert(shot.track);
                EXPECT_EQ(shot.status, c.perTrack ? QStringLiteral("Schrijft : ") + file
                                                  : QStringLiteral("Schrijft : Audio sessie"));
                break;
            case CdWriter::PhaseClosing:
                // Closing names the track in every mode, even where the phase label shows the
                // session.
                EXPECT_EQ(shot.status, QStringLiteral("Sluit : ") + trackName);
                break;
            }
            // "Annuleren" stays disabled until the writing phase passes 1 percent.
            if (shot.phase == CdWriter::PhaseWriting && !shot.cancelEnabled)
                cancelSeenDisabledWhileWriting = true;
            // Only the first snapshot with an enabled button is examined. Once enabled it may stay
            // so in later phases and at low percentages of the next track, where these two
            // expectations would not hold.
            if (!cancelSeenEnabled && shot.cancelEnabled) {
                EXPECT_EQ(shot.phase, CdWriter::PhaseWriting);
                EXPECT_GT(shot.percent, 1);
                cancelSeenEnabled = true;
            }
        } else if (shot.operation == CdWriter::OperationClosing && shot.percent < 100) {
            EXPECT_EQ(shot.phaseText, QStringLiteral("Lead-Out"));
            EXPECT_EQ(shot.operationText, QStringLiteral("Finaliseert CD"));
            // Cancelling was possible during the writing phase and must be withdrawn again once
            // the disc is being closed.
            EXPECT_FALSE(shot.cancelEnabled);
            // The line blinks: it changes when a whole second has passed since its last
            // change, so until the first change it still shows the track's last text.
            if (!closingTexts.isEmpty() || shot.status != lastTrackStatus)
                closingTexts.append(shot.status);
        }
    }
    EXPECT_TRUE(cancelSeenEnabled);
    EXPECT_TRUE(cancelSeenDisabledWhileWriting);
    // Decoding is shared out over threads, so reports of a track's reading may be folded
    // into another's; every track is reported while it is written.
    EXPECT_FALSE(tracksRead.isEmpty());
    // A set is compared because each track is reported many times; it demands all three indexes
    // and no other.
    EXPECT_EQ(tracksWritten, (QSet<int>{0, 1, 2}));
    // An empty list would let the loop over the texts below pass without checking anything.
    ASSERT_FALSE(closingTexts.isEmpty());
    EXPECT_TRUE(closingTexts.contains(QString::fromUtf8(c.closingText)));
    for (const QString& text : std::as_const(closingTexts))
        EXPECT_TRUE(text.isEmpty() || text == QString::fromUtf8(c.closingText))
            << text.toStdString();

    // The optional is dereferenced in the next line, so an absent disc has to end the test here.
    ASSERT_TRUE(rig.recorder().disc().has_value());
    EXPECT_EQ(rig.recorder().disc()->status, c.discStatusAfter);
    EXPECT_EQ(rig.recorder().DiscStatus(), c.discStatusAfter) << "the disc was read again";
    // The display alone proves nothing about the audio, so the image in the rig's folder is
    // compared with the decoded sources.
    expectImageHoldsTracks(rig.folder(), tracks);
}

// The last argument builds the test names from the rows. GoogleTest requires these names to be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    ModesAndMethods, WholeWrite,
    testing::Values(WriteCase{"TrackAtOnceAuto", 0, 0, false, "Schrijft (AUTO)", true,
                              "De sessie wordt afgesloten, even geduld AUB...", 1},
                    WriteCase{"TrackAtOnceMethod2", 0, 2, true, "Schrijft (METHOD) 2)", true,
                              "De CD wordt afgesloten, even geduld AUB...", 2},
                    WriteCase{"SessionAtOnce", 1, 0, false, "Schrijft (Session-At-Once)", false,
                              "De sessie wordt afgesloten, even geduld AUB...", 1},
                    WriteCase{"DiscAtOnce", 2, 0, true, "Schrijft (Disc-At-Once)", false,
                              "De CD wordt afgesloten, even geduld AUB...", 2}),
    [](const testing::TestParamInfo<WriteCase>& param) { return std::string(param.param.name); });

// The user sees the same success message, but no image file appears and the disc keeps status 0.
// The status line stays blank, without an outcome of a check.
TEST(WriteOnRecorder, TestWriteEndsLikeARealOneAndWritesNoAudio) {
    const QStringList& tracks = audioTracks();
    ASSERT_EQ(tracks.size(), 3);
    RecorderRig rig;
    rig.openWindow(tracks);
    rig.withWriteDialog([&](frmWrite& dialog) {
        dialog.findChild<QCheckBox*>(QStringLiteral("chkTestWrite"))->click();
        ASSERT_TRUE(rig.writeToTheEnd(dialog));
        EXPECT_TRUE(rig.recorder().TestWrite());
        expectIdle(dialog);
    });
    EXPECT_EQ(rig.messages.texts(), QStringList{CdWritten});
    EXPECT_FALSE(QFile::exists(VirtualRecorder::binFile(rig.folder())));
    EXPECT_EQ(rig.recorder().disc()->status, 0);
}

// A check that finds a difference, or cannot read the disc, is an error: no "CD is
// geschreven !", and the status line shows no outcome.
TEST(WriteOnRecorder, FailedCheckEndsTheWriteWithItsErrorInsteadOfSuccess) {
    const QStringList& tracks = audioTracks();
    ASSERT_EQ(tracks.size(), 3);
    // The fault is applied to the virtual drive when the rig is built. The message is only the
    // start of the expected text, since startsWith does the comparison.
    struct Row {
        std::function<void(VirtualDrive&)> fault;
        QString message;
    };
    const std::vector<Row> rows = {
        {[](VirtualDrive& drive) { drive.readErrorAtSector = 0; },
         QStringLiteral("Error: -145. CD niet gecontroleerd: leesfout in track 1.")},
        {[](VirtualDrive& drive) {
             // This hook runs between writing and checking. It cuts 2352 * 20 = 47040 bytes off
             // the end of the image, so the shortage shows in the last track, number 3.
             drive.beforeVerify = [](const QString& folder) {
                 QFile bin(VirtualRecorder::binFile(folder));
                 ASSERT_TRUE(bin.resize(bin.size() - 2352 * 20));
             };
         },
         QStringLiteral("Error: -144. CD-controle mislukt: track 3 is te kort")},
    };
    for (const Row& row : rows) {
        // A new rig for each row keeps the fault and the messages of one row out of the next.
        RecorderRig rig(row.fault);
        rig.openWindow(tracks);
        rig.withWriteDialog([&](frmWrite& dialog) {
            ASSERT_TRUE(rig.writeToTheEnd(dialog));
            expectIdle(dialog);
        });
        // With exactly one message, and that one an error, the success text cannot have been shown
        // too.
        ASSERT_EQ(rig.messages.texts().size(), 1);
        EXPECT_TRUE(rig.messages.texts().first().startsWith(row.message))
            << rig.messages.texts().first().toStdString();
    }
}

// Cancels in the second track, so that the disc already holds data, and then checks the dialog,
// the recorder and the disc.
TEST(WriteOnRecorder, CancelMidWriteLeavesTheDiscAsTheRecorderReportsIt) {
    const QStringList& tracks = audioTracks();
    ASSERT_EQ(tracks.size(), 3);
    RecorderRig rig;
    rig.openWindow(tracks);
    rig.withWriteDialog([&](frmWrite& dialog) {
        auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel"));
        dialog.findChild<QPushButton*>(QStringLiteral("cmdWrite"))->click();
        // The wait includes the enabled button, because click() does nothing on a disabled one and
        // the write would simply go on.
        ASSERT_TRUE(rig.pumpUntil([&] {
            return rig.recorder().CurrentTrack() == 1 &&
                   rig.recorder().WritePhase() == CdWriter::PhaseWriting && cancel->isEnabled();
        }));
        ASSERT_TRUE(dialog.isWriting());
        cancel->click();
        // No events are pumped between the click and this check: cancelling has to be finished
        // when the click returns.
        expectIdle(dialog);
        EXPECT_FALSE(rig.recorder().isBusy());
        // Nothing more comes from the recorder, and the dialog stays where it is.
        rig.pumpUntil([] { return true; });
        expectIdle(dialog);
    });
    EXPECT_TRUE(rig.messages.texts().isEmpty());
    // Sectors reached the disc: it is open with that space used, and the image holds no
    // broken session.
    ASSERT_TRUE(rig.recorder().disc().has_value());
    EXPECT_EQ(rig.recorder().disc()->status, 1);
    EXPECT_GT(rig.recorder().disc()->usedBlocks, 0);
    EXPECT_EQ(rig.recorder().DiscStatus(), rig.recorder().disc()->status);
    // The sheet is missing although blocks were used, which sets this state apart from a closed
    // session that also has status 1.
    EXPECT_FALSE(QFile::exists(VirtualRecorder::cueFile(rig.folder())));
}

TEST(WriteOnRecorder, ErrorDuringTheWriteEndsWithoutSuccess) {
    const QStringList& tracks = audioTracks();
    ASSERT_EQ(tracks.size(), 3);
    // The write breaks off at block 600, after data has reached the disc, hence status 1 at the
    // end and not 0.
    RecorderRig rig([](VirtualDrive& drive) { drive.failAtBlock = 600; });
    rig.openWindow(tracks);
    rig.withWriteDialog([&](frmWrite& dialog) {
        ASSERT_TRUE(rig.writeToTheEnd(dialog));
        expectIdle(dialog);
        // The error flag of the window has to be cleared along with the display, although the
        // write failed.
        EXPECT_FALSE(rig.window().errOperation());
    });
    ASSERT_EQ(rig.messages.texts().size(), 1);
    EXPECT_TRUE(rig.messages.texts().first().startsWith(QStringLiteral("Error: -140. ")))
        << rig.messages.texts().first().toStdString();
    EXPECT_FALSE(rig.messages.texts().contains(CdWritten));
    EXPECT_EQ(rig.recorder().disc()->status, 1);
}

TEST(WriteOnRecorder, DiscTakenOutWhileTheDialogIsOpenStopsTheStart) {
    RecorderRig rig;
    rig.openWindow(audioTracks());
    rig.withWriteDialog([&](frmWrite& dialog) {
        // The disc goes only after the dialog has opened, so the check made when the write button
        // is clicked is the one under test. Messages up to that point are cleared before the
        // click.
        ASSERT_TRUE(rig.recorder().removeDisc());
        rig.messages.clear();
        dialog.findChild<QPushButton*>(QStringLiteral("cmdWrite"))->click();
        EXPECT_EQ(rig.messages.texts(),
                  QStringList{QStringLiteral("Er zit geen CD in de schrijver!")});
        EXPECT_FALSE(dialog.isWriting());
        EXPECT_FALSE(rig.recorder().isBusy());
        // Still the opening title: the start was refused before the display switched to writing.
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Schrijven"));
        EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("cmdWrite"))->isEnabled());
        EXPECT_TRUE(dialog.findChild<QComboBox*>(QStringLiteral("cmbSpeed"))->isEnabled());
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblStatus"))->text(), QString());
    });
}

TEST(WriteOnRecorder, SpeedProbeListsWhatTheRecorderAccepts) {
    struct Case {
        const char* recorder;
        std::vector<int> accepted;
        QStringList entries;
        int speedInForce;
    };
    std::vector<int> everySpeed;
    QStringList everyEntry;
    // Appending gives the drive 1 to 64 in rising order, while prepending gives the expected list
    // from 64 down to 1, the order in which the combo box shows the speeds.
    for (int speed = 1; speed <= 64; ++speed) {
        everySpeed.push_back(speed);
        everyEntry.prepend(QString::number(speed));
    }
    // In the second row 72 is accepted by the drive but lies above the highest probed speed, 64.
    // It is not listed, and 52 becomes the speed in force.
    const Case cases[] = {
        {"every speed", everySpeed, everyEntry, 64},
        {"some speeds",
         {4, 10, 24, 52, 72},
         {QStringLiteral("52"), QStringLiteral("24"), QStringLiteral("10"), QStringLiteral("4")},
         52},
        // Beyond the probed range only: no read-back ever matches.
        {"no probed speed", {80, 96}, {}, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recorder);
        RecorderRig rig([&](VirtualDrive& drive) { drive.acceptedSpeeds = c.accepted; });
        rig.openWindow(audioTracks());
        rig.withWriteDialog([&](frmWrite& dialog) {
            auto* speeds = dialog.findChild<QComboBox*>(QStringLiteral("cmbSpeed"));
            QStringList shown;
            for (int i = 0; i < speeds->count(); ++i)
                shown.append(speeds->itemText(i));
            EXPECT_EQ(shown, c.entries);
            // For an empty list value(0) is an empty string, which is also what a combo box
            // without a selection returns.
            EXPECT_EQ(speeds->currentText(), c.entries.value(0));
            EXPECT_EQ(rig.recorder().WriteSpeed(), c.speedInForce);
            EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->isEnabled());
        });
    }
}

} // namespace
