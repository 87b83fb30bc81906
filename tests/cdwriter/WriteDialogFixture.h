// Test rigs of the write dialog. WriteDialogRig: the dialog on a stand-in of the CD writer
// window (error flag, disc check, progress routing, disc refresh, as the window does them)
// with a writer whose state a test sets by hand, for progress sequences a well-behaved
// recorder never produces (unknown phases, percentages out of range, a write that never
// reports its end). RecorderRig: the real CD writer window on the virtual recorder, for
// whole writes, with the audio fixtures and the image checks they need.
#pragma once

#include "burn/VirtualRecorder.h"
#include "burn/api/CdWriter.h"
#include "cdwriter/CdWriterHost.h"
#include "support/doubles/FixedClock.h"
#include "support/doubles/RecordingMessageService.h"
#include "support/doubles/ScriptedDialogRunner.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class frmMainCD;
class frmWrite;

namespace writedialog_test {

// A writer whose every property is a plain field.
class ScriptedWriter : public CdWriter {
    Q_OBJECT
public:
    // Answers a speed request with the speed in force afterwards.
    std::function<int(int requested)> speedAnswer = [](int requested) { return requested; };
    bool finalizeAllowed = true;
    int presence = 1;
    int mediaType = 1;
    int status = 0;
    int mode = 0;
    int method = 0;
    int speed = 0;
    bool testWrite = false;
    bool finalize = false;
    bool cdText = true;
    QString station;
    int discInSet = 0;
    int discsInSet = 0;
    bool verify = true;
    QString verifyReport;
    int operation = OperationIdle;
    int phase = PhaseAnalysing;
    int cursor = 0;
    QStringList tracks;
    std::int32_t estimatedBlocks = 0;
    std::int32_t writtenBlocks = 0;
    int bufferUsage = 0;
    // When set, StartWrite fails with this error.
    std::optional<std::int32_t> startWriteError;
    QList<int> speedRequests;
    int startWriteCalls = 0;
    int abortCalls = 0;
    int readDiscInfoCalls = 0;
    // Runs inside AbortOperation, while the dialog waits for it.
    std::function<void()> onAbort;

    // One progress report of a running write.
    void report(int operationNow, int phaseNow, int track, short percent);

    void ScanDrives() override {}
    int DriveCount() const override { return 1; }
    int CurrentDrive() const override { return 1; }
    void setCurrentDrive(int) override {}
    QString DriveVendor() const override { return QStringLiteral("TEST"); }
    QString DriveProduct() const override { return QStringLiteral("SCRIPTED"); }
    QString DriveRevision() const override { return QStringLiteral("1.0"); }
    QString DriveLetter() const override { return QStringLiteral("scripted"); }
    std::int32_t DriveBufferSize() const override { return 2 * 1024 * 1024; }
    bool DriveBurnProof() const override { return true; }
    bool SessionAtOnceSupported() const override { return true; }
    QString AccessDeniedDrives() const override { return {}; }
    void Eject() override {}
    void CloseTray() override {}
    void LockTray() override {}
    void UnlockTray() override {}
    void Shutdown() override {}

    void ReadDiscInfo() override { ++readDiscInfoCalls; }
    int DiscPresence() const override { return presence; }
    int DiscMediaType() const override { return mediaType; }
    int DiscStatus() const override { return status; }
    std::int32_t DiscUsedSize() const override { return 0; }
    bool AtipValid() const override { return true; }
    std::int32_t AtipCapacity() const override { return 359846 * 2048; }
    int AtipDyeType() const override { return 1; }
    QString AtipManufacturer() const override { return {}; }

    void AddTrack(const QString& path) override { tracks.append(path); }
    void RemoveTrack(int index) override { tracks.removeAt(index); }
    int TrackCount() const override { return static_cast<int>(tracks.size()); }
    int CurrentTrack() const override { return cursor; }
    void setCurrentTrack(int index) override { cursor = index; }
    QString TrackFile() const override;
    void setTrackFile(const QString& path) override;
    std::int32_t EstimatedWriteSize() const override { return 0; }
    QList<int> TracksPerDisc(std::int32_t, std::int32_t) const override {
        return {static_cast<int>(tracks.size())};
    }

    int WriteMode() const override { return mode; }
    void setWriteMode(int value) override { mode = value; }
    int WriteMethod() const override { return method; }
    void setWriteMethod(int value) override { method = value; }
    int WriteSpeed() const override { return speed; }
    void setWriteSpeed(int factor) override;
    bool TestWrite() const override { return testWrite; }
    void setTestWrite(bool on) override { testWrite = on; }
    bool FinalizeDisc() const override { return finalize; }
    void setFinalizeDisc(bool on) override { finalize = on && finalizeAllowed; }
    bool CdText() const override { return cdText; }
    void setCdText(bool on) override { cdText = on; }
    QString StationName() const override { return station; }
    void setStationName(const QString& name) override { station = name; }
    int DiscInSet() const override { return discInSet; }
    int DiscsInSet() const override { return discsInSet; }
    void setDiscInSet(int disc, int discs) override {
        discInSet = disc;
        discsInSet = discs;
    }
    bool VerifyAfterWrite() const override { return verify; }
    void setVerifyAfterWrite(bool on) override { verify = on; }
    QString VerifyReport() const override { return verifyReport; }

    void StartErase(bool) override {}
    void StartWrite() override;
    void AbortOperation() override;
    int CurrentOperation() const override { return operation; }
    int WritePhase() const override { return phase; }
    std::int32_t EstimatedBlocks() const override { return estimatedBlocks; }
    std::int32_t WrittenBlocks() const override { return writtenBlocks; }
    int DriveBufferUsage() const override { return bufferUsage; }
};

// Plays the CD writer window for the write dialog, as that window does it: every ErrorEx
// sets the error flag and is shown as "Error: <code>. <text>"; progress of any operation
// but erasing goes to the write dialog; the disc check before a write gives the window's
// messages.
class WriteTestHost : public CdWriterHost {
public:
    explicit WriteTestHost(CdWriter& writer, MessageService& messages);

    void attach(frmWrite* dialog) { dialog_ = dialog; }
    int refreshCount() const { return refreshCount_; }

    CdWriter& pWriter() override { return writer_; }
    bool errOperation() const override { return errOperation_; }
    void setErrOperation(bool value) override { errOperation_ = value; }
    void RefreshDiscInfo() override;
    QString DiscMediaTypeString() const override { return {}; }
    QString CdStatusString() const override { return {}; }
    bool flDiscErasable() const override { return writer_.DiscMediaType() == 2; }
    bool flNoDisc() const override { return writer_.DiscPresence() == 0; }
    bool flMediaUnrecognized() const override { return writer_.DiscPresence() == 2; }
    void EraseDisc() override {}
    bool DiscWritable() override;
    bool NextDiscOfSet() override { return false; }

private:
    CdWriter& writer_;
    MessageService& messages_;
    frmWrite* dialog_ = nullptr;
    bool errOperation_ = false;
    int refreshCount_ = 0;
};

// The services, the window stand-in and the dialog, built in that order.
struct WriteDialogRig {
    explicit WriteDialogRig(CdWriter& writer);
    ~WriteDialogRig();

    RecordingMessageService messages;
    FixedClock clock{QDateTime(QDate(2026, 3, 9), QTime(14, 0, 0))};
    ScriptedDialogRunner dialogs;
    WriteTestHost host;
    std::unique_ptr<frmWrite> dialog;

    // Shows the dialog, which reads the settings and probes the speeds.
    void open();
    template <typename Widget> Widget* control(const char* name) const {
        return dialogWidget()->findChild<Widget*>(QLatin1String(name));
    }
    QString text(const char* labelName) const;
    void click(const char* buttonName) const;

private:
    QWidget* dialogWidget() const;
};

// Three short tracks of different kinds, made with ffmpeg once per test program: a WAV
// (44.1 kHz stereo), an MP3 (48 kHz mono) and an OGG Vorbis (22.05 kHz stereo), each a
// few seconds and not a whole number of CD sectors long.
const QStringList& audioTracks();

// The decoded CD audio of a file: 44.1 kHz, 16-bit, stereo, little-endian.
QByteArray decodedAudio(const QString& file);

// The start of each track's audio in a CUE sheet of the recorder, in bytes of the BIN.
QList<qint64> trackStarts(const QString& cueFile);

// The BIN of the recorder in `folder` holds each track's decoded audio at the start its CUE
// sheet gives, in list order, and nothing but silence around it (sector padding, pauses).
void expectImageHoldsTracks(const QString& folder, const QStringList& tracks);

// What the write dialog showed after it handled a progress report of the writer.
struct ProgressSnapshot {
    int operation = 0;
    int phase = 0;
    int track = 0;
    short percent = 0;
    QString caption;
    QString operationText;
    QString phaseText;
    QString status;
    bool cancelEnabled = false;
};

// The real CD writer window on a virtual recorder with one drive, its disc in a temporary
// folder, writing as fast as the event loop goes. The window opens the write dialog
// through the scripted dialog runner: each test's steps run while the dialog is "modal".
class RecorderRig {
public:
    // `configure` adjusts the drive (speeds, failing block, ...) before the window opens.
    explicit RecorderRig(const std::function<void(VirtualDrive&)>& configure = {},
                         const VirtualDisc& disc = VirtualDisc::blankCdR());
    ~RecorderRig();

    // Opens the window with the first track as the current recording, adds the others.
    void openWindow(const QStringList& tracks);
    // Clicks "Schrijf Audio-CD"; `steps` then act on the open write dialog.
    void withWriteDialog(const std::function<void(frmWrite&)>& steps);
    // Lets events run (moving the clock on a second each round) until `done` holds;
    // false if it never did.
    bool pumpUntil(const std::function<bool()>& done);
    // Clicks "Schrijf" and lets the write run to its end.
    bool writeToTheEnd(frmWrite& dialog);

    QString folder() const { return folder_; }
    VirtualRecorder& recorder() { return *recorder_; }
    frmMainCD& window() { return *window_; }
    QList<ProgressSnapshot> progress;
    // The dialog as it was when each message was shown.
    QList<ProgressSnapshot> atMessage;
    RecordingMessageService messages;
    FixedClock clock{QDateTime(QDate(2026, 3, 9), QTime(14, 0, 30))};
    ScriptedDialogRunner dialogs;

private:
    void takeReport(short percent);
    void completeReport();
    ProgressSnapshot withDisplay(ProgressSnapshot shot) const;

    QTemporaryDir dir_;
    QString folder_;
    VirtualRecorder::Config config_;
    VirtualRecorder* recorder_ = nullptr;
    std::unique_ptr<frmMainCD> window_;
    frmWrite* dialog_ = nullptr;
    std::optional<ProgressSnapshot> pending_;
};

} // namespace writedialog_test
