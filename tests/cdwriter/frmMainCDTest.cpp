// The CD writer window over a virtual recorder: its controls and menus, the recorder scan
// and its outcomes, the disc panels and the capacity bar, the checks before writing and
// erasing, the writer's events, and opening, reopening and closing the window.
#include "cdwriter/frmMainCD.h"

#include "cdwriter/CdWindowFixture.h"
#include "cdwriter/RectangleShape.h"
#include "cdwriter/rules/DiscPanels.h"
#include "ui/Twips.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
using namespace cdwindow_test;

namespace {

// Object names for findChild. The state checks use the result directly, so each entry must match a
// control in the window.
const char* const Buttons[] = {"cmdAddAudioFile", "cmdDeleteAudioFile", "cmdMoveUpAudioFile",
                               "cmdMoveDnAudioFile", "cmdWriteNow"};
const char* const Menus[] = {"mnuFile", "mnuCDRecorder", "mnuCD", "mnuWrite"};

// Adds the checks shared by the tests below to the fixture, which supplies the virtual recorder
// and records messages, dialogs and call counts.
class CdWindow : public CdWindowTest {
protected:
    // Every command the scan and the disc refresh switch, in one state.
    void expectCommandsEnabled(bool enabled) {
        for (const char* name : Buttons)
            EXPECT_EQ(window().findChild<QPushButton*>(QString::fromLatin1(name))->isEnabled(),
                      enabled)
                << name;
        for (const char* name : Menus) {
            QMenu* m = menu(name);
            EXPECT_EQ(m->menuAction()->isEnabled(), enabled) << name;
            // Separators are actions too, so they have to follow the state along with the real
            // commands. Einde sits in mnuFile, so it is disabled as well after a failed scan.
            for (QAction* item : m->actions())
                EXPECT_EQ(item->isEnabled(), enabled) << item->objectName().toStdString();
        }
    }
    QRadioButton* option(const char* name) const {
        return window().findChild<QRadioButton*>(QString::fromLatin1(name));
    }
};

// ---- Controls and menus ----

struct ControlCase {
    const char* name;
    const char* text;
    // Object name of the direct parent. The place is measured from that parent, so moving a
    // control to another parent changes its expected left and top.
    const char* parent;
    int left, top, width, height; // twips
};

TEST_F(CdWindow, ControlsCarryTheirNamesTextsAndPlaces) {
    addDrive();
    frmMainCD& shown = open();
    EXPECT_EQ(shown.windowTitle(), u"Zendarc CD-Schrijver"_s);
    EXPECT_EQ(shown.centralWidget()->size(), Twips::size(8850, 5610));
    EXPECT_EQ(shown.statusBar()->objectName(), u"stBarAudioWriter"_s);
    EXPECT_EQ(shown.statusBar()->height(), Twips::toPixels(495));
    EXPECT_TRUE(shown.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(shown.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(shown.windowFlags() & Qt::WindowMaximizeButtonHint);

    const ControlCase controls[] = {
        {"frmTrackView", "Tracklijst", "clientArea", 30, 60, 8775, 3405},
        {"ListView1", "", "clientArea", 150, 270, 8595, 2685},
        {"cmdAddAudioFile", "Bestand toevoegen", "frmTrackView", 180, 2970, 1845, 315},
        {"cmdDeleteAudioFile", "Delete", "frmTrackView", 2100, 2970, 1245, 315},
        {"cmdMoveUpAudioFile", "Op", "frmTrackView", 5490, 3000, 1570, 315},
        {"cmdMoveDnAudioFile", "Neer", "frmTrackView", 7110, 3000, 1570, 315},
        {"Frame1", "Schrijfmethode", "clientArea", 30, 3510, 8775, 825},
        {"optTrackAtOnce", "Track-At-Once", "Frame1", 150, 360, 1935, 375},
        {"optSessionAtOnce", "Session-At-Once", "Frame1", 1830, 360, 1935, 375},
        {"optDiscAtOnce", "Disc-At-Once", "Frame1", 3540, 360, 1935, 375},
        {"cmdWriteNow", "Schrijf Audio-CD", "Frame1", 5490, 210, 3195, 525},
        {"frmEstWriteSpace", "Berekende Schrijfruimte", "clientArea", 30, 4380, 8775, 675},
        {"Label2", "", "frmEstWriteSpace", 30, 210, 8685, 375},
        {"shpDiscSize", "", "frmEstWriteSpace", 90, 300, 8595, 225},
        {"frmRefreshStatus", "", "clientArea", 0, 5100, 8835, 525},
        {"lblRefreshState", "", "frmRefreshStatus", 195, 210, 8475, 255},
    };
    for (const ControlCase& c : controls) {
        const auto* control = shown.findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(control->parentWidget()->objectName(), QString::fromLatin1(c.parent)) << c.name;
        EXPECT_EQ(control->geometry(), Twips::rect(c.left, c.top, c.width, c.height)) << c.name;
        QString text;
        if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            text = button->text();
        else if (const auto* frame = qobject_cast<const QGroupBox*>(control))
            text = frame->title();
        if (*c.text) {
            EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.name;
            EXPECT_EQ(control->accessibleName(), text) << c.name;
        }
    }

    const auto* list = shown.findChild<QTreeWidget*>(u"ListView1"_s);
    EXPECT_EQ(list->headerItem()->text(0), u"Track"_s);
    EXPECT_EQ(list->headerItem()->text(1), u"File Name - ID Tag"_s);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(list->toolTip(), u"Track To Burn List"_s);
    EXPECT_EQ(list->accessibleDescription(), list->toolTip());
    const auto* hover = shown.findChild<QLabel*>(u"Label2"_s);
    EXPECT_EQ(hover->toolTip(), u"Estimated Write Size On 650Mb or 700m disc"_s);
    EXPECT_EQ(hover->accessibleDescription(), hover->toolTip());

    // The status strip only shows during a scan or a disc refresh.
    EXPECT_FALSE(shown.findChild<QWidget*>(u"frmRefreshStatus"_s)->isVisible());
    EXPECT_EQ(shown.cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(option("optTrackAtOnce")->isChecked());

    for (const QString& name : DiscPanels::names()) {
        const auto* statusPanel = shown.statusBar()->findChild<QLabel*>(name);
        ASSERT_NE(statusPanel, nullptr) << name.toStdString();
        EXPECT_EQ(statusPanel->toolTip(), name);
        EXPECT_EQ(statusPanel->accessibleDescription(), name);
    }
}

TEST_F(CdWindow, CaptionsFitBeforeTheNextControl) {
    addDrive();
    frmMainCD& shown = open();
    const auto textWidth = [](const QAbstractButton* button) {
        return QFontMetrics(button->font()).horizontalAdvance(button->text());
    };
    // The options overlap by design; each caption must end before the next option starts.
    const char* const options[] = {"optTrackAtOnce", "optSessionAtOnce", "optDiscAtOnce"};
    for (int i = 0; i < 3; ++i) {
        const QRadioButton* current = option(options[i]);
        // An option's usable width runs to the start of the next one: optTrackAtOnce is 1935 twips
        // wide, but the next option starts after 1830 - 150 = 1680. The last option has no
        // neighbour and may use its full width.
        const int room = i < 2 ? option(options[i + 1])->x() - current->x() : current->width();
        const QStyle* style = current->style();
        // The round indicator and the gap after it come from the current style, so the sum follows
        // the platform's look and not a fixed number of pixels.
        const int needed =
            style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, current) +
            style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, current) +
            textWidth(current);
        EXPECT_LE(needed, room) << options[i];
    }
    for (const char* name : Buttons) {
        const auto* button = shown.findChild<QPushButton*>(QString::fromLatin1(name));
        // Keeps 8 pixels of the button's width free of text.
        EXPECT_LE(textWidth(button), button->width() - 8) << name;
    }
}

struct MenuCase {
    const char* menu;
    const char* menuCaption;
    const char* item;
    const char* caption;
    // An empty sequence is checked too: such an item must have no shortcut at all.
    QKeySequence shortcut;
};

TEST_F(CdWindow, MenusCarryTheirCaptionsAndShortcuts) {
    addDrive();
    open();
    const MenuCase items[] = {
        {"mnuFile", "&Bestand", "mnuFileAdd", "Toevoegen ...",
         QKeySequence(Qt::CTRL | Qt::Key_Insert)},
        {"mnuFile", "&Bestand", "mnuFileExit", "Einde", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"mnuCDRecorder", "&CD-Schrijver", "mnuChooseRecorder", "Kies Schrijver ...", {}},
        {"mnuCDRecorder", "&CD-Schrijver", "mnuTrayClose", "Sluit schrijver", {}},
        {"mnuCDRecorder", "&CD-Schrijver", "mnuTrayLock", "Vergrendel schrijver", {}},
        {"mnuCDRecorder", "&CD-Schrijver", "mnuTrayUnlock", "Ontgrendel schrijver", {}},
        {"mnuCD", "C&D", "mnuCDRefresh", "Vernieuwen", {}},
        {"mnuCD", "C&D", "mnuCDEject", "Uitwerpen", {}},
        {"mnuCD", "C&D", "mnuCDDiscInfo", "Schijf Info ...", {}},
        {"mnuCD", "C&D", "mnuCDErase", "Wis CD-RW ...", {}},
        {"mnuWrite", "&Schrijf", "mnuStartWrite", "Start schrijven ...", {}},
    };
    for (const MenuCase& c : items) {
        QMenu* m = menu(c.menu);
        ASSERT_NE(m, nullptr) << c.menu;
        EXPECT_EQ(m->title(), QString::fromLatin1(c.menuCaption));
        // The action is looked up by name alone, so its place in the right menu needs the separate
        // check on the menu's own list.
        QAction* item = action(c.item);
        ASSERT_NE(item, nullptr) << c.item;
        EXPECT_TRUE(m->actions().contains(item)) << c.item;
        EXPECT_EQ(item->text(), QString::fromLatin1(c.caption)) << c.item;
        EXPECT_EQ(item->shortcut(), c.shortcut) << c.item;
    }
    EXPECT_TRUE(action("mnuFileSeparator")->isSeparator());
    EXPECT_TRUE(action("mnuSeparator")->isSeparator());
    // The table proves membership but not order. This list also fixes the order in the recorder
    // menu, with the separator directly after the choice of recorder.
    QStringList order;
    for (QAction* item : menu("mnuCDRecorder")->actions())
        order.append(item->objectName());
    EXPECT_EQ(order, QStringList({u"mnuChooseRecorder"_s, u"mnuSeparator"_s, u"mnuTrayClose"_s,
                                  u"mnuTrayLock"_s, u"mnuTrayUnlock"_s}));
}

// A key press as the keyboard gives it; the application tries the window's shortcuts first.
void pressWithCtrl(QWidget* target, Qt::Key key) {
    // sendEvent delivers at once, so whatever the shortcut starts has run before this function
    // returns, a dialog with a prepared answer included. The release follows so that the key does
    // not stay half pressed.
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier);
    QCoreApplication::sendEvent(target, &release);
}

TEST_F(CdWindow, ShortcutsWorkFromTheTrackList) {
    addDrive();
    // The current recording becomes the first track when the window opens, so the added file is
    // expected as row 2.
    currentRecording = writeWav(u"rec.wav"_s, 1);
    const QString added = writeWav(u"added.wav"_s, 1);
    frmMainCD& shown = open();
    auto* list = shown.findChild<QTreeWidget*>(u"ListView1"_s);
    list->setFocus();
    // Focus arrives through the event loop, and the shortcut depends on an active window. Sending
    // the key before that could fail for reasons that have nothing to do with the shortcut.
    ASSERT_TRUE(pumpUntil([&] { return QApplication::focusWidget() == list; }));

    // The answer has to be ready before the key press, because the file dialog is opened and
    // answered inside that call.
    answerFileDialog(added);
    pressWithCtrl(list, Qt::Key_Insert);
    EXPECT_EQ(dialogs.shownDialogs(), QStringList{u"CommonDialog1"_s});
    EXPECT_EQ(rows(), QStringList({u"1|"_s + currentRecording, u"2|"_s + added}));

    // The dialog's activation is still on its way; once it arrives, for a window that is gone,
    // the offscreen platform leaves no window active, so no window shortcut works. A desktop's
    // window manager activates the CD window again, and so does the test.
    QCoreApplication::processEvents();
    shown.activateWindow();
    ASSERT_TRUE(pumpUntil([&] { return QApplication::focusWidget() == list; }));
    pressWithCtrl(list, Qt::Key_X);
    // The exit shortcut has worked once the writer has been shut down. The pump gives the close
    // time to get that far.
    EXPECT_TRUE(pumpUntil([&] { return counts.shutdowns == 1; }));
}

// ---- The scan ----

struct ScanCase {
    const char* what;
    // Code and text of the errors that the virtual writer raises during its scan, in this order.
    std::vector<std::pair<std::int32_t, QString>> scanErrors;
    QString deniedDrives;
    // Texts of the message boxes expected while the window opens, in order. The next field does
    // the same for the dialogs.
    QStringList messages;
    QStringList dialogs;
};

// A failed scan may report through the error handler, through the scan's own box, through both, or
// not at all. The end state is the same in each case: commands disabled, status strip hidden,
// normal cursor, and a window that still closes.
TEST_F(CdWindow, FailedScansReportAndLeaveEveryCommandDisabled) {
    const QString noWriter = u"Geen compatibele schrijver gevonden !"_s;
    const ScanCase cases[] = {
        {"no drive at all (-101): not shown by the error handler", {}, {}, {noWriter}, {}},
        {"drives but no CD writer (-103): the error, then the scan's own box",
         {{CdWriter::ErrNoCdWriterFound, u"Geen schrijver voor CD's"_s}},
         {},
         {u"Error: -103. Geen schrijver voor CD's"_s, noWriter},
         {}},
        {"scan interrupted (-104): nothing",
         {{CdWriter::ErrScanInterrupted, u"Onderbroken"_s}},
         {},
         {},
         {}},
        {"another code: the error only",
         {{-112, u"Schrijver bezet"_s}},
         {},
         {u"Error: -112. Schrijver bezet"_s},
         {}},
        {"denied drives: the access-denied dialog instead of the box",
         {},
         u"I:, J:"_s,
         {},
         {u"frmWarning"_s}},
    };
    currentRecording = writeWav(u"rec.wav"_s, 1);
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.what);
        config.scanErrors = c.scanErrors;
        config.accessDeniedDrives = c.deniedDrives;
        // Cleared before opening, because the scan runs and reports while the window opens.
        messages.clear();
        frmMainCD& shown = open();
        EXPECT_EQ(messages.texts(), c.messages);
        EXPECT_EQ(dialogs.shownDialogs(), c.dialogs);
        for (const RecordedMessage& message : messages.messages()) {
            // The box about a missing writer carries a title, the error messages have none. That
            // tells the two sources apart even when both appear, as with -103.
            EXPECT_EQ(message.icon, MessageIcon::None);
            EXPECT_EQ(message.title,
                      message.text == noWriter ? u"Scannen van IDE/SCSI bus"_s : QString());
        }
        expectCommandsEnabled(false);
        EXPECT_FALSE(shown.findChild<QWidget*>(u"frmRefreshStatus"_s)->isVisible());
        EXPECT_EQ(shown.cursor().shape(), Qt::ArrowCursor);
        // The error flag is down once the window is open, also in the cases where an error was
        // shown.
        EXPECT_FALSE(shown.errOperation());
        // No disc refresh ran; the current recording still became the first track, and
        // the capacity refresh wrote panels 3 and 4 with a bar that has no geometry.
        EXPECT_EQ(counts.discReads, 0);
        EXPECT_EQ(rows(), QStringList({u"1|"_s + currentRecording}));
        EXPECT_EQ(panel(1), QString());
        EXPECT_EQ(panel(3), decimal("0.000 MB"));
        // One second of audio is padded to 300 sectors of 2048 bytes, that is 614400 bytes or
        // 0.586 MB. The track list supplies this figure, so it appears without a disc.
        EXPECT_EQ(panel(4), decimal("0.586 MB"));
        EXPECT_EQ(barWidth("shpUsedSize"), 0);
        EXPECT_EQ(barWidth("shpEstWriteSize"), 0);
        // The window can still be closed.
        closeWindow();
        // Each writer created must also be shut down, even when its scan failed.
        EXPECT_EQ(counts.shutdowns, counts.created);
        // The counters and the dialog record start again for the next case. Without this, dialogs
        // of an earlier case would appear in the later comparison.
        counts = {};
        dialogs = {};
    }
}

TEST_F(CdWindow, SuccessfulScanMakesTheFirstRecorderCurrentAndEnablesTheCommands) {
    addDrive(VirtualDisc::blankCdR());
    addDrive(VirtualDisc::blankCdRw());
    open();
    EXPECT_TRUE(messages.texts().isEmpty());
    // The two drives hold different discs, so panel 1 showing CD-R confirms that number 1 is the
    // drive added first. The single disc read shows that the second drive's disc is left alone.
    EXPECT_EQ(recorder().CurrentDrive(), 1);
    EXPECT_EQ(counts.discReads, 1);
    EXPECT_EQ(panel(1), u"CD-R"_s);
    expectCommandsEnabled(true);
    EXPECT_TRUE(option("optSessionAtOnce")->isEnabled());
    EXPECT_TRUE(option("optDiscAtOnce")->isEnabled());
}

TEST_F(CdWindow, StatusStripShowsWhileScanningAndReadingTheDisc) {
    addDrive(VirtualDisc::blankCdR());
    // One snapshot of the strip and the write button. The defaults are the opposite of the
    // expected states.
    struct Seen {
        QString text;
        bool stripVisible = false;
        bool commandsEnabled = true;
    };
    QList<Seen> seen;
    // The strip is hidden again by the time the window has opened, so its state has to be caught
    // from inside the scan and the disc read. Both hooks append to one list, which also proves
    // their order.
    const auto look = [&] {
        const frmMainCD& shown = window();
        seen.append({shown.findChild<QLabel*>(u"lblRefreshState"_s)->text(),
                     shown.findChild<QWidget*>(u"frmRefreshStatus"_s)->isVisible(),
                     shown.findChild<QPushButton*>(u"cmdWriteNow"_s)->isEnabled()});
    };
    counts.duringScan = look;
    counts.duringDiscRead = look;
    open();
    // The hooks refer to local variables of this test. Clearing them keeps a later scan or read,
    // after these variables are gone, from calling them.
    counts.duringScan = {};
    counts.duringDiscRead = {};

    // The scan comes first and the disc read second. The commands stay disabled through both, so
    // the user cannot start a write halfway.
    const Seen expected[] = {
        {u"ZOekt CD\\DVD-station(s). Even geduld AUB..."_s, true, false},
        {u"Leest schijf-info..."_s, true, false},
    };
    // Both lists must have the same length before the loop indexes them together.
    ASSERT_EQ(seen.size(), std::size(expected));
    for (qsizetype step = 0; step < seen.size(); ++step) {
        EXPECT_EQ(seen[step].text, expected[step].text) << step;
        EXPECT_EQ(seen[step].stripVisible, expected[step].stripVisible) << step;
        EXPECT_EQ(seen[step].commandsEnabled, expected[step].commandsEnabled) << step;
    }
    EXPECT_FALSE(window().findChild<QWidget*>(u"frmRefreshStatus"_s)->isVisible());
}

// ---- Disc panels and the capacity bar ----

VirtualDisc disc(int mediaType, int status, std::int64_t atipBlocks, std::int64_t usedBlocks) {
    // As the tables below show, media types 1, 2 and 3 are CD-R, CD-RW and DVD, and status 0, 1, 2
    // and 3 are blank, open, closed and unknown. An atipBlocks of 0 means that the disc gives no
    // capacity. Fields not set here keep their defaults.
    VirtualDisc d;
    d.mediaType = mediaType;
    d.status = status;
    d.atipBlocks = atipBlocks;
    d.usedBlocks = usedBlocks;
    return d;
}

struct PanelCase {
    const char* what;
    // No value means an empty recorder, which differs from a disc that is present but not
    // recognised.
    std::optional<VirtualDisc> disc;
    std::array<const char*, 5> texts; // "." stands for the user's decimal separator
    int usedBar;                      // twips
};

TEST_F(CdWindow, DiscRefreshFillsTheFivePanels) {
    const PanelCase cases[] = {
        {"empty recorder", std::nullopt, {"Geen schijf", "", "0", "0", "000.00Mb"}, 0},
        {"unrecognised disc",
         VirtualDisc::unreadable(),
         {"Schijf niet herkend", "", "0", "0", "000.00Mb"},
         0},
        {"blank CD-R with an ATIP of 700 MB",
         disc(1, 0, 700 * BlocksPerMB, 0),
         {"CD-R", "Leeg", "0.000 MB", "0.000 MB", "700.00Mb"},
         0},
        // 350 of 700 MB fill half the outline: round(4297.5) = 4298.
        {"open CD-R, half used, ATIP 700 MB",
         disc(1, 1, 700 * BlocksPerMB, 350 * BlocksPerMB),
         {"CD-R", "Open", "350.000 MB", "0.000 MB", "700.00Mb"},
         4298},
        // Without ATIP the bar takes 702 MB as full: round(351 / 702 * 8595).
        {"CD-R without ATIP",
         disc(1, 1, 0, 351 * BlocksPerMB),
         {"CD-R", "Open", "351.000 MB", "0.000 MB", "000.00Mb"},
         4298},
        {"CD-RW with ATIP",
         disc(2, 0, 359849, 0),
         {"CD-RW", "Leeg", "0.000 MB", "0.000 MB", "702.83Mb"},
         0},
        {"pressed CD-ROM",
         VirtualDisc::pressedCdRom(),
         {"CD-ROM", "Afgesloten", "585.938 MB", "0.000 MB", "000.00Mb"},
         7174},
        {"unknown status: panels 3 and 4 and both fill bars empty",
         disc(1, 3, 700 * BlocksPerMB, 350 * BlocksPerMB),
         {"CD-R", "Onbekend", "0", "0", "000.00Mb"},
         0},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Leaves one drive in the configuration, so the scan picks the disc of this case.
        config.drives.clear();
        addDrive(c.disc);
        open();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(panel(i + 1), decimal(c.texts[static_cast<std::size_t>(i)])) << i + 1;
        EXPECT_EQ(barWidth("shpUsedSize"), c.usedBar);
        // The track list is empty here, so nothing is added for the planned write.
        EXPECT_EQ(barWidth("shpEstWriteSize"), 0);
        // Opening a window that is already open returns the same one without a new scan, so it
        // must be closed before the next disc can be seen.
        closeWindow();
    }
}

TEST_F(CdWindow, TrackListLargerThanTheDiscRunsTheGreenBarPastTheOutline) {
    // A 2 MB disc of which 4 MB are used, and 20 seconds of audio (1500 sectors) to write.
    addDrive(disc(1, 1, 2 * BlocksPerMB, 4 * BlocksPerMB));
    currentRecording = writeWav(u"long.wav"_s, 20);
    frmMainCD& shown = open();

    // 20 seconds at 75 sectors a second are 1500 sectors, and 1500 * 2048 bytes are 2.930 MB. The
    // track is longer than 4 seconds, so no padding is added.
    EXPECT_EQ(panel(4), decimal("2.930 MB"));
    const int outline = barWidth("shpDiscSize");
    EXPECT_EQ(outline, 8595);
    // The two bars follow different rules: used space is cut off at the outline, while the planned
    // size may run past it and so shows that the tracks do not fit.
    EXPECT_EQ(barWidth("shpUsedSize"), outline);   // 17190 cut back to the outline
    EXPECT_EQ(barWidth("shpEstWriteSize"), 12590); // round(1500 * 2048 / MB / 2 * 8595)

    // On screen: yellow up to the outline's right edge, green beyond it to the frame's edge.
    auto* frame = shown.findChild<QGroupBox*>(u"frmEstWriteSpace"_s);
    const QImage image = frame->grab().toImage();
    // On a scaled display the grabbed image has more pixels than the widget's logical width. The
    // factor converts widget positions to image positions.
    const double scale = image.width() / static_cast<double>(frame->width());
    // A height of 400 twips falls inside the outline, which runs from 300 to 525.
    const int row = static_cast<int>(Twips::toPixels(400) * scale);
    const auto colourAt = [&](int twipsX) {
        return image.pixelColor(static_cast<int>(Twips::toPixels(twipsX) * scale), row);
    };
    // The outline starts at 90 and is 8595 wide. Sampling 30 twips to either side of its right
    // edge avoids the border itself.
    EXPECT_EQ(colourAt(90 + 8595 - 30), QColor(255, 255, 0));
    EXPECT_EQ(colourAt(90 + 8595 + 30), QColor(0, 128, 0));
    // The bar is wider than the frame, so green must reach the last column of the image.
    EXPECT_EQ(image.pixelColor(image.width() - 1, row), QColor(0, 128, 0));
}

TEST_F(CdWindow, WriteModeChangesOnlyTheWriterAndTheCapacityDisplay) {
    addDrive(disc(1, 0, 700 * BlocksPerMB, 0));
    currentRecording = writeWav(u"one-second.wav"_s, 1);
    open();
    // Track-At-Once pads a track to 4 seconds: 300 sectors.
    EXPECT_EQ(panel(4), decimal("0.586 MB"));
    // Kept for comparison. On this 700 MB disc the bar is about 7 twips wide for 300 sectors and
    // about 2 for 75, so a much larger disc could round both to the same width.
    const int tao = barWidth("shpEstWriteSize");
    const int reads = counts.discReads;

    // Each click must reach the writer at once: Track-At-Once is mode 0, Session-At-Once 1 and
    // Disc-At-Once 2.
    option("optDiscAtOnce")->click();
    EXPECT_EQ(recorder().WriteMode(), 2);
    EXPECT_EQ(panel(4), decimal("0.146 MB")); // 75 sectors
    EXPECT_LT(barWidth("shpEstWriteSize"), tao);
    option("optSessionAtOnce")->click();
    EXPECT_EQ(recorder().WriteMode(), 1);
    option("optTrackAtOnce")->click();
    EXPECT_EQ(recorder().WriteMode(), 0);
    EXPECT_EQ(panel(4), decimal("0.586 MB"));
    // The capacity display is recalculated from what is already known about the disc. Three mode
    // changes cause no further disc read.
    EXPECT_EQ(counts.discReads, reads);
}

TEST_F(CdWindow, RecorderWithoutSessionAtOnceOffersOnlyTrackAtOnce) {
    // The drive's ability is set before the window opens, because the scan decides which options
    // are enabled. This one setting also rules out Disc-At-Once.
    addDrive().sessionAtOnce = false;
    open();
    EXPECT_FALSE(option("optSessionAtOnce")->isEnabled());
    EXPECT_FALSE(option("optDiscAtOnce")->isEnabled());
    EXPECT_TRUE(option("optTrackAtOnce")->isEnabled());
    EXPECT_TRUE(option("optTrackAtOnce")->isChecked());
    EXPECT_EQ(recorder().WriteMode(), 0);
}

// ---- Checks before writing and erasing ----

struct CheckCase {
    const char* what;
    std::optional<VirtualDisc> disc;
    QString writeMessage; // empty: the write dialog opens
    QString eraseMessage; // empty: the erase dialog opens
};

// The two checks ask different things. Writing needs a CD-R or CD-RW that is blank or open,
// erasing needs a CD-RW whatever its status. A closed CD-RW is therefore refused for writing but
// accepted for erasing, and a blank CD-R the other way round.
TEST_F(CdWindow, DiscChecksBeforeWritingAndErasing) {
    const QString notErasable = u"De schijf kan niet gewist worden ! Plaats een CD-RW schijf."_s;
    const QString closed = u"CD is afgesloten of kan niet beschreven worden."_s;
    const CheckCase cases[] = {
        {"empty recorder", std::nullopt, u"Er zit geen CD in de schrijver!"_s, notErasable},
        {"pressed CD-ROM", VirtualDisc::pressedCdRom(), u"De CD kan niet beschreven worden "_s,
         notErasable},
        {"DVD", disc(3, 2, 0, 1000), u"De CD kan niet beschreven worden "_s, notErasable},
        {"closed CD-R", disc(1, 2, 359846, 1000), closed, notErasable},
        {"CD-R of unknown status", disc(1, 3, 359846, 1000), closed, notErasable},
        {"open CD-R", disc(1, 1, 359846, 1000), {}, notErasable},
        {"blank CD-R", VirtualDisc::blankCdR(), {}, notErasable},
        {"closed CD-RW", disc(2, 2, 359849, 1000), closed, {}},
        {"blank CD-RW", VirtualDisc::blankCdRw(), {}, {}},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        config.drives.clear();
        addDrive(c.disc);
        open();
        // Drops what was recorded while opening, so that the lists hold the outcome of the write
        // command alone.
        messages.clear();
        dialogs = {};

        const int reads = counts.discReads;
        click("cmdWriteNow");
        EXPECT_EQ(counts.discReads, reads + 1); // the check reads the disc itself
        EXPECT_EQ(messages.texts(),
                  c.writeMessage.isEmpty() ? QStringList() : QStringList({c.writeMessage}));
        // Exactly one of the two happens: a message that refuses, or the write dialog.
        EXPECT_EQ(dialogs.shownDialogs(),
                  c.writeMessage.isEmpty() ? QStringList({u"frmWrite"_s}) : QStringList());
        // The window keeps the result of its check, and it must agree with what the user was
        // shown.
        EXPECT_EQ(window().DiscWritable(), c.writeMessage.isEmpty());

        // Separates the two checks. Without it the write message or the write dialog would be
        // counted with the erase command.
        messages.clear();
        dialogs = {};
        trigger("mnuCDErase");
        EXPECT_EQ(messages.texts(),
                  c.eraseMessage.isEmpty() ? QStringList() : QStringList({c.eraseMessage}));
        EXPECT_EQ(dialogs.shownDialogs(),
                  c.eraseMessage.isEmpty() ? QStringList({u"frmErase"_s}) : QStringList());
        for (const RecordedMessage& message : messages.messages()) {
            EXPECT_EQ(message.title, QString());
            EXPECT_EQ(message.icon, MessageIcon::None);
        }
        closeWindow();
    }
}

TEST_F(CdWindow, MenuWriteAndDiscDialogsOpenThroughTheDialogRunner) {
    addDrive(VirtualDisc::blankCdRw());
    open();
    trigger("mnuStartWrite");
    trigger("mnuCDDiscInfo");
    trigger("mnuChooseRecorder");
    // The dialog record keeps the order of opening, so each menu command is tied to its own
    // dialog.
    EXPECT_EQ(dialogs.shownDialogs(),
              QStringList({u"frmWrite"_s, u"frmDiscInfo"_s, u"frmChooseRecorder"_s}));
    // The write dialog hides and is kept for the next showing.
    auto* writeDialog = window().findChild<QDialog*>(u"frmWrite"_s);
    ASSERT_NE(writeDialog, nullptr);
    // Opens the write dialog a second time. Finding the same pointer afterwards means that state
    // left in the dialog carries over to its next showing.
    click("cmdWriteNow");
    EXPECT_EQ(window().findChild<QDialog*>(u"frmWrite"_s), writeDialog);
}

// ---- Writer events ----

TEST_F(CdWindow, WriterErrorsAreShownExceptTwoCodesAndAlwaysSetTheFlag) {
    addDrive();
    frmMainCD& shown = open();
    // Codes -101 and -104 stay silent. Other codes are shown with number and text, including -103
    // and the positive 7, so the sign plays no part.
    const std::pair<std::int32_t, QStringList> cases[] = {
        {-140, {u"Error: -140. Schrijven mislukt"_s}}, {-101, {}},
        {-103, {u"Error: -103. Schrijven mislukt"_s}}, {-104, {}},
        {7, {u"Error: 7. Schrijven mislukt"_s}},
    };
    for (const auto& [code, expected] : cases) {
        messages.clear();
        // Lowered before each event, so a raised flag can only come from that event. Silent errors
        // raise it too, so a caller can notice a failure that showed no message.
        shown.setErrOperation(false);
        Q_EMIT recorder().ErrorEx(code, u"Schrijven mislukt"_s);
        EXPECT_EQ(messages.texts(), expected) << code;
        EXPECT_TRUE(shown.errOperation()) << code;
    }
}

TEST_F(CdWindow, TrayCommandsAndMediaChangeRefreshTheDisc) {
    addDrive(VirtualDisc::blankCdR());
    open();
    EXPECT_EQ(panel(1), u"CD-R"_s);

    // The lock holds until it is released, so the eject that follows is refused with -113 and the
    // disc stays in place.
    trigger("mnuTrayLock");
    trigger("mnuCDEject");
    EXPECT_EQ(
        messages.texts(),
        QStringList({u"Error: -113. De lade is vergrendeld; ontgrendel de schrijver eerst."_s}));
    EXPECT_EQ(panel(1), u"CD-R"_s);

    // From here on nothing may be reported. The check at the end covers all steps after the
    // unlock, including those with an empty recorder.
    messages.clear();
    trigger("mnuTrayUnlock");
    trigger("mnuCDEject"); // the tray opens: no disc, reported by the refresh after it
    EXPECT_EQ(panel(1), u"Geen schijf"_s);
    trigger("mnuTrayClose"); // closing raises MediaChange, which refreshes
    EXPECT_EQ(panel(1), u"CD-R"_s);

    // Changing the disc without a menu command must have the same effect, and the panel is right
    // as soon as the call returns.
    ASSERT_TRUE(recorder().insertDisc(VirtualDisc::pressedCdRom()));
    EXPECT_EQ(panel(1), u"CD-ROM"_s);
    ASSERT_TRUE(recorder().removeDisc());
    EXPECT_EQ(panel(1), u"Geen schijf"_s);
    const int reads = counts.discReads;
    trigger("mnuCDRefresh");
    // The refresh command reads once even when the recorder is empty.
    EXPECT_EQ(counts.discReads, reads + 1);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(CdWindow, RefreshAfterAFailedScanEnablesTheCommands) {
    addDrive();
    // An interrupted scan shows no message but leaves the commands disabled although a drive is
    // present, which gives a quiet starting point.
    config.scanErrors = {{CdWriter::ErrScanInterrupted, u"Onderbroken"_s}};
    open();
    expectCommandsEnabled(false);
    // A media change starts a disc refresh, and that refresh enables the commands without a new
    // scan. The window can so recover without being reopened.
    Q_EMIT recorder().MediaChange();
    expectCommandsEnabled(true);
}

TEST_F(CdWindow, ProgressGoesToTheWriteDialogOnceItExists) {
    addDrive(VirtualDisc::blankCdR());
    open();
    const int reads = counts.discReads;
    Q_EMIT recorder().OperationProgress(50); // no write dialog yet: nobody to tell
    EXPECT_EQ(counts.discReads, reads);

    click("cmdWriteNow");
    // Taken after the click, because the check before writing reads the disc too. The difference
    // below then belongs to the progress report alone.
    const int afterCheck = counts.discReads;
    // A report while no write runs resets the write dialog, which reads the disc again.
    Q_EMIT recorder().OperationProgress(50);
    EXPECT_EQ(counts.discReads, afterCheck + 1);
    EXPECT_TRUE(messages.texts().isEmpty());
}

// ---- Opening, reopening and closing ----

TEST_F(CdWindow, BurnButtonTwiceBringsTheSameWindowWithoutASecondCopy) {
    addDrive();
    currentRecording = writeWav(u"rec.wav"_s, 1);
    frmMainCD& first = open();
    EXPECT_EQ(rows(), QStringList({u"1|"_s + currentRecording}));

    // Asks for the window again while it is open, as a second press of the burn button does.
    frmMainCD& again = open();
    // The offscreen platform may not activate the window by itself, so the event is sent by hand.
    // Neither this nor the second opening may scan again or add the recording twice.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&again, &activate);
    // Compares addresses: it must be the same object, not a second window with equal contents.
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(counts.created, 1);
    EXPECT_EQ(counts.scans, 1);
    EXPECT_EQ(rows(), QStringList({u"1|"_s + currentRecording}));
}

TEST_F(CdWindow, ClosingReleasesTheWriterAndReopeningStartsAfresh) {
    addDrive();
    currentRecording = writeWav(u"rec.wav"_s, 1);
    open();
    // Prepared before the click, because the file dialog asks for its answer while the click is
    // handled.
    answerFileDialog(writeWav(u"extra.wav"_s, 1));
    click("cmdAddAudioFile");
    ASSERT_EQ(rows().size(), 2);
    // Together with the extra track this gives the old window a state that differs from a fresh
    // one, so anything carried over would show after reopening.
    option("optDiscAtOnce")->click();

    trigger("mnuFileExit");
    EXPECT_EQ(counts.shutdowns, 1);
    // Closing only queues the deletion of the window. Sending the deferred deletes by hand carries
    // it out now, without waiting for the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(opener->window(), nullptr); // the window is gone, not hidden

    frmMainCD& reopened = open();
    // The new window gets a writer and a scan of its own. The extra track is gone, the current
    // recording is back as row 1, and both the option and the new writer start at Track-At-Once.
    EXPECT_EQ(counts.created, 2);
    EXPECT_EQ(counts.scans, 2);
    EXPECT_EQ(rows(), QStringList({u"1|"_s + currentRecording}));
    EXPECT_TRUE(option("optTrackAtOnce")->isChecked());
    EXPECT_EQ(reopened.pWriter().WriteMode(), 0);
}

TEST_F(CdWindow, ReopeningRightAfterCloseDoesNotRevealTheClosedWindow) {
    addDrive();
    // No events are processed between this close and the next opening, so the old window object
    // still exists at that moment, already unloaded.
    open().close();
    // The closed window deletes itself only when the event loop runs again.
    frmMainCD& second = open();
    // The opener must not hand back the window that is waiting for its deletion. A second created
    // writer, held by a window that is not unloaded, proves that a new one was made.
    EXPECT_FALSE(second.isUnloaded());
    EXPECT_TRUE(second.hasWriter());
    EXPECT_EQ(counts.created, 2);
}

} // namespace
