// Until when the recorder keeps an hour: calendar days in the local zone, across month ends
// and daylight-saving changes.
#include "index/Retention.h"

#include "index/ArchiveSettings.h"
#include "index/ArchiveTexts.h"
#include "settings/ZendarcSettings.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A fixed zone keeps the expected times independent of the machine's own zone.
const QTimeZone Amsterdam("Europe/Amsterdam");

} // namespace

TEST(Retention, KeptUntilTheEndOfTheHourDaysLaterOnTheLocalClock) {
    ASSERT_TRUE(Amsterdam.isValid());
    const struct {
        const char* what;
        recordings::RecordingHour hour;
        int days;
        QDateTime until;
        qint64 hoursLater; // from the end of the recorded hour
    } rows[] = {
        {"plain",
         {QDate(2026, 3, 4), 8},
         14,
         QDateTime(QDate(2026, 3, 18), QTime(9, 0), Amsterdam),
         14 * 24},
        {"the last hour across a month end",
         {QDate(2026, 1, 31), 23},
         14,
         QDateTime(QDate(2026, 2, 15), QTime(0, 0), Amsterdam),
         14 * 24},
        {"the last day of February, leap-free year",
         {QDate(2026, 2, 28), 10},
         1,
         QDateTime(QDate(2026, 3, 1), QTime(11, 0), Amsterdam),
         24},
        {"into summer time",
         {QDate(2026, 3, 20), 8},
         14,
         QDateTime(QDate(2026, 4, 3), QTime(9, 0), Amsterdam),
         14 * 24 - 1},
        {"42 days across a month end and summer time",
         {QDate(2026, 2, 20), 10},
         42,
         QDateTime(QDate(2026, 4, 3), QTime(11, 0), Amsterdam),
         42 * 24 - 1},
        {"into winter time",
         {QDate(2026, 10, 20), 8},
         7,
         QDateTime(QDate(2026, 10, 27), QTime(9, 0), Amsterdam),
         7 * 24 + 1},
        {"none at all",
         {QDate(2026, 3, 4), 8},
         0,
         QDateTime(QDate(2026, 3, 4), QTime(9, 0), Amsterdam),
         0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const auto until = Retention::keptUntil(row.hour, row.days, Amsterdam);
        ASSERT_TRUE(until);
        EXPECT_EQ(*until, row.until);
        const QDateTime hourEnd =
            QDateTime(row.hour.date, QTime(row.hour.hour, 0), Amsterdam).addSecs(3600);
        EXPECT_EQ(hourEnd.secsTo(*until), row.hoursLater * 3600);
    }
    EXPECT_EQ(ArchiveTexts::keptUntilText(rows[1].until),
              QStringLiteral("Bewaard tot 15-02-2026 00:00"));
}

TEST(Retention, NoSettingMeansNoDate) {
    // No value and a negative number both mean no date, while 0 days, in the table above, gives
    // the end of the hour itself.
    EXPECT_FALSE(Retention::keptUntil({QDate(2026, 3, 4), 8}, std::nullopt, Amsterdam));
    EXPECT_FALSE(Retention::keptUntil({QDate(2026, 3, 4), 8}, -1, Amsterdam));
}

TEST(Retention, AnHourEndingInTheSkippedHourIsKeptUntilTheClockPassesIt) {
    // 29 March 2026 the clock goes from 02:00 to 03:00: 01:00-02:00 ends at 03:00 summer time.
    const auto until = Retention::keptUntil({QDate(2026, 3, 22), 1}, 7, Amsterdam);
    ASSERT_TRUE(until && until->isValid());
    // Compared in UTC because 02:00 does not exist locally that day: 01:00 UTC is the instant of
    // the change, when the clock shows 03:00.
    EXPECT_EQ(until->toUTC(), QDateTime(QDate(2026, 3, 29), QTime(1, 0), QTimeZone::utc()));
}

TEST(Retention, AnHourEndingAtASkippedMidnightIsKeptUntilTheClockPassesIt) {
    // 4 November 2018 the clock of Sao Paulo went from 00:00 to 01:00: the last hour of
    // 3 November ends at 01:00 summer time, the instant the clock skipped to.
    const QTimeZone saoPaulo("America/Sao_Paulo");
    ASSERT_TRUE(saoPaulo.isValid());
    const auto until = Retention::keptUntil({QDate(2018, 10, 27), 23}, 7, saoPaulo);
    ASSERT_TRUE(until && until->isValid());
    EXPECT_EQ(until->toUTC(), QDateTime(QDate(2018, 11, 4), QTime(3, 0), QTimeZone::utc()));
    EXPECT_EQ(ArchiveTexts::keptUntilText(*until), QStringLiteral("Bewaard tot 04-11-2018 01:00"));
}

TEST(Retention, TheWarningStartsTwoDaysBeforeTheEnd) {
    const QDateTime until(QDate(2026, 3, 31), QTime(9, 0), Amsterdam); // summer time
    // The limit itself counts as near: 29 March 08:59 is a minute too early and 09:00 is not. Once
    // the end has passed, the answer stays true.
    const struct {
        QDateTime now;
        bool near;
    } rows[] = {
        {QDateTime(QDate(2026, 3, 29), QTime(8, 59), Amsterdam), false},
        {QDateTime(QDate(2026, 3, 29), QTime(9, 0), Amsterdam), true},
        {QDateTime(QDate(2026, 3, 31), QTime(9, 30), Amsterdam), true},
        {QDateTime(QDate(2026, 3, 1), QTime(9, 0), Amsterdam), false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Retention::endIsNear(until, row.now), row.near)
            << row.now.toString().toStdString();
    EXPECT_EQ(ArchiveTexts::retentionWarning(until),
              QStringLiteral("Deze opname wordt op 31-03-2026 09:00 verwijderd. Exporteer of "
                             "brand haar nu."));
}

// Each value not usable keeps its default and is named once, with the reason; an empty
// value and a retention of 0 (not known) are no mistake.
TEST(ArchiveSettings, TextsFromTheSettingsFileOrTheDefaults) {
    const struct {
        const char* days;
        const char* minutes;
        const char* level;
        std::optional<int> retention;
        int silenceMinutes;
        int silenceLevel;
        QStringList ignored;
    } rows[] = {
        {"", "", "", std::nullopt, 10, -50, {}},
        {"14", "5", "-60", 14, 5, -60, {}},
        {" 42 ", "15", "-40", 42, 15, -40, {}},
        {"0",
         "0",
         "-10",
         std::nullopt,
         10,
         -50,
         {u"De waarde \"0\" van SilenceMinutes onder [Archive] is genegeerd: het ligt niet "
          u"tussen 1 en 60. Een uur is stil na meer dan 10 minuten stilte."_s,
          u"De waarde \"-10\" van SilenceLevel onder [Archive] is genegeerd: het ligt niet "
          u"tussen -90 en -30. Stilte is onder -50 dB."_s}},
        {"veertien",
         "5 min",
         "-50dB",
         std::nullopt,
         10,
         -50,
         {u"De waarde \"veertien\" van RetentionDays onder [Archive] is genegeerd: het is "
          u"geen geheel getal. Er worden geen bewaardata getoond."_s,
          u"De waarde \"5 min\" van SilenceMinutes onder [Archive] is genegeerd: het is geen "
          u"geheel getal. Een uur is stil na meer dan 10 minuten stilte."_s,
          u"De waarde \"-50dB\" van SilenceLevel onder [Archive] is genegeerd: het is geen "
          u"geheel getal. Stilte is onder -50 dB."_s}},
        {"-3",
         "61",
         "-95",
         std::nullopt,
         10,
         -50,
         {u"De waarde \"-3\" van RetentionDays onder [Archive] is genegeerd: het ligt niet "
          u"tussen 0 en 36500. Er worden geen bewaardata getoond."_s,
          u"De waarde \"61\" van SilenceMinutes onder [Archive] is genegeerd: het ligt niet "
          u"tussen 1 en 60. Een uur is stil na meer dan 10 minuten stilte."_s,
          u"De waarde \"-95\" van SilenceLevel onder [Archive] is genegeerd: het ligt niet "
          u"tussen -90 en -30. Stilte is onder -50 dB."_s}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.days);
        ZendarcSettings settings;
        settings.retentionDays = QString::fromLatin1(row.days);
        settings.silenceMinutes = QString::fromLatin1(row.minutes);
        settings.silenceLevel = QString::fromLatin1(row.level);
        const ArchiveSettings::Reading reading = ArchiveSettings::read(settings);
        EXPECT_EQ(reading.rules.retentionDays, row.retention);
        EXPECT_EQ(reading.rules.hours.silenceMinutes, row.silenceMinutes);
        EXPECT_EQ(reading.rules.hours.silenceLevelDb, row.silenceLevel);
        EXPECT_EQ(reading.rules.hours.wholeMinutes, 59);
        EXPECT_EQ(reading.ignored, row.ignored);
    }
}
