// Several writer back ends shown as one: their drives are numbered on in the order the
// back ends were given (the real drives first, then the virtual recorder). Settings and
// the track list go to every back end, so that each has them when its drive becomes
// current; reads and operations go to the back end of the current drive, and only its
// events are passed on.
#pragma once

#include "burn/api/CdWriter.h"

#include <memory>
#include <vector>

// A CdWriter that holds no track list or settings of its own. The inline methods pass through
// active(), so their answers can change as soon as setCurrentDrive or ScanDrives picks another
// back end. Whatever must survive such a switch is declared without a body here and sent to all
// back ends in the source file.
class CombinedWriter : public CdWriter {
    Q_OBJECT
public:
    // Takes ownership of the back ends. The list must hold at least one, because active() indexes
    // it without a check, even before the first scan.
    explicit CombinedWriter(std::vector<std::unique_ptr<CdWriter>> backends,
                            QObject* parent = nullptr);
    ~CombinedWriter() override;

    // Refused with a busy error while the active back end runs an operation. Otherwise it may
    // change the current drive, as the first back end with drives becomes active again.
    void ScanDrives() override;
    int DriveCount() const override;
    int CurrentDrive() const override;
    // Takes a number from 1 to DriveCount(). Any other number reports an error and leaves the
    // selection as it was, except that passing the present CurrentDrive() value, 0 included, does
    // nothing.
    void setCurrentDrive(int drive) override;
    QString DriveVendor() const override { return active().DriveVendor(); }
    QString DriveProduct() const override { return active().DriveProduct(); }
    QString DriveRevision() const override { return active().DriveRevision(); }
    QString DriveLetter() const override { return active().DriveLetter(); }
    std::int32_t DriveBufferSize() const override { return active().DriveBufferSize(); }
    bool DriveBurnProof() const override { return active().DriveBurnProof(); }
    bool SessionAtOnceSupported() const override { return active().SessionAtOnceSupported(); }
    QString AccessDeniedDrives() const override;
    void Eject() override { active().Eject(); }
    void CloseTray() override { active().CloseTray(); }
    void LockTray() override { active().LockTray(); }
    void UnlockTray() override { active().UnlockTray(); }
    // Goes to every back end, unlike the tray calls above, since each has to end its own work
    // whichever drive is current.
    void Shutdown() override;

    void ReadDiscInfo() override { active().ReadDiscInfo(); }
    int DiscPresence() const override { return active().DiscPresence(); }
    int DiscMediaType() const override { return active().DiscMediaType(); }
    int DiscStatus() const override { return active().DiscStatus(); }
    std::int32_t DiscUsedSize() const override { return active().DiscUsedSize(); }
    bool AtipValid() const override { return active().AtipValid(); }
    std::int32_t AtipCapacity() const override { return active().AtipCapacity(); }
    int AtipDyeType() const override { return active().AtipDyeType(); }
    QString AtipManufacturer() const override { return active().AtipManufacturer(); }

    void AddTrack(const QString& path) override;
    void RemoveTrack(int index) override;
    // Reading one back end is enough for the track list, because every change to it is made in all
    // of them.
    int TrackCount() const override { return active().TrackCount(); }
    int CurrentTrack() const override { return active().CurrentTrack(); }
    void setCurrentTrack(int index) override;
    QString TrackFile() const override { return active().TrackFile(); }
    void setTrackFile(const QString& path) override;
    // EstimatedWriteSizeChanged is forwarded from the active back end alone, so a track change
    // sent to all does not announce the new estimate once per back end.
    std::int32_t EstimatedWriteSize() const override { return active().EstimatedWriteSize(); }
    QList<int> TracksPerDisc(std::int32_t firstDiscSize, std::int32_t discSize) const override {
        return active().TracksPerDisc(firstDiscSize, discSize);
    }

    int WriteMode() const override { return active().WriteMode(); }
    void setWriteMode(int mode) override;
    int WriteMethod() const override { return active().WriteMethod(); }
    void setWriteMethod(int method) override;
    int WriteSpeed() const override { return active().WriteSpeed(); }
    void setWriteSpeed(int factor) override;
    bool TestWrite() const override { return active().TestWrite(); }
    void setTestWrite(bool on) override;
    bool FinalizeDisc() const override { return active().FinalizeDisc(); }
    void setFinalizeDisc(bool on) override;
    bool CdText() const override { return active().CdText(); }
    void setCdText(bool on) override;
    QString StationName() const override { return active().StationName(); }
    void setStationName(const QString& name) override;
    int DiscInSet() const override { return active().DiscInSet(); }
    int DiscsInSet() const override { return active().DiscsInSet(); }
    void setDiscInSet(int disc, int discs) override;
    bool VerifyAfterWrite() const override { return active().VerifyAfterWrite(); }
    void setVerifyAfterWrite(bool on) override;
    QString VerifyReport() const override { return active().VerifyReport(); }

    void StartErase(bool quick) override { active().StartErase(quick); }
    void StartWrite() override { active().StartWrite(); }
    void AbortOperation() override { active().AbortOperation(); }
    // ScanDrives and setCurrentDrive check this before they move to another back end. The progress
    // reads below therefore keep following the back end on which the operation was started.
    int CurrentOperation() const override { return active().CurrentOperation(); }
    int WritePhase() const override { return active().WritePhase(); }
    std::int32_t EstimatedBlocks() const override { return active().EstimatedBlocks(); }
    std::int32_t WrittenBlocks() const override { return active().WrittenBlocks(); }
    int DriveBufferUsage() const override { return active().DriveBufferUsage(); }

private:
    // Const methods can use this to reach a writer they may change, because the constness of a
    // unique_ptr does not extend to the object it points to.
    CdWriter& active() const { return *backends_[static_cast<std::size_t>(active_)]; }
    // Defined in the source file, so it can be used there only; an inline method in this header
    // could not instantiate it.
    template <typename Call> void forEach(Call call);

    // The position in this vector is the key for driveCounts_, for active_ and for the index each
    // signal connection captured. The order must therefore stay as constructed.
    std::vector<std::unique_ptr<CdWriter>> backends_;
    // The drives each back end had at the last scan, zero before the first. Numbering uses these
    // stored counts, so it holds still between scans.
    std::vector<int> driveCounts_;
    // Counts from 0, unlike the drive numbers, which count from 1.
    int active_ = 0;
    bool scanning_ = false;
    // Filled while scanning_ is set, and emitted after the scan only if no back end found a drive.
    std::vector<std::pair<std::int32_t, QString>> scanErrors_;
};
