// The audio CD writer component as the CD windows see it: recorders, the disc in the
// current recorder, a track list, write settings and the two long operations.
// Every call and every signal runs on the user-interface thread. A call that fails emits
// ErrorEx before it returns. Sizes are byte counts; drive and track indexes are as noted.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>

class CdWriter : public QObject {
    Q_OBJECT
public:
    // Error codes every implementation uses.
    static constexpr std::int32_t ErrNoDriveFound = -101;    // the scan found no drive at all
    static constexpr std::int32_t ErrNoCdWriterFound = -103; // drives, but none writes CD
    static constexpr std::int32_t ErrScanInterrupted = -104; // the scan was interrupted

    // An audio CD holds at most this many tracks; a longer list is refused (-121).
    static constexpr int MaxTracks = 99;

    // CurrentOperation values.
    static constexpr int OperationIdle = 0;
    static constexpr int OperationErasing = 1;
    static constexpr int OperationWritingTracks = 11;
    static constexpr int OperationClosing = 12;

    // WritePhase values.
    static constexpr int PhaseAnalysing = 0;
    static constexpr int PhaseReading = 1;
    static constexpr int PhaseWriting = 2;
    static constexpr int PhaseClosing = 3;
    // The disc read back and compared after the write, while the operation is closing;
    // OperationProgress counts the check from 0 to 99 and it can be cancelled.
    static constexpr int PhaseVerifying = 4;

    using QObject::QObject;
    ~CdWriter() override = default;

    // Drives. CurrentDrive is 1-based; the drive values follow it.
    virtual void ScanDrives() = 0;
    virtual int DriveCount() const = 0;
    virtual int CurrentDrive() const = 0;
    virtual void setCurrentDrive(int drive) = 0;
    virtual QString DriveVendor() const = 0;
    virtual QString DriveProduct() const = 0;
    virtual QString DriveRevision() const = 0;
    virtual QString DriveLetter() const = 0;
    virtual std::int32_t DriveBufferSize() const = 0;
    virtual bool DriveBurnProof() const = 0;
    virtual bool SessionAtOnceSupported() const = 0;
    virtual QString AccessDeniedDrives() const = 0;
    virtual void Eject() = 0;
    virtual void CloseTray() = 0;
    virtual void LockTray() = 0;
    virtual void UnlockTray() = 0;
    // Ends any running operation and releases the drives; call before dropping the object.
    virtual void Shutdown() = 0;

    // Disc in the current drive, as read by the last ReadDiscInfo.
    virtual void ReadDiscInfo() = 0;
    virtual int DiscPresence() const = 0;  // 0 no disc, 2 not recognised, 1 present
    virtual int DiscMediaType() const = 0; // 0 CD-ROM, 1 CD-R, 2 CD-RW, 3 DVD-ROM ... 9 DVD+R DL
    virtual int DiscStatus() const = 0;    // 0 empty, 1 open, 2 closed, 3 unknown
    virtual std::int32_t DiscUsedSize() const = 0;
    virtual bool AtipValid() const = 0;
    virtual std::int32_t AtipCapacity() const = 0;
    virtual int AtipDyeType() const = 0; // 0 none, 1 cyanine, 2 phthalocyanine
    virtual QString AtipManufacturer() const = 0;

    // Track list. Indexes and the cursor are 0-based. While a write runs the cursor follows
    // the track being handled, so TrackFile names that track's file.
    virtual void AddTrack(const QString& path) = 0;
    virtual void RemoveTrack(int index) = 0;
    virtual int TrackCount() const = 0;
    virtual int CurrentTrack() const = 0;
    virtual void setCurrentTrack(int index) = 0;
    virtual QString TrackFile() const = 0;
    virtual void setTrackFile(const QString& path) = 0;
    // Answers at once: tracks whose exact length is not counted yet count with the length
    // their header gives; EstimatedWriteSizeChanged follows when the exact one is known.
    virtual std::int32_t EstimatedWriteSize() const = 0;
    // How the list would go over a set of discs in the current write mode, by the same
    // lengths as EstimatedWriteSize: the number of tracks of each disc in list order, each
    // disc as many whole tracks as fit, the first in `firstDiscSize` bytes and every later
    // one in `discSize`. Empty when some disc would get no track.
    virtual QList<int> TracksPerDisc(std::int32_t firstDiscSize, std::int32_t discSize) const = 0;

    // Write settings.
    virtual int WriteMode() const = 0; // 0 Track-At-Once, 1 Session-At-Once, 2 Disc-At-Once
    virtual void setWriteMode(int mode) = 0;
    virtual int WriteMethod() const = 0; // 0 automatic, 1 to 4 manual
    virtual void setWriteMethod(int method) = 0;
    virtual int WriteSpeed() const = 0; // the speed factor in force
    virtual void setWriteSpeed(int factor) = 0;
    virtual bool TestWrite() const = 0;
    virtual void setTestWrite(bool on) = 0;
    virtual bool FinalizeDisc() const = 0;
    virtual void setFinalizeDisc(bool on) = 0;
    // CD-TEXT in Session- and Disc-At-Once (Track-At-Once writes none): the disc's title
    // (the station's name and the date), the station as performer, and a title per track.
    virtual bool CdText() const = 0;
    virtual void setCdText(bool on) = 0;
    virtual QString StationName() const = 0;
    virtual void setStationName(const QString& name) = 0;
    // The disc's place in a set written one disc after another, 1-based, which the CD-TEXT
    // title carries ("Radio Zuid 17-12-2026 (schijf 1 van 2)"); 0 of 0 for a disc on its own.
    virtual int DiscInSet() const = 0;
    virtual int DiscsInSet() const = 0;
    virtual void setDiscInSet(int disc, int discs) = 0;
    // After a real write (not a test write) the disc is read back and each track compared
    // with what was written; the write counts as done only when they match. VerifyReport
    // holds the outcome of the last check, empty when none ran.
    virtual bool VerifyAfterWrite() const = 0;
    virtual void setVerifyAfterWrite(bool on) = 0;
    virtual QString VerifyReport() const = 0;

    // Long operations: they return once started; the end is OperationProgress(100).
    virtual void StartErase(bool quick) = 0;
    virtual void StartWrite() = 0;
    virtual void AbortOperation() = 0;
    virtual int CurrentOperation() const = 0;
    virtual int WritePhase() const = 0;
    virtual std::int32_t EstimatedBlocks() const = 0;
    virtual std::int32_t WrittenBlocks() const = 0;
    virtual int DriveBufferUsage() const = 0; // percent

Q_SIGNALS:
    void ErrorEx(std::int32_t errCode, const QString& errDescr);
    void MediaChange();
    void OperationProgress(short percent);
    // EstimatedWriteSize changed without a change of the list or the mode: an exact track
    // length took the place of the estimate from the file's header.
    void EstimatedWriteSizeChanged();
};
