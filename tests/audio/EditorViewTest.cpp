// The waveform: peaks that match the samples at every zoom level whichever way they were
// built, the length once decoded, cancelling a load, and the view's selection, zoom,
// drawing and toggle gesture.
#include "audio/decode/AudioDecoder.h"
#include "audio/decode/PeakBuilder.h"
#include "audio/decode/PeakStore.h"
#include "audio/editor/FfmpegAudioEditor.h"
#include "audio/editor/WaveformView.h"
#include "support/AudioFixtures.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace {

using fixtures::words;

// Builds the peaks of a file with the given number of threads and waits for them.
std::shared_ptr<audio::PeakStore> buildPeaks(const QString& file, unsigned threads,
                                             audio::PeakResult& result) {
    auto opened = audio::AudioDecoder::open(file.toStdString());
    EXPECT_TRUE(opened) << opened.message();
    std::unique_ptr<audio::AudioDecoder> decoder = opened ? std::move(*opened) : nullptr;
    if (!decoder)
        return nullptr;
    auto store = std::make_shared<audio::PeakStore>(decoder->info().channels);
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    audio::PeakBuilder builder(
        file.toStdString(), decoder->info(), audio::estimateLength(decoder->info()).frames, store,
        nullptr,
        [&](const audio::PeakResult& r) {
            std::lock_guard lock(mutex);
            result = r;
            done = true;
            finished.notify_all();
        },
        threads);
    std::unique_lock lock(mutex);
    finished.wait(lock, [&] { return done; });
    return store;
}

std::vector<audio::Peak> columnsOf(const audio::PeakStore& store, qint64 frames, int columns) {
    std::vector<audio::Peak> out;
    store.columns(0, double(frames) / columns, columns, out);
    return out;
}

bool samePeaks(const std::vector<audio::Peak>& a, const std::vector<audio::Peak>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](const audio::Peak& x, const audio::Peak& y) {
                                                  return x.min == y.min && x.max == y.max;
                                              });
}

// Lets the first open of a file through (the load's own) and holds every later one (the
// waveform's decoders) until released, whatever cancels them: the work on that file is
// then certainly still under way when the next file is in.
class HeldWaveform {
public:
    explicit HeldWaveform(const QString& file) : file_(file.toStdString()) {}
    FileOpener::OpenFunction opener() {
        return [this](const std::filesystem::path& path, const std::atomic<bool>* cancel) {
            if (path != file_ || opens_++ == 0)
                return audio::AudioDecoder::open(path, cancel);
            {
                std::unique_lock lock(mutex_);
                ++held_;
                changed_.wait_for(lock, std::chrono::seconds(20), [this] { return released_; });
            }
            auto decoder = audio::AudioDecoder::open(path, cancel);
            ++returned_;
            return decoder;
        };
    }
    int held() {
        std::lock_guard lock(mutex_);
        return held_;
    }
    int returned() const { return returned_; }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    const std::filesystem::path file_;
    std::atomic<int> opens_{0};
    std::atomic<int> returned_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
    int held_ = 0;
    bool released_ = false;
};

class EditorView : public testing::Test {
protected:
    static AudioFixtures& fixtures() {
        static AudioFixtures instance;
        return instance;
    }
    static QString longMp3() {
        static const QString file =
            fixtures().make(QStringLiteral("44100-2-90s.mp3"), 44100, 2, 90.0,
                            words({"-c:a", "libmp3lame", "-b:a", "128k"}));
        return file;
    }
    static QString wav() {
        static const QString file = fixtures().make(QStringLiteral("44100-2-16.wav"), 44100, 2, 5.0,
                                                    words({"-c:a", "pcm_s16le"}));
        return file;
    }
};

} // namespace

// Peaks decoded in segments side by side equal those of one straight decode, at the base
// level and every coarser one, and their length is what FFmpeg decodes.
TEST_F(EditorView, SegmentedPeaksEqualOneStraightDecode) {
    ASSERT_FALSE(longMp3().isEmpty());
    audio::PeakResult straight, segmented;
    const auto one = buildPeaks(longMp3(), 1, straight);
    const auto many = buildPeaks(longMp3(), 4, segmented);
    ASSERT_TRUE(one && many);
    const auto expectedFrames =
        static_cast<std::int64_t>(AudioFixtures::ffmpegDecode(longMp3()).size() / 2);
    EXPECT_EQ(straight.frames, expectedFrames);
    EXPECT_EQ(segmented.frames, expectedFrames);
    EXPECT_FALSE(segmented.damaged);
    for (const int columns : {1, 7, 640, 20000, int(expectedFrames / 256)})
        EXPECT_TRUE(samePeaks(columnsOf(*one, expectedFrames, columns),
                              columnsOf(*many, expectedFrames, columns)))
            << columns << " columns";
    // The sine at half scale and the clicks at 0.8 show in their own channels.
    const auto whole = columnsOf(*many, expectedFrames, 1);
    EXPECT_NEAR(whole[0].max, 16384, 1200);
    EXPECT_NEAR(whole[0].min, -16384, 1200);
    EXPECT_NEAR(whole[1].max, 26214, 2500);
}

// A 16-bit WAV's peaks come from the mapped file; they must be the min/max of exactly the
// samples FFmpeg decodes, bucket by bucket.
TEST_F(EditorView, MappedWavPeaksAreTheSampleMinMax) {
    ASSERT_FALSE(wav().isEmpty());
    audio::PeakResult result;
    const auto store = buildPeaks(wav(), 3, result);
    const std::vector<std::int16_t> samples = AudioFixtures::ffmpegDecode(wav());
    const auto frames = static_cast<std::int64_t>(samples.size() / 2);
    ASSERT_EQ(result.frames, frames);
    std::vector<audio::Peak> expected(static_cast<std::size_t>((frames + 255) / 256) * 2);
    for (std::int64_t frame = 0; frame < frames; ++frame)
        for (int channel = 0; channel < 2; ++channel) {
            const std::int16_t value = samples[static_cast<std::size_t>(frame * 2 + channel)];
            expected[static_cast<std::size_t>(frame / 256 * 2 + channel)].include({value, value});
        }
    std::vector<audio::Peak> base;
    store->columns(0, 256, static_cast<int>(expected.size() / 2), base);
    EXPECT_TRUE(samePeaks(base, expected));
}

// The editor's length settles on what decodes, and its description says the file is
// shorter than its header claims.
TEST_F(EditorView, TruncatedFileEndsUpWithItsDecodedLength) {
    ASSERT_FALSE(longMp3().isEmpty());
    QFile source(longMp3());
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QString cut = fixtures().write(QStringLiteral("cut.mp3"), source.read(source.size() / 3));
    FfmpegAudioEditor editor;
    QSignalSpy described(&editor, &FfmpegAudioEditor::FormatDescriptionChanged);
    ASSERT_TRUE(editor.LoadFile(cut));
    ASSERT_TRUE(editor.waitForPeaks(60000));
    EXPECT_EQ(editor.frameCount(),
              static_cast<qint64>(AudioFixtures::ffmpegDecode(cut).size() / 2));
    EXPECT_EQ(described.count(), 1);
    EXPECT_TRUE(editor.FormatDescription().contains(
        QRegularExpression(QStringLiteral("duur 00:00:(29|30)\\.\\d{3} "))))
        << editor.FormatDescription().toStdString();
    EXPECT_TRUE(editor.FormatDescription().contains(QStringLiteral("afgebroken")));
}

// The length read from a WAV's chunks (for the mapped peaks) agrees with what FFmpeg
// decodes, whatever the header says about the data.
TEST_F(EditorView, WavLengthAgreesWithFfmpegForAwkwardHeaders) {
    ASSERT_FALSE(wav().isEmpty());
    QFile source(wav());
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    const auto withDataSize = [&](quint32 size) {
        QByteArray changed = bytes;
        const qsizetype data = changed.indexOf("data");
        for (int i = 0; i < 4; ++i)
            changed[data + 4 + i] = char((size >> (8 * i)) & 0xff);
        return changed;
    };
    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"cut-mid-frame.wav", bytes.left(bytes.size() / 2 + 3)},
        {"size-zero.wav", withDataSize(0)},
        {"size-unset.wav", withDataSize(0xFFFFFFFFu)},
        {"size-too-big.wav", withDataSize(0x7FFFFFF0u)},
    };
    FfmpegAudioEditor editor;
    for (const auto& row : rows) {
        const QString file = fixtures().write(QString::fromLatin1(row.name), row.bytes);
        ASSERT_TRUE(editor.LoadFile(file)) << row.name;
        ASSERT_TRUE(editor.waitForPeaks(30000)) << row.name;
        EXPECT_EQ(editor.frameCount(),
                  static_cast<qint64>(AudioFixtures::ffmpegDecode(file).size() / 2))
            << row.name;
    }
}

// Loading another file drops the previous load at once: its late results never reach
// the new file.
TEST_F(EditorView, NextLoadCancelsThePreviousOne) {
    ASSERT_FALSE(longMp3().isEmpty());
    FfmpegAudioEditor editor;
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(editor.LoadFile(longMp3()));
        ASSERT_TRUE(editor.LoadFile(wav()));
    }
    ASSERT_TRUE(editor.waitForPeaks(30000));
    EXPECT_EQ(editor.frameCount(), 5 * 44100);

    // The long file's waveform is held at work until the next file is complete; once let
    // go, what it reports must not reach the editor.
    HeldWaveform held(longMp3());
    FfmpegAudioEditor heldEditor;
    heldEditor.setOpenFunction(held.opener());
    ASSERT_TRUE(heldEditor.LoadFile(longMp3()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.held() > 0; }, 20000));
    ASSERT_TRUE(heldEditor.LoadFile(wav()));
    ASSERT_TRUE(heldEditor.waitForPeaks(30000));
    const QString description = heldEditor.FormatDescription();
    QSignalSpy described(&heldEditor, &AudioEditor::FormatDescriptionChanged);
    QSignalSpy finished(&heldEditor, &AudioEditor::LoadFinished);
    held.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.returned() == held.held(); }, 20000));
    const auto lateResult = [&] {
        return heldEditor.frameCount() != 5 * 44100 || !described.isEmpty() ||
               !finished.isEmpty() || heldEditor.FormatDescription() != description;
    };
    EXPECT_FALSE(QTest::qWaitFor(lateResult, 1000)) << "frames " << heldEditor.frameCount() << ", "
                                                    << heldEditor.FormatDescription().toStdString();
}

// Selection with the mouse, zoom on it, one step out, the whole file, and the double click
// on the ruler that asks to toggle the view.
TEST_F(EditorView, MouseSelectionZoomAndToggle) {
    FfmpegAudioEditor editor;
    ASSERT_TRUE(editor.LoadFile(wav()));
    ASSERT_TRUE(editor.waitForPeaks(30000));
    WaveformView* view = editor.waveformView();
    view->resize(1000, 200);
    view->show();
    const QRect area = view->waveArea();
    const qint64 frames = editor.frameCount();
    const int y = area.center().y();

    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(area.left() + 200, y));
    QTest::mouseMove(view, QPoint(area.left() + 400, y));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(area.left() + 400, y));
    EXPECT_TRUE(editor.hasSelection());
    EXPECT_EQ(editor.selectionStart(), view->frameAt(area.left() + 200));
    EXPECT_EQ(editor.selectionEnd(), view->frameAt(area.left() + 400));
    EXPECT_NEAR(double(editor.selectionStart()), 0.2 * double(frames), double(frames) / 500.0);

    // Shift+click beyond the end moves the end; before the start, the start.
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, QPoint(area.left() + 600, y));
    EXPECT_EQ(editor.selectionStart(), view->frameAt(area.left() + 200));
    EXPECT_EQ(editor.selectionEnd(), view->frameAt(area.left() + 600));
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, QPoint(area.left() + 100, y));
    EXPECT_EQ(editor.selectionStart(), view->frameAt(area.left() + 100));
    EXPECT_EQ(editor.selectionEnd(), view->frameAt(area.left() + 600));

    // The keyboard does the same: shift+arrows move the end that was moved last (here the
    // start), right alone moves the cursor.
    const qint64 step = (editor.viewEnd() - editor.viewStart()) / 100;
    const qint64 start = editor.selectionStart();
    const qint64 end = editor.selectionEnd();
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(editor.selectionStart(), start + step);
    EXPECT_EQ(editor.selectionEnd(), end);
    QTest::keyClick(view, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(editor.selectionStart(), end);
    EXPECT_EQ(editor.selectionEnd(), frames);
    QTest::keyClick(view, Qt::Key_Home);
    EXPECT_FALSE(editor.hasSelection());
    EXPECT_EQ(editor.Position(), 0);
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(editor.selectionStart(), step);
    editor.setSelection(start, end);

    // Screen readers get the view's name, how to use it, and the selection it shows.
    EXPECT_EQ(view->accessibleName(), QStringLiteral("Golfvorm"));
    EXPECT_TRUE(view->accessibleDescription().startsWith(view->toolTip()));
    EXPECT_TRUE(view->accessibleDescription().endsWith(
        QStringLiteral("Selectie %1 tot %2")
            .arg(view->positionText(editor.selectionStart(), WaveformView::Clock),
                 view->positionText(editor.selectionEnd(), WaveformView::Clock))));

    editor.setSelection(44100, 66150);
    editor.ZoomIn();
    EXPECT_EQ(editor.viewStart(), 44100);
    EXPECT_EQ(editor.viewEnd(), 66150);
    editor.ZoomOut();
    EXPECT_EQ(editor.viewEnd() - editor.viewStart(), 44100);
    EXPECT_EQ((editor.viewStart() + editor.viewEnd()) / 2, (44100 + 66150) / 2);
    editor.ZoomOut();
    editor.ZoomOut();
    editor.ZoomOut();
    EXPECT_EQ(editor.viewStart(), 0);
    EXPECT_EQ(editor.viewEnd(), frames);
    editor.setSelection(100, 110);
    editor.ZoomIn();
    EXPECT_EQ(editor.viewEnd() - editor.viewStart(), WaveformView::MinimumSpan);
    editor.ZoomFull();
    EXPECT_EQ(editor.viewStart(), 0);
    EXPECT_EQ(editor.viewEnd(), frames);
    editor.setSelection(frames / 2, frames / 2);
    editor.ZoomIn();
    EXPECT_EQ(editor.viewEnd() - editor.viewStart(), frames / 2);
    EXPECT_EQ(editor.Position(), frames / 2);

    QSignalSpy toggles(&editor, &AudioEditor::ViewToggleRequest);
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, view->rulerArea().center());
    EXPECT_EQ(toggles.count(), 1);
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, area.center());
    EXPECT_EQ(toggles.count(), 1);
}

// What is drawn: the selection's background, the waveform in yellow inside it, black
// outside it, and the red play position.
TEST_F(EditorView, DrawsSelectionWaveAndPlayPosition) {
    FfmpegAudioEditor editor;
    ASSERT_TRUE(editor.LoadFile(wav()));
    ASSERT_TRUE(editor.waitForPeaks(30000));
    WaveformView* view = editor.waveformView();
    view->resize(500, 200);
    const QRect area = view->waveArea();
    editor.setSelection(view->frameAt(100), view->frameAt(200));
    view->setPlayPosition(view->frameAt(300));
    QImage image(view->size(), QImage::Format_RGB32);
    view->render(&image);

    const int quietY = area.top() + 2; // above the half-scale sine in the first lane
    EXPECT_EQ(image.pixelColor(150, quietY), QColor(70, 70, 110));
    EXPECT_EQ(image.pixelColor(250, quietY), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(300, quietY), QColor(255, 40, 40));
    const int laneCentre = area.top() + area.height() / 4;
    EXPECT_EQ(image.pixelColor(150, laneCentre), QColor(255, 255, 0));
    EXPECT_EQ(image.pixelColor(250, laneCentre), QColor(255, 255, 0));

    // The decibel view (ViewState 1) draws the same sine taller.
    auto heightOfWave = [&](const QImage& picture) {
        int count = 0;
        for (int row = area.top(); row < area.top() + area.height() / 2; ++row)
            count += picture.pixelColor(250, row) == QColor(255, 255, 0);
        return count;
    };
    const int linear = heightOfWave(image);
    editor.setViewState(1);
    view->render(&image);
    EXPECT_GT(heightOfWave(image), linear + 10);
    editor.setViewState(7);
    EXPECT_EQ(editor.ViewState(), 7);
}

// Zoomed in beyond the peaks' 256-frame buckets, the view draws the samples themselves:
// a single click shows in a column or two instead of across a whole bucket.
TEST_F(EditorView, DeepZoomDrawsTheSamples) {
    const QString click =
        fixtures().makeSignal(QStringLiteral("click.wav"), 44100,
                              {QStringLiteral("0.9*eq(n\\,10000)"), QStringLiteral("0")}, 1.0,
                              words({"-c:a", "pcm_s16le"}));
    ASSERT_FALSE(click.isEmpty());
    FfmpegAudioEditor editor;
    ASSERT_TRUE(editor.LoadFile(click));
    ASSERT_TRUE(editor.waitForPeaks(30000));
    WaveformView* view = editor.waveformView();
    view->resize(500, 200);
    view->setViewRange(9900, 10100);
    const QRect area = view->waveArea();
    const auto columnsWithClick = [&] {
        QImage image(view->size(), QImage::Format_RGB32);
        view->render(&image);
        int count = 0;
        const int row = area.top() + area.height() / 4 - 20; // well above the first lane's centre
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, row) == QColor(255, 255, 0);
        return count;
    };
    EXPECT_GT(columnsWithClick(), 100); // the bucket holding the click spans 290 columns
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->hasDetailFor(9900, 10100); }, 10000));
    const int detailed = columnsWithClick();
    EXPECT_GE(detailed, 1);
    EXPECT_LE(detailed, 4);
}
