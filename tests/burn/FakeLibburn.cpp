#include "burn/FakeLibburn.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

using namespace burn;

namespace {

// The target is zeroed first and at most size - 1 bytes are copied, so the text is cut rather than
// left without its terminator. The size must be at least 1, because size - 1 would wrap at 0.
void copyText(char* target, std::size_t size, const QString& text) {
    const QByteArray bytes = text.toLatin1();
    std::memset(target, 0, size);
    std::memcpy(target, bytes.constData(),
                std::min(size - 1, static_cast<std::size_t>(bytes.size())));
}

} // namespace

LibburnApi::Message FakeLibburn::message(const char* severity, int code, const QString& text,
                                         int osErrno) {
    return {code, text, osErrno, severityNumber(severity)};
}

// The buffer figures are fixed: 250 of 1000 free, which is a fill of 75 percent.
FakeLibburn::Step FakeLibburn::writing(int track, int tracks, int sector, int sectors) {
    Step step;
    step.status = BURN_DRIVE_WRITING;
    step.progress.track = track;
    step.progress.tracks = tracks;
    step.progress.sector = sector;
    step.progress.sectors = sectors;
    step.progress.buffer_capacity = 1000;
    step.progress.buffer_available = 250;
    return step;
}

// Progress runs on a scale of 0x10000 rather than in real sectors, so a sector of 0x4000 means a
// quarter done.
FakeLibburn::Step FakeLibburn::erasing(int sector) {
    Step step;
    step.status = BURN_DRIVE_ERASING;
    step.progress.sector = sector;
    step.progress.sectors = 0x10000;
    return step;
}

FakeLibburn::Step FakeLibburn::state(burn_drive_status status) {
    Step step;
    step.status = status;
    return step;
}

// What the back end did not free (it leaves a disc alone after an abort) goes with the fake.
FakeLibburn::~FakeLibburn() {
    // The free functions take an object out of its set before deleting it, so only what is still
    // held gets deleted here. Nodes do not own their children, hence each goes on its own.
    for (Options* options : options_)
        delete options;
    for (Node* node : nodes_)
        delete node;
    for (burn_drive_info* infos : infos_)
        delete[] infos;
}

FakeLibburn::Drive& FakeLibburn::addDrive() {
    std::lock_guard lock(mutex_);
    drives_.emplace_back();
    // The new drive is already counted, so the first one becomes /dev/sr0. Handles point straight
    // at these elements, which therefore must stay where they are when more drives are added.
    drives_.back().address = QStringLiteral("/dev/sr%1").arg(drives_.size() - 1);
    return drives_.back();
}

FakeLibburn::Drive& FakeLibburn::drive(int index) {
    std::lock_guard lock(mutex_);
    // An index without a drive throws instead of returning a stray reference.
    return drives_.at(static_cast<std::size_t>(index));
}

// Replaces whatever steps are still waiting; nothing is appended.
void FakeLibburn::script(std::vector<Step> steps) {
    std::lock_guard lock(mutex_);
    steps_.assign(steps.begin(), steps.end());
}

// Number of steps driveStatus may still play. At 0 it holds the current step, and a negative
// number sets no limit: after allowSteps(2) the second step is repeated until more are allowed.
void FakeLibburn::allowSteps(int steps) {
    std::lock_guard lock(mutex_);
    stepBudget_ = steps;
}

void FakeLibburn::queue(const Message& item) {
    std::lock_guard lock(mutex_);
    messages_.push_back(item);
}

void FakeLibburn::setWroteWell(bool well) {
    std::lock_guard lock(mutex_);
    wroteWell_ = well;
}

// How many polls after a cancel still report writing. With 0 the next poll is idle; a negative
// number keeps the drive busy for good.
void FakeLibburn::setBusyAfterCancel(int polls) {
    std::lock_guard lock(mutex_);
    busyAfterCancel_ = polls;
}

void FakeLibburn::setInaccessibleNodes(QStringList nodes) {
    std::lock_guard lock(mutex_);
    inaccessible_ = std::move(nodes);
}

void FakeLibburn::onGrab(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    onGrab_ = std::move(hook);
}

void FakeLibburn::setDeviceState(int index, int deviceState) {
    std::lock_guard lock(mutex_);
    drives_.at(static_cast<std::size_t>(index)).deviceState = deviceState;
}

int FakeLibburn::abortPatience() const {
    std::lock_guard lock(mutex_);
    return abortPatience_;
}

// Calls are counted under the names given to tally; one that was not made counts as 0.
int FakeLibburn::count(const QString& call) const {
    std::lock_guard lock(mutex_);
    const auto found = calls_.find(call);
    return found == calls_.end() ? 0 : found->second;
}

std::vector<int> FakeLibburn::speedsSent() const {
    std::lock_guard lock(mutex_);
    return speedsSent_;
}

burn_write_types FakeLibburn::writtenType() const {
    std::lock_guard lock(mutex_);
    return writtenType_;
}

int FakeLibburn::writtenSimulate() const {
    std::lock_guard lock(mutex_);
    return writtenSimulate_;
}

int FakeLibburn::writtenMulti() const {
    std::lock_guard lock(mutex_);
    return writtenMulti_;
}

bool FakeLibburn::anyGrabbed() const {
    std::lock_guard lock(mutex_);
    return std::any_of(drives_.begin(), drives_.end(), [](const Drive& d) { return d.grabbed; });
}

bool FakeLibburn::trayLocked(int index) const {
    std::lock_guard lock(mutex_);
    return drives_.at(static_cast<std::size_t>(index)).trayLocked;
}

// Drive lists, write options, discs, sessions and tracks still to be freed. A back end that cleans
// up after itself brings this back to 0.
int FakeLibburn::liveObjects() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(live_.size());
}

// Takes no lock, like the other helpers down to infoFor: their callers already hold the mutex.
FakeLibburn::Drive* FakeLibburn::byAddress(const QString& address) {
    for (Drive& each : drives_)
        if (each.address == address)
            return &each;
    return nullptr;
}

FakeLibburn::Drive* FakeLibburn::of(burn_drive* handle) const {
    return reinterpret_cast<Drive*>(handle);
}

void FakeLibburn::tally(const QString& call) {
    ++calls_[call];
}

// The kernel's last close of the node: it unlocks the tray unless told to keep it locked.
void FakeLibburn::lastClose(Drive& drive) {
    // While the drive is grabbed the library still has the node open, so another close is not the
    // last one and the lock stays.
    if (!drive.grabbed && !drive.keepLocked)
        drive.trayLocked = false;
}

// What libburn's sg_open_drive_fd (sg-linux.c) queues when it cannot open a drive's node.
// open() failing with EACCES or EPERM: NOTE 0x0002000e "Failed to open device" during a
// scan of /dev/sr*, SORRY 0x00020005 on a grab. open() failing with EBUSY (after its
// retries): only sg_handle_busy_device's SORRY 0x00020001 "Cannot open busy device",
// errno EBUSY. An open that succeeds but whose fcntl(F_SETLK) fails: only sg_fcntl_lock's
// SORRY 0x00020008 "Device busy. Failed to fcntl-lock", with fcntl's errno, which is
// EAGAIN or EACCES on Linux; the node is closed again and the drive not listed.
void FakeLibburn::refuseOpen(const Drive& drive, bool scanning) {
    const QString quoted = QStringLiteral("'%1'").arg(drive.address);
    switch (drive.access) {
    case Access::Open:
        break;
    case Access::Denied:
        messages_.push_back(
            scanning ? message("NOTE", 0x0002000e,
                               QStringLiteral("Failed to open device %1").arg(quoted), EACCES)
                     : message("SORRY", 0x00020005,
                               QStringLiteral("Failed to open device %1").arg(quoted), EACCES));
        break;
    case Access::HeldElsewhere:
        messages_.push_back(message(
            "SORRY", 0x00020001, QStringLiteral("Cannot open busy device %1").arg(quoted), EBUSY));
        break;
    case Access::LockedElsewhere:
        messages_.push_back(
            message("SORRY", 0x00020008,
                    QStringLiteral("Device busy. Failed to fcntl-lock %1").arg(quoted), EAGAIN));
        break;
    }
}

burn_drive_info* FakeLibburn::infoFor(const std::vector<Drive*>& drives) {
    // At least one zeroed entry is made, so a scan that lists no drive still returns an array that
    // can be read and freed.
    auto* infos = new burn_drive_info[std::max<std::size_t>(1, drives.size())]{};
    for (std::size_t i = 0; i < drives.size(); ++i) {
        Drive& each = *drives[i];
        copyText(infos[i].vendor, sizeof infos[i].vendor, each.vendor);
        copyText(infos[i].product, sizeof infos[i].product, each.product);
        copyText(infos[i].revision, sizeof infos[i].revision, each.revision);
        copyText(infos[i].location, sizeof infos[i].location, each.address);
        infos[i].write_cdr = each.writesCd ? 1 : 0;
        infos[i].write_cdrw = each.writesCd ? 1 : 0;
        infos[i].buffer_size = each.bufferKb;
        // The handle is the drive's own address, which of() casts back in later calls.
        infos[i].drive = reinterpret_cast<burn_drive*>(&each);
    }
    // live_ serves the count of unfreed objects; infos_ keeps the type that delete[] needs.
    live_.insert(infos);
    infos_.insert(infos);
    return infos;
}

bool FakeLibburn::initialize() {
    std::lock_guard lock(mutex_);
    tally(QStringLiteral("initialize"));
    return true;
}

void FakeLibburn::finish() {
    std::lock_guard lock(mutex_);
    tally(QStringLiteral("finish"));
}

int FakeLibburn::abort(int patienceSeconds) {
    std::lock_guard lock(mutex_);
    tally(QStringLiteral("abort"));
    abortPatience_ = patienceSeconds;
    // libburn.h, burn_abort: "If this is -1, then only the cancel operations will be
    // performed and no burn_finish() will happen": a running erase, which no cancel stops,
    // goes on with its drive grabbed.
    if (patienceSeconds == -1) {
        if (running_ && !erasing_)
            cancelled_ = true;
        return 1;
    }
    running_ = false;
    // Like burn_finish at the end of the abort: the library lets go of what it handed out.
    for (burn_drive_info* infos : infos_) {
        live_.erase(infos);
        delete[] infos;
    }
    infos_.clear();
    for (Drive& each : drives_) {
        each.grabbed = false;
        each.trayLocked = false;
    }
    return 0;
}

bool FakeLibburn::obtainMessage(Message& item) {
    std::lock_guard lock(mutex_);
    // Messages come out oldest first; with none waiting the caller's item is left as it was.
    if (messages_.empty())
        return false;
    item = messages_.front();
    messages_.pop_front();
    return true;
}

// Returns at once, so polling loops in tests do not wait in real time; only the call is counted.
void FakeLibburn::pause(int) {
    std::lock_guard lock(mutex_);
    tally(QStringLiteral("pause"));
}

int FakeLibburn::driveScan(burn_drive_info** infos, unsigned int* found) {
    std::lock_guard lock(mutex_);
    tally(QStringLiteral("scan"));
    std::vector<Drive*> listed;
    for (Drive& each : drives_) {
        if (each.access == Access::Open)
            listed.push_back(&each);
        else
            refuseOpen(each, true);
    }
    *infos = infoFor(listed);
    *found = static_cast<unsigned int>(listed.size());
    return 1;
}

void FakeLibburn::driveInfoFree(burn_drive_info* infos) {
    std::lock_guard lock(mutex_);
    live_.erase(infos);
    infos_.erase(infos);
    delete[] infos;
}

QString FakeLibburn::driveAddress(burn_drive_info* info) {
    std::lock_guard lock(mutex_);
    return of(info->drive)->address;
}

int FakeLibburn::driveScanAndGrab(burn_drive_info** infos, const QByteArray& address, int) {
    std::function<void()> hook;
    {
        std::lock_guard lock(mutex_);
        tally(QStringLiteral("grabEntered"));
        hook = onGrab_;
    }
    if (hook)
        hook();
    std::lock_guard lock(mutex_);
    tally(QStringLiteral("grab"));
    Drive* found = byAddress(QFile::decodeName(address));
    if (!found || found->access != Access::Open) {
        Drive missing;
        missing.address = QFile::decodeName(address);
        missing.access = Access::Denied;
        refuseOpen(found ? *found : missing, false);
        return 0;
    }
    if (found->grabbed) {
        messages_.push_back(message("SORRY", 0x00020121,
                                    QStringLiteral("Drive is already registered and grabbed")));
        return 0;
    }
    found->grabbed = true;
    found->trayLocked = true;
    *infos = infoFor({found});
    return 1;
}

// Grabs again through a handle from an earlier scan. It runs no hook and does not look at the
// drive's access.
int FakeLibburn::driveGrab(burn_drive* handle, int) {
    std::lock_guard lock(mutex_);
    of(handle)->grabbed = true;
    of(handle)->trayLocked = true;
    return 1;
}

void FakeLibburn::driveRelease(burn_drive* handle, int eject) {
    std::lock_guard lock(mutex_);
    tally(QStringLiteral("release"));
    Drive& each = *of(handle);
    each.grabbed = false;
    // A plain release unlocks the tray even when the door was told to stay locked;
    // driveLeaveLocked respects that setting.
    each.trayLocked = false;
    // Ejecting takes the disc along, so a later deviceCloseTray finds no disc.
    if (eject) {
        each.disc = BURN_DISC_EMPTY;
        each.deviceState = CDS_TRAY_OPEN;
    }
}

int FakeLibburn::driveLeaveLocked(burn_drive* handle) {
    std::lock_guard lock(mutex_);
    tally(QStringLiteral("leaveLocked"));
    // Must come before lastClose, which does nothing for a grabbed drive. The tray then stays
    // locked only if deviceLockDoor had set keepLocked beforehand.
    of(handle)->grabbed = false;
    lastClose(*of(handle));
    return 1;
}

int FakeLibburn::driveRole(burn_drive*) {
    return 1;
}

bool FakeLibburn::driveFeature(burn_drive* handle, int code, std::vector<unsigned char>& data) {
    std::lock_guard lock(mutex_);
    // The answer is one byte: bit 0x20 under code 0x2e if the drive can write Session-At-Once,
    // otherwise zero. The call succeeds either way, so the caller has to test the bit.
    data.assign(1, code == 0x2e && of(handle)->sessionAtOnce ? 0x20 : 0x00);
    return true;
}

std::vector<int> FakeLibburn::driveSpeedList(burn_drive* handle) {
    std::lock_guard lock(mutex_);
    return of(handle)->speedsKbps;
}

int FakeLibburn::driveWriteSpeed(burn_drive* handle) {
    std::lock_guard lock(mutex_);
    const auto& speeds = of(handle)->speedsKbps;
    // An empty list has no maximum to dereference, hence the 0.
    return speeds.empty() ? 0 : *std::max_element(speeds.begin(), speeds.end());
}

int FakeLibburn::driveProbeCdWriteModes(burn_drive_info*) {
    return 1;
}

burn_disc_status FakeLibburn::discStatus(burn_drive* handle) {
    std::lock_guard lock(mutex_);
    // The disc can be seen only while the drive is grabbed, whatever lies in it.
    return of(handle)->grabbed ? of(handle)->disc : BURN_DISC_UNGRABBED;
}

int FakeLibburn::discProfile(burn_drive* handle) {
    std::lock_guard lock(mutex_);
    // The drive keeps its profile field after an eject; without a disc it is reported as 0.
    return of(handle)->disc == BURN_DISC_EMPTY ? 0 : of(handle)->profile;
}

int FakeLibburn::discErasable(burn_drive* handle) {
    std::lock_guard lock(mutex_);
    return of(handle)->erasable ? 1 : 0;
}

int FakeLibburn::discReadAtip(burn_drive* handle) {
    std::lock_guard lock(mutex_);
    // Profiles 0x08 to 0x0a are the CD ones; other media answer 0.
    return of(handle)->profile >= 0x08 && of(handle)->profile <= 0x0a ? 1 : 0;
}

int FakeLibburn::driveStartEndLba(burn_drive* handle, int* start, int* end) {
    std::lock_guard lock(mutex_);
    *start = of(handle)->atipStart;
    *end = of(handle)->atipEnd;
    return 1;
}

off_t FakeLibburn::discAvailableSpace(burn_drive* handle) {
    std::lock_guard lock(mutex_);
    return of(handle)->available;
}

// burn_drive_get_disc: "the disc struct or NULL on failure" (libburn.h); a disc without a
// table of contents has no session to take a lead-out from.
int FakeLibburn::discNextTrackDamaged(burn_drive* handle) {
    std::lock_guard lock(mutex_);
    return of(handle)->nextTrackDamage;
}

bool FakeLibburn::lastSessionLeadout(burn_drive* handle, burn_toc_entry* entry) {
    std::lock_guard lock(mutex_);
    const Drive* drive = of(handle);
    if (!drive || drive->trackStarts.empty())
        return false;
    *entry = burn_toc_entry{};
    int minute = 0, second = 0, frame = 0;
    burn_lba_to_msf(drive->leadout, &minute, &second, &frame);
    entry->pmin = static_cast<unsigned char>(minute);
    entry->psec = static_cast<unsigned char>(second);
    entry->pframe = static_cast<unsigned char>(frame);
    if (drive->tocLbaExtension) {
        entry->extensions_valid = 1;
        entry->start_lba = drive->leadout;
    }
    return true;
}

burn_write_opts* FakeLibburn::writeOptsNew(burn_drive* handle) {
    std::lock_guard lock(mutex_);
    auto* options = new Options;
    // The options remember their drive, because setWriteType, setSimulate, precheckWrite and
    // discWrite get no drive of their own.
    options->drive = of(handle);
    live_.insert(options);
    options_.insert(options);
    return reinterpret_cast<burn_write_opts*>(options);
}

void FakeLibburn::writeOptsFree(burn_write_opts* handle) {
    std::lock_guard lock(mutex_);
    live_.erase(handle);
    options_.erase(reinterpret_cast<Options*>(handle));
    delete reinterpret_cast<Options*>(handle);
}

// As burn_write_opts_set_write_type (libburn options.c): BURN_WRITE_SAO with BURN_BLOCK_SAO
// is always taken, whatever the drive; another type only when the drive's block types for
// it (raw after burn_drive_probe_cd_write_modes) include the block type. A refused type
// gets SORRY 0x00020112 and the options keep the type they had.
int FakeLibburn::setWriteType(burn_write_opts* handle, burn_write_types type, int blockType) {
    std::lock_guard lock(mutex_);
    Options& options = *reinterpret_cast<Options*>(handle);
    if (type == BURN_WRITE_RAW && !options.drive->rawWriting) {
        messages_.push_back(message(
            "SORRY", 0x00020112, QStringLiteral("Bad combination of write_type and block_type")));
        return 0;
    }
    options.type = type;
    options.block = blockType;
    return 1;
}

// burn_write_opts_set_simulate takes any value and answers 1 (libburn options.c: "One
// cannot predict the ability to simulate from page 05h"); the precheck decides.
int FakeLibburn::setSimulate(burn_write_opts* handle, int simulate) {
    std::lock_guard lock(mutex_);
    reinterpret_cast<Options*>(handle)->simulate = simulate;
    return 1;
}

void FakeLibburn::setMulti(burn_write_opts* handle, int multi) {
    std::lock_guard lock(mutex_);
    reinterpret_cast<Options*>(handle)->multi = multi;
}

int FakeLibburn::setUnderrunProof(burn_write_opts*, int) {
    return 1;
}

void FakeLibburn::setPerformOpc(burn_write_opts*, int) {}

void FakeLibburn::setForce(burn_write_opts* handle, int force) {
    std::lock_guard lock(mutex_);
    reinterpret_cast<Options*>(handle)->force = force != 0;
}

burn_disc* FakeLibburn::discCreate() {
    std::lock_guard lock(mutex_);
    // Disc, session and track are all a Node, told apart only by handle type. The add calls link
    // them as disc, session, track, and just the tracks carry audio.
    auto* node = new Node;
    live_.insert(node);
    nodes_.insert(node);
    return reinterpret_cast<burn_disc*>(node);
}

void FakeLibburn::discFree(burn_disc* handle) {
    std::lock_guard lock(mutex_);
    live_.erase(handle);
    nodes_.erase(reinterpret_cast<Node*>(handle));
    delete reinterpret_cast<Node*>(handle);
}

burn_session* FakeLibburn::sessionCreate() {
    std::lock_guard lock(mutex_);
    auto* node = new Node;
    live_.insert(node);
    nodes_.insert(node);
    return reinterpret_cast<burn_session*>(node);
}

void FakeLibburn::sessionFree(burn_session* handle) {
    std::lock_guard lock(mutex_);
    live_.erase(handle);
    // A parent's list of children is not updated here, so a session or track must outlive the
    // discWrite that walks over it.
    nodes_.erase(reinterpret_cast<Node*>(handle));
    delete reinterpret_cast<Node*>(handle);
}

int FakeLibburn::discAddSession(burn_disc* disc, burn_session* session) {
    std::lock_guard lock(mutex_);
    reinterpret_cast<Node*>(disc)->children.push_back(reinterpret_cast<Node*>(session));
    return 1;
}

burn_track* FakeLibburn::trackCreate() {
    std::lock_guard lock(mutex_);
    auto* node = new Node;
    live_.insert(node);
    nodes_.insert(node);
    return reinterpret_cast<burn_track*>(node);
}

void FakeLibburn::trackFree(burn_track* handle) {
    std::lock_guard lock(mutex_);
    live_.erase(handle);
    nodes_.erase(reinterpret_cast<Node*>(handle));
    delete reinterpret_cast<Node*>(handle);
}

void FakeLibburn::trackDefineAudio(burn_track*) {}

bool FakeLibburn::trackSetFileSource(burn_track* track, const QByteArray& file) {
    // The file is opened before the lock is taken. Its bytes are kept whole and as they are, so
    // the file may go once this returns.
    QFile source(QFile::decodeName(file));
    if (!source.open(QIODevice::ReadOnly))
        return false;
    std::lock_guard lock(mutex_);
    reinterpret_cast<Node*>(track)->audio = source.readAll();
    return true;
}

int FakeLibburn::sessionAddTrack(burn_session* session, burn_track* track) {
    std::lock_guard lock(mutex_);
    reinterpret_cast<Node*>(session)->children.push_back(reinterpret_cast<Node*>(track));
    return 1;
}

int FakeLibburn::sessionSetCdtextLanguage(burn_session*, int charCode, int language) {
    std::lock_guard lock(mutex_);
    // One pair is kept for the whole fake, so the last call counts.
    cdTextLanguage_ = {charCode, language};
    return 1;
}

int FakeLibburn::sessionSetCdtext(burn_session*, const char* packType, const QByteArray& text) {
    std::lock_guard lock(mutex_);
    // Place 0 marks a text of the session itself; tracks count from 1.
    cdTextSets_.push_back({0, packType, text});
    return 1;
}

int FakeLibburn::trackSetCdtext(burn_track* track, const char* packType, const QByteArray& text) {
    std::lock_guard lock(mutex_);
    // The place is the track's position in its session, 2 for the second one. It stays -1 if the
    // track was not added yet, so sessionAddTrack has to come first.
    int place = -1;
    for (Node* node : nodes_) {
        const auto& children = node->children;
        const auto found =
            std::find(children.begin(), children.end(), reinterpret_cast<Node*>(track));
        if (found != children.end())
            place = static_cast<int>(found - children.begin()) + 1;
    }
    cdTextSets_.push_back({place, packType, text});
    return 1;
}

std::vector<FakeLibburn::CdTextSet> FakeLibburn::cdTextSets() const {
    std::lock_guard lock(mutex_);
    return cdTextSets_;
}

std::pair<int, int> FakeLibburn::cdTextLanguage() const {
    std::lock_guard lock(mutex_);
    return cdTextLanguage_;
}

void FakeLibburn::driveSetSpeed(burn_drive*, int, int writeKbps) {
    std::lock_guard lock(mutex_);
    // Only noted for speedsSent; driveWriteSpeed keeps giving the drive's fastest speed.
    speedsSent_.push_back(writeKbps);
}

// burn_precheck_write checks the type set through burn_write_opts_auto_write_type with
// bit0 (libburn options.c) and returns 0 with its reasons and SORRY 0x00020139 when it
// fails: Session-At-Once on a disc that is not blank or a drive without it, then a test
// write the drive cannot simulate (not checked with force, and never for raw writing,
// which needs force: "if (!opts->force_is_set) goto no_simulate").
int FakeLibburn::precheckWrite(burn_write_opts* handle, burn_disc*, QString* reasons) {
    std::lock_guard lock(mutex_);
    tally(QStringLiteral("precheck"));
    const Options& options = *reinterpret_cast<Options*>(handle);
    const Drive& drive = *options.drive;
    const QString noSimulation =
        QStringLiteral("simulation of write job not supported by drive and media,");
    const bool simulationRefused = options.simulate && !drive.simulates && !options.force;
    QString refusal;
    switch (options.type) {
    case BURN_WRITE_SAO:
        if (drive.disc != BURN_DISC_BLANK)
            refusal = QStringLiteral("SAO: write type SAO works only on blank media,");
        else if (!drive.sessionAtOnce)
            refusal = QStringLiteral("SAO: no SAO offered by drive and media,");
        else if (simulationRefused)
            refusal = QStringLiteral("SAO: ") + noSimulation;
        break;
    case BURN_WRITE_RAW:
        if (drive.disc != BURN_DISC_BLANK)
            refusal = QStringLiteral("RAW: write type RAW works only on blank media,");
        else if (!options.force)
            refusal = QStringLiteral("RAW: ") + noSimulation;
        break;
    default:
        if (simulationRefused)
            refusal = QStringLiteral("TAO: ") + noSimulation;
        break;
    }
    if (refusal.isEmpty())
        return 1;
    messages_.push_back(
        message("SORRY", 0x00020139, QStringLiteral("Write job parameters are unsuitable")));
    if (reasons)
        *reasons = refusal;
    return 0;
}

void FakeLibburn::discWrite(burn_write_opts* handle, burn_disc* disc) {
    std::lock_guard lock(mutex_);
    tally(QStringLiteral("write"));
    const Options& options = *reinterpret_cast<Options*>(handle);
    // The disc as it will read back from address 0. Session at once puts the tracks one
    // after the other (no pregap is set). Track at once ends each track with two run-out
    // blocks that may not read as audio (libburn.h, burn_read_audio flag bit4: "the last
    // two blocks of a CD track which might be non-audio because of TAO") and starts the
    // next one after a pause of 150 sectors ("2s gaps between tracks", libburn.h on
    // BURN_WRITE_TAO); the table of contents counts the run-out in the track before.
    if (options.drive) {
        Drive& target = *options.drive;
        target.trackStarts.clear();
        target.runOutSectors.clear();
        target.audio.clear();
        const bool trackAtOnce = options.type == BURN_WRITE_TAO;
        const auto sectorsSoFar = [&target] {
            return static_cast<int>(target.audio.size() / 2352);
        };
        for (const Node* session : reinterpret_cast<Node*>(disc)->children)
            for (const Node* track : session->children) {
                if (trackAtOnce && !target.trackStarts.empty())
                    target.audio.append(QByteArray(qsizetype{PauseSectors} * 2352, '\0'));
                target.trackStarts.push_back(sectorsSoFar());
                target.audio.append(track->audio);
                target.audio.append(QByteArray((2352 - target.audio.size() % 2352) % 2352, '\0'));
                if (trackAtOnce)
                    for (int block = 0; block < RunOutSectors; ++block) {
                        target.runOutSectors.insert(sectorsSoFar());
                        target.audio.append(QByteArray(2352, '\0'));
                    }
            }
        target.leadout = sectorsSoFar();
    }
    writtenType_ = options.type;
    writtenSimulate_ = options.simulate;
    writtenMulti_ = options.multi;
    running_ = true;
    erasing_ = false;
    cancelled_ = false;
    current_ = state(BURN_DRIVE_SPAWNING);
}

void FakeLibburn::discErase(burn_drive*, int) {
    std::lock_guard lock(mutex_);
    tally(QStringLiteral("erase"));
    running_ = true;
    erasing_ = true;
    cancelled_ = false;
    current_ = state(BURN_DRIVE_ERASING);
}

burn_drive_status FakeLibburn::driveStatus(burn_drive*, burn_progress* progress) {
    std::lock_guard lock(mutex_);
    tally(QStringLiteral("status"));
    if (!running_)
        return BURN_DRIVE_IDLE;
    // A cancel comes before the steps: the rest of them stay unplayed. With busyAfterCancel_ at 2,
    // two polls say writing and the third is idle.
    if (cancelled_) {
        if (busyAfterCancel_ != 0) {
            if (busyAfterCancel_ > 0)
                --busyAfterCancel_;
            return BURN_DRIVE_WRITING;
        }
        running_ = false;
        // A cancelled operation counts as failed, whatever setWroteWell said.
        lastWroteWell_ = false;
        return BURN_DRIVE_IDLE;
    }
    // With the budget used up the same step is reported again, but its messages are not.
    if (stepBudget_ == 0 && current_.status != BURN_DRIVE_IDLE) {
        if (progress)
            *progress = current_.progress;
        return current_.status;
    }
    if (steps_.empty()) {
        running_ = false;
        // The verdict is copied when the operation ends, so setWroteWell still has effect during
        // the run.
        lastWroteWell_ = wroteWell_;
        return BURN_DRIVE_IDLE;
    }
    Step step = steps_.front();
    steps_.pop_front();
    if (stepBudget_ > 0)
        --stepBudget_;
    current_ = step;
    current_.messages.clear();
    for (const Message& each : step.messages)
        messages_.push_back(each);
    // A caller may pass null. The idle answers above do not touch the progress, so the caller's
    // old values stay.
    if (progress)
        *progress = step.progress;
    // An idle step ends the operation early and leaves the steps behind it for the next one, so
    // one script can serve two operations.
    if (step.status == BURN_DRIVE_IDLE) {
        running_ = false;
        lastWroteWell_ = wroteWell_;
    }
    return step.status;
}

int FakeLibburn::driveWroteWell(burn_drive*) {
    std::lock_guard lock(mutex_);
    return lastWroteWell_ ? 1 : 0;
}

void FakeLibburn::driveCancel(burn_drive*) {
    std::lock_guard lock(mutex_);
    tally(QStringLiteral("cancel"));
    // Without a running operation this does nothing, and a running one ends only at a later
    // driveStatus.
    if (running_)
        cancelled_ = true;
}

int FakeLibburn::deviceStatus(const QByteArray& node) {
    std::lock_guard lock(mutex_);
    tally(QStringLiteral("deviceStatus"));
    Drive* found = byAddress(QFile::decodeName(node));
    if (!found)
        return -1;
    // Asking for the status opens and closes the node, so it can unlock the tray of a drive that
    // is neither grabbed nor kept locked.
    lastClose(*found);
    return found->deviceState;
}

bool FakeLibburn::deviceCloseTray(const QByteArray& node) {
    std::lock_guard lock(mutex_);
    Drive* found = byAddress(QFile::decodeName(node));
    if (!found)
        return false;
    // The state follows from what is in the drive: no disc after an eject, else a disc that is
    // ready.
    found->deviceState = found->disc == BURN_DISC_EMPTY ? CDS_NO_DISC : CDS_DISC_OK;
    lastClose(*found);
    return true;
}

bool FakeLibburn::deviceLockDoor(const QByteArray& node, bool lock) {
    std::lock_guard guard(mutex_);
    tally(lock ? QStringLiteral("lockDoor") : QStringLiteral("unlockDoor"));
    Drive* found = byAddress(QFile::decodeName(node));
    if (!found)
        return false;
    found->keepLocked = lock;
    // Unlocking the door of a grabbed drive clears the wish to keep it locked, but the tray stays
    // shut until the grab ends.
    found->trayLocked = lock || found->grabbed;
    return true;
}

QStringList FakeLibburn::inaccessibleDeviceNodes() {
    std::lock_guard lock(mutex_);
    return inaccessible_;
}

bool FakeLibburn::lastSessionTracks(burn_drive* handle, std::vector<int>* trackStarts,
                                    int* leadout) {
    std::lock_guard lock(mutex_);
    tally(QStringLiteral("toc"));
    const Drive* drive = of(handle);
    // A drive with nothing written has no track list, and both outputs are left alone.
    if (!drive || drive->trackStarts.empty())
        return false;
    *trackStarts = drive->trackStarts;
    *leadout = drive->leadout;
    return true;
}

int FakeLibburn::readAudio(burn_drive* handle, int lba, int sectors, QByteArray* data) {
    int callMs = 0;
    {
        std::lock_guard lock(mutex_);
        tally(QStringLiteral("readAudio"));
        const Drive* drive = of(handle);
        if (!drive || (drive->readErrorAt >= lba && drive->readErrorAt < lba + sectors))
            return 0;
        // A run-out block fails the whole read: ILLEGAL MODE FOR THIS TRACK, which libburn
        // reports as an error unless flag bit4 asks for -3 (libburn.h, burn_read_audio).
        const auto runOut = drive->runOutSectors.lower_bound(lba);
        if (runOut != drive->runOutSectors.end() && *runOut < lba + sectors)
            return 0;
        callMs = drive->readCallMs;
        data->fill('\0', qsizetype{sectors} * 2352);
        const qsizetype from = qsizetype{lba} * 2352 - qsizetype{drive->readOffsetFrames} * 4;
        for (qsizetype i = 0; i < data->size(); ++i)
            if (from + i >= 0 && from + i < drive->audio.size())
                (*data)[i] = drive->audio[from + i];
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(callMs));
    return 1;
}
