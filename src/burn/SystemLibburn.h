// LibburnApi on the installed libburn and the kernel's CD-ROM ioctls: every call passes
// straight through. The library is started once for all users in the process.
#pragma once

#include "burn/LibburnApi.h"

class SystemLibburn : public LibburnApi {
public:
    bool initialize() override;
    void finish() override;
    int abort(int patienceSeconds) override;
    bool obtainMessage(Message& message) override;
    void pause(int milliseconds) override;

    // libburn scans in the background: 0 means still running, so the caller repeats the call, and
    // the array may be used only after a positive result.
    int driveScan(burn::burn_drive_info** infos, unsigned int* count) override;
    void driveInfoFree(burn::burn_drive_info* infos) override;
    QString driveAddress(burn::burn_drive_info* info) override;
    // Claims a single drive by its address, so the other drives in the machine are left alone.
    int driveScanAndGrab(burn::burn_drive_info** infos, const QByteArray& address,
                         int load) override;
    int driveGrab(burn::burn_drive* drive, int load) override;
    void driveRelease(burn::burn_drive* drive, int eject) override;
    int driveLeaveLocked(burn::burn_drive* drive) override;
    int driveRole(burn::burn_drive* drive) override;
    bool driveFeature(burn::burn_drive* drive, int code, std::vector<unsigned char>& data) override;
    // Speeds are in units of 1000 bytes per second, not bits: 10x CD audio is 10 * 75 * 2352
    // bytes, so 1764.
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

    // Discs, sessions and tracks are reference counted. Adding one to its parent takes a further
    // reference, so the creator still frees its own.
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
    // Ask this before discWrite, which returns nothing and so cannot refuse in its result.
    int precheckWrite(burn::burn_write_opts* options, burn::burn_disc* disc,
                      QString* reasons) override;
    // Returns while libburn writes in its own thread. The end shows in driveStatus, and only then
    // does driveWroteWell tell whether it succeeded.
    void discWrite(burn::burn_write_opts* options, burn::burn_disc* disc) override;
    void discErase(burn::burn_drive* drive, int fast) override;
    burn::burn_drive_status driveStatus(burn::burn_drive* drive,
                                        burn::burn_progress* progress) override;
    int driveWroteWell(burn::burn_drive* drive) override;
    // Only requests the stop; the drive stays busy until driveStatus reports it idle.
    void driveCancel(burn::burn_drive* drive) override;
    bool lastSessionTracks(burn::burn_drive* drive, std::vector<int>* trackStarts,
                           int* leadout) override;
    int readAudio(burn::burn_drive* drive, int lba, int sectors, QByteArray* data) override;

    // The device calls take a node path instead of a libburn drive, so they need no grabbed drive.
    int deviceStatus(const QByteArray& node) override;
    bool deviceCloseTray(const QByteArray& node) override;
    bool deviceLockDoor(const QByteArray& node, bool lock) override;
    QStringList inaccessibleDeviceNodes() override;
};
