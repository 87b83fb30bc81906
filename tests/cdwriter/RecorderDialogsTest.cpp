// The recorder dialog and the access-denied dialog, opened by the real CD writer window
// over a virtual recorder.
#include "cdwriter/DiscDialogsFixture.h"
#include "cdwriter/frmChooseRecorder.h"
#include "cdwriter/frmMainCD.h"
#include "cdwriter/frmWarning.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace discdialogs_test;

namespace {

// The two drives differ in letter, buffer, burn-proof flag and disc, so a label or panel that
// still shows the other drive's value fails its comparison. The dialog shows the buffer in units
// of 1048576 bytes: 2097152 becomes 2 and 8388608 becomes 8.
std::vector<DriveSetup> twoWriters() {
    return {{u"FIRST WRITER"_s, u"/dev/sr0"_s, 2097152, true, VirtualDisc::blankCdR()},
            {u"SECOND WRITER"_s, u"/dev/sr1"_s, 8388608, false, VirtualDisc::blankCdRw()}};
}

// Takes the decimal separator from the system locale, so the comparison holds on a machine with a
// comma as on one with a point: 2 gives "2,0 MB" or "2.0 MB". The decimal is a fixed 0, so only
// whole megabytes can be expected this way.
QString megabytesText(int whole) {
    return QString::number(whole) + QLocale::system().decimalPoint() + u"0 MB"_s;
}

// Filled by position in shownProperties(), so the order of the fields must match the order of the
// labels read there.
struct Shown {
    QString letter;
    QString bufferSize;
    QString burnProof;
};

// Each read also compares the label's accessible name with its text, so every test that calls this
// checks as well that a screen reader gets the value of the current drive and not an earlier one.
Shown shownProperties(const QDialog& dialog) {
    const auto text = [&](const char* name) {
        const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
        EXPECT_EQ(label->accessibleName(), label->text()) << name;
        return label->text();
    };
    return {text("lblDriveLetter"), text("lblDriveBufferSize"), text("lblDriveBurnProof")};
}

QComboBox* driveList(QDialog& dialog) {
    return dialog.findChild<QComboBox*>(u"cmbDrive"_s);
}

// The user moves the list's selection one entry down with the keyboard.
void pressDown(QComboBox* list) {
    // sendEvent() delivers the key before it returns, so the caller can check the drive and the
    // labels on its next line. A key press makes the combo box emit activated(), which a plain
    // setCurrentIndex() would not.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &press);
}

// A step that leaves its dialog open has it closed by the runner as if by the close box, which
// unloads it. Steps that need the dialog merely hidden must therefore end with this click.
void clickOk(QDialog& dialog) {
    dialog.findChild<QPushButton*>(u"cmdOK"_s)->click();
}

// One starting drive and what the dialog and the window must show for it. Drives are numbered from
// 1.
struct ListCase {
    int current;
    int refreshes; // disc readings caused by building the list
    QString letter;
    QString bufferSize;
    QString burnProof;
    QString discType; // panel 1 of the window afterwards
};

// Must stay in the namespace of ListCase, where googletest finds it by argument-dependent lookup;
// without it a failing case would be printed as raw bytes.
void PrintTo(const ListCase& c, std::ostream* out) {
    *out << "drive " << c.current << " current";
}

class RecorderListBuilding : public ::testing::TestWithParam<ListCase> {};

// The checks are queued before the menu action is triggered, because the dialog is over by the
// time trigger() returns.
TEST_P(RecorderListBuilding, ListsEveryWriterAndKeepsTheCurrentOne) {
    const ListCase& c = GetParam();
    CdWindowRig rig(twoWriters());
    rig.open();
    ASSERT_EQ(rig.recorder().DriveCount(), 2);
    rig.recorder().setCurrentDrive(c.current);
    // Zeroed after the opening and the drive change, so that only readings caused by the dialog
    // count.
    rig.recorder().discReads = 0;

    // A failed ASSERT in the lambda leaves the lambda only, and a dialog that never opens never
    // runs it. The flag is set after the comparisons, so it shows that the steps got that far.
    bool inspected = false;
    rig.dialogs.enqueue([&](QDialog& dialog) {
        QComboBox* list = driveList(dialog);
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->itemText(0), u" ZENDARC  FIRST WRITER  1.0"_s);
        EXPECT_EQ(list->itemText(1), u" ZENDARC  SECOND WRITER  1.0"_s);
        // List rows count from 0 and drives from 1: drive 2 is row 1.
        EXPECT_EQ(list->currentIndex(), c.current - 1);
        EXPECT_EQ(rig.recorder().CurrentDrive(), c.current);
        EXPECT_EQ(rig.recorder().discReads, c.refreshes);
        EXPECT_EQ(controlsCutShort(dialog), QStringList());
        const Shown shown = shownProperties(dialog);
        EXPECT_EQ(shown.letter, c.letter);
        EXPECT_EQ(shown.bufferSize, c.bufferSize);
        EXPECT_EQ(shown.burnProof, c.burnProof);
        inspected = true;
        clickOk(dialog);
        EXPECT_FALSE(dialog.isVisible());
    });
    rig.trigger(u"mnuChooseRecorder"_s);
    EXPECT_TRUE(inspected);
    EXPECT_EQ(rig.dialogs.shownDialogs(), QStringList{u"frmChooseRecorder"_s});
    EXPECT_EQ(rig.panelText(1), c.discType);
}

INSTANTIATE_TEST_SUITE_P(TwoWriters, RecorderListBuilding,
                         ::testing::Values(
                             // The list building leaves the component on the last drive; selecting
                             // the first entry switches back and reads that drive's disc once.
                             ListCase{1, 1, u"/dev/sr0"_s, megabytesText(2), u"Ja"_s, u"CD-R"_s},
                             // The last drive is current already: no switch, no reading; the window
                             // still shows what it read before (drive 1's CD-R).
                             ListCase{2, 0, u"/dev/sr1"_s, megabytesText(8), u"Neen"_s,
                                      u"CD-R"_s}));

TEST(RecorderDialog, ChoosingTheCurrentEntryChangesNothingAndAnotherSwitchesAndRefreshes) {
    CdWindowRig rig(twoWriters());
    rig.open();
    rig.dialogs.enqueue([&](QDialog& dialog) {
        QComboBox* list = driveList(dialog);
        // Reset inside the step, when the list is already built, so a reading made while building
        // it is left out.
        rig.recorder().discReads = 0;

        // Picking the entry already shown emits activated() without changing the index. A handler
        // that switched on every such signal would read the disc again and be caught by the count.
        Q_EMIT list->activated(0);
        EXPECT_EQ(rig.recorder().CurrentDrive(), 1);
        EXPECT_EQ(rig.recorder().discReads, 0);

        pressDown(list);
        ASSERT_EQ(list->currentIndex(), 1);
        EXPECT_EQ(rig.recorder().CurrentDrive(), 2);
        EXPECT_EQ(rig.recorder().discReads, 1);
        // The window's panel follows while the dialog is still open: the reading of drive 2 has
        // already replaced the CD-R of drive 1.
        EXPECT_EQ(rig.panelText(1), u"CD-RW"_s);
        const Shown shown = shownProperties(dialog);
        EXPECT_EQ(shown.letter, u"/dev/sr1"_s);
        EXPECT_EQ(shown.bufferSize, megabytesText(8));
        EXPECT_EQ(shown.burnProof, u"Neen"_s);

        // The counter is not reset here, so 1 means that this second pick of drive 2 added no
        // reading.
        Q_EMIT list->activated(1);
        EXPECT_EQ(rig.recorder().discReads, 1);
        clickOk(dialog);
    });
    rig.trigger(u"mnuChooseRecorder"_s);
    // Nothing pending proves that the queued step was taken; had no dialog opened, its checks
    // would have been skipped silently.
    EXPECT_EQ(rig.dialogs.pending(), 0);
}

TEST(RecorderDialog, NoCurrentDriveLeavesNothingSelectedAndTheLastDriveCurrent) {
    CdWindowRig rig(twoWriters());
    rig.open();
    // Set after the window has opened, so only the dialog meets a recorder without a current
    // drive.
    rig.recorder().reportNoCurrentDrive = true;
    rig.recorder().discReads = 0;
    rig.dialogs.enqueue([&](QDialog& dialog) {
        EXPECT_EQ(driveList(dialog)->count(), 2);
        // With no row selected there is no switch back: the component stays on drive 2, where
        // building the list left it, and no disc is read. With drive 1 current the same list costs
        // one reading.
        EXPECT_EQ(driveList(dialog)->currentIndex(), -1);
        EXPECT_EQ(rig.recorder().CurrentDrive(), 2);
        EXPECT_EQ(rig.recorder().discReads, 0);
        clickOk(dialog);
    });
    rig.trigger(u"mnuChooseRecorder"_s);
    EXPECT_EQ(rig.dialogs.pending(), 0);
}

TEST(RecorderDialog, CaptionFrameAndLabelsCarryTheirTexts) {
    CdWindowRig rig(twoWriters());
    rig.open();
    bool inspected = false;
    rig.dialogs.enqueue([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Kies Schrijver"_s);
        const std::pair<const char*, QString> captions[] = {
            {"frmProperties", u"Eigenschappen"_s},
            {"Label9", u"Buffer grootte :"_s},
            {"Label3", u"Burn-Proof:"_s},
            {"cmdOK", u"OK"_s},
        };
        for (const auto& [name, caption] : captions)
            EXPECT_EQ(captionOf(dialog, name), caption) << name;
        // Tests the horizontal flag alone, so the vertical alignment may change freely.
        EXPECT_TRUE(dialog.findChild<QLabel*>(u"Label3"_s)->alignment() & Qt::AlignRight);
        inspected = true;
        clickOk(dialog);
    });
    rig.trigger(u"mnuChooseRecorder"_s);
    EXPECT_TRUE(inspected);
}

TEST(RecorderDialog, OkKeepsTheDialogAndTheCloseBoxUnloadsIt) {
    CdWindowRig rig(twoWriters());
    rig.open();
    // A QPointer turns null when its object is destroyed, which lets the test tell a hidden dialog
    // from a deleted one.
    QPointer<QDialog> first;
    rig.dialogs.enqueue([&](QDialog& dialog) {
        first = &dialog;
        pressDown(driveList(dialog));
        clickOk(dialog);
    });
    rig.dialogs.enqueue([&](QDialog& dialog) {
        // The same address shows that OK only hid the dialog. The selected row alone would not
        // prove it, since a rebuilt list would also select drive 2.
        EXPECT_EQ(&dialog, first.data());
        EXPECT_EQ(driveList(dialog)->currentIndex(), 1);
        EXPECT_EQ(shownProperties(dialog).letter, u"/dev/sr1"_s);
        clickOk(dialog);
    });
    rig.trigger(u"mnuChooseRecorder"_s);
    rig.trigger(u"mnuChooseRecorder"_s);
    ASSERT_TRUE(first);
    auto* kept = static_cast<frmChooseRecorder*>(first.data());
    EXPECT_FALSE(kept->isUnloaded());

    // Connected after the two closings by OK, so the count covers the close box alone and must be
    // exactly 1.
    int unloaded = 0;
    QObject::connect(kept, &UnloadOnCloseDialog::unloaded, [&] { ++unloaded; });
    rig.dialogs.enqueue([](QDialog&) {}); // the runner closes it: the close box
    rig.trigger(u"mnuChooseRecorder"_s);
    EXPECT_EQ(unloaded, 1);
    // Unloading marks the dialog but does not delete it yet; the object lasts until the next
    // opening replaces it.
    ASSERT_TRUE(first);
    EXPECT_TRUE(kept->isUnloaded());

    // The next opening builds a new dialog, and its list, afresh.
    rig.recorder().discReads = 0;
    rig.dialogs.enqueue([&](QDialog& dialog) {
        // Holds whether the old dialog is already destroyed, when first is null, or still exists,
        // since two living dialogs cannot share an address.
        EXPECT_NE(&dialog, first.data());
        EXPECT_EQ(driveList(dialog)->count(), 2);
        EXPECT_EQ(driveList(dialog)->currentIndex(), 1);
        // Drive 2 is still current in the recorder, so building the new list ends on the right
        // drive and needs no reading.
        EXPECT_EQ(rig.recorder().discReads, 0);
        clickOk(dialog);
    });
    rig.trigger(u"mnuChooseRecorder"_s);
    EXPECT_FALSE(first);
    EXPECT_EQ(rig.dialogs.pending(), 0);
}

TEST(AccessDeniedDialog, ShowsTheDeniedDrivesAndEveryExplanationText) {
    // No drives at all, only the text of the denied ones. The window then shows the warning during
    // its own opening, so no menu action is needed.
    CdWindowRig rig({}, 0, u"/dev/sr0, /dev/sr1"_s);
    const std::pair<const char*, QString> texts[] = {
        {"Label1", u"Zendarc was unable to access the following CD/DVD drives:"_s},
        {"lblAccessDeniedDrives", u"/dev/sr0, /dev/sr1"_s},
        {"Label3",
         u"Denied access to CD/DVD drive could be caused by one of the following reasons:"_s},
        {"Label10", u"1. Your CD/DVD drive is occupied with another application"_s},
        {"Label12", u"Solution:"_s},
        {"Label11",
         u"Make sure there are no any other applications running that might use CD- drives. "
         u"Check out Task Manager, System Tray or virtual CD-ROMs (note, that CD-drive could "
         u"be occupied with any CD/DVD player software, Windows Media Player, etc.) You can't "
         u"use the CD-drives  in Zendarc while either one of the enumerated programs is "
         u"running."_s},
        {"Label4", u"2. Access to CD/DVD drives is denied by your system Administrator."_s},
        {"Label13", u"Solution:"_s},
        {"Label5", u"Ask your system Administrator to configure your system as follows:"_s},
        {"Label7", u"--> Control Panel"_s},
        {"Label6", u"--> Administrative Tools"_s},
        {"Label9", u"--> Local Security Policy"_s},
        {"Label8", u"--> Security Options."_s},
        {"Label14", u"Set 'Restrict CD-ROM access to locally logged-on users only' to Enabled"_s},
    };
    QPointer<QDialog> shown;
    // Queued before rig.open(), which is what brings the dialog up.
    rig.dialogs.enqueue([&](QDialog& dialog) {
        shown = &dialog;
        EXPECT_EQ(dialog.windowTitle(), u"Access to CD/DVD drives is denied"_s);
        // Holds the top edge of the label before. Starting at -1 lets a first label at 0 pass, and
        // the strict comparison rejects two labels on the same row.
        int previousBottom = -1;
        for (const auto& [name, text] : texts) {
            const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
            // Ends the step at a missing label, so the lookups after the loop can use the labels
            // of the table without a check.
            ASSERT_NE(label, nullptr) << name;
            EXPECT_EQ(label->text(), text) << name;
            EXPECT_EQ(label->accessibleName(), text) << name;
            // Top to bottom in the order of the table.
            const int top = label->mapTo(&dialog, QPoint(0, 0)).y();
            EXPECT_GT(top, previousBottom) << name;
            previousBottom = top;
        }
        const auto* drives = dialog.findChild<QLabel*>(u"lblAccessDeniedDrives"_s);
        EXPECT_TRUE(drives->font().bold());
        EXPECT_EQ(drives->palette().color(QPalette::WindowText), QColor(128, 0, 0));
        for (const char* heading : {"Label12", "Label13"})
            EXPECT_TRUE(
                dialog.findChild<QLabel*>(QString::fromLatin1(heading))->font().underline());
        EXPECT_EQ(controlsCutShort(dialog), QStringList());
        const auto* solution = dialog.findChild<QLabel*>(u"Label11"_s);
        const auto* reason = dialog.findChild<QLabel*>(u"Label10"_s);
        // The solution must be indented under its reason. Both positions are mapped to the dialog,
        // because x() alone is relative to the parent widget.
        EXPECT_GT(solution->mapTo(&dialog, QPoint(0, 0)).x(),
                  reason->mapTo(&dialog, QPoint(0, 0)).x());
        dialog.findChild<QPushButton*>(u"OKButton"_s)->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    rig.open();
    EXPECT_EQ(rig.dialogs.shownDialogs(), QStringList{u"frmWarning"_s});
    // OK hides the dialog without destroying or unloading it, unlike the close box in the next
    // test.
    ASSERT_TRUE(shown);
    EXPECT_FALSE(static_cast<frmWarning*>(shown.data())->isUnloaded());
}

TEST(AccessDeniedDialog, CloseBoxUnloadsIt) {
    CdWindowRig rig({}, 0, u"/dev/sr2"_s);
    QPointer<QDialog> shown;
    // Only remembers the dialog and leaves it open, so the runner closes it by the close box.
    rig.dialogs.enqueue([&](QDialog& dialog) { shown = &dialog; });
    rig.open();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(static_cast<frmWarning*>(shown.data())->isUnloaded());
}

} // namespace
