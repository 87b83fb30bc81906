// The running clock of the erase and write dialogs.
#include "cdwriter/rules/ElapsedTime.h"

#include <gtest/gtest.h>

namespace {

TEST(ElapsedTime, HoursMinutesAndSecondsOfTwoDigitsEach) {
    const std::pair<qint64, const char*> cases[] = {
        {0, "00:00:00"},
        {999, "00:00:00"},
        {1000, "00:00:01"},
        {61'000, "00:01:01"},
        {61'500, "00:01:01"},
        {3'599'999, "00:59:59"},
        {3'600'000, "01:00:00"},
        {(2 * 3600 + 3 * 60 + 4) * 1000LL, "02:03:04"},
        {45'296'000, "12:34:56"},
        // A write or erase that runs past a day goes on counting hours.
        {25 * 3600 * 1000LL, "25:00:00"},
        {100 * 3600 * 1000LL + 1000, "100:00:01"},
        // A clock set back shows no negative time.
        {-5000, "00:00:00"},
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(ElapsedTime::text(ms), QString::fromUtf8(text)) << ms;
}

} // namespace
