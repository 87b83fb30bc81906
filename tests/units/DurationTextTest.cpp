// Lengths of time as text: every form from the same fields, none wrapping at a day.
#include "units/DurationText.h"

#include <gtest/gtest.h>

namespace {

using namespace units;

TEST(DurationText, EveryFormOfOneDuration) {
    const struct {
        Duration duration;
        const char* clock;
        const char* elapsed;
        const char* minutes;
        const char* minutesMilliseconds;
    } rows[] = {
        {0, "00:00:00.000", "00:00:00", "0:00", "0:00.000"},
        {NanosPerMillisecond - 1, "00:00:00.000", "00:00:00", "0:00", "0:00.000"},
        {7 * NanosPerMillisecond, "00:00:00.007", "00:00:00", "0:00", "0:00.007"},
        {61'500 * NanosPerMillisecond, "00:01:01.500", "00:01:01", "1:01", "1:01.500"},
        {3570 * NanosPerSecond, "00:59:30.000", "00:59:30", "59:30", "59:30.000"},
        {NanosPerHour + 999'999'999, "01:00:00.999", "01:00:00", "60:00", "60:00.999"},
        {25 * NanosPerHour, "25:00:00.000", "25:00:00", "1500:00", "1500:00.000"},
        {100 * NanosPerHour + NanosPerMinute + 2 * NanosPerSecond + 3 * NanosPerMillisecond,
         "100:01:02.003", "100:01:02", "6001:02", "6001:02.003"},
        // A clock set back, or a length computed the wrong way round, shows no minus sign.
        {-5 * NanosPerSecond, "00:00:00.000", "00:00:00", "0:00", "0:00.000"},
        {-1, "00:00:00.000", "00:00:00", "0:00", "0:00.000"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(clockText(row.duration), QString::fromLatin1(row.clock)) << row.duration;
        EXPECT_EQ(elapsedText(row.duration), QString::fromLatin1(row.elapsed)) << row.duration;
        EXPECT_EQ(minutesText(row.duration), QString::fromLatin1(row.minutes)) << row.duration;
        EXPECT_EQ(minutesMillisecondsText(row.duration),
                  QString::fromLatin1(row.minutesMilliseconds))
            << row.duration;
    }
}

} // namespace
