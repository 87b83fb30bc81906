#include "LibburnWriter.h"

#include "CdLayout.h"
#include "LibburnMapping.h"
#include "TrackPreparer.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <libburn/libburn.h>
#include <linux/cdrom.h>
#include <mutex>
#include <set>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

using namespace burn;

namespace {

constexpr int PollMs = 250;
constexpr int MediaPollMs = 2000;
constexpr int EraseSteps = 0x10000;

std::mutex libraryMutex;
int libraryUsers = 0;

bool acquireLibrary() {
    std::lock_guard lock(libraryMutex);
    if (libraryUsers == 0) {
        if (!burn_initialize())
            return false;
        burn_msgs_set_severities(const_cast<char*>("ALL"), const_cast<char*>("NEVER"),
                                 const_cast<char*>("zendarc: "));
    }
    ++libraryUsers;
    return true;
}

void releaseLibrary() {
    std::lock_guard lock(libraryMutex);
    if (libraryUsers > 0 && --libraryUsers == 0)
        burn_finish();
}

int severityOf(const char* name) {
    int number = 0;
    burn_text_to_sev(const_cast<char*>(name), &number, 0);
    return number;
}

std::vector<LibburnWriter::Message> drainMessages() {
    std::vector<LibburnWriter::Message> messages;
    for (;;) {
        int code = 0;
        int osErrno = 0;
        char text[BURN_MSGS_MESSAGE_LEN] = {};
        char severity[80] = {};
        if (burn_msgs_obtain(const_cast<char*>("ALL"), &code, text, &osErrno, severity) <= 0)
            break;
        messages.push_back({code, QString::fromLocal8Bit(text), osErrno, severityOf(severity)});
    }
    return messages;
}

std::vector<int> speedFactors(burn_drive* d) {
    std::set<int> factors;
    burn_speed_descriptor* list = nullptr;
    if (burn_drive_get_speedlist(d, &list) > 0 && list) {
        for (burn_speed_descriptor* item = list; item; item = item->next)
            if (item->write_speed > 0)
                factors.insert(libburnmap::speedFactorForKbps(item->write_speed));
        burn_drive_free_speedlist(&list);
    }
    if (factors.empty()) {
        const int fastest = burn_drive_get_write_speed(d);
        if (fastest > 0)
            factors.insert(libburnmap::speedFactorForKbps(fastest));
    }
    factors.erase(0);
    return {factors.begin(), factors.end()};
}

// Grabs the drive at `address` for one operation; the destructor releases it.
class Grab {
public:
    explicit Grab(const QString& address, int load = 0) {
        QByteArray adr = QFile::encodeName(address);
        if (burn_drive_scan_and_grab(&info_, adr.data(), load) > 0 && info_)
            drive_ = info_[0].drive;
    }
    ~Grab() { release(0); }
    Grab(const Grab&) = delete;
    Grab& operator=(const Grab&) = delete;
    burn_drive* drive() const { return drive_; }
    burn_drive_info* info() const { return drive_ ? info_ : nullptr; }
    void release(int eject) {
        if (drive_)
            burn_drive_release(drive_, eject);
        forget();
    }
    void leaveLocked() {
        if (drive_)
            burn_drive_leave_locked(drive_, 0);
        forget();
    }

private:
    void forget() {
        if (info_)
            burn_drive_info_free(info_);
        info_ = nullptr;
        drive_ = nullptr;
    }
    burn_drive_info* info_ = nullptr;
    burn_drive* drive_ = nullptr;
};

LibburnWriter::Disc readDisc(burn_drive* d, std::vector<int>* speeds) {
    LibburnWriter::Disc disc;
    burn_disc_status status = burn_disc_get_status(d);
    for (int wait = 0; status == BURN_DISC_UNREADY && wait < 100; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        status = burn_disc_get_status(d);
    }
    disc.presence = libburnmap::presenceFor(status);
    disc.status = disc.presence == 1 ? libburnmap::statusFor(status) : 3;
    if (disc.presence == 0)
        return disc;
    int profile = 0;
    char profileName[80] = {};
    burn_disc_get_profile(d, &profile, profileName);
    disc.mediaType = libburnmap::mediaTypeForProfile(profile);
    disc.erasable = burn_disc_erasable(d) == 1;
    int start = 0;
    int end = 0;
    const bool cd = profile >= 0x08 && profile <= 0x0a;
    if (cd && burn_disc_read_atip(d) == 1 &&
        burn_drive_get_start_end_lba(d, &start, &end, 0) == 1 && start < 0 && end > 0) {
        disc.atipValid = true;
        disc.atipBlocks = end;
        int mi = 0, si = 0, fi = 0, mo = 0, so = 0, fo = 0;
        burn_lba_to_msf(start, &mi, &si, &fi);
        burn_lba_to_msf(end, &mo, &so, &fo);
        if (char* maker = burn_guess_cd_manufacturer(mi, si, fi, mo, so, fo, 0)) {
            disc.manufacturer = QString::fromLocal8Bit(maker);
            std::free(maker);
        }
        disc.dye = libburnmap::dyeFromLeadInFrame(fi, profile == 0x0a);
    }
    const off_t available = burn_disc_available_space(d, nullptr);
    disc.availableBlocks = available > 0 ? available / cdlayout::ReportedBlockBytes : 0;
    if (status == BURN_DISC_APPENDABLE && disc.atipValid) {
        disc.usedBlocks = std::max<std::int64_t>(0, end - disc.availableBlocks);
    } else if (status == BURN_DISC_FULL) {
        if (burn_disc* content = burn_drive_get_disc(d)) {
            int sessions = 0;
            burn_session** list = burn_disc_get_sessions(content, &sessions);
            if (sessions > 0) {
                burn_toc_entry entry{};
                burn_session_get_leadout_entry(list[sessions - 1], &entry);
                disc.usedBlocks = (entry.extensions_valid & 1)
                                      ? entry.start_lba
                                      : burn_msf_to_lba(entry.pmin, entry.psec, entry.pframe);
            }
            burn_disc_free(content);
        }
    }
    if (speeds)
        *speeds = speedFactors(d);
    return disc;
}

} // namespace

struct LibburnWriter::Burn {
    std::unique_ptr<Grab> grab;
    burn_disc* disc = nullptr;
    burn_session* session = nullptr;
    std::vector<burn_track*> tracks;
    burn_write_opts* options = nullptr;
    libburnmap::WriteCounter counter;
    bool sessionAtOnce = false;
    bool erase = false;
    bool aborted = false;
    bool sawActivity = false;

    ~Burn() {
        // The disc structure is freed only now that the drive is idle again.
        if (options)
            burn_write_opts_free(options);
        for (burn_track* track : tracks)
            burn_track_free(track);
        if (session)
            burn_session_free(session);
        if (disc)
            burn_disc_free(disc);
    }
};

LibburnWriter::LibburnWriter(QObject* parent) : CdWriterBase(parent) {
    shutDown_ = !acquireLibrary();
    pollTimer_.setInterval(PollMs);
    connect(&pollTimer_, &QTimer::timeout, this, &LibburnWriter::pollBurn);
    mediaTimer_.setInterval(MediaPollMs);
    connect(&mediaTimer_, &QTimer::timeout, this, &LibburnWriter::pollMediaChange);
}

LibburnWriter::~LibburnWriter() {
    Shutdown();
}

void LibburnWriter::runBlocking(const std::function<void()>& work) {
    QEventLoop loop;
    std::thread worker([&] {
        work();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
}

bool LibburnWriter::reportMessages() {
    const int sorry = severityOf("SORRY");
    bool reported = false;
    for (const Message& message : drainMessages()) {
        if (message.severity < sorry)
            continue;
        reported = true;
        fail(burnerror::LibraryMessage,
             libburnmap::dutchMessage(message.code, message.text, message.osErrno));
    }
    return reported;
}

const LibburnWriter::Drive* LibburnWriter::drive() const {
    if (currentDrive_ < 1 || currentDrive_ > static_cast<int>(drives_.size()))
        return nullptr;
    return &drives_[static_cast<std::size_t>(currentDrive_ - 1)];
}

// Drives.

void LibburnWriter::ScanDrives() {
    if (shutDown_) {
        fail(burnerror::ScanFailed, QStringLiteral("De CD-bibliotheek is niet gestart."));
        return;
    }
    if (!requireIdle())
        return;
    struct Found {
        std::vector<Drive> writers;
        int drives = 0;
        bool scanFailed = false;
        std::vector<Message> messages;
    } found;
    runBlocking([&found] {
        drainMessages();
        burn_drive_info* infos = nullptr;
        unsigned int count = 0;
        int result = 0;
        while ((result = burn_drive_scan(&infos, &count)) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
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
            Drive entry;
            char adr[BURN_DRIVE_ADR_LEN] = {};
            burn_drive_get_adr(&infos[i], adr);
            entry.address = QString::fromLocal8Bit(adr);
            entry.vendor = QString::fromLatin1(info.vendor).trimmed();
            entry.product = QString::fromLatin1(info.product).trimmed();
            entry.revision = QString::fromLatin1(info.revision).trimmed();
            entry.bufferSize = info.buffer_size * 1024;
            if (burn_drive_grab(info.drive, 0) == 1) {
                if (burn_write_opts* options = burn_write_opts_new(info.drive)) {
                    entry.burnProof = burn_write_opts_set_underrun_proof(options, 1) == 1 &&
                                      burn_drive_get_drive_role(info.drive) == 1;
                    burn_write_opts_free(options);
                }
                unsigned char flags = 0;
                unsigned char length = 0;
                unsigned char* data = nullptr;
                char* text = nullptr;
                if (burn_drive_get_feature(info.drive, 0x2e, &flags, &length, &data, &text) == 1 &&
                    data && length > 0)
                    entry.sessionAtOnce = (data[0] & 0x20) != 0;
                std::free(data);
                std::free(text);
                entry.speeds = speedFactors(info.drive);
                burn_drive_release(info.drive, 0);
            }
            found.writers.push_back(entry);
        }
        burn_drive_info_free(infos);
        found.messages = drainMessages();
    });

    QStringList denied;
    for (const Message& message : found.messages)
        if (message.code == 0x0002000e && (message.osErrno == EACCES || message.osErrno == EPERM)) {
            const QString device = libburnmap::quotedDevice(message.text);
            if (!device.isEmpty() && !denied.contains(device))
                denied.append(device);
        }
    const QStringList nodes =
        QDir(QStringLiteral("/dev"))
            .entryList({QStringLiteral("sr[0-9]*")}, QDir::System | QDir::Files);
    for (const QString& node : nodes) {
        const QString path = QStringLiteral("/dev/") + node;
        if (::access(QFile::encodeName(path).constData(), R_OK | W_OK) != 0 &&
            !denied.contains(path))
            denied.append(path);
    }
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

void LibburnWriter::forgetDisc() {
    discKnown_ = false;
    disc_ = Disc{};
    mediaState_ = -1;
}

QString LibburnWriter::DriveVendor() const {
    return drive() ? drive()->vendor : QString();
}

QString LibburnWriter::DriveProduct() const {
    return drive() ? drive()->product : QString();
}

QString LibburnWriter::DriveRevision() const {
    return drive() ? drive()->revision : QString();
}

QString LibburnWriter::DriveLetter() const {
    return drive() ? drive()->address : QString();
}

std::int32_t LibburnWriter::DriveBufferSize() const {
    return drive() ? drive()->bufferSize : 0;
}

bool LibburnWriter::DriveBurnProof() const {
    return drive() && drive()->burnProof;
}

bool LibburnWriter::SessionAtOnceSupported() const {
    return drive() && drive()->sessionAtOnce;
}

bool LibburnWriter::trayCommand(TrayAction action, const QString& failure) {
    if (!requireDrive() || !requireIdle())
        return false;
    const QString address = drive()->address;
    bool grabbed = false;
    runBlocking([&] {
        Grab grab(address);
        grabbed = grab.drive() != nullptr;
        if (action == TrayAction::Eject)
            grab.release(1);
        else if (action == TrayAction::LeaveLocked)
            grab.leaveLocked();
    });
    if (!reportMessages() && !grabbed)
        fail(burnerror::TrayCommand, failure);
    return true;
}

void LibburnWriter::Eject() {
    if (trayCommand(TrayAction::Eject, QStringLiteral("De schrijver kon de lade niet openen.")))
        mediaState_ = -1;
}

void LibburnWriter::CloseTray() {
    if (!requireDrive() || !requireIdle())
        return;
    const QByteArray node = QFile::encodeName(drive()->address);
    bool closed = false;
    runBlocking([&] {
        const int fd = ::open(node.constData(), O_RDONLY | O_NONBLOCK);
        if (fd >= 0) {
            closed = ::ioctl(fd, CDROMCLOSETRAY, 0) == 0;
            ::close(fd);
        }
    });
    if (!closed)
        fail(burnerror::TrayCommand, QStringLiteral("De schrijver kon de lade niet sluiten."));
}

void LibburnWriter::LockTray() {
    trayCommand(TrayAction::LeaveLocked,
                QStringLiteral("De lade van de schrijver kon niet vergrendeld worden."));
}

void LibburnWriter::UnlockTray() {
    // A grab that ends in a plain release unlocks the tray.
    trayCommand(TrayAction::Release,
                QStringLiteral("De lade van de schrijver kon niet ontgrendeld worden."));
}

void LibburnWriter::Shutdown() {
    if (shutDown_)
        return;
    if (stage_ == Stage::Analysing || stage_ == Stage::Reading)
        cancelPreparing();
    if (burn_) {
        burn_->aborted = true;
        if (burn_->grab && burn_->grab->drive()) {
            burn_drive* d = burn_->grab->drive();
            if (!burn_->erase)
                burn_drive_cancel(d);
            runBlocking([d] {
                while (burn_drive_get_status(d, nullptr) != BURN_DRIVE_IDLE)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
            });
        }
        burn_.reset();
    }
    pollTimer_.stop();
    mediaTimer_.stop();
    stage_ = Stage::Idle;
    operation_ = OperationIdle;
    drives_.clear();
    currentDrive_ = 0;
    shutDown_ = true;
    releaseLibrary();
}

void LibburnWriter::pollMediaChange() {
    if (stage_ != Stage::Idle || !drive() || !drive()->address.startsWith(QLatin1String("/dev/")))
        return;
    const int fd = ::open(QFile::encodeName(drive()->address).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return;
    const int state = ::ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
    ::close(fd);
    if (state < 0)
        return;
    const bool changed = mediaState_ >= 0 && state != mediaState_;
    mediaState_ = state;
    if (changed)
        Q_EMIT MediaChange();
}

// Disc.

void LibburnWriter::ReadDiscInfo() {
    if (!requireDrive() || !requireIdle())
        return;
    const QString address = drive()->address;
    Disc read;
    std::vector<int> speeds;
    bool grabbed = false;
    runBlocking([&] {
        Grab grab(address);
        if (!grab.drive())
            return;
        grabbed = true;
        read = readDisc(grab.drive(), &speeds);
    });
    const bool reported = reportMessages();
    if (!grabbed) {
        if (!reported)
            fail(burnerror::DriveAccess,
                 QStringLiteral("De schrijver %1 kon niet geopend worden.").arg(address));
        disc_ = Disc{};
        return;
    }
    disc_ = read;
    discKnown_ = true;
    if (!speeds.empty())
        drives_[static_cast<std::size_t>(currentDrive_ - 1)].speeds = speeds;
}

std::int32_t LibburnWriter::DiscUsedSize() const {
    return disc_.presence == 1 ? cdlayout::reportedBytes(disc_.usedBlocks) : 0;
}

std::int32_t LibburnWriter::AtipCapacity() const {
    return disc_.atipValid ? cdlayout::reportedBytes(disc_.atipBlocks) : 0;
}

// Long operations.

const QStringList* LibburnWriter::runningWriteFiles() const {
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
    auto job = std::make_unique<Burn>();
    job->erase = true;
    const QString address = drive()->address;
    bool erasable = false;
    bool grabbed = false;
    Burn* raw = job.get();
    runBlocking([&] {
        raw->grab = std::make_unique<Grab>(address);
        grabbed = raw->grab->drive() != nullptr;
        if (grabbed)
            erasable = burn_disc_erasable(raw->grab->drive()) == 1;
    });
    const bool reported = reportMessages();
    if (!grabbed) {
        if (!reported)
            fail(burnerror::DriveAccess,
                 QStringLiteral("De schrijver %1 kon niet geopend worden.").arg(address));
        runBlocking([&] { job.reset(); });
        return;
    }
    if (!erasable) {
        fail(burnerror::DiscNotErasable,
             QStringLiteral("De schijf in de schrijver kan niet gewist worden."));
        runBlocking([&] { job.reset(); });
        return;
    }
    burn_disc_erase(job->grab->drive(), quick ? 1 : 0);
    burn_ = std::move(job);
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
    if (!discKnown_)
        ReadDiscInfo();
    if (!writeAllowed({disc_.presence, disc_.mediaType, disc_.status}, drive()->sessionAtOnce))
        return;
    jobFiles_ = tracks_;
    estimatedBlocks_ = 0;
    writtenBlocks_ = 0;
    bufferUsage_ = 0;
    errorDuringJob_ = false;
    startPreparing(jobFiles_);
}

void LibburnWriter::failWrite(std::int32_t code, const QString& text) {
    errorDuringJob_ = true;
    fail(code, text);
    endBurn(false, true);
}

void LibburnWriter::startBurn() {
    const QString address = drive()->address;
    auto job = std::make_unique<Burn>();
    job->sessionAtOnce = writeMode_ != cdlayout::ModeTrackAtOnce;
    std::vector<std::int64_t> sectors;
    for (const std::int64_t frames : preparer().frames())
        sectors.push_back(cdlayout::sectorsForFrames(frames));
    job->counter = libburnmap::WriteCounter(sectors);
    estimatedBlocks_ = job->counter.total();
    Burn* raw = job.get();
    const bool raw96 = writeMethod_ == 1 && writeMode_ == cdlayout::ModeTrackAtOnce;
    runBlocking([&] {
        raw->grab = std::make_unique<Grab>(address);
        // Raw writing needs the drive's real CD write modes, not the defaults of the scan.
        if (raw96 && raw->grab->info())
            burn_drive_probe_cd_write_modes(raw->grab->info());
    });
    if (!job->grab->drive()) {
        errorDuringJob_ = true;
        if (!reportMessages())
            fail(burnerror::DriveAccess,
                 QStringLiteral("De schrijver %1 kon niet geopend worden.").arg(address));
        runBlocking([&] { job.reset(); });
        endBurn(false, true);
        return;
    }
    burn_drive* d = job->grab->drive();
    job->disc = burn_disc_create();
    job->session = burn_session_create();
    burn_disc_add_session(job->disc, job->session, BURN_POS_END);
    bool sourcesOk = true;
    for (int i = 0; i < static_cast<int>(sectors.size()); ++i) {
        burn_track* track = burn_track_create();
        job->tracks.push_back(track);
        burn_track_define_data(track, 0, 0, 1, BURN_AUDIO);
        const QByteArray cache = QFile::encodeName(preparer().cacheFile(i));
        burn_source* source = burn_file_source_new(cache.constData(), nullptr);
        sourcesOk = sourcesOk && source && burn_track_set_source(track, source) == BURN_SOURCE_OK;
        if (source)
            burn_source_free(source);
        burn_session_add_track(job->session, track, BURN_POS_END);
    }
    job->options = burn_write_opts_new(d);
    if (raw96) {
        burn_write_opts_set_write_type(job->options, BURN_WRITE_RAW, BURN_BLOCK_RAW96R);
        burn_write_opts_set_force(job->options, 1);
    } else if (job->sessionAtOnce) {
        burn_write_opts_set_write_type(job->options, BURN_WRITE_SAO, BURN_BLOCK_SAO);
    } else {
        burn_write_opts_set_write_type(job->options, BURN_WRITE_TAO, BURN_BLOCK_MODE1);
    }
    burn_write_opts_set_simulate(job->options, testWrite_ ? 1 : 0);
    burn_write_opts_set_multi(job->options,
                              finalizeDisc_ || writeMode_ == cdlayout::ModeDiscAtOnce ? 0 : 1);
    burn_write_opts_set_underrun_proof(job->options, drive()->burnProof ? 1 : 0);
    burn_write_opts_set_perform_opc(job->options, writeMethod_ == 4 ? 0 : 1);
    const int speed = WriteSpeed();
    burn_drive_set_speed(d, 0, speed > 0 ? libburnmap::kbpsForSpeedFactor(speed) : 0);
    char reasons[BURN_REASONS_LEN] = {};
    if (!sourcesOk || burn_precheck_write(job->options, job->disc, reasons, 0) <= 0) {
        errorDuringJob_ = true;
        reportMessages();
        fail(burnerror::ModeNotSupported,
             QStringLiteral("De schrijver weigert deze opdracht: %1")
                 .arg(sourcesOk ? QString::fromLocal8Bit(reasons).trimmed()
                                : QStringLiteral("de tijdelijke audio is onleesbaar")));
        runBlocking([&] { job.reset(); });
        endBurn(false, true);
        return;
    }
    burn_disc_write(job->options, job->disc);
    burn_ = std::move(job);
    stage_ = Stage::Writing;
    phase_ = PhaseWriting;
    pollTimer_.start();
}

void LibburnWriter::pollBurn() {
    if (!burn_ || !burn_->grab || !burn_->grab->drive())
        return;
    burn_drive* d = burn_->grab->drive();
    burn_progress p{};
    const burn_drive_status status = burn_drive_get_status(d, &p);
    if (reportMessages())
        errorDuringJob_ = true;
    if (status == BURN_DRIVE_IDLE) {
        // An erase has no such verdict: it counts only when libburn was seen erasing.
        const bool wroteWell = burn_->erase ? burn_->sawActivity : burn_drive_wrote_well(d) == 1;
        endBurn(wroteWell && !errorDuringJob_ && !burn_->aborted, true);
        return;
    }
    burn_->sawActivity = true;
    if (burn_->erase) {
        emitProgress(
            std::min(99, cdlayout::percentOf(p.sector, p.sectors > 0 ? p.sectors : EraseSteps)));
        return;
    }
    const libburnmap::OperationState state = libburnmap::operationFor(
        status, false, burn_->sessionAtOnce, {p.track, p.tracks, p.sector, p.sectors});
    operation_ = state.operation;
    phase_ = state.phase;
    burn_->counter.update(p.track, p.sector);
    writtenBlocks_ = burn_->counter.written();
    if (p.tracks > 0)
        cursor_ = std::clamp(p.track, 0, static_cast<int>(jobFiles_.size()) - 1);
    bufferUsage_ = libburnmap::bufferUsagePercent(p.buffer_capacity, p.buffer_available);
    const int percent = operation_ == OperationClosing
                            ? std::min(99, lastPercent_)
                            : std::min(99, cdlayout::percentOf(writtenBlocks_, estimatedBlocks_));
    emitProgress(percent);
}

void LibburnWriter::endBurn(bool succeeded, bool emitEvents) {
    pollTimer_.stop();
    cancelPreparing();
    const bool erase = burn_ && burn_->erase;
    if (burn_) {
        std::unique_ptr<Burn> done = std::move(burn_);
        runBlocking([&done] { done.reset(); });
    }
    stage_ = Stage::Idle;
    bufferUsage_ = 0;
    discKnown_ = false;
    mediaState_ = -1;
    endOperation([&] {
        if (!emitEvents)
            return;
        if (succeeded) {
            operation_ = erase ? OperationErasing : OperationClosing;
            phase_ = PhaseClosing;
            emitProgress(100);
        } else {
            if (!errorDuringJob_)
                fail(erase ? burnerror::EraseFailed : burnerror::WriteFailed,
                     erase ? QStringLiteral("Het wissen van de CD-RW is mislukt.")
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
    burn_->aborted = true;
    burn_drive* d = burn_->grab->drive();
    burn_drive_cancel(d);
    runBlocking([d] {
        while (burn_drive_get_status(d, nullptr) != BURN_DRIVE_IDLE)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    });
    drainMessages();
    endBurn(false, false);
}
