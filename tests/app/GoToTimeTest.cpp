// "Ga naar tijd": the dialog, the search for the recording that sounds at a typed moment
// (table lengths, so no audio is decoded), and what the main window loads and where it puts
// the cursor, or what it says when nothing covers the moment or the input is wrong.
#include "app/MainWindowFixture.h"
#include "app/MomentFinder.h"
#include "app/TableLengths.h"
#include "app/frmGaNaar.h"
#include "archive/BroadcastLookup.h"
#include "recordings/FileList.h"
#include "ui/LedLabel.h"
#include "ui/LedPanel.h"
#include "ui/PlayButton.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace {

// Runs the main window against one-byte files whose lengths come from a table, so each expected
// frame can be worked out by hand. SetUp writes the files and the settings before a test; open
// then builds and loads a window, and goTo queues a script for the dialog before it triggers the
// menu action. The outcome is read from the window's controls, the shared state, the recorded
// editor calls and the recorded messages. The last test does without a window and asks
// MomentFinder directly, in a fixed time zone.
constexpr int Rate = 8000;
// 480,000 frames. The 64-bit type carries over into the products below, such as 75 minutes =
// 36,000,000 frames.
constexpr std::int64_t FramesPerMinute = 60 * Rate;

// Minutes by file name; a name holds day, month, year and hour. Lettered parts of one hour follow
// each other, so a starts at 08:00, b at 08:20 and c at 08:40. The gap from 10:10 to 11:00 is used
// by a test below.
const std::map<QString, double> Recordings = {
    {QStringLiteral("1712202608a.wav"), 20}, {QStringLiteral("1712202608b.wav"), 20},
    {QStringLiteral("1712202608c.wav"), 20}, {QStringLiteral("1712202610.wav"), 10},
    {QStringLiteral("1712202611.wav"), 90},  {QStringLiteral("0503202614.wav"), 60},
};

struct GoToTimeTest : testing::Test, MainWindowFixture {
    TableLengths tableLengths{Recordings, Rate};

    void SetUp() override { recordingsNamed(tableLengths.names()); }

    std::unique_ptr<frmMain> open() { return MainWindowFixture::open(editor, tableLengths); }

    // Chooses "Ga naar tijd ..." and types the date and time into the dialog.
    void goTo(frmMain& window, const QString& date, const QString& time, bool accept = true) {
        // Queued before the trigger, so the script is ready when the dialog comes up. The strings
        // are captured by value, and the cast to a reference throws if another kind of dialog
        // appears.
        dialogs.enqueue([date, time, accept](QDialog& dialog) {
            auto& goToDialog = dynamic_cast<frmGaNaar&>(dialog);
            goToDialog.txtDatum->setText(date);
            goToDialog.txtTijd->setText(time);
            QTest::mouseClick(accept ? goToDialog.cmdOK : goToDialog.cmdAnnuleren, Qt::LeftButton);
        });
        window.findChild<QAction*>(QStringLiteral("mnuGaNaar"))->trigger();
    }

    QString path(const char* name) const { return recordings.path() + u'/' + QLatin1String(name); }
    QString shown(frmMain& window, const char* label) const {
        return window.findChild<QLabel*>(QLatin1String(label))->text();
    }
};

} // namespace

TEST_F(GoToTimeTest, DialogAsksForADateAsTheCalendarShowsItAndATime) {
    frmGaNaar dialog(QStringLiteral("17-12-2026"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Ga naar tijd"));
    EXPECT_EQ(dialog.txtDatum->text(), QStringLiteral("17-12-2026"));
    EXPECT_EQ(dialog.txtDatum->accessibleName(), QStringLiteral("Datum"));
    EXPECT_EQ(dialog.txtTijd->accessibleName(), QStringLiteral("Tijd"));
    EXPECT_EQ(dialog.txtTijd->toolTip(), QStringLiteral("uu:mm of uu:mm:ss"));
    QStringList captions;
    // Comparing the whole list also pins the order of the labels and fails on an extra one. The
    // ampersands mark the shortcut letters.
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        captions.append(label->text());
    EXPECT_EQ(captions, (QStringList{QStringLiteral("&Datum (dd-mm-jjjj):"),
                                     QStringLiteral("&Tijd (uu:mm of uu:mm:ss):")}));
    EXPECT_EQ(dialog.cmdOK->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog.cmdAnnuleren->text(), QStringLiteral("Annuleren"));

    auto window = open();
    QString offered;
    // Only reads the date on offer and presses neither button. It comes from the fixture's clock,
    // which stands at 5 March 2026.
    dialogs.enqueue(
        [&offered](QDialog& shown) { offered = dynamic_cast<frmGaNaar&>(shown).txtDatum->text(); });
    window->mnuGaNaar_Click();
    EXPECT_EQ(offered, QStringLiteral("05-03-2026")) << "the calendar's date, today";
}

TEST_F(GoToTimeTest, LoadsTheHourStepsToTheFileThatSoundsAndPutsTheCursorThere) {
    // The hour is the one the file is listed under, which can differ from the typed one: 12:15
    // lights the panel of 11. The index is the file's row within that hour.
    struct Case {
        const char* date;
        const char* time;
        const char* file;
        int index;
        int hour;
        std::int64_t frame;
        const char* count;
    };
    // 08:57:30 lies 17.5 minutes after c starts at 08:40, which is frame 8,400,000. 08:20 is both
    // the end of a and the start of b, and belongs to b at frame 0. The other rows add a date
    // written year first and spaces around the input.
    const Case cases[] = {
        {"17-12-2026", "08:57:30", "1712202608c.wav", 2, 8, 17 * FramesPerMinute + 30 * Rate,
         "3 opnames gevonden"},
        {"2026-12-17", "08:05", "1712202608a.wav", 0, 8, 5 * FramesPerMinute, "3 opnames gevonden"},
        {"17-12-2026", "08:20", "1712202608b.wav", 1, 8, 0, "3 opnames gevonden"},
        // The 90-minute file of eleven o'clock still sounds at a quarter past twelve.
        {" 17-12-2026 ", " 12:15 ", "1712202611.wav", 0, 11, 75 * FramesPerMinute,
         "1 opname gevonden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time);
        // A new window for each case, so no selection carries over; the state and the messages
        // belong to the fixture and do carry over.
        auto window = open();
        goTo(*window, QString::fromLatin1(c.date), QString::fromLatin1(c.time));
        EXPECT_TRUE(messages.messages().isEmpty());
        EXPECT_EQ(window->File1().currentIndex(), c.index);
        EXPECT_EQ(window->File1().currentName(), QString::fromLatin1(c.file));
        EXPECT_EQ(state.CurrentRecordingPath, path(c.file));
        EXPECT_EQ(shown(*window, "lblFile"), path(c.file));
        EXPECT_EQ(window->findChild<LedLabel*>(QStringLiteral("ledInfo"))->text(),
                  QString::fromLatin1(c.count));
        // The text is padded to two digits, \"08\", while the panel's name below takes the bare
        // number, panUur8.
        EXPECT_EQ(window->lookup().SelectedHourText(),
                  QStringLiteral("%1").arg(c.hour, 2, 10, QChar(u'0')));
        EXPECT_EQ(window->findChild<LedPanel*>(QStringLiteral("panUur%1").arg(c.hour))->backColor(),
                  QColor(255, 255, 0));
        auto* player = window->findChild<PlayButton*>(QStringLiteral("butPlay"));
        const int count = window->File1().count();
        // The last file of the hour has no next and the first no previous: row 2 of 3 allows only
        // previous, and a single file allows neither.
        EXPECT_EQ(player->NextEnabled(), c.index < count - 1);
        EXPECT_EQ(player->PreviousEnabled(), c.index > 0);
        ASSERT_FALSE(editor.calls().isEmpty());
        // Equal start and end make a cursor instead of a range; 08:05 gives \"setSelection 2400000
        // 2400000\". It has to be the last call, after the file is loaded.
        EXPECT_EQ(editor.calls().constLast(), QStringLiteral("setSelection %1 %1").arg(c.frame));
        EXPECT_TRUE(editor.calls().contains(QStringLiteral("LoadFile ") + path(c.file)));
        messages.clear();
    }
}

// The moment's file is the only one loaded, and the window is told of it as of a lookup's.
TEST_F(GoToTimeTest, LoadsOnlyTheFileOfTheMomentAndTellsOfIt) {
    MainWindowServices services = this->services(editor, tableLengths);
    QStringList told;
    services.recordingOpened = [&told](QWidget*, const QString& recording) {
        told.append(recording);
        return QString();
    };
    frmMain window(std::move(services));
    window.Form_Load(nullptr);
    editor.clearCalls();
    goTo(window, QStringLiteral("17-12-2026"), QStringLiteral("08:57:30"));
    const QString moment = path("1712202608c.wav");
    EXPECT_EQ(
        editor.calls(),
        (QStringList{QStringLiteral("Stop"), QStringLiteral("LoadFile ") + moment,
                     QStringLiteral("setSelection %1 %1").arg(17 * FramesPerMinute + 30 * Rate)}));
    EXPECT_EQ(told, QStringList{moment});
}

TEST_F(GoToTimeTest, SaysWhatIsWrongAndLoadsNothing) {
    struct Case {
        const char* date;
        const char* time;
        const char* message;
    };
    // The first two rows are valid moments without sound: 10:30 falls after the ten-minute file
    // has ended, and 18 December has no files. Their message shows the time with seconds added,
    // while the rows with bad input quote the text as typed.
    const Case cases[] = {
        {"17-12-2026", "10:30", "Geen opname op 17-12-2026 om 10:30:00."},
        {"18-12-2026", "08:00:15", "Geen opname op 18-12-2026 om 08:00:15."},
        {"31-02-2026", "08:00",
         "\"31-02-2026\" is geen bestaande datum. Typ de datum als "
         "dd-mm-jjjj, bijvoorbeeld 17-12-2026."},
        {"17-12", "08:00",
         "\"17-12\" is geen bestaande datum. Typ de datum als dd-mm-jjjj, "
         "bijvoorbeeld 17-12-2026."},
        {"17-12-2026", "25:00",
         "\"25:00\" is geen tijd van de dag. Typ de tijd als uu:mm of "
         "uu:mm:ss, bijvoorbeeld 08:57."},
        {"17-12-2026", "8 uur",
         "\"8 uur\" is geen tijd van de dag. Typ de tijd als uu:mm of "
         "uu:mm:ss, bijvoorbeeld 08:57."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time);
        auto window = open();
        goTo(*window, QString::fromLatin1(c.date), QString::fromLatin1(c.time));
        // Stops here when there is no message, because the next lines read the first one.
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Ga naar tijd"));
        EXPECT_TRUE(editor.calls().isEmpty()) << editor.calls().join(u',').toStdString();
        // The state is shared by all cases, so a path set by an earlier one would show up here
        // too.
        EXPECT_TRUE(state.CurrentRecordingPath.isEmpty());
        messages.clear();
    }
}

TEST_F(GoToTimeTest, TheCurrentHourIsRefusedAsAClickOnItsPanelIsAndCancelDoesNothing) {
    auto window = open();
    // The clock stands at 14:30 on this day, so 14:10 is in the current hour. A 60-minute file
    // does cover it, which shows that the refusal comes from the hour and not from a missing
    // recording.
    goTo(*window, QStringLiteral("05-03-2026"), QStringLiteral("14:10"));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("Huidig uur kan niet getoond worden"));
    EXPECT_TRUE(editor.calls().isEmpty()) << editor.calls().join(u',').toStdString();
    EXPECT_TRUE(state.CurrentRecordingPath.isEmpty());

    messages.clear();
    // With OK this moment would load c, so the silence is due to the cancel button.
    goTo(*window, QStringLiteral("17-12-2026"), QStringLiteral("08:57"), false);
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_TRUE(editor.calls().isEmpty());
}

// The recorder names its files in local time; the finder reads typed times by the same
// zone's rules on the days the clocks change.
TEST(MomentFinderTest, DaylightSavingChangesFollowTheZoneRules) {
    QTemporaryDir folder;
    // There is no file for hour 02 on 29 March, as the clock skips it. The October file runs 120
    // minutes and so spans both passes of that hour.
    const std::map<QString, double> files = {{QStringLiteral("2903202601.wav"), 60},
                                             {QStringLiteral("2903202603.wav"), 60},
                                             {QStringLiteral("2510202602.wav"), 120}};
    for (const auto& [name, minutes] : files)
        ASSERT_TRUE(fixtures::writeBytes(folder.filePath(name), "x"));
    TableLengths lengths(files, Rate);
    // The zone is named outright, so the outcome does not depend on the zone of the machine
    // running the test.
    const MomentFinder finder(
        lengths, timeline::LocalClock(QTimeZone(QByteArrayLiteral("Europe/Amsterdam"))));
    struct Case {
        const char* date;
        const char* time;
        const char* file;
        std::int64_t frame;
    };
    // The October file starts at 02:00 summer time, 00:00 UTC. 02:30+02:00 is 00:30 UTC, 30
    // minutes in; 02:30+01:00 is 01:30 UTC, 90 minutes in.
    const Case cases[] = {
        // 02:30 is skipped when summer time starts; it reads as 03:30 summer time.
        {"29-03-2026", "02:30", "2903202603.wav", 30 * FramesPerMinute},
        {"29-03-2026", "01:59:59", "2903202601.wav", 59 * FramesPerMinute + 59 * Rate},
        // 02:30 comes twice when summer time ends: the first, or the one the offset names.
        {"25-10-2026", "02:30", "2510202602.wav", 30 * FramesPerMinute},
        {"25-10-2026", "02:30+02:00", "2510202602.wav", 30 * FramesPerMinute},
        {"25-10-2026", "02:30+01:00", "2510202602.wav", 90 * FramesPerMinute},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time);
        const MomentAnswer answer =
            finder.find(folder.path(), QString::fromLatin1(c.date), QString::fromLatin1(c.time));
        // Ends the test before an empty answer is dereferenced, and prints the finder's own
        // message as the reason.
        ASSERT_TRUE(answer.found) << answer.message.toStdString();
        EXPECT_EQ(answer.found->fileName, QString::fromLatin1(c.file));
        EXPECT_EQ(answer.found->frame, c.frame);
    }
    // At noon that day summer time is already in force, +02:00, so an offset of +01:00 is refused
    // instead of being converted.
    const MomentAnswer wrongOffset =
        finder.find(folder.path(), QStringLiteral("29-03-2026"), QStringLiteral("12:00+01:00"));
    EXPECT_FALSE(wrongOffset.found);
    EXPECT_EQ(wrongOffset.message,
              QStringLiteral("29-03-2026 om 12:00+01:00 bestaat niet in deze tijdzone."));
}
