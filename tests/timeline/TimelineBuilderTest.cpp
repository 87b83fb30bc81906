// Placing an hour's files on the clock, as tables: files with the lengths a duration source
// reports, the stretch asked for, and every entry of the timeline that results, written as
// "start-end file@first frame" or "start-end gap", with the UTC offset so that the hours a
// daylight-saving change repeats can be told apart, and after them the timeline's notes on
// files that do not lie where their names alone put them.
#include "timeline/TimelineBuilder.h"

#include "timeline/CachedDurationSource.h"
#include "timeline/ClockText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace timeline;

namespace {

constexpr int Rate = 1000; // a frame per millisecond keeps the frame numbers readable
// Stands in the tables in place of a length; no real length is negative.
constexpr int Unreadable = -1;

class TableDurations : public DurationSource {
public:
    std::map<QString, int> seconds;
    int asked = 0;

    zendarc::Result<SourceLength> lengthOf(const QString& path) override {
        ++asked;
        const auto found = seconds.find(QFileInfo(path).fileName());
        if (found == seconds.end() || found->second == Unreadable)
            return zendarc::Failure{"kapot", {}};
        return SourceLength{std::int64_t{found->second} * Rate, Rate};
    }
};

const LocalClock Amsterdam(QTimeZone("Europe/Amsterdam"));

// Keeps only "+01" of "+01:00", which is enough to tell the two 02:00 hours of October apart.
QString at(Instant instant) {
    return Amsterdam.toLocal(instant).time().toString(QStringLiteral("HH:mm:ss")) +
           offsetText(instant, Amsterdam).left(3);
}

QStringList describe(const Timeline& line) {
    QStringList rows;
    for (const TimelineEntry& entry : line.entries()) {
        QString row = at(entry.start) + u'-' + at(entry.end) + u' ';
        if (entry.isAudio())
            row += entry.fileName + u'@' + QString::number(entry.firstFrame);
        else
            row +=
                QStringLiteral("gap") + (entry.unreadable.isEmpty()
                                             ? QString()
                                             : u' ' + entry.unreadable.join(QStringLiteral(", ")));
        rows.append(row);
    }
    for (const PlacementNote& note : line.notes()) {
        const char* reason = note.reason == PlacementNote::Reason::SharedStart   ? "follows"
                             : note.reason == PlacementNote::Reason::SkippedTime ? "skipped"
                                                                                 : "covered";
        rows.append(QStringLiteral("note: %1 %2 named %3 lies %4-%5 beside %6")
                        .arg(QString::fromLatin1(reason), note.fileName, at(note.named),
                             at(note.start), at(note.end), note.beside));
    }
    return rows;
}

// One case of the table below. The order of the files carries no meaning: the case of several
// files in an hour lists "_3" first and still expects name order.
struct Row {
    const char* title;
    std::vector<std::pair<const char*, int>> files; // name, seconds (or Unreadable)
    const char* from;                               // "dd-mm-yyyy hh:mm"
    const char* to;
    std::vector<const char*> expected;
};

// GoogleTest finds this function through the namespace of Row and uses it to print the parameter,
// so a failing case is reported by its title instead of its bytes.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.title;
}

// Each Row becomes a test of its own, so one failing case does not hide the others. In the overlap
// case the 08:00 file lasts 3660 s and ends at 09:01. The file of 08:10 lies wholly inside it and
// drops out, and the file of 09:00 enters 60 s late, at frame 60 * 1000 = 60000.
class Placing : public testing::TestWithParam<Row> {};

TEST_P(Placing, GivesTheExpectedEntries) {
    const Row& row = GetParam();
    QTemporaryDir folder;
    TableDurations durations;
    for (const auto& [name, seconds] : row.files) {
        QFile(folder.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
        durations.seconds[QString::fromLatin1(name)] = seconds;
    }
    const TimelineBuilder builder(folder.path(), durations, Amsterdam);
    const auto from = parseDateTime(QString::fromLatin1(row.from), Amsterdam);
    const auto to = parseDateTime(QString::fromLatin1(row.to), Amsterdam);
    ASSERT_TRUE(from && to);
    QStringList expected;
    for (const char* line : row.expected)
        expected.append(QString::fromLatin1(line));
    EXPECT_EQ(describe(builder.build(*from, *to)).join(u'\n').toStdString(),
              expected.join(u'\n').toStdString());
}

// The last Sundays of March and October 2026 are the 29th and the 25th.
INSTANTIATE_TEST_SUITE_P(
    Timeline, Placing,
    testing::Values(
        Row{"one file an hour",
            {{"0403202608.mp3", 3600}, {"0403202609.mp3", 3600}},
            "04-03-2026 08:00",
            "04-03-2026 10:00",
            {"08:00:00+01-09:00:00+01 0403202608.mp3@0",
             "09:00:00+01-10:00:00+01 0403202609.mp3@0"}},
        Row{"several files of an hour follow each other in name order",
            {{"0403202608_3.mp3", 1200}, {"0403202608.mp3", 1200}, {"0403202608_2.mp3", 1200}},
            "04-03-2026 08:00",
            "04-03-2026 09:00",
            {"08:00:00+01-08:20:00+01 0403202608.mp3@0",
             "08:20:00+01-08:40:00+01 0403202608_2.mp3@0",
             "08:40:00+01-09:00:00+01 0403202608_3.mp3@0"}},
        Row{"minutes and seconds in names give the start; other digit runs do not",
            {{"0403202608.wav", 600},
             {"040320260830.wav", 300},
             {"0403202608301.wav", 60},
             {"04032026084530.wav", 60}},
            "04-03-2026 08:00",
            "04-03-2026 09:00",
            {"08:00:00+01-08:10:00+01 0403202608.wav@0", "08:10:00+01-08:30:00+01 gap",
             "08:30:00+01-08:35:00+01 040320260830.wav@0",
             "08:35:00+01-08:36:00+01 0403202608301.wav@0", "08:36:00+01-08:45:30+01 gap",
             "08:45:30+01-08:46:30+01 04032026084530.wav@0", "08:46:30+01-09:00:00+01 gap"}},
        Row{"overlaps: the later file starts where the earlier ends; a covered one drops out",
            {{"0403202608.mp3", 3660}, {"040320260810.mp3", 60}, {"0403202609.mp3", 3600}},
            "04-03-2026 08:00",
            "04-03-2026 10:00",
            {"08:00:00+01-09:01:00+01 0403202608.mp3@0",
             "09:01:00+01-10:00:00+01 0403202609.mp3@60000",
             "note: covered 040320260810.mp3 named 08:10:00+01 lies 08:10:00+01-08:11:00+01 "
             "beside 0403202608.mp3"}},
        Row{"files that claim the same start follow each other from it in name order",
            {{"040320261000c.wav", 15}, {"040320261000a.mp3", 15}, {"040320261000b.ogg", 15}},
            "04-03-2026 10:00",
            "04-03-2026 10:01",
            {"10:00:00+01-10:00:15+01 040320261000a.mp3@0",
             "10:00:15+01-10:00:30+01 040320261000b.ogg@0",
             "10:00:30+01-10:00:45+01 040320261000c.wav@0", "10:00:45+01-10:01:00+01 gap",
             "note: follows 040320261000b.ogg named 10:00:00+01 lies 10:00:15+01-10:00:30+01 "
             "beside 040320261000a.mp3",
             "note: follows 040320261000c.wav named 10:00:00+01 lies 10:00:30+01-10:00:45+01 "
             "beside 040320261000b.ogg"}},
        Row{"a name without minutes claims the hour's start; a later start of its own still holds",
            {{"0403202608.mp3", 600}, {"040320260800_2.mp3", 300}, {"040320260815.mp3", 600}},
            "04-03-2026 08:00",
            "04-03-2026 08:30",
            {"08:00:00+01-08:10:00+01 0403202608.mp3@0",
             "08:10:00+01-08:15:00+01 040320260800_2.mp3@0",
             "08:15:00+01-08:25:00+01 040320260815.mp3@0", "08:25:00+01-08:30:00+01 gap",
             "note: follows 040320260800_2.mp3 named 08:00:00+01 lies 08:10:00+01-08:15:00+01 "
             "beside 0403202608.mp3"}},
        Row{"gaps: a short hour and a missing hour",
            {{"0403202608.mp3", 1800}, {"0403202610.mp3", 3600}},
            "04-03-2026 08:00",
            "04-03-2026 11:00",
            {"08:00:00+01-08:30:00+01 0403202608.mp3@0", "08:30:00+01-10:00:00+01 gap",
             "10:00:00+01-11:00:00+01 0403202610.mp3@0"}},
        Row{"the stretch cuts into files and starts in a gap",
            {{"0403202608.mp3", 1800}, {"0403202609.mp3", 3600}},
            "04-03-2026 08:40",
            "04-03-2026 09:15:30",
            {"08:40:00+01-09:00:00+01 gap", "09:00:00+01-09:15:30+01 0403202609.mp3@0"}},
        Row{"midnight: the hours of two days, and a file of the day before running over",
            {{"0403202623.mp3", 3630}, {"0503202600.mp3", 3600}},
            "04-03-2026 23:30",
            "05-03-2026 00:30",
            {"23:30:00+01-00:00:30+01 0403202623.mp3@1800000",
             "00:00:30+01-00:30:00+01 0503202600.mp3@30000"}},
        Row{"a file that cannot be decoded is a named gap; the rest of its hour ends at the hour",
            {{"0403202608.mp3", 1200},
             {"0403202608_2.mp3", Unreadable},
             {"0403202608_3.mp3", 1200}},
            "04-03-2026 08:00",
            "04-03-2026 09:00",
            {"08:00:00+01-08:20:00+01 0403202608.mp3@0",
             "08:20:00+01-08:40:00+01 gap 0403202608_2.mp3: kapot",
             "08:40:00+01-09:00:00+01 0403202608_3.mp3@0"}},
        Row{"a file that cannot be decoded names its own hour; an hour without files is a gap "
            "of its own",
            {{"0403202609.mp3", 90}, {"0403202611.mp3", Unreadable}, {"0403202612.mp3", 3600}},
            "04-03-2026 09:00",
            "04-03-2026 13:00",
            {"09:00:00+01-09:01:30+01 0403202609.mp3@0", "09:01:30+01-11:00:00+01 gap",
             "11:00:00+01-12:00:00+01 gap 0403202611.mp3: kapot",
             "12:00:00+01-13:00:00+01 0403202612.mp3@0"}},
        Row{"files that cannot be decoded one after the other name the stretch they leave",
            {{"0403202608.mp3", 600},
             {"0403202608_2.mp3", Unreadable},
             {"0403202608_3.mp3", Unreadable},
             {"0403202608_4.mp3", 600}},
            "04-03-2026 08:00",
            "04-03-2026 09:00",
            {"08:00:00+01-08:10:00+01 0403202608.mp3@0",
             "08:10:00+01-08:50:00+01 gap 0403202608_2.mp3: kapot, 0403202608_3.mp3: kapot",
             "08:50:00+01-09:00:00+01 0403202608_4.mp3@0"}},
        Row{"a stretch that begins inside what a file that cannot be decoded leaves names it",
            {{"0403202608.mp3", Unreadable}, {"0403202609.mp3", 3600}},
            "04-03-2026 08:30",
            "04-03-2026 09:30",
            {"08:30:00+01-09:00:00+01 gap 0403202608.mp3: kapot",
             "09:00:00+01-09:30:00+01 0403202609.mp3@0"}},
        Row{"a file that runs into the hour of one that cannot be decoded leaves it the rest",
            {{"0403202608.mp3", 4200}, {"0403202609.mp3", Unreadable}},
            "04-03-2026 08:00",
            "04-03-2026 10:00",
            {"08:00:00+01-09:10:00+01 0403202608.mp3@0",
             "09:10:00+01-10:00:00+01 gap 0403202609.mp3: kapot"}},
        Row{"summer time starts: 01:00 winter time runs on into 03:00 summer time",
            {{"2903202601.mp3", 3600}, {"2903202603.mp3", 3600}},
            "29-03-2026 00:30",
            "29-03-2026 04:00",
            {"00:30:00+01-01:00:00+01 gap", "01:00:00+01-03:00:00+02 2903202601.mp3@0",
             "03:00:00+02-04:00:00+02 2903202603.mp3@0"}},
        Row{"summer time starts: a file named for the skipped hour lies after that of 03:00",
            {{"2903202602.mp3", 1800}, {"2903202603.mp3", 1800}},
            "29-03-2026 03:00",
            "29-03-2026 04:30",
            {"03:00:00+02-03:30:00+02 2903202603.mp3@0", "03:30:00+02-04:00:00+02 2903202602.mp3@0",
             "04:00:00+02-04:30:00+02 gap",
             "note: skipped 2903202602.mp3 named 03:00:00+02 lies 03:30:00+02-04:00:00+02 "
             "beside 2903202603.mp3"}},
        Row{"summer time starts: a skipped time lies where it reads when that is free",
            {{"2903202603.mp3", 600}, {"290320260230.mp3", 600}},
            "29-03-2026 03:00",
            "29-03-2026 04:00",
            {"03:00:00+02-03:10:00+02 2903202603.mp3@0", "03:10:00+02-03:30:00+02 gap",
             "03:30:00+02-03:40:00+02 290320260230.mp3@0", "03:40:00+02-04:00:00+02 gap",
             "note: skipped 290320260230.mp3 named 03:30:00+02 lies 03:30:00+02-03:40:00+02 "
             "beside "}},
        Row{"summer time starts: a file named for its place goes before one read from 02:00",
            {{"2903202602.mp3", 3600}, {"2903202603.mp3", 3600}, {"2903202604.mp3", 3600}},
            "29-03-2026 03:00",
            "29-03-2026 05:00",
            {"03:00:00+02-04:00:00+02 2903202603.mp3@0", "04:00:00+02-05:00:00+02 2903202604.mp3@0",
             "note: skipped 2903202602.mp3 named 03:00:00+02 lies 04:00:00+02-05:00:00+02 "
             "beside 2903202603.mp3",
             "note: covered 2903202602.mp3 named 03:00:00+02 lies 04:00:00+02-05:00:00+02 "
             "beside 2903202604.mp3"}},
        Row{"summer time ends: one file of two hours holds both 02:00 hours",
            {{"2510202602.mp3", 7200}, {"2510202603.mp3", 3600}},
            "25-10-2026 02:00",
            "25-10-2026 04:00",
            {"02:00:00+02-03:00:00+01 2510202602.mp3@0",
             "03:00:00+01-04:00:00+01 2510202603.mp3@0"}},
        Row{"summer time ends: the second file of hour 02 is the repeated hour",
            {{"2510202602.mp3", 3600}, {"2510202602_b.mp3", 3600}, {"2510202603.mp3", 1800}},
            "25-10-2026 01:30",
            "25-10-2026 03:30",
            {"01:30:00+02-02:00:00+02 gap", "02:00:00+02-02:00:00+01 2510202602.mp3@0",
             "02:00:00+01-03:00:00+01 2510202602_b.mp3@0",
             "03:00:00+01-03:30:00+01 2510202603.mp3@0"}},
        Row{"summer time ends: a single file of hour 02 leaves the repeated hour a gap",
            {{"2510202602.mp3", 3600}, {"2510202603.mp3", 3600}},
            "25-10-2026 02:00",
            "25-10-2026 04:00",
            {"02:00:00+02-02:00:00+01 2510202602.mp3@0", "02:00:00+01-03:00:00+01 gap",
             "03:00:00+01-04:00:00+01 2510202603.mp3@0"}}));

// Three files of 1800 s fill 08:00 to 09:30 without a break: the second has no start in its name
// and follows the first at 08:30.
TEST(Timeline, LocatesInstantsInFilesAndMapsFramesBack) {
    QTemporaryDir folder;
    TableDurations durations;
    for (const char* name : {"0403202608.mp3", "0403202608_2.mp3", "0403202609.mp3"}) {
        QFile(folder.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
        durations.seconds[QString::fromLatin1(name)] = 1800;
    }
    const TimelineBuilder builder(folder.path(), durations, Amsterdam);
    const Timeline line = builder.buildDay(QDate(2026, 3, 4));
    // An entry holds its start but not its end. One millisecond before 08:30 is the last frame of
    // the first file, 1800 * 1000 - 1, and 08:30 itself is frame 0 of the next. 09:12:00.250 lies
    // 720 s and 250 ms into its file, so frame 720250.
    const struct {
        const char* time;
        const char* file; // nullptr: a gap
        std::int64_t frame;
    } rows[] = {
        {"07:59:59.999", nullptr, 0},
        {"08:00", "0403202608.mp3", 0},
        {"08:29:59.999", "0403202608.mp3", 1'799'999},
        {"08:30", "0403202608_2.mp3", 0},
        {"09:12:00.250", "0403202609.mp3", 720'250},
        {"09:30", nullptr, 0},
    };
    for (const auto& row : rows) {
        const Instant instant =
            Amsterdam.instantOf(QDate(2026, 3, 4), *parseTimeOfDay(QString::fromLatin1(row.time)));
        const auto position = line.locate(instant);
        if (row.file == nullptr) {
            EXPECT_FALSE(position) << row.time;
            continue;
        }
        ASSERT_TRUE(position) << row.time;
        EXPECT_EQ(position->entry->fileName, QString::fromLatin1(row.file)) << row.time;
        EXPECT_EQ(position->frame, row.frame) << row.time;
        // The way back is exact because every time in the table falls on a whole millisecond and
        // so, at this rate, on a whole frame.
        EXPECT_EQ(line.instantOf(position->entry->path, row.frame), instant) << row.time;
    }
    // The cut at 08:15 falls 900 s into the first file, hence frame 900000. The gap after 09:30 is
    // kept, but shortened to the end of the slice.
    const Timeline part = line.slice(Amsterdam.instantOf(QDate(2026, 3, 4), QTime(8, 15)),
                                     Amsterdam.instantOf(QDate(2026, 3, 4), QTime(9, 45)));
    EXPECT_EQ(describe(part).join(u'\n'),
              QStringLiteral("08:15:00+01-08:30:00+01 0403202608.mp3@900000\n"
                             "08:30:00+01-09:00:00+01 0403202608_2.mp3@0\n"
                             "09:00:00+01-09:30:00+01 0403202609.mp3@0\n"
                             "09:30:00+01-09:45:00+01 gap"));
    EXPECT_EQ(line.from(), Amsterdam.dayStart(QDate(2026, 3, 4)));
    EXPECT_EQ(line.to() - line.from(), 24 * NanosPerHour);
    // Gaps do not count towards the audio length, though they do count in the span from from() to
    // to().
    EXPECT_EQ(line.audioLength(), 3 * 1800 * NanosPerSecond);
}

// A day runs from local midnight to local midnight, so code that adds a fixed 24 hours to the
// start of a day would miss the end of both these days.
TEST(Timeline, DaysOfTheChangesLast23And25Hours) {
    QTemporaryDir folder;
    TableDurations durations;
    const TimelineBuilder builder(folder.path(), durations, Amsterdam);
    const Timeline spring = builder.buildDay(QDate(2026, 3, 29));
    const Timeline autumn = builder.buildDay(QDate(2026, 10, 25));
    EXPECT_EQ(spring.to() - spring.from(), 23 * NanosPerHour);
    EXPECT_EQ(autumn.to() - autumn.from(), 25 * NanosPerHour);
    // A day without recordings is one gap over its whole length and not an empty list.
    ASSERT_EQ(autumn.entries().size(), 1u);
    EXPECT_FALSE(autumn.entries().front().isAudio());
    EXPECT_FALSE(autumn.hasAudio());
}

// The builder is used twice without a cache in between, so the second build must pick up both the
// new length and the new file. The first timeline is checked only afterwards, which shows that it
// keeps its own entries.
TEST(Timeline, ARecordingStillBeingWrittenGrowsWhenBuiltAgain) {
    QTemporaryDir folder;
    TableDurations durations;
    QFile(folder.filePath(QStringLiteral("0403202608.mp3"))).open(QIODevice::WriteOnly);
    durations.seconds[QStringLiteral("0403202608.mp3")] = 600;
    const TimelineBuilder builder(folder.path(), durations, Amsterdam);
    const Timeline before = builder.buildDay(QDate(2026, 3, 4));
    durations.seconds[QStringLiteral("0403202608.mp3")] = 900;
    QFile(folder.filePath(QStringLiteral("0403202608_2.mp3"))).open(QIODevice::WriteOnly);
    durations.seconds[QStringLiteral("0403202608_2.mp3")] = 60;
    const Timeline after = builder.buildDay(QDate(2026, 3, 4));
    EXPECT_EQ(before.audioLength(), 600 * NanosPerSecond);
    EXPECT_EQ(after.audioLength(), 960 * NanosPerSecond);
    // The first file now ends at 08:15:00 after 900 s and the second runs on to 08:16:00, so this
    // instant lies in the middle of the second.
    const auto last = after.locate(Amsterdam.instantOf(QDate(2026, 3, 4), QTime(8, 15, 30)));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->entry->fileName, QStringLiteral("0403202608_2.mp3"));
}

TEST(Timeline, AReloadAsksAgainOnlyAboutFilesThatChanged) {
    QTemporaryDir folder;
    TableDurations durations;
    for (const char* name : {"0403202608.mp3", "0403202609.mp3"}) {
        QFile(folder.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
        durations.seconds[QString::fromLatin1(name)] = 3600;
    }
    // Sits between the builder and the table, so the counter in the table rises only when the
    // cache has no usable answer.
    CachedDurationSource cache(durations);
    const TimelineBuilder builder(folder.path(), cache, Amsterdam);
    builder.buildDay(QDate(2026, 3, 4));
    builder.build(Amsterdam.hourStart(QDate(2026, 3, 4), 9),
                  Amsterdam.hourStart(QDate(2026, 3, 4), 10));
    // The first build asked about both files; the second, for the hour from 09:00, had to be
    // served from the cache.
    EXPECT_EQ(durations.asked, 2);

    QFile growing(folder.filePath(QStringLiteral("0403202609.mp3")));
    ASSERT_TRUE(growing.open(QIODevice::Append));
    growing.write("meer");
    // Closing writes out the buffered bytes, so the next build meets the changed file on disk.
    growing.close();
    // A different length makes a stale answer visible: the total must become 3600 + 3000 = 6600 s,
    // where the old length would give 7200.
    durations.seconds[QStringLiteral("0403202609.mp3")] = 3000;
    const Timeline after = builder.buildDay(QDate(2026, 3, 4));
    EXPECT_EQ(durations.asked, 3);
    EXPECT_EQ(after.audioLength(), 6600 * NanosPerSecond);
}

TEST(Timeline, FilesOfOtherDaysAndNamesOutsideTheRuleAreNotRead) {
    QTemporaryDir folder;
    TableDurations durations;
    // Only the first name belongs to 4 March. The others have hour 24, the year 1926, a letter in
    // front, 31 February, and a valid name for the day after.
    for (const char* name : {"0403202608.mp3", "0403202624.mp3", "0403192608.mp3", "x0403202608",
                             "3102202608.mp3", "0503202614.mp3"}) {
        QFile(folder.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
        durations.seconds[QString::fromLatin1(name)] = 60;
    }
    const TimelineBuilder builder(folder.path(), durations, Amsterdam);
    const Timeline line = builder.buildDay(QDate(2026, 3, 4));
    // The names alone must rule out the other files: not even their length is asked for. Each has
    // 60 s in the table, so one placed on this day by mistake could also show in the total.
    EXPECT_EQ(durations.asked, 1);
    EXPECT_EQ(line.audioLength(), 60 * NanosPerSecond);
}

} // namespace
