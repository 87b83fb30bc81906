// What the recorder's file names say, read and written, as tables.
#include "recordings/RecordingName.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace recordings;

namespace {

TEST(RecordingName, ReadsDateHourStartOffsetAndRest) {
    const struct {
        const char* name;
        bool valid;
        int hour;
        int minute; // -1: none
        int second; // -1: none
        std::optional<int> offset;
        const char* rest;
    } rows[] = {
        {"0403202608.mp3", true, 8, -1, -1, {}, ".mp3"},
        {"040320260830.mp3", true, 8, 30, -1, {}, ".mp3"},
        {"04032026083015.wav", true, 8, 30, 15, {}, ".wav"},
        {"040320260800a.mp3", true, 8, 0, -1, {}, "a.mp3"},
        {"0403202608_2.mp3", true, 8, -1, -1, {}, "_2.mp3"},
        // A run of digits of another length, or out of range, is part of the rest.
        {"0403202608301.mp3", true, 8, -1, -1, {}, "301.mp3"},
        {"040320260875.mp3", true, 8, -1, -1, {}, "75.mp3"},
        {"04032026083075.mp3", true, 8, -1, -1, {}, "3075.mp3"},
        {"0403202623", true, 23, -1, -1, {}, ""},
        // The offset from UTC after the start, as the clock tracks of a repeated hour carry it.
        {"251020260200+0100.wav", true, 2, 0, -1, 3600, ".wav"},
        {"25102026020030+0200.wav", true, 2, 0, 30, 7200, ".wav"},
        {"251020260200-0130", true, 2, 0, -1, -5400, ""},
        // Only after a start, with four digits and no fifth, in range.
        {"2510202602+0100.wav", true, 2, -1, -1, {}, "+0100.wav"},
        {"251020260200+01000.wav", true, 2, 0, -1, {}, "+01000.wav"},
        {"251020260200+010.wav", true, 2, 0, -1, {}, "+010.wav"},
        {"251020260200+2400.wav", true, 2, 0, -1, {}, "+2400.wav"},
        {"251020260200+0160.wav", true, 2, 0, -1, {}, "+0160.wav"},
        {"0403202624.mp3", false, 0, -1, -1, {}, ""},
        {"0403192608.mp3", false, 0, -1, -1, {}, ""},
        {"3002202608.mp3", false, 0, -1, -1, {}, ""},
        {"040320260", false, 0, -1, -1, {}, ""},
        {"x0403202608.mp3", false, 0, -1, -1, {}, ""},
    };
    for (const auto& row : rows) {
        const QString text = QString::fromLatin1(row.name);
        const auto parsed = parse(text);
        ASSERT_EQ(parsed.has_value(), row.valid) << row.name;
        if (!parsed)
            continue;
        const QDate date = QString::fromLatin1(row.name).startsWith(QStringLiteral("2510"))
                               ? QDate(2026, 10, 25)
                               : QDate(2026, 3, 4);
        EXPECT_EQ(parsed->date, date) << row.name;
        EXPECT_EQ(parsed->hour, row.hour) << row.name;
        EXPECT_EQ(parsed->minute.value_or(-1), row.minute) << row.name;
        EXPECT_EQ(parsed->second.value_or(-1), row.second) << row.name;
        EXPECT_EQ(parsed->utcOffsetSeconds, row.offset) << row.name;
        EXPECT_EQ(parsed->rest, QString::fromLatin1(row.rest)) << row.name;
        EXPECT_EQ(format(*parsed), text) << row.name;
    }
}

TEST(RecordingName, StartAndHourOfAName) {
    const auto whole = parse(QStringLiteral("0403202608.mp3"));
    const auto minutes = parse(QStringLiteral("040320260830.mp3"));
    const auto seconds = parse(QStringLiteral("04032026083015+0100.wav"));
    ASSERT_TRUE(whole && minutes && seconds);
    EXPECT_EQ(whole->secondsAfterHour(), std::nullopt);
    EXPECT_EQ(whole->clockTime(), QTime(8, 0));
    EXPECT_EQ(minutes->secondsAfterHour(), 1800);
    EXPECT_EQ(seconds->secondsAfterHour(), 1815);
    EXPECT_EQ(seconds->clockTime(), QTime(8, 30, 15));
    EXPECT_EQ(seconds->recordingHour(), (RecordingHour{QDate(2026, 3, 4), 8}));
}

TEST(RecordingName, WritesTheNamesOfClockTracksAndThePatterns) {
    RecordingName track;
    track.date = QDate(2026, 10, 25);
    track.hour = 2;
    track.minute = 50;
    track.utcOffsetSeconds = 3600;
    track.rest = QStringLiteral(".wav");
    EXPECT_EQ(format(track), QStringLiteral("251020260250+0100.wav"));
    track.second = 5;
    track.utcOffsetSeconds.reset();
    EXPECT_EQ(format(track), QStringLiteral("25102026025005.wav"));
    // Without minutes neither seconds nor an offset can be read back, so none is written.
    track.minute.reset();
    track.utcOffsetSeconds = 3600;
    EXPECT_EQ(format(track), QStringLiteral("2510202602.wav"));

    EXPECT_EQ(hourPrefix({QDate(2026, 3, 4), 8}), QStringLiteral("0403202608"));
    EXPECT_EQ(hourPrefix({QDate(2009, 12, 31), 23}), QStringLiteral("3112200923"));
    EXPECT_EQ(dayPattern(QDate(2026, 3, 4)), QStringLiteral("04032026*.*"));
}

} // namespace
