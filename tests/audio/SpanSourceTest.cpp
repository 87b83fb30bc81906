// The span source: parts of files and gaps laid on one frame axis, each part exactly as long
// as its stretch of clock time, compared sample for sample with straight decodes of the
// files; seeks anywhere; files of other rates and channel counts converted to the span's.
#include "audio/decode/SpanSource.h"

#include "audio/decode/PeakBuilder.h"
#include "audio/decode/PeakStore.h"
#include "support/AudioFixtures.h"
#include "units/Frames.h"

#include <QTest>
#include <cmath>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace {

using fixtures::words;

constexpr std::int64_t Second = 1'000'000'000;

struct Recording {
    QString path;
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples; // a straight decode by the ffmpeg command
};

// Files of distinct signals, so a part taken from the wrong place shows.
class SpanFiles : public testing::Test {
protected:
    static void SetUpTestSuite() {
        fixtures_ = new AudioFixtures;
        const auto make = [](const char* name, int rate, QStringList signal, double seconds,
                             QStringList options) {
            Recording recording;
            recording.path =
                fixtures_->makeSignal(QString::fromLatin1(name), rate, signal, seconds, options);
            recording.rate = rate;
            recording.channels = static_cast<int>(signal.size());
            recording.samples = AudioFixtures::ffmpegDecode(recording.path);
            return recording;
        };
        const QStringList pcm = words({"-c:a", "pcm_s16le"});
        a_ = new Recording(
            make("a.wav", 44100,
                 {QStringLiteral("0.5*sin(2*PI*300*t)"), QStringLiteral("0.3*sin(2*PI*710*t)")},
                 3.0, pcm));
        b_ = new Recording(
            make("b.wav", 44100,
                 {QStringLiteral("0.4*sin(2*PI*523*t+1)"), QStringLiteral("0.2*sin(2*PI*97*t)")},
                 3.0, pcm));
        mp3_ = new Recording(make("c.mp3", 44100,
                                  {QStringLiteral("0.4*sin(2*PI*1000*t)*sin(2*PI*3*t)"),
                                   QStringLiteral("0.4*sin(2*PI*250*t)")},
                                  4.0, words({"-c:a", "libmp3lame", "-b:a", "128k"})));
        mono_ = new Recording(
            make("mono.wav", 44100, {QStringLiteral("0.6*sin(2*PI*440*t)")}, 2.0, pcm));
        // One tone cut in two files at a frame, as a recorder makes them.
        const QString tone = fixtures_->makeSignal(
            QStringLiteral("tone.wav"), 44100,
            {QStringLiteral("0.5*sin(2*PI*441*t)"), QStringLiteral("0.5*sin(2*PI*441*t)")}, 2.0,
            pcm);
        for (const auto& [name, trim] : {std::pair{"tone-1.wav", words({"0s", "44100s"})},
                                         std::pair{"tone-2.wav", words({"44100s"})}}) {
            AudioFixtures::run(QStringLiteral("sox"),
                               QStringList{tone, fixtures_->path(QString::fromLatin1(name)),
                                           QStringLiteral("trim")} +
                                   trim);
        }
        toneFirst_ = new Recording{fixtures_->path(QStringLiteral("tone-1.wav")), 44100, 2, {}};
        toneSecond_ = new Recording{fixtures_->path(QStringLiteral("tone-2.wav")), 44100, 2, {}};
        slow_ = new Recording(
            make("slow.wav", 22050,
                 {QStringLiteral("0.5*sin(2*PI*200*t)"), QStringLiteral("0.5*sin(2*PI*200*t)")},
                 2.0, pcm));
    }
    static void TearDownTestSuite() {
        for (Recording* recording : {a_, b_, mp3_, mono_, slow_, toneFirst_, toneSecond_})
            delete recording;
        delete fixtures_;
    }

    static audio::SpanPiece piece(const Recording* file, std::int64_t first, std::int64_t end,
                                  std::int64_t startNanos, std::int64_t endNanos) {
        audio::SpanPiece piece;
        if (file != nullptr) {
            piece.file = file->path.toStdString();
            piece.fileRate = file->rate;
            piece.fileChannels = file->channels;
        }
        piece.firstFrame = first;
        piece.endFrame = end;
        piece.startNanos = startNanos;
        piece.endNanos = endNanos;
        return piece;
    }

    // Frames [start, end) of the span, read in whatever blocks the source delivers.
    static std::vector<std::int16_t> read(audio::SpanSource& source, std::int64_t start,
                                          std::int64_t end,
                                          std::vector<std::int64_t>* firsts = nullptr) {
        std::vector<std::int16_t> samples;
        EXPECT_TRUE(source.seek(start));
        source.setEnd(end);
        const auto width = static_cast<std::size_t>(source.output().channels);
        for (audio::DecodedBlock block = source.read(); block.frames > 0; block = source.read()) {
            if (firsts != nullptr)
                firsts->push_back(block.sourceFrame);
            const auto* data = static_cast<const std::int16_t*>(block.data);
            samples.insert(samples.end(), data, data + block.frames * width);
        }
        return samples;
    }

    // The span as the layout rules make it from the straight decodes, for files at the
    // span's rate: each part cut or padded to its stretch, gaps silent, mono on both sides.
    static std::vector<std::int16_t> expected(const audio::SpanLayout& layout,
                                              const std::vector<const Recording*>& files) {
        std::vector<std::int16_t> samples;
        const auto width = static_cast<std::size_t>(layout.channels);
        for (std::size_t i = 0; i < layout.pieces.size(); ++i) {
            const std::int64_t length = layout.pieceStart(i + 1, layout.sampleRate) -
                                        layout.pieceStart(i, layout.sampleRate);
            const Recording* file = files[i];
            for (std::int64_t f = 0; f < length; ++f) {
                const std::int64_t at = layout.pieces[i].firstFrame + f;
                const auto fileFrames =
                    file ? static_cast<std::int64_t>(file->samples.size()) / file->channels : 0;
                for (std::size_t c = 0; c < width; ++c) {
                    std::int16_t value = 0;
                    if (file && at < layout.pieces[i].endFrame && at < fileFrames) {
                        const auto channel =
                            std::min<std::size_t>(c, static_cast<std::size_t>(file->channels) - 1);
                        value = file->samples[static_cast<std::size_t>(at) *
                                                  static_cast<std::size_t>(file->channels) +
                                              channel];
                    }
                    samples.push_back(value);
                }
            }
        }
        return samples;
    }

    static inline AudioFixtures* fixtures_ = nullptr;
    static inline Recording* a_ = nullptr;
    static inline Recording* b_ = nullptr;
    static inline Recording* mp3_ = nullptr;
    static inline Recording* mono_ = nullptr;
    static inline Recording* slow_ = nullptr;
    static inline Recording* toneFirst_ = nullptr;
    static inline Recording* toneSecond_ = nullptr;
};

} // namespace

// Whole spans of files at one rate, read straight through: every frame where the layout
// puts it, read in blocks whose positions follow on.
TEST_F(SpanFiles, SpansReadAsTheirPartsLaidEndToEnd) {
    struct Case {
        const char* name;
        std::vector<audio::SpanPiece> pieces;
        std::vector<const Recording*> files;
    };
    const std::vector<Case> cases = {
        {"one part", {piece(a_, 0, 132300, 0, 3 * Second)}, {a_}},
        {"several parts from within their files",
         {piece(a_, 22050, 88200, 0, 1500 * Second / 1000),
          piece(b_, 1000, 45100, 1500 * Second / 1000, 2500 * Second / 1000),
          piece(a_, 0, 4410, 2500 * Second / 1000, 2600 * Second / 1000)},
         {a_, b_, a_}},
        {"a gap between two files",
         {piece(a_, 0, 44100, 0, Second), piece(nullptr, 0, 0, Second, 1750 * Second / 1000),
          piece(b_, 0, 44100, 1750 * Second / 1000, 2750 * Second / 1000)},
         {a_, nullptr, b_}},
        {"a part shorter than its stretch is padded, a longer one cut",
         {piece(a_, 88200, 132300, 0, 1400 * Second / 1000),
          piece(b_, 0, 132300, 1400 * Second / 1000, 2 * Second)},
         {a_, b_}},
        {"a part beyond its file's end is padded",
         {piece(b_, 110250, 200000, 0, 2 * Second)},
         {b_}},
        {"a mono file in a stereo span is heard on both sides",
         {piece(mono_, 0, 44100, 0, Second), piece(a_, 0, 44100, Second, 2 * Second)},
         {mono_, a_}},
        {"stretches that do not fall on whole frames round to the nearest",
         {piece(a_, 0, 30000, 0, 333'333'333), piece(b_, 0, 30000, 333'333'333, 666'666'667)},
         {a_, b_}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto layout = std::make_shared<audio::SpanLayout>(audio::makeSpanLayout(c.pieces));
        EXPECT_EQ(layout->sampleRate, 44100);
        EXPECT_EQ(layout->channels, 2);
        EXPECT_EQ(layout->frames(), units::framesIn(c.pieces.back().endNanos, 44100));
        audio::SpanSource source(layout, nullptr);
        source.setOutput({audio::SampleType::Int16, 0, 0});
        std::vector<std::int64_t> firsts;
        const std::vector<std::int16_t> samples = read(source, 0, -1, &firsts);
        const std::vector<std::int16_t> want = expected(*layout, c.files);
        ASSERT_EQ(samples.size(), want.size());
        EXPECT_TRUE(samples == want);
        EXPECT_FALSE(source.damaged());
        ASSERT_FALSE(firsts.empty());
        EXPECT_EQ(firsts.front(), 0);
        EXPECT_TRUE(std::is_sorted(firsts.begin(), firsts.end()));
    }
}

// A seek anywhere gives exactly the frames a straight read gives from there, across part
// boundaries, into and out of gaps, also into an MP3 file.
TEST_F(SpanFiles, SeeksLandOnTheVeryFrameAnywhereInTheSpan) {
    const std::vector<audio::SpanPiece> pieces = {
        piece(a_, 44100, 132300, 0, 2 * Second), piece(mp3_, 22050, 154350, 2 * Second, 5 * Second),
        piece(nullptr, 0, 0, 5 * Second, 5500 * Second / 1000),
        piece(b_, 0, 44100, 5500 * Second / 1000, 6500 * Second / 1000)};
    const auto layout = std::make_shared<audio::SpanLayout>(audio::makeSpanLayout(pieces));
    audio::SpanSource whole(layout, nullptr);
    whole.setOutput({audio::SampleType::Int16, 0, 0});
    const std::vector<std::int16_t> straight = read(whole, 0, -1);
    ASSERT_EQ(straight.size(), static_cast<std::size_t>(layout->frames()) * 2);
    const std::vector<std::int16_t> want = expected(*layout, {a_, mp3_, nullptr, b_});
    EXPECT_TRUE(straight == want);

    audio::SpanSource source(layout, nullptr);
    source.setOutput({audio::SampleType::Int16, 0, 0});
    struct Seek {
        const char* name;
        std::int64_t start;
        std::int64_t end;
    };
    const std::vector<Seek> seeks = {
        {"across the first boundary", 88200 - 700, 88200 + 700},
        {"exactly at a boundary", 88200, 88200 + 3000},
        {"deep inside the MP3 part", 176400 + 12345, 176400 + 20000},
        {"from the MP3 part into the gap", 220500 - 500, 220500 + 500},
        {"from the gap into the last part", 242550 - 300, 242550 + 300},
        {"back to the start", 0, 1000},
        {"the last frames", layout->frames() - 10, layout->frames()},
    };
    for (const Seek& seek : seeks) {
        SCOPED_TRACE(seek.name);
        const std::vector<std::int16_t> got = read(source, seek.start, seek.end);
        ASSERT_EQ(got.size(), static_cast<std::size_t>(seek.end - seek.start) * 2);
        EXPECT_TRUE(std::equal(got.begin(), got.end(), straight.begin() + seek.start * 2));
    }
}

// A file at another rate is resampled to the span's rate (the highest), to exactly its
// stretch; the files at the span's rate stay sample for sample as they are.
TEST_F(SpanFiles, AFileAtAnotherRateIsResampledToItsExactStretch) {
    const std::vector<audio::SpanPiece> pieces = {piece(a_, 0, 44100, 0, Second),
                                                  piece(slow_, 0, 44100, Second, 3 * Second)};
    const auto layout = std::make_shared<audio::SpanLayout>(audio::makeSpanLayout(pieces));
    ASSERT_EQ(layout->sampleRate, 44100);
    audio::SpanSource source(layout, nullptr);
    source.setOutput({audio::SampleType::Int16, 0, 0});
    const std::vector<std::int16_t> samples = read(source, 0, -1);
    ASSERT_EQ(samples.size(), 3u * 44100 * 2);
    EXPECT_TRUE(std::equal(a_->samples.begin(), a_->samples.begin() + 44100 * 2, samples.begin()));
    // The 200 Hz tone at half scale, in phase with the clock: compare with the tone itself
    // away from the edges, where the resampler's filter has settled.
    double error = 0;
    double energy = 0;
    for (std::int64_t f = 44100 + 2000; f < 3 * 44100 - 2000; ++f) {
        const double t = double(f - 44100) / 44100;
        const double tone = 0.5 * 32767 * std::sin(2 * M_PI * 200 * t);
        const double got = samples[static_cast<std::size_t>(f) * 2];
        error += (got - tone) * (got - tone);
        energy += tone * tone;
    }
    EXPECT_LT(error / energy, 1e-4);

    // A seek into the resampled part lands on the same frames as the straight read.
    const std::int64_t at = 44100 + 30000;
    const std::vector<std::int16_t> after = read(source, at, at + 2000);
    ASSERT_EQ(after.size(), 4000u);
    int worst = 0;
    for (std::size_t i = 0; i < after.size(); ++i)
        worst = std::max(worst, std::abs(after[i] - samples[static_cast<std::size_t>(at) * 2 + i]));
    EXPECT_LE(worst, 2);
}

// Output at another rate than the span's (the sound card's) goes through one resampler: a
// tone cut in two files stays a clean tone across the cut, and positions stay on the span's
// axis.
TEST_F(SpanFiles, OutputAtTheDevicesRateIsSeamlessAcrossParts) {
    const std::vector<audio::SpanPiece> pieces = {piece(toneFirst_, 0, 44100, 0, Second),
                                                  piece(toneSecond_, 0, 44100, Second, 2 * Second)};
    const auto layout = std::make_shared<audio::SpanLayout>(audio::makeSpanLayout(pieces));
    audio::SpanSource source(layout, nullptr);
    source.setOutput({audio::SampleType::Float32, 48000, 2});
    std::vector<std::int64_t> firsts;
    ASSERT_TRUE(source.seek(22050));
    source.setEnd(66150);
    std::vector<float> left;
    for (audio::DecodedBlock block = source.read(); block.frames > 0; block = source.read()) {
        firsts.push_back(block.sourceFrame);
        const auto* data = static_cast<const float*>(block.data);
        for (std::size_t f = 0; f < block.frames; ++f)
            left.push_back(data[2 * f]);
    }
    EXPECT_NEAR(double(left.size()), 48000.0, 2.0);
    // A pure tone satisfies x[n-1] + x[n+1] = 2 cos(w) x[n]; a click or a restarted
    // resampler at the cut (24000 frames in) would not.
    const double twoCos = 2 * std::cos(2 * M_PI * 441 / 48000);
    double worst = 0;
    for (std::size_t n = 200; n + 200 < left.size(); ++n)
        worst = std::max(worst, std::abs(left[n - 1] + left[n + 1] - twoCos * left[n]));
    EXPECT_LT(worst, 2e-3);
    ASSERT_FALSE(firsts.empty());
    EXPECT_EQ(firsts.front(), 22050);
    EXPECT_TRUE(std::is_sorted(firsts.begin(), firsts.end()));
    EXPECT_LT(firsts.back(), 66150);
}

// A file that is gone by the time the span is read is silence for its stretch and counts as
// damage; the parts around it play on.
TEST_F(SpanFiles, AMissingFileIsSilenceAndDamage) {
    std::vector<audio::SpanPiece> pieces = {piece(a_, 0, 44100, 0, Second),
                                            piece(b_, 0, 44100, Second, 2 * Second),
                                            piece(a_, 0, 44100, 2 * Second, 3 * Second)};
    pieces[1].file = fixtures_->path(QStringLiteral("gone.wav")).toStdString();
    const auto layout = std::make_shared<audio::SpanLayout>(audio::makeSpanLayout(pieces));
    audio::SpanSource source(layout, nullptr);
    source.setOutput({audio::SampleType::Int16, 0, 0});
    const std::vector<std::int16_t> samples = read(source, 0, -1);
    ASSERT_EQ(samples.size(), 3u * 44100 * 2);
    EXPECT_TRUE(std::all_of(samples.begin() + 44100 * 2, samples.begin() + 88200 * 2,
                            [](std::int16_t v) { return v == 0; }));
    EXPECT_TRUE(std::equal(a_->samples.begin(), a_->samples.begin() + 44100 * 2,
                           samples.begin() + 88200 * 2));
    EXPECT_TRUE(source.damaged());
}

// The peaks of the part in view are built before the rest: when the first of them arrive,
// the start of the span has none yet; in the end all are there.
TEST_F(SpanFiles, PeaksOfTheWantedRangeComeFirst) {
    const std::vector<audio::SpanPiece> pieces = {piece(a_, 0, 132300, 0, 3 * Second),
                                                  piece(b_, 0, 132300, 3 * Second, 6 * Second),
                                                  piece(a_, 0, 132300, 6 * Second, 9 * Second)};
    const auto layout = std::make_shared<audio::SpanLayout>(audio::makeSpanLayout(pieces));
    auto store = std::make_shared<audio::PeakStore>(2);
    const auto hasPeaks = [&](std::int64_t from, std::int64_t to) {
        std::vector<audio::Peak> columns;
        store->columns(double(from), double(to - from) / 16, 16, columns);
        return std::none_of(columns.begin(), columns.end(),
                            [](const audio::Peak& peak) { return peak.empty(); });
    };
    bool firstSeen = false;
    bool wantedFirst = false;
    bool startFirst = true;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    audio::PeakResult result;
    audio::PeakBuilder builder(
        audio::SpanSource::opener(layout), 44100, layout->frames(), store,
        [&] {
            if (std::exchange(firstSeen, true))
                return;
            wantedFirst = hasPeaks(3 * 44100, 6 * 44100);
            startFirst = hasPeaks(0, 44100);
        },
        [&](const audio::PeakResult& r) {
            std::lock_guard lock(mutex);
            result = r;
            done = true;
            finished.notify_all();
        },
        3 * 44100, 6 * 44100, 1);
    {
        std::unique_lock lock(mutex);
        finished.wait(lock, [&] { return done; });
    }
    EXPECT_TRUE(wantedFirst);
    EXPECT_FALSE(startFirst);
    EXPECT_EQ(result.frames, 9 * 44100);
    EXPECT_FALSE(result.damaged);
    EXPECT_TRUE(hasPeaks(0, 9 * 44100));
}

// The span's format: the highest rate and the most channels among its files; only gaps
// give 44.1 kHz stereo.
TEST(SpanLayout, TakesTheHighestRateAndTheMostChannels) {
    const auto file = [](int rate, int channels) {
        audio::SpanPiece piece;
        piece.file = "x.wav";
        piece.fileRate = rate;
        piece.fileChannels = channels;
        return piece;
    };
    struct Case {
        std::vector<audio::SpanPiece> pieces;
        int rate;
        int channels;
    };
    const std::vector<Case> cases = {
        {{file(22050, 1)}, 22050, 1},
        {{file(22050, 2), file(48000, 1), audio::SpanPiece{}}, 48000, 2},
        {{audio::SpanPiece{}}, 44100, 2},
    };
    for (const Case& c : cases) {
        const audio::SpanLayout layout = audio::makeSpanLayout(c.pieces);
        EXPECT_EQ(layout.sampleRate, c.rate);
        EXPECT_EQ(layout.channels, c.channels);
    }
}
