/*
 * Keeps the drive choice, track list and settings of a CD writer and steers the preparation of a
 * write. startPreparing enters Analysing; onAnalysed checks the counted lengths and moves on to
 * Reading; onCached checks the decoded lengths and hands over to the derived recorder through
 * tracksCached. The handlers of the preparer's signals look at stage_ first, so a signal that
 * arrives in another stage does nothing. The setters here refuse a bad value through fail and keep
 * the old one. cursor_ has two uses: the user's position in tracks_ and, during preparation, the
 * track being worked on.
 */
#include "burn/CdWriterBase.h"

#include "burn/BurnErrors.h"
#include "burn/BurnTexts.h"
#include "burn/TrackLengthCache.h"
#include "burn/TrackPreparer.h"

#include <QFileInfo>
#include <algorithm>
#include <limits>

CdWriterBase::CdWriterBase(QObject* parent) : CdWriter(parent) {
    watchLengths();
}

void CdWriterBase::useTrackLengths(std::shared_ptr<TrackLengthCache> lengths) {
    // The old cache is disconnected before lengths_ changes, because lengths() answers with the
    // new one afterwards. A null pointer returns to the shared cache.
    disconnect(&this->lengths(), nullptr, this, nullptr);
    lengths_ = std::move(lengths);
    watchLengths();
}

TrackLengthCache& CdWriterBase::lengths() const {
    return lengths_ ? *lengths_ : TrackLengthCache::instance();
}

// Counts end on the cache's threads; the list is looked at here, on this object's thread.
void CdWriterBase::watchLengths() {
    connect(
        &lengths(), &TrackLengthCache::countEnded, this,
        [this](const QString& path) {
            // List entries are made absolute for the comparison. The first match ends the search,
            // so a file listed twice causes one signal, and one removed meanwhile causes none.
            for (const QString& file : std::as_const(tracks_))
                if (QFileInfo(file).absoluteFilePath() == path) {
                    Q_EMIT EstimatedWriteSizeChanged();
                    return;
                }
        },
        Qt::QueuedConnection);
}

bool CdWriterBase::requireDrive() {
    if (hasCurrentDrive())
        return true;
    fail(burnerror::NoDriveSelected, QStringLiteral("Er is geen CD-schrijver gekozen."));
    return false;
}

bool CdWriterBase::requireIdle() {
    if (!isBusy())
        return true;
    fail(burnerror::DriveBusy, burntext::driveBusyText());
    return false;
}

void CdWriterBase::setCurrentDrive(int drive) {
    // Choosing the current drive again is accepted silently, even during a write, and keeps what
    // is known of the disc.
    if (drive == currentDrive_)
        return;
    if (!requireIdle())
        return;
    if (drive < 1 || drive > DriveCount()) {
        fail(burnerror::NoDriveSelected, burntext::noSuchDriveText(drive));
        return;
    }
    currentDrive_ = drive;
    forgetDisc();
}

QString CdWriterBase::DriveVendor() const {
    return currentIdentity() ? currentIdentity()->vendor : QString();
}

QString CdWriterBase::DriveProduct() const {
    return currentIdentity() ? currentIdentity()->product : QString();
}

QString CdWriterBase::DriveRevision() const {
    return currentIdentity() ? currentIdentity()->revision : QString();
}

std::int32_t CdWriterBase::DriveBufferSize() const {
    return currentIdentity() ? currentIdentity()->bufferSize : 0;
}

bool CdWriterBase::DriveBurnProof() const {
    return currentIdentity() && currentIdentity()->burnProof;
}

bool CdWriterBase::SessionAtOnceSupported() const {
    return currentIdentity() && currentIdentity()->sessionAtOnce;
}

// Tracks.

void CdWriterBase::AddTrack(const QString& path) {
    tracks_.append(path);
    // The count runs in the background; until it is known, listSectors uses an estimate.
    lengths().prefetch(path);
}

void CdWriterBase::RemoveTrack(int index) {
    if (index < 0 || index >= tracks_.size()) {
        // Messages count tracks from 1, the index from 0.
        fail(burnerror::TrackIndex, QStringLiteral("Track %1 bestaat niet.").arg(index + 1));
        return;
    }
    tracks_.removeAt(index);
    // Keeps the cursor on a track: removing the last of three with the cursor at 2 moves it to 1;
    // an emptied list leaves 0.
    cursor_ = std::clamp(cursor_, 0, std::max(0, static_cast<int>(tracks_.size()) - 1));
}

int CdWriterBase::TrackCount() const {
    return static_cast<int>(tracks_.size());
}

void CdWriterBase::setCurrentTrack(int index) {
    if (index < 0 || index >= tracks_.size()) {
        fail(burnerror::TrackIndex, QStringLiteral("Track %1 bestaat niet.").arg(index + 1));
        return;
    }
    cursor_ = index;
}

QString CdWriterBase::TrackFile() const {
    const QStringList* running = runningWriteFiles();
    const QStringList& files = running ? *running : tracks_;
    return cursor_ >= 0 && cursor_ < files.size() ? files[cursor_] : QString();
}

void CdWriterBase::setTrackFile(const QString& path) {
    if (cursor_ < 0 || cursor_ >= tracks_.size()) {
        fail(burnerror::TrackIndex, QStringLiteral("Track %1 bestaat niet.").arg(cursor_ + 1));
        return;
    }
    tracks_[cursor_] = path;
    lengths().prefetch(path);
}

std::vector<std::int64_t> CdWriterBase::listSectors() const {
    std::vector<std::int64_t> sectors;
    for (const QString& file : tracks_) {
        const std::optional<std::int64_t> exact = lengths().knownFrames(file);
        sectors.push_back(
            cdlayout::sectorsForFrames(exact ? *exact : lengths().estimatedFrames(file)));
    }
    return sectors;
}

std::int32_t CdWriterBase::EstimatedWriteSize() const {
    return cdlayout::reportedBytes(cdlayout::sessionSectors(listSectors(), writeMode_));
}

QList<int> CdWriterBase::TracksPerDisc(std::int32_t firstDiscSize, std::int32_t discSize) const {
    // The sizes count 2048 bytes a sector, as EstimatedWriteSize does, so dividing gives sectors
    // and drops a partial block: 736964608 bytes are 359846 sectors.
    const std::vector<int> discs = cdlayout::tracksPerDisc(
        listSectors(), writeMode_, firstDiscSize / cdlayout::ReportedBlockBytes,
        discSize / cdlayout::ReportedBlockBytes);
    return QList<int>(discs.begin(), discs.end());
}

// Settings.

void CdWriterBase::setWriteMode(int mode) {
    if (mode < 0 || mode > 2) {
        fail(burnerror::InvalidSetting, QStringLiteral("Schrijfmodus %1 bestaat niet.").arg(mode));
        return;
    }
    writeMode_ = mode;
}

void CdWriterBase::setWriteMethod(int method) {
    if (method < 0 || method > 4) {
        fail(burnerror::InvalidSetting,
             QStringLiteral("Schrijfmethode %1 bestaat niet.").arg(method));
        return;
    }
    writeMethod_ = method;
}

int CdWriterBase::WriteSpeed() const {
    if (!hasCurrentDrive())
        return 0;
    // No request counts as the largest possible one, for which speedInForce returns the fastest
    // accepted factor.
    const int request = requestedSpeed_ > 0 ? requestedSpeed_ : std::numeric_limits<int>::max();
    return cdlayout::speedInForce(acceptedSpeeds(), request);
}

void CdWriterBase::setDiscInSet(int disc, int discs) {
    // 0 of 0 means no set; 1 of 2 and 2 of 2 pass, while 0 of 2 and 3 of 2 are refused.
    if (discs < 0 || disc < 0 || disc > discs || (discs > 0 && disc == 0)) {
        fail(burnerror::InvalidSetting,
             QStringLiteral("Schijf %1 van %2 bestaat niet.").arg(disc).arg(discs));
        return;
    }
    discInSet_ = disc;
    discsInSet_ = discs;
}

// Writing.

bool CdWriterBase::writeAllowed(const DiscState& disc, bool sessionAtOnceSupported) {
    // The disc is tested before the mode, so the mode messages can assume a writable disc. Status
    // 1 is enough for Track-At-Once; the two gapless modes need status 0.
    if (disc.presence == 0) {
        fail(burnerror::NoDisc, burntext::noDiscText());
        return false;
    }
    if (disc.presence != 1 || (disc.mediaType != 1 && disc.mediaType != 2) ||
        (disc.status != 0 && disc.status != 1)) {
        fail(burnerror::DiscNotWritable,
             QStringLiteral("Op deze schijf kan niet (meer) geschreven worden."));
        return false;
    }
    if (writeMode_ != cdlayout::ModeTrackAtOnce && !sessionAtOnceSupported) {
        fail(burnerror::ModeNotSupported,
             QStringLiteral("Deze schrijver kent geen Session-At-Once of Disc-At-Once."));
        return false;
    }
    if (writeMode_ != cdlayout::ModeTrackAtOnce && disc.status != 0) {
        fail(burnerror::ModeNotSupported,
             QStringLiteral("Session-At-Once en Disc-At-Once schrijven alleen op een lege schijf; "
                            "kies Track-At-Once om een sessie toe te voegen."));
        return false;
    }
    // Lengths so long that only the count rules can refuse.
    const std::vector<std::int64_t> unknownLengths(static_cast<std::size_t>(tracks_.size()),
                                                   std::numeric_limits<std::int64_t>::max() / 4);
    const cdlayout::ListCheck countCheck = cdlayout::checkTrackList(unknownLengths, writeMode_, -1);
    if (countCheck.problem != cdlayout::ListProblem::None) {
        fail(burntext::listProblemCode(countCheck.problem),
             burntext::listProblemText(countCheck, tracks_, -1));
        return false;
    }
    return true;
}

void CdWriterBase::startPreparing(const QStringList& files) {
    verifyReport_.clear();
    // Made at the first write and kept, so the signals are connected once; connecting again would
    // deliver each of them twice.
    if (!preparer_) {
        preparer_ = new TrackPreparer(this, &lengths());
        connect(preparer_, &TrackPreparer::progress, this, &CdWriterBase::onPrepared);
        connect(preparer_, &TrackPreparer::analysed, this, &CdWriterBase::onAnalysed);
        connect(preparer_, &TrackPreparer::cached, this, &CdWriterBase::onCached);
        connect(preparer_, &TrackPreparer::failed, this, &CdWriterBase::onPrepareFailed);
        connect(preparer_, &TrackPreparer::cacheFailed, this, [this](const QString& reason) {
            if (stage_ == Stage::Analysing || stage_ == Stage::Reading)
                failWrite(burnerror::CacheFile, reason);
        });
    }
    // A new id tells an endOperation still sending its events that another operation has begun, so
    // it does not set OperationIdle over this one.
    ++jobId_;
    // The state is complete before startAnalysing, because a signal sent from inside that call
    // would be dropped while stage_ is Idle.
    stage_ = Stage::Analysing;
    operation_ = OperationWritingTracks;
    phase_ = PhaseAnalysing;
    lastPercent_ = 0;
    cursor_ = 0;
    preparer_->startAnalysing(files);
}

void CdWriterBase::cancelPreparing() {
    if (preparer_)
        preparer_->cancel();
}

QStringList CdWriterBase::writeFiles() const {
    const QStringList* running = runningWriteFiles();
    return running ? *running : QStringList();
}

// Fills *check in either case. After false, failWrite has already ended the write, so callers
// return at once.
bool CdWriterBase::preparedListPasses(cdlayout::ListCheck* check) {
    const std::int64_t space = preparedWriteSpace();
    *check = cdlayout::checkTrackList(preparer_->frames(), preparedWriteMode(), space);
    if (check->problem == cdlayout::ListProblem::None)
        return true;
    failWrite(burntext::listProblemCode(check->problem),
              burntext::listProblemText(*check, writeFiles(), space));
    return false;
}

void CdWriterBase::onPrepared(int percent) {
    if (stage_ != Stage::Analysing && stage_ != Stage::Reading)
        return;
    // The cursor follows the preparer so that TrackFile names the file being prepared.
    cursor_ = preparer_->currentTrack();
    emitProgress(percent);
}

void CdWriterBase::onAnalysed() {
    if (stage_ != Stage::Analysing)
        return;
    cdlayout::ListCheck check;
    if (!preparedListPasses(&check))
        return;
    // The hook runs while stage_ is still Analysing. Reading is entered before startReading, since
    // onCached ignores a signal in any other stage.
    tracksAnalysed(check.neededSectors);
    stage_ = Stage::Reading;
    phase_ = PhaseReading;
    cursor_ = 0;
    preparer_->startReading();
}

void CdWriterBase::onCached() {
    if (stage_ != Stage::Reading)
        return;
    // The decoded lengths are the exact ones; check them once more before writing.
    cdlayout::ListCheck check;
    // stage_ is left at Reading here; entering the next stage is up to tracksCached.
    if (preparedListPasses(&check))
        tracksCached(check);
}

void CdWriterBase::onPrepareFailed(int track, const QString& reason) {
    if (stage_ != Stage::Analysing && stage_ != Stage::Reading)
        return;
    // value(track) gives an empty name for an index outside the list, also when no write is
    // running.
    failWrite(burnerror::TrackUnreadable,
              burntext::trackUnreadableText(track, writeFiles().value(track), reason));
}

void CdWriterBase::emitProgress(int percent) {
    lastPercent_ = percent;
    Q_EMIT OperationProgress(static_cast<short>(percent));
}

cdtext::DiscText CdWriterBase::discTextFor(const QStringList& files) const {
    // Dereferences the preparer, so startPreparing must have run before; the frame counts are
    // matched to files by index.
    return cdtext::discText(stationName_, files, preparer().frames(), QDate::currentDate(),
                            discInSet_, discsInSet_);
}

bool CdWriterBase::takeVerifyResult(const audioverify::Result& result) {
    // Stored before fail, so that a receiver of ErrorEx that reads VerifyReport gets this result
    // and not an older one.
    verifyReport_ = result.text;
    switch (result.verdict) {
    case audioverify::Result::Verdict::Match:
        return true;
    case audioverify::Result::Verdict::Differs:
        fail(burnerror::VerifyDiffers, result.text);
        return false;
    case audioverify::Result::Verdict::NotChecked:
        fail(burnerror::VerifyNotChecked, result.text);
        return false;
    }
    // Reached only by a verdict other than the three above, which counts as not passed.
    return false;
}
