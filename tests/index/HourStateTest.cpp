// Hour and day states: the rules on made-up entries, and each state from real files.
#include "index/ArchiveQuery.h"
#include "index/ArchiveTexts.h"
#include "index/HoursReport.h"
#include "index/IndexFixtures.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Tests how the recordings of an hour become an hour state, how 24 of those become a day state,
// and how they read in the command line report. Made-up entries go straight into summariseHour,
// QuietRuns and dayState, where a limit can be hit to the second. Real files then take the whole
// path through ArchiveIndex, hoursOfDay and monthAvailability, with a fixed moment as now so that
// the clock has no influence. The last test fills in the reports by hand and needs no index.
const QDate Day(2026, 3, 4);

// Builds an entry without a file behind it. Frames are whole seconds at 44100 Hz, so lengths come
// out exact: 3539 seconds is one second short of 59 minutes.
IndexEntry recording(int seconds, bool openable = true, bool gap = false, int quietSeconds = 0) {
    IndexEntry entry;
    entry.openable = openable;
    entry.gapInside = gap;
    entry.sampleRate = 44100;
    entry.frames = std::int64_t(seconds) * 44100;
    // Levels under -50 dB stay at zero. The ones from -50 dB up all get the same run, because a
    // stretch below -50 dB is also below each louder level.
    entry.quietRuns.fill(0);
    // Quiet at -50 dB and every level above it.
    for (int level = QuietRuns::ladderIndex(-50); level < QuietRuns::LevelCount; ++level)
        entry.quietRuns[static_cast<std::size_t>(level)] = static_cast<std::uint16_t>(quietSeconds);
    return entry;
}

} // namespace

TEST(HourState, TheRulesTellEachState) {
    const HourRules rules; // whole from 59 minutes, silent beyond 10 minutes below -50 dB
    // The rows sit on both sides of each limit. 59 minutes is enough and 58:59 is not; 600 quiet
    // seconds are still allowed and 601 are not, though the text then says 10 minutes because it
    // counts whole ones. Lengths of several files add up, so two halves make an hour. A file that
    // does not open counts as a gap beside a good one and as damage when there is nothing else.
    const struct {
        const char* what;
        std::vector<IndexEntry> entries;
        HourState state;
        const char* text;
    } rows[] = {
        {"no file", {}, HourState::Missing, "Ontbreekt: er is geen opname van dit uur"},
        {"an hour", {recording(3600)}, HourState::Whole, "Volledig: het hele uur is opgenomen"},
        {"59 minutes", {recording(59 * 60)}, HourState::Whole, nullptr},
        {"a second short of 59",
         {recording(59 * 60 - 1)},
         HourState::Partial,
         "Gedeeltelijk: 58:59 van het uur opgenomen"},
        {"two halves", {recording(1800), recording(1800)}, HourState::Whole, nullptr},
        {"a damaged stretch inside",
         {recording(3600, true, true)},
         HourState::Partial,
         "Gedeeltelijk: de opname heeft een onderbreking"},
        {"a file that does not open beside a whole one",
         {recording(3600), recording(0, false)},
         HourState::Partial,
         "Gedeeltelijk: de opname heeft een onderbreking"},
        {"only files that do not open",
         {recording(0, false), recording(0, false)},
         HourState::Damaged,
         "Beschadigd: de opname kan niet worden geopend"},
        {"quiet for 10 minutes", {recording(3600, true, false, 600)}, HourState::Whole, nullptr},
        {"quiet for longer",
         {recording(3600, true, false, 601)},
         HourState::Silent,
         "Stil: 10 minuten onder -50 dB"},
        {"short and quiet", {recording(600, true, false, 600)}, HourState::Partial, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const HourSummary summary = summariseHour(row.entries, rules);
        EXPECT_EQ(summary.state, row.state);
        // A null text means that only the state is checked for that row.
        if (row.text) {
            EXPECT_EQ(ArchiveTexts::hourText(summary, rules), QString::fromUtf8(row.text));
        }
    }
}

TEST(HourState, TheSilenceLevelIsThatOfTheRules) {
    IndexEntry entry = recording(3600);
    // Only the -40 dB level gets a quiet run, of 900 seconds. Under the default -50 dB the hour
    // has no silence; at -40 dB the 15 minutes exceed the allowed 10. With 15 allowed the hour is
    // whole again, since the limit itself does not count as silent.
    entry.quietRuns[static_cast<std::size_t>(QuietRuns::ladderIndex(-40))] = 900;
    HourRules rules;
    EXPECT_EQ(summariseHour({entry}, rules).state, HourState::Whole);
    rules.silenceLevelDb = -40;
    EXPECT_EQ(summariseHour({entry}, rules).state, HourState::Silent);
    rules.silenceMinutes = 15;
    EXPECT_EQ(summariseHour({entry}, rules).state, HourState::Whole);
}

TEST(HourState, QuietRunsCountWholeSecondsBelowTheLevel) {
    // Full scale for 16-bit samples is 32768, and 32768 times 10 to the power -50/20 is 103.6,
    // which comes out as 104.
    const int amplitude = QuietRuns::amplitudeOf(-50); // 104
    EXPECT_EQ(amplitude, 104);
    // A second counts as quiet only when it is strictly below the amplitude. In the second row
    // 103, 103 is a run of two, 104 breaks it, and the three zeros make the longest run. A run
    // that lasts to the end of the list counts too.
    const struct {
        std::vector<std::uint16_t> seconds;
        int longest;
    } rows[] = {
        {{}, 0},
        {{103, 103, 104, 0, 0, 0, 500}, 3},
        {{0, 0, 0, 0}, 4},
        {{104, 105}, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(QuietRuns::longestRunBelow(row.seconds, amplitude), row.longest);
    // -52 lands on the -50 step, and values outside the ladder are held at its ends, -90 and -30.
    EXPECT_EQ(QuietRuns::levelDb(QuietRuns::ladderIndex(-52)), -50);
    EXPECT_EQ(QuietRuns::levelDb(QuietRuns::ladderIndex(-200)), -90);
    EXPECT_EQ(QuietRuns::levelDb(QuietRuns::ladderIndex(0)), -30);
}

TEST(DayState, CompletePartialEmptyOrNotKnownYet) {
    const auto all = [](HourState state) {
        std::array<HourState, 24> hours{};
        hours.fill(state);
        return hours;
    };
    // A silent hour was still recorded, so the day stays complete. One missing hour makes it
    // partial, and a single damaged hour is enough to keep it from being empty. One unknown hour
    // leaves the whole day unknown, even with 23 whole ones.
    auto oneSilent = all(HourState::Whole);
    oneSilent[5] = HourState::Silent;
    auto oneMissing = all(HourState::Whole);
    oneMissing[23] = HourState::Missing;
    auto oneWhole = all(HourState::Missing);
    oneWhole[0] = HourState::Whole;
    auto oneDamaged = all(HourState::Missing);
    oneDamaged[3] = HourState::Damaged;
    auto oneUnknown = all(HourState::Whole);
    oneUnknown[12] = HourState::Unknown;
    const std::pair<std::array<HourState, 24>, DayState> rows[] = {
        {all(HourState::Whole), DayState::Complete},
        {oneSilent, DayState::Complete},
        {oneMissing, DayState::Partial},
        {oneWhole, DayState::Partial},
        {oneDamaged, DayState::Partial},
        {all(HourState::Missing), DayState::Empty},
        {oneUnknown, DayState::Unknown},
    };
    for (std::size_t row = 0; row < std::size(rows); ++row)
        EXPECT_EQ(dayState(rows[row].first), rows[row].second) << row;
}

// A day whose hours each show one state, read from real files by the index. The rules are
// scaled to minutes so the fixtures stay small: whole from one minute, silent beyond none.
TEST(HourState, EachStateFromRealRecordings) {
    IndexFixtures fixtures;
    const QString sine = QStringLiteral("0.5*sin(2*PI*441*t)");
    ASSERT_FALSE(fixtures.make(IndexFixtures::name(Day, 8, QStringLiteral(".mp3")), 61).isEmpty());
    ASSERT_FALSE(fixtures.make(IndexFixtures::name(Day, 9, QStringLiteral(".mp3")), 30).isEmpty());
    // A whole hour in two files, one of which cannot be read: a gap.
    ASSERT_FALSE(
        fixtures.make(IndexFixtures::name(Day, 10, QStringLiteral("a.mp3")), 61).isEmpty());
    ASSERT_FALSE(
        fixtures
            .write(IndexFixtures::name(Day, 10, QStringLiteral("b.mp3")), QByteArray(3000, '\x17'))
            .isEmpty());
    ASSERT_FALSE(fixtures
                     .make(IndexFixtures::name(Day, 11, QStringLiteral(".wav")), 61,
                           QStringLiteral("if(between(t,10,50),0,%1)").arg(sine))
                     .isEmpty());
    ASSERT_FALSE(fixtures
                     .write(IndexFixtures::name(Day, 12, QStringLiteral(".mp3")),
                            QByteArray("Dit is geen geluid.\n").repeated(50))
                     .isEmpty());
    // A recording with a damaged stretch in the middle: it plays, with a gap.
    const QString broken = fixtures.make(IndexFixtures::name(Day, 14, QStringLiteral(".mp3")), 61);
    ASSERT_FALSE(broken.isEmpty());
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    for (qsizetype i = bytes.size() / 3; i < bytes.size() / 2; ++i)
        bytes[i] = char((i * 7919) & 0xff);
    file.seek(0);
    file.write(bytes);
    file.close();
    // A WAV cut to 1000 bytes whose header still says 20 minutes: nothing of it plays.
    const QString cut = fixtures.make(IndexFixtures::name(Day, 15, QStringLiteral(".wav")), 1200);
    ASSERT_FALSE(cut.isEmpty());
    ASSERT_TRUE(QFile::resize(cut, 1000));
    ArchiveIndex index(fixtures.folder(), fixtures.cache(), IndexFixtures::options());
    index.updateNow();

    ArchiveRules rules;
    rules.hours.wholeMinutes = 1;
    rules.hours.silenceMinutes = 0;
    rules.zone = QTimeZone("Europe/Amsterdam");
    const QDateTime now(Day.addDays(1), QTime(12, 0), rules.zone);
    const auto hours = hoursOfDay(index, Day, rules, now);
    const std::pair<int, HourState> expected[] = {
        {8, HourState::Whole},    {9, HourState::Partial},  {10, HourState::Partial},
        {11, HourState::Silent},  {12, HourState::Damaged}, {13, HourState::Missing},
        {14, HourState::Partial}, {15, HourState::Damaged},
    };
    for (const auto& [hour, state] : expected)
        EXPECT_EQ(hours[static_cast<std::size_t>(hour)].summary.state, state) << hour;
    EXPECT_EQ(hours[9].summary.lengthMs / 1000, 30);
    EXPECT_TRUE(hours[10].summary.gap);
    EXPECT_TRUE(hours[14].summary.gap);
    // 40 quiet seconds; the peaks are kept per bucket of frames, and a second that shares a
    // bucket with sound counts as loud, so a run may come out up to a second shorter at
    // each end, never longer.
    EXPECT_GE(hours[11].summary.quietSeconds, 38);
    EXPECT_LE(hours[11].summary.quietSeconds, 40);

    // The hours of today that are not over have no state; the day counts them as missing.
    const QDateTime morning(Day, QTime(11, 30), rules.zone);
    const auto today = hoursOfDay(index, Day, rules, morning);
    EXPECT_EQ(today[10].summary.state, HourState::Partial);
    EXPECT_EQ(today[11].summary.state, HourState::Unknown);
    const auto month = monthAvailability(index, 2026, 3, rules, morning);
    ASSERT_EQ(month.size(), 31u);
    EXPECT_EQ(month[2].state, DayState::Empty);
    EXPECT_EQ(month[3].state, DayState::Partial);
    EXPECT_EQ(month[3].wholeHours, 1);
    EXPECT_EQ(month[4].state, DayState::Unknown); // tomorrow
}

TEST(HoursReport, TextAndJsonForTheCommandLine) {
    std::array<HourReport, 24> hours{};
    for (int hour = 0; hour < 24; ++hour)
        hours[static_cast<std::size_t>(hour)].hour = hour;
    hours[8].summary = {HourState::Whole, 3600'000, 1, false, 0};
    hours[8].keptUntil = QDateTime(QDate(2026, 3, 18), QTime(9, 0), QTimeZone("Europe/Amsterdam"));
    hours[9].summary = {HourState::Partial, 2530'000, 2, true, 0};
    hours[10].summary = {HourState::Missing, 0, 0, false, 0};
    hours[11].summary = {HourState::Damaged, 0, 1, true, 0};
    hours[12].summary = {HourState::Unknown, 0, 2, false, 0, UnknownReason::NotReadYet};
    hours[13].summary = {HourState::Unknown, 0, 1, false, 0, UnknownReason::Changed};
    hours[22].summary = {HourState::Unknown, 0, 1, false, 0, UnknownReason::NotOver};
    const QStringList lines = HoursReport::text(hours).split(u'\n');
    ASSERT_EQ(lines.size(), 25);
    EXPECT_EQ(lines[8],
              QStringLiteral("08 - 09 uur  volledig      60:00  bewaard tot 18-03-2026 09:00"));
    EXPECT_EQ(lines[9], QStringLiteral("09 - 10 uur  gedeeltelijk  42:10"));
    EXPECT_EQ(lines[10], QStringLiteral("10 - 11 uur  ontbreekt"));
    EXPECT_EQ(lines[11], QStringLiteral("11 - 12 uur  beschadigd"));
    EXPECT_EQ(lines[12], QStringLiteral("12 - 13 uur  onbekend: de 2 bestanden van dit uur zijn "
                                        "nog niet alle gelezen"));
    EXPECT_EQ(lines[13], QStringLiteral("13 - 14 uur  onbekend: een bestand van dit uur is "
                                        "veranderd en wordt opnieuw gelezen"));
    EXPECT_EQ(lines[22], QStringLiteral("22 - 23 uur  onbekend: het uur is nog niet voorbij"));
    EXPECT_EQ(lines[23], QStringLiteral("23 - 00 uur  onbekend"));

    const QByteArray json = HoursReport::json(QDate(2026, 3, 4), hours);
    EXPECT_TRUE(json.startsWith("{\"date\":\"2026-03-04\",\"hours\":[{"));
    EXPECT_TRUE(
        json.contains("{\"files\":1,\"gap\":false,\"hour\":8,\"keptUntil\":"
                      "\"2026-03-18T09:00:00+01:00\",\"lengthSeconds\":3600,"
                      "\"loudness\":null,\"quietSeconds\":0,\"reason\":null,\"state\":\"whole\"}"))
        << json.constData();
    EXPECT_TRUE(json.contains("\"hour\":9,\"keptUntil\":null,\"lengthSeconds\":2530"));
    EXPECT_TRUE(json.contains("{\"files\":2,\"gap\":false,\"hour\":12,\"keptUntil\":null,"
                              "\"lengthSeconds\":0,\"loudness\":null,\"quietSeconds\":0,"
                              "\"reason\":\"notReadYet\","
                              "\"state\":\"unknown\"}"))
        << json.constData();
    EXPECT_TRUE(json.contains("\"reason\":\"changed\""));
    EXPECT_TRUE(json.contains("\"hour\":22,\"keptUntil\":null,\"lengthSeconds\":0,"
                              "\"loudness\":null,\"quietSeconds\":0,\"reason\":\"notOver\""));
}
