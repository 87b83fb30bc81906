// Real CD recorders through libburn. Drives are found by a scan and kept only by their
// addresses; every operation grabs its drive and releases it afterwards, so other programs
// can use the drive between operations. Blocking drive calls run on a helper thread while
// this thread keeps painting (user input waits). Writes and erases run in libburn's own
// threads and are polled with a QTimer of this object; media changes are polled from the
// released drive's device node. Tracks go through the same analysing and reading phases
// as in the virtual recorder: libburn is fed from complete CD-DA cache files of exact size.
#pragma once

#include "BurnErrors.h"
#include "CdWriterBase.h"

#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class LibburnWriter : public CdWriterBase {
    Q_OBJECT
public:
    explicit LibburnWriter(QObject* parent = nullptr);
    ~LibburnWriter() override;

    void ScanDrives() override;
    int DriveCount() const override;
    QString DriveVendor() const override;
    QString DriveProduct() const override;
    QString DriveRevision() const override;
    QString DriveLetter() const override;
    std::int32_t DriveBufferSize() const override;
    bool DriveBurnProof() const override;
    bool SessionAtOnceSupported() const override;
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

    void StartErase(bool quick) override;
    void StartWrite() override;
    void AbortOperation() override;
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
    struct Burn;

    void forgetDisc() override;
    const std::vector<int>& acceptedSpeeds() const override { return drive()->speeds; }
    const QStringList* runningWriteFiles() const override;
    int preparedWriteMode() const override { return writeMode_; }
    std::int64_t preparedWriteSpace() const override { return disc_.availableBlocks; }
    void tracksAnalysed(std::int64_t neededSectors) override { estimatedBlocks_ = neededSectors; }
    void tracksCached(const cdlayout::ListCheck&) override { startBurn(); }
    void failWrite(std::int32_t code, const QString& text) override;

    const Drive* drive() const;
    // How a tray command lets go of the drive it grabbed.
    enum class TrayAction { Release, Eject, LeaveLocked };
    // Grabs the current drive for a tray command; false when it was refused beforehand.
    bool trayCommand(TrayAction action, const QString& failure);
    void runBlocking(const std::function<void()>& work);
    // Emits ErrorEx for every queued message of severity SORRY or worse; true if one came.
    bool reportMessages();
    void pollMediaChange();
    void pollBurn();
    void startBurn();
    void endBurn(bool succeeded, bool emitEvents);

    std::vector<Drive> drives_;
    Disc disc_;
    bool discKnown_ = false;
    int mediaState_ = -1;

    int bufferUsage_ = 0;
    std::int64_t estimatedBlocks_ = 0;
    std::int64_t writtenBlocks_ = 0;
    bool errorDuringJob_ = false;
    bool shutDown_ = false;
    std::unique_ptr<Burn> burn_;
    QStringList jobFiles_;
    QTimer pollTimer_;
    QTimer mediaTimer_;
};
