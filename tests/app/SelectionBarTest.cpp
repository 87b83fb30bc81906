// The selection bar under the waveform in the main window: its fields show the selection in
// clock time, for one recording placed by its hour and for the span of "Doorlopend"; typing
// a start, end or length moves the editor's selection to the exact frames; a stretch outside
// the recording is refused with "Doorlopend" off and loads the hours around it with it on.
#include "archive/SelectionBar.h"

#include "app/MainWindowFixture.h"
#include "app/TableLengths.h"
#include "archive/BroadcastLookup.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rate = 8000;
constexpr qint64 Minute = 60 * Rate;
constexpr qint64 Second = Rate;
const QDate Day(2026, 12, 17);

// Keeps a selection on the frames of what it loaded, a recording by the table's length or a
// span at Rate, and tells of each change as the real editor does.
class SelectingEditor : public RecordingAudioEditor {
public:
    explicit SelectingEditor(TableLengths& lengths) : lengths_(lengths) {}
    bool LoadFile(const QString& path) override {
        RecordingAudioEditor::LoadFile(path);
        spanStart_ = {};
        const auto length = lengths_.lengthOf(path);
        frames_ = length ? length->frames : 0;
        first_ = end_ = 0;
        Q_EMIT LoadFinished(true);
        return true;
    }
    bool LoadSpan(const AudioSpan& span) override {
        spans.push_back(span);
        spanStart_ = span.start;
        frames_ = span.parts.empty() ? 0 : span.parts.back().endNanos * Rate / 1'000'000'000;
        first_ = end_ = 0;
        Q_EMIT LoadFinished(true);
        return true;
    }
    QDateTime spanStart() const override { return spanStart_; }
    void setSelection(qint64 startFrame, qint64 endFrame) override {
        first_ = std::clamp<qint64>(startFrame, 0, frames_);
        end_ = std::clamp<qint64>(endFrame, first_, frames_);
        setPosition(first_);
        Q_EMIT PositionChanged();
        Q_EMIT selectionChanged();
    }
    // A selection made with the mouse in the view.
    void drag(qint64 first, qint64 end) {
        first_ = first;
        end_ = end;
        Q_EMIT selectionChanged();
    }
    qint64 selectionStart() const override { return first_; }
    qint64 selectionEnd() const override { return end_; }
    int sampleRate() const override { return frames_ > 0 ? Rate : 0; }
    qint64 frameCount() const override { return frames_; }

    std::vector<AudioSpan> spans;

private:
    TableLengths& lengths_;
    QDateTime spanStart_;
    qint64 frames_ = 0;
    qint64 first_ = 0;
    qint64 end_ = 0;
};

// Eight o'clock in two files (08:00-08:20, 08:20-08:50), seven and nine whole, eleven whole.
const std::map<QString, double> Recordings = {
    {QStringLiteral("1712202607.wav"), 60},  {QStringLiteral("1712202608a.wav"), 20},
    {QStringLiteral("1712202608b.wav"), 30}, {QStringLiteral("1712202609.wav"), 60},
    {QStringLiteral("1712202611.wav"), 60},
};

struct SelectionBarTest : testing::Test, MainWindowFixture {
    TableLengths tableLengths{Recordings, Rate};
    SelectingEditor selecting{tableLengths};
    std::unique_ptr<frmMain> window;

    void SetUp() override {
        clock.set(QDateTime(QDate(2026, 12, 18), QTime(12, 0)));
        recordingsNamed(tableLengths.names());
        window = MainWindowFixture::open(selecting, tableLengths);
    }
    // Eight o'clock's second file alone, or the span of seven to ten with "Doorlopend".
    void showEight(bool continuous) {
        // The setting outlives the window, so each window is put in the way wanted.
        QAction* item = window->findChild<QAction*>(QStringLiteral("mnuDoorlopend"));
        if (item->isChecked() != continuous)
            item->trigger();
        window->lookup().showBroadcast(Day, 8, QStringLiteral("1712202608b.wav"));
        messages.clear();
    }
    QLineEdit* box(const char* name) const {
        return window->findChild<QLineEdit*>(QLatin1String(name));
    }
    QStringList fields() const {
        return {window->findChild<QLabel*>(QStringLiteral("lblSelDatum"))->text(),
                box("txtSelBegin")->text(), box("txtSelEinde")->text(),
                box("txtSelLengte")->text()};
    }
    // Types into a field as a user does and presses Enter.
    void type(const char* name, const QString& text) {
        QLineEdit* field = box(name);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    std::pair<qint64, qint64> selection() const {
        return {selecting.selectionStart(), selecting.selectionEnd()};
    }
};

} // namespace

TEST_F(SelectionBarTest, FollowsTheSelectionInClockTime) {
    struct Row {
        bool continuous;
        qint64 first;
        qint64 end;
        QStringList shown;
    };
    const Row rows[] = {
        // The second file of the hour starts at 08:20, after the first one's 20 minutes.
        {false,
         5 * Minute,
         6 * Minute + Second / 2,
         {u"17-12-2026"_s, u"08:25:00.000"_s, u"08:26:00.500"_s, u"00:01:00.500"_s}},
        {false, 0, 0, {u"17-12-2026"_s, u"08:20:00.000"_s, u"08:20:00.000"_s, u"00:00:00.000"_s}},
        // The span starts at seven; this one runs across the hour boundary.
        {true,
         119 * Minute,
         121 * Minute,
         {u"17-12-2026"_s, u"08:59:00.000"_s, u"09:01:00.000"_s, u"00:02:00.000"_s}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shown.join(u' ').toStdString());
        window = MainWindowFixture::open(selecting, tableLengths);
        showEight(row.continuous);
        selecting.drag(row.first, row.end);
        EXPECT_EQ(fields(), row.shown);
    }
}

TEST_F(SelectionBarTest, TypingMovesTheEditorsSelection) {
    struct Row {
        bool continuous;
        const char* field;
        const char* typed;
        qint64 first;
        qint64 end;
    };
    // From 08:25-08:26 in the file of 08:20, or 08:59-09:01 in the span from seven.
    const Row rows[] = {
        {false, "txtSelBegin", "08:22", 2 * Minute, 6 * Minute},
        {false, "txtSelBegin", "08:40", 20 * Minute, 20 * Minute},
        {false, "txtSelBegin", "17-12-2026 08:21:30.125", Minute + 30 * Second + Rate / 8,
         6 * Minute},
        {false, "txtSelEinde", "08:30:00.5", 5 * Minute, 10 * Minute + Second / 2},
        {false, "txtSelLengte", "01:30", 5 * Minute, 6 * Minute + 30 * Second},
        {true, "txtSelEinde", "09:10", 119 * Minute, 130 * Minute},
        {true, "txtSelBegin", "07:30", 30 * Minute, 121 * Minute},
        {true, "txtSelLengte", "01:00:00", 119 * Minute, 179 * Minute},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.field) + ' ' + row.typed);
        window = MainWindowFixture::open(selecting, tableLengths);
        showEight(row.continuous);
        if (row.continuous)
            selecting.drag(119 * Minute, 121 * Minute);
        else
            selecting.drag(5 * Minute, 6 * Minute);
        type(row.field, QString::fromLatin1(row.typed));
        EXPECT_EQ(selection(), std::make_pair(row.first, row.end));
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(u'\n').toStdString();
    }
}

TEST_F(SelectionBarTest, AStretchOutsideTheRecordingIsRefusedWithDoorlopendOff) {
    showEight(false);
    selecting.drag(5 * Minute, 6 * Minute);
    const QStringList before = fields();
    type("txtSelEinde", QStringLiteral("08:55"));
    EXPECT_EQ(selection(), std::make_pair(5 * Minute, 6 * Minute));
    EXPECT_EQ(fields(), before) << "the fields show the selection again";
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral(
                  "De selectie van 17-12-2026 08:25:00.000 tot 17-12-2026 08:55:00.000 ligt "
                  "buiten de geladen opname, die loopt van 17-12-2026 08:20:00.000 tot "
                  "17-12-2026 08:50:00.000. Zet \"Doorlopend\" aan om over bestanden en uren "
                  "heen te selecteren.")});
    messages.clear();
    type("txtSelBegin", QStringLiteral("kwart over acht"));
    EXPECT_EQ(selection(), std::make_pair(5 * Minute, 6 * Minute));
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(fields(), before);
}

TEST_F(SelectionBarTest, WithDoorlopendOnTheHoursFollowAStretchOutsideTheSpan) {
    showEight(true);
    selecting.drag(119 * Minute, 121 * Minute);
    type("txtSelEinde", QStringLiteral("10:30"));
    ASSERT_EQ(selecting.spans.size(), 2U);
    EXPECT_EQ(selecting.spans.back().start, QDateTime(Day, QTime(8, 0)))
        << "the hours of eight to eleven hold 08:59-10:30";
    EXPECT_EQ(selection(), std::make_pair(59 * Minute, 150 * Minute));
    EXPECT_EQ(fields(), (QStringList{u"17-12-2026"_s, u"08:59:00.000"_s, u"10:30:00.000"_s,
                                     u"01:31:00.000"_s}));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(u'\n').toStdString();

    type("txtSelEinde", QStringLiteral("12:00"));
    EXPECT_EQ(selecting.spans.size(), 2U);
    EXPECT_EQ(selection(), std::make_pair(59 * Minute, 150 * Minute));
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral(
                  "De selectie van 17-12-2026 08:59:00.000 tot 17-12-2026 12:00:00.000 past niet "
                  "in de drie uur die \"Doorlopend\" tegelijk toont (het gekozen uur met het uur "
                  "ervoor en erna).")});
}

// The field loses the keyboard as the window goes, which applies what it holds; by then the
// window's parts are going too.
TEST_F(SelectionBarTest, AWindowClosedWhileAFieldHoldsTypedTextGoesQuietly) {
    showEight(false);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QLineEdit* field = box("txtSelBegin");
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("08:22"));
    window.reset();
    EXPECT_EQ(selection(), std::make_pair(qint64{0}, qint64{0}));
}
