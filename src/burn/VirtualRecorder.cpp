#include "burn/VirtualRecorder.h"

#include "burn/AudioVerifier.h"
#include "burn/BurnTexts.h"
#include "burn/CdLayout.h"
#include "burn/CueBinImage.h"
#include "burn/TrackPreparer.h"
#include "burn/VirtualImageReader.h"
#include "result/FailureLog.h"
#include "settings/IniFile.h"
#include "units/CdUnits.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

constexpr int PacedIntervalMs = 100;
constexpr int MediaPollMs = 1000;
constexpr std::int64_t SectorsPerIo = 256;
constexpr double QuickEraseSeconds = 90;
constexpr double EraseSectorsPerSecond = units::cd::SectorsPerSecond * 4;

const QString sessionPartName = QStringLiteral("session.part");

// Modification time and size together stand for the content. A missing file gives an empty stamp,
// so a disc file that appears or disappears counts as a change too.
QString stampOf(const QString& file) {
    const QFileInfo info(file);
    if (!info.exists())
        return {};
    return QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char('/') +
           QString::number(info.size());
}

QString damagedDiscText(const QString& file) {
    return QStringLiteral("Het schijfbestand %1 is beschadigd of onleesbaar: de schijf wordt niet "
                          "herkend en er wordt niets overheen geschreven.")
        .arg(file);
}

QString imageWriteText(const QString& folder) {
    return QStringLiteral("Het schijfbeeld in %1 kan niet geschreven worden.").arg(folder);
}

} // namespace

struct VirtualRecorder::WriteJob {
    int drive = 1;
    QString folder;
    QStringList files;
    int mode = 0;
    bool test = false;
    bool closeDisc = false;
    int speed = 1;
    std::int32_t bufferSize = 0;
    std::int64_t failAtBlock = -1;
    std::int32_t failCode = 0;
    VirtualDisc discBefore;
    CueBinImage::Snapshot imageBefore;
    bool imageKept = false; // the commit failed and put the image back as it was
    std::vector<std::int64_t> frames;
    std::vector<std::int64_t> sectors;
    std::int64_t estimated = 0;
    std::int64_t written = 0; // blocks of the session sent, pauses included
    int track = 0;
    std::int64_t trackDone = 0; // blocks of the current track sent, its pause included
    QFile staging;
    QFile cache;
    QByteArray chunkBuffer; // the chunk being written, its memory kept from chunk to chunk
    std::int64_t closingTotal = 0;
    std::int64_t closingDone = 0;
    std::vector<cuesheet::Track> cueTracks;
    std::optional<cdtext::DiscText> text;

    // The value trackDone has to reach before the track is complete.
    std::int64_t trackTotal(int index) const {
        return cdlayout::gapBeforeTrack(index, mode) + sectors[static_cast<std::size_t>(index)];
    }
    // Both counts must be zero. A write broken off on a blank disc leaves sessions at 0 but
    // usedBlocks above it, and the next session is then a later one with the other lead-out
    // length.
    bool firstSession() const { return discBefore.sessions == 0 && discBefore.usedBlocks == 0; }
    // Blocks left for this session, for instance 359846 - 100000 = 259846; -1 stands for a disc
    // without a known capacity.
    std::int64_t available() const {
        return discBefore.atipBlocks > 0 ? discBefore.atipBlocks - discBefore.usedBlocks : -1;
    }
};

VirtualRecorder::VirtualRecorder(Config config, QObject* parent)
    : CdWriterBase(parent), config_(std::move(config)) {
    stepTimer_.setSingleShot(false);
    connect(&stepTimer_, &QTimer::timeout, this, &VirtualRecorder::tick);
    mediaTimer_.setInterval(MediaPollMs);
    connect(&mediaTimer_, &QTimer::timeout, this, &VirtualRecorder::pollMediaChange);
}

// Takes the same path as an abort, so the staging file is removed and a partly written disc is
// marked before the object goes.
VirtualRecorder::~VirtualRecorder() {
    if (job_)
        stopWrite(false);
}

VirtualDrive VirtualRecorder::folderDrive(const QString& folder) {
    VirtualDrive drive;
    drive.folder = folder;
    drive.letter = folder;
    IniFile faults;
    faults.setFile(QDir(folder).filePath(QStringLiteral("drive.ini")));
    faults.setSection(QStringLiteral("Drive"));
    const auto number = [&faults](const char* key, std::int64_t otherwise) {
        faults.setKey(QLatin1String(key));
        bool ok = false;
        const std::int64_t value = faults.value().toLongLong(&ok);
        return ok ? value : otherwise;
    };
    drive.readOffsetFrames = static_cast<int>(number("ReadOffsetFrames", 0));
    drive.readErrorAtSector = number("ReadErrorAtSector", -1);
    drive.misreadByte = number("MisreadByte", -1);
    return drive;
}

QString VirtualRecorder::discFile(const QString& folder) {
    return CueBinImage(folder).discFile();
}

QString VirtualRecorder::cueFile(const QString& folder) {
    return CueBinImage(folder).cueFile();
}

QString VirtualRecorder::binFile(const QString& folder) {
    return CueBinImage(folder).binFile();
}

CdWriterBase::DiscState VirtualRecorder::stateOf(const std::optional<VirtualDisc>& disc) {
    // A disc behind an open tray is not there for a write or an erase.
    if (!disc || disc->trayOpen)
        return {};
    return {disc->present, disc->mediaType, disc->status};
}

// Drive numbers start at 1, and 0 means no drive. The pointer leads into drives_, so it must not
// be kept across ScanDrives() or Shutdown(), which replace or clear that list.
const VirtualDrive* VirtualRecorder::driveAt(int index) const {
    if (index < 1 || index > static_cast<int>(drives_.size()))
        return nullptr;
    return &drives_[static_cast<std::size_t>(index - 1)];
}

const VirtualDrive* VirtualRecorder::drive() const {
    return driveAt(currentDrive_);
}

// Index 0 stands for the current drive. An empty result means there is no such drive, which the
// callers test for.
QString VirtualRecorder::folderOf(int index) const {
    if (const VirtualDrive* d = driveAt(index == 0 ? currentDrive_ : index))
        return d->folder;
    return {};
}

// Called after the recorder has changed or read a disc file itself, so that the next poll does not
// report the same change again.
void VirtualRecorder::rememberDiscStamp(int index) {
    if (index >= 1 && index <= static_cast<int>(discStamps_.size()))
        discStamps_[static_cast<std::size_t>(index - 1)] = stampOf(discFile(folderOf(index)));
}

// Nothing is compared during an operation, because the recorder may be changing the files itself.
// Outside changes made meanwhile still differ from the stored stamp afterwards, unless that stamp
// was renewed. Several changed drives give one signal.
void VirtualRecorder::pollMediaChange() {
    if (isBusy())
        return;
    bool changed = false;
    for (int i = 1; i <= static_cast<int>(drives_.size()); ++i) {
        const QString stamp = stampOf(discFile(folderOf(i)));
        if (stamp != discStamps_[static_cast<std::size_t>(i - 1)]) {
            discStamps_[static_cast<std::size_t>(i - 1)] = stamp;
            changed = true;
        }
    }
    if (changed)
        Q_EMIT MediaChange();
}

bool VirtualRecorder::insertDisc(const VirtualDisc& disc, int index) {
    const int target = index == 0 ? currentDrive_ : index;
    const QString folder = folderOf(target);
    // Only the drive being written or erased refuses a disc; the others accept one meanwhile.
    // removeDisc() is stricter and refuses during any operation.
    const int busyDrive = job_ ? job_->drive : stage_ == Stage::Erasing ? eraseDrive_ : 0;
    if (folder.isEmpty() || busyDrive == target)
        return false;
    VirtualDisc inserted = disc;
    inserted.trayOpen = false;
    // A disc without sessions has no image, so a CUE and BIN left by the previous disc must go. A
    // disc with sessions keeps the files it describes.
    if (inserted.sessions == 0) {
        QFile::remove(cueFile(folder));
        QFile::remove(binFile(folder));
    }
    if (!inserted.save(discFile(folder)))
        return false;
    rememberDiscStamp(target);
    Q_EMIT MediaChange();
    return true;
}

bool VirtualRecorder::removeDisc(int index) {
    const int target = index == 0 ? currentDrive_ : index;
    const QString folder = folderOf(target);
    if (folder.isEmpty() || isBusy())
        return false;
    // Only the disc file goes, which already means an empty tray; the CUE and the BIN stay in the
    // folder.
    QFile::remove(discFile(folder));
    rememberDiscStamp(target);
    Q_EMIT MediaChange();
    return true;
}

std::optional<VirtualDisc> VirtualRecorder::disc(int index) const {
    const QString folder = folderOf(index);
    if (folder.isEmpty())
        return std::nullopt;
    return VirtualDisc::load(discFile(folder));
}

// Drives.

void VirtualRecorder::ScanDrives() {
    if (!requireIdle())
        return;
    drives_ = config_.drives;
    accessDenied_ = config_.accessDeniedDrives;
    currentDrive_ = drives_.empty() ? 0 : 1;
    trayLocked_.assign(drives_.size(), false);
    discStamps_.assign(drives_.size(), QString());
    // The stamps are taken before polling starts, otherwise discs already present would show up as
    // media changes at the first poll.
    for (int i = 1; i <= static_cast<int>(drives_.size()); ++i)
        rememberDiscStamp(i);
    forgetDisc();
    if (drives_.empty())
        mediaTimer_.stop();
    else
        mediaTimer_.start();
    for (const auto& [code, text] : config_.scanErrors)
        fail(code, text);
    // The general message is for a scan that found nothing and has no more specific error of its
    // own to report.
    if (drives_.empty() && config_.scanErrors.empty())
        fail(ErrNoDriveFound, burntext::noDriveFoundText());
}

int VirtualRecorder::DriveCount() const {
    return static_cast<int>(drives_.size());
}

QString VirtualRecorder::DriveLetter() const {
    if (!drive())
        return {};
    return drive()->letter.isEmpty() ? drive()->folder : drive()->letter;
}

void VirtualRecorder::Eject() {
    if (!requireDrive() || !requireIdle())
        return;
    // The lock holds back opening only; CloseTray() does not look at it.
    if (trayLocked_[static_cast<std::size_t>(currentDrive_ - 1)]) {
        fail(burnerror::TrayCommand, burntext::trayLockedText());
        return;
    }
    moveTray(true, QStringLiteral("De lade van de schrijver ging niet open."));
}

void VirtualRecorder::CloseTray() {
    if (requireDrive())
        moveTray(false, QStringLiteral("De lade van de schrijver ging niet dicht."));
}

// Works on the disc file and not on discInfo_, so the disc getters show the new tray position only
// after the next ReadDiscInfo(). Without a disc file there is nowhere to keep the position, and
// the call does nothing, as it does when the tray is already there.
void VirtualRecorder::moveTray(bool open, const QString& failure) {
    const QString file = discFile(drive()->folder);
    std::optional<VirtualDisc> current = VirtualDisc::load(file);
    if (current && current->damaged) {
        fail(burnerror::TrayCommand, damagedDiscText(file));
        return;
    }
    if (!current || current->trayOpen == open)
        return;
    current->trayOpen = open;
    if (!current->save(file)) {
        fail(burnerror::TrayCommand, failure);
        return;
    }
    rememberDiscStamp(currentDrive_);
    Q_EMIT MediaChange();
}

void VirtualRecorder::LockTray() {
    if (requireDrive())
        trayLocked_[static_cast<std::size_t>(currentDrive_ - 1)] = true;
}

void VirtualRecorder::UnlockTray() {
    if (requireDrive())
        trayLocked_[static_cast<std::size_t>(currentDrive_ - 1)] = false;
}

void VirtualRecorder::Shutdown() {
    if (job_)
        stopWrite(false);
    if (stage_ == Stage::Erasing) {
        // The drive finishes an erase once started; so does this one, without events.
        eraseDone_ = eraseSeconds_;
        stepTimer_.stop();
        // Nobody waits for this erase any more; only the log hears that it failed.
        if (const zendarc::Result<void> blanked = CueBinImage(folderOf(eraseDrive_)).blank();
            !blanked)
            zendarc::logFailure(blanked.failure());
        stage_ = Stage::Idle;
        operation_ = OperationIdle;
    }
    stepTimer_.stop();
    mediaTimer_.stop();
    drives_.clear();
    currentDrive_ = 0;
    forgetDisc();
}

// Disc.

void VirtualRecorder::ReadDiscInfo() {
    if (!requireDrive())
        return;
    // The disc getters answer from this copy, so they stay consistent with each other until the
    // next call even if the file changes.
    discInfo_ = VirtualDisc::load(discFile(drive()->folder));
    rememberDiscStamp(currentDrive_);
}

// The getters below depend on this test before they touch discInfo_: a result other than 0 proves
// that a disc was loaded and the tray is closed.
int VirtualRecorder::DiscPresence() const {
    if (!discInfo_ || discInfo_->trayOpen)
        return 0;
    return discInfo_->present;
}

int VirtualRecorder::DiscMediaType() const {
    return DiscPresence() == 0 ? -1 : discInfo_->mediaType;
}

int VirtualRecorder::DiscStatus() const {
    return DiscPresence() == 0 ? 3 : discInfo_->status;
}

std::int32_t VirtualRecorder::DiscUsedSize() const {
    return DiscPresence() == 1 ? cdlayout::reportedBytes(discInfo_->usedBlocks) : 0;
}

bool VirtualRecorder::AtipValid() const {
    return DiscPresence() == 1 && (discInfo_->mediaType == 1 || discInfo_->mediaType == 2) &&
           discInfo_->atipBlocks > 0;
}

std::int32_t VirtualRecorder::AtipCapacity() const {
    return AtipValid() ? cdlayout::reportedBytes(discInfo_->atipBlocks) : 0;
}

int VirtualRecorder::AtipDyeType() const {
    return AtipValid() ? discInfo_->dye : 0;
}

QString VirtualRecorder::AtipManufacturer() const {
    return AtipValid() ? discInfo_->manufacturer : QString();
}

// Long operations.

const QStringList* VirtualRecorder::runningWriteFiles() const {
    return job_ ? &job_->files : nullptr;
}

// While a write runs this follows the job; afterwards the figures saved by keepCounters() stay
// readable until the next write starts.
std::int32_t VirtualRecorder::EstimatedBlocks() const {
    return static_cast<std::int32_t>(job_ ? job_->estimated : finishedEstimated_);
}

std::int32_t VirtualRecorder::WrittenBlocks() const {
    return static_cast<std::int32_t>(job_ ? job_->written : finishedWritten_);
}

int VirtualRecorder::DriveBufferUsage() const {
    if (!job_ || stage_ != Stage::Writing)
        return 0;
    std::int64_t ahead = 0;
    // In track-at-once mode a track is closed before the next one is sent, so the buffer can hold
    // no more than the rest of the current track. In the other modes the following tracks count as
    // well, and the level drops only near the end of the session.
    const int last = job_->mode == cdlayout::ModeTrackAtOnce
                         ? job_->track
                         : static_cast<int>(job_->sectors.size()) - 1;
    for (int i = job_->track; i <= last; ++i)
        ahead += job_->trackTotal(i);
    ahead -= job_->trackDone;
    return cdlayout::bufferFillPercent(ahead * cdlayout::SectorBytes, job_->bufferSize);
}

// Clears the clock and the carried fraction, so time spent before this stage does not become a
// burst of sectors. Without pacing the interval is 0 and the timer fires whenever the event loop
// comes round.
void VirtualRecorder::startTimer() {
    stepCarry_ = 0;
    stepClock_.start();
    stepTimer_.start(config_.paceFactor > 0 ? PacedIntervalMs : 0);
}

// Turns the time since the previous call into whole sectors and carries the fraction over. At 75
// sectors a second and a pace factor of 1, a first step of 100 ms gives 7.5: 7 are returned and
// 0.5 is kept, so the next such step returns 8. Dropping the fraction would make the simulated
// drive run slow.
std::int64_t VirtualRecorder::stepBudget(std::int64_t sectorsPerSecond) {
    const double elapsed = static_cast<double>(stepClock_.restart()) / 1000.0;
    stepCarry_ += elapsed * static_cast<double>(sectorsPerSecond) * config_.paceFactor;
    const double whole = std::floor(stepCarry_);
    stepCarry_ -= whole;
    return static_cast<std::int64_t>(whole);
}

void VirtualRecorder::StartErase(bool quick) {
    if (!requireIdle() || !requireDrive())
        return;
    const QString file = discFile(drive()->folder);
    const std::optional<VirtualDisc> current = VirtualDisc::load(file);
    if (current && current->damaged) {
        fail(burnerror::DiscNotErasable, damagedDiscText(file));
        return;
    }
    const DiscState state = stateOf(current);
    if (state.presence == 0) {
        fail(burnerror::NoDisc, burntext::noDiscText());
        return;
    }
    if (state.presence != 1 || state.mediaType != 2) {
        fail(burnerror::DiscNotErasable, QStringLiteral("Alleen een CD-RW kan gewist worden."));
        return;
    }
    eraseDrive_ = currentDrive_;
    eraseDone_ = 0;
    // The minimum of 1 block keeps the duration above zero, since eraseStep() divides by it.
    eraseSeconds_ = quick ? QuickEraseSeconds
                          : static_cast<double>(std::max<std::int64_t>(current->atipBlocks, 1)) /
                                EraseSectorsPerSecond;
    stage_ = Stage::Erasing;
    operation_ = OperationErasing;
    ++jobId_;
    startTimer();
}

void VirtualRecorder::eraseStep() {
    if (config_.paceFactor > 0)
        eraseDone_ += static_cast<double>(stepBudget(1000)) / 1000.0;
    else
        eraseDone_ += eraseSeconds_ / 100.0;
    if (eraseDone_ < eraseSeconds_) {
        emitProgress(std::min(99, static_cast<int>(eraseDone_ * 100.0 / eraseSeconds_)));
        return;
    }
    stepTimer_.stop();
    stage_ = Stage::Idle;
    const zendarc::Result<void> blanked = CueBinImage(folderOf(eraseDrive_)).blank();
    rememberDiscStamp(eraseDrive_);
    endOperation([&] {
        if (blanked) {
            emitProgress(100);
        } else {
            fail(burnerror::EraseFailed, zendarc::reportFailure(blanked.failure()));
            emitProgress(lastPercent_);
        }
    });
}

void VirtualRecorder::StartWrite() {
    if (!requireIdle() || !requireDrive())
        return;
    const VirtualDrive& target = *drive();
    const QString file = discFile(target.folder);
    const std::optional<VirtualDisc> current = VirtualDisc::load(file);
    if (current && current->damaged) {
        fail(burnerror::DiscNotWritable, damagedDiscText(file));
        return;
    }
    if (!writeAllowed(stateOf(current), target.sessionAtOnce))
        return;
    // Read before the job exists, so an unreadable image ends the call with nothing to undo.
    std::optional<CueBinImage::Snapshot> image = CueBinImage(target.folder).snapshot();
    if (!image) {
        fail(burnerror::ImageFile,
             QStringLiteral("Het schijfbeeld in %1 kan niet gelezen worden.").arg(target.folder));
        return;
    }

    job_ = std::make_unique<WriteJob>();
    job_->drive = currentDrive_;
    job_->folder = target.folder;
    job_->files = tracks_;
    job_->mode = writeMode_;
    job_->test = testWrite_;
    // Disc-at-once closes the disc whatever the finalize setting says.
    job_->closeDisc = finalizeDisc_ || writeMode_ == cdlayout::ModeDiscAtOnce;
    job_->speed = std::max(1, WriteSpeed());
    job_->bufferSize = target.bufferSize;
    job_->failAtBlock = target.failAtBlock;
    job_->failCode = target.failCode;
    // Relies on writeAllowed() having turned down the state that stateOf() gives when there is no
    // disc.
    job_->discBefore = *current;
    job_->imageBefore = std::move(*image);

    finishedEstimated_ = 0;
    finishedWritten_ = 0;
    startPreparing(job_->files);
}

int VirtualRecorder::preparedWriteMode() const {
    return job_->mode;
}

std::int64_t VirtualRecorder::preparedWriteSpace() const {
    return job_->available();
}

void VirtualRecorder::tracksAnalysed(std::int64_t neededSectors) {
    job_->estimated = neededSectors;
}

void VirtualRecorder::tracksCached(const cdlayout::ListCheck& check) {
    job_->frames = preparer().frames();
    job_->sectors.clear();
    for (const std::int64_t frames : job_->frames)
        job_->sectors.push_back(cdlayout::sectorsForFrames(frames));
    job_->estimated = check.neededSectors;
    if (cdTextWritten(job_->mode))
        job_->text = discTextFor(job_->files);
    // Sectors collect in a staging file, so the BIN stays as it was until commitSession(). A test
    // write creates no such file and leaves the folder unchanged.
    if (!job_->test) {
        job_->staging.setFileName(QDir(job_->folder).filePath(sessionPartName));
        if (!job_->staging.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            failWrite(burnerror::ImageFile, imageWriteText(job_->folder));
            return;
        }
    }
    stage_ = Stage::Writing;
    phase_ = PhaseWriting;
    job_->track = 0;
    job_->trackDone = 0;
    cursor_ = 0;
    startTimer();
}

// stopWrite() destroys the job, so a caller must return at once: its WriteJob reference is dead
// after this call.
void VirtualRecorder::failWrite(std::int32_t code, const QString& text) {
    fail(code, text);
    stopWrite(true);
}

void VirtualRecorder::tick() {
    // A handler of a signal sent from a step may run its own event loop, in which the timer fires
    // again. The flag keeps a second step from starting inside the first.
    if (inTick_)
        return;
    inTick_ = true;
    switch (stage_) {
    case Stage::Writing:
        writeStep();
        break;
    case Stage::TrackClosing:
        closeTrackStep();
        break;
    case Stage::SessionClosing:
        closeSessionStep();
        break;
    case Stage::Erasing:
        eraseStep();
        break;
    case Stage::Idle:
    case Stage::Analysing:
    case Stage::Reading:
        stepTimer_.stop();
        break;
    }
    inTick_ = false;
}

void VirtualRecorder::writeStep() {
    WriteJob& job = *job_;
    std::int64_t budget =
        config_.paceFactor > 0
            ? stepBudget(static_cast<std::int64_t>(cdlayout::SectorsPerSecond) * job.speed)
            : std::max<std::int64_t>(1, (job.estimated + 199) / 200);
    if (budget == 0)
        return;
    const int trackCount = static_cast<int>(job.sectors.size());
    bool trackEnded = false;
    while (budget > 0 && !trackEnded) {
        const int gap = cdlayout::gapBeforeTrack(job.track, job.mode);
        const std::int64_t total = job.trackTotal(job.track);
        if (job.trackDone == 0) {
            job.cache.setFileName(preparer().cacheFile(job.track));
            if (!job.cache.open(QIODevice::ReadOnly)) {
                failWrite(
                    burnerror::CacheFile,
                    QStringLiteral("De tijdelijke audio van track %1 kan niet gelezen worden.")
                        .arg(job.track + 1));
                return;
            }
            const std::int64_t sessionStart =
                job.discBefore.sessions == 0
                    ? 0
                    : std::max<qint64>(0, job.imageBefore.binSize) / cdlayout::SectorBytes;
            job.cueTracks.push_back(
                {job.discBefore.tracks + job.track + 1, sessionStart + job.written,
                 sessionStart + job.written + gap,
                 job.text ? job.text->trackTitles.value(job.track) : QString()});
        }
        std::int64_t chunk = std::min({budget, total - job.trackDone, SectorsPerIo});
        const bool failsHere =
            job.failAtBlock >= job.written && job.failAtBlock < job.written + chunk;
        if (failsHere)
            chunk = job.failAtBlock - job.written;

        QByteArray& bytes = job.chunkBuffer;
        bytes.resize(static_cast<qsizetype>(chunk * cdlayout::SectorBytes));
        const std::int64_t gapPart = std::clamp<std::int64_t>(gap - job.trackDone, 0, chunk);
        const std::int64_t dataPart = chunk - gapPart;
        // What the cache does not fill is silence: the pause, and the rest of a last sector.
        qint64 filled = gapPart * cdlayout::SectorBytes;
        std::fill(bytes.data(), bytes.data() + filled, '\0');
        if (dataPart > 0) {
            // The cache holds the track's frames exactly; the rest of its last sector is zeros.
            const std::int64_t offset = (job.trackDone + gapPart - gap) * cdlayout::SectorBytes;
            const std::int64_t trackBytes = job.frames[static_cast<std::size_t>(job.track)] * 4;
            const std::int64_t expected =
                std::clamp<std::int64_t>(trackBytes - offset, 0, dataPart * cdlayout::SectorBytes);
            const qint64 got = job.cache.read(bytes.data() + gapPart * cdlayout::SectorBytes,
                                              dataPart * cdlayout::SectorBytes);
            if (got != expected) {
                failWrite(burnerror::CacheFile,
                          QStringLiteral("De tijdelijke audio van track %1 (%2) is korter dan "
                                         "verwacht: %3 van %4 bytes gelezen vanaf byte %5.")
                              .arg(job.track + 1)
                              .arg(job.cache.fileName())
                              .arg(std::max<qint64>(got, 0))
                              .arg(expected)
                              .arg(offset));
                return;
            }
            filled += got;
        }
        std::fill(bytes.data() + filled, bytes.data() + bytes.size(), '\0');
        if (!job.test && chunk > 0 && job.staging.write(bytes) != bytes.size()) {
            failWrite(burnerror::ImageFile, imageWriteText(job.folder));
            return;
        }
        job.written += chunk;
        job.trackDone += chunk;
        budget -= chunk;
        if (failsHere) {
            failWrite(job.failCode,
                      QStringLiteral("Schrijffout op blok %1: de schrijver kon de schijf niet "
                                     "beschrijven.")
                          .arg(job.failAtBlock));
            return;
        }
        if (job.trackDone == total) {
            job.cache.close();
            const bool last = job.track == trackCount - 1;
            if (job.mode == cdlayout::ModeTrackAtOnce || last) {
                trackEnded = true;
            } else {
                ++job.track;
                job.trackDone = 0;
                cursor_ = job.track;
            }
        }
    }
    if (trackEnded) {
        stage_ = Stage::TrackClosing;
        phase_ = PhaseClosing;
    }
    emitProgress(cdlayout::percentOf(job.written, job.estimated));
}

void VirtualRecorder::closeTrackStep() {
    WriteJob& job = *job_;
    if (job.track < static_cast<int>(job.sectors.size()) - 1) {
        ++job.track;
        job.trackDone = 0;
        cursor_ = job.track;
        stage_ = Stage::Writing;
        phase_ = PhaseWriting;
        // Restarted so that the time spent on closing does not count as writing time for the next
        // track.
        stepClock_.restart();
        return;
    }
    stage_ = Stage::SessionClosing;
    operation_ = OperationClosing;
    // The length of the lead-out depends on whether this is the first session on the disc.
    // Progress starts again from 0, now measured against that length.
    job.closingTotal =
        job.firstSession() ? cdlayout::FirstLeadOutSectors : cdlayout::LaterLeadOutSectors;
    job.closingDone = 0;
    stepClock_.restart();
    emitProgress(0);
}

void VirtualRecorder::closeSessionStep() {
    WriteJob& job = *job_;
    // Without pacing the closing takes at most ten steps, as the tenth part is rounded up.
    job.closingDone +=
        config_.paceFactor > 0
            ? stepBudget(static_cast<std::int64_t>(cdlayout::SectorsPerSecond) * job.speed)
            : (job.closingTotal + 9) / 10;
    if (job.closingDone < job.closingTotal) {
        emitProgress(std::min(99, cdlayout::percentOf(job.closingDone, job.closingTotal)));
        return;
    }
    finishWrite();
}

void VirtualRecorder::finishWrite() {
    if (!job_->test) {
        WriteJob& job = *job_;
        const zendarc::Result<void> committed =
            CueBinImage(job.folder)
                .commitSession(job.staging,
                               {job.discBefore, job.imageBefore, job.firstSession(), job.closeDisc,
                                job.written, static_cast<int>(job.sectors.size()), job.cueTracks,
                                job.text});
        if (!committed) {
            job.imageKept = true;
            // ErrorEx carries the message alone; the log keeps the file and the reason.
            failWrite(burnerror::ImageFile, zendarc::reportFailure(committed.failure()));
            return;
        }
        rememberDiscStamp(job_->drive);
    }
    stepTimer_.stop();
    const bool passed = job_->test || !verifyAfterWrite_ || verifyWrite();
    stage_ = Stage::Idle;
    keepCounters();
    job_.reset();
    cancelPreparing();
    endOperation([this, passed] { emitProgress(passed ? 100 : std::min(lastPercent_, 99)); });
}

bool VirtualRecorder::verifyWrite() {
    const WriteJob& job = *job_;
    // The drive is certain to be found: ScanDrives() is refused during a write, and Shutdown()
    // ends the job before it clears the list.
    const VirtualDrive& target = *driveAt(job.drive);
    if (target.beforeVerify)
        target.beforeVerify(job.folder);
    std::vector<audioverify::Track> tracks;
    // writeStep() added one CUE entry for each track in order, so the same index fits the entries,
    // the frame counts and the cache files.
    for (std::size_t i = 0; i < job.cueTracks.size(); ++i)
        tracks.push_back(
            {preparer().cacheFile(static_cast<int>(i)), job.frames[i], job.cueTracks[i].start});
    VirtualImageReader reader(binFile(job.folder), target);
    return takeVerifyResult(audioverify::verify(tracks, reader));
}

// Ends a write early, whether by failure, abort or shutdown. Failures ask for a last progress
// report, capped at 99; the other callers do not.
void VirtualRecorder::stopWrite(bool emitFinalProgress) {
    stepTimer_.stop();
    cancelPreparing();
    if (job_) {
        WriteJob& job = *job_;
        job.cache.close();
        // The name is tested as well as the open state, so the file is removed even when it was
        // closed before this point. In a test write the name is empty.
        if (job.staging.isOpen() || !job.staging.fileName().isEmpty()) {
            job.staging.close();
            QFile::remove(job.staging.fileName());
        }
        const bool reachedDisc = !job.test && job.written > 0 && !job.imageKept;
        CueBinImage::FileBytes discNow;
        // The disc file is marked only if it still holds the bytes read at the start; if it was
        // changed or removed meanwhile, it no longer describes the disc this write used.
        if (reachedDisc && CueBinImage::readExisting(discFile(job.folder), &discNow) &&
            discNow == job.imageBefore.disc) {
            // The sectors sent stay on the disc as a broken session: its space is lost and
            // the disc is open. The CUE and the BIN do not show it.
            VirtualDisc spoiled = job.discBefore;
            spoiled.status = 1;
            // With 20000 blocks used before and 1000 sent, 21000 plus the session overhead are now
            // taken. The session and track counts stay, as no session was completed.
            spoiled.usedBlocks = job.discBefore.usedBlocks + job.written +
                                 cdlayout::sessionOverheadSectors(job.firstSession(), false);
            spoiled.save(discFile(job.folder));
            rememberDiscStamp(job.drive);
        }
    }
    keepCounters();
    job_.reset();
    stage_ = Stage::Idle;
    // The job is gone and the stage idle before the end is reported, so a handler finds the
    // recorder ready for a new operation.
    endOperation([&] {
        if (emitFinalProgress)
            emitProgress(std::min(lastPercent_, 99));
    });
}

// Has to run before job_ is reset; without a job it stores zeros.
void VirtualRecorder::keepCounters() {
    finishedEstimated_ = job_ ? job_->estimated : 0;
    finishedWritten_ = job_ ? job_->written : 0;
}

// Works up to and including the closing of a track. During session closing or an erase the request
// has no effect and the operation runs to its end.
void VirtualRecorder::AbortOperation() {
    if (stage_ == Stage::Analysing || stage_ == Stage::Reading || stage_ == Stage::Writing ||
        stage_ == Stage::TrackClosing)
        stopWrite(false);
}
