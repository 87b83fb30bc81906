// The erase dialog, opened by the real CD writer window's EraseDisc over a virtual recorder
// holding a written CD-RW. Erases run for real on the recorder, unthrottled; where a test
// steps the progress itself the recorder runs so slowly that its own progress stays at 0.
#include "burn/BurnErrors.h"
#include "cdwriter/DiscDialogsFixture.h"
#include "cdwriter/frmErase.h"
#include "cdwriter/frmMainCD.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace discdialogs_test;

namespace {

// Zero lifts the speed limit; it does not mean standstill. Tests with this value wait for the
// recorder's own progress to bring the erase to its end.
constexpr double Unthrottled = 0;
// With this value the tests emit OperationProgress themselves, and no progress of the recorder's
// own mixes with the steps they check.
constexpr double AlmostStill = 1e-9;

const QString StartText = u"Begint met het wissen van de CD-RW, even geduld AUB ..."_s;
const QString Erased = u"CD-RW is gewist!"_s;

// The disc starts closed and with used blocks, so that status 0, zero used blocks and the panel
// text "Leeg" after an erase can only come from the erase.
VirtualDisc writtenCdRw() {
    VirtualDisc disc = VirtualDisc::blankCdRw();
    disc.status = 2;
    disc.usedBlocks = 300000;
    disc.sessions = 1;
    disc.tracks = 12;
    return disc;
}

// The single drive is number 1 for the rig, so the tests reach its disc file through
// rig.folder(1).
std::vector<DriveSetup> cdRwWriter() {
    return {{u"WRITER"_s, u"/dev/sr0"_s, 2097152, true, writtenCdRw()}};
}

QLabel* label(QDialog& dialog, const char* name) {
    return dialog.findChild<QLabel*>(QString::fromLatin1(name));
}
QPushButton* eraseButton(QDialog& dialog) {
    return dialog.findChild<QPushButton*>(u"cmdErase"_s);
}
QRadioButton* option(QDialog& dialog, const char* name) {
    return dialog.findChild<QRadioButton*>(QString::fromLatin1(name));
}

// The clock label is tested with isHidden() because isVisible() is false for every child of a
// hidden dialog. That lets this check tell a label hidden on purpose from one that merely went
// away with its dialog, so it also works after the dialog has closed.
bool idle(QDialog& dialog) {
    return eraseButton(dialog)->isEnabled() && label(dialog, "lblEraseTime")->isHidden() &&
           label(dialog, "lblEraseStatus")->text().isEmpty() &&
           dialog.cursor().shape() != Qt::WaitCursor;
}

TEST(EraseDialog, ControlsAndTheirExactTexts) {
    CdWindowRig rig(cdRwWriter());
    rig.open();
    rig.dialogs.enqueue([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Wissen"_s);
        EXPECT_EQ(option(dialog, "optEraseQuick")->text(), u"Snel wissen (+/-  2 min)"_s);
        EXPECT_EQ(option(dialog, "optEraseFull")->text(), u"Volledig wissen     (+/- 20 min)"_s);
        EXPECT_TRUE(option(dialog, "optEraseQuick")->isChecked());
        EXPECT_FALSE(option(dialog, "optEraseFull")->isChecked());
        EXPECT_EQ(eraseButton(dialog)->text(), u"Wissen"_s);
        EXPECT_EQ(label(dialog, "Label1")->text(), u"Status:"_s);
        // Activation hides the clock and empties the design text "Wist CD-RW".
        EXPECT_TRUE(idle(dialog));
    });
    rig.trigger(u"mnuCDErase"_s);
    EXPECT_EQ(rig.dialogs.shownDialogs(), QStringList{u"frmErase"_s});
}

TEST(EraseDialog, QuickEraseRunsToTheEndAndLeavesABlankDisc) {
    CdWindowRig rig(cdRwWriter(), Unthrottled);
    rig.open();
    // Taken before the erase, so that "Leeg" in the same panel at the end proves a change.
    ASSERT_EQ(rig.panelText(2), u"Afgesloten"_s);
    QPointer<QDialog> shown;
    rig.dialogs.enqueue([&](QDialog& dialog) {
        shown = &dialog;
        // The click only starts the erase and returns. The checks that follow see the running
        // state because no events have been processed yet; they must stay before pumpUntil.
        eraseButton(dialog)->click();
        EXPECT_FALSE(eraseButton(dialog)->isEnabled());
        EXPECT_TRUE(static_cast<frmErase&>(dialog).isErasing());
        EXPECT_TRUE(label(dialog, "lblEraseTime")->isVisible());
        EXPECT_EQ(label(dialog, "lblEraseStatus")->text(), StartText);
        EXPECT_EQ(dialog.cursor().shape(), Qt::WaitCursor);
        EXPECT_EQ(controlsCutShort(dialog), QStringList());
        // The dialog hides itself when the erase ends, so its visibility serves as the signal to
        // wait for.
        EXPECT_TRUE(pumpUntil([&] { return !dialog.isVisible(); }, &rig.clock, 250));
    });
    rig.trigger(u"mnuCDErase"_s);

    EXPECT_EQ(rig.messages.texts(), QStringList{Erased});
    // A plain box: no title of its own, no icon.
    EXPECT_EQ(rig.messages.messages().first().title, QString());
    EXPECT_EQ(rig.messages.messages().first().icon, MessageIcon::None);
    const std::optional<VirtualDisc> disc = rig.recorder().disc();
    ASSERT_TRUE(disc);
    EXPECT_EQ(disc->status, 0);
    EXPECT_EQ(disc->usedBlocks, 0);
    // The end of the erase had the window read the disc again.
    EXPECT_EQ(rig.panelText(1), u"CD-RW"_s);
    EXPECT_EQ(rig.panelText(2), u"Leeg"_s);
    EXPECT_FALSE(rig.window().errOperation());
    ASSERT_TRUE(shown);
    // The controls are put back at the end of the erase, not at the next showing, so the hidden
    // dialog already has to be idle.
    EXPECT_TRUE(idle(*shown));
    // An erase that ends by itself only hides the dialog. It stays loaded and would serve the next
    // menu click, unlike one closed with the close box.
    EXPECT_FALSE(static_cast<frmErase*>(shown.data())->isUnloaded());
}

TEST(EraseDialog, EachOptionStartsItsKindOfErase) {
    CdWindowRig rig(cdRwWriter(), Unthrottled);
    rig.open();
    for (const auto& [name, quick] : {std::pair{"optEraseFull", false}, {"optEraseQuick", true}}) {
        // Copies of the bindings: clang before 16 cannot capture a structured binding.
        rig.dialogs.enqueue([&rig, name = name, quick = quick](QDialog& dialog) {
            option(dialog, name)->click();
            eraseButton(dialog)->click();
            EXPECT_EQ(rig.recorder().lastEraseQuick, quick) << name;
            EXPECT_TRUE(pumpUntil([&] { return !dialog.isVisible(); }, &rig.clock, 250));
        });
        rig.trigger(u"mnuCDErase"_s);
    }
    EXPECT_EQ(rig.messages.texts(), (QStringList{Erased, Erased}));
}

TEST(EraseDialog, ClockAndBlinkingStatusAdvanceWithProgressEvents) {
    CdWindowRig rig(cdRwWriter(), AlmostStill);
    rig.open();
    struct Step {
        // Time added since the previous step, not since the start of the erase.
        qint64 advanceMs;
        short percent;
        QString time;
        QString status;
    };
    // The clock shows whole seconds since the start, rounded down: after 500 + 700 + 500 ms it is
    // 1.7 s and still reads 00:00:01. The status changes only when the time since its last change
    // has a seconds part other than 0. It was emptied at 1.2 s, so at 1.7 s it stays, and at 2.2 s
    // a full second has passed and the text comes back.
    const Step steps[] = {
        // 11:00:00.5: the seconds of the present time are 0, so the start text stays.
        {500, 10, u"00:00:00"_s, StartText},
        // The first change empties the start text.
        {700, 20, u"00:00:01"_s, QString()},
        {500, 30, u"00:00:01"_s, QString()},
        {500, 40, u"00:00:02"_s, u"Wist CD-RW"_s},
        {61'000, 50, u"00:01:03"_s, QString()},
        // A whole minute since the last change has a seconds part of 0: no change.
        {60'000, 60, u"00:02:03"_s, QString()},
        {1'000, 70, u"00:02:04"_s, u"Wist CD-RW"_s},
    };
    rig.dialogs.enqueue([&](QDialog& dialog) {
        eraseButton(dialog)->click();
        for (const Step& step : steps) {
            // The clock moves before the event is emitted, because the dialog works out its time
            // and status while handling the event.
            rig.clock.advanceMs(step.advanceMs);
            Q_EMIT rig.recorder().OperationProgress(step.percent);
            EXPECT_EQ(label(dialog, "lblEraseTime")->text(), step.time) << step.percent;
            EXPECT_EQ(label(dialog, "lblEraseStatus")->text(), step.status) << step.percent;
            EXPECT_EQ(label(dialog, "lblEraseStatus")->accessibleName(), step.status);
        }
        // The first progress event restored the normal pointer.
        EXPECT_NE(dialog.cursor().shape(), Qt::WaitCursor);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(rig.messages.texts().isEmpty());
        // The steps stop at 70 percent, so the erase never ends by itself and the test hides the
        // dialog.
        dialog.hide();
    });
    rig.trigger(u"mnuCDErase"_s);
    EXPECT_EQ(rig.dialogs.pending(), 0);
}

TEST(EraseDialog, ProgressAbove100EndsTheEraseOnceLike100) {
    CdWindowRig rig(cdRwWriter(), AlmostStill);
    rig.open();
    QPointer<QDialog> shown;
    rig.dialogs.enqueue([&](QDialog& dialog) {
        shown = &dialog;
        eraseButton(dialog)->click();
        // The last value below the end must leave the dialog open; 101 then has to count as the
        // end although 100 itself never came.
        Q_EMIT rig.recorder().OperationProgress(99);
        EXPECT_TRUE(dialog.isVisible());
        // Reset just before the final event, so the single read counted is the one made for the
        // end of the erase.
        rig.recorder().discReads = 0;
        Q_EMIT rig.recorder().OperationProgress(101);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(rig.recorder().discReads, 1);
    });
    rig.trigger(u"mnuCDErase"_s);
    EXPECT_EQ(rig.messages.texts(), QStringList{Erased});
    ASSERT_TRUE(shown);
    EXPECT_TRUE(idle(*shown));
    // A late report of the end belongs to no running erase.
    Q_EMIT rig.recorder().OperationProgress(100);
    EXPECT_EQ(rig.messages.texts(), QStringList{Erased});
}

TEST(EraseDialog, ErrorAtTheStartEndsTheEraseAndKeepsTheChosenKind) {
    CdWindowRig rig(cdRwWriter());
    rig.open();
    QPointer<QDialog> first;
    rig.dialogs.enqueue([&](QDialog& dialog) {
        first = &dialog;
        option(dialog, "optEraseFull")->click();
        // The disc leaves the tray between the window's check and the start.
        QFile::remove(VirtualRecorder::discFile(rig.folder(1)));
        // The single read expected below is the window looking at the tray again after the error,
        // which is how its panel comes to show "Geen schijf".
        rig.recorder().discReads = 0;
        eraseButton(dialog)->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(rig.recorder().discReads, 1);
        EXPECT_TRUE(idle(dialog));
    });
    rig.trigger(u"mnuCDErase"_s);
    EXPECT_EQ(
        rig.messages.texts(),
        QStringList{u"Error: %1. Er zit geen schijf in de schrijver."_s.arg(burnerror::NoDisc)});
    // The window's error flag has to be down again once the erase has ended, so that this failure
    // is not carried into a later operation.
    EXPECT_FALSE(rig.window().errOperation());
    EXPECT_EQ(rig.panelText(1), u"Geen schijf"_s);

    // A disc has to be back in the tray before the menu is used again, as the window checks for
    // one before it shows the dialog.
    ASSERT_TRUE(writtenCdRw().save(VirtualRecorder::discFile(rig.folder(1))));
    rig.dialogs.enqueue([&](QDialog& dialog) {
        EXPECT_EQ(&dialog, first.data());
        // Quick is checked in a new dialog, so a full option that is still checked shows that the
        // failed erase reset the controls but not the user's choice.
        EXPECT_TRUE(option(dialog, "optEraseFull")->isChecked());
        EXPECT_TRUE(idle(dialog));
        dialog.hide();
    });
    rig.trigger(u"mnuCDErase"_s);
    EXPECT_EQ(rig.dialogs.pending(), 0);
}

TEST(EraseDialog, FailedEraseEndsWithoutTheCompletionMessage) {
    CdWindowRig rig(cdRwWriter(), Unthrottled);
    rig.open();
    rig.dialogs.enqueue([&](QDialog& dialog) {
        // The file is removed after the click, so the erase starts normally and fails only at its
        // end. Removing it earlier would give the error of the start instead.
        eraseButton(dialog)->click();
        // The recorder cannot record the erased disc when the erase ends.
        QFile::remove(VirtualRecorder::discFile(rig.folder(1)));
        EXPECT_TRUE(pumpUntil([&] { return !dialog.isVisible(); }, &rig.clock, 250));
        EXPECT_TRUE(idle(dialog));
    });
    rig.trigger(u"mnuCDErase"_s);
    // The list holds the error alone, so the completion text was not added when the dialog closed.
    EXPECT_EQ(rig.messages.texts(),
              QStringList{
                  u"Error: %1. Het wissen van de CD-RW is mislukt."_s.arg(burnerror::EraseFailed)});
    EXPECT_FALSE(rig.window().errOperation());
    EXPECT_EQ(rig.panelText(1), u"Geen schijf"_s);
}

TEST(EraseDialog, ErrorWhileTheEraseGoesOnEndsItAtTheNextProgress) {
    CdWindowRig rig(cdRwWriter(), AlmostStill);
    rig.open();
    rig.dialogs.enqueue([&](QDialog& dialog) {
        eraseButton(dialog)->click();
        Q_EMIT rig.recorder().ErrorEx(-150, u"Leesfout"_s);
        // The dialog's own look at the error (queued) finds the erase still running.
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(dialog.isVisible());
        // 40 percent is far from the end. The dialog closes here because an error came in earlier,
        // and no completion message may follow.
        Q_EMIT rig.recorder().OperationProgress(40);
        EXPECT_FALSE(dialog.isVisible());
    });
    rig.trigger(u"mnuCDErase"_s);
    EXPECT_EQ(rig.messages.texts(), QStringList{u"Error: -150. Leesfout"_s});
    EXPECT_FALSE(rig.window().errOperation());
}

TEST(EraseDialog, ErrorThatStopsTheEraseWithoutFurtherProgressEndsIt) {
    CdWindowRig rig(cdRwWriter(), AlmostStill);
    rig.open();
    rig.dialogs.enqueue([&](QDialog& dialog) {
        eraseButton(dialog)->click();
        // Set before the error is emitted: the dialog's queued look at the recorder then finds no
        // erase running and ends it. In the other order of events, with the erase still shown as
        // running, it would wait for more progress.
        rig.recorder().operationShown = CdWriter::OperationIdle;
        Q_EMIT rig.recorder().ErrorEx(-141, u"Het wissen van de CD-RW is mislukt."_s);
        EXPECT_TRUE(pumpUntil([&] { return !dialog.isVisible(); }));
        EXPECT_TRUE(idle(dialog));
    });
    rig.trigger(u"mnuCDErase"_s);
    EXPECT_EQ(rig.messages.texts(),
              QStringList{u"Error: -141. Het wissen van de CD-RW is mislukt."_s});
}

TEST(EraseDialog, CloseBoxDuringAnEraseKeepsItsEnd) {
    CdWindowRig rig(cdRwWriter(), Unthrottled);
    rig.open();
    QPointer<QDialog> first;
    rig.dialogs.enqueue([&](QDialog& dialog) {
        first = &dialog;
        eraseButton(dialog)->click();
    }); // the runner closes it while the erase runs: the close box
    rig.trigger(u"mnuCDErase"_s);
    ASSERT_TRUE(first);
    auto* erase = static_cast<frmErase*>(first.data());
    EXPECT_FALSE(erase->isVisible());
    EXPECT_TRUE(erase->isErasing());
    // Closing during an erase puts the unload off until the erase has ended. The hidden dialog has
    // to live on, since it still handles the progress and the completion message.
    EXPECT_FALSE(erase->isUnloaded());

    // The pointer stays valid through this wait, because the window keeps an unloaded dialog until
    // the next time one is asked for.
    EXPECT_TRUE(pumpUntil([&] { return erase->isUnloaded(); }, &rig.clock, 250));
    EXPECT_EQ(rig.messages.texts(), QStringList{Erased});
    EXPECT_EQ(rig.recorder().disc()->status, 0);
    EXPECT_EQ(rig.panelText(2), u"Leeg"_s);
    EXPECT_FALSE(rig.window().errOperation());

    // The window drops the unloaded dialog and opens a new one.
    rig.dialogs.enqueue([&](QDialog& dialog) {
        EXPECT_NE(&dialog, first.data());
        EXPECT_TRUE(idle(dialog));
        dialog.hide();
    });
    rig.trigger(u"mnuCDErase"_s);
    // This proves that the old dialog was destroyed. The comparison of addresses above would also
    // hold if it had merely been left alive beside the new one.
    EXPECT_FALSE(first);
}

TEST(EraseDialog, ClosingTheWindowDuringAHiddenEraseReleasesEverythingAndTheEraseCompletes) {
    CdWindowRig rig(cdRwWriter(), Unthrottled);
    rig.open();
    QPointer<QDialog> erase;
    rig.dialogs.enqueue([&](QDialog& dialog) {
        erase = &dialog;
        eraseButton(dialog)->click();
    }); // closed with the close box
    rig.trigger(u"mnuCDErase"_s);
    int progressEvents = 0;
    QObject::connect(&rig.recorder(), &CdWriter::OperationProgress, [&] { ++progressEvents; });
    // Ten events make sure the erase is well under way, with its dialog hidden, when the window
    // closes.
    ASSERT_TRUE(pumpUntil([&] { return progressEvents >= 10; }, &rig.clock, 250));
    // Copied before the window closes, so that the disc file can be read afterwards without asking
    // the rig for the folder.
    const QString folder = rig.folder(1);
    rig.window().close();
    EXPECT_FALSE(erase);
    // No events are run after close() returns, so the erase must have been completed by then and
    // the blank disc written to the file.
    EXPECT_EQ(VirtualDisc::load(VirtualRecorder::discFile(folder))->status, 0);
}

TEST(EraseDialog, ReopenedDuringAnEraseShowsItRunningAndStaysLoaded) {
    CdWindowRig rig(cdRwWriter(), AlmostStill);
    rig.open();
    QPointer<QDialog> first;
    rig.dialogs.enqueue([&](QDialog& dialog) {
        first = &dialog;
        option(dialog, "optEraseFull")->click();
        eraseButton(dialog)->click();
    }); // closed with the close box
    rig.dialogs.enqueue([&](QDialog& dialog) {
        EXPECT_EQ(&dialog, first.data());
        EXPECT_FALSE(eraseButton(dialog)->isEnabled());
        EXPECT_TRUE(label(dialog, "lblEraseTime")->isVisible());
        rig.clock.advanceMs(5'000);
        // The end is reported while the dialog is shown for the second time, so it ends the erase
        // started in the first showing.
        Q_EMIT rig.recorder().OperationProgress(100);
        EXPECT_FALSE(dialog.isVisible());
    });
    rig.trigger(u"mnuCDErase"_s);
    rig.trigger(u"mnuCDErase"_s);
    EXPECT_EQ(rig.messages.texts(), QStringList{Erased});
    ASSERT_TRUE(first);
    // Showing the dialog again cancels the unload that the close box had put off. Otherwise the
    // end of the erase would unload it, and the chosen option would be lost with it.
    EXPECT_FALSE(static_cast<frmErase*>(first.data())->isUnloaded());
    EXPECT_TRUE(option(*first, "optEraseFull")->isChecked());
}

} // namespace
