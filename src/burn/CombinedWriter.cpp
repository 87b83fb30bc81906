/*
 * Joins the back ends through two pieces of state: driveCounts_, filled by ScanDrives, and
 * active_, the index of the back end in use. setCurrentDrive turns a drive number of the joint
 * list into a back end and that back end's own number, and CurrentDrive does the reverse. Until a
 * scan has run the counts are zero, so no drive can be selected. Setters run on all back ends
 * through forEach, while the constructor's connections decide whose signals get out.
 */
#include "burn/CombinedWriter.h"

#include "burn/BurnErrors.h"
#include "burn/BurnTexts.h"

#include <numeric>

CombinedWriter::CombinedWriter(std::vector<std::unique_ptr<CdWriter>> backends, QObject* parent)
    : CdWriter(parent), backends_(std::move(backends)), driveCounts_(backends_.size(), 0) {
    for (std::size_t i = 0; i < backends_.size(); ++i) {
        CdWriter* backend = backends_[i].get();
        const int index = static_cast<int>(i);
        // The lambdas compare their index with active_ when a signal arrives, so forwarding
        // follows a change of drive without reconnecting. Errors differ during a scan: those of
        // every back end are kept, because it is not yet known whether they matter.
        connect(backend, &CdWriter::ErrorEx, this,
                [this, index](std::int32_t code, const QString& text) {
                    if (scanning_)
                        scanErrors_.emplace_back(code, text);
                    else if (index == active_)
                        Q_EMIT ErrorEx(code, text);
                });
        connect(backend, &CdWriter::MediaChange, this, [this, index] {
            if (index == active_)
                Q_EMIT MediaChange();
        });
        connect(backend, &CdWriter::OperationProgress, this, [this, index](short percent) {
            if (index == active_)
                Q_EMIT OperationProgress(percent);
        });
        connect(backend, &CdWriter::EstimatedWriteSizeChanged, this, [this, index] {
            if (index == active_)
                Q_EMIT EstimatedWriteSizeChanged();
        });
    }
}

CombinedWriter::~CombinedWriter() = default;

template <typename Call> void CombinedWriter::forEach(Call call) {
    // Errors come from the current back end only; the others hold the same list and values.
    for (auto& backend : backends_)
        call(*backend);
}

void CombinedWriter::ScanDrives() {
    if (active().CurrentOperation() != OperationIdle) {
        Q_EMIT ErrorEx(burnerror::DriveBusy, burntext::driveBusyText());
        return;
    }
    // Must be set before the first back end scans, or the active one's errors would go straight
    // out even when another back end finds a drive.
    scanning_ = true;
    scanErrors_.clear();
    for (std::size_t i = 0; i < backends_.size(); ++i) {
        backends_[i]->ScanDrives();
        driveCounts_[i] = backends_[i]->DriveCount();
    }
    scanning_ = false;
    // The first back end that has drives becomes active. Index 0 stays the fallback when none has,
    // so active() still refers to a back end.
    active_ = 0;
    for (std::size_t i = 0; i < backends_.size(); ++i)
        if (driveCounts_[i] > 0) {
            active_ = static_cast<int>(i);
            break;
        }
    // One drive anywhere makes the scan a success, and the errors collected from the other back
    // ends are not reported.
    if (DriveCount() > 0)
        return;
    // Moved to a local list because a slot may start a new scan while the errors are emitted, and
    // that clears scanErrors_.
    const auto errors = std::move(scanErrors_);
    if (errors.empty())
        Q_EMIT ErrorEx(ErrNoDriveFound, burntext::noDriveFoundText());
    for (const auto& [code, text] : errors)
        Q_EMIT ErrorEx(code, text);
}

int CombinedWriter::DriveCount() const {
    return std::accumulate(driveCounts_.begin(), driveCounts_.end(), 0);
}

// Adds the drives of the back ends before the active one to its own number. With counts {2, 1} and
// active_ 1, its drive 1 gives 2 + 1 = 3. The result is 0 when the active back end has no drives.
int CombinedWriter::CurrentDrive() const {
    if (driveCounts_[static_cast<std::size_t>(active_)] == 0)
        return 0;
    int before = 0;
    for (int i = 0; i < active_; ++i)
        before += driveCounts_[static_cast<std::size_t>(i)];
    return before + active().CurrentDrive();
}

void CombinedWriter::setCurrentDrive(int drive) {
    if (drive == CurrentDrive())
        return;
    // Walks the 1-based ranges. With counts {2, 1}, drive 3 misses the range 1 to 2, first becomes
    // 3, and the second back end gets 3 - 3 + 1 = 1.
    int first = 1;
    for (std::size_t i = 0; i < backends_.size(); ++i) {
        const int count = driveCounts_[i];
        if (drive >= first && drive < first + count) {
            // Leaving a busy back end would cut off its progress and errors, so that is refused. A
            // change within the same back end is passed on for it to decide.
            if (static_cast<int>(i) != active_ && active().CurrentOperation() != OperationIdle) {
                Q_EMIT ErrorEx(burnerror::DriveBusy, burntext::driveBusyText());
                return;
            }
            // Set before the call, so that what the new back end signals while it selects the
            // drive is already forwarded.
            active_ = static_cast<int>(i);
            backends_[i]->setCurrentDrive(drive - first + 1);
            return;
        }
        first += count;
    }
    Q_EMIT ErrorEx(burnerror::NoDriveSelected, burntext::noSuchDriveText(drive));
}

// Asks every back end, not just the active one, since a drive that may not be opened can belong to
// any of them.
QString CombinedWriter::AccessDeniedDrives() const {
    QStringList denied;
    for (const auto& backend : backends_)
        if (const QString text = backend->AccessDeniedDrives(); !text.isEmpty())
            denied.append(text);
    return denied.join(QStringLiteral(", "));
}

void CombinedWriter::Shutdown() {
    forEach([](CdWriter& w) { w.Shutdown(); });
}

void CombinedWriter::AddTrack(const QString& path) {
    forEach([&](CdWriter& w) { w.AddTrack(path); });
}

// The index means the same track in each back end because additions and removals reach them all in
// the same order.
void CombinedWriter::RemoveTrack(int index) {
    forEach([&](CdWriter& w) { w.RemoveTrack(index); });
}

void CombinedWriter::setCurrentTrack(int index) {
    forEach([&](CdWriter& w) { w.setCurrentTrack(index); });
}

void CombinedWriter::setTrackFile(const QString& path) {
    forEach([&](CdWriter& w) { w.setTrackFile(path); });
}

void CombinedWriter::setWriteMode(int mode) {
    forEach([&](CdWriter& w) { w.setWriteMode(mode); });
}

void CombinedWriter::setWriteMethod(int method) {
    forEach([&](CdWriter& w) { w.setWriteMethod(method); });
}

void CombinedWriter::setWriteSpeed(int factor) {
    forEach([&](CdWriter& w) { w.setWriteSpeed(factor); });
}

void CombinedWriter::setTestWrite(bool on) {
    forEach([&](CdWriter& w) { w.setTestWrite(on); });
}

void CombinedWriter::setFinalizeDisc(bool on) {
    forEach([&](CdWriter& w) { w.setFinalizeDisc(on); });
}

void CombinedWriter::setCdText(bool on) {
    forEach([&](CdWriter& w) { w.setCdText(on); });
}

void CombinedWriter::setVerifyAfterWrite(bool on) {
    forEach([&](CdWriter& w) { w.setVerifyAfterWrite(on); });
}

void CombinedWriter::setStationName(const QString& name) {
    forEach([&](CdWriter& w) { w.setStationName(name); });
}

void CombinedWriter::setDiscInSet(int disc, int discs) {
    forEach([&](CdWriter& w) { w.setDiscInSet(disc, discs); });
}
