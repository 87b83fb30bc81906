// Times a 10-minute clip export (the export operation: timeline built from the folder, then the
// clip written)
// that crosses from one file into the next hour's, against the same 10 minutes taken from
// the middle of a single file, in the same run, for MP3 128 kbit/s and 16-bit WAV.
// Usage: clip_export_bench [work folder] [rounds]  (default: a temporary folder, 5 rounds)
#include "clip/DecoderDurationSource.h"
#include "operations/ExportStretch.h"
#include "timeline/ClockText.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace timeline;

namespace {

// Mixes pink noise with a sine of the given pitch into stereo. A file that already exists counts
// as made, judged by its name alone, so after changing the length, pitch or codec the old
// recordings have to be deleted first.
bool makeRecording(const QString& file, int seconds, int pitch, const QString& codec) {
    if (QFileInfo::exists(file))
        return true;
    QProcess process;
    process.start(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("anoisesrc=color=pink:amplitude=0.2:sample_rate=44100:"
                        "duration=%1")
             .arg(seconds),
         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=%1:sample_rate=44100:duration=%2").arg(pitch).arg(seconds),
         QStringLiteral("-filter_complex"),
         QStringLiteral("[0:a][1:a]amix=inputs=2,aformat=channel_layouts=stereo"),
         QStringLiteral("-c:a"), codec, QStringLiteral("-b:a"), QStringLiteral("128k"), file});
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

double exportSeconds(const QString& folder, const char* from, const char* to, const QString& target,
                     std::int64_t* frames) {
    const LocalClock clock(QTimeZone("Europe/Amsterdam"));
    QElapsedTimer timer;
    timer.start();
    clip::DecoderDurationSource durations;
    const operations::ExportStretch exporter(durations, clock);
    operations::JobControl control;
    const auto outcome = exporter.run({target, folder, std::nullopt},
                                      {*parseDateTime(QString::fromLatin1(from), clock),
                                       *parseDateTime(QString::fromLatin1(to), clock), 0, 0},
                                      control);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    *frames = outcome ? outcome->clip.frames : 0;
    if (!outcome)
        std::fprintf(stderr, "export failed: %s (%s)\n", outcome.message().c_str(),
                     outcome.failure().detail.c_str());
    QFile::remove(target);
    return seconds;
}

// Takes its own copy to sort, leaving the caller's order alone. values must not be empty; with an
// even count the upper middle is returned, so four values give the third smallest.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each layout has its own folder per extension, so a timeline is built from that layout's
// recordings only. Across two files, 08:55 to 09:05 takes the last 300 s of the first and the
// first 300 s of the second; in the single file it is seconds 900 to 1500 of 2400.
void measure(const QString& work, const QString& extension, const QString& codec, int rounds) {
    // Two files: 08:40-09:00 and 09:00-09:20; one file: 08:40-09:20 on the next day.
    const QString two = work + QStringLiteral("/twee-") + extension;
    const QString one = work + QStringLiteral("/een-") + extension;
    QDir().mkpath(two);
    QDir().mkpath(one);
    if (!makeRecording(two + QStringLiteral("/040320260840.") + extension, 1200, 330, codec) ||
        !makeRecording(two + QStringLiteral("/0403202609.") + extension, 1200, 440, codec) ||
        !makeRecording(one + QStringLiteral("/050320260840.") + extension, 2400, 330, codec)) {
        std::fprintf(stderr, "ffmpeg could not make the recordings\n");
        return;
    }
    std::vector<double> across, single;
    std::int64_t acrossFrames = 0, singleFrames = 0;
    // The layouts take turns within a round, so a slow spell of the machine tends to touch both
    // medians rather than one. They can share clip.wav because exportSeconds removes it each time.
    for (int round = 0; round < rounds; ++round) {
        across.push_back(exportSeconds(two, "04-03-2026 08:55", "04-03-2026 09:05",
                                       work + QStringLiteral("/clip.wav"), &acrossFrames));
        single.push_back(exportSeconds(one, "05-03-2026 08:55", "05-03-2026 09:05",
                                       work + QStringLiteral("/clip.wav"), &singleFrames));
    }
    const double a = median(across);
    const double s = median(single);
    std::printf("%-4s 10 min: across two files %.3f s (%lld frames), one file %.3f s (%lld "
                "frames), ratio %.2f (target <= 1.20)\n",
                qPrintable(extension), a, static_cast<long long>(acrossFrames), s,
                static_cast<long long>(singleFrames), a / s);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // Lives until main returns, so the default folder outlasts both measurements and is then
    // deleted; recordings in a folder given by the user stay for the next run.
    QTemporaryDir temporary;
    const QString work = arguments.size() > 1 ? arguments.at(1) : temporary.path();
    // toInt gives 0 for text that is no number, which becomes 1 here, so median gets at least one
    // value.
    const int rounds = arguments.size() > 2 ? std::max(1, arguments.at(2).toInt()) : 5;
    measure(work, QStringLiteral("mp3"), QStringLiteral("libmp3lame"), rounds);
    measure(work, QStringLiteral("wav"), QStringLiteral("pcm_s16le"), rounds);
    return 0;
}
