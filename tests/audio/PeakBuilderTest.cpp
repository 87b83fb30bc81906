// The waveform of a WAV read straight from the file: a file that another program shortens
// while it is read ends the waveform early as damaged, and the process lives on. A tap sees
// every sample once; a thread that stands still holds up one segment of a decode, no more.
#include "audio/decode/PeakBuilder.h"

#include "audio/decode/PeakStore.h"
#include "support/AudioFixtures.h"

#include <QStringList>
#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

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

namespace {

// Keeps what each stretch gave, to lay the stretches side by side afterwards.
class CollectingTap : public audio::SampleTap {
public:
    struct Stretch {
        std::int64_t first = -1;
        std::vector<std::int16_t> samples;
        std::int64_t delivered = -1;
        bool damaged = false;
    };

    void prepare(std::size_t stretches, int sampleRate, int channels) override {
        stretches_.resize(stretches);
        sampleRate_ = sampleRate;
        channels_ = channels;
    }
    void begin(std::size_t stretch, std::int64_t firstFrame) override {
        stretches_.at(stretch).first = firstFrame;
    }
    void samples(std::size_t stretch, const std::int16_t* interleaved,
                 std::size_t frames) override {
        auto& kept = stretches_.at(stretch).samples;
        kept.insert(kept.end(), interleaved,
                    interleaved + frames * static_cast<std::size_t>(channels_));
    }
    void end(std::size_t stretch, std::int64_t delivered, bool damaged) override {
        stretches_.at(stretch).delivered = delivered;
        stretches_.at(stretch).damaged = damaged;
    }

    // The stretches one after another, or a description of where they do not join.
    std::vector<std::int16_t> joined(std::string& fault) const {
        std::vector<std::int16_t> all;
        std::int64_t next = 0;
        for (const Stretch& stretch : stretches_) {
            if (stretch.first < 0)
                continue;
            if (stretch.first != next)
                fault = "a stretch starts at " + std::to_string(stretch.first) + ", not " +
                        std::to_string(next);
            if (stretch.delivered * channels_ != std::int64_t(stretch.samples.size()))
                fault = "a stretch's count differs from its samples";
            all.insert(all.end(), stretch.samples.begin(), stretch.samples.end());
            next = stretch.first + stretch.delivered;
        }
        return all;
    }

    int sampleRate_ = 0;
    int channels_ = 0;
    std::vector<Stretch> stretches_;
};

std::vector<std::int16_t> straightDecode(const QString& file) {
    auto opened = audio::AudioDecoder::open(file.toStdString());
    std::vector<std::int16_t> all;
    if (!opened)
        return all;
    audio::AudioDecoder& decoder = **opened;
    decoder.setOutput({audio::SampleType::Int16, 0, 0});
    for (audio::DecodedBlock block = decoder.read(); block.frames > 0; block = decoder.read()) {
        const auto* samples = static_cast<const std::int16_t*>(block.data);
        all.insert(all.end(), samples,
                   samples + block.frames * static_cast<std::size_t>(decoder.channels()));
    }
    return all;
}

} // namespace

// A tap sees each sample the builder reads exactly once, at its place: the stretches join to
// what a straight decode gives, for a WAV read from the file and for decoded formats.
TEST(PeakBuilderTap, StretchesJoinToTheWholeFile) {
    AudioFixtures fixtures;
    const struct {
        const char* name;
        QStringList options;
    } files[] = {
        {"tap-44100-2-16.wav", {u"-c:a"_s, u"pcm_s16le"_s}},
        {"tap-44100-2.ogg", {u"-c:a"_s, u"libvorbis"_s}},
        {"tap-22050-1.mp3", {u"-c:a"_s, u"libmp3lame"_s, u"-ar"_s, u"22050"_s, u"-ac"_s, u"1"_s}},
    };
    for (const auto& row : files) {
        const QString file =
            fixtures.make(QString::fromLatin1(row.name), 44100, 2, 130.0, row.options);
        ASSERT_FALSE(file.isEmpty()) << row.name;
        auto opened = audio::AudioDecoder::open(file.toStdString());
        ASSERT_TRUE(opened) << opened.message();
        const audio::StreamInfo info = (*opened)->info();
        const std::vector<std::int16_t> reference = straightDecode(file);
        for (const unsigned threads : {1u, 4u}) {
            CollectingTap tap;
            Finished finished;
            {
                audio::PeakBuilder builder(
                    file.toStdString(), info, audio::estimateLength(info).frames,
                    std::make_shared<audio::PeakStore>(info.channels), nullptr,
                    [&](const audio::PeakResult& result) { finished.set(result); }, threads,
                    audio::AudioDecoder::open, {&tap});
                ASSERT_TRUE(finished.wait()) << row.name;
            }
            EXPECT_EQ(tap.sampleRate_, info.sampleRate) << row.name;
            std::string fault;
            const std::vector<std::int16_t> joined = tap.joined(fault);
            EXPECT_EQ(fault, "") << row.name << ", " << threads << " threads";
            EXPECT_EQ(std::int64_t(joined.size()), finished.result.frames * info.channels)
                << row.name << ", " << threads << " threads";
            EXPECT_TRUE(joined == reference) << row.name << ", " << threads << " threads";
        }
    }
}

namespace {

// A steady tone of known length. Given a release, it stands still when it reads outside
// [runsFrom, runsTo) until the test lets it go, as a thread on a busy core does.
class StallingSource : public audio::SampleSource {
public:
    static constexpr int Rate = 44100;

    StallingSource(std::int64_t frames, std::shared_future<void> release, std::int64_t runsFrom,
                   std::int64_t runsTo, const std::atomic<bool>* cancel)
        : frames_(frames), release_(std::move(release)), runsFrom_(runsFrom), runsTo_(runsTo),
          cancel_(cancel), samples_(2 * BlockFrames, 1000) {}
    int sampleRate() const override { return Rate; }
    int channels() const override { return 2; }
    void setOutput(const audio::OutputFormat& format) override { output_ = format; }
    const audio::OutputFormat& output() const override { return output_; }
    bool seek(std::int64_t frame, audio::SeekPrecision) override {
        position_ = frame;
        return true;
    }
    void setEnd(std::int64_t frame) override { end_ = frame < 0 ? frames_ : frame; }
    audio::DecodedBlock read() override {
        if (release_.valid() && (position_ < runsFrom_ || position_ >= runsTo_))
            while (!cancelled() &&
                   release_.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
            }
        const std::int64_t stop = std::min(end_, frames_);
        if (cancelled() || position_ >= stop)
            return {};
        const audio::DecodedBlock block{
            samples_.data(),
            static_cast<std::size_t>(std::min<std::int64_t>(BlockFrames, stop - position_)),
            position_};
        position_ += static_cast<std::int64_t>(block.frames);
        return block;
    }
    bool damaged() const override { return false; }
    bool cancelled() const override { return cancel_ && cancel_->load(); }
    bool exactSeekDecodesFromStart() const override { return false; }

private:
    static constexpr std::int64_t BlockFrames = 4096;
    std::int64_t frames_;
    std::shared_future<void> release_;
    std::int64_t runsFrom_;
    std::int64_t runsTo_;
    const std::atomic<bool>* cancel_;
    std::vector<std::int16_t> samples_;
    audio::OutputFormat output_;
    std::int64_t position_ = 0;
    std::int64_t end_ = 0;
};

} // namespace

// While one thread stands still in a segment, the other decodes every segment that thread
// has not begun: a slow core holds up a small part of the waveform, not its share. With a
// minute in view the thread stalls after the view is in, in the rest.
TEST(PeakBuilderSegments, StalledThreadHoldsUpOneSegment) {
    constexpr std::int64_t Frames = 300 * StallingSource::Rate;
    constexpr std::int64_t Middle = Frames / 2;
    const struct {
        const char* name;
        std::int64_t firstWanted;
        std::int64_t endWanted;
    } views[] = {
        {"the whole in view", 0, Frames},
        {"a minute in the middle in view", Middle, Middle + 60 * StallingSource::Rate},
    };
    for (const auto& view : views) {
        std::promise<void> release;
        const std::shared_future<void> released = release.get_future().share();
        std::atomic<int> opened{0};
        const audio::SourceOpener open = [&](const std::atomic<bool>* cancel)
            -> zendarc::Result<std::unique_ptr<audio::SampleSource>> {
            return std::unique_ptr<audio::SampleSource>(std::make_unique<StallingSource>(
                Frames, opened++ == 0 ? released : std::shared_future<void>(),
                view.endWanted < Frames ? view.firstWanted : 0,
                view.endWanted < Frames ? view.endWanted : 0, cancel));
        };
        auto store = std::make_shared<audio::PeakStore>(2);
        Finished finished;
        audio::PeakBuilder builder(
            open, StallingSource::Rate, Frames, store, nullptr,
            [&](const audio::PeakResult& result) { finished.set(result); }, view.firstWanted,
            view.endWanted, 2);
        const std::int64_t buckets =
            (Frames + audio::PeakStore::BucketFrames - 1) / audio::PeakStore::BucketFrames;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (store->writtenBuckets() < buckets * 3 / 4 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_GE(store->writtenBuckets(), buckets * 3 / 4) << view.name;
        release.set_value();
        ASSERT_TRUE(finished.wait()) << view.name;
        EXPECT_FALSE(finished.result.damaged) << view.name;
        EXPECT_EQ(store->writtenBuckets(), buckets) << view.name;
    }
}
