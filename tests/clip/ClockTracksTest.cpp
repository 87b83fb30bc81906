// A stretch cut into CD tracks on the clock: where the pieces begin and end (on and off the
// boundaries, across an hour, on the days summer time starts and ends, in a zone whose
// offset is not a whole hour), and the pieces written as CD-format WAV files named by the
// recorder's rule.
#include "clip/ClockTracks.h"

#include "clip/ClipFixtures.h"
#include "clip/DecoderDurationSource.h"
#include "timeline/ClockText.h"
#include "timeline/TimelineBuilder.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace timeline;

namespace {

QString piecesText(const std::vector<clip::ClockPiece>& pieces, const LocalClock& clock) {
    QStringList texts;
    for (const clip::ClockPiece& piece : pieces)
        texts << timeText(piece.start, clock) + offsetText(piece.start, clock) + u'-' +
                     timeText(piece.end, clock) + offsetText(piece.end, clock);
    return texts.join(QStringLiteral(" "));
}

TEST(ClockPieces, startOnTheClockWithShorterPiecesAtTheEnds) {
    const struct {
        const char* zone;
        const char* from;
        const char* to;
        int minutes;
        const char* expected;
    } rows[] = {
        {"Europe/Amsterdam", "17-12-2026 08:00", "17-12-2026 08:30", 10,
         "08:00:00.000+01:00-08:10:00.000+01:00 08:10:00.000+01:00-08:20:00.000+01:00 "
         "08:20:00.000+01:00-08:30:00.000+01:00"},
        {"Europe/Amsterdam", "17-12-2026 08:03", "17-12-2026 08:31", 10,
         "08:03:00.000+01:00-08:10:00.000+01:00 08:10:00.000+01:00-08:20:00.000+01:00 "
         "08:20:00.000+01:00-08:30:00.000+01:00 08:30:00.000+01:00-08:31:00.000+01:00"},
        // Across the hour, in 15-minute tracks.
        {"Europe/Amsterdam", "17-12-2026 08:40", "17-12-2026 09:20", 15,
         "08:40:00.000+01:00-08:45:00.000+01:00 08:45:00.000+01:00-09:00:00.000+01:00 "
         "09:00:00.000+01:00-09:15:00.000+01:00 09:15:00.000+01:00-09:20:00.000+01:00"},
        // Within one track; without a split the whole range is one piece.
        {"Europe/Amsterdam", "17-12-2026 08:01", "17-12-2026 08:04", 5,
         "08:01:00.000+01:00-08:04:00.000+01:00"},
        {"Europe/Amsterdam", "17-12-2026 08:03", "17-12-2026 09:31", 0,
         "08:03:00.000+01:00-09:31:00.000+01:00"},
        // Ends shorter than a CD track may be are joined to their neighbour.
        {"Europe/Amsterdam", "17-12-2026 08:09:58", "17-12-2026 08:20:03", 10,
         "08:09:58.000+01:00-08:20:03.000+01:00"},
        {"Europe/Amsterdam", "17-12-2026 08:09:58", "17-12-2026 08:30:03", 10,
         "08:09:58.000+01:00-08:20:00.000+01:00 08:20:00.000+01:00-08:30:03.000+01:00"},
        // A start within a CD sector goes back to the sector's start (1/75 s).
        {"Europe/Amsterdam", "17-12-2026 08:04:30.020", "17-12-2026 08:05:30", 5,
         "08:04:30.013+01:00-08:05:00.000+01:00 08:05:00.000+01:00-08:05:30.000+01:00"},
        // Summer time starts: 02:00 is 03:00, and the tracks go on from there.
        {"Europe/Amsterdam", "29-03-2026 01:50", "29-03-2026 03:10", 10,
         "01:50:00.000+01:00-03:00:00.000+02:00 03:00:00.000+02:00-03:10:00.000+02:00"},
        // Summer time ends: the hour from 02:00 comes twice, with tracks each time.
        {"Europe/Amsterdam", "25-10-2026 02:50", "25-10-2026 02:10+01:00", 10,
         "02:50:00.000+02:00-02:00:00.000+01:00 02:00:00.000+01:00-02:10:00.000+01:00"},
        // Half an hour ahead of a whole hour: the tracks follow the local clock.
        {"Asia/Kolkata", "17-12-2026 08:05", "17-12-2026 08:25", 10,
         "08:05:00.000+05:30-08:10:00.000+05:30 08:10:00.000+05:30-08:20:00.000+05:30 "
         "08:20:00.000+05:30-08:25:00.000+05:30"},
    };
    for (const auto& row : rows) {
        const LocalClock clock{QTimeZone(row.zone)};
        const Instant from = parseMoment(QString::fromLatin1(row.from), clock)->instant;
        const Instant to = parseMoment(QString::fromLatin1(row.to), clock)->instant;
        EXPECT_EQ(
            piecesText(clip::clockPieces(from, to, row.minutes * 60 * NanosPerSecond, clock), clock)
                .toStdString(),
            row.expected)
            << row.from << " - " << row.to << " per " << row.minutes;
    }
}

TEST(ClockPieces, namesFollowTheRecordersRule) {
    const auto at = [](const char* text) {
        return *parseDateTime(QString::fromLatin1(text), Amsterdam);
    };
    EXPECT_EQ(clip::clockTrackName(at("17-12-2026 08:10"), Amsterdam),
              QStringLiteral("171220260810.wav"));
    EXPECT_EQ(clip::clockTrackName(at("04-03-2026 23:04:30.5"), Amsterdam),
              QStringLiteral("04032026230430.wav"));
}

// Two recordings, 08:59 for a minute and 09:00 for 30 s, in CD format already so that the
// pieces can be compared frame for frame with the files.
TEST(ClockTracksExport, piecesAreCdWavFilesWithTheSourcesFramesAndSilentPiecesLeftOut) {
    ClipFixtures fixtures;
    const QString first = fixtures.writeWav(QStringLiteral("040320260859.wav"), 44100, 2, 60, 1);
    const QString second = fixtures.writeWav(QStringLiteral("0403202609.wav"), 44100, 2, 30, 2);
    ASSERT_TRUE(QDir(fixtures.folder()).mkdir(QStringLiteral("cd")));
    const Instant from = *parseDateTime(QStringLiteral("04-03-2026 08:59:30"), Amsterdam);
    const Instant to = *parseDateTime(QStringLiteral("04-03-2026 09:02:10"), Amsterdam);
    const auto pieces = clip::clockPieces(from, to, 60 * NanosPerSecond, Amsterdam);
    ASSERT_EQ(pieces.size(), 4u);

    clip::DecoderDurationSource durations;
    const TimelineBuilder builder(fixtures.folder(), durations, Amsterdam);
    const auto written = clip::writeClockTracks(builder.build(pieces.front().start, to), pieces,
                                                fixtures.path(QStringLiteral("cd")), Amsterdam);
    ASSERT_TRUE(written) << written.message();
    const clip::ClockTracks& outcome = *written;
    EXPECT_EQ(outcome.files, (QStringList{fixtures.path(QStringLiteral("cd/04032026085930.wav")),
                                          fixtures.path(QStringLiteral("cd/040320260900.wav"))}));
    EXPECT_EQ(piecesText(outcome.silent, Amsterdam),
              QStringLiteral("09:01:00.000+01:00-09:02:00.000+01:00 "
                             "09:02:00.000+01:00-09:02:10.000+01:00"));
    ASSERT_EQ(outcome.gaps.size(), 1u);
    EXPECT_EQ(timeText(outcome.gaps[0].start, Amsterdam), QStringLiteral("09:00:30.000"));

    const PcmContents a = ClipFixtures::read(first);
    const PcmContents b = ClipFixtures::read(second);
    const PcmContents one = ClipFixtures::read(outcome.files[0]);
    const PcmContents two = ClipFixtures::read(outcome.files[1]);
    EXPECT_EQ(one.sampleRate, 44100);
    EXPECT_EQ(one.channels, 2);
    EXPECT_EQ(one.samples, ClipFixtures::frames(a, 30 * 44100, 60 * 44100));
    ASSERT_EQ(two.frames, 60 * 44100);
    EXPECT_EQ(ClipFixtures::frames(two, 0, 30 * 44100), b.samples);
    EXPECT_EQ(ClipFixtures::frames(two, 30 * 44100, 60 * 44100),
              std::vector<std::int16_t>(30 * 44100 * 2, 0));
}

TEST(ClockTracksExport, aConvertedSourceBecomesCdFormatAndNothingStaysOnFailure) {
    ClipFixtures fixtures;
    fixtures.writeWav(QStringLiteral("0403202608.wav"), 8000, 1, 20, 1);
    const Instant from = *parseDateTime(QStringLiteral("04-03-2026 08:00"), Amsterdam);
    const Instant to = *parseDateTime(QStringLiteral("04-03-2026 08:00:20"), Amsterdam);
    const auto pieces = clip::clockPieces(from, to, 10 * NanosPerSecond, Amsterdam);
    clip::DecoderDurationSource durations;
    const TimelineBuilder builder(fixtures.folder(), durations, Amsterdam);
    const Timeline range = builder.build(from, to);

    ASSERT_TRUE(QDir(fixtures.folder()).mkdir(QStringLiteral("cd")));
    const auto written =
        clip::writeClockTracks(range, pieces, fixtures.path(QStringLiteral("cd")), Amsterdam);
    ASSERT_TRUE(written) << written.message();
    ASSERT_EQ(written->files.size(), 2);
    const PcmContents converted = ClipFixtures::read(written->files[1]);
    EXPECT_EQ(converted.sampleRate, 44100);
    EXPECT_EQ(converted.channels, 2);
    EXPECT_EQ(converted.frames, 10 * 44100);

    const auto refused =
        clip::writeClockTracks(range, pieces, fixtures.path(QStringLiteral("nergens")), Amsterdam);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().kind, zendarc::FailureKind::WriteFailed);
    EXPECT_TRUE(QString::fromStdString(refused.failure().detail)
                    .startsWith(fixtures.path(QStringLiteral("nergens: "))))
        << refused.failure().detail;
    EXPECT_FALSE(QFileInfo::exists(fixtures.path(QStringLiteral("nergens"))));
}

// A recording named with minutes and seconds, split on its own: the pieces follow the clock
// from the start its name gives, and the rest of the folder plays no part.
TEST(ClockTracksExport, aRecordingOnItsOwnIsSplitFromTheStartItsNameGives) {
    ClipFixtures fixtures;
    const QString recording =
        fixtures.writeWav(QStringLiteral("04032026085930.wav"), 8000, 1, 45, 1);
    fixtures.writeWav(QStringLiteral("0403202609.wav"), 8000, 1, 30, 2);
    fixtures.write(QStringLiteral("Jingle.wav"), "geen geluid");
    clip::DecoderDurationSource durations;
    EXPECT_FALSE(
        clip::recordingTimeline(fixtures.path(QStringLiteral("Jingle.wav")), durations, Amsterdam));
    const std::optional<Timeline> range = clip::recordingTimeline(recording, durations, Amsterdam);
    ASSERT_TRUE(range);
    const auto pieces =
        clip::clockPieces(range->from(), range->to(), 60 * NanosPerSecond, Amsterdam);
    EXPECT_EQ(piecesText(pieces, Amsterdam),
              QStringLiteral("08:59:30.000+01:00-09:00:00.000+01:00 "
                             "09:00:00.000+01:00-09:00:15.000+01:00"));
    ASSERT_TRUE(QDir(fixtures.folder()).mkdir(QStringLiteral("cd")));
    const auto written =
        clip::writeClockTracks(*range, pieces, fixtures.path(QStringLiteral("cd")), Amsterdam);
    ASSERT_TRUE(written) << written.message();
    const clip::ClockTracks& outcome = *written;
    ASSERT_EQ(outcome.files.size(), 2);
    EXPECT_EQ(QFileInfo(outcome.files[1]).fileName(), QStringLiteral("040320260900.wav"));
    // Only the recording's own 15 s, not the next file's audio.
    const PcmContents second = ClipFixtures::read(outcome.files[1]);
    ASSERT_EQ(second.frames, 15 * 44100);
    EXPECT_NE(ClipFixtures::frames(second, 0, 1), std::vector<std::int16_t>(2, 0));
    EXPECT_TRUE(outcome.gaps.empty());
}

// When summer time ends the hour from 02:00 comes twice: its pieces start at the same clock
// time, and their names carry the offset from UTC, so each file and title tells which.
TEST(ClockTracksExport, theRepeatedHoursPiecesGetNamesOfTheirOwn) {
    ClipFixtures fixtures;
    const QString first = fixtures.writeWav(QStringLiteral("a.wav"), 44100, 2, 10, 1);
    const QString second = fixtures.writeWav(QStringLiteral("b.wav"), 44100, 2, 10, 2);
    const Instant summer =
        parseMoment(QStringLiteral("25-10-2026 02:00+02:00"), Amsterdam)->instant;
    const Instant winter =
        parseMoment(QStringLiteral("25-10-2026 02:00+01:00"), Amsterdam)->instant;
    const auto entry = [](const QString& path, Instant start) {
        TimelineEntry audio;
        audio.kind = TimelineEntry::Kind::Audio;
        audio.start = start;
        audio.end = start + 10 * NanosPerSecond;
        audio.path = path;
        audio.fileName = QFileInfo(path).fileName();
        audio.sampleRate = 44100;
        audio.endFrame = 10 * 44100;
        return audio;
    };
    const Timeline range(summer, winter + 10 * NanosPerSecond,
                         {entry(first, summer), entry(second, winter)}, {});
    const std::vector<clip::ClockPiece> pieces = {{summer, summer + 10 * NanosPerSecond},
                                                  {winter, winter + 10 * NanosPerSecond}};
    ASSERT_TRUE(QDir(fixtures.folder()).mkdir(QStringLiteral("cd")));
    const auto written =
        clip::writeClockTracks(range, pieces, fixtures.path(QStringLiteral("cd")), Amsterdam);
    ASSERT_TRUE(written) << written.message();
    const clip::ClockTracks& outcome = *written;
    EXPECT_EQ(outcome.files,
              (QStringList{fixtures.path(QStringLiteral("cd/251020260200+0200.wav")),
                           fixtures.path(QStringLiteral("cd/251020260200+0100.wav"))}));
    EXPECT_EQ(ClipFixtures::read(outcome.files[1]).samples, ClipFixtures::read(second).samples);
}

} // namespace
