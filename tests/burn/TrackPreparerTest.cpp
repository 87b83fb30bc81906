// The preparation phases on their own: long tracks decoded in parts must join to exactly
// the straight decode, and a damaged file must still be reported.
#include "TrackPreparer.h"

#include "BurnFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace burntest;

namespace {

struct Outcome {
    bool cached = false;
    QString failure;
    int failedTrack = -1;
};

Outcome prepare(TrackPreparer& preparer, const QStringList& files) {
    Outcome outcome;
    bool done = false;
    QObject::connect(&preparer, &TrackPreparer::analysed, &preparer,
                     [&] { preparer.startReading(); });
    QObject::connect(&preparer, &TrackPreparer::cached, &preparer, [&] {
        outcome.cached = true;
        done = true;
    });
    QObject::connect(&preparer, &TrackPreparer::failed, &preparer,
                     [&](int track, const QString& reason) {
                         outcome.failedTrack = track;
                         outcome.failure = reason;
                         done = true;
                     });
    preparer.startAnalysing(files);
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return outcome;
}

class PartDecoding : public testing::Test {
protected:
    void SetUp() override { TrackPreparer::setMinimumPartFrames(2 * 44100); }
    void TearDown() override { TrackPreparer::setMinimumPartFrames(30 * 44100); }
    QTemporaryDir dir;
};

TEST_F(PartDecoding, partsJoinToTheStraightDecode) {
    // Formats at 44.1 kHz are split; the 48 kHz one is resampled and decoded straight.
    const std::vector<std::pair<QString, QString>> kinds = {
        {QStringLiteral("44100-2-128k-21s.mp3"), QStringLiteral("-c:a libmp3lame -b:a 128k")},
        {QStringLiteral("44100-2-16-21s.wav"), QStringLiteral("-c:a pcm_s16le")},
        {QStringLiteral("44100-2-q4-21s.ogg"), QStringLiteral("-c:a libvorbis -q:a 4")},
        {QStringLiteral("48000-2-128k-21s.mp3"), QStringLiteral("-c:a libmp3lame -b:a 128k")}};
    QStringList files;
    for (const auto& [name, codec] : kinds) {
        files.append(dir.filePath(name));
        ASSERT_TRUE(makeTone(files.back(), 21.3,
                             name.startsWith(QLatin1String("48000")) ? 48000 : 44100, codec));
    }
    // One file a run: the whole machine goes to its parts.
    for (int i = 0; i < files.size(); ++i) {
        TrackPreparer preparer;
        const Outcome outcome = prepare(preparer, {files[i]});
        ASSERT_TRUE(outcome.cached) << outcome.failure.toStdString();
        const QByteArray reference = referenceAudio(files[i]);
        ASSERT_FALSE(reference.isEmpty());
        EXPECT_EQ(preparer.frames()[0], reference.size() / 4) << kinds[i].first.toStdString();
        EXPECT_TRUE(readFile(preparer.cacheFile(0)) == reference) << kinds[i].first.toStdString();
    }
}

TEST_F(PartDecoding, truncatedFileFallsBackAndReportsTheDamage) {
    const QString whole = dir.filePath(QStringLiteral("44100-2-128k-30s.mp3"));
    ASSERT_TRUE(makeTone(whole, 30.0, 44100, QStringLiteral("-c:a libmp3lame -b:a 128k")));
    // The header still promises 30 seconds; only the first third is there.
    const QString cut = dir.filePath(QStringLiteral("44100-2-128k-cut.mp3"));
    QFile out(cut);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    const QByteArray bytes = readFile(whole);
    out.write(bytes.left(bytes.size() / 3));
    out.close();
    TrackPreparer preparer;
    const Outcome outcome = prepare(preparer, {cut});
    if (outcome.cached) {
        // The decoder may take a cut at a frame boundary as the end: then the length is what
        // decodes.
        EXPECT_EQ(readFile(preparer.cacheFile(0)), referenceAudio(cut));
    } else {
        EXPECT_EQ(outcome.failedTrack, 0);
        EXPECT_FALSE(outcome.failure.isEmpty());
    }
}

} // namespace
