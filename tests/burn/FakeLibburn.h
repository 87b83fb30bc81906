// A scripted stand-in for libburn and the device nodes behind LibburnApi: drives that the
// scan finds, refuses or finds held by another program, a disc per drive, settings the
// drive accepts or refuses, and a write or erase that runs through the steps a test lists,
// one step per status poll, with messages queued at the step they belong to. It records
// what the back end asked, and keeps the tray lock as libburn and the Linux CD-ROM driver
// do (a grab locks, a release unlocks, the last close unlocks unless told to keep it).
// Safe to call from the back end's drive thread and the test's thread at once.
#pragma once

#include "burn/LibburnApi.h"

#include <deque>
#include <functional>
#include <linux/cdrom.h>
#include <map>
#include <mutex>
#include <set>

class FakeLibburn : public LibburnApi {
public:
    // Held elsewhere: another program opened the node exclusively (O_EXCL); locked
    // elsewhere: it holds an fcntl lock on it, which libburn takes after its open.
    enum class Access { Open, Denied, HeldElsewhere, LockedElsewhere };
    struct Drive {
        QString address = QStringLiteral("/dev/sr0");
        QString vendor = QStringLiteral("PLEXTOR");
        QString product = QStringLiteral("DVDR PX-716A");
        QString revision = QStringLiteral("1.11");
        Access access = Access::Open;
        bool writesCd = true;
        int bufferKb = 2048;
        bool sessionAtOnce = true;
        bool rawWriting = true;
        bool simulates = true;
        std::vector<int> speedsKbps = {1764, 3528, 7056, 8467};
        // The disc.
        burn::burn_disc_status disc = burn::BURN_DISC_BLANK;
        int profile = 0x09; // CD-R
        bool erasable = false;
        int atipStart = -11634;
        int atipEnd = 359846;
        off_t available = off_t{359846} * 2048;
        // A write that stopped in the middle of a track leaves it with the Damage Bit of
        // READ TRACK INFORMATION set, which burn_disc_next_track_is_damaged reports after
        // burn_disc_track_lba_nwa asked for the next writable address: "1= Damaged and
        // theoretically writable (NWA_V is set)", "3= Damaged and not writable" (libburn.h);
        // the disc itself still reads as appendable.
        int nextTrackDamage = 0;
        int deviceState = CDS_DISC_OK;
        // What the drive is doing.
        bool grabbed = false;
        bool trayLocked = false;
        // CDROM_LOCKDOOR's flag in the Linux CD-ROM driver: the last close leaves the tray
        // locked, and CDROMEJECT answers EBUSY while it is set (cdrom.c, cdrom_ioctl_eject:
        // "if (cdi->use_count != 1 || cdi->keeplocked) return -EBUSY"). Only the ioctl
        // clears it; libburn's release and abort do not.
        bool keepLocked = false;
        // Reading back: what the last write put on the disc, read with this offset in
        // frames (written frame f is read at f + offset: "the actual start and end position
        // of this audio stream will differ by a few dozens of milliseconds, depending on
        // individual CD and individual drive", libburn.h, burn_read_audio); a read touching
        // this address fails.
        // The same last session's track starts and lead-out are what burn_drive_get_disc
        // gives the probe for the used size of a closed disc (burn_session_get_leadout_entry).
        std::vector<int> trackStarts;
        int leadout = 0;
        // burn_toc_entry: "bit0= DVD extension is valid" gives start_lba; without it "the
        // members are guaranteed to be 0" and only pmin, psec and pframe hold the address
        // (libburn.h, struct burn_toc_entry).
        bool tocLbaExtension = true;
        QByteArray audio; // from address 0
        int readOffsetFrames = 0;
        int readErrorAt = -1;
        std::set<int> runOutSectors; // a track-at-once write's run-out blocks
        // burn_read_audio reads on the caller's thread and returns with the data in the
        // caller's buffer (libburn.h: "Read CD audio sectors in random access mode",
        // `data` "A memory buffer capable of taking data_size bytes"): each call takes
        // this long.
        int readCallMs = 0;
    };
    static constexpr int PauseSectors = 150;
    static constexpr int RunOutSectors = 2;
    struct Step {
        burn::burn_drive_status status = burn::BURN_DRIVE_WRITING;
        burn::burn_progress progress{};
        std::vector<Message> messages; // queued when the back end sees this step
    };

    static Message message(const char* severity, int code, const QString& text, int osErrno = 0);
    // A write step of `track` (0-based) of `tracks`, at `sector` of `sectors`.
    static Step writing(int track, int tracks, int sector, int sectors);
    static Step erasing(int sector);
    static Step state(burn::burn_drive_status status);

    ~FakeLibburn() override;

    // Set up before the scan; the drives keep their places (handles point at them).
    Drive& addDrive();
    Drive& drive(int index); // 0-based
    void script(std::vector<Step> steps);
    // From now on only `steps` more steps are taken; the run then stays at the last one
    // (its messages not queued again) until more are allowed. Unlimited at first.
    void allowSteps(int steps);
    void queue(const Message& message);
    void setWroteWell(bool well);
    // Status polls that still report the run busy after a cancel; -1: it never comes to rest.
    void setBusyAfterCancel(int polls);
    void setInaccessibleNodes(QStringList nodes);
    // Runs on the drive thread at the start of each grab, before the grab is decided.
    void onGrab(std::function<void()> hook);
    void setDeviceState(int index, int state);

    // What the back end did.
    struct CdTextSet {
        int track = 0; // 0 the session, else the track's 1-based place in its session
        QByteArray packType;
        QByteArray text;
    };
    std::vector<CdTextSet> cdTextSets() const;
    // The character code and language of block 0; -1 each until set.
    std::pair<int, int> cdTextLanguage() const;
    int count(const QString& call) const;
    std::vector<int> speedsSent() const;
    burn::burn_write_types writtenType() const;
    int writtenSimulate() const;
    int writtenMulti() const;
    bool anyGrabbed() const;
    bool trayLocked(int index) const;
    int liveObjects() const;
    // The patience of the last burn_abort; 0 before one.
    int abortPatience() const;

    bool initialize() override;
    void finish() override;
    int abort(int patienceSeconds) override;
    bool obtainMessage(Message& message) override;
    void pause(int milliseconds) override;

    int driveScan(burn::burn_drive_info** infos, unsigned int* count) override;
    void driveInfoFree(burn::burn_drive_info* infos) override;
    QString driveAddress(burn::burn_drive_info* info) override;
    int driveScanAndGrab(burn::burn_drive_info** infos, const QByteArray& address,
                         int load) override;
    int driveGrab(burn::burn_drive* drive, int load) override;
    void driveRelease(burn::burn_drive* drive, int eject) override;
    int driveLeaveLocked(burn::burn_drive* drive) override;
    int driveRole(burn::burn_drive* drive) override;
    bool driveFeature(burn::burn_drive* drive, int code, std::vector<unsigned char>& data) override;
    std::vector<int> driveSpeedList(burn::burn_drive* drive) override;
    int driveWriteSpeed(burn::burn_drive* drive) override;
    int driveProbeCdWriteModes(burn::burn_drive_info* info) override;

    burn::burn_disc_status discStatus(burn::burn_drive* drive) override;
    int discProfile(burn::burn_drive* drive) override;
    int discErasable(burn::burn_drive* drive) override;
    int discReadAtip(burn::burn_drive* drive) override;
    int driveStartEndLba(burn::burn_drive* drive, int* start, int* end) override;
    off_t discAvailableSpace(burn::burn_drive* drive) override;
    int discNextTrackDamaged(burn::burn_drive* drive) override;
    bool lastSessionLeadout(burn::burn_drive* drive, burn::burn_toc_entry* entry) override;

    burn::burn_write_opts* writeOptsNew(burn::burn_drive* drive) override;
    void writeOptsFree(burn::burn_write_opts* options) override;
    int setWriteType(burn::burn_write_opts* options, burn::burn_write_types type,
                     int blockType) override;
    int setSimulate(burn::burn_write_opts* options, int simulate) override;
    void setMulti(burn::burn_write_opts* options, int multi) override;
    int setUnderrunProof(burn::burn_write_opts* options, int on) override;
    void setPerformOpc(burn::burn_write_opts* options, int opc) override;
    void setForce(burn::burn_write_opts* options, int force) override;

    burn::burn_disc* discCreate() override;
    void discFree(burn::burn_disc* disc) override;
    burn::burn_session* sessionCreate() override;
    void sessionFree(burn::burn_session* session) override;
    int discAddSession(burn::burn_disc* disc, burn::burn_session* session) override;
    burn::burn_track* trackCreate() override;
    void trackFree(burn::burn_track* track) override;
    void trackDefineAudio(burn::burn_track* track) override;
    bool trackSetFileSource(burn::burn_track* track, const QByteArray& file) override;
    int sessionAddTrack(burn::burn_session* session, burn::burn_track* track) override;
    int sessionSetCdtextLanguage(burn::burn_session* session, int charCode, int language) override;
    int sessionSetCdtext(burn::burn_session* session, const char* packType,
                         const QByteArray& text) override;
    int trackSetCdtext(burn::burn_track* track, const char* packType,
                       const QByteArray& text) override;

    void driveSetSpeed(burn::burn_drive* drive, int readKbps, int writeKbps) override;
    int precheckWrite(burn::burn_write_opts* options, burn::burn_disc* disc,
                      QString* reasons) override;
    void discWrite(burn::burn_write_opts* options, burn::burn_disc* disc) override;
    void discErase(burn::burn_drive* drive, int fast) override;
    burn::burn_drive_status driveStatus(burn::burn_drive* drive,
                                        burn::burn_progress* progress) override;
    int driveWroteWell(burn::burn_drive* drive) override;
    void driveCancel(burn::burn_drive* drive) override;
    bool lastSessionTracks(burn::burn_drive* drive, std::vector<int>* trackStarts,
                           int* leadout) override;
    int readAudio(burn::burn_drive* drive, int lba, int sectors, QByteArray* data) override;

    int deviceStatus(const QByteArray& node) override;
    bool deviceCloseTray(const QByteArray& node) override;
    bool deviceLockDoor(const QByteArray& node, bool lock) override;
    QStringList inaccessibleDeviceNodes() override;

private:
    struct Options {
        Drive* drive = nullptr;
        burn::burn_write_types type = burn::BURN_WRITE_TAO;
        int block = burn::BURN_BLOCK_MODE1;
        int simulate = 0;
        int multi = 0;
        bool force = false;
    };
    struct Node { // a disc, session or track
        std::vector<Node*> children;
        QByteArray audio; // a track's source
    };
    Drive* byAddress(const QString& address);
    Drive* of(burn::burn_drive* handle) const;
    burn::burn_drive_info* infoFor(const std::vector<Drive*>& drives);
    void lastClose(Drive& drive);
    void refuseOpen(const Drive& drive, bool scanning);
    void tally(const QString& call);

    mutable std::recursive_mutex mutex_;
    std::deque<Drive> drives_;
    std::deque<Message> messages_;
    std::deque<Step> steps_;
    int stepBudget_ = -1;
    Step current_;
    bool running_ = false;
    bool cancelled_ = false;
    bool erasing_ = false;
    int abortPatience_ = 0;
    bool wroteWell_ = true;
    bool lastWroteWell_ = true;
    int busyAfterCancel_ = 0;
    QStringList inaccessible_;
    std::function<void()> onGrab_;
    std::map<QString, int> calls_;
    std::vector<int> speedsSent_;
    std::vector<CdTextSet> cdTextSets_;
    std::pair<int, int> cdTextLanguage_{-1, -1};
    burn::burn_write_types writtenType_ = burn::BURN_WRITE_NONE;
    int writtenSimulate_ = -1;
    int writtenMulti_ = -1;
    std::set<const void*> live_;
    std::set<burn::burn_drive_info*> infos_;
    std::set<Options*> options_;
    std::set<Node*> nodes_;
};
