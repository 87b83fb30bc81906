// Playback made ready where the cursor is put: a source is opened and positioned on a thread
// of its own, a new position cancels and replaces it, Play takes it only for the file and the
// frame it was made for, and what it then plays starts at the exact sample a fresh decoder
// gives there.
#include "audio/decode/PlaybackPreparer.h"

#include "audio/decode/AudioDecoder.h"
#include "audio/decode/PlaybackPipeline.h"
#include "support/AudioFixtures.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using audio::PlaybackPreparer;
using audio::SampleSource;
using audio::SourceOpener;
using fixtures::words;

constexpr int Rate = 44100;

// What the stand-in sources saw: every open, and the frames they were positioned at.
struct Log {
    std::mutex mutex;
    std::condition_variable changed;
    int opens = 0;
    int cancelledOpens = 0;
    std::vector<std::int64_t> seeks;
    bool holdOpens = false; // opens wait until this is false again or they are cancelled

    void release() {
        std::lock_guard lock(mutex);
        holdOpens = false;
        changed.notify_all();
    }
    bool waitFor(const std::function<bool()>& condition) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), condition);
    }
};

class StandInSource : public SampleSource {
public:
    explicit StandInSource(Log& log) : log_(log) {}
    int sampleRate() const override { return Rate; }
    int channels() const override { return 1; }
    void setOutput(const audio::OutputFormat& format) override { format_ = format; }
    const audio::OutputFormat& output() const override { return format_; }
    bool seek(std::int64_t frame, audio::SeekPrecision) override {
        std::lock_guard lock(log_.mutex);
        log_.seeks.push_back(frame);
        log_.changed.notify_all();
        return true;
    }
    void setEnd(std::int64_t) override {}
    audio::DecodedBlock read() override { return {}; }
    bool damaged() const override { return false; }
    bool cancelled() const override { return false; }
    bool exactSeekDecodesFromStart() const override { return false; }

private:
    Log& log_;
    audio::OutputFormat format_;
};

// Opens stand-in sources; while the log holds opens, an open waits like a slow seek
// and gives up when cancelled.
SourceOpener standIn(Log& log) {
    return
        [&log](const std::atomic<bool>* cancel) -> zendarc::Result<std::unique_ptr<SampleSource>> {
            std::unique_lock lock(log.mutex);
            ++log.opens;
            log.changed.notify_all();
            while (log.holdOpens && !(cancel && *cancel))
                log.changed.wait_for(lock, std::chrono::milliseconds(2));
            if (cancel && *cancel) {
                ++log.cancelledOpens;
                log.changed.notify_all();
                return zendarc::Failure{"afgebroken", {}};
            }
            return std::unique_ptr<SampleSource>(std::make_unique<StandInSource>(log));
        };
}

} // namespace

// The source handed out is the one made for the last position; one made for a position the
// cursor has left is never played, and Play for any other file or frame opens afresh.
TEST(PlaybackPreparer, HandsOutOnlyWhatWasPreparedForTheFileAndFrame) {
    struct Case {
        const char* name;
        std::string key;
        std::int64_t frame;
        bool prepared;
    };
    const Case cases[] = {
        {"the last position", "a.mp3", 5000, true},
        {"a position the cursor left", "a.mp3", 1000, false},
        {"another file at the same frame", "b.mp3", 5000, false},
    };
    for (const Case& row : cases) {
        Log log;
        PlaybackPreparer preparer;
        preparer.prepare("a.mp3", standIn(log), 1000);
        preparer.prepare("a.mp3", standIn(log), 5000);
        ASSERT_TRUE(log.waitFor([&] {
            return std::find(log.seeks.begin(), log.seeks.end(), 5000) != log.seeks.end();
        })) << row.name;
        const int opensBeforePlay = log.opens;
        const SourceOpener opener = preparer.take(row.key, row.frame, standIn(log));
        auto opened = opener(nullptr);
        ASSERT_TRUE(opened) << row.name;
        EXPECT_EQ(log.opens - opensBeforePlay, row.prepared ? 0 : 1) << row.name;
        if (row.prepared) {
            // The pipeline positions it again where it stands; the prepared seek was there.
            EXPECT_EQ(log.seeks.back(), 5000) << row.name;
        }
    }
}

// A preparation is handed out once: a second Play from the same place opens afresh, as does
// Play after clear() (another file loaded).
TEST(PlaybackPreparer, APreparationIsHandedOutOnceAndClearForgetsIt) {
    Log log;
    PlaybackPreparer preparer;
    preparer.prepare("a.mp3", standIn(log), 300);
    ASSERT_TRUE(log.waitFor([&] { return !log.seeks.empty(); }));
    ASSERT_TRUE(preparer.take("a.mp3", 300, standIn(log))(nullptr));
    EXPECT_EQ(log.opens, 1);
    ASSERT_TRUE(preparer.take("a.mp3", 300, standIn(log))(nullptr));
    EXPECT_EQ(log.opens, 2);

    preparer.prepare("a.mp3", standIn(log), 700);
    ASSERT_TRUE(log.waitFor([&] { return log.seeks.size() == 2; }));
    preparer.clear();
    ASSERT_TRUE(preparer.take("a.mp3", 700, standIn(log))(nullptr));
    EXPECT_EQ(log.opens, 4);
}

// A cursor moved while the source is still being positioned cancels that work at once, and
// Play during the preparation for its own frame waits for it instead of opening a second time.
TEST(PlaybackPreparer, AMovedCursorCancelsTheWorkAndPlayWaitsForItsOwn) {
    Log log;
    log.holdOpens = true;
    PlaybackPreparer preparer;
    preparer.prepare("a.mp3", standIn(log), 1000);
    ASSERT_TRUE(log.waitFor([&] { return log.opens == 1; }));
    preparer.prepare("a.mp3", standIn(log), 9000);
    ASSERT_TRUE(log.waitFor([&] { return log.cancelledOpens == 1 && log.opens == 2; }))
        << "the preparation the cursor left went on";

    const SourceOpener opener = preparer.take("a.mp3", 9000, standIn(log));
    zendarc::Result<std::unique_ptr<SampleSource>> opened = zendarc::Failure{"niet", {}};
    std::thread play([&] { opened = opener(nullptr); });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    log.release();
    play.join();
    ASSERT_TRUE(opened);
    EXPECT_EQ(log.opens, 2) << "Play opened the file again instead of taking the preparation";
    EXPECT_EQ(log.cancelledOpens, 1);
}

// Playback from a prepared position starts at the exact sample: the prepared MP3 decoder, once
// the pipeline has positioned it again, gives the very samples a straight decode has there.
// A decoder that has read since its seek goes back when asked to seek there again.
TEST(PlaybackPreparer, PreparedPlaybackStartsAtTheExactSample) {
    AudioFixtures fixtures;
    const QString file = fixtures.make(QStringLiteral("twenty.mp3"), Rate, 2, 20.0,
                                       words({"-c:a", "libmp3lame", "-b:a", "128k"}));
    ASSERT_FALSE(file.isEmpty());
    const std::vector<std::int16_t> whole = AudioFixtures::ffmpegDecode(file);
    const audio::OutputFormat int16{audio::SampleType::Int16, Rate, 2};
    const auto firstSamples = [&](SampleSource& source, std::int64_t at) {
        std::vector<std::int16_t> samples;
        if (!source.seek(at, audio::PlaybackPipeline::StartPrecision))
            return samples;
        while (samples.size() < 4096) {
            const audio::DecodedBlock block = source.read();
            if (block.frames == 0)
                break;
            EXPECT_TRUE(!samples.empty() || block.sourceFrame == at) << "from frame " << at;
            const auto* data = static_cast<const std::int16_t*>(block.data);
            samples.insert(samples.end(), data, data + block.frames * 2);
        }
        samples.resize(std::min<std::size_t>(samples.size(), 4096));
        return samples;
    };
    PlaybackPreparer preparer;
    for (const std::int64_t at : {std::int64_t{0}, std::int64_t{577}, std::int64_t{Rate + 1151},
                                  std::int64_t{7 * Rate + 3}, std::int64_t{17 * Rate + 999}}) {
        preparer.prepare(file.toStdString(), audio::fileSource(file.toStdString()), at);
        auto opened = preparer.take(file.toStdString(), at, [](const std::atomic<bool>*) {
            return zendarc::Result<std::unique_ptr<SampleSource>>(
                zendarc::Failure{"not prepared", {}});
        })(nullptr);
        ASSERT_TRUE(opened) << "from frame " << at << ": " << opened.message();
        SampleSource& source = **opened;
        source.setOutput(int16);
        const std::vector<std::int16_t> played = firstSamples(source, at);
        ASSERT_EQ(played.size(), 4096u) << "from frame " << at;
        const auto offset = static_cast<std::ptrdiff_t>(at * 2);
        EXPECT_TRUE(std::equal(played.begin(), played.end(), whole.begin() + offset))
            << "from frame " << at;
        // Seeking again where it stood after reading gives the same start, not what follows.
        EXPECT_EQ(firstSamples(source, at), played) << "again from frame " << at;
    }
}
