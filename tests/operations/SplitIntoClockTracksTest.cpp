// A stretch written as CD tracks on the clock: the tracks hold the recordings' frames in CD
// format, pieces without a recording are left out, the names follow the recorder's rule,
// and the folder of the tracks lives as long as the result: after a cancel or a failure
// nothing of it stays in the cache.
#include "operations/SplitIntoClockTracks.h"

#include "audio/decode/AudioDecoder.h"
#include "burn/CdCacheFolder.h"
#include "clip/ClipFixtures.h"
#include "clip/DecoderDurationSource.h"
#include "timeline/ClockText.h"
#include "timeline/TimelineBuilder.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace timeline;
using operations::ClockTrackFiles;
using operations::JobControl;

namespace {

QString piecesText(const std::vector<clip::ClockPiece>& pieces, const LocalClock& clock) {
    QStringList texts;
    for (const clip::ClockPiece& piece : pieces)
        texts << timeText(piece.start, clock) + offsetText(piece.start, clock) + u'-' +
                     timeText(piece.end, clock) + offsetText(piece.end, clock);
    return texts.join(QStringLiteral(" "));
}

// Every frame of a file as one decode from its start gives it, as CD-format samples.
std::vector<std::int16_t> straightDecode(const QString& file) {
    std::vector<std::int16_t> samples;
    auto opened = audio::AudioDecoder::open(file.toStdString());
    if (!opened)
        return samples;
    (*opened)->setOutput({audio::SampleType::Int16, 44100, 2});
    for (audio::DecodedBlock block = (*opened)->read(); block.frames > 0;
         block = (*opened)->read()) {
        const auto* data = static_cast<const std::int16_t*>(block.data);
        samples.insert(samples.end(), data, data + block.frames * 2);
    }
    return samples;
}

std::vector<std::int16_t> stereoFrames(const std::vector<std::int16_t>& samples, std::int64_t first,
                                       std::int64_t end) {
    return {samples.begin() + first * 2, samples.begin() + end * 2};
}

QStringList fileNames(const QStringList& files) {
    QStringList names;
    for (const QString& file : files)
        names << QFileInfo(file).fileName();
    return names;
}

// The recordings in a folder of their own, the cache beside them.
class SplitIntoClockTracks : public testing::Test {
protected:
    void SetUp() override {
        oldCache_ = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", fixtures.path(QStringLiteral("cache")).toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_CACHE_HOME", oldCache_); }

    // The folders of tracks (and of CD audio) in the cache.
    QStringList cacheFolders() const {
        return QDir(CdCacheFolder::location())
            .entryList({QStringLiteral("zendarc-cd-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }
    Timeline build(Instant from, Instant to) {
        const TimelineBuilder builder(fixtures.folder(), durations, Amsterdam);
        return builder.build(from, to);
    }

    ClipFixtures fixtures;
    clip::DecoderDurationSource durations;

private:
    QByteArray oldCache_;
};

// Two recordings, 08:59 for a minute and 09:00 for 30 s, in CD format already so that the
// pieces can be compared frame for frame with the files.
TEST_F(SplitIntoClockTracks, piecesAreCdWavFilesWithTheSourcesFramesAndSilentPiecesLeftOut) {
    const QString first = fixtures.writeWav(QStringLiteral("040320260859.wav"), 44100, 2, 60, 1);
    const QString second = fixtures.writeWav(QStringLiteral("0403202609.wav"), 44100, 2, 30, 2);
    const Instant from = *parseDateTime(QStringLiteral("04-03-2026 08:59:30"), Amsterdam);
    const Instant to = *parseDateTime(QStringLiteral("04-03-2026 09:02:10"), Amsterdam);
    const auto pieces = clip::clockPieces(from, to, 60 * NanosPerSecond, Amsterdam);
    ASSERT_EQ(pieces.size(), 4u);

    JobControl control;
    const auto written = operations::splitIntoClockTracks(build(pieces.front().start, to), pieces,
                                                          Amsterdam, control);
    ASSERT_TRUE(written) << written.message();
    const ClockTrackFiles& outcome = *written;
    EXPECT_EQ(fileNames(outcome.files), (QStringList{QStringLiteral("04032026085930.wav"),
                                                     QStringLiteral("040320260900.wav")}));
    EXPECT_EQ(QFileInfo(outcome.files[0]).path(), outcome.folder->path());
    EXPECT_EQ(cacheFolders(), QStringList{QFileInfo(outcome.folder->path()).fileName()});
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

// At 8 kHz mono, converted to CD format; a cancel after the first track, and a cache that
// cannot take the folder, leave nothing behind.
TEST_F(SplitIntoClockTracks, aConvertedSourceBecomesCdFormatAndNothingStaysAfterACancel) {
    fixtures.writeWav(QStringLiteral("0403202608.wav"), 8000, 1, 20, 1);
    const Instant from = *parseDateTime(QStringLiteral("04-03-2026 08:00"), Amsterdam);
    const Instant to = *parseDateTime(QStringLiteral("04-03-2026 08:00:20"), Amsterdam);
    const auto pieces = clip::clockPieces(from, to, 10 * NanosPerSecond, Amsterdam);
    const Timeline range = build(from, to);
    {
        JobControl control;
        const auto written = operations::splitIntoClockTracks(range, pieces, Amsterdam, control);
        ASSERT_TRUE(written) << written.message();
        ASSERT_EQ(written->files.size(), 2);
        const PcmContents converted = ClipFixtures::read(written->files[1]);
        EXPECT_EQ(converted.sampleRate, 44100);
        EXPECT_EQ(converted.channels, 2);
        EXPECT_EQ(converted.frames, 10 * 44100);
    }
    EXPECT_EQ(cacheFolders(), QStringList());

    // Cancelled once the first track is done and the second begins.
    JobControl* cancelling = nullptr;
    JobControl control({}, [&cancelling](const QString& task) {
        if (task.startsWith(QStringLiteral("Deel 2")))
            cancelling->cancel();
    });
    cancelling = &control;
    const auto cancelled = operations::splitIntoClockTracks(range, pieces, Amsterdam, control);
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.message(), "Het in delen zetten werd afgebroken.");
    EXPECT_EQ(cacheFolders(), QStringList());

    // A file where the cache folder belongs.
    ASSERT_TRUE(QDir(CdCacheFolder::location()).removeRecursively());
    ASSERT_FALSE(fixtures.write(QStringLiteral("cache/zendarc"), "geen map").isEmpty());
    JobControl refusedControl;
    const auto refused = operations::splitIntoClockTracks(range, pieces, Amsterdam, refusedControl);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(QString::fromStdString(refused.message())
                    .startsWith(QStringLiteral("De map voor de audio van de CD kon niet worden "
                                               "gemaakt in ")))
        << refused.message();
}

// A recording named with minutes and seconds, split on its own: the pieces follow the clock
// from the start its name gives, and the rest of the folder plays no part.
TEST_F(SplitIntoClockTracks, aRecordingOnItsOwnIsSplitFromTheStartItsNameGives) {
    const QString recording =
        fixtures.writeWav(QStringLiteral("04032026085930.wav"), 8000, 1, 45, 1);
    fixtures.writeWav(QStringLiteral("0403202609.wav"), 8000, 1, 30, 2);
    fixtures.write(QStringLiteral("Jingle.wav"), "geen geluid");
    EXPECT_FALSE(
        clip::recordingTimeline(fixtures.path(QStringLiteral("Jingle.wav")), durations, Amsterdam));
    const std::optional<Timeline> range = clip::recordingTimeline(recording, durations, Amsterdam);
    ASSERT_TRUE(range);
    const auto pieces =
        clip::clockPieces(range->from(), range->to(), 60 * NanosPerSecond, Amsterdam);
    EXPECT_EQ(piecesText(pieces, Amsterdam),
              QStringLiteral("08:59:30.000+01:00-09:00:00.000+01:00 "
                             "09:00:00.000+01:00-09:00:15.000+01:00"));
    JobControl control;
    const auto written = operations::splitIntoClockTracks(*range, pieces, Amsterdam, control);
    ASSERT_TRUE(written) << written.message();
    const ClockTrackFiles& outcome = *written;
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
TEST_F(SplitIntoClockTracks, theRepeatedHoursPiecesGetNamesOfTheirOwn) {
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
    JobControl control;
    const auto written = operations::splitIntoClockTracks(range, pieces, Amsterdam, control);
    ASSERT_TRUE(written) << written.message();
    const ClockTrackFiles& outcome = *written;
    EXPECT_EQ(fileNames(outcome.files), (QStringList{QStringLiteral("251020260200+0200.wav"),
                                                     QStringLiteral("251020260200+0100.wav")}));
    EXPECT_EQ(ClipFixtures::read(outcome.files[1]).samples, ClipFixtures::read(second).samples);
}

// Recordings at the CD's rate are decoded in parts side by side, each part sought on its own;
// the tracks must still hold every frame as one decode in order gives it, a mono recording
// made stereo. A recording damaged in the middle is still written whole.
TEST_F(SplitIntoClockTracks, tracksDecodedInPartsHoldTheFramesOfOneDecodeInOrder) {
    const QString mono = fixtures.writeWav(QStringLiteral("bron-mono.wav"), 44100, 1, 120, 1);
    const QString stereo = fixtures.writeWav(QStringLiteral("bron-stereo.wav"), 44100, 2, 60, 2);
    const QStringList mp3{QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                          QStringLiteral("-b:a"), QStringLiteral("128k")};
    const QString first = fixtures.encode(QStringLiteral("040320260858.mp3"), mono, mp3);
    const QString second = fixtures.encode(QStringLiteral("0403202609.mp3"), stereo, mp3);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    QFile::remove(mono);
    QFile::remove(stereo);
    const std::vector<std::int16_t> a = straightDecode(first);
    const std::vector<std::int16_t> b = straightDecode(second);
    ASSERT_EQ(a.size(), 120u * 44100 * 2);
    ASSERT_EQ(b.size(), 60u * 44100 * 2);

    const Instant from = *parseDateTime(QStringLiteral("04-03-2026 08:58:30"), Amsterdam);
    const Instant to = *parseDateTime(QStringLiteral("04-03-2026 09:00:50"), Amsterdam);
    const auto pieces = clip::clockPieces(from, to, 60 * NanosPerSecond, Amsterdam);
    ASSERT_EQ(pieces.size(), 3u);
    {
        JobControl control;
        const auto written =
            operations::splitIntoClockTracks(build(from, to), pieces, Amsterdam, control);
        ASSERT_TRUE(written) << written.message();
        ASSERT_EQ(written->files.size(), 3);
        EXPECT_EQ(ClipFixtures::read(written->files[0]).samples,
                  stereoFrames(a, 30 * 44100, 60 * 44100));
        EXPECT_EQ(ClipFixtures::read(written->files[1]).samples,
                  stereoFrames(a, 60 * 44100, 120 * 44100));
        EXPECT_EQ(ClipFixtures::read(written->files[2]).samples, stereoFrames(b, 0, 50 * 44100));
    }

    // Bytes that are no MP3 frame, in the middle of the first recording.
    QFile damaged(first);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    ASSERT_TRUE(damaged.seek(damaged.size() / 2));
    ASSERT_EQ(damaged.write(QByteArray(20000, '\x55')), 20000);
    damaged.close();
    JobControl control;
    const auto written =
        operations::splitIntoClockTracks(build(from, to), pieces, Amsterdam, control);
    ASSERT_TRUE(written) << written.message();
    ASSERT_EQ(written->files.size(), 3);
    EXPECT_EQ(ClipFixtures::read(written->files[0]).frames, 30 * 44100);
    EXPECT_EQ(ClipFixtures::read(written->files[1]).frames, 60 * 44100);
    EXPECT_EQ(ClipFixtures::read(written->files[2]).samples, stereoFrames(b, 0, 50 * 44100));
}

} // namespace
