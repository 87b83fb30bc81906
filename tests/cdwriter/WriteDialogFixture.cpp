#include "cdwriter/WriteDialogFixture.h"

#include "audio/decode/CdAudioSource.h"
#include "cdwriter/frmMainCD.h"
#include "cdwriter/frmWrite.h"
#include "support/AudioFixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QThread>
#include <QtEndian>
#include <gtest/gtest.h>

namespace writedialog_test {

// The state is set before the signal goes out, because receivers ask the writer for it while they
// handle the percentage; the host, for one, drops the report if the operation is erasing.
void ScriptedWriter::report(int operationNow, int phaseNow, int track, short percent) {
    operation = operationNow;
    phase = phaseNow;
    cursor = track;
    Q_EMIT OperationProgress(percent);
}

// The cursor may point outside the list, as tests set it freely: with three tracks, cursor 3 or -1
// gives an empty name here, and setTrackFile() then changes nothing.
QString ScriptedWriter::TrackFile() const {
    return cursor >= 0 && cursor < tracks.size() ? tracks.at(cursor) : QString();
}

void ScriptedWriter::setTrackFile(const QString& path) {
    if (cursor >= 0 && cursor < tracks.size())
        tracks[cursor] = path;
}

// The request is logged as asked, while the speed becomes the answer: if speedAnswer caps at 16, a
// request for 48 logs 48 and leaves speed at 16.
void ScriptedWriter::setWriteSpeed(int factor) {
    speedRequests.append(factor);
    speed = speedAnswer(factor);
}

// Counts failed starts too. An error is emitted before the call returns and leaves operation,
// phase and cursor as they were. A successful start emits no progress; the test sends that itself
// with report().
void ScriptedWriter::StartWrite() {
    ++startWriteCalls;
    if (startWriteError) {
        Q_EMIT ErrorEx(*startWriteError, QStringLiteral("De schrijver weigert te starten."));
        return;
    }
    operation = OperationWritingTracks;
    phase = PhaseAnalysing;
    cursor = 0;
}

// The callback still sees the running operation, so it can report progress as a write being
// stopped would. Idle is set last and overrides any operation the callback left behind.
void ScriptedWriter::AbortOperation() {
    ++abortCalls;
    if (onAbort)
        onAbort();
    operation = OperationIdle;
}

WriteTestHost::WriteTestHost(CdWriter& writer, MessageService& messages)
    : writer_(writer), messages_(messages) {
    QObject::connect(
        &writer, &CdWriter::ErrorEx, &writer,
        [this](std::int32_t code, const QString& description) {
            if (code != CdWriter::ErrNoDriveFound && code != CdWriter::ErrScanInterrupted)
                messages_.show(nullptr, QStringLiteral("Error: ") + QString::number(code) +
                                            QStringLiteral(". ") + description);
            errOperation_ = true;
        });
    QObject::connect(&writer, &CdWriter::OperationProgress, &writer, [this](short percent) {
        if (writer_.CurrentOperation() != CdWriter::OperationErasing && dialog_)
            dialog_->OperationProgress(percent);
    });
}

void WriteTestHost::RefreshDiscInfo() {
    ++refreshCount_;
    writer_.ReadDiscInfo();
}

bool WriteTestHost::DiscWritable() {
    writer_.ReadDiscInfo();
    if (writer_.DiscPresence() == 0) {
        messages_.show(nullptr, QStringLiteral("Er zit geen CD in de schrijver!"));
        return false;
    }
    if (writer_.DiscMediaType() != 1 && writer_.DiscMediaType() != 2) {
        messages_.show(nullptr, QStringLiteral("De CD kan niet beschreven worden "));
        return false;
    }
    if (writer_.DiscStatus() != 0 && writer_.DiscStatus() != 1) {
        messages_.show(nullptr, QStringLiteral("CD is afgesloten of kan niet beschreven worden."));
        return false;
    }
    return true;
}

// The host and the dialog take references to the services, so messages, clock and dialogs must
// stay declared above them in the struct. The dialog needs the host in its constructor, hence the
// host learns of the dialog only afterwards.
WriteDialogRig::WriteDialogRig(CdWriter& writer)
    : host(writer, messages),
      dialog(std::make_unique<frmWrite>(host, CdServices{messages, clock, dialogs})) {
    host.attach(dialog.get());
}

// Detached before the members go, so no progress can be routed to a dialog under destruction.
WriteDialogRig::~WriteDialogRig() {
    host.attach(nullptr);
}

void WriteDialogRig::open() {
    dialog->show();
}

QWidget* WriteDialogRig::dialogWidget() const {
    return dialog.get();
}

QString WriteDialogRig::text(const char* labelName) const {
    return control<QLabel>(labelName)->text();
}

// click() does nothing on a disabled button, so a test cannot start what a user could not.
void WriteDialogRig::click(const char* buttonName) const {
    control<QAbstractButton>(buttonName)->click();
}

namespace {

// The 4.3 seconds of the WAV make 322.5 sectors at 75 per second, which forces padding into the
// image.
QStringList makeAudioTracks(const QString& folder) {
    const auto options = [](std::initializer_list<const char*> words) {
        QStringList list;
        for (const char* word : words)
            list << QString::fromLatin1(word);
        return list;
    };
    const QString wav = QDir(folder).filePath(QStringLiteral("44100-2-16.wav"));
    const QString mp3 = QDir(folder).filePath(QStringLiteral("48000-1.mp3"));
    const QString ogg = QDir(folder).filePath(QStringLiteral("22050-2.ogg"));
    // Different tones left and right, so a swapped channel shows.
    const bool made =
        fixtures::makeSines(wav, 44100, {440, 1000}, 4.3, options({"-c:a", "pcm_s16le"})) &&
        fixtures::makeSines(mp3, 48000, {660}, 4.6,
                            options({"-c:a", "libmp3lame", "-b:a", "128k"})) &&
        fixtures::makeSines(ogg, 22050, {330, 770}, 4.1,
                            options({"-c:a", "libvorbis", "-q:a", "4"}));
    // One failed file empties the whole list, so tests never run on a partial set.
    return made ? QStringList{wav, mp3, ogg} : QStringList{};
}

} // namespace

const QStringList& audioTracks() {
    // Static like the list, because the folder is deleted with its object and the paths must stay
    // valid for the whole program. The files are made at the first call, and a failed attempt is
    // kept as an empty list.
    static QTemporaryDir folder;
    static const QStringList tracks = makeAudioTracks(folder.path());
    return tracks;
}

QByteArray decodedAudio(const QString& file) {
    QByteArray audio;
    const CdAudioSource::Result result = CdAudioSource::decode(
        file.toStdString(), [&audio](const std::int16_t* interleaved, std::size_t frames) {
            for (std::size_t i = 0; i < frames * 2; ++i) {
                char sample[2];
                qToLittleEndian(interleaved[i], sample);
                audio.append(sample, 2);
            }
            return true;
        });
    return result.ok() ? audio : QByteArray();
}

namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The BIN holds each track's decoded audio at the start its CUE sheet gives, in list
// order, and nothing but silence around it (sector padding, pauses).
void expectImageHoldsTracks(const QString& folder, const QStringList& tracks) {
    const QByteArray image = readFile(VirtualRecorder::binFile(folder));
    const QList<qint64> starts = trackStarts(VirtualRecorder::cueFile(folder));
    ASSERT_EQ(starts.size(), tracks.size())
        << QString::fromUtf8(readFile(VirtualRecorder::cueFile(folder))).toStdString();
    // The end of the part already checked; each pass tests the gap from here to the next start,
    // then the audio.
    qint64 silenceFrom = 0;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        SCOPED_TRACE(tracks.at(i).toStdString());
        const QByteArray audio = decodedAudio(tracks.at(i));
        ASSERT_FALSE(audio.isEmpty());
        const qint64 start = starts.at(i);
        ASSERT_LE(start + audio.size(), image.size());
        // Silence means that every byte of the gap is zero. If a track started before the end of
        // the previous one, the expected count would be negative and could not be met.
        EXPECT_EQ(image.mid(silenceFrom, start - silenceFrom).count('\0'), start - silenceFrom);
        // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both blocks of audio on a
        // failure.
        EXPECT_TRUE(image.mid(start, audio.size()) == audio) << "audio differs";
        silenceFrom = start + audio.size();
    }
    // The last track is padded only to a full sector: audio of 758520 bytes is 322 sectors and
    // 1176 bytes, which leaves 1176 bytes of padding. An exact fit leaves 0.
    const qint64 tail = image.size() - silenceFrom;
    EXPECT_LT(tail, 2352) << "more than one sector's padding after the last track";
    EXPECT_EQ(image.mid(silenceFrom).count('\0'), tail);
}

// Only INDEX 01 counts, as a pause before a track is marked by INDEX 00. Times are minutes,
// seconds and frames, 75 frames to the second and 2352 bytes each: 00:06:30 is 6 * 75 + 30 = 480
// sectors, so byte 1128960. A file that cannot be opened gives an empty list.
QList<qint64> trackStarts(const QString& cueFile) {
    QFile cue(cueFile);
    QList<qint64> starts;
    if (!cue.open(QIODevice::ReadOnly))
        return starts;
    static const QRegularExpression index(QStringLiteral("INDEX 01 (\\d+):(\\d+):(\\d+)"));
    for (auto match = index.globalMatch(QString::fromUtf8(cue.readAll())); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        const qint64 sectors =
            (found.captured(1).toLongLong() * 60 + found.captured(2).toLongLong()) * 75 +
            found.captured(3).toLongLong();
        starts.append(sectors * 2352);
    }
    return starts;
}

RecorderRig::RecorderRig(const std::function<void(VirtualDrive&)>& configure,
                         const VirtualDisc& disc)
    : folder_(QDir(dir_.path()).filePath(QStringLiteral("recorder"))) {
    QDir().mkpath(folder_);
    disc.save(VirtualRecorder::discFile(folder_));
    VirtualDrive drive = VirtualRecorder::folderDrive(folder_);
    if (configure)
        configure(drive);
    config_.drives = {drive};
    config_.paceFactor = 0;
}

RecorderRig::~RecorderRig() {
    if (window_)
        window_->close();
}

void RecorderRig::openWindow(const QStringList& tracks) {
    const QString current = tracks.value(0);
    window_ = std::make_unique<frmMainCD>(
        [this] {
            auto writer = std::make_unique<VirtualRecorder>(config_);
            recorder_ = writer.get();
            // Connected before the window: each report is taken as the writer gives it, and
            // completed with the dialog's display when the next one comes, by which time
            // the dialog has handled it (handling ends by letting further events run, so
            // the display is not final when the window's handler returns).
            QObject::connect(recorder_, &CdWriter::OperationProgress, recorder_,
                             [this](short percent) { takeReport(percent); });
            return writer;
        },
        CdServices{messages, clock, dialogs}, [current] { return current; });
    window_->show();
    QApplication::setActiveWindow(window_.get());
    pumpUntil([this] { return recorder_ != nullptr; });
    ASSERT_NE(recorder_, nullptr) << "the CD writer window never became active";
    for (qsizetype i = 1; i < tracks.size(); ++i)
        recorder_->AddTrack(tracks.at(i));
    messages.onMessage([this](const RecordedMessage&) {
        if (!dialog_)
            return;
        completeReport();
        atMessage.append(withDisplay(ProgressSnapshot{}));
    });
}

void RecorderRig::takeReport(short percent) {
    completeReport();
    if (!dialog_)
        return;
    ProgressSnapshot report;
    report.operation = recorder_->CurrentOperation();
    report.phase = recorder_->WritePhase();
    report.track = recorder_->CurrentTrack();
    report.percent = percent;
    pending_ = report;
}

void RecorderRig::completeReport() {
    if (pending_ && dialog_)
        progress.append(withDisplay(*pending_));
    pending_.reset();
}

void RecorderRig::withWriteDialog(const std::function<void(frmWrite&)>& steps) {
    bool ran = false;
    dialogs.enqueue([&](QDialog& shown) {
        auto* dialog = qobject_cast<frmWrite*>(&shown);
        ASSERT_NE(dialog, nullptr);
        dialog_ = dialog;
        ran = true;
        steps(*dialog);
    });
    window_->findChild<QAbstractButton*>(QStringLiteral("cmdWriteNow"))->click();
    pending_.reset();
    dialog_ = nullptr;
    EXPECT_TRUE(ran) << "the write dialog did not open";
}

bool RecorderRig::pumpUntil(const std::function<bool()>& done) {
    // A guard against a hang, not a time limit of the behaviour under test.
    const QDeadlineTimer guard(120'000);
    // The condition is tested before the first round, so if it already holds neither events nor
    // clock move. The guard runs on real time, not on the test clock.
    while (!done()) {
        if (guard.hasExpired())
            return false;
        // One round of events at a time: each step of the recorder then sees the clock a
        // second on, so elapsed times and blinking lines move as they would.
        QCoreApplication::processEvents();
        clock.advanceMs(1000);
        QThread::usleep(200);
    }
    return true;
}

bool RecorderRig::writeToTheEnd(frmWrite& dialog) {
    dialog.findChild<QAbstractButton*>(QStringLiteral("cmdWrite"))->click();
    return pumpUntil([&] { return !dialog.isWriting() && !recorder_->isBusy(); });
}

ProgressSnapshot RecorderRig::withDisplay(ProgressSnapshot shot) const {
    const auto text = [this](const char* name) {
        return dialog_->findChild<QLabel*>(QLatin1String(name))->text();
    };
    shot.caption = dialog_->windowTitle();
    shot.operationText = text("lblDriveStatus");
    shot.phaseText = text("lblPhase");
    shot.status = text("lblStatus");
    shot.cancelEnabled =
        dialog_->findChild<QAbstractButton*>(QStringLiteral("cmdCancel"))->isEnabled();
    return shot;
}

} // namespace writedialog_test
