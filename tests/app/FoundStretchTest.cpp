// The main window's side of "Zoek fragment": its menu item, the selection as a stretch of the
// clock, and a found stretch loaded and selected, in a file and in the span of "Doorlopend"
// (lengths from a table, an editor that keeps its selection and view).
#include "app/ClockSelection.h"
#include "app/MainWindowFixture.h"
#include "app/TableLengths.h"
#include "archive/BroadcastLookup.h"
#include "recordings/FileList.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

constexpr int Rate = 8000;
constexpr qint64 Minute = 60 * Rate;
constexpr timeline::Duration Second = timeline::NanosPerSecond;

// Keeps its selection and view as the real editor does, on a file or a span.
class SelectingEditor : public RecordingAudioEditor {
public:
    bool LoadSpan(const AudioSpan& span) override {
        spanStart_ = span.start;
        frames_ = span.parts.empty() ? 0 : span.parts.back().endNanos * Rate / 1'000'000'000;
        Q_EMIT LoadFinished(true);
        return true;
    }
    bool LoadFile(const QString& path) override {
        spanStart_ = {};
        frames_ = 60 * Minute;
        return RecordingAudioEditor::LoadFile(path);
    }
    QDateTime spanStart() const override { return spanStart_; }
    void setVisibleRange(qint64 startFrame, qint64 endFrame) override {
        visible = {startFrame, endFrame};
    }
    void setSelection(qint64 startFrame, qint64 endFrame) override {
        RecordingAudioEditor::setSelection(startFrame, endFrame);
        selection = {startFrame, endFrame};
    }
    qint64 selectionStart() const override { return selection.first; }
    qint64 selectionEnd() const override { return selection.second; }
    int sampleRate() const override { return frames_ > 0 ? Rate : 0; }
    qint64 frameCount() const override { return frames_; }

    std::pair<qint64, qint64> selection;
    std::pair<qint64, qint64> visible;

private:
    QDateTime spanStart_;
    qint64 frames_ = 0;
};

// Eight o'clock in two files, the second from twenty past; eleven whole.
const std::map<QString, double> Recordings = {
    {QStringLiteral("1712202608a.wav"), 20},
    {QStringLiteral("1712202608b.wav"), 40},
    {QStringLiteral("1712202611.wav"), 60},
};
const QDate Day(2026, 12, 17);

struct FoundStretchTest : testing::Test, MainWindowFixture {
    SelectingEditor selecting;
    TableLengths tableLengths{Recordings, Rate};
    QList<QWidget*> findOwners;

    void SetUp() override { recordingsNamed(tableLengths.names()); }

    std::unique_ptr<frmMain> open() {
        MainWindowServices withFind = services(selecting, tableLengths);
        withFind.showFind = [this](QWidget* owner) { findOwners.append(owner); };
        auto window = std::make_unique<frmMain>(std::move(withFind));
        window->Form_Load(nullptr);
        return window;
    }
    static timeline::Instant at(const QTime& time) {
        return timeline::LocalClock().instantOf(Day, time);
    }
    static void continuous(frmMain& window) {
        window.findChild<QAction*>(QStringLiteral("mnuDoorlopend"))->trigger();
    }
};

} // namespace

TEST_F(FoundStretchTest, TheProgramMenuOpensTheSearchWithCtrlF) {
    auto window = open();
    const QList<QAction*> items = window->findChild<QMenu*>(QStringLiteral("mnuProg"))->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[1]->objectName(), QStringLiteral("mnuZoekFragment"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("&Zoek fragment ..."));
    EXPECT_EQ(items[1]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    items[1]->trigger();
    EXPECT_EQ(findOwners, QList<QWidget*>{window.get()});
}

TEST_F(FoundStretchTest, AFoundStretchIsLoadedAndSelectedInView) {
    const struct {
        const char* what;
        bool continuousOn;
        const char* file;
        timeline::Duration offset;
        std::pair<qint64, qint64> selection;
        std::pair<qint64, qint64> visible;
    } rows[] = {
        {"in the second file of the hour",
         false,
         "1712202608b.wav",
         5 * 60 * Second,
         {5 * Minute, 5 * Minute + 20 * Rate},
         {5 * Minute - 10 * Rate, 5 * Minute + 30 * Rate}},
        {"at a file's start: the view stops there",
         false,
         "1712202611.wav",
         2 * Second,
         {2 * Rate, 22 * Rate},
         {0, 32 * Rate}},
        // The span runs from seven; the second file of eight begins 80 minutes into it.
        {"in the span of Doorlopend",
         true,
         "1712202608b.wav",
         5 * 60 * Second,
         {85 * Minute, 85 * Minute + 20 * Rate},
         {85 * Minute - 10 * Rate, 85 * Minute + 30 * Rate}},
    };
    for (const auto& row : rows) {
        auto window = open();
        if (row.continuousOn)
            continuous(*window);
        window->clockSelection().show(QString::fromLatin1(row.file), row.offset, 20 * Second);
        EXPECT_EQ(window->File1().currentName(), QString::fromLatin1(row.file)) << row.what;
        EXPECT_EQ(selecting.selection, row.selection) << row.what;
        EXPECT_EQ(selecting.visible, row.visible) << row.what;
        EXPECT_TRUE(messages.messages().isEmpty()) << row.what;
    }
}

TEST_F(FoundStretchTest, TheSelectionIsAStretchOfTheClockWhereItsFileLies) {
    auto window = open();
    EXPECT_FALSE(window->clockSelection().current().has_value()) << "nothing loaded";
    window->lookup().showBroadcast(Day, 8, QStringLiteral("1712202608b.wav"));
    EXPECT_FALSE(window->clockSelection().current().has_value()) << "nothing selected";
    selecting.setSelection(5 * Minute, 5 * Minute + 20 * Rate);
    // The second file begins where the first ends, at twenty past, not at its name's eight.
    auto stretch = window->clockSelection().current();
    ASSERT_TRUE(stretch.has_value());
    EXPECT_EQ(stretch->from, at(QTime(8, 25)));
    EXPECT_EQ(stretch->to, at(QTime(8, 25, 20)));

    continuous(*window);
    window->lookup().showBroadcast(Day, 8);
    selecting.setSelection(85 * Minute, 85 * Minute + 20 * Rate);
    stretch = window->clockSelection().current();
    ASSERT_TRUE(stretch.has_value());
    EXPECT_EQ(stretch->from, at(QTime(8, 25)));
    EXPECT_EQ(stretch->to, at(QTime(8, 25, 20)));
}
