// The last step of every export that writes a clip beside its name: its proof is staged from
// the written clip, a cancel before the renames leaves nothing, then the clip and its proof are
// put in place together; a clip put in place without a proof takes an old proof of its name
// away, so no proof ever describes other audio than the file beside it.
#pragma once

#include "clip/Evidence.h"
#include "files/ReplacingFile.h"
#include "operations/JobControl.h"
#include "result/Result.h"

#include <QString>
#include <functional>
#include <optional>

namespace operations {

// What the user reads when the clip could not be renamed into place ("%1" the target, "%2"
// the reason), and what follows a proof that could not be: the clip itself is there.
struct ClipCommitTexts {
    QString notSaved;
    QString writtenItself;
};

// Stages the proof of the clip written to the file of that name (its temporary one).
using ProofStager = std::function<zendarc::Result<clip::StagedEvidence>(const QString& clip)>;

// stageProof empty: the clip goes without a proof. The written proof's files, if any.
zendarc::Result<std::optional<clip::WrittenEvidence>>
commitClip(ReplacingFile& staged, const QString& target, const ProofStager& stageProof,
           JobControl& control, const ClipCommitTexts& texts);

} // namespace operations
