// The libburn calls the libburn back end makes, and the few device-node calls around them,
// behind one interface: SystemLibburn passes each straight to the library or the kernel,
// the tests put a scripted drive behind it. Handles are libburn's own opaque pointers.
// Calls that may block (scan, grab, release, disc reads) come from the back end's drive
// thread, the others from the user-interface thread: an implementation must take both.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <libburn/libburn.h>
#include <sys/types.h>
#include <vector>

class LibburnApi {
public:
    struct Message {
        int code = 0;
        QString text;
        int osErrno = 0;
        int severity = 0; // libburn's severity number (burn_text_to_sev)
    };

    virtual ~LibburnApi() = default;

    // burn_initialize with every message queued and none printed; shared by all users.
    virtual bool initialize() = 0;
    virtual void finish() = 0;
    // burn_abort: cancels every drive, waits up to `patienceSeconds` for them and shuts the
    // library down; 1 when every drive came to rest. -1: the cancels only, no wait and no
    // shutdown.
    virtual int abort(int patienceSeconds) = 0;
    // burn_msgs_obtain of the oldest queued message; false when none is queued.
    virtual bool obtainMessage(Message& message) = 0;
    // A short pause of a waiting loop (a status poll, a drive that is not ready yet).
    virtual void pause(int milliseconds) = 0;

    // Drives.
    virtual int driveScan(burn::burn_drive_info** infos, unsigned int* count) = 0;
    virtual void driveInfoFree(burn::burn_drive_info* infos) = 0;
    virtual QString driveAddress(burn::burn_drive_info* info) = 0;
    virtual int driveScanAndGrab(burn::burn_drive_info** infos, const QByteArray& address,
                                 int load) = 0;
    virtual int driveGrab(burn::burn_drive* drive, int load) = 0;
    virtual void driveRelease(burn::burn_drive* drive, int eject) = 0;
    virtual int driveLeaveLocked(burn::burn_drive* drive) = 0;
    virtual int driveRole(burn::burn_drive* drive) = 0;
    // burn_drive_get_feature: the feature's data bytes; false when the drive lacks it.
    virtual bool driveFeature(burn::burn_drive* drive, int code,
                              std::vector<unsigned char>& data) = 0;
    // The write speeds of burn_drive_get_speedlist in kB/s (the list freed again).
    virtual std::vector<int> driveSpeedList(burn::burn_drive* drive) = 0;
    virtual int driveWriteSpeed(burn::burn_drive* drive) = 0;
    virtual int driveProbeCdWriteModes(burn::burn_drive_info* info) = 0;

    // Disc.
    virtual burn::burn_disc_status discStatus(burn::burn_drive* drive) = 0;
    virtual int discProfile(burn::burn_drive* drive) = 0;
    virtual int discErasable(burn::burn_drive* drive) = 0;
    virtual int discReadAtip(burn::burn_drive* drive) = 0;
    virtual int driveStartEndLba(burn::burn_drive* drive, int* start, int* end) = 0;
    virtual off_t discAvailableSpace(burn::burn_drive* drive) = 0;
    // burn_disc_track_lba_nwa of the track to come, then burn_disc_next_track_is_damaged:
    // 0 looks ok, 1 damaged and writable, 2 not writable, 3 damaged and not writable.
    virtual int discNextTrackDamaged(burn::burn_drive* drive) = 0;
    // burn_drive_get_disc, the lead-out entry of its last session, burn_disc_free.
    virtual bool lastSessionLeadout(burn::burn_drive* drive, burn::burn_toc_entry* entry) = 0;

    // Write options; the setters answer as libburn does (1 accepted, 0 refused).
    virtual burn::burn_write_opts* writeOptsNew(burn::burn_drive* drive) = 0;
    virtual void writeOptsFree(burn::burn_write_opts* options) = 0;
    virtual int setWriteType(burn::burn_write_opts* options, burn::burn_write_types type,
                             int blockType) = 0;
    virtual int setSimulate(burn::burn_write_opts* options, int simulate) = 0;
    virtual void setMulti(burn::burn_write_opts* options, int multi) = 0;
    virtual int setUnderrunProof(burn::burn_write_opts* options, int on) = 0;
    virtual void setPerformOpc(burn::burn_write_opts* options, int opc) = 0;
    virtual void setForce(burn::burn_write_opts* options, int force) = 0;

    // The disc to write.
    virtual burn::burn_disc* discCreate() = 0;
    virtual void discFree(burn::burn_disc* disc) = 0;
    virtual burn::burn_session* sessionCreate() = 0;
    virtual void sessionFree(burn::burn_session* session) = 0;
    virtual int discAddSession(burn::burn_disc* disc, burn::burn_session* session) = 0;
    virtual burn::burn_track* trackCreate() = 0;
    virtual void trackFree(burn::burn_track* track) = 0;
    virtual void trackDefineAudio(burn::burn_track* track) = 0;
    // burn_file_source_new on `file`, burn_track_set_source and burn_source_free.
    virtual bool trackSetFileSource(burn::burn_track* track, const QByteArray& file) = 0;
    virtual int sessionAddTrack(burn::burn_session* session, burn::burn_track* track) = 0;
    // CD-TEXT of block 0: burn_session_set_cdtext_par with the character code and language
    // of that block, then one pack type ("TITLE") of the session or a track, `text` with
    // its terminating zero byte.
    virtual int sessionSetCdtextLanguage(burn::burn_session* session, int charCode,
                                         int language) = 0;
    virtual int sessionSetCdtext(burn::burn_session* session, const char* packType,
                                 const QByteArray& text) = 0;
    virtual int trackSetCdtext(burn::burn_track* track, const char* packType,
                               const QByteArray& text) = 0;

    // Long operations.
    virtual void driveSetSpeed(burn::burn_drive* drive, int readKbps, int writeKbps) = 0;
    virtual int precheckWrite(burn::burn_write_opts* options, burn::burn_disc* disc,
                              QString* reasons) = 0;
    virtual void discWrite(burn::burn_write_opts* options, burn::burn_disc* disc) = 0;
    virtual void discErase(burn::burn_drive* drive, int fast) = 0;
    virtual burn::burn_drive_status driveStatus(burn::burn_drive* drive,
                                                burn::burn_progress* progress) = 0;
    virtual int driveWroteWell(burn::burn_drive* drive) = 0;
    virtual void driveCancel(burn::burn_drive* drive) = 0;

    // Reading back. The start addresses of the tracks of the disc's last session and the
    // address of its lead-out (burn_drive_get_disc, its last session's track and lead-out
    // entries, burn_disc_free); false when the disc has no session.
    virtual bool lastSessionTracks(burn::burn_drive* drive, std::vector<int>* trackStarts,
                                   int* leadout) = 0;
    // burn_read_audio of `sectors` sectors of 2352 bytes from `lba` into `data`, without
    // libburn's own message on a read error; 1 when all of them were read.
    virtual int readAudio(burn::burn_drive* drive, int lba, int sectors, QByteArray* data) = 0;

    // The device node, beside libburn. CDROM_DRIVE_STATUS of a node opened without
    // blocking; -1 when it cannot be opened.
    virtual int deviceStatus(const QByteArray& node) = 0;
    virtual bool deviceCloseTray(const QByteArray& node) = 0;
    // CDROM_LOCKDOOR: locks or unlocks the tray, and tells the kernel to keep it locked
    // after the last close of the node.
    virtual bool deviceLockDoor(const QByteArray& node, bool lock) = 0;
    // Optical drive nodes this user may not open for reading and writing.
    virtual QStringList inaccessibleDeviceNodes() = 0;

    // libburn's number for a severity name ("SORRY").
    static int severityNumber(const char* name);
};
