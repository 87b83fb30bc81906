// Loads 60-minute recordings through the audio editor without a window and prints, for
// each: the time until FormatDescription is ready, until a first waveform can be drawn,
// until the whole waveform is in; peak memory; the time from Play to the first buffer in
// the sound card's queue; the time to save a 10-minute selection; and the figures as
// ratios to `ffmpeg -threads 1 -i FILE -f null -` on the same file.
//
//   zendarc_audio_bench [fixture folder]
//
// The fixtures (WAV 44.1 kHz 16-bit stereo, MP3 128 kbit/s, Ogg Vorbis q5) are generated
// once, deterministically, into the folder (default: the system's temp folder). Each file
// is measured in a process of its own so that peak memory belongs to that file alone.
// Last, a day of MP3 (the hour 24 times over, joined without re-encoding) gives the time to
// its whole waveform as a ratio to the MP3 hour's in the same run, and its peak memory.
#include "audio/decode/FfmpegSetup.h"
#include "audio/decode/PeakStore.h"
#include "audio/editor/FfmpegAudioEditor.h"
#include "audio/editor/Playback.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <QThread>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int Minutes = 60;

struct Fixture {
    const char* name;
    QStringList encoder;
};

QStringList words(std::initializer_list<const char*> list) {
    QStringList result;
    for (const char* word : list)
        result << QString::fromLatin1(word);
    return result;
}

bool ensureFixture(const QString& path, const QStringList& encoder) {
    if (QFile::exists(path))
        return true;
    std::printf("generating %s ...\n", qPrintable(path));
    std::fflush(stdout);
    // A programme-like signal: a slowly swelling tone and a wandering one over a little
    // noise; random() starts from the same seed every time.
    const QString source =
        QStringLiteral(
            "aevalsrc=0.3*sin(2*PI*440*t)*(0.6+0.4*sin(2*PI*0.2*t))+0.05*(random(0)-0.5)|"
            "0.3*sin(2*PI*(500+200*sin(2*PI*0.05*t))*t)+0.05*(random(1)-0.5):s=44100:d=%1")
            .arg(Minutes * 60);
    const QFileInfo info(path);
    const QString partial = info.dir().filePath(QStringLiteral("partial-") + info.fileName());
    QStringList arguments = words({"-v", "error", "-y", "-f", "lavfi", "-i"});
    arguments << source << encoder << partial;
    const int code = QProcess::execute(QStringLiteral("ffmpeg"), arguments);
    return code == 0 && QFile::rename(partial, path);
}

double referenceSeconds(const QString& file) {
    QElapsedTimer timer;
    timer.start();
    QProcess::execute(QStringLiteral("ffmpeg"), words({"-v", "error", "-threads", "1", "-i"})
                                                    << file << QStringLiteral("-f")
                                                    << QStringLiteral("null")
                                                    << QStringLiteral("-"));
    return double(timer.nsecsElapsed()) / 1e9;
}

qint64 statusKilobytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The day of MP3: the hour joined 24 times by ffmpeg's concat demuxer, without re-encoding.
bool ensureDay(const QString& hour, const QString& day) {
    if (QFile::exists(day))
        return true;
    std::printf("generating %s ...\n", qPrintable(day));
    std::fflush(stdout);
    const QString list = day + QStringLiteral(".list");
    QFile listFile(list);
    if (!listFile.open(QIODevice::WriteOnly))
        return false;
    for (int i = 0; i < 24; ++i)
        listFile.write("file '" + QFileInfo(hour).absoluteFilePath().toUtf8() + "'\n");
    listFile.close();
    const QFileInfo info(day);
    const QString partial = info.dir().filePath(QStringLiteral("partial-") + info.fileName());
    const int code = QProcess::execute(
        QStringLiteral("ffmpeg"), words({"-v", "error", "-y", "-f", "concat", "-safe", "0", "-i"})
                                      << list << words({"-c", "copy"}) << partial);
    QFile::remove(list);
    return code == 0 && QFile::rename(partial, day);
}

// Runs measure() on path in a child process and returns its "key=value" lines.
QMap<QString, QString> measureInChild(const QString& path) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure"), path});
    child.waitForFinished(1800000);
    QMap<QString, QString> values;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            values.insert(QString::fromUtf8(line.left(equals)),
                          QString::fromUtf8(line.mid(equals + 1)));
    }
    return values;
}

// Processor time of all the process's threads so far: on a shared machine it tells the work
// done apart from the cores it got.
double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) {
        return double(time.tv_sec) + double(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One file, in this process: prints "key=value" lines for the parent.
int measure(const QString& file) {
    qint64 peakAnon = 0;
    const auto sample = [&] { peakAnon = std::max(peakAnon, statusKilobytes("RssAnon")); };
    sample();
    const qint64 baseAnon = peakAnon;

    FfmpegAudioEditor editor;
    const double cpuAtStart = processorSeconds();
    QElapsedTimer timer;
    timer.start();
    // A quick open is reported before LoadFile returns, a slow one afterwards.
    bool loadFinished = false;
    bool opened = false;
    QObject::connect(&editor, &AudioEditor::LoadFinished, [&](bool ok) {
        loadFinished = true;
        opened = ok;
    });
    editor.LoadFile(file);
    while (!loadFinished) {
        QCoreApplication::processEvents();
        QThread::usleep(100);
    }
    if (!opened) {
        std::printf("error=%s\n", qPrintable(editor.FormatDescription()));
        return 1;
    }
    const double described = double(timer.nsecsElapsed()) / 1e9;
    double drawable = -1;
    // Light polling: the decoding threads must keep the cores (two, on a small machine).
    for (int round = 0; !editor.peaksComplete(); ++round) {
        QCoreApplication::processEvents();
        if (drawable < 0 && editor.peaks()->writtenBuckets() > 0)
            drawable = double(timer.nsecsElapsed()) / 1e9;
        if (round % 20 == 0)
            sample();
        QThread::usleep(1000);
    }
    const double complete = double(timer.nsecsElapsed()) / 1e9;
    const double completeCpu = processorSeconds() - cpuAtStart;
    if (drawable < 0)
        drawable = complete;

    editor.setSelection(0, 0);
    editor.Play(AudioEditor::PlayNormal);
    QElapsedTimer playTimer;
    playTimer.start();
    while (editor.isPlaying() && editor.playback().firstBufferNanoseconds() < 0 &&
           playTimer.elapsed() < 5000) {
        QCoreApplication::processEvents();
        QThread::usleep(100);
    }
    const double firstAudio = static_cast<double>(editor.playback().firstBufferNanoseconds()) / 1e9;
    editor.Stop();
    sample();

    const qint64 rate = editor.sampleRate();
    editor.setSelection(20 * 60 * rate, 30 * 60 * rate);
    const QString target = QDir::temp().filePath(QStringLiteral("zendarc-bench-selection.wav"));
    timer.restart();
    const zendarc::Result<void> saved = editor.SaveSelectionAs(target, true, 1);
    const double saveSeconds = double(timer.nsecsElapsed()) / 1e9;
    sample();
    QFile::remove(target);

    std::printf("description=%s\n", qPrintable(editor.FormatDescription()));
    std::printf("described=%.4f\ndrawable=%.4f\ncomplete=%.4f\n", described, drawable, complete);
    std::printf("completecpu=%.4f\n", completeCpu);
    std::printf("firstaudio=%.4f\n", firstAudio);
    std::printf("save=%.4f\nsaveok=%d\n", saveSeconds, saved.ok() ? 1 : 0);
    std::printf("peakanonmb=%.1f\nbaseanonmb=%.1f\nhwmmb=%.1f\npeaksmb=%.1f\n",
                static_cast<double>(peakAnon) / 1024.0, static_cast<double>(baseAnon) / 1024.0,
                static_cast<double>(statusKilobytes("VmHWM")) / 1024.0,
                double(editor.peaks()->memoryBytes()) / 1048576.0);
    return 0;
}

// Without a sound server the bench starts a private one with a null sink for its run;
// returns its address, or an empty text when one was there already.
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

// Stops the server startSoundServer started and removes its runtime folder.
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
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--measure"))
        return measure(arguments[2]);

    const QString folder = arguments.size() > 1 ? arguments[1] : QDir::tempPath();
    QDir().mkpath(folder);
    const Fixture fixtures[] = {
        {"bench-60min-44100-2-16.wav", words({"-c:a", "pcm_s16le"})},
        {"bench-60min-128k.mp3", words({"-c:a", "libmp3lame", "-b:a", "128k"})},
        {"bench-60min-q5.ogg", words({"-c:a", "libvorbis", "-q:a", "5"})},
    };
    std::printf("cores available: %u\n", audio::availableCores());
    const QString soundServer = startSoundServer();
    double mp3Hour = -1; // the MP3 hour's whole waveform, the day's reference
    for (const Fixture& fixture : fixtures) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(fixture.name));
        if (!ensureFixture(path, fixture.encoder)) {
            std::printf("%s: could not generate the fixture\n", fixture.name);
            continue;
        }
        referenceSeconds(path); // warms the page cache
        const double reference = referenceSeconds(path);
        const QMap<QString, QString> values = measureInChild(path);
        std::printf("\n%s (%.0f MB)\n", fixture.name,
                    static_cast<double>(QFileInfo(path).size()) / 1048576.0);
        if (values.contains(QStringLiteral("error"))) {
            std::printf("  error: %s\n", qPrintable(values.value(QStringLiteral("error"))));
            continue;
        }
        const auto figure = [&](const char* key) {
            return values.value(QString::fromLatin1(key)).toDouble();
        };
        std::printf("  %s\n", qPrintable(values.value(QStringLiteral("description"))));
        std::printf("  ffmpeg -threads 1 -f null reference   %8.3f s\n", reference);
        std::printf("  FormatDescription ready               %8.3f s  (%.3fx)\n",
                    figure("described"), figure("described") / reference);
        std::printf("  first waveform drawable               %8.3f s  (%.3fx)\n",
                    figure("drawable"), figure("drawable") / reference);
        std::printf("  whole waveform ready                  %8.3f s  (%.3fx; processor %.2f s)\n",
                    figure("complete"), figure("complete") / reference, figure("completecpu"));
        std::printf("  Play to first buffer in the sink      %8.3f s\n", figure("firstaudio"));
        std::printf("  save a 10-minute selection            %8.3f s  (%.3fx)%s\n", figure("save"),
                    figure("save") / reference,
                    values.value(QStringLiteral("saveok")) == QStringLiteral("1") ? ""
                                                                                  : "  FAILED");
        std::printf("  peak anonymous memory %.1f MB (%.1f MB before loading; peaks %.1f MB; "
                    "peak resident %.1f MB)\n",
                    figure("peakanonmb"), figure("baseanonmb"), figure("peaksmb"), figure("hwmmb"));
        std::fflush(stdout);
        if (QString::fromLatin1(fixture.name).endsWith(QLatin1String(".mp3")))
            mp3Hour = figure("complete");
    }
    const QString day = QDir(folder).filePath(QStringLiteral("bench-24h-128k.mp3"));
    if (mp3Hour > 0 &&
        ensureDay(QDir(folder).filePath(QStringLiteral("bench-60min-128k.mp3")), day)) {
        const QMap<QString, QString> values = measureInChild(day);
        const auto figure = [&](const char* key) {
            return values.value(QString::fromLatin1(key)).toDouble();
        };
        std::printf("\nbench-24h-128k.mp3 (%.0f MB)\n",
                    static_cast<double>(QFileInfo(day).size()) / 1048576.0);
        std::printf("  whole waveform ready                  %8.3f s  (%.2fx the MP3 hour's; "
                    "processor %.2f s)\n",
                    figure("complete"), figure("complete") / mp3Hour, figure("completecpu"));
        std::printf("  peak anonymous memory %.1f MB (%.1f MB before loading; peaks %.1f MB; "
                    "peak resident %.1f MB)\n",
                    figure("peakanonmb"), figure("baseanonmb"), figure("peaksmb"), figure("hwmmb"));
    }
    stopSoundServer(soundServer);
    return 0;
}
