// Real CD recorders through libburn. Drives are found by a scan and kept only by their
// addresses; every operation grabs its drive and releases it afterwards, so other programs
// can use the drive between operations. Blocking drive calls run on a helper thread while
// this thread keeps painting (user input waits). Writes and erases run in libburn's own
// threads and are polled with a QTimer of this object; media changes are polled from the
// released drive's device node. Tracks go through the same analysing and reading phases
// as in the virtual recorder: libburn is fed from complete CD-DA cache files of exact size.
#pragma once

#include "BurnErrors.h"
#include "CdWriter.h"

#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class TrackPreparer;

class LibburnWriter : public CdWriter {
    Q_OBJECT
public:
    explicit LibburnWriter(QObject* parent = nullptr);
    ~LibburnWriter() override;

    void ScanDrives() override;
    int DriveCount() const override;
    int CurrentDrive() const override;
    void setCurrentDrive(int drive) override;
    QString DriveVendor() const override;
    QString DriveProduct() const override;
    QString DriveRevision() const override;
    QString DriveLetter() const override;
    std::int32_t DriveBufferSize() const override;
    bool DriveBurnProof() const override;
    bool SessionAtOnceSupported() const override;
    QString AccessDeniedDrives() const override;
    void Eject() override;
    void CloseTray() override;
    void LockTray() override;
    void UnlockTray() override;
    void Shutdown() override;

    void ReadDiscInfo() override;
    int DiscPresence() const override { return disc_.presence; }
    int DiscMediaType() const override { return disc_.mediaType; }
    int DiscStatus() const override { return disc_.status; }
    std::int32_t DiscUsedSize() const override;
    bool AtipValid() const override { return disc_.atipValid; }
    std::int32_t AtipCapacity() const override;
    int AtipDyeType() const override { return disc_.atipValid ? disc_.dye : 0; }
    QString AtipManufacturer() const override {
        return disc_.atipValid ? disc_.manufacturer : QString();
    }

    void AddTrack(const QString& path) override;
    void RemoveTrack(int index) override;
    int TrackCount() const override;
    int CurrentTrack() const override { return cursor_; }
    void setCurrentTrack(int index) override;
    QString TrackFile() const override;
    void setTrackFile(const QString& path) override;
    std::int32_t EstimatedWriteSize() const override;

    int WriteMode() const override { return writeMode_; }
    void setWriteMode(int mode) override;
    int WriteMethod() const override { return writeMethod_; }
    void setWriteMethod(int method) override;
    int WriteSpeed() const override;
    void setWriteSpeed(int factor) override { requestedSpeed_ = factor; }
    bool TestWrite() const override { return testWrite_; }
    void setTestWrite(bool on) override { testWrite_ = on; }
    bool FinalizeDisc() const override { return finalizeDisc_; }
    void setFinalizeDisc(bool on) override { finalizeDisc_ = on; }

    void StartErase(bool quick) override;
    void StartWrite() override;
    void AbortOperation() override;
    int CurrentOperation() const override { return operation_; }
    int WritePhase() const override { return phase_; }
    std::int32_t EstimatedBlocks() const override;
    std::int32_t WrittenBlocks() const override;
    int DriveBufferUsage() const override { return bufferUsage_; }

    struct Drive {
        QString address;
        QString vendor;
        QString product;
        QString revision;
        std::int32_t bufferSize = 0;
        bool burnProof = false;
        bool sessionAtOnce = false;
        std::vector<int> speeds; // accepted factors, from the last disc read or the scan
    };
    struct Disc {
        int presence = 0;
        int mediaType = -1;
        int status = 3;
        std::int64_t usedBlocks = 0;
        std::int64_t availableBlocks = -1;
        bool atipValid = false;
        std::int64_t atipBlocks = 0;
        int dye = 0;
        QString manufacturer;
        bool erasable = false;
    };
    struct Message {
        int code = 0;
        QString text;
        int osErrno = 0;
        int severity = 0;
    };

private:
    enum class Stage { Idle, Analysing, Reading, Burning, Erasing };
    struct Burn;

    const Drive* drive() const;
    bool requireDrive();
    bool requireIdle();
    void fail(std::int32_t code, const QString& text) { Q_EMIT ErrorEx(code, text); }
    void runBlocking(const std::function<void()>& work);
    // Emits ErrorEx for every queued message of severity SORRY or worse; true if one came.
    bool reportMessages();
    void pollMediaChange();
    void pollBurn();
    void onPrepared(int percent);
    void onAnalysed();
    void onCached();
    void onPrepareFailed(int track, const QString& reason);
    void startBurn();
    void endBurn(bool succeeded, bool emitEvents);
    void emitProgress(int percent);

    std::vector<Drive> drives_;
    QString accessDenied_;
    int currentDrive_ = 0;
    Disc disc_;
    bool discKnown_ = false;
    int mediaState_ = -1;

    QStringList tracks_;
    int cursor_ = 0;
    int writeMode_ = 0;
    int writeMethod_ = 0;
    int requestedSpeed_ = 0;
    bool testWrite_ = false;
    bool finalizeDisc_ = false;

    Stage stage_ = Stage::Idle;
    int operation_ = OperationIdle;
    int phase_ = PhaseAnalysing;
    int bufferUsage_ = 0;
    int lastPercent_ = 0;
    std::int64_t estimatedBlocks_ = 0;
    std::int64_t writtenBlocks_ = 0;
    int jobId_ = 0;
    bool errorDuringJob_ = false;
    bool shutDown_ = false;
    std::unique_ptr<Burn> burn_;
    QStringList jobFiles_;
    TrackPreparer* preparer_ = nullptr;
    QTimer pollTimer_;
    QTimer mediaTimer_;
};
