#include "LibburnWriter.h"

#include "CdLayout.h"
#include "LibburnMapping.h"
#include "SystemLibburn.h"
#include "TrackPreparer.h"

#include <QFile>
#include <QScopedValueRollback>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <linux/cdrom.h>
#include <map>
#include <optional>

using namespace burn;

namespace {

constexpr int EraseSteps = 0x10000;
constexpr int ScanStepMs = 100;
constexpr int UnreadyTries = 100;
constexpr int CodeFailedToOpen = 0x0002000e;
constexpr int CodeBusyDevice = 0x00020001;

bool onDeviceNode(const QString& address) {
    return address.startsWith(QLatin1String("/dev/"));
}

// Counts a public drive call for as long as it is on the stack.
class CallScope {
public:
    explicit CallScope(int& depth) : depth_(depth) { ++depth_; }
    ~CallScope() { --depth_; }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    int& depth_;
};

// The drive at `address`, grabbed for one operation. Made, released and dropped on the
// drive thread. A drive whose tray the user locked is let go of without unlocking it.
class Grab {
public:
    Grab(LibburnApi& api, const QString& address, bool keepLocked, int load = 0)
        : api_(api), keepLocked_(keepLocked) {
        if (api_.driveScanAndGrab(&info_, QFile::encodeName(address), load) > 0 && info_)
            drive_ = info_[0].drive;
    }
    ~Grab() { release(0); }
    Grab(const Grab&) = delete;
    Grab& operator=(const Grab&) = delete;
    burn_drive* drive() const { return drive_; }
    burn_drive_info* info() const { return drive_ ? info_ : nullptr; }
    void release(int eject) {
        if (drive_) {
            if (keepLocked_ && !eject)
                api_.driveLeaveLocked(drive_);
            else
                api_.driveRelease(drive_, eject);
        }
        forget();
    }
    void leaveLocked() {
        if (drive_)
            api_.driveLeaveLocked(drive_);
        forget();
    }
    // After libburn's abort the library has let go of every drive itself.
    void abandon() {
        info_ = nullptr;
        drive_ = nullptr;
    }

private:
    void forget() {
        if (info_)
            api_.driveInfoFree(info_);
        info_ = nullptr;
        drive_ = nullptr;
    }
    LibburnApi& api_;
    bool keepLocked_ = false;
    burn_drive_info* info_ = nullptr;
    burn_drive* drive_ = nullptr;
};

std::vector<std::pair<int, int>> speedTable(LibburnApi& api, burn_drive* d) {
    std::map<int, int> byFactor; // the fastest kB/s of each factor
    for (const int kbps : api.driveSpeedList(d))
        if (kbps > 0) {
            const int factor = libburnmap::speedFactorForKbps(kbps);
            byFactor[factor] = std::max(byFactor[factor], kbps);
        }
    if (byFactor.empty()) {
        const int fastest = api.driveWriteSpeed(d);
        if (fastest > 0)
            byFactor[libburnmap::speedFactorForKbps(fastest)] = fastest;
    }
    byFactor.erase(0);
    return {byFactor.begin(), byFactor.end()};
}

void setSpeeds(LibburnWriter::Drive& drive, std::vector<std::pair<int, int>> table) {
    drive.speedKbps = std::move(table);
    drive.speeds.clear();
    for (const auto& [factor, kbps] : drive.speedKbps)
        drive.speeds.push_back(factor);
}

LibburnWriter::Disc readDisc(LibburnApi& api, burn_drive* d) {
    LibburnWriter::Disc disc;
    burn_disc_status status = api.discStatus(d);
    for (int wait = 0; status == BURN_DISC_UNREADY && wait < UnreadyTries; ++wait) {
        api.pause(ScanStepMs);
        status = api.discStatus(d);
    }
    disc.presence = libburnmap::presenceFor(status);
    disc.status = disc.presence == 1 ? libburnmap::statusFor(status) : 3;
    if (disc.presence == 0)
        return disc;
    const int profile = api.discProfile(d);
    disc.mediaType = libburnmap::mediaTypeForProfile(profile);
    disc.erasable = api.discErasable(d) == 1;
    int start = 0;
    int end = 0;
    const bool cd = profile >= 0x08 && profile <= 0x0a;
    if (cd && api.discReadAtip(d) == 1 && api.driveStartEndLba(d, &start, &end) == 1 && start < 0 &&
        end > 0) {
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
    const off_t available = api.discAvailableSpace(d);
    disc.availableBlocks = available > 0 ? available / cdlayout::ReportedBlockBytes : 0;
    if (status == BURN_DISC_APPENDABLE && disc.atipValid) {
        disc.usedBlocks = std::max<std::int64_t>(0, end - disc.availableBlocks);
    } else if (status == BURN_DISC_FULL) {
        burn_toc_entry entry{};
        if (api.lastSessionLeadout(d, &entry))
            disc.usedBlocks = (entry.extensions_valid & 1)
                                  ? entry.start_lba
                                  : burn_msf_to_lba(entry.pmin, entry.psec, entry.pframe);
    }
    return disc;
}

QString driveAccessText(const QString& address) {
    return QStringLiteral("De schrijver %1 kon niet geopend worden.").arg(address);
}

} // namespace

// What a write asks of the drive, fixed when the tracks are cached.
struct LibburnWriter::WritePlan {
    QString address;
    bool keepLocked = false;
    QList<QByteArray> cacheFiles;
    std::optional<cdtext::DiscText> text;
    bool raw96 = false;
    bool sessionAtOnce = false;
    bool simulate = false;
    int multi = 1;
    bool underrunProof = false;
    int performOpc = 1;
    int speedKbps = 0; // 0: the drive's fastest
};

// A write or erase from its grab to its release. The drive thread builds and starts it;
// afterwards only the user-interface thread touches it, until dropBurn hands it back.
struct LibburnWriter::Burn {
    explicit Burn(LibburnApi& library) : api(library) {}
    LibburnApi& api;
    std::unique_ptr<Grab> grab;
    burn_disc* disc = nullptr;
    burn_session* session = nullptr;
    std::vector<burn_track*> tracks;
    burn_write_opts* options = nullptr;
    libburnmap::WriteCounter counter;
    bool sessionAtOnce = false;
    bool erase = false;
    std::atomic<bool> aborted{false};
    bool started = false;
    bool libraryGone = false;
    // Why the start refused to write, when it did.
    std::int32_t refusal = 0;
    QString refusalText;
    // Reading back after the write: the drive, and what each track should hold.
    bool verify = false;
    QString address;
    bool keepLocked = false;
    std::vector<audioverify::Track> expected;

    // Runs on the drive thread once the write is finished and the drive released.
    audioverify::Result readBack();

    void start(const WritePlan& plan);
    // Frees the disc structure (only once the drive is idle) and releases the drive. After
    // libburn's abort the drive may not have come to rest: its thread may still read the
    // disc structure, which is left alone then (the program is ending).
    void finish() {
        if (libraryGone) {
            if (grab)
                grab->abandon();
        } else {
            if (options)
                api.writeOptsFree(options);
            for (burn_track* track : tracks)
                api.trackFree(track);
            if (session)
                api.sessionFree(session);
            if (disc)
                api.discFree(disc);
        }
        options = nullptr;
        tracks.clear();
        session = nullptr;
        disc = nullptr;
        grab.reset();
    }
    void refuse(std::int32_t code, const QString& text) {
        refusal = code;
        refusalText = text;
    }
    // ISO-8859-1 texts in Dutch; a disc performer gets an empty one on every track.
    bool setCdText(const cdtext::DiscText& text) {
        constexpr int Iso8859_1 = 0x00;
        constexpr int Dutch = 0x1d;
        bool set = api.sessionSetCdtextLanguage(session, Iso8859_1, Dutch) > 0;
        set = api.sessionSetCdtext(session, "TITLE", text.title.toLatin1()) > 0 && set;
        if (!text.performer.isEmpty())
            set = api.sessionSetCdtext(session, "PERFORMER", text.performer.toLatin1()) > 0 && set;
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            const QString title = text.trackTitles.value(static_cast<qsizetype>(i));
            set = api.trackSetCdtext(tracks[i], "TITLE", title.toLatin1()) > 0 && set;
            if (!text.performer.isEmpty())
                set = api.trackSetCdtext(tracks[i], "PERFORMER", QByteArray()) > 0 && set;
        }
        return set;
    }
};

namespace {

// The last session as the drive reads it, through burn_read_audio.
class DriveReader : public audioverify::SectorReader {
public:
    DriveReader(LibburnApi& api, burn_drive* drive, int leadout)
        : api_(api), drive_(drive), leadout_(leadout) {}
    std::int64_t endSector() const override { return leadout_; }
    bool read(std::int64_t sector, int count, QByteArray* data) override {
        return api_.readAudio(drive_, static_cast<int>(sector), count, data) == 1 &&
               data->size() == qsizetype{count} * cdlayout::SectorBytes;
    }

private:
    LibburnApi& api_;
    burn_drive* drive_;
    int leadout_;
};

} // namespace

audioverify::Result LibburnWriter::Burn::readBack() {
    audioverify::Result result;
    Grab again(api, address, keepLocked);
    if (!again.drive()) {
        result.text =
            QStringLiteral("CD niet gecontroleerd: de schrijver %1 kon niet geopend worden.")
                .arg(address);
        return result;
    }
    std::vector<int> starts;
    int leadout = 0;
    if (!api.lastSessionTracks(again.drive(), &starts, &leadout)) {
        result.text = QStringLiteral(
            "CD niet gecontroleerd: de inhoudsopgave van de CD kon niet gelezen worden.");
        return result;
    }
    if (starts.size() != expected.size()) {
        result.text = QStringLiteral("CD niet gecontroleerd: de laatste sessie van de CD heeft "
                                     "%1 tracks, geschreven zijn er %2.")
                          .arg(starts.size())
                          .arg(expected.size());
        return result;
    }
    std::vector<audioverify::Track> written = expected;
    for (std::size_t i = 0; i < written.size(); ++i)
        written[i].startSector = starts[i];
    DriveReader reader(api, again.drive(), leadout);
    return audioverify::verify(written, reader);
}

// Runs on the drive thread. Every setting the drive refuses stops the job before it writes:
// libburn would otherwise go on with its default for that setting.
void LibburnWriter::Burn::start(const WritePlan& plan) {
    grab = std::make_unique<Grab>(api, plan.address, plan.keepLocked);
    if (!grab->drive()) {
        refuse(burnerror::DriveAccess, driveAccessText(plan.address));
        return;
    }
    // Raw writing needs the drive's real CD write modes, not the defaults of the scan.
    if (plan.raw96)
        api.driveProbeCdWriteModes(grab->info());
    burn_drive* d = grab->drive();
    disc = api.discCreate();
    session = api.sessionCreate();
    api.discAddSession(disc, session);
    bool sourcesOk = true;
    for (const QByteArray& cache : plan.cacheFiles) {
        burn_track* track = api.trackCreate();
        tracks.push_back(track);
        api.trackDefineAudio(track);
        sourcesOk = api.trackSetFileSource(track, cache) && sourcesOk;
        api.sessionAddTrack(session, track);
    }
    if (plan.text && !setCdText(*plan.text)) {
        refuse(burnerror::ModeNotSupported,
               QStringLiteral("De CD-TEXT kon niet klaargezet worden; er is niets geschreven."));
        return;
    }
    if (!sourcesOk) {
        refuse(burnerror::CacheFile,
               QStringLiteral("De tijdelijke audio kon niet gelezen worden; er is niets "
                              "geschreven."));
        return;
    }
    options = api.writeOptsNew(d);
    const bool typeSet =
        plan.raw96           ? api.setWriteType(options, BURN_WRITE_RAW, BURN_BLOCK_RAW96R) == 1
        : plan.sessionAtOnce ? api.setWriteType(options, BURN_WRITE_SAO, BURN_BLOCK_SAO) == 1
                             : api.setWriteType(options, BURN_WRITE_TAO, BURN_BLOCK_MODE1) == 1;
    if (!typeSet) {
        const QString mode = plan.raw96           ? QStringLiteral("raw (methode 1)")
                             : plan.sessionAtOnce ? QStringLiteral("Session-At-Once")
                                                  : QStringLiteral("Track-At-Once");
        refuse(burnerror::ModeNotSupported,
               QStringLiteral("De schrijver kan niet schrijven in de gekozen schrijfwijze "
                              "(%1); er is niets geschreven.")
                   .arg(mode));
        return;
    }
    if (plan.raw96)
        api.setForce(options, 1);
    if (api.setSimulate(options, plan.simulate ? 1 : 0) != 1) {
        refuse(burnerror::ModeNotSupported,
               plan.simulate
                   ? QStringLiteral("De schrijver kan geen schrijftest uitvoeren; er is niets "
                                    "geschreven.")
                   : QStringLiteral("De schrijver weigert echt te schrijven."));
        return;
    }
    api.setMulti(options, plan.multi);
    if (plan.underrunProof)
        api.setUnderrunProof(options, 1);
    api.setPerformOpc(options, plan.performOpc);
    api.driveSetSpeed(d, 0, plan.speedKbps);
    QString reasons;
    if (api.precheckWrite(options, disc, &reasons) <= 0) {
        refuse(burnerror::ModeNotSupported,
               QStringLiteral("De schrijver weigert deze opdracht: %1").arg(reasons));
        return;
    }
    if (aborted)
        return;
    api.discWrite(options, disc);
    started = true;
}

LibburnWriter::LibburnWriter(QObject* parent)
    : LibburnWriter(std::make_shared<SystemLibburn>(), Timing{}, parent) {}

LibburnWriter::LibburnWriter(std::shared_ptr<LibburnApi> api, Timing timing, QObject* parent)
    : CdWriterBase(parent), api_(std::move(api)), timing_(timing) {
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
    if (libraryStarted_ && !shutDown_)
        return true;
    fail(burnerror::ScanFailed, QStringLiteral("De CD-bibliotheek is niet gestart."));
    return false;
}

std::vector<LibburnWriter::Message> LibburnWriter::drainMessages() {
    std::vector<Message> messages;
    Message message;
    while (api_->obtainMessage(message))
        messages.push_back(message);
    return messages;
}

bool LibburnWriter::reportMessages() {
    const int sorry = LibburnApi::severityNumber("SORRY");
    std::vector<Message> errors;
    for (const Message& message : drainMessages())
        if (message.severity >= sorry)
            errors.push_back(message);
    for (const Message& message : errors)
        fail(burnerror::LibraryMessage,
             libburnmap::dutchMessage(message.code, message.text, message.osErrno));
    return !errors.empty();
}

const LibburnWriter::Drive* LibburnWriter::drive() const {
    if (currentDrive_ < 1 || currentDrive_ > static_cast<int>(drives_.size()))
        return nullptr;
    return &drives_[static_cast<std::size_t>(currentDrive_ - 1)];
}

LibburnWriter::Drive* LibburnWriter::drive() {
    return const_cast<Drive*>(std::as_const(*this).drive());
}

const LibburnWriter::Disc& LibburnWriter::disc() const {
    static const Disc none;
    return drive() ? drive()->disc : none;
}

// Drives.

void LibburnWriter::ScanDrives() {
    if (!libraryReady() || !requireIdle())
        return;
    const CallScope call(callsUnderWay_);
    struct Found {
        std::vector<Drive> writers;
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
            api.pause(ScanStepMs);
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
                setSpeeds(entry, speedTable(api, info.drive));
                api.driveRelease(info.drive, 0);
            }
            found.writers.push_back(entry);
        }
        api.driveInfoFree(infos);
        found.messages = drainMessages();
    });

    // Drives the scan could not open: refused to this user, or held by another program.
    QStringList denied;
    for (const Message& message : found.messages) {
        const bool refused = message.osErrno == EACCES || message.osErrno == EPERM;
        const bool held = message.osErrno == EBUSY;
        if ((message.code == CodeFailedToOpen || message.code == CodeBusyDevice) &&
            (refused || held)) {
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
    discKnown_ = false;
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
    const CallScope call(callsUnderWay_);
    const QString address = drive()->address;
    const bool keepLocked = drive()->trayLocked;
    bool grabbed = false;
    LibburnApi& api = *api_;
    worker_.run([&] {
        Grab grab(api, address, keepLocked);
        grabbed = grab.drive() != nullptr;
        if (action == TrayAction::Eject)
            grab.release(1);
        else if (action == TrayAction::LeaveLocked)
            grab.leaveLocked();
        else
            grab.release(0);
    });
    if (!reportMessages() && !grabbed)
        fail(burnerror::TrayCommand, failure);
    return grabbed;
}

void LibburnWriter::Eject() {
    if (!requireDrive() || !requireIdle())
        return;
    if (drive()->trayLocked) {
        fail(burnerror::TrayCommand,
             QStringLiteral("De lade is vergrendeld; ontgrendel de schrijver eerst."));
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
    Drive& current = *drive();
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
    current.trayLocked = true;
}

void LibburnWriter::UnlockTray() {
    if (!requireDrive() || !requireIdle())
        return;
    Drive& current = *drive();
    const bool wasLocked = current.trayLocked;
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
void LibburnWriter::abortLibrary() {
    api_->abort(timing_.abortPatienceSeconds);
    libraryStarted_ = false;
    mediaTimer_.stop();
    drives_.clear();
    currentDrive_ = 0;
}

bool LibburnWriter::stopDrive(Burn& job, int patienceMs) {
    job.aborted = true;
    if (!job.started || !job.grab || !job.grab->drive())
        return true;
    burn_drive* d = job.grab->drive();
    if (!job.erase)
        api_->driveCancel(d);
    for (int waited = 0; api_->driveStatus(d, nullptr) != BURN_DRIVE_IDLE;
         waited += timing_.waitStepMs) {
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
    if (std::shared_ptr<Burn> job = std::move(burn_)) {
        if (libraryStarted_ && !stopDrive(*job, timing_.shutdownPatienceMs)) {
            abortLibrary();
            job->libraryGone = true;
        }
        worker_.run([&job] { job->finish(); });
    }
    if (libraryStarted_) {
        LibburnApi& api = *api_;
        for (Drive& each : drives_) {
            if (!each.trayLocked)
                continue;
            each.trayLocked = false;
            const QString address = each.address;
            worker_.run([&api, address] {
                if (onDeviceNode(address))
                    api.deviceLockDoor(QFile::encodeName(address), false);
                Grab(api, address, false).release(0);
            });
        }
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
    if (polling_ || callsUnderWay_ > 0 || jobInFlight_ || stage_ != Stage::Idle || !drive() ||
        !onDeviceNode(drive()->address))
        return;
    const QScopedValueRollback<bool> guard(polling_, true);
    const int state = api_->deviceStatus(QFile::encodeName(drive()->address));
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
    const CallScope call(callsUnderWay_);
    const QString address = drive()->address;
    const bool keepLocked = drive()->trayLocked;
    Disc read;
    std::vector<std::pair<int, int>> speeds;
    bool grabbed = false;
    LibburnApi& api = *api_;
    worker_.run([&] {
        Grab grab(api, address, keepLocked);
        if (!grab.drive())
            return;
        grabbed = true;
        read = readDisc(api, grab.drive());
        speeds = speedTable(api, grab.drive());
    });
    // The values are in place before any error goes out: a handler may read them.
    Drive& current = *drive();
    current.disc = grabbed ? read : Disc{};
    discKnown_ = grabbed;
    if (!speeds.empty())
        setSpeeds(current, speeds);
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
    auto job = std::make_shared<Burn>(*api_);
    job->erase = true;
    const QString address = drive()->address;
    const bool keepLocked = drive()->trayLocked;
    bool erasable = false;
    LibburnApi& api = *api_;
    worker_.run([&] {
        job->grab = std::make_unique<Grab>(api, address, keepLocked);
        if (job->grab->drive())
            erasable = api.discErasable(job->grab->drive()) == 1;
    });
    const bool grabbed = job->grab->drive() != nullptr;
    const bool reported = reportMessages();
    if (!grabbed || !erasable) {
        dropBurn(job);
        if (!grabbed && !reported)
            fail(burnerror::DriveAccess, driveAccessText(address));
        else if (grabbed)
            fail(burnerror::DiscNotErasable,
                 QStringLiteral("De schijf in de schrijver kan niet gewist worden."));
        return;
    }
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
    if (!discKnown_) {
        ReadDiscInfo();
        if (!discKnown_)
            return;
    }
    const Disc& current = disc();
    if (!writeAllowed({current.presence, current.mediaType, current.status},
                      drive()->sessionAtOnce))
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
    WritePlan plan;
    plan.address = drive()->address;
    plan.keepLocked = drive()->trayLocked;
    std::vector<std::int64_t> sectors;
    for (int i = 0; i < static_cast<int>(preparer().frames().size()); ++i) {
        sectors.push_back(
            cdlayout::sectorsForFrames(preparer().frames()[static_cast<std::size_t>(i)]));
        plan.cacheFiles.append(QFile::encodeName(preparer().cacheFile(i)));
    }
    plan.raw96 = writeMethod_ == 1 && writeMode_ == cdlayout::ModeTrackAtOnce;
    if (cdTextWritten(writeMode_))
        plan.text = discTextFor(jobFiles_);
    plan.sessionAtOnce = writeMode_ != cdlayout::ModeTrackAtOnce;
    plan.simulate = testWrite_;
    plan.multi = finalizeDisc_ || writeMode_ == cdlayout::ModeDiscAtOnce ? 0 : 1;
    plan.underrunProof = drive()->burnProof;
    plan.performOpc = writeMethod_ == 4 ? 0 : 1;
    // The drive's own figure for the factor in force: a factor turned back into kB/s can
    // land just above the drive's speed and make it pick another one.
    const int speed = WriteSpeed();
    for (const auto& [factor, kbps] : drive()->speedKbps)
        if (factor == speed)
            plan.speedKbps = kbps;

    auto job = std::make_shared<Burn>(*api_);
    job->sessionAtOnce = plan.sessionAtOnce;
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
    jobInFlight_ = true;
    worker_.post([job, plan] { job->start(plan); }, this, [this, job] { burnStarted(job); });
}

void LibburnWriter::burnStarted(const std::shared_ptr<Burn>& job) {
    if (burn_ != job)
        return; // cancelled or shut down while it started; that path let go of it
    jobInFlight_ = false;
    if (job->started) {
        pollTimer_.start();
        return;
    }
    errorDuringJob_ = true;
    if (job->refusal == burnerror::DriveAccess) {
        if (!reportMessages())
            fail(job->refusal, job->refusalText);
    } else {
        // libburn's own messages say the same as the refusal: one message is enough.
        drainMessages();
        fail(job->refusal, job->refusalText);
    }
    if (burn_ == job)
        endBurn(false, true);
}

void LibburnWriter::pollBurn() {
    if (polling_ || jobInFlight_ || !burn_ || !burn_->started)
        return;
    const QScopedValueRollback<bool> guard(polling_, true);
    const std::shared_ptr<Burn> job = burn_;
    burn_drive* d = job->grab->drive();
    burn_progress p{};
    const burn_drive_status status = api_->driveStatus(d, &p);
    const int sorry = LibburnApi::severityNumber("SORRY");
    std::vector<Message> errors;
    for (const Message& message : drainMessages())
        if (message.severity >= sorry)
            errors.push_back(message);
    // Known before anything is sent, so that nothing a handler does can count this job as
    // a success.
    if (!errors.empty())
        errorDuringJob_ = true;
    for (const Message& message : errors) {
        fail(burnerror::LibraryMessage,
             libburnmap::dutchMessage(message.code, message.text, message.osErrno));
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
void LibburnWriter::burnFinished(const std::shared_ptr<Burn>& job) {
    pollTimer_.stop();
    const bool wroteWell = api_->driveWroteWell(job->grab->drive()) == 1;
    const bool succeeded = wroteWell && !errorDuringJob_ && !job->aborted;
    jobInFlight_ = true;
    worker_.post([job] { job->finish(); }, this,
                 [this, job, succeeded] {
                     if (burn_ != job)
                         return;
                     jobInFlight_ = false;
                     const bool messages = reportMessages();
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

void LibburnWriter::verifyBurn(const std::shared_ptr<Burn>& job) {
    jobInFlight_ = true;
    auto result = std::make_shared<audioverify::Result>();
    worker_.post([job, result] { *result = job->readBack(); }, this,
                 [this, job, result] {
                     if (burn_ != job)
                         return;
                     jobInFlight_ = false;
                     const bool passed = takeVerifyResult(*result);
                     if (!passed)
                         errorDuringJob_ = true;
                     endBurn(passed, true);
                 });
}

void LibburnWriter::dropBurn(std::shared_ptr<Burn> job) {
    worker_.run([&job] { job->finish(); });
}

void LibburnWriter::endBurn(bool succeeded, bool emitEvents) {
    pollTimer_.stop();
    cancelPreparing();
    jobInFlight_ = false;
    const bool erase = burn_ && burn_->erase;
    if (std::shared_ptr<Burn> done = std::move(burn_))
        dropBurn(std::move(done));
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
    const CallScope call(callsUnderWay_);
    const std::shared_ptr<Burn> job = burn_;
    job->aborted = true;
    // A start under way ends first; once cancelled it does not write.
    worker_.drain();
    if (!stopDrive(*job, timing_.cancelPatienceMs)) {
        abortLibrary();
        job->libraryGone = true;
    }
    drainMessages();
    endBurn(false, false);
}
