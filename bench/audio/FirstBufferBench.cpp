// Play to the first buffer in the sink at 2x, at 0, 30 and 55 minutes into a 60-minute MP3
// (the tempo bench's hour, generated once into the fixture folder), into a PulseAudio null sink:
//
// - unread file: Playback opens and positions the file when Play is given, and no decoder of
//   the process has read the file before (each time a new hard link to the hour, so the shared
//   seek index does not know it): the MP3 seek reads through the file up to the position;
// - read file, cold: the same once the waveform has been read, opened at Play;
// - prepared: the editor's cursor is put and Play follows 300 ms later, as a user does;
// - at once: Play right after the cursor is put, the preparation still running.
//
// Also the open and seek alone, and every figure against the unread file at minute 0.
//
//   zendarc_first_buffer_bench [fixture folder] [rounds]
//
// Run it as well under `taskset -c 0,1`. Without PULSE_SERVER the bench starts a private sound
// server for its run.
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
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 44100;

QStringList words(std::initializer_list<const char*> list) {
    QStringList result;
    for (const char* word : list)
        result << QString::fromLatin1(word);
    return result;
}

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

double openAndSeekMilliseconds(const QString& file, qint64 at) {
    QElapsedTimer timer;
    timer.start();
    auto opened = audio::AudioDecoder::open(file.toStdString());
    if (!opened || !(*opened)->seek(at, audio::PlaybackPipeline::StartPrecision))
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

double waitForFirstBuffer(const Playback& playback) {
    QElapsedTimer timer;
    timer.start();
    while (playback.isPlaying() && playback.firstBufferNanoseconds() < 0 && timer.elapsed() < 5000)
        QCoreApplication::processEvents();
    return double(playback.firstBufferNanoseconds()) / 1e6;
}

double coldMilliseconds(Playback& playback, const QString& file, qint64 at) {
    if (!playback.start(file, at, -1, false))
        return -1;
    const double milliseconds = waitForFirstBuffer(playback);
    playback.stop();
    return milliseconds;
}

double editorMilliseconds(FfmpegAudioEditor& editor, qint64 at, int pauseMilliseconds) {
    editor.setSelection(at, at);
    if (pauseMilliseconds > 0)
        runEvents(pauseMilliseconds);
    editor.Play(AudioEditor::PlayNormal);
    const double milliseconds = waitForFirstBuffer(editor.playback());
    editor.Stop();
    return milliseconds;
}

struct Figures {
    std::vector<double> values;
    double median() const {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? -1 : sorted[sorted.size() / 2];
    }
    double low() const { return *std::min_element(values.begin(), values.end()); }
    double high() const { return *std::max_element(values.begin(), values.end()); }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString folder = arguments.size() > 1 ? arguments[1] : QDir::tempPath();
    const int rounds = arguments.size() > 2 ? std::max(arguments[2].toInt(), 1) : 7;
    QDir().mkpath(folder);
    const QString hour = QDir(folder).filePath(QStringLiteral("bench-60min-128k.mp3"));
    if (!ensureHour(hour)) {
        std::printf("could not generate %s\n", qPrintable(hour));
        return 1;
    }
    std::printf("cores available: %u\n", audio::availableCores());

    const QString server = startSoundServer();
    const std::vector<int> minutes = {0, 30, 55};
    std::map<int, Figures> unreadSeeks;
    std::map<int, Figures> seeks;
    std::map<int, Figures> unread;
    std::map<int, Figures> cold;
    std::map<int, Figures> prepared;
    std::map<int, Figures> atOnce;
    // A new name each time: the shared seek index knows files by name, size and age.
    std::vector<std::filesystem::path> links;
    const auto unreadHour = [&] {
        links.push_back(
            QDir(folder).filePath(QStringLiteral("link-%1.mp3").arg(links.size())).toStdString());
        std::error_code error;
        std::filesystem::remove(links.back(), error);
        std::filesystem::create_hard_link(hour.toStdString(), links.back(), error);
        return error ? QString() : QString::fromStdString(links.back().string());
    };
    // The players go before the sound server does.
    {
        FfmpegAudioEditor editor;
        bool loaded = false;
        QObject::connect(&editor, &AudioEditor::LoadFinished, [&](bool) { loaded = true; });
        editor.LoadFile(hour);
        while (!loaded)
            runEvents(10);
        // The waveform's decoders are done before playback is measured.
        editor.waitForPeaks(600000);
        editor.setPlaybackSpeed(2.0);
        Playback playback;
        playback.setSettings(editor.playback().settings());

        for (int round = 0; round < rounds; ++round)
            for (const int minute : minutes) {
                // Off the grid of codec frames, so the exact start is not a lucky boundary.
                const qint64 at = qint64(minute) * 60 * Rate + 777;
                unreadSeeks[minute].values.push_back(openAndSeekMilliseconds(unreadHour(), at));
                seeks[minute].values.push_back(openAndSeekMilliseconds(hour, at));
                unread[minute].values.push_back(coldMilliseconds(playback, unreadHour(), at));
                runEvents(100);
                cold[minute].values.push_back(coldMilliseconds(playback, hour, at));
                runEvents(100);
                prepared[minute].values.push_back(editorMilliseconds(editor, at, 300));
                runEvents(100);
                // Away first, so the preparation for at is not the one made last.
                editor.setSelection(at + Rate, at + Rate);
                runEvents(300);
                atOnce[minute].values.push_back(editorMilliseconds(editor, at, 0));
                runEvents(100);
            }
        // Stopped sinks are deleted while events run, not when their players go.
        runEvents(2500);
    }
    for (const std::filesystem::path& link : links) {
        std::error_code error;
        std::filesystem::remove(link, error);
    }
    stopSoundServer(server);

    const double reference = unread[0].median();
    std::printf("\nPlay to first buffer in the sink at 2x, median (range) over %d rounds, and "
                "against Play of the unread file at minute 0 (%.1f ms)\n",
                rounds, reference);
    const auto row = [&](const char* name, std::map<int, Figures>& figures) {
        std::printf("  %-30s", name);
        for (const int minute : minutes) {
            const Figures& f = figures[minute];
            std::printf("  %2d min %6.1f ms (%5.1f-%5.1f) %4.2fx", minute, f.median(), f.low(),
                        f.high(), f.median() / reference);
        }
        std::printf("\n");
    };
    row("open and seek, unread file", unreadSeeks);
    row("open and seek, read file", seeks);
    row("unread file, opened at Play", unread);
    row("read file, opened at Play", cold);
    row("prepared (Play 300 ms later)", prepared);
    row("Play at once after the cursor", atOnce);
    return 0;
}
