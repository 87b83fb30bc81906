// CD-TEXT: the titles a write carries, how long titles are shortened, and the CUE sheet of
// the virtual recorder as a standard tool reads it back.
#include "burn/CdText.h"

#include "burn/BurnFixtures.h"
#include "burn/CdLayout.h"
#include "support/ChildProcess.h"
#include "timeline/LocalClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace burntest;

namespace {

constexpr std::int64_t FramesPerSecond = 44100;

TEST(CdTextTitles, textsBecomeLatin1AndAreShortenedByWholeCharacters) {
    struct Row {
        QString text;
        int maxChars;
        QString expected;
    };
    const std::vector<Row> rows = {
        {QStringLiteral("Zender café"), 80, QStringLiteral("Zender café")},
        // An accent typed as a combining mark joins its letter.
        {QStringLiteral("cafe\u0301 Één"), 80, QStringLiteral("café Één")},
        // Outside ISO-8859-1: one "?" per character, a surrogate pair included.
        {QStringLiteral("€ 5 \U0001F4FB"), 80, QStringLiteral("? 5 ?")},
        // Cut after three characters: the pair is never split in two.
        {QStringLiteral("ab\U0001F4FBcd"), 3, QStringLiteral("ab?")},
        {QStringLiteral("abcdé"), 4, QStringLiteral("abcd")},
        {QStringLiteral("regel\neen\ttwee"), 80, QStringLiteral("regel een twee")},
    };
    for (const Row& row : rows) {
        const QString fitted = cdtext::latin1Text(row.text, row.maxChars);
        EXPECT_EQ(fitted, row.expected) << row.text.toStdString();
        EXPECT_EQ(QString::fromLatin1(fitted.toLatin1()), fitted) << row.text.toStdString();
    }
}

TEST(CdTextTitles, aRecordingIsTitledByItsDateAndClockRangeAnyOtherFileByItsName) {
    struct Row {
        QString path;
        std::int64_t frames;
        QString expected;
    };
    const std::vector<Row> rows = {
        {QStringLiteral("/rec/1712202608.mp3"), 3600 * FramesPerSecond,
         QStringLiteral("17-12-2026 08:00-09:00")},
        // A few frames short of the hour still ends on the hour.
        {QStringLiteral("/rec/1712202608.mp3"), 3600 * FramesPerSecond - 50,
         QStringLiteral("17-12-2026 08:00-09:00")},
        {QStringLiteral("/rec/171220260810.wav"), 600 * FramesPerSecond,
         QStringLiteral("17-12-2026 08:10-08:20")},
        {QStringLiteral("/rec/1712202623.wav"), 3600 * FramesPerSecond,
         QStringLiteral("17-12-2026 23:00-00:00")},
        // A start or an end off the whole minute shows its seconds, the end to the nearest.
        {QStringLiteral("/cd/171220260900.wav"), 90 * FramesPerSecond,
         QStringLiteral("17-12-2026 09:00-09:01:30")},
        {QStringLiteral("/cd/171220260900.wav"), 90 * FramesPerSecond - 4000,
         QStringLiteral("17-12-2026 09:00-09:01:30")},
        {QStringLiteral("/cd/17122026085950.wav"), 10 * FramesPerSecond,
         QStringLiteral("17-12-2026 08:59:50-09:00")},
        {QStringLiteral("/music/Jingle nieuws.v2.wav"), 600, QStringLiteral("Jingle nieuws.v2")},
        // Summer time ends at 03:00 CEST, and the clock shows 02:00-03:00 twice: a time in
        // that hour carries its zone, and a name's offset says which pass a start is in.
        {QStringLiteral("/cd/251020260250+0200.wav"), 600 * FramesPerSecond,
         QStringLiteral("25-10-2026 02:50 CEST-02:00 CET")},
        {QStringLiteral("/cd/251020260200+0100.wav"), 600 * FramesPerSecond,
         QStringLiteral("25-10-2026 02:00 CET-02:10 CET")},
        {QStringLiteral("/cd/251020260200+0200.wav"), 600 * FramesPerSecond,
         QStringLiteral("25-10-2026 02:00 CEST-02:10 CEST")},
        // Without an offset the first pass; a whole recording runs into the second.
        {QStringLiteral("/rec/2510202602.mp3"), 3600 * FramesPerSecond,
         QStringLiteral("25-10-2026 02:00 CEST-02:00 CET")},
        {QStringLiteral("/rec/2510202601.mp3"), 3600 * FramesPerSecond,
         QStringLiteral("25-10-2026 01:00-02:00 CEST")},
        {QStringLiteral("/cd/251020260250+0100.wav"), 600 * FramesPerSecond,
         QStringLiteral("25-10-2026 02:50 CET-03:00")},
        // An offset not in force then is no help: the first pass.
        {QStringLiteral("/cd/251020260250+0500.wav"), 600 * FramesPerSecond,
         QStringLiteral("25-10-2026 02:50 CEST-02:00 CET")},
        // The hour skipped when summer time starts has no repeated times.
        {QStringLiteral("/rec/2903202601.mp3"), 3600 * FramesPerSecond,
         QStringLiteral("29-03-2026 01:00-03:00")},
    };
    const timeline::LocalClock amsterdam(QTimeZone(QByteArrayLiteral("Europe/Amsterdam")));
    for (const Row& row : rows)
        EXPECT_EQ(cdtext::trackTitle(row.path, row.frames, amsterdam), row.expected)
            << row.path.toStdString();
}

// 99 tracks with a long station name still fit one CD-TEXT block, and the clock ranges of
// the recordings stay whole.
TEST(CdTextTitles, everyTitleOfAFullDiscFitsOneBlock) {
    const QString station = QString(120, QLatin1Char('Z'));
    QStringList files;
    std::vector<std::int64_t> frames;
    for (int i = 0; i < 99; ++i) {
        files.append(QStringLiteral("/rec/17122026%1%2.wav")
                         .arg(6 + i / 6, 2, 10, QLatin1Char('0'))
                         .arg(i % 6 * 10, 2, 10, QLatin1Char('0')));
        frames.push_back(600 * FramesPerSecond);
    }
    // On its own and as the first disc of a set, whose number stays whole.
    for (const int discs : {0, 2}) {
        SCOPED_TRACE(discs);
        const cdtext::DiscText text =
            cdtext::discText(station, files, frames, QDate(2027, 1, 1), discs / 2, discs);
        ASSERT_EQ(text.trackTitles.size(), 99);
        EXPECT_EQ(text.performer.size(), cdtext::MaxTitleChars);
        // The station gives way; the date and the disc's number stay whole.
        EXPECT_TRUE(text.title.startsWith(QStringLiteral("ZZZ")));
        EXPECT_TRUE(text.title.endsWith(discs == 2 ? QStringLiteral("Z 17-12-2026 (schijf 1 van 2)")
                                                   : QStringLiteral("Z 17-12-2026")))
            << text.title.toStdString();
        EXPECT_EQ(text.trackTitles[0], QStringLiteral("17-12-2026 06:00-06:10"));
        EXPECT_EQ(text.trackTitles[98], QStringLiteral("17-12-2026 22:20-22:30"));
        auto packs = [](qsizetype bytes) { return (bytes + 11) / 12; };
        qsizetype titleBytes = text.title.toLatin1().size() + 1;
        for (const QString& title : text.trackTitles)
            titleBytes += title.toLatin1().size() + 1;
        const qsizetype performerBytes = text.performer.size() + 1 + 99;
        EXPECT_LE(packs(titleBytes) + packs(performerBytes) + 3, 253);
    }
}

TEST(CdTextTitles, theDiscIsDatedByItsFirstRecordingElseByTheWriteDate) {
    const std::vector<std::int64_t> frames = {FramesPerSecond * 5, FramesPerSecond * 5};
    EXPECT_EQ(
        cdtext::discText(QStringLiteral(" Radio Oost "),
                         {QStringLiteral("/a/jingle.wav"), QStringLiteral("/r/0301202710.wav")},
                         frames, QDate(2027, 2, 1))
            .title,
        QStringLiteral("Radio Oost 03-01-2027"));
    const cdtext::DiscText plain =
        cdtext::discText(QString(), {QStringLiteral("/a/jingle.wav")}, frames, QDate(2027, 2, 1));
    EXPECT_EQ(plain.title, QStringLiteral("01-02-2027"));
    EXPECT_TRUE(plain.performer.isEmpty());
    EXPECT_EQ(cdtext::discText(QStringLiteral("Radio Oost"), {QStringLiteral("/r/0301202710.wav")},
                               frames, QDate(2027, 2, 1), 2, 3)
                  .title,
              QStringLiteral("Radio Oost 03-01-2027 (schijf 2 van 3)"));
    // A name of 80 characters or more is shortened before the date and the disc's number.
    for (const int length : {70, 80, 120}) {
        SCOPED_TRACE(length);
        const QString station = QString(length, QLatin1Char('N'));
        const cdtext::DiscText one = cdtext::discText(
            station, {QStringLiteral("/r/0301202710.wav")}, frames, QDate(2027, 2, 1), 1, 2);
        EXPECT_TRUE(one.title.endsWith(QStringLiteral("N 03-01-2027 (schijf 1 van 2)")))
            << one.title.toStdString();
        EXPECT_EQ(one.title.size(), std::min<qsizetype>(cdtext::MaxTitleChars, length + 28));
    }
}

struct CueText {
    QString disc;       // "performer|title"
    QStringList tracks; // "number|title"
};

CueText readWithCueprint(const QString& cue) {
    const support::ProcessOutcome cueprint =
        support::runProgram(QStringLiteral("cueprint"),
                            {QStringLiteral("-d"), QStringLiteral("%P|%T\\n"), QStringLiteral("-t"),
                             QStringLiteral("%n|%t\\n"), cue},
                            {}, 60000);
    if (!cueprint.succeeded())
        return {};
    QStringList lines =
        QString::fromUtf8(cueprint.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return {};
    CueText text;
    text.disc = lines.takeFirst();
    text.tracks = lines;
    return text;
}

class VirtualCdText : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sources.isValid());
        ASSERT_TRUE(folder.isValid());
        recording = sources.filePath(QStringLiteral("171220260810.wav"));
        jingle = sources.filePath(QStringLiteral("Jingle \"nieuws\" café.wav"));
        ASSERT_TRUE(makeTone(recording, 4.5, 44100, QStringLiteral("-c:a pcm_s16le")));
        ASSERT_TRUE(makeTone(jingle, 4.2, 22050, QStringLiteral("-c:a pcm_s16le")));
        recorder = std::make_unique<VirtualRecorder>(oneDrive(folder.path()));
        events = std::make_unique<Recorder>(*recorder);
        recorder->ScanDrives();
        recorder->setCurrentDrive(1);
        ASSERT_TRUE(recorder->insertDisc(VirtualDisc::blankCdR()));
        recorder->setStationName(QStringLiteral("Radio \"Oost\"\\"));
        recorder->AddTrack(recording);
        recorder->AddTrack(jingle);
    }
    bool write() {
        recorder->StartWrite();
        return waitIdle(*recorder) && events->sawSuccess();
    }
    QString cue() const { return VirtualRecorder::cueFile(folder.path()); }

    QTemporaryDir sources;
    QTemporaryDir folder;
    QString recording;
    QString jingle;
    std::unique_ptr<VirtualRecorder> recorder;
    std::unique_ptr<Recorder> events;
};

TEST_F(VirtualCdText, sessionAndDiscAtOnceWriteTitlesThatCueprintReadsBack) {
    for (const int mode : {cdlayout::ModeSessionAtOnce, cdlayout::ModeDiscAtOnce}) {
        ASSERT_TRUE(recorder->insertDisc(VirtualDisc::blankCdR()));
        QFile::remove(cue());
        recorder->setWriteMode(mode);
        ASSERT_TRUE(recorder->CdText()); // on unless switched off
        ASSERT_TRUE(write()) << mode;
        const CueText text = readWithCueprint(cue());
        // CUE readers know no escapes: a double quote is written as "'", a backslash as "/".
        EXPECT_EQ(text.disc, QStringLiteral("Radio 'Oost'/|Radio 'Oost'/ 17-12-2026")) << mode;
        EXPECT_EQ(text.tracks, QStringList({QStringLiteral("1|17-12-2026 08:10-08:10:05"),
                                            QStringLiteral("2|Jingle 'nieuws' café")}))
            << mode;
        // cdrdao and bchunk read the same sheet.
        const support::ProcessOutcome cdrdao = support::runProgram(
            QStringLiteral("cdrdao"), {QStringLiteral("show-toc"), cue()}, folder.path(), 60000);
        EXPECT_TRUE(cdrdao.succeeded()) << (cdrdao.output + cdrdao.errors).toStdString();
        EXPECT_FALSE(cdrdao.errors.contains("ERROR")) << cdrdao.errors.toStdString();
        EXPECT_EQ(QString::fromUtf8(cdrdao.output).count(QStringLiteral("TRACK ")), 2) << mode;
        const support::ProcessOutcome bchunk =
            support::runProgram(QStringLiteral("bchunk"),
                                {QStringLiteral("-w"), VirtualRecorder::binFile(folder.path()),
                                 cue(), QDir(folder.path()).filePath(QStringLiteral("track"))},
                                folder.path(), 60000);
        EXPECT_TRUE(bchunk.succeeded()) << (bchunk.output + bchunk.errors).toStdString();
    }
}

TEST_F(VirtualCdText, noTitlesInTrackAtOnceOrWhenSwitchedOff) {
    struct Row {
        int mode;
        bool cdText;
    };
    for (const Row row :
         {Row{cdlayout::ModeTrackAtOnce, true}, Row{cdlayout::ModeSessionAtOnce, false}}) {
        ASSERT_TRUE(recorder->insertDisc(VirtualDisc::blankCdR()));
        QFile::remove(cue());
        recorder->setWriteMode(row.mode);
        recorder->setCdText(row.cdText);
        ASSERT_TRUE(write()) << row.mode;
        const QByteArray sheet = readFile(cue());
        EXPECT_FALSE(sheet.contains("TITLE")) << row.mode;
        EXPECT_FALSE(sheet.contains("PERFORMER")) << row.mode;
        EXPECT_TRUE(sheet.startsWith("REM SESSION 01\nFILE ")) << row.mode;
    }
}

} // namespace
