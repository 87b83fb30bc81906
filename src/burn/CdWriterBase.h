// What the libburn backend and the virtual recorder do alike: the choice of the current drive,
// the track list and its cursor, the write settings, the refusals before a write, the analysing and
// reading passes that prepare the tracks, and the progress bookkeeping of the long operations. A
// recorder adds its drives and what it knows of them, its disc, and how it writes and erases.
#pragma once

#include "burn/AudioVerifier.h"
#include "burn/CdLayout.h"
#include "burn/CdText.h"
#include "burn/DriveIdentity.h"
#include "burn/api/CdWriter.h"

#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class TrackLengthCache;
class TrackPreparer;

class CdWriterBase : public CdWriter {
    Q_OBJECT
public:
    explicit CdWriterBase(QObject* parent = nullptr);

    bool isBusy() const { return stage_ != Stage::Idle; }
    // The frame counts behind EstimatedWriteSize; without one the program's shared cache.
    void useTrackLengths(std::shared_ptr<TrackLengthCache> lengths);

    int CurrentDrive() const override { return currentDrive_; }
    void setCurrentDrive(int drive) override;
    QString AccessDeniedDrives() const override { return accessDenied_; }
    QString DriveVendor() const override;
    QString DriveProduct() const override;
    QString DriveRevision() const override;
    std::int32_t DriveBufferSize() const override;
    bool DriveBurnProof() const override;
    bool SessionAtOnceSupported() const override;

    void AddTrack(const QString& path) override;
    void RemoveTrack(int index) override;
    int TrackCount() const override;
    int CurrentTrack() const override { return cursor_; }
    void setCurrentTrack(int index) override;
    QString TrackFile() const override;
    void setTrackFile(const QString& path) override;
    std::int32_t EstimatedWriteSize() const override;
    QList<int> TracksPerDisc(std::int32_t firstDiscSize, std::int32_t discSize) const override;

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
    bool CdText() const override { return cdText_; }
    void setCdText(bool on) override { cdText_ = on; }
    QString StationName() const override { return stationName_; }
    void setStationName(const QString& name) override { stationName_ = name; }
    int DiscInSet() const override { return discInSet_; }
    int DiscsInSet() const override { return discsInSet_; }
    void setDiscInSet(int disc, int discs) override;
    bool VerifyAfterWrite() const override { return verifyAfterWrite_; }
    void setVerifyAfterWrite(bool on) override { verifyAfterWrite_ = on; }
    QString VerifyReport() const override { return verifyReport_; }

    int CurrentOperation() const override { return operation_; }
    int WritePhase() const override { return phase_; }

protected:
    // The libburn drive closes tracks and sessions on its own while the writer stays in
    // Writing; the virtual recorder passes the closing stages itself.
    enum class Stage { Idle, Analysing, Reading, Writing, TrackClosing, SessionClosing, Erasing };

    // The disc as a write sees it before it starts.
    struct DiscState {
        int presence = 0;
        int mediaType = -1;
        int status = 3;
    };

    // Drops what was read of the disc in the drive that was current.
    virtual void forgetDisc() = 0;
    // What the current drive reports of itself; nullptr while there is none.
    virtual const DriveIdentity* currentIdentity() const = 0;
    // The speed factors the current drive accepts; asked only while there is one.
    virtual const std::vector<int>& acceptedSpeeds() const = 0;
    // The files of the write under way; nullptr while none is. TrackFile follows them so
    // that edits to the list during a write do not rename the track being written.
    virtual const QStringList* runningWriteFiles() const = 0;
    // The write mode and the blocks free on the disc that the prepared tracks must meet;
    // -1 blocks: unknown, the size rule is skipped.
    virtual int preparedWriteMode() const = 0;
    virtual std::int64_t preparedWriteSpace() const = 0;
    // The frame counts passed the list rules: neededSectors is the first estimate.
    virtual void tracksAnalysed(std::int64_t neededSectors) = 0;
    // Every track is in its cache file and the exact lengths passed the rules again.
    virtual void tracksCached(const cdlayout::ListCheck& check) = 0;
    // Reports a failure of the running write and ends it.
    virtual void failWrite(std::int32_t code, const QString& text) = 0;

    void fail(std::int32_t code, const QString& text) { Q_EMIT ErrorEx(code, text); }
    bool hasCurrentDrive() const { return currentDrive_ >= 1 && currentDrive_ <= DriveCount(); }
    bool requireDrive();
    bool requireIdle();
    // The refusals of StartWrite that need no frame counts: the disc, the mode on this
    // drive and disc, and the number of tracks. Reports the first that applies.
    bool writeAllowed(const DiscState& disc, bool sessionAtOnceSupported);
    // Enters Analysing and starts the passes over `files`, the write's copy of the track
    // list; the hooks above take over from there.
    void startPreparing(const QStringList& files);
    const TrackPreparer& preparer() const { return *preparer_; }
    // Stops the passes and drops the cache files; harmless when none ran.
    void cancelPreparing();

    // CD-TEXT goes with a write in `mode` when it is asked for and the mode can carry it.
    bool cdTextWritten(int mode) const { return cdText_ && mode != cdlayout::ModeTrackAtOnce; }
    // The CD-TEXT of the prepared tracks of `files`, dated today unless a recording dates it.
    cdtext::DiscText discTextFor(const QStringList& files) const;

    // Keeps the outcome of the check and reports a check that did not pass (-144 a
    // difference, -145 not checked); true when it passed.
    bool takeVerifyResult(const audioverify::Result& result);

    void emitProgress(int percent);
    // Ends the running operation: `events` go out while CurrentOperation still names it,
    // then the writer is idle unless one of their receivers started the next operation.
    template <typename Events> void endOperation(Events events) {
        const int id = ++jobId_;
        events();
        if (id == jobId_)
            operation_ = OperationIdle;
    }

    int currentDrive_ = 0; // 1-based; 0 none
    QString accessDenied_;

    QStringList tracks_;
    int cursor_ = 0;
    int writeMode_ = 0;
    int writeMethod_ = 0;
    int requestedSpeed_ = 0;
    bool testWrite_ = false;
    bool finalizeDisc_ = false;
    bool cdText_ = true;
    QString stationName_;
    int discInSet_ = 0;
    int discsInSet_ = 0;
    bool verifyAfterWrite_ = true;
    QString verifyReport_;

    Stage stage_ = Stage::Idle;
    int operation_ = OperationIdle;
    int phase_ = PhaseAnalysing;
    int lastPercent_ = 0;
    int jobId_ = 0;

private:
    void onPrepared(int percent);
    void onAnalysed();
    void onCached();
    void onPrepareFailed(int track, const QString& reason);
    // Applies the list rules to the prepared lengths; a refusal ends the write.
    bool preparedListPasses(cdlayout::ListCheck* check);
    QStringList writeFiles() const;
    TrackLengthCache& lengths() const;
    void watchLengths();
    // The sectors of each track of the list: exact once counted, else the header's estimate.
    std::vector<std::int64_t> listSectors() const;

    TrackPreparer* preparer_ = nullptr;
    std::shared_ptr<TrackLengthCache> lengths_;
};
