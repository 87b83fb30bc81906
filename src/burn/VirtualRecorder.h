// A CD recorder in a folder. Each virtual drive keeps its disc in its own folder: the disc
// description disc.ini (format in VirtualDisc.h) and, once something has been written, a
// CUE/BIN image disc.cue + disc.bin of raw 2352-byte audio sectors, one track per track
// file, a 2-second pause before every Track-At-Once track but a session's first, no pause
// in Session- and Disc-At-Once, later sessions appended while the disc is not closed.
//
// A write runs the phases of a real one: analysing (frame counts), reading (decoding into a
// temporary cache on worker threads), writing at the pace of the speed in force, closing
// the track (Track-At-Once) and closing the session or disc. Only a completed write
// changes the image; a write that stops after sectors reached the disc leaves it open
// with that space used up, as a recordable disc would be, and the image without the
// broken session. When the image files cannot take the session at the end, or changed
// during the write, disc.ini, the CUE and the BIN stay byte for byte as they were. A test
// write runs every phase and writes nothing.
//
// Time-based steps run from a QTimer of this object on the user-interface thread; the
// pace factor speeds them up (2 = twice real time) and 0 runs them as fast as the event
// loop goes, still with a progress event per step.
#pragma once

#include "burn/BurnErrors.h"
#include "burn/CdWriterBase.h"
#include "burn/CueBinImage.h"
#include "burn/VirtualDisc.h"
#include "burn/VirtualDrive.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class VirtualRecorder : public CdWriterBase {
    Q_OBJECT
public:
    struct Config {
        std::vector<VirtualDrive> drives;
        // Reported in this order by every scan; a scan without drives and without such
        // errors reports ErrNoDriveFound.
        std::vector<std::pair<std::int32_t, QString>> scanErrors;
        QString accessDeniedDrives;
        double paceFactor = 1.0;
    };

    explicit VirtualRecorder(Config config, QObject* parent = nullptr);
    ~VirtualRecorder() override;

    // The drive a user gets from the settings file: one recorder on that folder. A file
    // drive.ini there may make it misread, to try the check after writing: under [Drive]
    // ReadOffsetFrames, ReadErrorAtSector and MisreadByte as in VirtualDrive.
    static VirtualDrive folderDrive(const QString& folder);
    static QString discFile(const QString& folder);
    static QString cueFile(const QString& folder);
    static QString binFile(const QString& folder);

    // Changes take effect at the next call; the drive list at the next scan.
    Config& config() { return config_; }
    void setPaceFactor(double factor) { config_.paceFactor = factor; }

    // Puts a disc into drive `drive` (1-based as CurrentDrive, 0 the current drive), tray
    // closed, and raises MediaChange. False when the drive is busy or the file cannot be
    // written.
    bool insertDisc(const VirtualDisc& disc, int drive = 0);
    // Takes the disc out: the tray is empty afterwards. Raises MediaChange.
    bool removeDisc(int drive = 0);
    // The disc as its file describes it now; nullopt for an empty tray.
    std::optional<VirtualDisc> disc(int drive = 0) const;

    void ScanDrives() override;
    int DriveCount() const override;
    QString DriveLetter() const override;
    void Eject() override;
    void CloseTray() override;
    void LockTray() override;
    void UnlockTray() override;
    void Shutdown() override;

    void ReadDiscInfo() override;
    int DiscPresence() const override;
    int DiscMediaType() const override;
    int DiscStatus() const override;
    std::int32_t DiscUsedSize() const override;
    bool AtipValid() const override;
    std::int32_t AtipCapacity() const override;
    int AtipDyeType() const override;
    QString AtipManufacturer() const override;

    void StartErase(bool quick) override;
    void StartWrite() override;
    void AbortOperation() override;
    std::int32_t EstimatedBlocks() const override;
    std::int32_t WrittenBlocks() const override;
    int DriveBufferUsage() const override;

private:
    struct WriteJob;

    void forgetDisc() override { discInfo_.reset(); }
    const DriveIdentity* currentIdentity() const override { return drive(); }
    const std::vector<int>& acceptedSpeeds() const override { return drive()->acceptedSpeeds; }
    const QStringList* runningWriteFiles() const override;
    int preparedWriteMode() const override;
    std::int64_t preparedWriteSpace() const override;
    void tracksAnalysed(std::int64_t neededSectors) override;
    void tracksCached(const cdlayout::ListCheck& check) override;
    void failWrite(std::int32_t code, const QString& text) override;

    static DiscState stateOf(const std::optional<VirtualDisc>& disc);
    const VirtualDrive* drive() const;
    const VirtualDrive* driveAt(int drive) const;
    QString folderOf(int drive) const;
    void rememberDiscStamp(int drive);
    // Opens or closes the current drive's tray; without a disc file (an empty tray) nothing moves.
    void moveTray(bool open, const QString& failure);
    void pollMediaChange();
    void startTimer();
    std::int64_t stepBudget(std::int64_t sectorsPerSecond);

    void tick();
    void writeStep();
    void closeTrackStep();
    void closeSessionStep();
    void eraseStep();
    // Reads the committed session back and compares it; false when it did not pass.
    bool verifyWrite();
    void finishWrite();
    void stopWrite(bool emitFinalProgress);
    void keepCounters();

    Config config_;
    std::vector<VirtualDrive> drives_;
    std::vector<bool> trayLocked_;
    std::vector<QString> discStamps_;

    std::optional<VirtualDisc> discInfo_;

    bool inTick_ = false;
    std::unique_ptr<WriteJob> job_;
    QTimer stepTimer_;
    QTimer mediaTimer_;
    QElapsedTimer stepClock_;
    double stepCarry_ = 0;
    std::int64_t finishedEstimated_ = 0; // counters of the last write, kept after it ended
    std::int64_t finishedWritten_ = 0;

    // Erase progress.
    int eraseDrive_ = 0;
    double eraseDone_ = 0;
    double eraseSeconds_ = 0;
};
