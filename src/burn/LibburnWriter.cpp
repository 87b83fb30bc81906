#include "burn/LibburnWriter.h"

#include "burn/BurnTexts.h"
#include "burn/CdLayout.h"
#include "burn/LibburnDriveJob.h"
#include "burn/LibburnDriveProbe.h"
#include "burn/LibburnGrab.h"
#include "burn/LibburnMapping.h"
#include "burn/SystemLibburn.h"
#include "burn/TrackPreparer.h"

#include <QFile>
#include <QScopedValueRollback>
#include <algorithm>
#include <cerrno>
#include <linux/cdrom.h>

using namespace burn;

namespace {

constexpr int EraseSteps = 0x10000;
constexpr int CodeFailedToOpen = 0x0002000e;
constexpr int CodeBusyDevice = 0x00020001;
constexpr int CodeLockFailed = 0x00020008;

// The media poll and the door lock work on a device node directly, so they are skipped for an
// address of another form.
bool onDeviceNode(const QString& address) {
    return address.startsWith(QLatin1String("/dev/"));
}

// Counts a public drive call for as long as it is on the stack.
class CallScope {
public:
    // A depth rather than a flag, so that an inner call ending inside an outer one does not let
    // the media poll back in too early.
    explicit CallScope(int& depth) : depth_(depth) { ++depth_; }
    ~CallScope() { --depth_; }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    int& depth_;
};

} // namespace

LibburnWriter::LibburnWriter(QObject* parent)
    : LibburnWriter(std::make_shared<SystemLibburn>(), Timing{}, parent) {}

LibburnWriter::LibburnWriter(std::shared_ptr<LibburnApi> api, Timing timing, QObject* parent)
    : CdWriterBase(parent), api_(std::move(api)), timing_(timing) {
    // A failed start is only remembered here; libraryReady() reports it at the first scan. The
    // timers are prepared but not started: a scan that finds a writer starts one, a running job
    // the other.
    libraryStarted_ = api_->initialize();
    pollTimer_.setInterval(timing_.pollMs);
    connect(&pollTimer_, &QTimer::timeout, this, &LibburnWriter::pollBurn);
    mediaTimer_.setInterval(timing_.mediaPollMs);
    connect(&mediaTimer_, &QTimer::timeout, this, &LibburnWriter::pollMediaChange);
}

LibburnWriter::~LibburnWriter() {
    Shutdown();
}

bool LibburnWriter::libraryReady() {
    // This also turns false after abortLibrary(), so no scan can reach a library that was shut
    // down.
    if (libraryStarted_ && !shutDown_)
        return true;
    fail(burnerror::ScanFailed, QStringLiteral("De CD-bibliotheek is niet gestart."));
    return false;
}

std::vector<LibburnWriter::Message> LibburnWriter::drainMessages() {
    std::vector<Message> messages;
    Message message;
    // Emptying the queue removes the messages for good. Some callers rely on that to discard old
    // ones before new work or after a cancel.
    while (api_->obtainMessage(message))
        messages.push_back(message);
    return messages;
}

std::vector<LibburnWriter::Message> LibburnWriter::drainErrors() {
    const int sorry = LibburnApi::severityNumber("SORRY");
    std::vector<Message> errors;
    for (const Message& message : drainMessages())
        if (message.severity >= sorry)
            errors.push_back(message);
    return errors;
}

// libburn follows the error that stops an operation with errors of its own that only
// repeat it ("Burn run failed"): the first one says what went wrong, and it is the one
// the user is told.
bool LibburnWriter::raiseFirstError(const std::vector<Message>& errors) {
    if (errors.empty())
        return false;
    const Message& first = errors.front();
    fail(burnerror::LibraryMessage,
         libburnmap::dutchMessage(first.code, first.text, first.osErrno));
    return true;
}

bool LibburnWriter::reportMessages() {
    return raiseFirstError(drainErrors());
}

const LibburnDrive* LibburnWriter::drive() const {
    // currentDrive_ counts from 1, and 0 means no drive is chosen.
    if (currentDrive_ < 1 || currentDrive_ > static_cast<int>(drives_.size()))
        return nullptr;
    return &drives_[static_cast<std::size_t>(currentDrive_ - 1)];
}

LibburnDrive* LibburnWriter::drive() {
    return const_cast<LibburnDrive*>(std::as_const(*this).drive());
}

const LibburnDisc& LibburnWriter::disc() const {
    // Without a drive the callers still get a valid reference, to a disc with default values.
    static const LibburnDisc none;
    return drive() ? drive()->disc : none;
}

// Drives.

void LibburnWriter::ScanDrives() {
    if (!libraryReady() || !requireIdle())
        return;
    const CallScope call(callsUnderWay_);
    struct Found {
        std::vector<LibburnDrive> writers;
        int drives = 0;
        bool scanFailed = false;
        std::vector<Message> messages;
    } found;
    LibburnApi& api = *api_;
    worker_.run([&found, &api, this] {
        drainMessages();
        burn_drive_info* infos = nullptr;
        unsigned int count = 0;
        int result = 0;
        while ((result = api.driveScan(&infos, &count)) == 0)
            api.pause(libburnprobe::ScanStepMs);
        if (result < 0) {
            found.scanFailed = true;
            found.messages = drainMessages();
            return;
        }
        found.drives = static_cast<int>(count);
        for (unsigned int i = 0; i < count; ++i) {
            const burn_drive_info& info = infos[i];
            if (!info.write_cdr && !info.write_cdrw)
                continue;
            LibburnDrive entry;
            entry.address = api.driveAddress(&infos[i]);
            entry.vendor = QString::fromLatin1(info.vendor).trimmed();
            entry.product = QString::fromLatin1(info.product).trimmed();
            entry.revision = QString::fromLatin1(info.revision).trimmed();
            entry.bufferSize = info.buffer_size * 1024;
            if (api.driveGrab(info.drive, 0) == 1) {
                if (burn_write_opts* options = api.writeOptsNew(info.drive)) {
                    entry.burnProof =
                        api.setUnderrunProof(options, 1) == 1 && api.driveRole(info.drive) == 1;
                    api.writeOptsFree(options);
                }
                std::vector<unsigned char> feature;
                if (api.driveFeature(info.drive, 0x2e, feature) && !feature.empty())
                    entry.sessionAtOnce = (feature[0] & 0x20) != 0;
                libburnprobe::setSpeeds(entry, libburnprobe::speedTable(api, info.drive));
                api.driveRelease(info.drive, 0);
            }
            found.writers.push_back(entry);
        }
        api.driveInfoFree(infos);
        found.messages = drainMessages();
    });

    // Drives the scan could not open: refused to this user, or held by another program,
    // which either opened the node exclusively or holds an fcntl lock on it. The code
    // alone says which: the lock's errno is EAGAIN or EACCES, and a busy sibling node
    // comes with none.
    QStringList denied;
    for (const Message& message : found.messages) {
        const bool refused = message.code == CodeFailedToOpen &&
                             (message.osErrno == EACCES || message.osErrno == EPERM);
        const bool held = message.code == CodeBusyDevice || message.code == CodeLockFailed;
        if (refused || held) {
            const QString device = libburnmap::quotedDevice(message.text);
            if (!device.isEmpty() && !denied.contains(device))
                denied.append(device);
        }
    }
    for (const QString& node : api_->inaccessibleDeviceNodes())
        if (!denied.contains(node))
            denied.append(node);
    accessDenied_ = denied.join(QStringLiteral(", "));
    drives_ = found.writers;
    currentDrive_ = drives_.empty() ? 0 : 1;
    forgetDisc();
    if (drives_.empty())
        mediaTimer_.stop();
    else
        mediaTimer_.start();

    if (found.scanFailed)
        fail(burnerror::ScanFailed, QStringLiteral("Het zoeken naar CD-schrijvers is mislukt."));
    else if (found.drives == 0)
        fail(ErrNoDriveFound, QStringLiteral("Er is geen CD/DVD-station gevonden."));
    else if (drives_.empty())
        fail(ErrNoCdWriterFound,
             QStringLiteral("Er is geen station gevonden dat CD's kan schrijven."));
}

int LibburnWriter::DriveCount() const {
    return static_cast<int>(drives_.size());
}

// Each drive keeps what was last read of its disc, so that choosing it again shows that
// disc; only what the media poll compares with and the write's own check start again.
void LibburnWriter::forgetDisc() {
    // Clearing discKnown_ makes StartWrite read the disc first. A media state of -1 makes the next
    // poll record the state without sending a change.
    discKnown_ = false;
    mediaState_ = -1;
}

QString LibburnWriter::DriveLetter() const {
    return drive() ? drive()->address : QString();
}

// One grab that ends in one of three ways. The result says whether the drive could be grabbed, not
// what the tray did afterwards.
bool LibburnWriter::trayCommand(TrayAction action, const QString& failure) {
    if (!requireDrive() || !requireIdle())
        return false;
    const CallScope call(callsUnderWay_);
    const QString address = drive()->address;
    const bool keepLocked = drive()->trayLocked;
    bool grabbed = false;
    LibburnApi& api = *api_;
    worker_.run([&] {
        LibburnGrab grab(api, address, keepLocked);
        grabbed = grab.drive() != nullptr;
        if (action == TrayAction::Eject)
            grab.release(1);
        else if (action == TrayAction::LeaveLocked)
            grab.leaveLocked();
        else
            grab.release(0);
    });
    // The messages are fetched even after a success, so that errors from the release are reported
    // too.
    if (!reportMessages() && !grabbed)
        fail(burnerror::TrayCommand, failure);
    return grabbed;
}

void LibburnWriter::Eject() {
    if (!requireDrive() || !requireIdle())
        return;
    // The lock is the user's own choice, so it is refused here before the drive is touched.
    if (drive()->trayLocked) {
        fail(burnerror::TrayCommand, burntext::trayLockedText());
        return;
    }
    if (trayCommand(TrayAction::Eject, QStringLiteral("De schrijver kon de lade niet openen.")))
        mediaState_ = -1;
}

void LibburnWriter::CloseTray() {
    if (!requireDrive() || !requireIdle())
        return;
    const CallScope call(callsUnderWay_);
    const QByteArray node = QFile::encodeName(drive()->address);
    bool closed = false;
    LibburnApi& api = *api_;
    // This goes to the device node without a grab, so libburn does not take part.
    worker_.run([&] { closed = api.deviceCloseTray(node); });
    if (!closed)
        fail(burnerror::TrayCommand, QStringLiteral("De schrijver kon de lade niet sluiten."));
}

// libburn leaves the tray locked when it lets go of the drive, but Linux unlocks it again
// at the last close of the device node (the media poll opens and closes it every few
// seconds) unless the CD-ROM driver is told to keep the lock.
void LibburnWriter::LockTray() {
    if (!trayCommand(TrayAction::LeaveLocked,
                     QStringLiteral("De lade van de schrijver kon niet vergrendeld worden.")))
        return;
    LibburnDrive& current = *drive();
    if (onDeviceNode(current.address)) {
        const CallScope call(callsUnderWay_);
        const QByteArray node = QFile::encodeName(current.address);
        bool locked = false;
        LibburnApi& api = *api_;
        worker_.run([&] { locked = api.deviceLockDoor(node, true); });
        if (!locked) {
            fail(burnerror::TrayCommand,
                 QStringLiteral("De lade van de schrijver kon niet vergrendeld worden."));
            return;
        }
    }
    // Set once both steps have succeeded. Later disc reads, erases and writes pass it on as
    // keepLocked, so that the end of their grab does not undo the lock.
    current.trayLocked = true;
}

void LibburnWriter::UnlockTray() {
    if (!requireDrive() || !requireIdle())
        return;
    LibburnDrive& current = *drive();
    const bool wasLocked = current.trayLocked;
    // Cleared before trayCommand() reads it, because a grab with keepLocked would leave the tray
    // locked. If the drive cannot be grabbed, the old value returns.
    current.trayLocked = false;
    if (onDeviceNode(current.address)) {
        const CallScope call(callsUnderWay_);
        const QByteArray node = QFile::encodeName(current.address);
        LibburnApi& api = *api_;
        worker_.run([&] { api.deviceLockDoor(node, false); });
    }
    // A grab that ends in a plain release unlocks the tray.
    if (!trayCommand(TrayAction::Release,
                     QStringLiteral("De lade van de schrijver kon niet ontgrendeld worden.")))
        current.trayLocked = wasLocked;
}

// The drive did not come to rest in time: libburn's abort stops every drive and shuts the
// library down. The writer has no drives afterwards.
void LibburnWriter::abortLibrary(int patienceSeconds) {
    api_->abort(patienceSeconds);
    libraryStarted_ = false;
    unlockTrays();
    mediaTimer_.stop();
    drives_.clear();
    currentDrive_ = 0;
}

// libburn's abort lets go of the drives, but the kernel keeps a tray locked with
// CDROM_LOCKDOOR until told otherwise (eject answers EBUSY): the node's ioctl undoes that
// with the library gone too.
void LibburnWriter::unlockTrays() {
    LibburnApi& api = *api_;
    const bool library = libraryStarted_;
    for (LibburnDrive& each : drives_) {
        if (!each.trayLocked)
            continue;
        each.trayLocked = false;
        const QString address = each.address;
        worker_.run([&api, address, library] {
            if (onDeviceNode(address))
                api.deviceLockDoor(QFile::encodeName(address), false);
            if (library)
                LibburnGrab(api, address, false).release(0);
        });
    }
}

// Returns true when the drive is at rest, or when the job never started anything. False means that
// it was still busy when the patience ran out, and the callers then abort the library.
bool LibburnWriter::stopDrive(LibburnDriveJob& job, int patienceMs) {
    job.aborted = true;
    if (!job.started || !job.grab || !job.grab->drive())
        return true;
    burn_drive* d = job.grab->drive();
    // An erase is not cancelled but waited out.
    if (!job.erase)
        api_->driveCancel(d);
    for (int waited = 0; api_->driveStatus(d, nullptr) != BURN_DRIVE_IDLE;
         waited += timing_.waitStepMs) {
        // Time is counted in pauses: a patience of 1000 ms with steps of 100 ms gives ten pauses
        // and eleven looks at the state before giving up.
        if (waited >= patienceMs)
            return false;
        api_->pause(timing_.waitStepMs);
    }
    return true;
}

void LibburnWriter::Shutdown() {
    if (shutDown_)
        return;
    pollTimer_.stop();
    mediaTimer_.stop();
    if (stage_ == Stage::Analysing || stage_ == Stage::Reading)
        cancelPreparing();
    if (burn_)
        burn_->aborted = true;
    // A start or a release under way ends first.
    worker_.drain();
    if (std::shared_ptr<LibburnDriveJob> job = std::move(burn_)) {
        if (libraryStarted_ && job->erase && job->started) {
            // Nothing stops an erase, and burn_finish would wait for its end (up to 4440 s):
            // libburn's abort without patience leaves the drive to finish it on its own and
            // the library as it is, so that the program can end now.
            abortLibrary(-1);
            job->libraryGone = true;
        } else if (libraryStarted_ && !stopDrive(*job, timing_.shutdownPatienceMs)) {
            abortLibrary(timing_.abortPatienceSeconds);
            job->libraryGone = true;
        }
        worker_.run([&job] { job->finish(); });
    }
    unlockTrays();
    if (libraryStarted_) {
        drainMessages();
        api_->finish();
    }
    stage_ = Stage::Idle;
    operation_ = OperationIdle;
    drives_.clear();
    currentDrive_ = 0;
    libraryStarted_ = false;
    shutDown_ = true;
}

void LibburnWriter::pollMediaChange() {
    // The poll stays away while a call, a posted job or a long operation uses the drive. The
    // polling_ flag, shared with pollBurn(), stops a handler that runs the event loop from
    // entering here again.
    if (polling_ || callsUnderWay_ > 0 || jobInFlight_ || stage_ != Stage::Idle || !drive() ||
        !onDeviceNode(drive()->address))
        return;
    const QScopedValueRollback<bool> guard(polling_, true);
    const int state = api_->deviceStatus(QFile::encodeName(drive()->address));
    // An unreadable state is skipped, and the last known one stays for the next comparison.
    if (state < 0)
        return;
    // The first state after a reset is only recorded. States 4, 4 and 2 after a reset send one
    // event, at the 2.
    const bool changed = mediaState_ >= 0 && state != mediaState_;
    mediaState_ = state;
    if (changed)
        Q_EMIT MediaChange();
}

// Disc.

void LibburnWriter::ReadDiscInfo() {
    if (!requireDrive() || !requireIdle())
        return;
    const CallScope call(callsUnderWay_);
    const QString address = drive()->address;
    const bool keepLocked = drive()->trayLocked;
    LibburnDisc read;
    std::vector<std::pair<int, int>> speeds;
    bool grabbed = false;
    LibburnApi& api = *api_;
    worker_.run([&] {
        LibburnGrab grab(api, address, keepLocked);
        if (!grab.drive())
            return;
        grabbed = true;
        read = libburnprobe::readDisc(api, grab.drive());
        speeds = libburnprobe::speedTable(api, grab.drive());
    });
    // The values are in place before any error goes out: a handler may read them.
    LibburnDrive& current = *drive();
    // A failed grab clears the disc, so values of an earlier one do not linger.
    current.disc = grabbed ? read : LibburnDisc{};
    discKnown_ = grabbed;
    // An empty table leaves the speeds of the scan or of the previous disc standing.
    if (!speeds.empty())
        libburnprobe::setSpeeds(current, speeds);
    const bool reported = reportMessages();
    if (!grabbed && !reported)
        fail(burnerror::DriveAccess, driveAccessText(address));
}

std::int32_t LibburnWriter::DiscUsedSize() const {
    return disc().presence == 1 ? cdlayout::reportedBytes(disc().usedBlocks) : 0;
}

std::int32_t LibburnWriter::AtipCapacity() const {
    return disc().atipValid ? cdlayout::reportedBytes(disc().atipBlocks) : 0;
}

// Long operations.

const QStringList* LibburnWriter::runningWriteFiles() const {
    // Analysing and reading the tracks count as part of the write; an erase has no files.
    const bool writing = stage_ != Stage::Idle && stage_ != Stage::Erasing;
    return writing && !jobFiles_.isEmpty() ? &jobFiles_ : nullptr;
}

std::int32_t LibburnWriter::EstimatedBlocks() const {
    return static_cast<std::int32_t>(estimatedBlocks_);
}

std::int32_t LibburnWriter::WrittenBlocks() const {
    return static_cast<std::int32_t>(writtenBlocks_);
}

void LibburnWriter::StartErase(bool quick) {
    if (!requireIdle() || !requireDrive())
        return;
    const CallScope call(callsUnderWay_);
    auto job = std::make_shared<LibburnDriveJob>(*api_);
    job->erase = true;
    const QString address = drive()->address;
    const bool keepLocked = drive()->trayLocked;
    bool erasable = false;
    LibburnApi& api = *api_;
    worker_.run([&] {
        // The job owns the grab, so the drive stays held from this test until the erase is
        // finished.
        job->grab = std::make_unique<LibburnGrab>(api, address, keepLocked);
        if (job->grab->drive())
            erasable = api.discErasable(job->grab->drive()) == 1;
    });
    const bool grabbed = job->grab->drive() != nullptr;
    const bool reported = reportMessages();
    if (!grabbed || !erasable) {
        // The drive is released before the error goes out, so a handler can use it straight away.
        dropBurn(job);
        if (!grabbed && !reported)
            fail(burnerror::DriveAccess, driveAccessText(address));
        else if (grabbed)
            fail(burnerror::DiscNotErasable,
                 QStringLiteral("De schijf in de schrijver kan niet gewist worden."));
        return;
    }
    // libburn erases in a thread of its own and this call returns at once; pollBurn() follows the
    // progress.
    api_->discErase(job->grab->drive(), quick ? 1 : 0);
    job->started = true;
    burn_ = job;
    stage_ = Stage::Erasing;
    operation_ = OperationErasing;
    errorDuringJob_ = false;
    lastPercent_ = 0;
    ++jobId_;
    pollTimer_.start();
}

void LibburnWriter::StartWrite() {
    if (!requireIdle() || !requireDrive())
        return;
    // A disc not read since the last scan or operation is read now. If that fails, ReadDiscInfo
    // has already reported why.
    if (!discKnown_) {
        ReadDiscInfo();
        if (!discKnown_)
            return;
    }
    const LibburnDisc& current = disc();
    if (!writeAllowed({current.presence, current.mediaType, current.status},
                      drive()->sessionAtOnce))
        return;
    // The job works from its own copy, so later changes to the track list do not shift the titles
    // or the progress.
    jobFiles_ = tracks_;
    estimatedBlocks_ = 0;
    writtenBlocks_ = 0;
    bufferUsage_ = 0;
    errorDuringJob_ = false;
    startPreparing(jobFiles_);
}

void LibburnWriter::failWrite(std::int32_t code, const QString& text) {
    // Set first, so that endBurn() does not add its general failure text to this one.
    errorDuringJob_ = true;
    fail(code, text);
    endBurn(false, true);
}

void LibburnWriter::startBurn() {
    // The plan is filled completely on this thread, so the start on the drive thread needs none of
    // the writer's own fields.
    LibburnWritePlan plan;
    plan.address = drive()->address;
    plan.keepLocked = drive()->trayLocked;
    std::vector<std::int64_t> sectors;
    for (int i = 0; i < static_cast<int>(preparer().frames().size()); ++i) {
        sectors.push_back(
            cdlayout::sectorsForFrames(preparer().frames()[static_cast<std::size_t>(i)]));
        plan.cacheFiles.append(QFile::encodeName(preparer().cacheFile(i)));
    }
    // Raw writing needs method 1 together with Track-At-Once, so in a plan from here raw96 and
    // sessionAtOnce are never both true.
    plan.raw96 = writeMethod_ == 1 && writeMode_ == cdlayout::ModeTrackAtOnce;
    if (cdTextWritten(writeMode_))
        plan.text = discTextFor(jobFiles_);
    plan.sessionAtOnce = writeMode_ != cdlayout::ModeTrackAtOnce;
    plan.simulate = testWrite_;
    // In libburn 0 closes the disc and 1 leaves it open for another session. Disc-At-Once closes
    // it even without finalizeDisc_.
    plan.multi = finalizeDisc_ || writeMode_ == cdlayout::ModeDiscAtOnce ? 0 : 1;
    plan.underrunProof = drive()->burnProof;
    plan.performOpc = writeMethod_ == 4 ? 0 : 1;
    // The drive's own figure for the factor in force: a factor turned back into kB/s can
    // land just above the drive's speed and make it pick another one.
    const int speed = WriteSpeed();
    // When no entry has this factor, speedKbps stays 0 and the drive writes at its fastest.
    for (const auto& [factor, kbps] : drive()->speedKbps)
        if (factor == speed)
            plan.speedKbps = kbps;

    auto job = std::make_shared<LibburnDriveJob>(*api_);
    job->sessionAtOnce = plan.sessionAtOnce;
    // A test write puts nothing on the disc, so there would be nothing to compare.
    job->verify = verifyAfterWrite_ && !testWrite_;
    job->address = plan.address;
    job->keepLocked = plan.keepLocked;
    for (int i = 0; i < static_cast<int>(preparer().frames().size()); ++i)
        job->expected.push_back(
            {preparer().cacheFile(i), preparer().frames()[static_cast<std::size_t>(i)], 0});
    job->counter = libburnmap::WriteCounter(sectors);
    estimatedBlocks_ = job->counter.total();
    burn_ = job;
    stage_ = Stage::Writing;
    phase_ = PhaseWriting;
    // Keeps both polls off the drive until burnStarted() has run.
    jobInFlight_ = true;
    // Both lambdas share ownership of the job, so it outlives a cancel that clears burn_ in the
    // meantime.
    worker_.post([job, plan] { job->start(plan); }, this, [this, job] { burnStarted(job); });
}

void LibburnWriter::burnStarted(const std::shared_ptr<LibburnDriveJob>& job) {
    if (burn_ != job)
        return; // cancelled or shut down while it started; that path let go of it
    jobInFlight_ = false;
    if (job->started) {
        pollTimer_.start();
        return;
    }
    errorDuringJob_ = true;
    // When the drive could not be opened, libburn's message may carry the system's reason, so it
    // goes before the general text.
    if (job->refusal == burnerror::DriveAccess) {
        if (!reportMessages())
            fail(job->refusal, job->refusalText);
    } else {
        // libburn's own messages say the same as the refusal: one message is enough.
        drainMessages();
        fail(job->refusal, job->refusalText);
    }
    // A handler of the error may have cancelled or shut down already, and then the job has been
    // ended there.
    if (burn_ == job)
        endBurn(false, true);
}

void LibburnWriter::pollBurn() {
    if (!polling_ && burn_ && burn_->checking) {
        pollCheck(*burn_);
        return;
    }
    if (polling_ || jobInFlight_ || !burn_ || !burn_->started)
        return;
    const QScopedValueRollback<bool> guard(polling_, true);
    const std::shared_ptr<LibburnDriveJob> job = burn_;
    burn_drive* d = job->grab->drive();
    burn_progress p{};
    const burn_drive_status status = api_->driveStatus(d, &p);
    const std::vector<Message> errors = drainErrors();
    // Known before anything is sent, so that nothing a handler does can count this job as
    // a success. A run that failed already has been reported once.
    const bool firstError = !errors.empty() && !errorDuringJob_;
    if (!errors.empty())
        errorDuringJob_ = true;
    if (firstError) {
        raiseFirstError(errors);
        if (burn_ != job)
            return;
    }
    if (status == BURN_DRIVE_IDLE) {
        burnFinished(job);
        return;
    }
    // After an error the run ends with one progress event, sent when the drive is idle.
    if (errorDuringJob_)
        return;
    if (job->erase) {
        emitProgress(
            std::min(99, cdlayout::percentOf(p.sector, p.sectors > 0 ? p.sectors : EraseSteps)));
        return;
    }
    const libburnmap::OperationState state = libburnmap::operationFor(
        status, false, job->sessionAtOnce, {p.track, p.tracks, p.sector, p.sectors});
    operation_ = state.operation;
    phase_ = state.phase;
    job->counter.update(p.track, p.sector);
    writtenBlocks_ = job->counter.written();
    if (p.tracks > 0)
        cursor_ = std::clamp(p.track, 0, static_cast<int>(jobFiles_.size()) - 1);
    bufferUsage_ = libburnmap::bufferUsagePercent(p.buffer_capacity, p.buffer_available);
    const int percent = operation_ == OperationClosing
                            ? std::min(99, lastPercent_)
                            : std::min(99, cdlayout::percentOf(writtenBlocks_, estimatedBlocks_));
    emitProgress(percent);
}

// The drive is idle: take libburn's verdict, release the drive on the drive thread, and
// only then tell the windows, so that a disc read they start finds the drive free.
void LibburnWriter::burnFinished(const std::shared_ptr<LibburnDriveJob>& job) {
    pollTimer_.stop();
    const bool wroteWell = api_->driveWroteWell(job->grab->drive()) == 1;
    const bool succeeded = wroteWell && !errorDuringJob_ && !job->aborted;
    jobInFlight_ = true;
    worker_.post([job] { job->finish(); }, this,
                 [this, job, succeeded] {
                     if (burn_ != job)
                         return;
                     jobInFlight_ = false;
                     const std::vector<Message> errors = drainErrors();
                     const bool messages = !errors.empty();
                     if (!errorDuringJob_)
                         raiseFirstError(errors);
                     if (messages)
                         errorDuringJob_ = true;
                     if (burn_ != job)
                         return;
                     if (succeeded && !messages && job->verify && !job->erase)
                         verifyBurn(job);
                     else
                         endBurn(succeeded && !messages, true);
                 });
}

void LibburnWriter::verifyBurn(const std::shared_ptr<LibburnDriveJob>& job) {
    jobInFlight_ = true;
    job->checking = true;
    operation_ = OperationClosing;
    phase_ = PhaseVerifying;
    pollTimer_.start();
    worker_.post([job] { job->readBack(); }, this,
                 [this, job] {
                     if (burn_ != job)
                         return;
                     jobInFlight_ = false;
                     job->checking = false;
                     pollTimer_.stop();
                     const bool passed = takeVerifyResult(job->checkResult);
                     if (!passed)
                         errorDuringJob_ = true;
                     endBurn(passed, true);
                 });
    const QScopedValueRollback<bool> guard(polling_, true);
    emitProgress(0);
}

// The check runs on the drive thread; the poll passes on how far it has read.
void LibburnWriter::pollCheck(const LibburnDriveJob& job) {
    const int percent = job.checkPercent;
    if (percent == lastPercent_)
        return;
    const QScopedValueRollback<bool> guard(polling_, true);
    emitProgress(percent);
}

void LibburnWriter::dropBurn(std::shared_ptr<LibburnDriveJob> job) {
    // Waits until the drive thread has released the drive. For a job that burnFinished() already
    // finished, this does nothing more.
    worker_.run([&job] { job->finish(); });
}

void LibburnWriter::endBurn(bool succeeded, bool emitEvents) {
    pollTimer_.stop();
    cancelPreparing();
    jobInFlight_ = false;
    // Read before burn_ is moved away, because the events below still depend on it.
    const bool erase = burn_ && burn_->erase;
    if (std::shared_ptr<LibburnDriveJob> done = std::move(burn_))
        dropBurn(std::move(done));
    stage_ = Stage::Idle;
    bufferUsage_ = 0;
    // The operation may have changed the disc, so what was read before no longer counts and the
    // next write reads it again.
    discKnown_ = false;
    mediaState_ = -1;
    // The job is gone and the stage is idle before these events go out, so a handler finds the
    // drive free.
    endOperation([&] {
        if (!emitEvents)
            return;
        if (succeeded) {
            operation_ = erase ? OperationErasing : OperationClosing;
            phase_ = PhaseClosing;
            emitProgress(100);
        } else {
            // The general text is for a failure that nothing has explained yet.
            if (!errorDuringJob_)
                fail(erase ? burnerror::EraseFailed : burnerror::WriteFailed,
                     erase ? burntext::eraseFailedText()
                           : QStringLiteral("Het schrijven van de CD is mislukt."));
            emitProgress(std::min(99, lastPercent_));
        }
    });
}

void LibburnWriter::AbortOperation() {
    if (stage_ == Stage::Analysing || stage_ == Stage::Reading) {
        cancelPreparing();
        stage_ = Stage::Idle;
        endOperation([] {});
        return;
    }
    if (stage_ != Stage::Writing || !burn_)
        return;
    const CallScope call(callsUnderWay_);
    const std::shared_ptr<LibburnDriveJob> job = burn_;
    job->aborted = true;
    // A start under way ends first; once cancelled it does not write.
    worker_.drain();
    if (job->checking)
        verifyReport_ = job->checkResult.text;
    if (!stopDrive(*job, timing_.cancelPatienceMs)) {
        abortLibrary(timing_.abortPatienceSeconds);
        job->libraryGone = true;
    }
    drainMessages();
    endBurn(false, false);
}
