// The waveform of a WAV read straight from the file: a file that another program shortens
// while it is read ends the waveform early as damaged, and the process lives on.
#include "audio/decode/PeakBuilder.h"

#include "audio/decode/PeakStore.h"
#include "support/AudioFixtures.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <unistd.h>

namespace {

struct Finished {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    audio::PeakResult result;

    void set(const audio::PeakResult& value) {
        std::lock_guard lock(mutex);
        result = value;
        done = true;
        changed.notify_all();
    }
    bool wait() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [this] { return done; });
    }
};

} // namespace

TEST(PeakBuilderWav, FileShortenedWhileReadEndsAsDamaged) {
    AudioFixtures fixtures;
    // Long enough for four reading threads; a hole of silence, so it costs no disk space.
    const std::int64_t frames = 100 * 44100;
    const QString file = fixtures.sparseWav(QStringLiteral("100s-44100-2-16.wav"), 44100, 2,
                                            quint32(frames * 4), 44 + frames * 4);
    ASSERT_FALSE(file.isEmpty());
    auto opened = audio::AudioDecoder::open(file.toStdString());
    ASSERT_TRUE(opened) << opened.message();
    const std::unique_ptr<audio::AudioDecoder> decoder = std::move(*opened);
    const std::int64_t keptBytes = 44 + 5 * 44100 * 4;

    for (const unsigned threads : {1u, 4u}) {
        ASSERT_EQ(::truncate(file.toLocal8Bit().constData(), 44 + frames * 4), 0);
        auto store = std::make_shared<audio::PeakStore>(2);
        Finished finished;
        std::once_flag shortened;
        // After the first batch of peaks the file loses all but its first five seconds.
        const auto progress = [&] {
            std::call_once(shortened, [&] {
                EXPECT_EQ(::truncate(file.toLocal8Bit().constData(), keptBytes), 0);
            });
        };
        {
            audio::PeakBuilder builder(
                file.toStdString(), decoder->info(), frames, store, progress,
                [&](const audio::PeakResult& result) { finished.set(result); }, threads);
            ASSERT_TRUE(finished.wait()) << threads << " threads";
        }
        EXPECT_TRUE(finished.result.damaged) << threads << " threads";
        EXPECT_FALSE(finished.result.cancelled);
        EXPECT_GE(finished.result.frames, 0);
        EXPECT_LT(finished.result.frames, frames) << threads << " threads";
    }
}
