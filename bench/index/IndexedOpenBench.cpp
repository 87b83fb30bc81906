// Opening an indexed 60-minute recording in the editor until its whole waveform is drawn,
// with the index as the editor's peak cache, against the same open without it (the full
// decode of the peaks), in the same run. Drawn means the view of 1920 columns painted once.
// Usage: indexed_open_bench [work folder]  (default: a temporary folder; a given one keeps
// its recordings and index for the next run)
#include "audio/decode/FfmpegSetup.h"
#include "audio/editor/FfmpegAudioEditor.h"
#include "audio/editor/WaveformView.h"
#include "index/ArchiveIndex.h"
#include "index/ArchivePeakCache.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

namespace {

struct Recording {
    const char* label;
    const char* name;
    QStringList encoder; // codec options and the container, for ffmpeg
};

// Leaves a finished file or none under the final name: ffmpeg writes to a .part file, which is
// renamed only after exit code 0. That is why a file already there is taken as it is.
bool makeHour(const QString& file, const QStringList& encoder) {
    if (QFile::exists(file))
        return true;
    std::printf("making %s ...\n", qPrintable(file));
    std::fflush(stdout);
    const QString partial = file + QStringLiteral(".part");
    QStringList arguments{QStringLiteral("-v"),
                          QStringLiteral("error"),
                          QStringLiteral("-y"),
                          QStringLiteral("-f"),
                          QStringLiteral("lavfi"),
                          QStringLiteral("-i"),
                          QStringLiteral("anoisesrc=color=pink:amplitude=0.3:sample_rate=44100:"
                                         "duration=3600"),
                          QStringLiteral("-ac"),
                          QStringLiteral("2")};
    // The encoder options have to name the container with -f, since ffmpeg cannot tell it from the
    // ending .part.
    arguments << encoder << partial;
    return QProcess::execute(QStringLiteral("ffmpeg"), arguments) == 0 &&
           QFile::rename(partial, file);
}

struct Opened {
    // Both times count from the same start, so drawnMs includes readyMs.
    double readyMs = 0; // LoadFile until the whole waveform is in
    double drawnMs = 0; // and painted once
    bool complete = false;
};

// Each run makes a new editor, so it holds no peaks from an earlier run. The cache is set before
// the load starts; a null one leaves the editor to decode the peaks itself.
Opened openOnce(const QString& file, const std::shared_ptr<audio::PeakCache>& cache) {
    Opened result;
    FfmpegAudioEditor editor;
    editor.setPeakCache(cache);
    WaveformView* view = editor.waveformView();
    view->resize(1920, 240);
    QImage image(view->size(), QImage::Format_RGB32);
    QElapsedTimer timer;
    timer.start();
    editor.LoadFile(file);
    // Keeps the event loop turning while the editor loads. After two minutes it gives up, and
    // complete stays false for the caller to report.
    while (!editor.peaksComplete() && timer.elapsed() < 120000) {
        QCoreApplication::processEvents();
        // Asked again, so that the pause of 200 microseconds is not added to a load that these
        // events have just finished.
        if (!editor.peaksComplete())
            QThread::usleep(200);
    }
    result.complete = editor.peaksComplete();
    result.readyMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    view->render(&image);
    result.drawnMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    return result;
}

Opened best(int runs, const QString& file, const std::shared_ptr<audio::PeakCache>& cache) {
    Opened fastest;
    // Higher than a real time, so that the first run replaces it. The whole struct is copied,
    // which keeps the two times and the complete flag from one and the same run.
    fastest.drawnMs = 1e300;
    for (int i = 0; i < runs; ++i) {
        const Opened run = openOnce(file, cache);
        if (run.drawnMs < fastest.drawnMs)
            fastest = run;
    }
    return fastest;
}

} // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, which chooses its platform plugin when it is made;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const QString folder = QDir(work).filePath(QStringLiteral("open-uur"));
    const QString cacheFolder = QDir(work).filePath(QStringLiteral("open-cache"));
    QDir().mkpath(folder);
    const Recording recordings[] = {
        {"MP3 128 kbit/s",
         "0403202608.mp3",
         {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"),
          QStringLiteral("128k"), QStringLiteral("-f"), QStringLiteral("mp3")}},
        {"WAV 16 bit",
         "0403202609.wav",
         {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), QStringLiteral("-f"),
          QStringLiteral("wav")}},
    };
    for (const Recording& recording : recordings)
        if (!makeHour(QDir(folder).filePath(QString::fromLatin1(recording.name)),
                      recording.encoder)) {
            std::printf("ffmpeg could not make %s\n", recording.name);
            return 1;
        }
    IndexOptions options;
    options.settleSeconds = 0;
    ArchiveIndex index(folder, cacheFolder, options);
    // Both recordings are indexed before the first open, so that the cached runs measure reading
    // the peaks and not making them.
    index.updateNow();
    // The function holds a reference to index, which must outlive the cache; being declared first,
    // it is destroyed later.
    const auto cache =
        std::make_shared<ArchivePeakCache>([&index]() -> const ArchiveIndex* { return &index; });

    std::printf("opening a 60-minute recording until its whole waveform (1920 columns) is "
                "drawn, %u cores\n",
                audio::availableCores());
    for (const Recording& recording : recordings) {
        const QString file = QDir(folder).filePath(QString::fromLatin1(recording.name));
        // The decode gets two runs against ten, as each of them goes through the full hour again.
        const Opened cached = best(10, file, cache);
        const Opened decoded = best(2, file, nullptr);
        if (!cached.complete || !decoded.complete) {
            std::printf("%s: the waveform did not complete\n", recording.label);
            continue;
        }
        // Where the time of the cached open goes: the cache's answer alone, and the open.
        QElapsedTimer part;
        double findMs = 1e300;
        for (int i = 0; i < 5; ++i) {
            part.start();
            // Times the lookup by itself, without editor or drawing, for the two channels and
            // 44100 Hz the recordings are made with.
            cache->find(std::filesystem::path(QFile::encodeName(file).toStdString()),
                        {0, 2, 44100});
            findMs = std::min(findMs, static_cast<double>(part.nsecsElapsed()) / 1e6);
        }
        std::printf("%s: the index's answer %.2f ms of it\n", recording.label, findMs);
        std::printf("%s: from the index %.2f ms (complete after %.2f ms); full decode %.0f ms "
                    "(complete after %.0f ms); ratio %.4f\n",
                    recording.label, cached.drawnMs, cached.readyMs, decoded.drawnMs,
                    decoded.readyMs, cached.drawnMs / decoded.drawnMs);
    }
    return 0;
}
