// The time ruler's ticks: the step that leaves room for a label at each zoom, and in a
// span of clock time ticks on round times of day, over midnight too; the texts they carry.
#include "audio/editor/WaveformRuler.h"

#include "audio/editor/WaveformView.h"

#include <gtest/gtest.h>

namespace {

constexpr int Rate = 44100;

QDateTime at(int day, int hour, int minute, int second, int millisecond = 0) {
    return {QDate(2026, 12, day), QTime(hour, minute, second, millisecond)};
}

} // namespace

TEST(WaveformRuler, TicksLeaveRoomForTheirLabelsAndFallOnRoundTimes) {
    struct Case {
        const char* name;
        int sampleRate;
        QDateTime clockStart; // invalid: positions count from zero
        int mode;
        qint64 viewStart;
        qint64 viewEnd;
        int width;
        int labelWidth;
        const char* step;   // lengthText of the step in mode
        const char* first;  // positionText of the first tick
        const char* second; // positionText of the tick after it
    };
    const Case cases[] = {
        {"frames, whole file",
         Rate,
         {},
         WaveformView::Frames,
         0,
         1'000'000,
         1000,
         60,
         "100000",
         "0",
         "100000"},
        {"frames, zoomed in",
         Rate,
         {},
         WaveformView::Frames,
         123'456,
         124'456,
         1000,
         60,
         "100",
         "123400",
         "123500"},
        {"clock, an hour",
         Rate,
         {},
         WaveformView::Clock,
         0,
         3600LL * Rate,
         1000,
         100,
         "00:10:00.000",
         "00:00:00.000",
         "00:10:00.000"},
        {"clock, a second from 2.5 s",
         Rate,
         {},
         WaveformView::Clock,
         5 * Rate / 2,
         7 * Rate / 2,
         1000,
         90,
         "00:00:00.100",
         "00:00:02.500",
         "00:00:02.600"},
        {"clock and frames, 15 s steps",
         Rate,
         {},
         WaveformView::ClockAndFrames,
         0,
         60LL * Rate,
         1000,
         200,
         "00:00:15.000 (661500)",
         "00:00:00.000 (0)",
         "00:00:15.000 (661500)"},
        // The span starts 0.75 s before a round two seconds; the ticks go on over midnight.
        {"span over midnight", Rate, at(17, 23, 59, 57, 250), WaveformView::Clock, 0, 10LL * Rate,
         1000, 120, "00:00:02.000", "23:59:58.000", "00:00:00.000"},
        {"span over midnight, scrolled", Rate, at(17, 23, 59, 57, 250), WaveformView::Clock,
         4 * Rate, 14LL * Rate, 1000, 120, "00:00:02.000", "00:00:00.000", "00:00:02.000"},
        {"span with frames", 48000, at(18, 8, 59, 59, 900), WaveformView::ClockAndFrames, 0,
         48000LL * 60, 1000, 150, "00:00:10.000 (480000)", "09:00:00.000 (4800)",
         "09:00:10.000 (484800)"},
        // Wider than the coarsest step fits: one tick a day, at midnight.
        {"two days at a glance", 8000, at(17, 6, 0, 0), WaveformView::Clock, 0, 48LL * 3600 * 8000,
         100, 100, "24:00:00.000", "00:00:00.000", "00:00:00.000"},
    };
    for (const Case& c : cases) {
        const audio::WaveformRuler ruler(c.sampleRate, c.clockStart);
        const audio::RulerTicks ticks =
            ruler.ticks(c.viewStart, c.viewEnd, c.width, c.labelWidth, c.mode);
        EXPECT_EQ(ruler.lengthText(ticks.step, c.mode).toStdString(), c.step) << c.name;
        EXPECT_EQ(ruler.positionText(ticks.first, c.mode).toStdString(), c.first) << c.name;
        EXPECT_EQ(ruler.positionText(ticks.first + ticks.step, c.mode).toStdString(), c.second)
            << c.name;
        // The first tick is the last one at or before the start of the view (or the first of
        // the file), so no label is missing at the left.
        EXPECT_TRUE(ticks.first <= c.viewStart || ticks.first - ticks.step < 0) << c.name;
        EXPECT_GT(ticks.first + ticks.step, c.viewStart) << c.name;
    }
}

// In a span the information line gives a position its date where the day changes; lengths
// count from zero whatever the span's start; a hidden element has no text.
TEST(WaveformRuler, InformationLineDatesAndLengths) {
    const audio::WaveformRuler span(Rate, at(17, 23, 59, 58));
    EXPECT_EQ(span.infoPositionText(Rate, WaveformView::Clock).toStdString(),
              "17-12-2026 23:59:59.000");
    EXPECT_EQ(span.infoPositionText(3 * Rate, WaveformView::Clock, Rate).toStdString(),
              "18-12-2026 00:00:01.000");
    EXPECT_EQ(span.infoPositionText(Rate + 10, WaveformView::Clock, Rate).toStdString(),
              "23:59:59.000");
    EXPECT_EQ(span.infoPositionText(Rate, WaveformView::Frames).toStdString(), "44100");
    EXPECT_EQ(span.lengthText(2 * Rate, WaveformView::Clock).toStdString(), "00:00:02.000");
    EXPECT_EQ(span.positionText(Rate, WaveformView::Hidden).toStdString(), "");
    const audio::WaveformRuler file(Rate, {});
    EXPECT_EQ(file.infoPositionText(3 * Rate / 2, WaveformView::ClockAndFrames).toStdString(),
              "00:00:01.500 (66150)");
}
