#include "operations/ClipCommit.h"

#include "files/FileNames.h"
#include "operations/ExportStretch.h"
#include "result/FailureLog.h"

namespace operations {

using zendarc::FailureKind;

zendarc::Result<std::optional<clip::WrittenEvidence>>
commitClip(ReplacingFile& staged, const QString& target, const ProofStager& stageProof,
           JobControl& control, const ClipCommitTexts& texts) {
    std::optional<clip::StagedEvidence> proof;
    if (stageProof) {
        control.setTask(QStringLiteral("De controlegegevens worden geschreven ..."));
        zendarc::Result<clip::StagedEvidence> staging =
            stageProof(FileNames::fromPath(staged.temporary()));
        if (!staging)
            return zendarc::withKind(
                zendarc::failure(zendarc::messageText(staging.failure()) +
                                     QStringLiteral(" Er is niets geschreven."),
                                 zendarc::detailText(staging.failure())),
                staging.failure().kind);
        proof.emplace(std::move(*staging));
    }
    if (control.cancelled())
        return zendarc::Failure{"Het schrijven werd afgebroken; er is niets bewaard.",
                                target.toStdString() + ": cancelled", FailureKind::Cancelled};
    if (!staged.commit())
        return zendarc::withKind(
            zendarc::failure(texts.notSaved.arg(target, staged.error()),
                             target + QStringLiteral(": ") + staged.systemError()),
            FailureKind::WriteFailed);
    if (!proof) {
        removeStaleEvidence(target);
        return std::optional<clip::WrittenEvidence>();
    }
    if (const zendarc::Result<void> committed = proof->commit(); !committed)
        return zendarc::failure(zendarc::messageText(committed.failure()) + texts.writtenItself,
                                zendarc::detailText(committed.failure()));
    return std::optional<clip::WrittenEvidence>(proof->written);
}

} // namespace operations
