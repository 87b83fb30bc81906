// Wall-clock times of Europe/Amsterdam, the texts users type for them, and the starts that
// recording names give on that clock.
#include "timeline/ClockText.h"
#include "timeline/NamedStart.h"

#include <gtest/gtest.h>

using namespace timeline;

namespace {

// A named zone keeps the expected values independent of the time zone of the machine that runs the
// tests.
const LocalClock Amsterdam(QTimeZone("Europe/Amsterdam"));

// Computes expected instants in UTC, without the LocalClock under test. An Instant counts
// nanoseconds since the epoch, hence the factor on the milliseconds.
Instant utc(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc())
               .toMSecsSinceEpoch() *
           NanosPerMillisecond;
}

// On 29 March 2026 the clock jumps from 02:00 to 03:00. A skipped 02:30 is taken at the winter
// offset, which gives 01:30 UTC, shown as 03:30. On 25 October 02:30 comes twice, at 00:30 and
// 01:30 UTC, and the earlier one is chosen.
TEST(LocalClock, SkippedAndRepeatedTimesFollowTheZoneRules) {
    const struct {
        QDate date;
        QTime time;
        Instant expected;
        const char* why;
    } rows[] = {
        {{2026, 3, 29}, {1, 59}, utc(2026, 3, 29, 0, 59), "before the skip: winter time"},
        {{2026, 3, 29}, {2, 30}, utc(2026, 3, 29, 1, 30), "skipped: read as 03:30 summer time"},
        {{2026, 3, 29}, {3, 0}, utc(2026, 3, 29, 1, 0), "after the skip: summer time"},
        {{2026, 10, 25}, {1, 59}, utc(2026, 10, 24, 23, 59), "before the repeat"},
        {{2026, 10, 25}, {2, 30}, utc(2026, 10, 25, 0, 30), "repeated: the first time"},
        {{2026, 10, 25}, {3, 0}, utc(2026, 10, 25, 2, 0), "after the repeat: winter time"},
        {{2026, 7, 1}, {12, 0}, utc(2026, 7, 1, 10, 0), "summer"},
        {{2026, 12, 17}, {8, 57}, utc(2026, 12, 17, 7, 57), "winter"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Amsterdam.instantOf(row.date, row.time), row.expected) << row.why;
    EXPECT_EQ(timeText(utc(2026, 3, 29, 1, 30), Amsterdam), QStringLiteral("03:30:00.000"));
    // Both instants read 02:30 on the wall clock; only the offset tells them apart.
    EXPECT_EQ(offsetText(utc(2026, 10, 25, 0, 30), Amsterdam), QStringLiteral("+02:00"));
    EXPECT_EQ(offsetText(utc(2026, 10, 25, 1, 30), Amsterdam), QStringLiteral("+01:00"));
}

TEST(ClockText, TypedDatesAndTimes) {
    const std::pair<const char*, QDate> dates[] = {
        {"17-12-2026", {2026, 12, 17}},
        {"2026-12-17", {2026, 12, 17}},
        {"7-3-2026", {2026, 3, 7}},
        {" 01-01-2000 ", {2000, 1, 1}},
        {"29-02-2026", {}},
        {"32-01-2026", {}},
        {"17/12/2026", {}},
        {"17-12-26", {}},
        {"01-01-1678", {1678, 1, 1}},
        {"2261-12-31", {2261, 12, 31}},
        {"31-12-1677", {}},
        {"01-01-2262", {}},
        {"23-09-2610", {}},
        {"", {}},
        {"gisteren", {}},
    };
    for (const auto& [text, date] : dates) {
        const auto parsed = parseDate(QString::fromLatin1(text));
        EXPECT_EQ(parsed.value_or(QDate()), date) << text;
    }
    const std::pair<const char*, QTime> times[] = {
        {"08:57", {8, 57}},
        {"8:57", {8, 57}},
        {"08:57:30", {8, 57, 30}},
        {"08:57:30.5", {8, 57, 30, 500}},
        {"08:57:30,125", {8, 57, 30, 125}},
        {"24:00", {}},
        {"08:60", {}},
        {"08", {}},
        {"08:57:30.1234", {}},
        {"", {}},
    };
    for (const auto& [text, time] : times) {
        const auto parsed = parseTimeOfDay(QString::fromLatin1(text));
        EXPECT_EQ(parsed.value_or(QTime()), time) << text;
    }
    EXPECT_EQ(parseDateTime(QStringLiteral("17-12-2026  08:57"), Amsterdam),
              utc(2026, 12, 17, 7, 57));
    EXPECT_FALSE(parseDateTime(QStringLiteral("17-12-2026"), Amsterdam));
}

TEST(ClockText, MomentsBeyondTheYearsHeldAreRefusedAndSaidToBe) {
    const struct {
        const char* text;
        bool outside;
    } rows[] = {
        {"23-09-2610 10:00", true},  {"2262-01-01 00:00", true},   {" 31-12-1677  23:59 ", true},
        {"01-01-0001 00:00", true},  {"31-02-2610 10:00", true},   {"17-12-2026 08:57", false},
        {"31-02-2026 08:57", false}, {"23-09-26100 10:00", false}, {"gisteren 10:00", false},
    };
    for (const auto& row : rows) {
        const QString text = QString::fromLatin1(row.text);
        EXPECT_EQ(isOutsideYears(text), row.outside) << row.text;
        EXPECT_EQ(isOutsideYears(text.trimmed().section(u' ', 0, 0)), row.outside) << row.text;
        if (row.outside) {
            EXPECT_FALSE(parseMoment(text, Amsterdam)) << row.text;
        }
    }
    EXPECT_TRUE(parseMoment(QStringLiteral("31-12-2261 23:59:59.999"), Amsterdam));
}

TEST(ClockText, AnOffsetPicksTheOccurrenceOfARepeatedTimeAndASkippedTimeIsSaid) {
    const struct {
        const char* text;
        std::optional<Instant> instant;
        bool repeated;
        bool skipped;
    } rows[] = {
        {"25-10-2026 02:30", utc(2026, 10, 25, 0, 30), true, false},
        {"25-10-2026 02:30+02:00", utc(2026, 10, 25, 0, 30), false, false},
        {"25-10-2026 02:30+01:00", utc(2026, 10, 25, 1, 30), false, false},
        {"25-10-2026 03:30+02:00", std::nullopt, false, false},
        {"29-03-2026 02:30", utc(2026, 3, 29, 1, 30), false, true},
        {"29-03-2026 02:00", utc(2026, 3, 29, 1, 0), false, true},
        {"29-03-2026 01:59:59.999", utc(2026, 3, 29, 1, 0) - NanosPerMillisecond, false, false},
        {"29-03-2026 03:00", utc(2026, 3, 29, 1, 0), false, false},
        {"29-03-2026 02:30+01:00", std::nullopt, false, false},
        {"29-03-2026 02:30+02:00", std::nullopt, false, false},
        {"17-12-2026 08:57:00.250+01:00", utc(2026, 12, 17, 7, 57) + 250 * NanosPerMillisecond,
         false, false},
        {"17-12-2026 08:57+1:00", std::nullopt, false, false},
    };
    for (const auto& row : rows) {
        const auto moment = parseMoment(QString::fromLatin1(row.text), Amsterdam);
        ASSERT_EQ(moment.has_value(), row.instant.has_value()) << row.text;
        if (!moment)
            continue;
        EXPECT_EQ(moment->instant, *row.instant) << row.text;
        EXPECT_EQ(moment->repeated, row.repeated) << row.text;
        EXPECT_EQ(moment->skipped, row.skipped) << row.text;
    }
    EXPECT_EQ(Amsterdam.occurrences(QDate(2026, 10, 25), QTime(2, 30)).size(), 2u);
    EXPECT_TRUE(Amsterdam.occurrences(QDate(2026, 3, 29), QTime(2, 30)).empty());
}

TEST(ClockText, LengthsAndDates) {
    EXPECT_EQ(lengthText(0), QStringLiteral("00:00:00.000"));
    EXPECT_EQ(lengthText(600 * NanosPerSecond + 7 * NanosPerMillisecond),
              QStringLiteral("00:10:00.007"));
    // Hours do not wrap at 24, because this is a length and not a time of day.
    EXPECT_EQ(lengthText(25 * NanosPerHour), QStringLiteral("25:00:00.000"));
    EXPECT_EQ(dateText(QDate(2026, 3, 4)), QStringLiteral("04-03-2026"));
    EXPECT_EQ(dateTimeText(utc(2026, 3, 4, 7, 0), Amsterdam),
              QStringLiteral("04-03-2026 08:00:00.000"));
}

TEST(NamedStart, TheInstantANameGivesOnTheClock) {
    const struct {
        const char* name;
        Instant instant;
        bool skipped;
    } rows[] = {
        {"0403202608.mp3", utc(2026, 3, 4, 7, 0), false},
        {"04032026083015.wav", utc(2026, 3, 4, 7, 30) + 15 * NanosPerSecond, false},
        // Summer time starts: 02:00-03:00 does not exist and reads as the hour after.
        {"2903202602.wav", utc(2026, 3, 29, 1, 0), true},
        {"290320260230.wav", utc(2026, 3, 29, 1, 30), true},
        {"2903202603.wav", utc(2026, 3, 29, 1, 0), false},
        // Summer time ends: the first pass, unless the offset names the second.
        {"2510202602.mp3", utc(2026, 10, 25, 0, 0), false},
        {"251020260200+0200.wav", utc(2026, 10, 25, 0, 0), false},
        {"251020260200+0100.wav", utc(2026, 10, 25, 1, 0), false},
        {"251020260250-0100.wav", utc(2026, 10, 25, 0, 50), false},
        {"171220260810+0100.wav", utc(2026, 12, 17, 7, 10), false},
    };
    for (const auto& row : rows) {
        const auto name = recordings::parse(QString::fromLatin1(row.name));
        ASSERT_TRUE(name) << row.name;
        const NamedStart start = namedStart(*name, Amsterdam);
        EXPECT_EQ(start.instant, row.instant) << row.name;
        EXPECT_EQ(start.skipped, row.skipped) << row.name;
    }
}

} // namespace
