// Exporting a stretch as a WAV clip, for the window and the command line alike: a stretch of
// the clock read from the recordings folder across files and hours (with pre- and post-roll). The
// operation owns the protections: it never writes into the recordings folder, over a source, or
// over anything that is not a regular file; the clip and its proof of origin are staged beside
// their targets and go into place together (an export without proof removes an old proof beside the
// target, which would no longer describe it); a cancel or a failure leaves nothing behind, and
// leftovers of a killed run in the target's folder are swept first.
#pragma once

#include "clip/ClipExporter.h"
#include "clip/Evidence.h"
#include "operations/JobControl.h"
#include "result/Result.h"
#include "timeline/DurationSource.h"
#include "timeline/LocalClock.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace usermarks {
class MarkStore;
struct Mark;
} // namespace usermarks

namespace operations {

// Who made the proof of origin, where and when.
struct EvidenceFacts {
    QString station;
    QString user;
    QString host;
    QString version;
    QDateTime exportedAt;
};

// The facts of this run of the program: the account, the computer and the version.
EvidenceFacts evidenceFacts(const QString& station, const QDateTime& now);

// A proof of origin's request with these facts; the stretch is the caller's to fill in.
clip::EvidenceRequest evidenceRequest(const EvidenceFacts& facts);

// Marks as a proof of origin lists them.
std::vector<clip::EvidenceMark> evidenceMarks(const std::vector<usermarks::Mark>& marks);

// Takes away the proof of origin beside target, which would no longer describe what a new
// file there holds.
void removeStaleEvidence(const QString& target);

// A stretch of the clock [from, to), widened by the rolls, read from the recordings folder.
struct ClockStretch {
    timeline::Instant from = 0;
    timeline::Instant to = 0;
    timeline::Duration preroll = 0;
    timeline::Duration postroll = 0;
};

struct ExportRequest {
    QString target;
    // Protected always; a clock stretch is read from it.
    QString recordingsFolder;
    std::optional<EvidenceFacts> evidence;
    // Where the proof of origin finds the marks that lie in the stretch; none without.
    const usermarks::MarkStore* marks = nullptr;
};

struct ExportedStretch {
    clip::WrittenClip clip;
    std::optional<clip::WrittenEvidence> evidence;
    // How the timeline placed files whose names alone would not (see Timeline::notes).
    std::vector<timeline::PlacementNote> notes;
};

class ExportStretch {
public:
    ExportStretch(timeline::DurationSource& durations, timeline::LocalClock clock);

    zendarc::Result<ExportedStretch> run(const ExportRequest& request, const ClockStretch& stretch,
                                         JobControl& control) const;

private:
    zendarc::Result<ExportedStretch> write(const ExportRequest& request,
                                           const timeline::Timeline& range,
                                           std::optional<clip::EvidenceRequest> evidence,
                                           JobControl& control) const;

    timeline::DurationSource& durations_;
    timeline::LocalClock clock_;
};

} // namespace operations
