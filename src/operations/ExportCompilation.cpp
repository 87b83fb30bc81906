#include "operations/ExportCompilation.h"

#include "files/FileNames.h"
#include "files/ReplacingFile.h"
#include "operations/ClipCommit.h"
#include "operations/ExportTarget.h"
#include "result/FailureLog.h"
#include "timeline/ClockText.h"
#include "timeline/TimelineBuilder.h"
#include "usermarks/MarkList.h"

#include <algorithm>
#include <filesystem>

namespace operations {

using zendarc::FailureKind;

namespace {

const QString NothingWritten = QStringLiteral("er is niets geschreven");

zendarc::Failure badRequest(const QString& message) {
    return zendarc::withKind(zendarc::failure(message), FailureKind::BadRequest);
}

QString markName(const usermarks::Mark& mark, const timeline::LocalClock& clock) {
    return QStringLiteral("%1 (%2)").arg(timeline::dateTimeText(mark.from, clock),
                                         mark.note.isEmpty() ? mark.id : mark.note);
}

} // namespace

ExportCompilation::ExportCompilation(timeline::DurationSource& durations,
                                     timeline::LocalClock clock)
    : durations_(durations), clock_(std::move(clock)) {}

zendarc::Result<ExportedCompilation> ExportCompilation::run(const CompilationRequest& request,
                                                            JobControl& control) const {
    if (request.marks.empty())
        return badRequest(QStringLiteral("Kies ten minste een markering voor de compilatie."));
    if (request.pause < 0 || request.pause > MaximumCompilationPause)
        return badRequest(QStringLiteral("De pauze tussen de stukken is 0 tot 5 seconden."));
    std::vector<usermarks::Mark> marks = request.marks;
    std::sort(marks.begin(), marks.end(), usermarks::clockOrder);
    for (const usermarks::Mark& mark : marks)
        if (mark.isMoment())
            return badRequest(QStringLiteral("De markering %1 is een moment en heeft geen lengte; "
                                             "een compilatie neemt alleen markeringen met een "
                                             "begin en een einde. Maak er een tijdvak van of "
                                             "laat haar weg.")
                                  .arg(markName(mark, clock_)));

    control.setTask(QStringLiteral("De opnames van de markeringen worden opgezocht ..."));
    const timeline::TimelineBuilder builder(request.recordingsFolder, durations_, clock_);
    std::vector<timeline::Timeline> ranges;
    std::vector<timeline::PlacementNote> notes;
    QStringList sources;
    for (const usermarks::Mark& mark : marks) {
        ranges.push_back(builder.build(mark.from, mark.to));
        for (const timeline::PlacementNote& note : ranges.back().notes())
            notes.push_back(note);
        for (const timeline::TimelineEntry& entry : ranges.back().entries())
            if (entry.isAudio() && !sources.contains(entry.path))
                sources.append(entry.path);
    }
    QStringList targets{request.target};
    if (request.evidence) {
        const clip::EvidencePaths paths = clip::evidencePathsFor(request.target);
        targets << paths.text << paths.checksums;
    }
    for (const QString& target : targets)
        if (const zendarc::Result<void> refused =
                refuseUnsafeTarget(target, sources, {request.recordingsFolder}, NothingWritten);
            !refused)
            return refused.failure();

    const std::filesystem::path target = FileNames::toPath(request.target);
    ReplacingFile::sweepAbandoned(target.has_parent_path() ? target.parent_path()
                                                           : std::filesystem::path("."));
    // Each source's identity before its audio is read, so the proof's digests are of the
    // bytes the compilation came from (as ExportStretch does).
    clip::SourceIdentities sourcesAsRead;
    if (request.evidence) {
        zendarc::Result<clip::SourceIdentities> identities = clip::identitiesOf(sources);
        if (!identities)
            return identities.failure();
        sourcesAsRead = std::move(*identities);
    }
    control.setTask(QStringLiteral("De compilatie wordt geschreven ..."));
    ReplacingFile staged(target);
    clip::ClipControl clipControl;
    clipControl.cancel = &control.cancelFlag();
    clipControl.progress = [&control](std::int64_t written, std::int64_t total) {
        control.setProgress(written, total);
    };
    zendarc::Result<clip::WrittenCompilation> written =
        clip::CompilationExporter(request.pause).write(ranges, staged, clock_, clipControl);
    if (!written)
        return written.failure();

    ExportedCompilation outcome{std::move(*written), marks, std::nullopt, std::move(notes)};
    zendarc::Result<std::optional<clip::WrittenEvidence>> committed =
        commitClip(staged, request.target,
                   request.evidence ? ProofStager([&](const QString& clipFile) {
                       return clip::stageCompilationEvidence(
                           evidenceRequest(*request.evidence), outcome.compilation,
                           evidenceMarks(marks), clipFile, sourcesAsRead, clock_);
                   })
                                    : ProofStager(),
                   control,
                   {QStringLiteral("De compilatie kon niet onder haar naam %1 bewaard worden: %2"),
                    QStringLiteral(" De compilatie zelf is geschreven.")});
    if (!committed)
        return committed.failure();
    outcome.evidence = std::move(*committed);
    control.setProgress(100);
    return outcome;
}

} // namespace operations
