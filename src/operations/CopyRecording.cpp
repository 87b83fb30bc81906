#include "operations/CopyRecording.h"

#include "files/FileNames.h"
#include "files/ReplacingFile.h"
#include "operations/ExportTarget.h"
#include "operations/FileCopy.h"
#include "result/FailureLog.h"
#include "timeline/LocalClock.h"

#include <QFileInfo>
#include <filesystem>

namespace operations {

namespace {

const QString NothingCopied = QStringLiteral("er is niets gekopieerd");

// The copy as the proof of origin describes it: the whole recording, unchanged.
clip::WrittenClip copiedClip(const CopyRequest& request, const clip::RecordingPlace& place) {
    clip::WrittenClip clip;
    clip.target = request.target;
    clip.from = place.instantOf(0);
    clip.to = place.instantOf(place.frames);
    clip.sampleRate = place.sampleRate;
    clip.frames = place.frames;
    clip.sources.push_back({request.source, QFileInfo(request.source).fileName(), clip.from,
                            clip.to, 0, place.frames, place.sampleRate});
    return clip;
}

clip::EvidenceRequest copyEvidence(const EvidenceFacts& facts, const clip::WrittenClip& clip,
                                   const QString& source) {
    clip::EvidenceRequest request = evidenceRequest(facts);
    request.requestedFrom = clip.from;
    request.requestedTo = clip.to;
    request.clipFormat =
        QStringLiteral("ongewijzigde kopie van de opname (") + QFileInfo(source).fileName() + u')';
    return request;
}

} // namespace

zendarc::Result<CopiedRecording> copyRecording(const CopyRequest& request, JobControl& control) {
    const std::filesystem::path target = FileNames::toPath(request.target);
    std::error_code error;
    // The recording copied onto itself is the copy's own refusal, which names it so.
    const bool ontoItself =
        std::filesystem::exists(target, error) &&
        std::filesystem::equivalent(FileNames::toPath(request.source), target, error);
    QStringList targets{request.target};
    if (request.evidence) {
        const clip::EvidencePaths paths = clip::evidencePathsFor(request.target);
        targets << paths.text << paths.checksums;
    }
    for (const QString& path : targets) {
        if (ontoItself && path == request.target)
            continue;
        if (const zendarc::Result<void> refused = refuseUnsafeTarget(
                path, {request.source}, {request.recordingsFolder}, NothingCopied);
            !refused)
            return refused.failure();
    }
    ReplacingFile::sweepAbandoned(target.has_parent_path() ? target.parent_path()
                                                           : std::filesystem::path("."));
    control.setTask(QStringLiteral("De opname wordt gekopieerd ..."));
    const qint64 size = QFileInfo(request.source).size();
    const CopyProgress progress = [&control, size](std::uint64_t copied) {
        control.setProgress(static_cast<std::int64_t>(copied), size);
    };
    if (!request.evidence) {
        if (zendarc::Result<void> copied =
                copyFileReplacing(request.source, request.target, progress, &control.cancelFlag());
            !copied)
            return copied.failure();
        removeStaleEvidence(request.target);
        return CopiedRecording{};
    }

    if (!request.place)
        return zendarc::failure(QStringLiteral("Van de opname %1 is niet bekend wanneer ze "
                                               "opgenomen werd; zonder tijden geen "
                                               "controlegegevens. Er is niets gekopieerd.")
                                    .arg(request.source),
                                request.source + QStringLiteral(": no place on the clock"));
    const zendarc::Result<clip::SourceIdentities> sourceAsRead =
        clip::identitiesOf({request.source});
    if (!sourceAsRead)
        return sourceAsRead.failure();
    ReplacingFile staged(target);
    if (zendarc::Result<void> copied =
            stageFileCopy(request.source, staged, progress, &control.cancelFlag());
        !copied)
        return copied.failure();
    control.setTask(QStringLiteral("De controlegegevens worden geschreven ..."));
    const clip::WrittenClip clip = copiedClip(request, *request.place);
    zendarc::Result<clip::StagedEvidence> proof = clip::stageEvidence(
        copyEvidence(*request.evidence, clip, request.source), clip,
        FileNames::fromPath(staged.temporary()), *sourceAsRead, timeline::LocalClock());
    if (!proof)
        return proof.failure();
    if (zendarc::Result<void> committed = commitFileCopy(staged, request.source); !committed)
        return committed.failure();
    if (const zendarc::Result<void> committed = proof->commit(); !committed)
        return zendarc::failure(zendarc::messageText(committed.failure()) +
                                    QStringLiteral(" De kopie zelf is geschreven."),
                                zendarc::detailText(committed.failure()));
    return CopiedRecording{proof->written};
}

} // namespace operations
