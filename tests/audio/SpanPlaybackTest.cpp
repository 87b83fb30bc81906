// Playback of a span through a real PulseAudio server into a null sink of the test's own
// (other tests play into the default one meanwhile), recorded from its monitor with parec: a tone
// cut in two files plays on across the cut without a gap or a jump, a loop over the cut too, and a
// file that goes away meanwhile is silence.
#include "audio/editor/FfmpegAudioEditor.h"
#include "support/AudioFixtures.h"
#include "support/ChildProcess.h"

#include <QAudioDevice>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr int Rate = 44100;
constexpr qint64 Second = 1'000'000'000;
constexpr double Frequency = 441.0; // a whole number of cycles in 100 frames

struct Tone {
    std::size_t first = 0; // the first and last frame of the tone in the recording
    std::size_t last = 0;
    double worstResidual = 0;
    int loudest = 0;
};

// Where the tone is in the left channel of a recording, and how far it strays from a pure
// tone: x[n-1] + x[n+1] = 2 cos(w) x[n] holds for a sine, and a missing or repeated stretch,
// a run of silence or a click breaks it by hundreds.
Tone findTone(const std::vector<std::int16_t>& samples) {
    Tone tone;
    const std::size_t frames = samples.size() / 2;
    const auto left = [&](std::size_t frame) { return double(samples[frame * 2]); };
    std::size_t first = frames;
    std::size_t last = 0;
    for (std::size_t f = 0; f < frames; ++f)
        if (std::abs(left(f)) > 300) {
            first = std::min(first, f);
            last = f;
        }
    if (first >= last)
        return tone;
    tone.first = first;
    tone.last = last;
    const double twoCos = 2 * std::cos(2 * M_PI * Frequency / Rate);
    for (std::size_t f = first + 4; f + 4 < last; ++f) {
        tone.worstResidual =
            std::max(tone.worstResidual, std::abs(left(f - 1) + left(f + 1) - twoCos * left(f)));
        tone.loudest = std::max(tone.loudest, static_cast<int>(std::abs(left(f))));
    }
    return tone;
}

class SpanPlaying : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
            const support::ProcessOutcome start =
                support::runProgram(QStringLiteral(ZENDARC_START_PULSE), {}, {}, 20000);
            if (start.succeeded()) {
                qputenv("PULSE_SERVER", start.output.trimmed());
                startedServer_ = true;
            }
        }
        const support::ProcessOutcome load =
            support::runProgram(QStringLiteral("pactl"),
                                {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                 QStringLiteral("sink_name=") + sinkName()},
                                {}, 10000);
        if (load.succeeded())
            sinkModule_ = QString::fromUtf8(load.output.trimmed());
    }
    static void TearDownTestSuite() {
        if (!sinkModule_.isEmpty())
            support::runProgram(QStringLiteral("pactl"),
                                {QStringLiteral("unload-module"), sinkModule_}, {}, 10000);
        if (!startedServer_)
            return;
        support::runProgram(QStringLiteral(ZENDARC_STOP_PULSE),
                            {qEnvironmentVariable("PULSE_SERVER")}, {}, 20000);
    }
    void SetUp() override {
        if (QMediaDevices::defaultAudioOutput().isNull())
            GTEST_SKIP() << "no audio output device (PulseAudio with a null sink is needed; "
                            "./test.sh starts one)";
        ASSERT_FALSE(sinkModule_.isEmpty()) << "pactl could not load a null sink";
        QAudioDevice sink;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (const QAudioDevice& device : QMediaDevices::audioOutputs())
                    if (device.id() == sinkName().toUtf8())
                        sink = device;
                return !sink.isNull();
            },
            10000))
            << "the null sink did not show up as an output";
        editor_.setAudioOutput(sink);
        const QString tone = fixtures_.makeSignal(
            QStringLiteral("tone.wav"), Rate,
            {QStringLiteral("0.5*sin(2*PI*441*t)"), QStringLiteral("0.5*sin(2*PI*441*t)")}, 4.0,
            {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")});
        ASSERT_FALSE(tone.isEmpty());
        // Cut at a frame, as a recorder starts its next file.
        first_ = fixtures_.path(QStringLiteral("0800.wav"));
        second_ = fixtures_.path(QStringLiteral("0900.wav"));
        ASSERT_TRUE(AudioFixtures::run(QStringLiteral("sox"),
                                       {tone, first_, QStringLiteral("trim"), QStringLiteral("0s"),
                                        QStringLiteral("88200s")}));
        ASSERT_TRUE(
            AudioFixtures::run(QStringLiteral("sox"),
                               {tone, second_, QStringLiteral("trim"), QStringLiteral("88200s")}));
        AudioSpan span;
        span.start = QDateTime(QDate(2026, 12, 17), QTime(8, 59, 58));
        span.parts = {{first_, 0, 2 * Rate, 0, 2 * Second},
                      {second_, 0, 2 * Rate, 2 * Second, 4 * Second}};
        ASSERT_TRUE(editor_.LoadSpan(span));
        ASSERT_TRUE(editor_.waitForPeaks(30000));
    }
    void TearDown() override { recorder_.stop(); }

    static QString sinkName() {
        return QStringLiteral("zendarc_span_test_%1").arg(QCoreApplication::applicationPid());
    }

    // Records the test's sink's monitor until stopRecording.
    bool startRecording() {
        recording_ = fixtures_.path(QStringLiteral("monitor.raw"));
        // parec writes the raw samples to the file named last.
        if (!recorder_.start(QStringLiteral("parec"),
                             {QStringLiteral("-d"), sinkName() + QStringLiteral(".monitor"),
                              QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                              QStringLiteral("--rate=44100"), QStringLiteral("--channels=2"),
                              QStringLiteral("--latency-msec=20"), recording_}))
            return false;
        return QTest::qWaitFor([&] { return QFileInfo(recording_).size() > 4 * Rate / 10; }, 5000);
    }
    std::vector<std::int16_t> stopRecording() {
        QTest::qWait(400);
        recorder_.stop();
        QFile file(recording_);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        std::vector<std::int16_t> samples(static_cast<std::size_t>(bytes.size()) / 2);
        std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
        return samples;
    }

    static inline bool startedServer_ = false;
    static inline QString sinkModule_;
    AudioFixtures fixtures_;
    FfmpegAudioEditor editor_;
    QString first_;
    QString second_;
    support::BackgroundProgram recorder_;
    QString recording_;
};

} // namespace

TEST_F(SpanPlaying, PlaysOnAcrossAFileBoundaryWithoutAGapOrAJump) {
    ASSERT_TRUE(startRecording()) << "parec could not record the monitor";
    editor_.setSelection(Rate, 3 * Rate);
    editor_.Play(AudioEditor::PlayNormal);
    ASSERT_TRUE(editor_.isPlaying());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor_.isPlaying(); }, 15000))
        << "playback did not end within 15 s";
    EXPECT_NEAR(double(editor_.Position()), 3.0 * Rate, 64);
    const Tone tone = findTone(stopRecording());
    // Two seconds of tone, pure all through: the sound server loses a few milliseconds as
    // the stream starts and stops, never in the middle.
    EXPECT_LE(double(tone.last - tone.first), 2.0 * Rate + 8);
    EXPECT_GE(double(tone.last - tone.first), 2.0 * Rate - Rate / 20);
    EXPECT_LT(tone.worstResidual, 40);
    EXPECT_NEAR(tone.loudest, 16383, 200);
}

// 352 cycles of the tone around the boundary: looped, they stay one pure tone, and the
// positions stay in the selection.
TEST_F(SpanPlaying, LoopsASelectionOverTheBoundarySeamlessly) {
    ASSERT_TRUE(startRecording()) << "parec could not record the monitor";
    const qint64 start = 2 * Rate - 17600;
    const qint64 end = 2 * Rate + 17600;
    editor_.setSelection(start, end);
    std::vector<qint64> positions;
    QObject::connect(&editor_, &AudioEditor::PositionChanged, &editor_,
                     [&] { positions.push_back(editor_.Position()); });
    editor_.Play(AudioEditor::PlayLooped);
    const auto wrappedThrice = [&] {
        int wraps = 0;
        for (std::size_t i = 1; i < positions.size(); ++i)
            wraps += positions[i] < positions[i - 1] ? 1 : 0;
        return wraps >= 3;
    };
    ASSERT_TRUE(QTest::qWaitFor(wrappedThrice, 10000))
        << "the loop did not wrap three times in 10 s";
    editor_.Stop();
    for (const qint64 position : positions) {
        EXPECT_GE(position, start);
        EXPECT_LE(position, end);
    }
    const Tone tone = findTone(stopRecording());
    EXPECT_GT(double(tone.last - tone.first), 2.0 * double(end - start));
    EXPECT_LT(tone.worstResidual, 40);
}

// The second file is deleted after the span was loaded: its stretch plays as silence, and
// playback goes on to the end of the selection.
TEST_F(SpanPlaying, AFileThatFailsWhilePlayingIsSilence) {
    ASSERT_TRUE(QFile::remove(second_));
    ASSERT_TRUE(startRecording()) << "parec could not record the monitor";
    editor_.setSelection(Rate, 3 * Rate);
    editor_.Play(AudioEditor::PlayNormal);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor_.isPlaying(); }, 15000))
        << "playback did not end within 15 s";
    EXPECT_NEAR(double(editor_.Position()), 3.0 * Rate, 64);
    // One second of the first file's tone, then silence.
    const Tone tone = findTone(stopRecording());
    EXPECT_LE(double(tone.last - tone.first), 1.0 * Rate + 8);
    EXPECT_GE(double(tone.last - tone.first), 1.0 * Rate - Rate / 20);
    EXPECT_LT(tone.worstResidual, 40);
}
