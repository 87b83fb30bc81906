// The start of an hour on the local clock, also where a daylight-saving change skips it,
// and dates beyond the years an Instant holds, which must not wrap round to others.
#include "units/LocalClock.h"

#include "units/Calendar.h"

#include <gtest/gtest.h>

namespace {

using namespace units;

Instant utc(int year, int month, int day, int hour, int minute = 0) {
    return *utcInstant({year, month, day, hour, minute});
}

TEST(LocalClock, ASkippedHourStartsWhereTheClockSkipsTo) {
    const struct {
        const char* zone;
        QDate date;
        int hour;
        Instant start;
        const char* why;
    } rows[] = {
        {"Europe/Amsterdam", {2026, 3, 29}, 2, utc(2026, 3, 29, 1), "02:00 skipped to 03:00"},
        {"Europe/Amsterdam", {2026, 3, 29}, 3, utc(2026, 3, 29, 1), "03:00 summer time"},
        {"Europe/Amsterdam", {2026, 10, 25}, 2, utc(2026, 10, 25, 0), "repeated: the first"},
        {"Europe/Amsterdam", {2026, 10, 25}, 3, utc(2026, 10, 25, 2), "after the repeat"},
        {"America/Sao_Paulo", {2018, 11, 4}, 0, utc(2018, 11, 4, 3), "midnight skipped to 01:00"},
        {"America/Sao_Paulo", {2018, 11, 4}, 1, utc(2018, 11, 4, 3), "01:00 summer time"},
        // Zones far from UTC: the change lies hours away from the reading taken as UTC.
        {"Australia/Lord_Howe",
         {2026, 10, 4},
         2,
         utc(2026, 10, 3, 15, 30),
         "half an hour skipped: 02:00 is 02:30"},
        {"Pacific/Auckland", {2026, 9, 27}, 2, utc(2026, 9, 26, 14), "02:00 skipped to 03:00"},
        {"America/Los_Angeles", {2026, 3, 8}, 2, utc(2026, 3, 8, 10), "02:00 skipped to 03:00"},
        {"America/Los_Angeles", {2026, 11, 1}, 1, utc(2026, 11, 1, 8), "repeated: the first"},
    };
    for (const auto& row : rows) {
        const QTimeZone zone(row.zone);
        ASSERT_TRUE(zone.isValid()) << row.zone;
        const LocalClock clock(zone);
        EXPECT_EQ(clock.hourStart(row.date, row.hour), row.start) << row.zone << ": " << row.why;
        EXPECT_TRUE(clock.toLocal(row.start).isValid()) << row.why;
    }
    EXPECT_EQ(LocalClock(QTimeZone("America/Sao_Paulo")).dayStart(QDate(2018, 11, 4)),
              utc(2018, 11, 4, 3));
    const LocalClock losAngeles(QTimeZone("America/Los_Angeles"));
    EXPECT_EQ(losAngeles.occurrences(QDate(2026, 11, 1), QTime(1, 30)),
              (std::vector<Instant>{utc(2026, 11, 1, 8, 30), utc(2026, 11, 1, 9, 30)}));
    EXPECT_TRUE(losAngeles.occurrences(QDate(2026, 3, 8), QTime(2, 30)).empty());
}

TEST(LocalClock, DatesBeyondTheYearsHeldStayAtTheirEdge) {
    const LocalClock clock(QTimeZone("Europe/Amsterdam"));
    const Instant lastDay = clock.dayStart(QDate(LastYear, 12, 31));
    for (const QDate& date : {QDate(2262, 6, 1), QDate(2610, 9, 23), QDate(9999, 12, 31)}) {
        EXPECT_GE(clock.instantOf(date, QTime(10, 0)), lastDay) << date.year();
        EXPECT_LE(clock.instantOf(date, QTime(10, 0)), LastHeldInstant) << date.year();
    }
    const Instant firstDay = clock.dayStart(QDate(FirstYear, 1, 1));
    for (const QDate& date : {QDate(1677, 6, 1), QDate(1000, 1, 1)})
        EXPECT_LE(clock.instantOf(date, QTime(10, 0)), firstDay + NanosPerDay) << date.year();
}

} // namespace
