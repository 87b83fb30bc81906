// Times the preparation of a CD write (the analysing and reading phases: every track
// counted and decoded into the CD-DA cache) for 74 minutes of MP3, against decoding the
// same files one after another with `ffmpeg -threads 1 -i F -f null -` in the same run.
// Two layouts: eighteen tracks of about four minutes, and an hour's recording plus a
// quarter. Usage: burn_prepare_bench [work folder]  (default: a temporary folder)
#include "burn/TrackPreparer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

namespace {

bool shell(const QString& command) {
    QProcess process;
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Broadband programme-like material: a tone pair over pink noise, 128 kbit/s stereo.
QStringList makeMp3s(const QString& folder, const QString& prefix,
                     const std::vector<int>& seconds) {
    QStringList files;
    QString jobs;
    for (std::size_t i = 0; i < seconds.size(); ++i) {
        const QString file =
            QDir(folder).filePath(QStringLiteral("%1-%2.mp3").arg(prefix).arg(i + 1));
        files.append(file);
        if (QFileInfo::exists(file))
            continue;
        jobs += QStringLiteral(
                    "ffmpeg -v error -y -f lavfi -i 'anoisesrc=color=pink:amplitude=0.2:"
                    "sample_rate=44100:duration=%1' -f lavfi -i 'sine=frequency=%2:"
                    "sample_rate=44100:duration=%1' -filter_complex "
                    "'[0:a][1:a]amix=inputs=2,aformat=channel_layouts=stereo' -c:a libmp3lame "
                    "-b:a 128k '%3' & ")
                    .arg(seconds[i])
                    .arg(220 + 20 * static_cast<int>(i))
                    .arg(file);
    }
    if (!jobs.isEmpty())
        shell(jobs + QStringLiteral("wait"));
    return files;
}

double ffmpegSeconds(const QStringList& files) {
    QElapsedTimer clock;
    clock.start();
    for (const QString& file : files)
        shell(QStringLiteral("ffmpeg -v error -threads 1 -i '%1' -f null -").arg(file));
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

double prepareSeconds(const QStringList& files, bool* ok) {
    TrackPreparer preparer;
    QEventLoop loop;
    *ok = false;
    QObject::connect(&preparer, &TrackPreparer::analysed, &loop, [&] { preparer.startReading(); });
    QObject::connect(&preparer, &TrackPreparer::cached, &loop, [&] {
        *ok = true;
        loop.quit();
    });
    QObject::connect(&preparer, &TrackPreparer::failed, &loop, [&](int, const QString& reason) {
        std::fprintf(stderr, "preparation failed: %s\n", qPrintable(reason));
        loop.quit();
    });
    QElapsedTimer clock;
    clock.start();
    preparer.startAnalysing(files);
    loop.exec();
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

void measure(const char* layout, const QStringList& files) {
    const double ffmpeg = ffmpegSeconds(files);
    bool ok = false;
    const double prepare = prepareSeconds(files, &ok);
    std::printf("%-28s files %2lld  ffmpeg sequential %7.2f s  preparation %7.2f s  ratio %.3f%s\n",
                layout, static_cast<long long>(files.size()), ffmpeg, prepare, prepare / ffmpeg,
                ok ? "" : "  (FAILED)");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    QDir().mkpath(folder);
    const int cores = QThread::idealThreadCount();
    std::printf("cores available: %d; targets: ratio <= 0.2 on 8 or more cores, <= 0.6 on 2\n",
                cores);
    // 18 x 246.67 s = 74 min; 3600 s + 840 s = 74 min.
    const QStringList tracks = makeMp3s(folder, QStringLiteral("track"), std::vector<int>(18, 247));
    const QStringList hours = makeMp3s(folder, QStringLiteral("hour"), {3600, 840});
    measure("18 tracks of 4 minutes", tracks);
    measure("recording of 60 + 14 min", hours);
    return 0;
}
