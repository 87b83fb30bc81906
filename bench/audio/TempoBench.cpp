// Playback faster with the pitch kept, on a 60-minute MP3 (128 kbit/s, generated once into
// the fixture folder):
//
// - the pipeline's work without a device: decoding and stretching the whole hour at each
//   speed as playback makes it, in CPU time per second of what is heard (the cores that
//   playback takes on average), with normal speed (decoding alone) as the reference;
// - real playback into a PulseAudio null sink at 2x: the time from Play to the first buffer
//   in the sink, the process's CPU time over a stretch of playback against the wall clock,
//   and how long a change of speed takes to be heard.
//
//   zendarc_tempo_bench [fixture folder] [rounds]
//
// Without PULSE_SERVER the bench starts a private sound server for its run.
#include "audio/decode/AudioDecoder.h"
#include "audio/decode/FfmpegSetup.h"
#include "audio/decode/PlaybackPipeline.h"
#include "audio/editor/FfmpegAudioEditor.h"
#include "audio/editor/Playback.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace {

QStringList words(std::initializer_list<const char*> list) {
    QStringList result;
    for (const char* word : list)
        result << QString::fromLatin1(word);
    return result;
}

// The audio bench's programme-like hour, so both benches can share the file.
bool ensureHour(const QString& path) {
    if (QFile::exists(path))
        return true;
    std::printf("generating %s ...\n", qPrintable(path));
    std::fflush(stdout);
    const QString source = QStringLiteral(
        "aevalsrc=0.3*sin(2*PI*440*t)*(0.6+0.4*sin(2*PI*0.2*t))+0.05*(random(0)-0.5)|"
        "0.3*sin(2*PI*(500+200*sin(2*PI*0.05*t))*t)+0.05*(random(1)-0.5):s=44100:d=3600");
    const QFileInfo info(path);
    const QString partial = info.dir().filePath(QStringLiteral("partial-") + info.fileName());
    QStringList arguments = words({"-v", "error", "-y", "-f", "lavfi", "-i"});
    arguments << source << words({"-c:a", "libmp3lame", "-b:a", "128k"}) << partial;
    return QProcess::execute(QStringLiteral("ffmpeg"), arguments) == 0 &&
           QFile::rename(partial, path);
}

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double processSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Work {
    double cpuSeconds = 0;
    double heardSeconds = 0;
};

// The whole hour through the pipeline at one speed, in the format a sound card takes.
Work pipelineWork(const QString& file, double speed) {
    auto opened = audio::AudioDecoder::open(file.toStdString());
    if (!opened)
        return {};
    audio::SampleSource& source = **opened;
    source.setOutput({audio::SampleType::Float32, 44100, 2});
    audio::PlaybackPipeline pipeline(source, 441);
    const double before = threadSeconds();
    std::size_t frames = 0;
    if (pipeline.start(0, -1, {speed}))
        for (;;) {
            const audio::PositionedFrames piece = pipeline.next();
            if (piece.frames == 0)
                break;
            frames += piece.frames;
        }
    return {threadSeconds() - before, double(frames) / 44100};
}

// What the first buffer waits for in the file: open, position, first block and its stretch.
double firstPieceMilliseconds(const QString& file, std::int64_t at) {
    QElapsedTimer timer;
    timer.start();
    auto opened = audio::AudioDecoder::open(file.toStdString());
    if (!opened)
        return -1;
    (*opened)->setOutput({audio::SampleType::Float32, 44100, 2});
    audio::PlaybackPipeline pipeline(**opened, 441);
    if (!pipeline.start(at, -1, {2.0}) || pipeline.next().frames == 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values) {
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void runEvents(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(500);
    }
}

QString startSoundServer() {
    if (!qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        return {};
    QProcess start;
    start.start(QStringLiteral(ZENDARC_START_PULSE), {});
    if (!start.waitForFinished(20000) || start.exitCode() != 0)
        return {};
    const QByteArray server = start.readAllStandardOutput().trimmed();
    qputenv("PULSE_SERVER", server);
    return QString::fromUtf8(server);
}

void stopSoundServer(const QString& server) {
    if (server.isEmpty())
        return;
    QProcess stop;
    stop.start(QStringLiteral(ZENDARC_STOP_PULSE), {server});
    stop.waitForFinished(20000);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString folder = arguments.size() > 1 ? arguments[1] : QDir::tempPath();
    const int rounds = arguments.size() > 2 ? std::max(arguments[2].toInt(), 1) : 3;
    QDir().mkpath(folder);
    const QString hour = QDir(folder).filePath(QStringLiteral("bench-60min-128k.mp3"));
    if (!ensureHour(hour)) {
        std::printf("could not generate %s\n", qPrintable(hour));
        return 1;
    }
    std::printf("cores available: %u\n\n", audio::availableCores());

    std::printf("the hour through the pipeline, no device (median of %d rounds, spread)\n", rounds);
    double normalCores = 0;
    for (const double speed : {1.0, 1.5, 2.0, 3.0}) {
        std::vector<double> cores;
        double heard = 0;
        for (int round = 0; round < rounds; ++round) {
            const Work work = pipelineWork(hour, speed);
            cores.push_back(work.cpuSeconds / work.heardSeconds);
            heard = work.heardSeconds;
        }
        const double typical = median(cores);
        if (speed == 1.0)
            normalCores = typical;
        std::printf("  %.1fx: %6.0f s heard, %.4f cores (%.4f-%.4f), %.2fx the work of 1x\n", speed,
                    heard, typical, *std::min_element(cores.begin(), cores.end()),
                    *std::max_element(cores.begin(), cores.end()), typical / normalCores);
    }

    const QString server = startSoundServer();
    FfmpegAudioEditor editor;
    bool loaded = false;
    QObject::connect(&editor, &AudioEditor::LoadFinished, [&](bool) { loaded = true; });
    editor.LoadFile(hour);
    while (!loaded)
        runEvents(10);
    // The waveform's decoders are done before playback is measured.
    editor.waitForPeaks(600000);
    std::vector<double> firstPieces;
    for (int round = 0; round < rounds; ++round)
        firstPieces.push_back(firstPieceMilliseconds(hour, qint64(round) * 600 * 44100));
    std::vector<double> firstBuffers;
    std::vector<double> playCores;
    std::vector<double> changes;
    for (int round = 0; round < rounds; ++round) {
        editor.setPlaybackSpeed(2.0);
        editor.setSelection(qint64(round) * 600 * 44100, qint64(round) * 600 * 44100);
        editor.Play(AudioEditor::PlayNormal);
        while (editor.isPlaying() && editor.playback().firstBufferNanoseconds() < 0)
            QCoreApplication::processEvents();
        firstBuffers.push_back(double(editor.playback().firstBufferNanoseconds()) / 1e6);
        runEvents(500);
        QElapsedTimer wall;
        wall.start();
        const double cpuBefore = processSeconds();
        runEvents(5000);
        playCores.push_back((processSeconds() - cpuBefore) / (double(wall.nsecsElapsed()) / 1e9));
        for (const double speed : {1.0, 1.5, 3.0, 2.0}) {
            editor.setPlaybackSpeed(speed);
            runEvents(400);
            changes.push_back(double(editor.playback().changeHeardNanoseconds()) / 1e6);
        }
        editor.Stop();
        runEvents(200);
    }
    stopSoundServer(server);
    std::printf("\nplayback at 2x into the null sink (median, range over %d rounds)\n", rounds);
    std::printf("  Play to first buffer in the sink  %7.1f ms (%.1f-%.1f)\n", median(firstBuffers),
                *std::min_element(firstBuffers.begin(), firstBuffers.end()),
                *std::max_element(firstBuffers.begin(), firstBuffers.end()));
    std::printf("  of which opening the file and its first stretched piece, without a sink "
                "%.1f ms (%.1f-%.1f)\n",
                median(firstPieces), *std::min_element(firstPieces.begin(), firstPieces.end()),
                *std::max_element(firstPieces.begin(), firstPieces.end()));
    std::printf("  process CPU / wall over 5 s       %7.4f cores (%.4f-%.4f)\n", median(playCores),
                *std::min_element(playCores.begin(), playCores.end()),
                *std::max_element(playCores.begin(), playCores.end()));
    std::printf("  change of speed heard after       %7.1f ms (%.1f-%.1f, %zu changes)\n",
                median(changes), *std::min_element(changes.begin(), changes.end()),
                *std::max_element(changes.begin(), changes.end()), changes.size());
    return 0;
}
