#include "burn/BurnFixtures.h"

#include "audio/decode/CdAudioSource.h"
#include "support/AudioFixtures.h"
#include "support/ChildProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

namespace burntest {

bool run(const QString& command) {
    return support::runShell(command).succeeded();
}

bool makeTone(const QString& file, double seconds, int rate, const QString& codecArgs) {
    return fixtures::makeStereoTone(file, seconds, rate,
                                    codecArgs.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

QByteArray referenceAudio(const QString& file) {
    QByteArray bytes;
    const auto result =
        CdAudioSource::decode(std::filesystem::path(QFile::encodeName(file).toStdString()),
                              [&bytes](const std::int16_t* samples, std::size_t frames) {
                                  bytes.append(reinterpret_cast<const char*>(samples),
                                               static_cast<qsizetype>(frames * 4));
                                  return true;
                              });
    return result.ok() ? bytes : QByteArray();
}

QByteArray readFile(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Works line by line with two things carried over: the last session number seen goes to the tracks
// after it, and an INDEX line belongs to the latest TRACK. Without a session remark the number
// stays 0.
std::vector<CueIndex> parseCue(const QString& cueFile) {
    std::vector<CueIndex> tracks;
    const QString text = QString::fromUtf8(readFile(cueFile));
    static const QRegularExpression msf(QStringLiteral("(\\d+):(\\d+):(\\d+)"));
    int session = 0;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QStringList words = raw.simplified().split(QLatin1Char(' '));
        if (words.size() >= 3 && words[0] == QLatin1String("REM") &&
            words[1] == QLatin1String("SESSION"))
            session = words[2].toInt();
        if (words.size() >= 2 && words[0] == QLatin1String("TRACK"))
            tracks.push_back({words[1].toInt(), session, -1, 0});
        if (words.size() >= 3 && words[0] == QLatin1String("INDEX") && !tracks.empty()) {
            const auto m = msf.match(words[2]);
            // Minutes, seconds and frames at 75 a second: 00:04:15 gives 4 * 75 + 15 = 315. INDEX
            // 00 goes to index0, any other number to index1.
            const std::int64_t sector =
                (m.captured(1).toLongLong() * 60 + m.captured(2).toLongLong()) * 75 +
                m.captured(3).toLongLong();
            (words[1].toInt() == 0 ? tracks.back().index0 : tracks.back().index1) = sector;
        }
    }
    return tracks;
}

// The writer is the context of the connections, so they end with it and not with this object,
// which must therefore outlive the writer's last signal.
Recorder::Recorder(CdWriter& writer) {
    QObject::connect(
        &writer, &CdWriter::OperationProgress, &writer, [this, &writer](short percent) {
            progress.push_back({percent, writer.CurrentOperation(), writer.WritePhase(),
                                writer.CurrentTrack(), writer.EstimatedBlocks(),
                                writer.WrittenBlocks(), writer.DriveBufferUsage()});
            // Appended together with progress, so the same index in both lists belongs to one
            // event.
            trackFiles.append(writer.TrackFile());
        });
    QObject::connect(
        &writer, &CdWriter::ErrorEx, &writer,
        [this](std::int32_t code, const QString& text) { errors.emplace_back(code, text); });
    QObject::connect(&writer, &CdWriter::MediaChange, &writer, [this] { ++mediaChanges; });
}

bool Recorder::sawSuccess() const {
    for (const Event& event : progress)
        if (event.operation == CdWriter::OperationClosing && event.percent == 100)
            return true;
    return false;
}

bool waitIdle(VirtualRecorder& recorder) {
    QElapsedTimer clock;
    clock.start();
    while (recorder.isBusy() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    // One more pass, for events still queued when the recorder turned idle.
    QCoreApplication::processEvents();
    return !recorder.isBusy();
}

VirtualRecorder::Config oneDrive(const QString& folder) {
    VirtualRecorder::Config config;
    config.drives.push_back(VirtualRecorder::folderDrive(folder));
    config.paceFactor = 0;
    return config;
}

} // namespace burntest
