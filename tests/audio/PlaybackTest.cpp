// Playback through a real PulseAudio server with a null sink: the position advances, the
// levels follow what is heard, a loop wraps until stopped, and stop really stops.
#include "audio/editor/Playback.h"

#include "audio/editor/FfmpegAudioEditor.h"
#include "support/AudioFixtures.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

using fixtures::words;

constexpr int Rate = 44100;

// Each test gets a fresh instance, so file and editor are never carried over from one test to the
// next. The server is shared by the whole suite, so the flag that records who started it is
// static.
class Playing : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // ./test.sh starts the server; a run by hand starts its own.
        if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
            QProcess start;
            start.start(QStringLiteral(ZENDARC_START_PULSE), {});
            if (start.waitForFinished(20000) && start.exitCode() == 0) {
                const QByteArray server = start.readAllStandardOutput().trimmed();
                // The script prints the server's address; trimming removes the line end. It must
                // be in this process's environment before SetUp first asks for an audio device.
                qputenv("PULSE_SERVER", server);
                startedServer_ = true;
            }
        }
    }
    static void TearDownTestSuite() {
        // A server that was already named in the environment belongs to whoever started it and is
        // left running.
        if (!startedServer_)
            return;
        // The script stops the server and removes its runtime folder.
        QProcess stop;
        stop.start(QStringLiteral(ZENDARC_STOP_PULSE), {qEnvironmentVariable("PULSE_SERVER")});
        // QProcess kills a child that is still running when it is destroyed, so without this wait
        // the script could be cut off half way.
        stop.waitForFinished(20000);
    }
    void SetUp() override {
        // Skipping returns from SetUp and keeps the test body from running, so a machine without
        // sound reports a skip instead of a failure.
        if (QMediaDevices::defaultAudioOutput().isNull())
            GTEST_SKIP() << "no audio output device (PulseAudio with a null sink is needed; "
                            "./test.sh starts one)";
        // A loud tone on the left, silence on the right.
        file_ = fixtures_.makeSignal(QStringLiteral("loud-left.wav"), Rate,
                                     {QStringLiteral("0.9*sin(2*PI*441*t)"), QStringLiteral("0")},
                                     3.0, words({"-c:a", "pcm_s16le"}));
        ASSERT_FALSE(file_.isEmpty());
        ASSERT_TRUE(editor_.LoadFile(file_));
    }

    static inline bool startedServer_ = false;
    AudioFixtures fixtures_;
    FfmpegAudioEditor editor_;
    QString file_;
};

} // namespace

TEST_F(Playing, SelectionPlaysToItsEndWithPositionAndLevels) {
    ASSERT_TRUE(editor_.waitForPeaks(30000));
    // Frames 22050 to 88200, or 1.5 s of sound; the end at 88200 / 44100 = 2 s is the 2000 ms
    // expected below.
    const qint64 start = Rate / 2;
    const qint64 end = 2 * Rate;
    editor_.setSelection(start, end);
    std::vector<qint64> positions;
    QObject::connect(&editor_, &AudioEditor::PositionChanged, &editor_,
                     [&] { positions.push_back(editor_.Position()); });
    QSignalSpy levels(&editor_, &AudioEditor::LevelChanged);
    editor_.Play(AudioEditor::PlayNormal);
    ASSERT_TRUE(editor_.isPlaying());
    // The wait keeps processing events, so reports queued for this thread still arrive during it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor_.isPlaying(); }, 15000))
        << "playback did not end within 15 s";

    // This has to stop the test when it fails, because front() and back() are undefined on an
    // empty vector.
    ASSERT_GE(positions.size(), 5u);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_GE(positions.front(), start);
    // 64 frames are about 1.5 ms at this rate, which fits within the 2 ms allowed for the display
    // time.
    EXPECT_NEAR(double(positions.back()), double(end), 64);
    EXPECT_NEAR(double(editor_.ToDisplayTime(editor_.Position())), 2000.0, 2.0);
    int loudestLeft = 0;
    int loudestRight = 0;
    for (const QList<QVariant>& level : levels) {
        loudestLeft = std::max(loudestLeft, level.at(0).toInt());
        loudestRight = std::max(loudestRight, level.at(1).toInt());
    }
    // The tone peaks at 0.9 of full scale, and the bounds leave room on both sides of 90. The
    // silent right channel must read exactly 0, so swapped or mixed channels would show.
    EXPECT_GE(loudestLeft, 85);
    EXPECT_LE(loudestLeft, 100);
    EXPECT_EQ(loudestRight, 0);
    // The last report after the end is silence.
    EXPECT_EQ(levels.last().at(0).toInt(), 0);
}

TEST_F(Playing, LoopWrapsUntilStopAndStopStops) {
    const qint64 start = Rate;
    // Multiplying first keeps the integer division exact: 44100 + 13230 = 57330, a loop of 0.3 s
    // that can wrap many times before the timeout.
    const qint64 end = Rate + Rate * 3 / 10;
    editor_.setSelection(start, end);
    std::vector<qint64> positions;
    QObject::connect(&editor_, &AudioEditor::PositionChanged, &editor_,
                     [&] { positions.push_back(editor_.Position()); });
    editor_.Play(AudioEditor::PlayLooped);
    // A wrap shows as a report lower than the one just before it, for example 57000 followed by
    // 44200.
    const auto wrapped = [&] {
        return std::adjacent_find(positions.begin(), positions.end(),
                                  [](qint64 a, qint64 b) { return b < a; }) != positions.end();
    };
    ASSERT_TRUE(QTest::qWaitFor(wrapped, 10000)) << "the loop did not wrap within 10 s";
    for (const qint64 position : positions) {
        EXPECT_GE(position, start);
        EXPECT_LE(position, end);
    }
    EXPECT_TRUE(editor_.isPlaying());

    editor_.Stop();
    EXPECT_FALSE(editor_.isPlaying());
    const qint64 stoppedAt = editor_.Position();
    // Events are still handled during the 300 ms that follow, a full pass of the loop, so a late
    // report would change this count.
    const std::size_t reports = positions.size();
    QTest::qWait(300);
    EXPECT_EQ(positions.size(), reports);
    EXPECT_EQ(editor_.Position(), stoppedAt);
    editor_.Stop();
}

// Playback starts at once, also before the waveform is complete, and runs from the cursor
// to the end when nothing is selected. Unknown modes do nothing.
TEST_F(Playing, PlaysFromCursorToEndAndIgnoresOtherModes) {
    editor_.Play(1);
    editor_.Play(4);
    EXPECT_FALSE(editor_.isPlaying());
    // Equal ends select nothing and only place the cursor, here at frame 110250, half a second
    // before the end of the 3 s file.
    editor_.setSelection(5 * Rate / 2, 5 * Rate / 2);
    editor_.Play(AudioEditor::PlayNormal);
    EXPECT_TRUE(editor_.isPlaying());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor_.isPlaying(); }, 15000))
        << "playback did not end within 15 s";
    EXPECT_NEAR(double(editor_.Position()), 3.0 * Rate, 64);
    EXPECT_GE(editor_.playback().firstBufferNanoseconds(), 0);
}

// Runs the event loop as the program does (QTest::qWaitFor sleeps between its rounds, which a
// sink of a few tens of milliseconds feels) until the condition holds; false on timeout.
bool runUntil(const std::function<bool()>& condition, int timeoutMilliseconds) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    check.start(5);
    QTimer::singleShot(timeoutMilliseconds, &loop, &QEventLoop::quit);
    if (!condition())
        loop.exec();
    return condition();
}

// At double speed the position runs twice as fast as at normal speed, and a change of speed
// while playing goes on from the sample being heard: the position neither jumps nor stalls,
// and the change is heard within a few tens of milliseconds.
TEST_F(Playing, FasterPlaybackKeepsThePositionOnTheSoundHeard) {
    const QString hour = fixtures_.makeSignal(
        QStringLiteral("twelve-seconds.wav"), Rate,
        {QStringLiteral("0.5*sin(2*PI*441*t)"), QStringLiteral("0.5*sin(2*PI*441*t)")}, 12.0,
        words({"-c:a", "pcm_s16le"}));
    ASSERT_TRUE(editor_.LoadFile(hour));
    ASSERT_TRUE(editor_.waitForPeaks(30000));
    editor_.setPlaybackSpeed(1.1); // not offered
    EXPECT_EQ(editor_.playbackSpeed(), 1.0);

    struct Report {
        qint64 milliseconds;
        qint64 frame;
    };
    std::vector<Report> reports;
    QElapsedTimer clock;
    QObject::connect(&editor_, &AudioEditor::PositionChanged, &editor_, [&] {
        if (clock.isValid())
            reports.push_back({clock.elapsed(), editor_.Position()});
    });
    editor_.setSelection(0, 0);
    clock.start();
    editor_.Play(AudioEditor::PlayNormal);
    ASSERT_TRUE(runUntil([&] { return editor_.Position() >= 3 * Rate; }, 10000));
    const qint64 fasterAt = clock.elapsed();
    editor_.setPlaybackSpeed(2.0);
    EXPECT_EQ(editor_.playbackSpeed(), 2.0);
    ASSERT_TRUE(runUntil([&] { return editor_.Position() >= 9 * Rate; }, 10000));
    const qint64 normalAt = clock.elapsed();
    const qint64 frameAtChange = editor_.Position();
    editor_.setPlaybackSpeed(1.0);
    ASSERT_TRUE(runUntil([&] { return !editor_.isPlaying(); }, 15000));

    // Source seconds per second of the clock over each stretch, away from its ends.
    const auto rateBetween = [&](qint64 from, qint64 to) {
        const Report* first = nullptr;
        const Report* last = nullptr;
        for (const Report& report : reports) {
            if (report.milliseconds < from || report.milliseconds > to)
                continue;
            if (first == nullptr)
                first = &report;
            last = &report;
        }
        EXPECT_TRUE(first != nullptr && last != first);
        if (first == nullptr || last == first)
            return 0.0;
        return double(last->frame - first->frame) / Rate /
               (double(last->milliseconds - first->milliseconds) / 1000);
    };
    // The null sink keeps its own pace on a busy machine, slower in its first seconds, so the
    // two speeds are compared with each other once it has settled.
    const double doubled = rateBetween(fasterAt + 300, normalAt - 100);
    const double normal = rateBetween(normalAt + 300, normalAt + 2500);
    EXPECT_NEAR(doubled / normal, 2.0, 0.25) << doubled << " and " << normal;
    // Around the change the position goes on in small steps.
    for (std::size_t at = 1; at < reports.size(); ++at) {
        EXPECT_GE(reports[at].frame, reports[at - 1].frame);
        const auto near = [&](qint64 change) {
            return reports[at].milliseconds > change - 200 &&
                   reports[at].milliseconds < change + 400;
        };
        if (near(fasterAt) || near(normalAt)) {
            EXPECT_LT(reports[at].frame - reports[at - 1].frame, Rate / 5) << at;
        }
    }
    EXPECT_GE(editor_.Position(), frameAtChange);
    EXPECT_NEAR(double(editor_.Position()), 12.0 * Rate, 64);
    EXPECT_GE(editor_.playback().changeHeardNanoseconds(), 0);
    EXPECT_LT(editor_.playback().changeHeardNanoseconds(), 200'000'000);
}
