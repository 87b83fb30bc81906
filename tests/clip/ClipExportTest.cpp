// Exporting a stretch of clock time across files and hours: exactly the frames a straight
// decode of each source holds for that stretch, silence of the exact length in gaps, one
// format where the sources differ; and refusals that leave nothing behind.
#include "clip/ClipExporter.h"
#include "clip/ClipFixtures.h"
#include "clip/DecoderDurationSource.h"
#include "timeline/ClockText.h"
#include "timeline/TimelineBuilder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace timeline;
using clip::ClipError;

namespace {

Instant at(const char* dateTime) {
    return *parseDateTime(QString::fromLatin1(dateTime), Amsterdam);
}

clip::ClipResult<clip::WrittenClip> exportRange(const ClipFixtures& fixtures, const char* from,
                                                const char* to, const QString& target,
                                                const clip::ClipExporter::Progress& progress = {}) {
    clip::DecoderDurationSource durations;
    const TimelineBuilder builder(fixtures.folder(), durations, Amsterdam);
    return clip::ClipExporter().write(builder.build(at(from), at(to)), target, progress);
}

QStringList leftovers(const QString& folder) {
    return QDir(folder).entryList(QStringList{QStringLiteral("*.part")},
                                  QDir::Files | QDir::Hidden);
}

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
    const auto exported = exportRange(fixtures, "04-03-2026 08:59:50.125", "04-03-2026 09:00:10",
                                      target, [&](std::int64_t written, std::int64_t total) {
                                          EXPECT_GT(written, reported);
                                          EXPECT_EQ(total, 159'000);
                                          reported = written;
                                          return true;
                                      });
    ASSERT_TRUE(exported.result) << exported.result.message();
    const clip::WrittenClip& outcome = *exported.result;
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
    ASSERT_TRUE(exported.result) << exported.result.message();
    const clip::WrittenClip& outcome = *exported.result;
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
    ASSERT_TRUE(exported.result) << exported.result.message();
    const clip::WrittenClip& outcome = *exported.result;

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
    ASSERT_TRUE(exported.result) << exported.result.message();
    const clip::WrittenClip& outcome = *exported.result;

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

TEST(ClipExport, RefusalsNameTheReasonAndWriteNothing) {
    ClipFixtures fixtures;
    const QString source = fixtures.writeWav(QStringLiteral("0403202608.wav"), 8000, 1, 10, 8);
    QFile existing(fixtures.path(QStringLiteral("oud.wav")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("vorige inhoud");
    existing.close();
    QDir(fixtures.folder()).mkdir(QStringLiteral("map.wav"));
    const struct {
        const char* from;
        const char* to;
        QString target;
        ClipError error;
        const char* messagePart;
        QString detailPart; // the path the log names
    } rows[] = {
        {"04-03-2026 08:00:20",
         "04-03-2026 08:00:30",
         fixtures.path(QStringLiteral("a.wav")),
         ClipError::NoAudio,
         "geen opname",
         {}},
        {"04-03-2026 08:00:00", "04-03-2026 08:00:05",
         fixtures.path(QStringLiteral("nergens/a.wav")), ClipError::TargetNotWritable,
         "bestaat niet", fixtures.path(QStringLiteral("nergens: "))},
        {"04-03-2026 08:00:00", "04-03-2026 08:00:05", QStringLiteral("/proc/zendarc-test.wav"),
         ClipError::TargetNotWritable, "kan niet geschreven", QStringLiteral("/proc: ")},
        {"04-03-2026 08:00:00", "04-03-2026 08:00:05", fixtures.path(QStringLiteral("map.wav")),
         ClipError::TargetNotWritable, "is een map", fixtures.path(QStringLiteral("map.wav: "))},
        {"04-03-2026 08:00:00", "04-03-2026 08:00:05", source, ClipError::TargetIsSource,
         "een van de opnames", source},
    };
    const QByteArray sourceBytes = [&] {
        QFile file(source);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    for (const auto& row : rows) {
        const auto outcome = exportRange(fixtures, row.from, row.to, row.target);
        ASSERT_FALSE(outcome.result) << row.target.toStdString();
        EXPECT_EQ(outcome.error, row.error) << row.target.toStdString();
        const QString message = QString::fromStdString(outcome.result.message());
        EXPECT_TRUE(message.contains(QString::fromLatin1(row.messagePart)))
            << message.toStdString();
        const QString detail = QString::fromStdString(outcome.result.failure().detail);
        EXPECT_TRUE(detail.startsWith(row.detailPart)) << detail.toStdString();
        // A reason the message gives after its colon, the system's, is in the log too.
        if (!message.endsWith(u'.')) {
            EXPECT_TRUE(detail.endsWith(message.section(u':', -1).trimmed()))
                << detail.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(fixtures.path(QStringLiteral("a.wav"))));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), sourceBytes);
    EXPECT_TRUE(leftovers(fixtures.folder()).isEmpty());

    // A cancelled export leaves no file and the earlier one as it was.
    const auto cancelled = exportRange(fixtures, "04-03-2026 08:00:00", "04-03-2026 08:00:02",
                                       fixtures.path(QStringLiteral("oud.wav")),
                                       [](std::int64_t, std::int64_t) { return false; });
    EXPECT_FALSE(cancelled.result);
    EXPECT_EQ(cancelled.error, ClipError::Cancelled);
    QFile old(fixtures.path(QStringLiteral("oud.wav")));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("vorige inhoud"));
    EXPECT_TRUE(leftovers(fixtures.folder()).isEmpty());

    // An existing target is replaced only by a complete clip.
    const auto replaced = exportRange(fixtures, "04-03-2026 08:00:00", "04-03-2026 08:00:02",
                                      fixtures.path(QStringLiteral("oud.wav")));
    ASSERT_TRUE(replaced.result) << replaced.result.message();
    EXPECT_EQ(ClipFixtures::read(fixtures.path(QStringLiteral("oud.wav"))).frames, 16'000);
}

} // namespace
