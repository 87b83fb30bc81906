// Loads an hour made of three 20-minute MP3 files as a span through the audio editor and
// prints the time to the first screenful of peaks and to the whole waveform, the latter as a
// ratio to loading the same hour as one MP3 file in the same process.
//
//   zendarc_span_bench [fixture folder]
//
// The first screenful is the minute around the first file boundary, given to
// setVisibleRange right after LoadSpan as the window does; with the whole hour in view the
// time to the first peaks drawn is printed as well. The one-hour MP3 (128 kbit/s) is
// generated once, deterministically, into the folder (default: the system's temp folder),
// and cut into three files without re-encoding. Each figure is the best of three rounds.
// The processor time of each load, as a ratio too, tells the work apart from the cores a
// shared machine gave.
#include "audio/decode/FfmpegSetup.h"
#include "audio/decode/PeakStore.h"
#include "audio/editor/FfmpegAudioEditor.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int Rate = 44100;
constexpr qint64 PartSeconds = 20 * 60;
constexpr qint64 NanosPerSecond = 1'000'000'000;

QStringList words(std::initializer_list<const char*> list) {
    QStringList result;
    for (const char* word : list)
        result << QString::fromLatin1(word);
    return result;
}

bool ffmpeg(const QStringList& arguments, const QString& target) {
    if (QFile::exists(target))
        return true;
    std::printf("generating %s ...\n", qPrintable(target));
    std::fflush(stdout);
    const QString partial = target + QStringLiteral(".partial.mp3");
    const int code = QProcess::execute(QStringLiteral("ffmpeg"), words({"-v", "error", "-y"})
                                                                     << arguments << partial);
    return code == 0 && QFile::rename(partial, target);
}

bool ensureFixtures(const QString& hour, const QStringList& parts) {
    // The signal of the audio bench: a slowly swelling tone and a wandering one over noise.
    const QString source = QStringLiteral(
        "aevalsrc=0.3*sin(2*PI*440*t)*(0.6+0.4*sin(2*PI*0.2*t))+0.05*(random(0)-0.5)|"
        "0.3*sin(2*PI*(500+200*sin(2*PI*0.05*t))*t)+0.05*(random(1)-0.5):s=44100:d=3600");
    if (!ffmpeg(words({"-f", "lavfi", "-i"})
                    << source << words({"-c:a", "libmp3lame", "-b:a", "128k"}),
                hour))
        return false;
    for (int i = 0; i < parts.size(); ++i)
        if (!ffmpeg(QStringList{QStringLiteral("-ss"), QString::number(i * PartSeconds),
                                QStringLiteral("-t"), QString::number(PartSeconds),
                                QStringLiteral("-i"), hour}
                        << words({"-c", "copy"}),
                    parts[i]))
            return false;
    return true;
}

struct Figures {
    double loaded = -1;    // LoadFinished
    double drawable = -1;  // the first peaks in the store
    double screenful = -1; // every column of the visible range has its peaks
    double complete = -1;  // the whole waveform
    double processor = -1; // processor time of all threads until the whole waveform
};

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

// True when every one of a screen's columns over [start, end) has peaks.
bool screenIn(const audio::PeakStore& peaks, qint64 start, qint64 end) {
    constexpr int Columns = 1000;
    std::vector<audio::Peak> columns;
    peaks.columns(double(start), double(end - start) / Columns, Columns, columns);
    return std::none_of(columns.begin(), columns.end(),
                        [](const audio::Peak& peak) { return peak.empty(); });
}

// Loads with load(), shows [start, end) right away, and waits for the whole waveform.
template <typename Load>
Figures measure(FfmpegAudioEditor& editor, Load load, qint64 start, qint64 end) {
    Figures figures;
    bool finished = false;
    const QMetaObject::Connection connection =
        QObject::connect(&editor, &AudioEditor::LoadFinished, [&](bool) { finished = true; });
    const double processorAtStart = processorSeconds();
    QElapsedTimer timer;
    timer.start();
    load();
    editor.setVisibleRange(start, end);
    while (!editor.peaksComplete()) {
        QCoreApplication::processEvents();
        const double now = double(timer.nsecsElapsed()) / 1e9;
        if (finished && figures.loaded < 0)
            figures.loaded = now;
        if (const auto peaks = editor.peaks()) {
            if (figures.drawable < 0 && peaks->writtenBuckets() > 0)
                figures.drawable = now;
            if (figures.screenful < 0 && screenIn(*peaks, start, end))
                figures.screenful = now;
        }
        QThread::usleep(500);
    }
    figures.complete = double(timer.nsecsElapsed()) / 1e9;
    figures.processor = processorSeconds() - processorAtStart;
    for (double* figure : {&figures.loaded, &figures.drawable, &figures.screenful})
        if (*figure < 0)
            *figure = figures.complete;
    QObject::disconnect(connection);
    return figures;
}

void keepBest(Figures& best, const Figures& round) {
    const auto better = [](double a, double b) { return a < 0 || b < a ? b : a; };
    best.loaded = better(best.loaded, round.loaded);
    best.drawable = better(best.drawable, round.drawable);
    best.screenful = better(best.screenful, round.screenful);
    best.complete = better(best.complete, round.complete);
    best.processor = better(best.processor, round.processor);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QDir folder(arguments.size() > 1 ? arguments[1] : QDir::tempPath());
    QDir().mkpath(folder.path());
    const QString hour = folder.filePath(QStringLiteral("bench-60min-128k.mp3"));
    QStringList parts;
    for (int i = 1; i <= 3; ++i)
        parts << folder.filePath(QStringLiteral("bench-20min-%1-128k.mp3").arg(i));
    if (!ensureFixtures(hour, parts)) {
        std::printf("could not generate the fixtures\n");
        return 1;
    }
    AudioSpan span;
    span.start = QDateTime(QDate(2026, 12, 17), QTime(8, 0));
    for (int i = 0; i < parts.size(); ++i)
        span.parts.push_back({parts[i], 0, PartSeconds * Rate, i * PartSeconds * NanosPerSecond,
                              (i + 1) * PartSeconds * NanosPerSecond});
    const qint64 hourFrames = 3 * PartSeconds * Rate;
    const qint64 boundary = PartSeconds * Rate;

    std::printf("cores available: %u\n", audio::availableCores());
    Figures single;
    Figures spanWhole;
    Figures spanScreen;
    for (int round = 0; round < 3; ++round) {
        FfmpegAudioEditor editor;
        keepBest(single, measure(
                             editor, [&] { editor.LoadFile(hour); }, 0, hourFrames));
        keepBest(spanWhole, measure(
                                editor, [&] { editor.LoadSpan(span); }, 0, hourFrames));
        keepBest(spanScreen, measure(
                                 editor, [&] { editor.LoadSpan(span); }, boundary - 30 * Rate,
                                 boundary + 30 * Rate));
    }
    std::printf("\none hour of MP3 128 kbit/s, best of three rounds\n");
    std::printf("  one file:   loaded %.3f s, first peaks %.3f s, whole waveform %.3f s "
                "(processor %.2f s)\n",
                single.loaded, single.drawable, single.complete, single.processor);
    std::printf("  three files as a span, the hour in view:\n");
    std::printf("              loaded %.3f s, first peaks %.3f s, whole waveform %.3f s "
                "(%.3fx the one file; processor %.3fx)\n",
                spanWhole.loaded, spanWhole.drawable, spanWhole.complete,
                spanWhole.complete / single.complete, spanWhole.processor / single.processor);
    std::printf("  three files as a span, the minute around the first boundary in view:\n");
    std::printf("              loaded %.3f s, first screenful %.3f s, whole waveform %.3f s "
                "(%.3fx the one file; processor %.3fx)\n",
                spanScreen.loaded, spanScreen.screenful, spanScreen.complete,
                spanScreen.complete / single.complete, spanScreen.processor / single.processor);
    std::printf("  targets: first screenful <= 0.100 s, whole waveform <= 1.1x\n");
    return 0;
}
