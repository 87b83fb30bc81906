#include "burn/SystemLibburn.h"

#include "units/CdUnits.h"

#include <QDir>
#include <QFile>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <mutex>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

using namespace burn;

namespace {

// Guards libraryUsers. libburn is one library per process, so the count is shared by every
// SystemLibburn object rather than kept in each.
std::mutex libraryMutex;
int libraryUsers = 0;

// libburn declares many input strings as char* although it only reads them. Pass the result only
// to such parameters: writing through it to a literal is undefined behaviour.
char* text(const char* constant) {
    return const_cast<char*>(constant);
}

} // namespace

// Severities are compared by number, a higher one being worse, while libburn's messages carry them
// as names. The conversion's own result is ignored, so a failed lookup isn't reported separately.
int LibburnApi::severityNumber(const char* name) {
    int number = 0;
    burn_text_to_sev(text(name), &number, 0);
    return number;
}

// No burn_set_signal_handling: every one of its modes replaces the process's handlers of
// nearly all signals, and SIGINT and SIGTERM belong to the application, whose quit
// shuts the writers down through their own cancel path.
bool SystemLibburn::initialize() {
    std::lock_guard lock(libraryMutex);
    // Only the first user starts the library. With two users the count goes 0, 1, 2 and
    // burn_initialize runs once; the first finish brings it to 1 and changes nothing, the second
    // to 0 and calls burn_finish.
    if (libraryUsers == 0) {
        // A failed start leaves the count at 0, so the next call tries again and the failed caller
        // owes no finish.
        if (!burn_initialize())
            return false;
        // Every message is queued and none is printed to stderr. The queue is emptied through
        // obtainMessage, so a message stays unseen until someone asks for it.
        burn_msgs_set_severities(text("ALL"), text("NEVER"), text("zendarc: "));
    }
    ++libraryUsers;
    return true;
}

void SystemLibburn::finish() {
    std::lock_guard lock(libraryMutex);
    // The test for a positive count comes first because abort sets it to 0 while users still
    // exist: their later finish calls then do nothing instead of driving the count to -1.
    if (libraryUsers > 0 && --libraryUsers == 0)
        burn_finish();
}

int SystemLibburn::abort(int patienceSeconds) {
    std::lock_guard lock(libraryMutex);
    // burn_abort ends with burn_finish, unless it only cancels: the next user starts the
    // library again.
    if (patienceSeconds >= 0)
        libraryUsers = 0;
    return burn_abort(patienceSeconds, nullptr, nullptr);
}

// Takes one message off the queue; false means that none came, and `message` is then untouched.
// Callers loop until false to drain it.
bool SystemLibburn::obtainMessage(Message& message) {
    int code = 0;
    int osErrno = 0;
    char buffer[BURN_MSGS_MESSAGE_LEN] = {};
    char severity[80] = {};
    if (burn_msgs_obtain(text("ALL"), &code, buffer, &osErrno, severity) <= 0)
        return false;
    message = {code, QString::fromLocal8Bit(buffer), osErrno, severityNumber(severity)};
    return true;
}

void SystemLibburn::pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int SystemLibburn::driveScan(burn_drive_info** infos, unsigned int* count) {
    return burn_drive_scan(infos, count);
}

void SystemLibburn::driveInfoFree(burn_drive_info* infos) {
    burn_drive_info_free(infos);
}

QString SystemLibburn::driveAddress(burn_drive_info* info) {
    char adr[BURN_DRIVE_ADR_LEN] = {};
    burn_drive_get_adr(info, adr);
    return QString::fromLocal8Bit(adr);
}

int SystemLibburn::driveScanAndGrab(burn_drive_info** infos, const QByteArray& address, int load) {
    // libburn wants a writable char*. The copy detaches when data() is called, so the caller's
    // address can't be changed through it.
    QByteArray adr = address;
    return burn_drive_scan_and_grab(infos, adr.data(), load);
}

int SystemLibburn::driveGrab(burn_drive* drive, int load) {
    return burn_drive_grab(drive, load);
}

void SystemLibburn::driveRelease(burn_drive* drive, int eject) {
    burn_drive_release(drive, eject);
}

int SystemLibburn::driveLeaveLocked(burn_drive* drive) {
    return burn_drive_leave_locked(drive, 0);
}

int SystemLibburn::driveRole(burn_drive* drive) {
    return burn_drive_get_drive_role(drive);
}

bool SystemLibburn::driveFeature(burn_drive* drive, int code, std::vector<unsigned char>& data) {
    unsigned char flags = 0;
    unsigned char length = 0;
    unsigned char* bytes = nullptr;
    char* description = nullptr;
    const bool found = burn_drive_get_feature(drive, static_cast<unsigned int>(code), &flags,
                                              &length, &bytes, &description) == 1;
    // Without a payload the pointer is null and the range is empty, which clears whatever `data`
    // held before. Both buffers are the caller's to free, and free accepts null, so no separate
    // path is needed for a feature that wasn't found.
    data.assign(bytes, bytes ? bytes + std::size_t{length} : bytes);
    std::free(bytes);
    std::free(description);
    return found;
}

// Copies the linked list in libburn's order, duplicates included. The result is empty when the
// drive offers no list.
std::vector<int> SystemLibburn::driveSpeedList(burn_drive* drive) {
    std::vector<int> speeds;
    burn_speed_descriptor* list = nullptr;
    if (burn_drive_get_speedlist(drive, &list) > 0 && list) {
        for (burn_speed_descriptor* item = list; item; item = item->next)
            speeds.push_back(item->write_speed);
        burn_drive_free_speedlist(&list);
    }
    return speeds;
}

int SystemLibburn::driveWriteSpeed(burn_drive* drive) {
    return burn_drive_get_write_speed(drive);
}

int SystemLibburn::driveProbeCdWriteModes(burn_drive_info* info) {
    return burn_drive_probe_cd_write_modes(info);
}

burn_disc_status SystemLibburn::discStatus(burn_drive* drive) {
    return burn_disc_get_status(drive);
}

int SystemLibburn::discProfile(burn_drive* drive) {
    int profile = 0;
    char name[80] = {};
    burn_disc_get_profile(drive, &profile, name);
    return profile;
}

int SystemLibburn::discErasable(burn_drive* drive) {
    return burn_disc_erasable(drive);
}

int SystemLibburn::discReadAtip(burn_drive* drive) {
    return burn_disc_read_atip(drive);
}

int SystemLibburn::driveStartEndLba(burn_drive* drive, int* start, int* end) {
    return burn_drive_get_start_end_lba(drive, start, end, 0);
}

off_t SystemLibburn::discAvailableSpace(burn_drive* drive) {
    // Null options ask for the space without first setting write parameters on the drive.
    return burn_disc_available_space(drive, nullptr);
}

int SystemLibburn::discNextTrackDamaged(burn_drive* drive) {
    int lba = 0;
    int nwa = 0;
    burn_disc_track_lba_nwa(drive, nullptr, 0, &lba, &nwa);
    return burn_disc_next_track_is_damaged(drive, 0);
}

bool SystemLibburn::lastSessionLeadout(burn_drive* drive, burn_toc_entry* entry) {
    // This hands out a reference of its own, which has to be given back with burn_disc_free on
    // every path past the null test.
    burn_disc* content = burn_drive_get_disc(drive);
    if (!content)
        return false;
    int sessions = 0;
    burn_session** list = burn_disc_get_sessions(content, &sessions);
    // A disc without sessions leaves `entry` untouched and gives false. With three sessions the
    // last is list[2]; its entry is copied out, so it stays valid after the disc is freed.
    if (sessions > 0)
        burn_session_get_leadout_entry(list[sessions - 1], entry);
    burn_disc_free(content);
    return sessions > 0;
}

burn_write_opts* SystemLibburn::writeOptsNew(burn_drive* drive) {
    return burn_write_opts_new(drive);
}

void SystemLibburn::writeOptsFree(burn_write_opts* options) {
    burn_write_opts_free(options);
}

int SystemLibburn::setWriteType(burn_write_opts* options, burn_write_types type, int blockType) {
    return burn_write_opts_set_write_type(options, type, blockType);
}

int SystemLibburn::setSimulate(burn_write_opts* options, int simulate) {
    return burn_write_opts_set_simulate(options, simulate);
}

void SystemLibburn::setMulti(burn_write_opts* options, int multi) {
    burn_write_opts_set_multi(options, multi);
}

int SystemLibburn::setUnderrunProof(burn_write_opts* options, int on) {
    return burn_write_opts_set_underrun_proof(options, on);
}

void SystemLibburn::setPerformOpc(burn_write_opts* options, int opc) {
    burn_write_opts_set_perform_opc(options, opc);
}

void SystemLibburn::setForce(burn_write_opts* options, int force) {
    burn_write_opts_set_force(options, force);
}

burn_disc* SystemLibburn::discCreate() {
    return burn_disc_create();
}

void SystemLibburn::discFree(burn_disc* disc) {
    burn_disc_free(disc);
}

burn_session* SystemLibburn::sessionCreate() {
    return burn_session_create();
}

void SystemLibburn::sessionFree(burn_session* session) {
    burn_session_free(session);
}

int SystemLibburn::discAddSession(burn_disc* disc, burn_session* session) {
    // Appends, so the order of the calls is the order on the disc; the same holds for
    // sessionAddTrack.
    return burn_disc_add_session(disc, session, BURN_POS_END);
}

burn_track* SystemLibburn::trackCreate() {
    return burn_track_create();
}

void SystemLibburn::trackFree(burn_track* track) {
    burn_track_free(track);
}

void SystemLibburn::trackDefineAudio(burn_track* track) {
    // No offset and no tail; the 1 pads an incomplete last sector with zeros. A file whose size is
    // a multiple of 2352 bytes gets no padding.
    burn_track_define_data(track, 0, 0, 1, BURN_AUDIO);
}

bool SystemLibburn::trackSetFileSource(burn_track* track, const QByteArray& file) {
    burn_source* source = burn_file_source_new(file.constData(), nullptr);
    if (!source)
        return false;
    const bool set = burn_track_set_source(track, source) == BURN_SOURCE_OK;
    // The track holds its own reference once the source is set, so this drops only the local one.
    // If setting failed, it frees the source altogether.
    burn_source_free(source);
    return set;
}

int SystemLibburn::sessionAddTrack(burn_session* session, burn_track* track) {
    return burn_session_add_track(session, track, BURN_POS_END);
}

int SystemLibburn::sessionSetCdtextLanguage(burn_session* session, int charCode, int language) {
    // CD-TEXT has room for eight language blocks. Only block 0 is described here, and the two
    // CD-TEXT setters below write to block 0 as well.
    int charCodes[8] = {charCode, 0, 0, 0, 0, 0, 0, 0};
    int copyrights[8] = {};
    int languages[8] = {language, 0, 0, 0, 0, 0, 0, 0};
    return burn_session_set_cdtext_par(session, charCodes, copyrights, languages, 0);
}

// libburn takes the text with exactly one terminating zero: a longer length puts stray
// bytes into the packs.
int SystemLibburn::sessionSetCdtext(burn_session* session, const char* packType,
                                    const QByteArray& text) {
    // The copy provides writable memory, and QByteArray keeps a zero behind its last byte, which
    // the + 1 includes: "ABBA" is passed with length 5. The text itself must therefore not end in
    // a zero.
    QByteArray payload = text;
    return burn_session_set_cdtext(session, 0, 0, const_cast<char*>(packType),
                                   reinterpret_cast<unsigned char*>(payload.data()),
                                   static_cast<int>(payload.size() + 1), 0);
}

int SystemLibburn::trackSetCdtext(burn_track* track, const char* packType, const QByteArray& text) {
    QByteArray payload = text;
    return burn_track_set_cdtext(track, 0, 0, const_cast<char*>(packType),
                                 reinterpret_cast<unsigned char*>(payload.data()),
                                 static_cast<int>(payload.size() + 1), 0);
}

void SystemLibburn::driveSetSpeed(burn_drive* drive, int readKbps, int writeKbps) {
    burn_drive_set_speed(drive, readKbps, writeKbps);
}

// `reasons` may be null; otherwise it is overwritten on success too, so a text from an earlier
// check doesn't linger.
int SystemLibburn::precheckWrite(burn_write_opts* options, burn_disc* disc, QString* reasons) {
    char buffer[BURN_REASONS_LEN] = {};
    const int result = burn_precheck_write(options, disc, buffer, 0);
    if (reasons)
        *reasons = QString::fromLocal8Bit(buffer).trimmed();
    return result;
}

void SystemLibburn::discWrite(burn_write_opts* options, burn_disc* disc) {
    // Returns while libburn's own thread writes. Progress comes from driveStatus, and the verdict
    // from driveWroteWell once the drive is idle again.
    burn_disc_write(options, disc);
}

void SystemLibburn::discErase(burn_drive* drive, int fast) {
    burn_disc_erase(drive, fast);
}

burn_drive_status SystemLibburn::driveStatus(burn_drive* drive, burn_progress* progress) {
    return burn_drive_get_status(drive, progress);
}

int SystemLibburn::driveWroteWell(burn_drive* drive) {
    return burn_drive_wrote_well(drive);
}

void SystemLibburn::driveCancel(burn_drive* drive) {
    burn_drive_cancel(drive);
}

int SystemLibburn::deviceStatus(const QByteArray& node) {
    // O_NONBLOCK lets the open succeed with an empty or open drive; without it the node couldn't
    // be queried in just those states.
    const int fd = ::open(node.constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    // A failed ioctl also yields -1, so callers can't tell it from a node that wouldn't open.
    // Other values are the kernel's CDS_ states.
    const int state = ::ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
    ::close(fd);
    return state;
}

bool SystemLibburn::deviceCloseTray(const QByteArray& node) {
    const int fd = ::open(node.constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool closed = ::ioctl(fd, CDROMCLOSETRAY, 0) == 0;
    ::close(fd);
    return closed;
}

bool SystemLibburn::deviceLockDoor(const QByteArray& node, bool lock) {
    const int fd = ::open(node.constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    // False covers both a node that can't be opened and a drive that refuses the command.
    const bool done = ::ioctl(fd, CDROM_LOCKDOOR, lock ? 1 : 0) == 0;
    ::close(fd);
    return done;
}

QStringList SystemLibburn::inaccessibleDeviceNodes() {
    QStringList denied;
    const QStringList nodes =
        QDir(QStringLiteral("/dev"))
            .entryList({QStringLiteral("sr[0-9]*")}, QDir::System | QDir::Files);
    for (const QString& node : nodes) {
        const QString path = QStringLiteral("/dev/") + node;
        // Both rights are required: a node that is readable but not writable counts as
        // inaccessible.
        if (::access(QFile::encodeName(path).constData(), R_OK | W_OK) != 0)
            denied.append(path);
    }
    return denied;
}

namespace {

// Bit 0 of extensions_valid says that start_lba is filled in. Otherwise the address is computed
// from minute, second and frame: 00:04:10 is 4 * 75 + 10 - 150 = 160, as block 0 lies at 00:02:00.
int entryLba(const burn_toc_entry& entry) {
    return (entry.extensions_valid & 1) ? entry.start_lba
                                        : burn_msf_to_lba(entry.pmin, entry.psec, entry.pframe);
}

} // namespace

// Start addresses come in track order, so each track ends where the next begins and the last one
// at the lead-out. On false the list is empty and `leadout` is unchanged.
bool SystemLibburn::lastSessionTracks(burn_drive* drive, std::vector<int>* trackStarts,
                                      int* leadout) {
    trackStarts->clear();
    burn_disc* disc = burn_drive_get_disc(drive);
    if (!disc)
        return false;
    int sessionCount = 0;
    burn_session** sessions = burn_disc_get_sessions(disc, &sessionCount);
    bool found = false;
    if (sessions && sessionCount > 0) {
        burn_session* last = sessions[sessionCount - 1];
        int trackCount = 0;
        burn_track** tracks = burn_session_get_tracks(last, &trackCount);
        // A null track list skips the loop, so true can come with no starts but a valid lead-out.
        for (int i = 0; tracks && i < trackCount; ++i) {
            burn_toc_entry entry{};
            burn_track_get_entry(tracks[i], &entry);
            trackStarts->push_back(entryLba(entry));
        }
        burn_toc_entry entry{};
        burn_session_get_leadout_entry(last, &entry);
        *leadout = entryLba(entry);
        found = true;
    }
    burn_disc_free(disc);
    return found;
}

int SystemLibburn::readAudio(burn_drive* drive, int lba, int sectors, QByteArray* data) {
    constexpr int NoErrorMessage = 2;
    data->resize(qsizetype{sectors} * units::cd::SectorBytes);
    off_t count = 0;
    const int result =
        burn_read_audio(drive, lba, data->data(), data->size(), &count, NoErrorMessage);
    return result == 1 && count == data->size() ? 1 : 0;
}
