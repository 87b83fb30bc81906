// Stepping through an hour's files with the enabling rules, the loop and zoom buttons, the
// editor's events, and the guards of the CD and export buttons.
#include "archive/PlaybackHandlers.h"

#include "archive/LookupFixture.h"
#include "archive/RecordingAudioEditor.h"
#include "support/QtPrinters.h"
#include "ui/LedGauge.h"
#include "ui/TimeDisplay.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Each test drives a real PlaybackHandlers that is wired to a recording editor, display widgets
// and the lookup window. Looking up an hour fills the file list and loads its first file; button
// codes then go straight to the handler, while editor events are emitted on the editor itself. The
// tests compare the editor's ordered call log with the labels, button states and stored path. The
// log is emptied after the lookup, so what it holds afterwards comes from the steps of the test.
const QDate Day(2026, 3, 4);

struct PlaybackTest : testing::Test {
    PlaybackTest() {
        handlers = new PlaybackHandlers(
            PlaybackControls{ui.butPlay, disTijd, levLeft, levRight},
            PlaybackServices{editor, ui.state, ui.messages,
                             [this](QWidget* owner) { exportOwners.append(owner); },
                             [this] { ++cdWriterShown; }, *ui.loader},
            &ui.window);
    }
    // An hour with the given number of files, looked up so its first file is loaded.
    void lookUpHourWith(int count) {
        for (int index = 0; index < count; ++index)
            EXPECT_TRUE(fixtures::writeBytes(
                ui.recording(Day, 8, QString(QChar(u'a' + index)) + QStringLiteral(".wav")), "x"));
        ui.choose(Day, 8);
        editor.clearCalls();
    }
    QString loadedName() const { return ui.files.currentName(); }
    void press(int button) { handlers->butPlay_ButtonPressed(button); }

    RecordingAudioEditor editor;
    LookupFixture ui{editor};
    TimeDisplay disTijd;
    LedGauge levLeft;
    LedGauge levRight;
    PlaybackHandlers* handlers;
    QList<QWidget*> exportOwners;
    int cdWriterShown = 0;
};

// The digits are day, month, year and hour of the looked-up hour: 4 March 2026 at 8 gives
// 0403202608, and the letter b makes it 0403202608b.wav.
QString fileOf(const QString& letter) {
    return QStringLiteral("0403202608") + letter + QStringLiteral(".wav");
}

} // namespace

TEST_F(PlaybackTest, SteppingForwardThroughThreeFiles) {
    lookUpHourWith(3);
    press(PlayButton::Next);
    EXPECT_EQ(loadedName(), fileOf(QStringLiteral("b")));
    EXPECT_TRUE(ui.butPlay.NextEnabled());
    EXPECT_TRUE(ui.butPlay.PreviousEnabled());
    // The whole list is compared, so the old file must be stopped before the new one is loaded,
    // with no other call around them.
    EXPECT_EQ(editor.calls(),
              (QStringList{QStringLiteral("Stop"),
                           QStringLiteral("LoadFile ") + ui.path(fileOf(QStringLiteral("b")))}));
    EXPECT_EQ(ui.lblFile.text(), ui.path(fileOf(QStringLiteral("b"))));
    // The editor sets this text at the end of LoadFile. A handler that read the format before
    // loading would still show that of file a.
    EXPECT_EQ(ui.lblFormat.text(), QStringLiteral("format of ") + fileOf(QStringLiteral("b")));
    EXPECT_EQ(ui.state.CurrentRecordingPath, ui.lblFile.text());

    press(PlayButton::Next);
    EXPECT_EQ(loadedName(), fileOf(QStringLiteral("c")));
    EXPECT_FALSE(ui.butPlay.NextEnabled());
    EXPECT_TRUE(ui.butPlay.PreviousEnabled());
}

TEST_F(PlaybackTest, NextOnTheLastFileStopsAndLoadsItAgain) {
    // Each row holds the number of files and whether Previous must be available. The counts have
    // to rise, because a lookup adds files to the hour and removes none from the round before.
    const std::pair<int, bool> rows[] = {{1, false}, {2, true}};
    for (const auto& [count, previousAvailable] : rows) {
        lookUpHourWith(count);
        // Moving the index makes no editor call of its own: the two calls counted below both come
        // from the press.
        ui.files.setCurrentIndex(count - 1);
        press(PlayButton::Next);
        EXPECT_EQ(loadedName(), ui.files.names().last());
        EXPECT_EQ(editor.calls().size(), 2);
        EXPECT_EQ(editor.calls().first(), QStringLiteral("Stop"));
        EXPECT_FALSE(ui.butPlay.NextEnabled()) << count;
        EXPECT_EQ(ui.butPlay.PreviousEnabled(), previousAvailable) << count;
    }
}

TEST_F(PlaybackTest, PreviousOnTheFirstFileStopsAndLoadsItAgain) {
    // With one file both buttons end up off; with three, file a is loaded again and Next stays
    // available.
    const std::pair<int, bool> rows[] = {{1, false}, {3, true}};
    for (const auto& [count, nextAvailable] : rows) {
        lookUpHourWith(count);
        press(PlayButton::Previous);
        EXPECT_EQ(loadedName(), fileOf(QStringLiteral("a")));
        EXPECT_EQ(editor.calls(),
                  (QStringList{QStringLiteral("Stop"), QStringLiteral("LoadFile ") +
                                                           ui.path(fileOf(QStringLiteral("a")))}));
        EXPECT_FALSE(ui.butPlay.PreviousEnabled()) << count;
        EXPECT_EQ(ui.butPlay.NextEnabled(), nextAvailable) << count;
    }
}

TEST_F(PlaybackTest, SteppingBackFromTheLastFile) {
    lookUpHourWith(3);
    // From index 2 the step lands on index 1, which has a neighbour on both sides, so both buttons
    // must be on.
    ui.files.setCurrentIndex(2);
    press(PlayButton::Previous);
    EXPECT_EQ(loadedName(), fileOf(QStringLiteral("b")));
    EXPECT_TRUE(ui.butPlay.PreviousEnabled());
    EXPECT_TRUE(ui.butPlay.NextEnabled());
}

TEST_F(PlaybackTest, AStepAfterASearchThatFoundNothingKeepsTheLoadedRecording) {
    lookUpHourWith(3);
    const QString loaded = ui.state.CurrentRecordingPath;
    ui.panels[9]->click();
    ASSERT_EQ(ui.ledInfo.text(), QStringLiteral("Geen opnames gevonden"));
    // The empty search leaves the buttons as they were. It is the step that finds no files and
    // switches them off, as the last two checks show.
    ASSERT_TRUE(ui.butPlay.NextEnabled());
    editor.clearCalls();
    press(PlayButton::Next);
    press(PlayButton::Previous);
    EXPECT_TRUE(editor.calls().isEmpty());
    EXPECT_EQ(ui.state.CurrentRecordingPath, loaded);
    EXPECT_EQ(ui.lblFile.text(), loaded);
    EXPECT_FALSE(ui.butPlay.NextEnabled());
    EXPECT_FALSE(ui.butPlay.PreviousEnabled());
}

TEST_F(PlaybackTest, ButtonCodesPlayStopOrDoNothing) {
    lookUpHourWith(2);
    // The number in the button code and the one in the call are separate: button 1 asks the editor
    // for play mode 2. Codes with a null call must leave the editor alone.
    const std::pair<int, const char*> rows[] = {{1, "Play 2"}, {5, "Stop"},  {3, nullptr},
                                                {0, nullptr},  {6, nullptr}, {-1, nullptr}};
    for (const auto& [button, call] : rows) {
        editor.clearCalls();
        press(button);
        EXPECT_EQ(editor.calls(), call ? QStringList{QString::fromLatin1(call)} : QStringList())
            << button;
    }
    // The row of presses has not moved the list away from its first file.
    EXPECT_EQ(loadedName(), fileOf(QStringLiteral("a")));
}

TEST_F(PlaybackTest, PictureButtonsCallTheEditor) {
    // A std::function can hold a pointer to a member function and call it on the object passed in,
    // which lets all these slots share one table.
    struct Row {
        std::function<void(PlaybackHandlers&)> click;
        QStringList calls;
    };
    const Row rows[] = {
        {&PlaybackHandlers::cmdStop_Click, {QStringLiteral("Stop")}},
        {&PlaybackHandlers::Command1_Click, {QStringLiteral("Stop"), QStringLiteral("Play 3")}},
        {&PlaybackHandlers::cmdZoomIn_Click, {QStringLiteral("ZoomIn")}},
        {&PlaybackHandlers::cmdZoomOut_Click, {QStringLiteral("ZoomOut")}},
        {&PlaybackHandlers::cmdFullZoomOut_Click, {QStringLiteral("ZoomFull")}},
    };
    for (const Row& row : rows) {
        editor.clearCalls();
        row.click(*handlers);
        EXPECT_EQ(editor.calls(), row.calls);
    }
}

TEST_F(PlaybackTest, ViewToggleFlipsZeroAndOneAndLeavesOtherValues) {
    // The pairs are the state before and after. Values other than 0 and 1 must come back
    // unchanged, so a plain "not" or "1 minus state" would fail on 2, -1 and 7.
    const std::pair<int, int> rows[] = {{0, 1}, {1, 0}, {2, 2}, {-1, -1}, {7, 7}};
    for (const auto& [before, after] : rows) {
        editor.setViewState(before);
        Q_EMIT editor.ViewToggleRequest();
        EXPECT_EQ(editor.ViewState(), after) << before;
    }
}

TEST_F(PlaybackTest, PositionAndLevelEventsReachTheDisplays) {
    // 61 seconds plus 441 frames is 2690541 frames, which the editor turns into 61010 ms, shown as
    // 00:01:01.010.
    editor.setPosition(44100 * 61 + 441);
    Q_EMIT editor.PositionChanged();
    EXPECT_EQ(disTijd.text(), QStringLiteral("00:01:01.010"));
    // The two levels differ, so gauges that were swapped would be noticed.
    Q_EMIT editor.LevelChanged(30, 80);
    EXPECT_EQ(levLeft.value(), 30);
    EXPECT_EQ(levRight.value(), 80);
}

TEST_F(PlaybackTest, TheCdButtonWantsALoadedRecordingTheExportButtonDoesNot) {
    // No hour has been looked up yet, so there is no recording to burn: a message must appear and
    // the CD writer must stay closed.
    handlers->cmdBurn_Click();
    ASSERT_EQ(ui.messages.messages().size(), 1);
    EXPECT_EQ(ui.messages.messages()[0].text, QStringLiteral("Kies eerst een uitzending !"));
    EXPECT_EQ(ui.messages.messages()[0].title, QStringLiteral("Geen uitzending geselecteerd"));
    EXPECT_EQ(ui.messages.messages()[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(cdWriterShown, 0);
    handlers->cmdExport_Click();
    EXPECT_EQ(exportOwners, QList<QWidget*>{&ui.window});

    // The list is empty after the second search, but the recording loaded before it still counts.
    // The message total stays at one, so this second click gave no warning.
    lookUpHourWith(1);
    ui.panels[9]->click();
    ASSERT_EQ(ui.ledInfo.text(), QStringLiteral("Geen opnames gevonden"));
    handlers->cmdBurn_Click();
    EXPECT_EQ(cdWriterShown, 1);
    EXPECT_EQ(ui.messages.messages().size(), 1);
}
