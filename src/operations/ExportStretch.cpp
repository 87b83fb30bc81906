#include "operations/ExportStretch.h"

#include "clip/ProgramVersion.h"
#include "files/FileNames.h"
#include "files/ReplacingFile.h"
#include "operations/ClipCommit.h"
#include "operations/ExportTarget.h"
#include "result/FailureLog.h"
#include "timeline/TimelineBuilder.h"
#include "usermarks/MarkStore.h"

#include <filesystem>

namespace operations {

using zendarc::FailureKind;

namespace {

const QString NothingWritten = QStringLiteral("er is niets geschreven");

} // namespace

clip::EvidenceRequest evidenceRequest(const EvidenceFacts& facts) {
    clip::EvidenceRequest request;
    request.station = facts.station;
    request.exportedAt = facts.exportedAt;
    request.user = facts.user;
    request.host = facts.host;
    request.version = facts.version;
    return request;
}

std::vector<clip::EvidenceMark> evidenceMarks(const std::vector<usermarks::Mark>& marks) {
    std::vector<clip::EvidenceMark> listed;
    for (const usermarks::Mark& mark : marks)
        listed.push_back({mark.id, mark.from, mark.to, mark.note, mark.author});
    return listed;
}

void removeStaleEvidence(const QString& target) {
    const clip::EvidencePaths paths = clip::evidencePathsFor(target);
    for (const QString& path : {paths.text, paths.checksums}) {
        std::error_code error;
        const std::filesystem::path file = FileNames::toPath(path);
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error)))
            std::filesystem::remove(file, error);
    }
}

EvidenceFacts evidenceFacts(const QString& station, const QDateTime& now) {
    return {station, clip::currentUser(), clip::currentHost(), clip::programVersion(), now};
}

ExportStretch::ExportStretch(timeline::DurationSource& durations, timeline::LocalClock clock)
    : durations_(durations), clock_(std::move(clock)) {}

zendarc::Result<ExportedStretch> ExportStretch::run(const ExportRequest& request,
                                                    const ClockStretch& stretch,
                                                    JobControl& control) const {
    control.setTask(QStringLiteral("De opnames van het tijdvak worden opgezocht ..."));
    const timeline::Timeline range =
        timeline::TimelineBuilder(request.recordingsFolder, durations_, clock_)
            .build(stretch.from - stretch.preroll, stretch.to + stretch.postroll);
    std::optional<clip::EvidenceRequest> evidence;
    if (request.evidence) {
        evidence = evidenceRequest(*request.evidence);
        evidence->requestedFrom = stretch.from;
        evidence->requestedTo = stretch.to;
        evidence->preroll = stretch.preroll;
        evidence->postroll = stretch.postroll;
        if (request.marks != nullptr)
            evidence->marks = evidenceMarks(request.marks->marksIn(range.from(), range.to()));
    }
    return write(request, range, std::move(evidence), control);
}

zendarc::Result<ExportedStretch> ExportStretch::write(const ExportRequest& request,
                                                      const timeline::Timeline& range,
                                                      std::optional<clip::EvidenceRequest> evidence,
                                                      JobControl& control) const {
    QStringList sources;
    for (const timeline::TimelineEntry& entry : range.entries())
        if (entry.isAudio())
            sources.append(entry.path);
    QStringList targets{request.target};
    if (evidence) {
        const clip::EvidencePaths paths = clip::evidencePathsFor(request.target);
        targets << paths.text << paths.checksums;
    }
    const QStringList recordingsFolders{request.recordingsFolder};
    for (const QString& target : targets)
        if (const zendarc::Result<void> refused =
                refuseUnsafeTarget(target, sources, recordingsFolders, NothingWritten);
            !refused)
            return refused.failure();

    const std::filesystem::path target = FileNames::toPath(request.target);
    ReplacingFile::sweepAbandoned(target.has_parent_path() ? target.parent_path()
                                                           : std::filesystem::path("."));
    // A proof names each source by its digest, which must be the digest of the bytes the clip
    // came from. Hashing what the decoders read would not do: they read only the clip's part
    // of each file, from several threads, seeking. So each source's identity is taken before
    // anything of it is decoded, and the proof checks that the file it hashes afterwards still
    // has it: a source that changed or was replaced in the meantime fails the export.
    clip::SourceIdentities sourcesAsRead;
    if (evidence) {
        zendarc::Result<clip::SourceIdentities> identities = clip::identitiesOf(sources);
        if (!identities)
            return identities.failure();
        sourcesAsRead = std::move(*identities);
    }
    control.setTask(QStringLiteral("Het fragment wordt geschreven ..."));
    ReplacingFile staged(target);
    clip::ClipControl clipControl;
    clipControl.cancel = &control.cancelFlag();
    clipControl.progress = [&control](std::int64_t written, std::int64_t total) {
        control.setProgress(written, total);
    };
    zendarc::Result<clip::WrittenClip> written =
        clip::ClipExporter().write(range, staged, clock_, clipControl);
    if (!written)
        return written.failure();

    ExportedStretch outcome{std::move(*written), std::nullopt, range.notes()};
    zendarc::Result<std::optional<clip::WrittenEvidence>> committed = commitClip(
        staged, request.target,
        evidence ? ProofStager([&](const QString& clipFile) {
            return clip::stageEvidence(*evidence, outcome.clip, clipFile, sourcesAsRead, clock_);
        })
                 : ProofStager(),
        control,
        {QStringLiteral("Het fragment kon niet onder zijn naam %1 bewaard worden: %2"),
         QStringLiteral(" Het fragment zelf is geschreven.")});
    if (!committed)
        return committed.failure();
    outcome.evidence = std::move(*committed);
    control.setProgress(100);
    return outcome;
}

} // namespace operations
