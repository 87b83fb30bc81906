// Copying a recording whole, byte for byte under its own name, with its proof of origin when
// asked: the operation behind "Volledig bestand". It refuses what the export refuses (the
// recordings folder, anything that is not a regular file), puts the copy and its proof in
// place together, takes away an old proof beside a copy made without one, and sweeps what a
// killed run left in the target's folder first.
#pragma once

#include "clip/Evidence.h"
#include "clip/RecordingPlace.h"
#include "operations/ExportStretch.h"
#include "operations/JobControl.h"
#include "result/Result.h"

#include <QString>
#include <optional>

namespace operations {

struct CopyRequest {
    QString source;
    QString target;
    QString recordingsFolder;
    // With a proof of origin, where the recording lies on the clock.
    std::optional<EvidenceFacts> evidence;
    std::optional<clip::RecordingPlace> place;
};

struct CopiedRecording {
    std::optional<clip::WrittenEvidence> evidence;
};

zendarc::Result<CopiedRecording> copyRecording(const CopyRequest& request, JobControl& control);

} // namespace operations
