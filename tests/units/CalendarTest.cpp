// Instants from UTC dates and times: the same as Qt's calendar across leap days and the
// epoch, and refused rather than wrapped round beyond the years an Instant holds.
#include "units/Calendar.h"

#include "units/LocalClock.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace units;

Instant qtInstant(const CivilTime& time) {
    return QDateTime(QDate(time.year, time.month, time.day),
                     QTime(time.hour, time.minute, time.second, time.millisecond), QTimeZone::utc())
               .toMSecsSinceEpoch() *
           NanosPerMillisecond;
}

TEST(Calendar, InstantsAgreeWithTheCalendarOfQt) {
    const CivilTime rows[] = {
        {1970, 1, 1},
        {1969, 12, 31, 23, 59, 59, 999},
        {2000, 2, 29, 12},
        {2026, 3, 4, 8, 0, 0, 250},
        {2024, 12, 31, 23, 59, 59, 999},
        {1900, 3, 1},
        {1678, 1, 1},
        {1700, 2, 28, 6, 30},
        {2100, 3, 1},
        {2261, 12, 31, 23, 59, 59, 999},
    };
    for (const CivilTime& row : rows) {
        const auto instant = utcInstant(row);
        ASSERT_TRUE(instant) << row.year << "-" << row.month << "-" << row.day;
        EXPECT_EQ(*instant, qtInstant(row)) << row.year << "-" << row.month << "-" << row.day;
    }
    EXPECT_EQ(FirstHeldInstant, qtInstant({FirstYear, 1, 1}));
    EXPECT_EQ(LastHeldInstant, qtInstant({LastYear, 12, 31, 23, 59, 59, 999}));
}

TEST(Calendar, ReadingsOutsideTheYearsHeldOrTheirFieldsAreRefused) {
    const CivilTime rows[] = {
        {1677, 12, 31, 23, 59, 59, 999},
        {2262, 1, 1},
        {2610, 9, 23, 10},
        {-1, 1, 1},
        {2026, 2, 29},
        {2100, 2, 29},
        {2026, 4, 31},
        {2026, 0, 1},
        {2026, 13, 1},
        {2026, 1, 0},
        {2026, 1, 1, 24},
        {2026, 1, 1, 0, 60},
        {2026, 1, 1, 0, 0, 60},
        {2026, 1, 1, 0, 0, 0, 1000},
        {2026, 1, 1, -1},
    };
    for (const CivilTime& row : rows)
        EXPECT_FALSE(utcInstant(row)) << row.year << "-" << row.month << "-" << row.day << " "
                                      << row.hour << ":" << row.minute << ":" << row.second;
}

TEST(Calendar, MomentsOfQtBeyondTheYearsHeldStopAtTheirEdge) {
    const QDateTime late(QDate(2610, 9, 23), QTime(10, 0), QTimeZone::utc());
    const QDateTime early(QDate(1200, 1, 1), QTime(0, 0), QTimeZone::utc());
    EXPECT_EQ(instantOf(late), LastHeldInstant);
    EXPECT_EQ(instantOf(early), FirstHeldInstant);
    EXPECT_EQ(instantOf(QDateTime(QDate(2026, 3, 4), QTime(8, 0), QTimeZone("Europe/Amsterdam"))),
              *utcInstant({2026, 3, 4, 7}));
    EXPECT_LT(LastHeldInstant, std::numeric_limits<Instant>::max() - NanosPerDay);
    EXPECT_GT(FirstHeldInstant, std::numeric_limits<Instant>::min() + NanosPerDay);
}

} // namespace
