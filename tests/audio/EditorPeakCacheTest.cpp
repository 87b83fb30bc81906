// Opening with a peak cache: stored peaks that fit the opened file are the whole waveform at
// once, with no peak decode; a miss, or stored peaks that do not fit the file, decode as
// without a cache; zoomed in below the stored buckets the view draws decoded samples; saving
// still decodes the file itself.
#include "audio/decode/AudioDecoder.h"
#include "audio/decode/PeakCache.h"
#include "audio/decode/PeakStore.h"
#include "audio/editor/FfmpegAudioEditor.h"
#include "audio/editor/WaveformView.h"
#include "files/FileNames.h"
#include "support/AudioFixtures.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using fixtures::words;

class FakePeakCache : public audio::PeakCache {
public:
    std::optional<audio::StoredPeaks> find(const std::filesystem::path& file,
                                           const audio::StreamShape& opened) override {
        askedFile = file;
        askedShape = opened;
        ++asked;
        return answer;
    }
    std::optional<audio::StoredPeaks> answer;
    std::filesystem::path askedFile;
    audio::StreamShape askedShape;
    int asked = 0;
};

constexpr std::int64_t StoredBucket = 4096;

// Values no decode of the fixtures gives: a ramp over the buckets, another per channel.
audio::StoredPeaks ramp(std::int64_t frames, int channels, int sampleRate) {
    audio::StoredPeaks stored;
    stored.frames = frames;
    stored.channels = channels;
    stored.sampleRate = sampleRate;
    stored.bucketFrames = StoredBucket;
    const std::int64_t buckets = (frames + StoredBucket - 1) / StoredBucket;
    for (std::int64_t bucket = 0; bucket < buckets; ++bucket)
        for (int channel = 0; channel < channels; ++channel) {
            const auto level = static_cast<std::int16_t>((bucket * 97 + channel * 31) % 30000);
            stored.peaks.push_back({static_cast<std::int16_t>(-level / 2), level});
        }
    return stored;
}

// The real peaks of interleaved samples over the stored bucket size.
audio::StoredPeaks realPeaks(const std::vector<std::int16_t>& samples, int channels,
                             int sampleRate) {
    audio::StoredPeaks stored;
    stored.frames = static_cast<std::int64_t>(samples.size()) / channels;
    stored.channels = channels;
    stored.sampleRate = sampleRate;
    stored.bucketFrames = StoredBucket;
    stored.peaks.resize(
        static_cast<std::size_t>((stored.frames + StoredBucket - 1) / StoredBucket * channels));
    for (std::int64_t frame = 0; frame < stored.frames; ++frame)
        for (int channel = 0; channel < channels; ++channel) {
            const std::int16_t value =
                samples[static_cast<std::size_t>(frame * channels + channel)];
            stored.peaks[static_cast<std::size_t>(frame / StoredBucket * channels + channel)]
                .include({value, value});
        }
    return stored;
}

// Stored values merged k buckets to a column, as a view of columns k stored buckets wide
// must draw them.
std::vector<audio::Peak> merged(const audio::StoredPeaks& stored, std::size_t k) {
    const auto channels = static_cast<std::size_t>(stored.channels);
    const std::size_t buckets = stored.peaks.size() / channels;
    std::vector<audio::Peak> out((buckets + k - 1) / k * channels);
    for (std::size_t bucket = 0; bucket < buckets; ++bucket)
        for (std::size_t channel = 0; channel < channels; ++channel)
            out[bucket / k * channels + channel].include(stored.peaks[bucket * channels + channel]);
    return out;
}

bool samePeaks(const std::vector<audio::Peak>& a, const std::vector<audio::Peak>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](const audio::Peak& x, const audio::Peak& y) {
                                                  return x.min == y.min && x.max == y.max;
                                              });
}

std::vector<audio::Peak> columnsOf(const FfmpegAudioEditor& editor, int columns) {
    std::vector<audio::Peak> out;
    editor.peaks()->columns(0, double(editor.frameCount()) / columns, columns, out);
    return out;
}

class EditorPeakCache : public testing::Test {
protected:
    static AudioFixtures& fixtures() {
        static AudioFixtures instance;
        return instance;
    }
    static QString wav() {
        static const QString file = fixtures().make(QStringLiteral("cached.wav"), 44100, 2, 10.0,
                                                    words({"-c:a", "pcm_s16le"}));
        return file;
    }
    static QString mp3() {
        static const QString file = fixtures().make(QStringLiteral("cached.mp3"), 44100, 2, 10.0,
                                                    words({"-c:a", "libmp3lame", "-b:a", "128k"}));
        return file;
    }
    static std::int64_t decodedFrames(const QString& file) {
        return static_cast<std::int64_t>(AudioFixtures::ffmpegDecode(file).size() / 2);
    }
    // What the editor shows for a file without a cache, once the waveform is complete.
    static std::pair<QString, std::vector<audio::Peak>> decodedView(const QString& file) {
        FfmpegAudioEditor editor;
        EXPECT_TRUE(editor.LoadFile(file));
        EXPECT_TRUE(editor.waitForPeaks(30000));
        return {editor.FormatDescription(), columnsOf(editor, 1000)};
    }
};

} // namespace

// Stored peaks that fit are the whole waveform when LoadFile returns: complete, the decoded
// length and description, every zoom level drawn from the stored values, and nothing
// decoded afterwards overwrites them. Saving a part still reads the file's own samples.
TEST_F(EditorPeakCache, HitFillsTheWholeWaveformWithoutDecoding) {
    for (const QString& file : {wav(), mp3()}) {
        ASSERT_FALSE(file.isEmpty());
        const auto [description, decoded] = decodedView(file);
        const std::int64_t frames = decodedFrames(file);
        auto cache = std::make_shared<FakePeakCache>();
        cache->answer = ramp(frames, 2, 44100);
        auto opens = std::make_shared<std::atomic<int>>(0);
        FfmpegAudioEditor editor;
        editor.setOpenFunction(
            [opens](const std::filesystem::path& path, const std::atomic<bool>* cancel) {
                ++*opens;
                return audio::AudioDecoder::open(path, cancel);
            });
        editor.setPeakCache(cache);
        QSignalSpy ready(&editor, &FfmpegAudioEditor::peaksReady);
        ASSERT_TRUE(editor.LoadFile(file));
        EXPECT_TRUE(editor.peaksComplete()) << file.toStdString();
        EXPECT_EQ(ready.count(), 1);
        EXPECT_EQ(cache->asked, 1);
        EXPECT_EQ(cache->askedFile, FileNames::toPath(file));
        EXPECT_EQ(cache->askedShape.channels, 2);
        EXPECT_EQ(cache->askedShape.sampleRate, 44100);
        EXPECT_EQ(editor.frameCount(), frames);
        EXPECT_EQ(editor.FormatDescription(), description);
        EXPECT_EQ(editor.peaks()->resolutionFrames(), StoredBucket);

        const auto bucketCount = static_cast<int>((frames + StoredBucket - 1) / StoredBucket);
        for (const std::size_t k : std::initializer_list<std::size_t>{1, 4, 16, 64}) {
            std::vector<audio::Peak> drawn;
            const int columns = (bucketCount + static_cast<int>(k) - 1) / static_cast<int>(k);
            editor.peaks()->columns(0, double(StoredBucket) * double(k), columns, drawn);
            EXPECT_TRUE(samePeaks(drawn, merged(*cache->answer, k))) << k << " buckets a column";
        }
        std::vector<audio::Peak> stored;
        EXPECT_FALSE(samePeaks(columnsOf(editor, 1000), decoded));

        QTest::qWait(300);
        editor.peaks()->columns(0, double(StoredBucket), bucketCount, stored);
        EXPECT_TRUE(samePeaks(stored, cache->answer->peaks));
        EXPECT_EQ(*opens, 1);

        editor.setSelection(44100, 2 * 44100);
        const QString part = fixtures().path(QStringLiteral("part.wav"));
        ASSERT_TRUE(editor.SaveSelectionAs(part, true, 1).ok());
        const std::vector<std::int16_t> whole = AudioFixtures::ffmpegDecode(file);
        const std::vector<std::int16_t> saved = AudioFixtures::ffmpegDecode(part);
        ASSERT_EQ(saved.size(), 44100u * 2);
        EXPECT_TRUE(std::equal(saved.begin(), saved.end(), whole.begin() + 44100 * 2));
    }
}

// An open that takes long takes the stored peaks as well when it ends: the waveform is
// complete as the load is reported, and the description changes once, to the final one.
TEST_F(EditorPeakCache, ALateOpenIsCompleteWhenItIsReported) {
    ASSERT_FALSE(mp3().isEmpty());
    const QString description = decodedView(mp3()).first;
    auto cache = std::make_shared<FakePeakCache>();
    cache->answer = ramp(decodedFrames(mp3()), 2, 44100);
    FfmpegAudioEditor editor;
    editor.setPeakCache(cache);
    editor.setOpenWaitMilliseconds(10);
    editor.setOpenFunction([](const std::filesystem::path& path, const std::atomic<bool>* cancel) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return audio::AudioDecoder::open(path, cancel);
    });
    QSignalSpy described(&editor, &AudioEditor::FormatDescriptionChanged);
    bool completeWhenReported = false;
    QObject::connect(&editor, &AudioEditor::LoadFinished,
                     [&] { completeWhenReported = editor.peaksComplete(); });
    QSignalSpy finished(&editor, &AudioEditor::LoadFinished);
    ASSERT_TRUE(editor.LoadFile(mp3()));
    EXPECT_EQ(editor.FormatDescription(), QStringLiteral("Het bestand wordt geopend ..."));
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_TRUE(completeWhenReported);
    EXPECT_EQ(described.count(), 1);
    EXPECT_EQ(editor.FormatDescription(), description);
}

// Without stored peaks the editor asks once and decodes the waveform as it always did.
TEST_F(EditorPeakCache, MissDecodesAsWithoutACache) {
    ASSERT_FALSE(mp3().isEmpty());
    const auto [description, decoded] = decodedView(mp3());
    auto cache = std::make_shared<FakePeakCache>();
    FfmpegAudioEditor editor;
    editor.setPeakCache(cache);
    ASSERT_TRUE(editor.LoadFile(mp3()));
    EXPECT_FALSE(editor.peaksComplete());
    EXPECT_EQ(cache->asked, 1);
    ASSERT_TRUE(editor.waitForPeaks(30000));
    EXPECT_EQ(editor.peaks()->resolutionFrames(), audio::PeakStore::BucketFrames);
    EXPECT_EQ(editor.FormatDescription(), description);
    EXPECT_TRUE(samePeaks(columnsOf(editor, 1000), decoded));
}

// Stored peaks that do not fit the opened file are never trusted: the file is decoded.
TEST_F(EditorPeakCache, StoredPeaksThatDoNotFitAreIgnored) {
    ASSERT_FALSE(wav().isEmpty());
    ASSERT_FALSE(mp3().isEmpty());
    const struct {
        const char* name;
        bool wavFile;
        std::function<void(audio::StoredPeaks&)> change;
    } rows[] = {
        {"other channel count", false,
         [](audio::StoredPeaks& p) {
             p.channels = 1;
             p.peaks.resize(p.peaks.size() / 2);
         }},
        {"other rate", false, [](audio::StoredPeaks& p) { p.sampleRate = 22050; }},
        {"twice as long", false,
         [](audio::StoredPeaks& p) {
             p.frames *= 2;
             p.peaks.insert(p.peaks.end(), p.peaks.begin(), p.peaks.end());
         }},
        {"half as long", false,
         [](audio::StoredPeaks& p) {
             p.frames /= 2;
             p.peaks.resize(
                 static_cast<std::size_t>((p.frames + StoredBucket - 1) / StoredBucket * 2));
         }},
        {"a bucket missing", false,
         [](audio::StoredPeaks& p) { p.peaks.resize(p.peaks.size() - 2); }},
        {"buckets the store cannot hold", false,
         [](audio::StoredPeaks& p) { p.bucketFrames = 1000; }},
        {"no bucket size", false, [](audio::StoredPeaks& p) { p.bucketFrames = 0; }},
        {"a PCM file one frame short", true, [](audio::StoredPeaks& p) { p.frames -= 1; }},
        {"a PCM file one frame longer", true, [](audio::StoredPeaks& p) { p.frames += 1; }},
    };
    const auto wavView = decodedView(wav());
    const auto mp3View = decodedView(mp3());
    for (const auto& row : rows) {
        const QString file = row.wavFile ? wav() : mp3();
        auto cache = std::make_shared<FakePeakCache>();
        cache->answer = ramp(decodedFrames(file), 2, 44100);
        row.change(*cache->answer);
        FfmpegAudioEditor editor;
        editor.setPeakCache(cache);
        ASSERT_TRUE(editor.LoadFile(file)) << row.name;
        EXPECT_FALSE(editor.peaksComplete()) << row.name;
        ASSERT_TRUE(editor.waitForPeaks(30000)) << row.name;
        const auto& expected = row.wavFile ? wavView : mp3View;
        EXPECT_EQ(editor.FormatDescription(), expected.first) << row.name;
        EXPECT_TRUE(samePeaks(columnsOf(editor, 1000), expected.second)) << row.name;
    }
}

// Zoomed in below the stored buckets (here 300 frames a column against 4096-frame peaks), the
// view draws the decoded samples: a single click shows in a column or two, not as a block
// as wide as its stored bucket.
TEST_F(EditorPeakCache, ZoomBelowTheStoredBucketsDrawsTheSamples) {
    const QString click =
        fixtures().makeSignal(QStringLiteral("cached-click.wav"), 44100,
                              {QStringLiteral("0.9*eq(n\\,200000)"), QStringLiteral("0")}, 10.0,
                              words({"-c:a", "pcm_s16le"}));
    ASSERT_FALSE(click.isEmpty());
    auto cache = std::make_shared<FakePeakCache>();
    cache->answer = realPeaks(AudioFixtures::ffmpegDecode(click), 2, 44100);
    FfmpegAudioEditor editor;
    editor.setPeakCache(cache);
    ASSERT_TRUE(editor.LoadFile(click));
    ASSERT_TRUE(editor.peaksComplete());
    WaveformView* view = editor.waveformView();
    view->resize(500, 200);
    const QRect area = view->waveArea();
    view->setViewRange(200000 - 250 * 300, 200000 + 250 * 300);
    const auto columnsWithClick = [&] {
        QImage image(view->size(), QImage::Format_RGB32);
        view->render(&image);
        int count = 0;
        const int row = area.top() + area.height() / 4 - 20; // well above the first lane's centre
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, row) == QColor(255, 255, 0);
        return count;
    };
    EXPECT_GE(columnsWithClick(), 12); // the stored bucket with the click spans 13.7 columns
    // The view asks for the samples when it paints; they come from a decoding thread.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return view->hasDetailFor(view->viewStart(), view->viewEnd()); }, 10000));
    const int detailed = columnsWithClick();
    EXPECT_GE(detailed, 1);
    EXPECT_LE(detailed, 3);
}

// Filling a store from coarse peaks gives at every level what writing each stored value into
// the base buckets it covers gives, for a length that ends inside a stored bucket.
TEST(PeakStoreFromCoarsePeaks, EveryLevelEqualsTheCoveredBaseBuckets) {
    const std::int64_t frames = 5'000'000 + 77;
    const audio::StoredPeaks stored = ramp(frames, 2, 44100);
    audio::PeakStore assigned(2);
    assigned.assignCoarse(stored.peaks.data(), stored.peaks.size() / 2, StoredBucket, frames);
    audio::PeakStore written(2);
    const std::int64_t base = (frames + 255) / 256;
    std::vector<audio::Peak> expanded;
    for (std::int64_t bucket = 0; bucket < base; ++bucket)
        for (std::size_t channel = 0; channel < 2; ++channel)
            expanded.push_back(stored.peaks[static_cast<std::size_t>(bucket / 16 * 2) + channel]);
    written.write(0, expanded.data(), static_cast<std::size_t>(base));
    EXPECT_EQ(assigned.writtenBuckets(), base);
    for (double perColumn = 256; perColumn <= 256.0 * 4096; perColumn *= 4) {
        const auto columns = static_cast<int>(std::ceil(double(frames) / perColumn));
        std::vector<audio::Peak> a, b;
        assigned.columns(0, perColumn, columns, a);
        written.columns(0, perColumn, columns, b);
        EXPECT_TRUE(samePeaks(a, b)) << perColumn << " frames a column";
    }
}
