// Marks on the waveform: a range drawn as a translucent band over the lanes and a strip on the
// ruler, a moment as a line; the mark under the pointer (the shortest of overlapping ones, a
// moment within a few pixels); its note as the tooltip and every mark in the accessible
// description before the selection; a double click or the context menu on a mark tells which.
#include "audio/editor/WaveformView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rate = 8000;
constexpr qint64 Frames = 60 * Rate;

struct WaveformMarksTest : testing::Test {
    WaveformView view;

    void SetUp() override {
        view.resize(600, 200);
        view.setSource(nullptr, Frames, Rate, 1);
        view.setViewRange(0, Frames);
        // Seconds 10-20 and 12-13 as ranges, second 40 as a moment.
        view.setMarks({{10 * Rate, 20 * Rate, u"interview"_s, u"00:00:10 tot 00:00:20 interview"_s},
                       {12 * Rate, 13 * Rate, u"klacht"_s, u"00:00:12 tot 00:00:13 klacht"_s},
                       {40 * Rate, 40 * Rate, u"jingle"_s, u"00:00:40 jingle"_s}});
    }
    int x(double second) const { return static_cast<int>(view.xOf(qint64(second * Rate))); }
    QPoint inWave(double second) const { return {x(second), view.waveArea().center().y()}; }
};

} // namespace

TEST_F(WaveformMarksTest, ARangeIsABandAndAMomentALine) {
    const QImage image = view.grab().toImage();
    const int middle = view.waveArea().top() + 3;
    const QColor band = image.pixelColor(x(16), middle);
    const QColor outside = image.pixelColor(x(30), middle);
    EXPECT_GT(band.blue(), outside.blue() + 40) << "the band tints the lanes";
    EXPECT_LT(band.red(), 200) << "the lanes still show through";
    EXPECT_EQ(image.pixelColor(x(40), middle), QColor(0, 200, 255)) << "the moment's line";
    EXPECT_EQ(image.pixelColor(x(16), view.rulerArea().bottom() - 1), QColor(0, 200, 255))
        << "the range on the ruler";
    EXPECT_NE(image.pixelColor(x(30), view.rulerArea().bottom() - 1), QColor(0, 200, 255));
}

TEST_F(WaveformMarksTest, TheMarkUnderThePointerIsTheShortestThere) {
    const struct {
        double second;
        int mark;
    } rows[] = {{11, 0}, {12.5, 1}, {19.9, 0}, {25, -1}, {40, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.second);
        EXPECT_EQ(view.markAt(x(row.second)), row.mark);
    }
    EXPECT_EQ(view.markAt(x(40) + 3), 2) << "a moment is found a few pixels beside it";
    EXPECT_EQ(view.markAt(x(40) + 6), -1);
}

TEST_F(WaveformMarksTest, TheDescriptionNamesTheMarksBeforeTheSelection) {
    view.setSelection(5 * Rate, 6 * Rate);
    EXPECT_TRUE(view.accessibleDescription().endsWith(
        u"Markeringen: 00:00:10 tot 00:00:20 interview; 00:00:12 tot 00:00:13 klacht; "_s
        u"00:00:40 jingle. Selectie 00:00:05.000 tot 00:00:06.000"_s))
        << view.accessibleDescription().toStdString();
    view.setMarks({});
    EXPECT_FALSE(view.accessibleDescription().contains(u"Markeringen"_s));
}

TEST_F(WaveformMarksTest, ADoubleClickOrTheMenuOnAMarkTellsWhich) {
    view.show();
    QSignalSpy activated(&view, &WaveformView::markActivated);
    QSignalSpy menu(&view, &WaveformView::markMenuRequested);
    QTest::mouseDClick(&view, Qt::LeftButton, {}, inWave(12.5));
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.front().front().toInt(), 1);

    QContextMenuEvent onMark(QContextMenuEvent::Mouse, inWave(40), view.mapToGlobal(inWave(40)));
    QApplication::sendEvent(&view, &onMark);
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu.front().front().toInt(), 2);
    QContextMenuEvent beside(QContextMenuEvent::Mouse, inWave(30), view.mapToGlobal(inWave(30)));
    QApplication::sendEvent(&view, &beside);
    EXPECT_EQ(menu.size(), 1) << "no menu away from the marks";

    QTest::mouseDClick(&view, Qt::LeftButton, {}, inWave(30));
    EXPECT_EQ(activated.size(), 1);
    EXPECT_EQ(view.cursor(), view.frameAt(x(30))) << "a double click elsewhere puts the cursor";
}
