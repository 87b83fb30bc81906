// "Doorlopend" in the main window: the setting, the span of three hours the lookup and
// "Ga naar tijd" load (lengths from a table, an editor that shows spans without audio), the
// view on the chosen hour, the time of day, the file under the cursor and stepping from file
// start to file start across gaps and hours.
#include "app/MainWindowFixture.h"
#include "app/TableLengths.h"
#include "app/frmGaNaar.h"
#include "archive/BroadcastLookup.h"
#include "archive/ContinuousMode.h"
#include "settings/IniFile.h"
#include "ui/LedLabel.h"
#include "ui/PlayButton.h"
#include "ui/TimeDisplay.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int Rate = 8000;
// In frames: 60 * 8000 = 480000. Cursor positions and visible ranges below are multiples of it,
// counted from the start of the span.
constexpr qint64 Minute = 60 * Rate;

// Shows a span as the real editor does on its frame axis: the span's length at its rate,
// the cursor moved by setSelection, and the milliseconds from the start for the display.
class SpanEditor : public RecordingAudioEditor {
public:
    bool LoadSpan(const AudioSpan& span) override {
        spans.push_back(span);
        spanStart_ = span.start;
        frames_ = span.parts.empty() ? 0 : span.parts.back().endNanos * Rate / 1'000'000'000;
        Q_EMIT LoadFinished(true);
        return true;
    }
    bool LoadFile(const QString& path) override {
        spanStart_ = {};
        frames_ = 0;
        setPosition(0);
        return RecordingAudioEditor::LoadFile(path);
    }
    QDateTime spanStart() const override { return spanStart_; }
    void setVisibleRange(qint64 startFrame, qint64 endFrame) override {
        visibleRanges.push_back({startFrame, endFrame});
    }
    void setSelection(qint64 startFrame, qint64 endFrame) override {
        RecordingAudioEditor::setSelection(startFrame, endFrame);
        setPosition(startFrame);
        Q_EMIT PositionChanged();
    }
    qint64 ToDisplayTime(qint64 position) const override { return position * 1000 / Rate; }
    int sampleRate() const override { return spanStart_.isValid() ? Rate : 0; }
    qint64 frameCount() const override { return frames_; }

    std::vector<AudioSpan> spans;
    std::vector<std::pair<qint64, qint64>> visibleRanges;

private:
    QDateTime spanStart_;
    qint64 frames_ = 0;
};

// Seven o'clock whole; eight in two files with ten silent minutes at the end; nine for
// three quarters of an hour; nothing at ten; eleven whole; ten minutes from half past one.
const std::map<QString, double> Recordings = {
    {QStringLiteral("1712202607.wav"), 60},  {QStringLiteral("1712202608a.wav"), 20},
    {QStringLiteral("1712202608b.wav"), 30}, {QStringLiteral("1712202609.wav"), 45},
    {QStringLiteral("1712202611.wav"), 60},  {QStringLiteral("171220261330.wav"), 10},
};
// The same day as in the file names above, which begin with 17122026.
const QDate Day(2026, 12, 17);

struct ContinuousTest : testing::Test, MainWindowFixture {
    SpanEditor spanEditor;
    TableLengths tableLengths{Recordings, Rate};

    void SetUp() override { recordingsNamed(tableLengths.names()); }

    std::unique_ptr<frmMain> open() { return MainWindowFixture::open(spanEditor, tableLengths); }
    static QAction& item(frmMain& window) {
        return *window.findChild<QAction*>(QStringLiteral("mnuDoorlopend"));
    }
    static QString label(frmMain& window, const char* name) {
        return window.findChild<QLabel*>(QLatin1String(name))->text();
    }
    static QString timeShown(frmMain& window) {
        return window.findChild<TimeDisplay*>(QStringLiteral("disTijd"))->text();
    }
    static PlayButton& player(frmMain& window) {
        return *window.findChild<PlayButton*>(QStringLiteral("butPlay"));
    }
    QString path(const char* name) const { return recordings.path() + u'/' + QLatin1String(name); }
    QString setting() const {
        IniFile ini;
        ini.setFile(settingsFile);
        ini.setSection(QStringLiteral("Player"));
        ini.setKey(QStringLiteral("Doorlopend"));
        return ini.value();
    }
    qint64 cursor() const { return spanEditor.Position(); }
};

} // namespace

// Each block closes its window before the next opens, so the later windows can know the setting
// only from the file.
TEST_F(ContinuousTest, IsOffByDefaultAndKeptInTheSettingsFile) {
    {
        auto window = open();
        EXPECT_FALSE(item(*window).isChecked());
        EXPECT_FALSE(window->continuous().isOn());
        window->lookup().showBroadcast(Day, 8);
        // While the setting is off, the hour opens as a single file, its first one, and no span is
        // built.
        EXPECT_TRUE(spanEditor.spans.empty());
        EXPECT_TRUE(
            spanEditor.calls().contains(QStringLiteral("LoadFile ") + path("1712202608a.wav")));

        // Triggering toggles the item as a choice from the menu does.
        item(*window).trigger();
        EXPECT_TRUE(item(*window).isChecked());
        EXPECT_EQ(setting(), QStringLiteral("1"));
    }
    {
        auto window = open();
        EXPECT_TRUE(item(*window).isChecked()) << "read back at the next start";
        EXPECT_TRUE(window->continuous().isOn());
        item(*window).trigger();
        EXPECT_EQ(setting(), QStringLiteral("0"));
    }
    auto window = open();
    EXPECT_FALSE(item(*window).isChecked());
    EXPECT_TRUE(messages.messages().isEmpty());
}

// An installed program keeps its settings in a folder of their own, which may not be there
// yet when the first setting the user changes is "Doorlopend".
TEST_F(ContinuousTest, IsKeptInASettingsFolderNotMadeYet) {
    settingsFile = programFolder.filePath(QStringLiteral("config/zendarc/zendarc.ini"));
    auto window = open();
    messages.clear();
    item(*window).trigger();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(setting(), QStringLiteral("1"));
}

// Hour eight brings the hours before and after it along: the span runs from 07:00 to 10:00,
// minutes 0 to 180.
TEST_F(ContinuousTest, LooksUpTheThreeHoursAroundTheChosenOneWithTheirGaps) {
    auto window = open();
    item(*window).trigger();
    window->lookup().showBroadcast(Day, 8);

    ASSERT_EQ(spanEditor.spans.size(), 1U);
    const AudioSpan& span = spanEditor.spans.front();
    EXPECT_EQ(span.start, QDateTime(Day, QTime(7, 0)));
    struct Part {
        const char* file; // null: a gap
        double fromMinute;
        double toMinute;
        double firstMinute;
    };
    // Minutes from the start of the span. Hour eight holds 20 + 30 = 50 minutes, so minutes 110 to
    // 120 are a gap; hour nine holds 45, which leaves 165 to 180. Gaps are parts too, so the parts
    // join without holes.
    const Part expected[] = {
        {"1712202607.wav", 0, 60, 0},    {"1712202608a.wav", 60, 80, 0},
        {"1712202608b.wav", 80, 110, 0}, {nullptr, 110, 120, 0},
        {"1712202609.wav", 120, 165, 0}, {nullptr, 165, 180, 0},
    };
    // Asserted because the loop indexes both lists.
    ASSERT_EQ(span.parts.size(), std::size(expected));
    constexpr qint64 NanosPerMinute = 60'000'000'000;
    for (std::size_t index = 0; index < std::size(expected); ++index) {
        SCOPED_TRACE(index);
        const AudioSpanPart& part = span.parts[index];
        const Part& want = expected[index];
        EXPECT_EQ(part.path, want.file ? path(want.file) : QString());
        EXPECT_EQ(part.startNanos, static_cast<qint64>(want.fromMinute * NanosPerMinute));
        EXPECT_EQ(part.endNanos, static_cast<qint64>(want.toMinute * NanosPerMinute));
        if (want.file) {
            // A file is used from its own first frame, wherever it lies in the span. The one of 20
            // minutes ends at frame 20 * 480000 = 9600000. For gaps the frames are not checked.
            EXPECT_EQ(part.firstFrame, 0);
            EXPECT_EQ(part.endFrame,
                      static_cast<qint64>((want.toMinute - want.fromMinute) * Minute));
        }
    }
    ASSERT_EQ(spanEditor.visibleRanges.size(), 1U);
    // Three hours are loaded, but only the chosen one, the middle, is in view.
    EXPECT_EQ(spanEditor.visibleRanges.front(), std::make_pair(60 * Minute, 120 * Minute));
    EXPECT_EQ(cursor(), 60 * Minute);
    // The time of day: the span's start at 07:00 plus the cursor's 60 minutes.
    EXPECT_EQ(timeShown(*window), QStringLiteral("08:00:00.000"));
    EXPECT_EQ(label(*window, "lblFile"), path("1712202608a.wav"));
    EXPECT_EQ(state.CurrentRecordingPath, path("1712202608a.wav"));
}

// Starts at minute 60, the beginning of hour eight, and walks to both ends of the span. After each
// step the cursor, the file, the time and the two keys must agree.
TEST_F(ContinuousTest, NextAndPreviousGoFromFileStartToFileStartAcrossGapsAndHours) {
    auto window = open();
    item(*window).trigger();
    window->lookup().showBroadcast(Day, 8);
    struct Step {
        int button;
        qint64 cursor;
        const char* file;
        const char* time;
        bool next;
        bool previous;
    };
    // Columns: the key, then the cursor, file, time and availability of Next and Previous after
    // it. The third step repeats Next on the last file start in the span and must change nothing.
    const Step steps[] = {
        {PlayButton::Next, 80 * Minute, "1712202608b.wav", "08:20:00.000", true, true},
        // Past the silent end of eight o'clock into the next hour.
        {PlayButton::Next, 120 * Minute, "1712202609.wav", "09:00:00.000", false, true},
        {PlayButton::Next, 120 * Minute, "1712202609.wav", "09:00:00.000", false, true},
        {PlayButton::Previous, 80 * Minute, "1712202608b.wav", "08:20:00.000", true, true},
        {PlayButton::Previous, 60 * Minute, "1712202608a.wav", "08:00:00.000", true, true},
        // Back into the hour before.
        {PlayButton::Previous, 0, "1712202607.wav", "07:00:00.000", true, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.cursor / Minute);
        // Emits the signal itself: press() would drop the third step, since Next is unavailable by
        // then, and the window's own handling of it would go untested.
        Q_EMIT player(*window).ButtonPressed(step.button);
        EXPECT_EQ(cursor(), step.cursor);
        EXPECT_EQ(label(*window, "lblFile"), path(step.file));
        EXPECT_EQ(state.CurrentRecordingPath, path(step.file));
        EXPECT_EQ(timeShown(*window), QString::fromLatin1(step.time));
        EXPECT_EQ(player(*window).NextEnabled(), step.next);
        EXPECT_EQ(player(*window).PreviousEnabled(), step.previous);
    }
    EXPECT_EQ(spanEditor.spans.size(), 1U) << "stepping moves the cursor, it loads nothing";

    // In a gap no file is under the cursor.
    spanEditor.setSelection(115 * Minute, 115 * Minute);
    // Minute 115 lies in the silence between 110 and 120. The file name is cleared, but the time
    // runs on: 07:00 plus 115 minutes is 08:55.
    EXPECT_EQ(label(*window, "lblFile"), QString());
    EXPECT_EQ(state.CurrentRecordingPath, QString());
    EXPECT_EQ(timeShown(*window), QStringLiteral("08:55:00.000"));
}

// The hour was chosen before the switch, so the window has to remember it and load it again
// without a new choice.
TEST_F(ContinuousTest, SwitchingShowsTheChosenHourAgainTheOtherWay) {
    auto window = open();
    window->lookup().showBroadcast(Day, 9);
    spanEditor.clearCalls();

    item(*window).trigger();
    ASSERT_EQ(spanEditor.spans.size(), 1U);
    // Around nine the span starts at eight.
    EXPECT_EQ(spanEditor.spans.front().start, QDateTime(Day, QTime(8, 0)));
    EXPECT_EQ(label(*window, "lblFile"), path("1712202609.wav"));

    spanEditor.clearCalls();
    item(*window).trigger();
    EXPECT_TRUE(spanEditor.calls().contains(QStringLiteral("LoadFile ") + path("1712202609.wav")));
    // clearCalls() does not empty the list of spans, so this is still the one from the first
    // switch; switching back added none.
    EXPECT_EQ(spanEditor.spans.size(), 1U);
    EXPECT_FALSE(spanEditor.spanStart().isValid());
    EXPECT_EQ(label(*window, "lblFile"), path("1712202609.wav"));
    EXPECT_EQ(timeShown(*window), QStringLiteral("00:00:00.000")) << "time from the file's start";
}

// The only recording of hour 13 begins at 13:30. The span starts at 12:00, so the view opens at
// minute 60 while the cursor goes to minute 90.
TEST_F(ContinuousTest, TheCursorStartsWhereTheHoursFirstFileBegins) {
    auto window = open();
    item(*window).trigger();
    window->lookup().showBroadcast(Day, 13);
    ASSERT_EQ(spanEditor.spans.size(), 1U);
    EXPECT_EQ(spanEditor.visibleRanges.back(), std::make_pair(60 * Minute, 120 * Minute));
    EXPECT_EQ(cursor(), 90 * Minute);
    EXPECT_EQ(label(*window, "lblFile"), path("171220261330.wav"));
    EXPECT_EQ(timeShown(*window), QStringLiteral("13:30:00.000"));
    EXPECT_FALSE(player(*window).PreviousEnabled()) << "no file begins from twelve on before it";
    // Hour 14 has no recording either, so there is no later file start in the span.
    EXPECT_FALSE(player(*window).NextEnabled());
}

// Nine and eleven do have recordings, but neighbours alone are no reason to load a span: the
// chosen hour itself must have one.
TEST_F(ContinuousTest, AnHourWithoutRecordingsLoadsNothing) {
    auto window = open();
    item(*window).trigger();
    window->lookup().showBroadcast(Day, 10);
    EXPECT_TRUE(spanEditor.spans.empty());
    EXPECT_EQ(window->findChild<LedLabel*>(QStringLiteral("ledInfo"))->text(),
              QStringLiteral("Geen opnames gevonden"));
}

TEST_F(ContinuousTest, GoToTimeLoadsTheSpanAndPutsTheCursorOnTheMoment) {
    auto window = open();
    item(*window).trigger();
    const auto goTo = [&](const char* time) {
        // Queued before the menu handler runs, because the dialog is opened and answered within
        // that call.
        dialogs.enqueue([time](QDialog& dialog) {
            // A cast to a reference throws when another dialog appears, so the test fails there
            // instead of filling in the wrong one.
            auto& goToDialog = dynamic_cast<frmGaNaar&>(dialog);
            goToDialog.txtDatum->setText(QStringLiteral("17-12-2026"));
            goToDialog.txtTijd->setText(QString::fromLatin1(time));
            QTest::mouseClick(goToDialog.cmdOK, Qt::LeftButton);
        });
        window->mnuGaNaar_Click();
    };
    goTo("08:25:30");
    ASSERT_EQ(spanEditor.spans.size(), 1U);
    EXPECT_EQ(spanEditor.spans.back().start, QDateTime(Day, QTime(7, 0)));
    // 08:25:30 is 85 minutes and 30 seconds after 07:00. It falls in the second file, which begins
    // at 08:20, and the cursor stands on the moment itself, not on the start of the file.
    EXPECT_EQ(cursor(), 85 * Minute + 30 * Rate);
    EXPECT_EQ(label(*window, "lblFile"), path("1712202608b.wav"));
    EXPECT_EQ(timeShown(*window), QStringLiteral("08:25:30.000"));

    // Without seconds the time counts as 11:10:00. Hour ten is empty, yet the span still starts
    // there, which puts the cursor at 60 + 10 = 70 minutes.
    goTo("11:10");
    ASSERT_EQ(spanEditor.spans.size(), 2U);
    EXPECT_EQ(spanEditor.spans.back().start, QDateTime(Day, QTime(10, 0)));
    EXPECT_EQ(cursor(), 70 * Minute);
    EXPECT_EQ(timeShown(*window), QStringLiteral("11:10:00.000"));
    EXPECT_TRUE(messages.messages().isEmpty());

    // Hour eight has recordings, but 08:55 falls in its silent end. The user gets a message, with
    // the seconds filled in, and no third span is loaded.
    goTo("08:55");
    EXPECT_EQ(spanEditor.spans.size(), 2U);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().front().text,
              QStringLiteral("Geen opname op 17-12-2026 om 08:55:00."));
}
