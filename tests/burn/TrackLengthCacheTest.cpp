// The frame counts behind the size estimate: a bounded pool of counts, the header's
// estimate at once and the exact figure when its count ends, and a cache that can be
// dropped while counts run.
#include "burn/TrackLengthCache.h"

#include "burn/CdLayout.h"
#include "burn/FakeLibburn.h"
#include "burn/LibburnWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

constexpr std::int64_t FramesPerSecond = 44100;

QString writeSilence(const QString& file, int seconds) {
    const quint32 bytes = static_cast<quint32>(seconds) * 44100 * 4;
    QByteArray data("RIFF");
    const auto put = [&data](quint32 value, int size) {
        char raw[4];
        qToLittleEndian(value, raw);
        data.append(raw, size);
    };
    put(36 + bytes, 4);
    data.append("WAVEfmt ");
    for (const auto& [value, size] : std::initializer_list<std::pair<quint32, int>>{
             {16, 4}, {1, 2}, {2, 2}, {44100, 4}, {44100 * 4, 4}, {4, 2}, {16, 2}})
        put(value, size);
    data.append("data");
    put(bytes, 4);
    data.append(QByteArray(static_cast<qsizetype>(bytes), '\0'));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size())
        return {};
    return file;
}

bool pumpUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// Counts that wait until the test lets them end, and what they saw.
struct GatedCounts {
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    int mostAtOnce = 0;
    int started = 0;
    bool open = false;
    std::int64_t frames = 0; // what each count answers

    TrackLengthCache::CountFunction function() {
        return [this](const std::filesystem::path&, const std::atomic<bool>* stop) {
            std::unique_lock lock(mutex);
            ++started;
            mostAtOnce = std::max(mostAtOnce, ++running);
            changed.notify_all();
            // The stop flag is set by the cache, which does not know this condition: look
            // at it now and then, as a decoder does between packets.
            while (!changed.wait_for(lock, std::chrono::milliseconds(1),
                                     [&] { return open || stop->load(); })) {
            }
            --running;
            if (stop->load())
                return CdAudioSource::Result(zendarc::Failure{"afgebroken", {}});
            return CdAudioSource::Result(frames);
        };
    }
    void release() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    int startedCount() {
        std::lock_guard lock(mutex);
        return started;
    }
};

class TrackLengthCacheTest : public testing::Test {
protected:
    QString track(const QString& name, int seconds) {
        return writeSilence(folder.filePath(name), seconds);
    }
    QTemporaryDir folder;
    GatedCounts counts;
};

} // namespace

TEST_F(TrackLengthCacheTest, estimateComesAtOnceAndTheExactSizeWhenTheCountEnds) {
    counts.frames = 7 * FramesPerSecond;
    auto lengths = std::make_shared<TrackLengthCache>(2, counts.function());
    LibburnWriter::Timing timing;
    LibburnWriter writer(std::make_shared<FakeLibburn>(), timing);
    writer.useTrackLengths(lengths);
    QSignalSpy changes(&writer, &CdWriter::EstimatedWriteSizeChanged);
    writer.setWriteMode(cdlayout::ModeSessionAtOnce);
    writer.AddTrack(track(QStringLiteral("five.wav"), 5));
    // The count has not ended: the header's five seconds.
    EXPECT_EQ(writer.EstimatedWriteSize(),
              cdlayout::sectorsForFrames(5 * FramesPerSecond) * cdlayout::ReportedBlockBytes);
    EXPECT_EQ(changes.size(), 0);
    counts.release();
    ASSERT_TRUE(pumpUntil([&] { return changes.size() == 1; }));
    EXPECT_EQ(writer.EstimatedWriteSize(),
              cdlayout::sectorsForFrames(7 * FramesPerSecond) * cdlayout::ReportedBlockBytes);
    writer.Shutdown();
}

TEST_F(TrackLengthCacheTest, countsRunOnABoundedPoolOncePerFile) {
    auto lengths = std::make_shared<TrackLengthCache>(2, counts.function());
    QStringList files;
    for (int i = 0; i < 6; ++i)
        files.append(track(QStringLiteral("t%1.wav").arg(i), 1));
    for (const QString& file : files) {
        lengths->prefetch(file);
        lengths->prefetch(file);
    }
    {
        std::unique_lock lock(counts.mutex);
        counts.changed.wait(lock, [&] { return counts.running == 2; });
    }
    counts.release();
    for (const QString& file : files)
        EXPECT_TRUE(lengths->frames(file).has_value());
    EXPECT_EQ(counts.mostAtOnce, 2);
    EXPECT_EQ(counts.startedCount(), 6);
}

// Closing the program drops the cache while counts run and wait: it stops them instead of
// waiting for them, and whoever waits for a count hears that it ended.
TEST_F(TrackLengthCacheTest, droppingTheCacheStopsCountsUnderWay) {
    auto lengths = std::make_unique<TrackLengthCache>(1, counts.function());
    const QString first = track(QStringLiteral("first.wav"), 1);
    const QString second = track(QStringLiteral("second.wav"), 1);
    lengths->prefetch(first);
    lengths->prefetch(second);
    const auto queued = lengths->find(second);
    ASSERT_TRUE(queued.has_value());
    {
        std::unique_lock lock(counts.mutex);
        counts.changed.wait(lock, [&] { return counts.running == 1; });
    }
    lengths.reset();
    EXPECT_EQ(counts.startedCount(), 1);
    ASSERT_EQ(queued->wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_FALSE(queued->get().ok());
}

TEST_F(TrackLengthCacheTest, realCountsMatchTheDecodedLength) {
    TrackLengthCache lengths;
    const QString file = track(QStringLiteral("four.wav"), 4);
    EXPECT_EQ(lengths.estimatedFrames(file), 4 * FramesPerSecond);
    const auto counted = lengths.frames(file);
    ASSERT_TRUE(counted.has_value());
    ASSERT_TRUE(counted->ok()) << counted->message();
    EXPECT_EQ(counted->value(), 4 * FramesPerSecond);
    EXPECT_EQ(lengths.knownFrames(file), 4 * FramesPerSecond);
    EXPECT_EQ(lengths.estimatedFrames(folder.filePath(QStringLiteral("missing.wav"))), 0);
}
