// The disc information dialog, opened from the real CD writer window over a virtual
// recorder with the disc of each case.
#include "cdwriter/DiscDialogsFixture.h"
#include "cdwriter/frmDiscInfo.h"
#include "cdwriter/frmMainCD.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace discdialogs_test;

namespace {

// Sizes with the user's decimal separator: "702.82 MB" becomes "702,82 MB" on a Dutch system.
QString localized(QString text) {
    // Every point in the text is replaced, not just the last one, so a text passed here may hold
    // no point but the decimal one.
    return text.replace(u'.', QLocale::system().decimalPoint());
}

// Status 0 shows as "Leeg" and 1 as "Open"; dye 1 gives "Cyanine", 2 "Phtalocyanine" and 3, an
// unknown code, "N/A". The defaults make a blank disc, so a case passes only what differs. With
// atipBlocks 0 the disc counts as one without ATIP.
VirtualDisc cdR(std::int64_t atipBlocks, int dye, int status = 0, std::int64_t usedBlocks = 0,
                const QString& manufacturer = u"Taiyo Yuden Company Limited"_s) {
    VirtualDisc disc = VirtualDisc::blankCdR();
    disc.atipBlocks = atipBlocks;
    disc.dye = dye;
    disc.status = status;
    disc.usedBlocks = usedBlocks;
    disc.manufacturer = manufacturer;
    return disc;
}

// Status 2 shows as "Afgesloten". The button tests use this disc as well, because a CD-RW enables
// "cmdErase" where a CD-R leaves it disabled.
VirtualDisc closedCdRw() {
    VirtualDisc disc = VirtualDisc::blankCdRw();
    disc.status = 2;
    disc.usedBlocks = 300000;
    disc.sessions = 1;
    return disc;
}

struct DiscCase {
    const char* name;
    // An empty optional is an empty tray. That differs from a disc that is present but unreadable,
    // for which "cmdEject" stays enabled.
    std::optional<VirtualDisc> disc;
    QString type;
    QString status;
    QString used;
    QString total;
    QString manufacturer;
    QString dye;
    bool eraseEnabled;
    bool ejectEnabled;
};

// GoogleTest finds this function by argument-dependent lookup and prints a failing case by its
// name instead of dumping the bytes of the struct.
void PrintTo(const DiscCase& c, std::ostream* out) {
    *out << c.name;
}

// Each read also checks that assistive software is given the same text as the screen. A mismatch
// does not stop the test, so the text is still returned for the caller's own comparison.
QString labelText(const QDialog& dialog, const char* name) {
    const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
    EXPECT_EQ(label->accessibleName(), label->text()) << name;
    return label->text();
}

QPushButton* button(const QDialog& dialog, const char* name) {
    return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
}

class DiscInformation : public ::testing::TestWithParam<DiscCase> {};

TEST_P(DiscInformation, ShowsTheDiscTheWindowReadLast) {
    const DiscCase& c = GetParam();
    CdWindowRig rig({{u"WRITER"_s, u"/dev/sr0"_s, 2097152, true, c.disc}});
    rig.open();
    // The count starts after the window has opened, so that the zero expected at the end covers
    // the showing of the dialog alone.
    rig.recorder().discReads = 0;
    // The expectations sit in a function that runs only when a dialog is shown. Without this flag
    // a menu item that opens nothing would pass the test.
    bool inspected = false;
    rig.dialogs.enqueue([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Schijf Info"_s);
        EXPECT_EQ(labelText(dialog, "lblCDType"), c.type);
        EXPECT_EQ(labelText(dialog, "lblCDStatus"), c.status);
        EXPECT_EQ(labelText(dialog, "lblCDUsedSpace"), c.used);
        EXPECT_EQ(labelText(dialog, "lblCDTotalSpace"), c.total);
        EXPECT_EQ(labelText(dialog, "lblCDManufacturer"), c.manufacturer);
        EXPECT_EQ(labelText(dialog, "lblCDDyeType"), c.dye);
        EXPECT_EQ(button(dialog, "cmdErase")->isEnabled(), c.eraseEnabled);
        EXPECT_EQ(button(dialog, "cmdEject")->isEnabled(), c.ejectEnabled);
        EXPECT_TRUE(button(dialog, "cmdRefresh")->isEnabled());
        EXPECT_EQ(controlsCutShort(dialog), QStringList());
        inspected = true;
        button(dialog, "cmdOK")->click();
    });
    rig.trigger(u"mnuCDDiscInfo"_s);
    EXPECT_TRUE(inspected);
    // Showing the dialog does not read the disc.
    EXPECT_EQ(rig.recorder().discReads, 0);
}

TEST(DiscInformationDialog, FramesCaptionsAndButtonsCarryTheirTexts) {
    CdWindowRig rig({{u"WRITER"_s, u"/dev/sr0"_s, 2097152, true, VirtualDisc::blankCdR()}});
    rig.open();
    bool inspected = false;
    rig.dialogs.enqueue([&](QDialog& dialog) {
        const std::pair<const char*, QString> captions[] = {
            {"Frame2", u"Schijf totaal"_s}, {"Label11", u"Type :"_s},
            {"Label3", u"Status :"_s},      {"Label13", u"Gebruikt :"_s},
            {"Frame1", u"ATIP Info"_s},     {"Label8", u"Grootte :"_s},
            {"Label2", u"Producent :"_s},   {"Label5", u"Dye Type :"_s},
            {"cmdRefresh", u"Ververs"_s},   {"cmdErase", u"Wissen"_s},
            {"cmdEject", u"Uitwerpen"_s},   {"cmdOK", u"OK"_s},
        };
        for (const auto& [name, caption] : captions)
            EXPECT_EQ(captionOf(dialog, name), caption) << name;
        inspected = true;
        button(dialog, "cmdOK")->click();
    });
    rig.trigger(u"mnuCDDiscInfo"_s);
    EXPECT_TRUE(inspected);
}

const QString NA = u"N/A"_s;

// Sizes count 512 blocks of 2048 bytes to the MB: 359846 / 512 gives 702.82 and 300000 / 512 =
// 585.9375 gives 585.938. Used space has three decimals, while a total is padded to three digits
// before the point, so 25600 blocks read "050.00 MB". Without ATIP the manufacturer and dye are
// "N/A" even when the disc carries values for them, as in cdR(0, 1).
INSTANTIATE_TEST_SUITE_P(
    Discs, DiscInformation,
    ::testing::Values(
        DiscCase{"NoDisc", std::nullopt, u"Geen schijf"_s, NA, u"0"_s, NA, NA, NA, false, false},
        DiscCase{"Unrecognised", VirtualDisc::unreadable(), u"Niet herkend"_s, NA, u"0"_s, NA, NA,
                 NA, false, true},
        DiscCase{"BlankCdRWithAtip", cdR(359846, 1), u"CD-R"_s, u"Leeg"_s, localized(u"0.000 MB"_s),
                 localized(u"702.82 MB"_s), u"Taiyo Yuden Company Limited"_s, u"Cyanine"_s, false,
                 true},
        DiscCase{"SmallOpenCdR", cdR(25600, 2, 1, 1024, u"CMC Magnetics Corporation"_s), u"CD-R"_s,
                 u"Open"_s, localized(u"2.000 MB"_s), localized(u"050.00 MB"_s),
                 u"CMC Magnetics Corporation"_s, u"Phtalocyanine"_s, false, true},
        DiscCase{"ClosedCdRwDyeNone", closedCdRw(), u"CD-RW"_s, u"Afgesloten"_s,
                 localized(u"585.938 MB"_s), localized(u"702.83 MB"_s), u"Ritek Co."_s, NA, true,
                 true},
        DiscCase{"UnknownDyeCode", cdR(359846, 3), u"CD-R"_s, u"Leeg"_s, localized(u"0.000 MB"_s),
                 localized(u"702.82 MB"_s), u"Taiyo Yuden Company Limited"_s, NA, false, true},
        DiscCase{"CdRWithoutAtip", cdR(0, 1), u"CD-R"_s, u"Leeg"_s, localized(u"0.000 MB"_s), NA,
                 NA, NA, false, true},
        DiscCase{"PressedCdRom", VirtualDisc::pressedCdRom(), u"CD-ROM"_s, u"Afgesloten"_s,
                 localized(u"585.938 MB"_s), NA, NA, NA, false, true}),
    [](const ::testing::TestParamInfo<DiscCase>& param) { return std::string(param.param.name); });

TEST(DiscInformationButtons, RefreshReadsTheDiscAgainAndOkKeepsTheDialog) {
    CdWindowRig rig({{u"WRITER"_s, u"/dev/sr0"_s, 2097152, true, VirtualDisc::blankCdR()}});
    rig.open();
    // Another disc in the tray, unnoticed by the window so far.
    ASSERT_TRUE(closedCdRw().save(VirtualRecorder::discFile(rig.folder(1))));
    rig.recorder().discReads = 0;
    QPointer<QDialog> first;
    rig.dialogs.enqueue([&](QDialog& dialog) {
        first = &dialog;
        // The window has not looked at the tray since the disc was replaced, so the dialog still
        // shows the blank CD-R it knew.
        EXPECT_EQ(labelText(dialog, "lblCDType"), u"CD-R"_s);
        EXPECT_FALSE(button(dialog, "cmdErase")->isEnabled());
        button(dialog, "cmdRefresh")->click();
        EXPECT_EQ(rig.recorder().discReads, 1);
        EXPECT_EQ(labelText(dialog, "lblCDType"), u"CD-RW"_s);
        EXPECT_EQ(labelText(dialog, "lblCDStatus"), u"Afgesloten"_s);
        EXPECT_TRUE(button(dialog, "cmdErase")->isEnabled());
        // The panel of the main window follows too, which shows that the refresh updates the
        // window's own knowledge of the disc and not just the labels here.
        EXPECT_EQ(rig.panelText(1), u"CD-RW"_s);
        button(dialog, "cmdOK")->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    rig.dialogs.enqueue([&](QDialog& dialog) {
        // "cmdOK" only hides the dialog, so the second menu click shows the same object. The
        // QPointer would be null had the first one been destroyed, so a new dialog at a reused
        // address cannot pass.
        EXPECT_EQ(&dialog, first.data());
        EXPECT_EQ(labelText(dialog, "lblCDType"), u"CD-RW"_s);
    }); // closed by the runner: the close box
    rig.trigger(u"mnuCDDiscInfo"_s);
    rig.trigger(u"mnuCDDiscInfo"_s);
    ASSERT_TRUE(first);
    // The close box, unlike "cmdOK", marks the dialog as unloaded. The object itself still exists
    // at this point, which is why the pointer can be used.
    EXPECT_TRUE(static_cast<frmDiscInfo*>(first.data())->isUnloaded());
    EXPECT_EQ(rig.dialogs.pending(), 0);
}

TEST(DiscInformationButtons, EjectEmptiesTheTrayAndShowsIt) {
    CdWindowRig rig({{u"WRITER"_s, u"/dev/sr0"_s, 2097152, true, VirtualDisc::blankCdR()}});
    rig.open();
    rig.dialogs.enqueue([&](QDialog& dialog) {
        button(dialog, "cmdEject")->click();
        // The dialog stays open after the eject and its labels change within the click, before any
        // further events are run by the test.
        EXPECT_EQ(labelText(dialog, "lblCDType"), u"Geen schijf"_s);
        EXPECT_EQ(labelText(dialog, "lblCDUsedSpace"), u"0"_s);
        EXPECT_FALSE(button(dialog, "cmdEject")->isEnabled());
        button(dialog, "cmdOK")->click();
    });
    rig.trigger(u"mnuCDDiscInfo"_s);
    EXPECT_EQ(rig.panelText(1), u"Geen schijf"_s);
    EXPECT_TRUE(rig.messages.texts().isEmpty());
}

TEST(DiscInformationButtons, EraseOpensTheEraseDialogThroughTheWindowAndShowsTheDiscAfterwards) {
    CdWindowRig rig({{u"WRITER"_s, u"/dev/sr0"_s, 2097152, true, closedCdRw()}});
    rig.open();
    rig.dialogs.enqueue([&](QDialog& dialog) {
        // This click opens the erase dialog inside the running handler, so the second queued
        // function runs before the click returns. The check after it therefore sees the labels as
        // reloaded once the erase dialog is gone.
        button(dialog, "cmdErase")->click();
        EXPECT_EQ(labelText(dialog, "lblCDType"), u"CD-RW"_s);
        button(dialog, "cmdOK")->click();
    });
    // Hiding the dialog without starting an erase leaves the disc as it was, so "CD-RW" is still
    // the type expected afterwards.
    rig.dialogs.enqueue([&](QDialog& erase) { erase.hide(); });
    rig.recorder().discReads = 0;
    rig.trigger(u"mnuCDDiscInfo"_s);
    EXPECT_EQ(rig.dialogs.shownDialogs(), (QStringList{u"frmDiscInfo"_s, u"frmErase"_s}));
    // EraseDisc reads the disc, then the dialog reloads it through the window.
    EXPECT_EQ(rig.recorder().discReads, 2);
    EXPECT_EQ(rig.dialogs.pending(), 0);
}

} // namespace
