// The editor with a span of clock time loaded: its frame axis, a selection across parts saved
// exactly, the time of day on the ruler and the information line, the visible range, the
// zoomed-in samples across a boundary, and a file that cannot be read.
#include "audio/decode/PeakStore.h"
#include "audio/editor/FfmpegAudioEditor.h"
#include "audio/editor/WaveformView.h"
#include "support/AudioFixtures.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <sndfile.h>

namespace {

using fixtures::words;

constexpr qint64 Second = 1'000'000'000;
constexpr int Rate = 44100;

std::vector<std::int16_t> readWithSndfile(const QString& file, int& channels, int& rate) {
    SF_INFO info{};
    SNDFILE* handle = sf_open(file.toLocal8Bit().constData(), SFM_READ, &info);
    if (handle == nullptr)
        return {};
    std::vector<std::int16_t> samples(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_short(handle, samples.data(), info.frames);
    sf_close(handle);
    channels = info.channels;
    rate = info.samplerate;
    return samples;
}

class SpanEditor : public testing::Test {
protected:
    void SetUp() override {
        const QStringList pcm = words({"-c:a", "pcm_s16le"});
        first_ = fixtures_.makeSignal(
            QStringLiteral("0800.wav"), Rate,
            {QStringLiteral("0.5*sin(2*PI*300*t)"), QStringLiteral("0.3*sin(2*PI*710*t)")}, 3.0,
            pcm);
        second_ = fixtures_.makeSignal(
            QStringLiteral("0900.wav"), Rate,
            {QStringLiteral("0.4*sin(2*PI*523*t+1)"), QStringLiteral("0.2*sin(2*PI*97*t)")}, 3.0,
            pcm);
        ASSERT_FALSE(first_.isEmpty());
        ASSERT_FALSE(second_.isEmpty());
        // 08:59:58 to 09:00:03 on 17 December: the last two seconds of the first file, a
        // second without a recording, then two seconds of the next.
        span_.start = QDateTime(QDate(2026, 12, 17), QTime(8, 59, 58));
        span_.parts = {{first_, Rate, 3 * Rate, 0, 2 * Second},
                       {QString(), 0, 0, 2 * Second, 3 * Second},
                       {second_, 0, 2 * Rate, 3 * Second, 5 * Second}};
    }

    AudioFixtures fixtures_;
    FfmpegAudioEditor editor_;
    QString first_;
    QString second_;
    AudioSpan span_;
};

} // namespace

TEST_F(SpanEditor, LoadsTheSpanOnOneFrameAxis) {
    QSignalSpy finished(&editor_, &AudioEditor::LoadFinished);
    ASSERT_TRUE(editor_.LoadSpan(span_));
    ASSERT_TRUE(finished.count() == 1 || finished.wait(10000));
    EXPECT_TRUE(finished.first().at(0).toBool());
    EXPECT_EQ(editor_.spanStart(), span_.start);
    EXPECT_EQ(editor_.sampleRate(), Rate);
    EXPECT_EQ(editor_.channelCount(), 2);
    EXPECT_EQ(editor_.frameCount(), 5 * Rate);
    EXPECT_EQ(editor_.FormatDescription(),
              QStringLiteral("Doorlopend: 2 bestanden, 44100 Hz, stereo, duur 00:00:05.000, 1 "
                             "stuk zonder opname"));
    ASSERT_TRUE(editor_.waitForPeaks(30000));
    EXPECT_EQ(editor_.frameCount(), 5 * Rate);

    // The peaks show both files and the silent second between them.
    const auto loudest = [&](qint64 from, qint64 to) {
        std::vector<audio::Peak> columns;
        editor_.peaks()->columns(double(from), double(to - from) / 64, 64, columns);
        int level = 0;
        for (const audio::Peak& peak : columns)
            level = std::max({level, int(peak.max), -int(peak.min)});
        return level;
    };
    EXPECT_NEAR(loudest(0, 2 * Rate - 256), 0.5 * 32767, 400);
    EXPECT_EQ(loudest(2 * Rate + 256, 3 * Rate - 256), 0);
    EXPECT_NEAR(loudest(3 * Rate + 256, 5 * Rate), 0.4 * 32767, 400);

    editor_.setVisibleRange(Rate, 4 * Rate);
    EXPECT_EQ(editor_.viewStart(), Rate);
    EXPECT_EQ(editor_.viewEnd(), 4 * Rate);

    // Loading a single file again ends the span.
    ASSERT_TRUE(editor_.LoadFile(first_));
    ASSERT_TRUE(editor_.waitForPeaks(30000));
    EXPECT_FALSE(editor_.spanStart().isValid());
    EXPECT_EQ(editor_.frameCount(), 3 * Rate);
    EXPECT_EQ(editor_.waveformView()->positionText(Rate, WaveformView::Clock),
              QStringLiteral("00:00:01.000"));
}

// The selection from the first file over the gap into the second is saved frame for frame
// as libsndfile reads the two sources, with the gap as silence.
TEST_F(SpanEditor, SavesASelectionAcrossPartsExactly) {
    ASSERT_TRUE(editor_.LoadSpan(span_));
    ASSERT_TRUE(editor_.waitForPeaks(30000));
    const qint64 start = Rate / 2 + 17;
    const qint64 end = 4 * Rate + 333;
    editor_.setSelection(start, end);
    EXPECT_EQ(editor_.selectionStart(), start);
    EXPECT_EQ(editor_.selectionEnd(), end);
    const QString target = fixtures_.path(QStringLiteral("clip.wav"));
    const zendarc::Result<void> saved = editor_.SaveSelectionAs(target, true, 1);
    ASSERT_TRUE(saved.ok()) << saved.message();

    int channels = 0;
    int rate = 0;
    const std::vector<std::int16_t> clip = readWithSndfile(target, channels, rate);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, Rate);
    const std::vector<std::int16_t> a = readWithSndfile(first_, channels, rate);
    const std::vector<std::int16_t> b = readWithSndfile(second_, channels, rate);
    std::vector<std::int16_t> want;
    // Span frames [start, 2 s) are frames [1 s + start, 3 s) of the first file.
    want.insert(want.end(), a.begin() + (Rate + start) * 2, a.begin() + 3 * Rate * 2);
    want.insert(want.end(), static_cast<std::size_t>(Rate) * 2, 0);
    want.insert(want.end(), b.begin(), b.begin() + (end - 3 * Rate) * 2);
    ASSERT_EQ(clip.size(), static_cast<std::size_t>(end - start) * 2);
    EXPECT_TRUE(clip == want);
}

TEST_F(SpanEditor, RulerAndInformationLineShowTheTimeOfDay) {
    ASSERT_TRUE(editor_.LoadSpan(span_));
    WaveformView* view = editor_.waveformView();
    struct Case {
        qint64 frame;
        int mode;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0, WaveformView::Clock, "08:59:58.000"},
        {2 * Rate + Rate / 2, WaveformView::Clock, "09:00:00.500"},
        {Rate / 4, WaveformView::ClockAndFrames, "08:59:58.250 (11025)"},
        {Rate, WaveformView::Frames, "44100"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view->positionText(c.frame, c.mode), QString::fromLatin1(c.text));

    editor_.setDisplayElementBMode(WaveformView::Clock);
    editor_.setSelection(Rate, 3 * Rate);
    EXPECT_EQ(view->infoText(),
              QStringLiteral("Selectie 17-12-2026 08:59:59.000 - 09:00:01.000, lengte "
                             "00:00:02.000"));
    editor_.setSelection(Rate, Rate);
    EXPECT_EQ(view->infoText(), QStringLiteral("Cursor 17-12-2026 08:59:59.000"));

    // A span over midnight gives each end its own date.
    span_.start = QDateTime(QDate(2026, 12, 17), QTime(23, 59, 58));
    ASSERT_TRUE(editor_.LoadSpan(span_));
    editor_.setSelection(Rate, 3 * Rate);
    EXPECT_EQ(view->infoText(),
              QStringLiteral("Selectie 17-12-2026 23:59:59.000 - 18-12-2026 00:00:01.000, "
                             "lengte 00:00:02.000"));
}

// Zoomed in on the boundary between gap and file, the view draws the samples of both sides.
TEST_F(SpanEditor, ZoomedInAcrossABoundaryTheViewGetsTheSamples) {
    ASSERT_TRUE(editor_.LoadSpan(span_));
    ASSERT_TRUE(editor_.waitForPeaks(30000));
    WaveformView* view = editor_.waveformView();
    view->resize(800, 200);
    editor_.setVisibleRange(3 * Rate - 100, 3 * Rate + 100);
    view->grab();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view->hasDetailFor(3 * Rate - 100, 3 * Rate + 100); }, 10000));
    const QImage image = view->grab().toImage();
    // Left of the boundary the gap (its own flat line, no wave), right of it the second
    // file's tone.
    const QRect area = view->waveArea();
    const auto waveColumns = [&](int from, int to) {
        int count = 0;
        for (int x = from; x < to; ++x) {
            int pixels = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                pixels += image.pixelColor(x, y) == QColor(255, 255, 0) ? 1 : 0;
            count += pixels > 0 ? 1 : 0;
        }
        return count;
    };
    const int boundary = static_cast<int>(view->xOf(3 * Rate));
    ASSERT_GT(boundary, area.left() + 100);
    ASSERT_LT(boundary, area.right() - 100);
    EXPECT_GT(waveColumns(boundary + 2, area.right()), (area.right() - boundary) * 9 / 10);
    EXPECT_EQ(waveColumns(area.left(), boundary - 2), 0);
}

// A file that cannot be opened becomes silence for its stretch, and the description says so.
TEST_F(SpanEditor, AnUnreadableFileIsSilence) {
    span_.parts[2].path = fixtures_.write(QStringLiteral("0900-broken.wav"), "RIFF nonsense");
    ASSERT_TRUE(editor_.LoadSpan(span_));
    ASSERT_TRUE(editor_.waitForPeaks(30000));
    EXPECT_EQ(editor_.frameCount(), 5 * Rate);
    EXPECT_TRUE(editor_.FormatDescription().contains(QStringLiteral("1 bestand onleesbaar")))
        << editor_.FormatDescription().toStdString();
    std::vector<audio::Peak> columns;
    editor_.peaks()->columns(3 * Rate, Rate, 2, columns);
    for (const audio::Peak& peak : columns)
        EXPECT_TRUE(peak.min == 0 && peak.max == 0);
    editor_.setSelection(Rate, 4 * Rate);
    const zendarc::Result<void> saved =
        editor_.SaveSelectionAs(fixtures_.path(QStringLiteral("with-silence.wav")), true, 1);
    EXPECT_TRUE(saved.ok()) << saved.message();
}
