// Exporting a compilation of marks as one WAV file, for the window and the command line
// alike: the clock range of each range mark, across files and hours, in clock order, with a
// pause of silence between the pieces, and optionally a proof of origin that lists each piece
// with its clock range, its note and its sources. A moment has no length, so a compilation
// takes range marks only and refuses moments by name. The protections are those of
// ExportStretch: never into the recordings folder, over a source or over anything but a
// regular file; the file and its proof staged and put in place together; nothing left after
// a cancel or a failure.
#pragma once

#include "clip/CompilationExporter.h"
#include "clip/Evidence.h"
#include "operations/ExportStretch.h"
#include "operations/JobControl.h"
#include "result/Result.h"
#include "timeline/DurationSource.h"
#include "timeline/LocalClock.h"
#include "usermarks/Mark.h"

#include <QString>
#include <optional>
#include <vector>

namespace operations {

inline constexpr units::Duration MaximumCompilationPause = 5 * units::NanosPerSecond;

struct CompilationRequest {
    QString target;
    // Protected always; every piece is read from it.
    QString recordingsFolder;
    // In any order; written in clock order.
    std::vector<usermarks::Mark> marks;
    // Silence between two pieces, 0 to MaximumCompilationPause.
    units::Duration pause = 0;
    std::optional<EvidenceFacts> evidence;
};

struct ExportedCompilation {
    clip::WrittenCompilation compilation;
    std::vector<usermarks::Mark> marks; // in the order of compilation.pieces
    std::optional<clip::WrittenEvidence> evidence;
    std::vector<timeline::PlacementNote> notes;
};

class ExportCompilation {
public:
    ExportCompilation(timeline::DurationSource& durations, timeline::LocalClock clock);

    zendarc::Result<ExportedCompilation> run(const CompilationRequest& request,
                                             JobControl& control) const;

private:
    timeline::DurationSource& durations_;
    timeline::LocalClock clock_;
};

} // namespace operations
