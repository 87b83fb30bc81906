// Exporting a stretch of clock time across files and hours: exactly the frames a straight
// decode of each source holds for that stretch, silence of the exact length in gaps, one
// format where the sources differ; a file that ends early reported where its silence stands.
#include "clip/ClipExporter.h"
#include "clip/ClipFixtures.h"
#include "clip/DecoderDurationSource.h"
#include "files/FileNames.h"
#include "files/ReplacingFile.h"
#include "timeline/ClockText.h"
#include "timeline/TimelineBuilder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace timeline;

namespace {

// The text is read as Amsterdam wall-clock time, whatever the zone of the machine. The parse
// result is dereferenced without a check, so pass only text that parses.
Instant at(const char* dateTime) {
    return *parseDateTime(QString::fromLatin1(dateTime), Amsterdam);
}

// Writes the clip and puts it in place, as the export operation does.
zendarc::Result<clip::WrittenClip> exportRange(const ClipFixtures& fixtures, const char* from,
                                               const char* to, const QString& target,
                                               const clip::ClipControl& control = {}) {
    clip::DecoderDurationSource durations;
    const TimelineBuilder builder(fixtures.folder(), durations, Amsterdam);
    ReplacingFile staged(FileNames::toPath(target));
    auto written =
        clip::ClipExporter().write(builder.build(at(from), at(to)), staged, Amsterdam, control);
    if (written && !staged.commit())
        return zendarc::Failure{"commit failed", staged.error().toStdString()};
    return written;
}

// QDir leaves hidden files out unless asked, so the Hidden flag makes a dot-named .part file count
// as a leftover too.
QStringList leftovers(const QString& folder) {
    return QDir(folder).entryList(QStringList{QStringLiteral("*.part")},
                                  QDir::Files | QDir::Hidden);
}

// Takes a by value, so the caller's vector stays as it was. The order of the arguments is the
// order in which the samples must sound.
std::vector<std::int16_t> joined(std::vector<std::int16_t> a, const std::vector<std::int16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(ClipExport, ACrossHourClipHoldsExactlyTheFramesOfBothSources) {
    ClipFixtures fixtures;
    // 08:59:00 for a minute, then the 09 hour.
    const QString before = fixtures.writeWav(QStringLiteral("040320260859.wav"), 8000, 2, 60, 1);
    const QString after = fixtures.writeWav(QStringLiteral("0403202609.wav"), 8000, 2, 60, 2);
    const QString target = fixtures.path(QStringLiteral("fragment.wav"));
    std::int64_t reported = 0;
    clip::ClipControl control;
    control.progress = [&](std::int64_t written, std::int64_t total) {
        EXPECT_GT(written, reported);
        EXPECT_EQ(total, 159'000);
        reported = written;
    };
    const auto exported =
        exportRange(fixtures, "04-03-2026 08:59:50.125", "04-03-2026 09:00:10", target, control);
    ASSERT_TRUE(exported) << exported.message();
    const clip::WrittenClip& outcome = *exported;
    EXPECT_EQ(reported, 159'000);

    const PcmContents clip = ClipFixtures::read(target);
    const PcmContents first = ClipFixtures::read(before);
    const PcmContents second = ClipFixtures::read(after);
    EXPECT_EQ(clip.sampleRate, 8000);
    EXPECT_EQ(clip.channels, 2);
    EXPECT_EQ(clip.frames, 79'000 + 80'000);
    EXPECT_EQ(clip.samples, joined(ClipFixtures::frames(first, 401'000, 480'000),
                                   ClipFixtures::frames(second, 0, 80'000)));
    ASSERT_EQ(outcome.sources.size(), 2u);
    EXPECT_EQ(outcome.sources[0].fileName, QStringLiteral("040320260859.wav"));
    EXPECT_EQ(outcome.sources[1].firstFrame, 0);
    EXPECT_TRUE(outcome.gaps.empty());
    EXPECT_EQ(outcome.missingFrames, 0);
    EXPECT_TRUE(leftovers(fixtures.folder()).isEmpty());
}

TEST(ClipExport, AcrossTheHourThatSummerTimeSkips) {
    ClipFixtures fixtures;
    // 01:59 winter time for a minute; 03:00 summer time is the next moment.
    const QString before = fixtures.writeWav(QStringLiteral("290320260159.wav"), 8000, 1, 60, 1);
    const QString after = fixtures.writeWav(QStringLiteral("2903202603.wav"), 8000, 1, 60, 2);
    const QString target = fixtures.path(QStringLiteral("fragment.wav"));
    const auto exported =
        exportRange(fixtures, "29-03-2026 01:59:50", "29-03-2026 03:00:10", target);
    ASSERT_TRUE(exported) << exported.message();
    const clip::WrittenClip& outcome = *exported;
    const PcmContents clip = ClipFixtures::read(target);
    EXPECT_EQ(clip.frames, 20 * 8000);
    EXPECT_EQ(clip.samples,
              joined(ClipFixtures::frames(ClipFixtures::read(before), 50 * 8000, 60 * 8000),
                     ClipFixtures::frames(ClipFixtures::read(after), 0, 10 * 8000)));
    EXPECT_TRUE(outcome.gaps.empty());
}

TEST(ClipExport, AcrossTheFilesOfOneHourAndAGapOfSilence) {
    ClipFixtures fixtures;
    // 08:00 for 20 s, the next file right after it for 20 s, then nothing until 08:01.
    const QString one = fixtures.writeWav(QStringLiteral("0403202608.1.wav"), 8000, 1, 20, 3);
    const QString two = fixtures.writeWav(QStringLiteral("0403202608.2.wav"), 8000, 1, 20, 4);
    const QString three = fixtures.writeWav(QStringLiteral("040320260801.wav"), 8000, 1, 20, 5);
    const QString target = fixtures.path(QStringLiteral("fragment.wav"));
    const auto exported =
        exportRange(fixtures, "04-03-2026 08:00:10", "04-03-2026 08:01:05", target);
    ASSERT_TRUE(exported) << exported.message();
    const clip::WrittenClip& outcome = *exported;

    const PcmContents clip = ClipFixtures::read(target);
    std::vector<std::int16_t> expected =
        ClipFixtures::frames(ClipFixtures::read(one), 80'000, 160'000);
    expected = joined(expected, ClipFixtures::read(two).samples);
    expected.resize(expected.size() + 20 * 8000, 0);
    expected = joined(expected, ClipFixtures::frames(ClipFixtures::read(three), 0, 40'000));
    EXPECT_EQ(clip.frames, 55 * 8000);
    EXPECT_EQ(clip.samples, expected);
    ASSERT_EQ(outcome.gaps.size(), 1u);
    EXPECT_EQ(outcome.gaps[0].start, at("04-03-2026 08:00:40"));
    EXPECT_EQ(outcome.gaps[0].length(), 20 * NanosPerSecond);
}

TEST(ClipExport, SourcesOfDifferentFormatsBecomeOneFormat) {
    ClipFixtures fixtures;
    const QString mono = fixtures.writeWav(QStringLiteral("040320260859.wav"), 22050, 1, 60, 6);
    const QString stereo = fixtures.writeWav(QStringLiteral("source.wav"), 44100, 2, 30, 7);
    ASSERT_FALSE(fixtures
                     .encode(QStringLiteral("0403202609.mp3"), stereo,
                             {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                              QStringLiteral("-b:a"), QStringLiteral("128k")})
                     .isEmpty());
    QFile::remove(stereo);
    const QString target = fixtures.path(QStringLiteral("fragment.wav"));
    const auto exported =
        exportRange(fixtures, "04-03-2026 08:59:58", "04-03-2026 09:00:03", target);
    ASSERT_TRUE(exported) << exported.message();
    const clip::WrittenClip& outcome = *exported;

    const PcmContents clip = ClipFixtures::read(target);
    EXPECT_EQ(clip.sampleRate, 44100);
    EXPECT_EQ(clip.channels, 2);
    EXPECT_EQ(clip.frames, 5 * 44100);
    // The mono half is doubled into both channels; a sample-rate change keeps its ramp
    // within a few steps of the source.
    const PcmContents source = ClipFixtures::read(mono);
    const std::size_t middle = 44100; // 08:59:59, the middle of the mono part
    EXPECT_EQ(clip.samples[2 * middle], clip.samples[2 * middle + 1]);
    EXPECT_NEAR(clip.samples[2 * middle], source.samples[59 * 22050], 64);
    EXPECT_EQ(outcome.missingFrames, 0);
}

// A file shorter than the timeline placed it (cut while the clip was made, or a header that
// promised more) is silence to its end on the clock, and that stretch is named.
TEST(ClipExport, ASourceThatEndsEarlyIsSilenceThatIsNamed) {
    ClipFixtures fixtures;
    const QString first = fixtures.writeWav(QStringLiteral("0403202608.wav"), 8000, 1, 20, 1);
    fixtures.writeWav(QStringLiteral("040320260801.wav"), 8000, 1, 20, 2);
    clip::DecoderDurationSource durations;
    const TimelineBuilder builder(fixtures.folder(), durations, Amsterdam);
    const Timeline range = builder.build(at("04-03-2026 08:00:05"), at("04-03-2026 08:01:05"));
    // The first recording loses its last 5 seconds after the timeline was read.
    fixtures.writeWav(QStringLiteral("0403202608.wav"), 8000, 1, 15, 1);
    const QString target = fixtures.path(QStringLiteral("fragment.wav"));
    ReplacingFile staged(FileNames::toPath(target));
    const auto exported = clip::ClipExporter().write(range, staged, Amsterdam);
    ASSERT_TRUE(exported) << exported.message();
    ASSERT_TRUE(staged.commit());
    ASSERT_EQ(exported->shortfalls.size(), 1u);
    const clip::Shortfall& shortfall = exported->shortfalls[0];
    EXPECT_EQ(shortfall.fileName, QStringLiteral("0403202608.wav"));
    EXPECT_EQ(shortfall.start, at("04-03-2026 08:00:15"));
    EXPECT_EQ(shortfall.end, at("04-03-2026 08:00:20"));
    EXPECT_EQ(exported->missingFrames, 5 * 8000);
    // Every later moment stays at its own place: the second file starts 55 s before the end.
    const PcmContents clip = ClipFixtures::read(target);
    ASSERT_EQ(clip.frames, 60 * 8000);
    EXPECT_EQ(ClipFixtures::frames(clip, 0, 10 * 8000),
              ClipFixtures::frames(ClipFixtures::read(first), 5 * 8000, 15 * 8000));
    EXPECT_EQ(ClipFixtures::frames(clip, 10 * 8000, 15 * 8000),
              std::vector<std::int16_t>(5 * 8000, 0));
}

} // namespace
