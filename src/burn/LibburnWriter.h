// Real CD recorders through libburn, reached through LibburnApi. Drives are found by a
// scan and kept only by their addresses; every operation grabs its drive and releases it
// afterwards, so other programs can use the drive between operations. Blocking drive
// calls run on one drive thread: a call the contract makes synchronous (scan, disc read,
// tray commands, the start of an erase) waits for it without an event loop, the start and
// the end of a write are jobs that report back through the event queue. Writes and erases
// run in libburn's own threads and are polled with a timer; media changes are polled from
// the released drive's device node. Neither poll runs while a drive call or job is under
// way, nor again while an event it sent is still being handled (a message box).
// Tracks go through the same analysing and reading phases as in the virtual recorder:
// libburn is fed from complete CD-DA cache files of exact size.
#pragma once

#include "burn/BurnErrors.h"
#include "burn/CdWriterBase.h"
#include "burn/DriveWorker.h"
#include "burn/LibburnApi.h"
#include "burn/LibburnDrive.h"

#include <QStringList>
#include <QTimer>
#include <memory>
#include <utility>
#include <vector>

struct LibburnDriveJob;

class LibburnWriter : public CdWriterBase {
    Q_OBJECT
public:
    struct Timing {
        int pollMs = 250;       // progress of a running write or erase
        int mediaPollMs = 2000; // device node of the idle drive
        int waitStepMs = 100;   // one pause while waiting for a drive to come to rest
        // How long a cancel, or closing the program, waits for the drive before libburn's
        // abort takes over.
        int cancelPatienceMs = 60000;
        int shutdownPatienceMs = 15000;
        int abortPatienceSeconds = 5;
    };

    explicit LibburnWriter(QObject* parent = nullptr);
    LibburnWriter(std::shared_ptr<LibburnApi> api, Timing timing, QObject* parent = nullptr);
    ~LibburnWriter() override;

    void ScanDrives() override;
    int DriveCount() const override;
    QString DriveLetter() const override;
    void Eject() override;
    void CloseTray() override;
    void LockTray() override;
    void UnlockTray() override;
    // Cancels a running write and waits, within Timing's bound, for the drive to come to
    // rest; past the bound libburn's abort stops every drive. Releases every drive and
    // unlocks locked trays. A running erase cannot be stopped: it is left to the drive,
    // without a wait, and the library is not shut down (that would wait for the erase).
    void Shutdown() override;

    void ReadDiscInfo() override;
    int DiscPresence() const override { return disc().presence; }
    int DiscMediaType() const override { return disc().mediaType; }
    int DiscStatus() const override { return disc().status; }
    std::int32_t DiscUsedSize() const override;
    bool AtipValid() const override { return disc().atipValid; }
    std::int32_t AtipCapacity() const override;
    int AtipDyeType() const override { return disc().atipValid ? disc().dye : 0; }
    QString AtipManufacturer() const override {
        return disc().atipValid ? disc().manufacturer : QString();
    }

    void StartErase(bool quick) override;
    void StartWrite() override;
    void AbortOperation() override;
    std::int32_t EstimatedBlocks() const override;
    std::int32_t WrittenBlocks() const override;
    int DriveBufferUsage() const override { return bufferUsage_; }

    using Message = LibburnApi::Message;

private:
    void forgetDisc() override;
    const DriveIdentity* currentIdentity() const override { return drive(); }
    const std::vector<int>& acceptedSpeeds() const override { return drive()->speeds; }
    const QStringList* runningWriteFiles() const override;
    int preparedWriteMode() const override { return writeMode_; }
    std::int64_t preparedWriteSpace() const override { return disc().availableBlocks; }
    void tracksAnalysed(std::int64_t neededSectors) override { estimatedBlocks_ = neededSectors; }
    void tracksCached(const cdlayout::ListCheck&) override { startBurn(); }
    void failWrite(std::int32_t code, const QString& text) override;

    const LibburnDrive* drive() const;
    LibburnDrive* drive();
    const LibburnDisc& disc() const;
    bool libraryReady();
    // How a tray command lets go of the drive it grabbed.
    enum class TrayAction { Release, Eject, LeaveLocked };
    // Grabs the current drive for a tray command and lets go of it as `action` says;
    // false when it was refused beforehand or the grab failed (reported).
    bool trayCommand(TrayAction action, const QString& failure);
    std::vector<Message> drainMessages();
    // The queued messages of severity SORRY or worse, the others dropped.
    std::vector<Message> drainErrors();
    // Emits ErrorEx once, for the first of `errors`; true if there was one.
    bool raiseFirstError(const std::vector<Message>& errors);
    // Emits ErrorEx for the first queued message of severity SORRY or worse; true if one came.
    bool reportMessages();
    void pollMediaChange();
    void pollBurn();
    void pollCheck(const LibburnDriveJob& job);
    void startBurn();
    void burnStarted(const std::shared_ptr<LibburnDriveJob>& job);
    void burnFinished(const std::shared_ptr<LibburnDriveJob>& job);
    // Reads the written session back on the drive thread, then ends the write on the check.
    void verifyBurn(const std::shared_ptr<LibburnDriveJob>& job);
    void endBurn(bool succeeded, bool emitEvents);
    // Frees the job's disc and releases its drive on the drive thread; returns when done.
    void dropBurn(std::shared_ptr<LibburnDriveJob> job);
    // Cancels a write (an erase cannot be) and waits up to `patienceMs` for the drive to
    // come to rest; true when it did.
    bool stopDrive(LibburnDriveJob& job, int patienceMs);
    // -1: only the cancels, no burn_finish (a running erase is left to the drive).
    void abortLibrary(int patienceSeconds);
    // Undoes every tray lock the writer made: the kernel's keep-locked flag through the
    // device node, which needs no library, and the drive's own lock through a grab and a
    // plain release while the library is still there.
    void unlockTrays();

    std::shared_ptr<LibburnApi> api_;
    Timing timing_;
    DriveWorker worker_;
    std::vector<LibburnDrive> drives_;
    bool discKnown_ = false;
    int mediaState_ = -1;

    int bufferUsage_ = 0;
    std::int64_t estimatedBlocks_ = 0;
    std::int64_t writtenBlocks_ = 0;
    bool errorDuringJob_ = false;
    bool libraryStarted_ = false;
    bool shutDown_ = false;
    bool polling_ = false;     // a poll is sending its events
    int callsUnderWay_ = 0;    // public drive calls on the stack
    bool jobInFlight_ = false; // a posted drive job has not reported back yet
    std::shared_ptr<LibburnDriveJob> burn_;
    QStringList jobFiles_;
    QTimer pollTimer_;
    QTimer mediaTimer_;
};
