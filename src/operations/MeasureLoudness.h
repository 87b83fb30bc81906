// The loudness of a stretch of the clock, for the window and the command line alike: the
// integrated loudness, loudness range and true peak of the recordings heard in it, gated as
// one. A recording the stretch holds whole and the index has measured comes from the index;
// the rest is decoded and measured here. Gaps count for nothing (silence is under the gate).
#pragma once

#include "loudness/LoudnessFigures.h"
#include "loudness/RecordingLoudness.h"
#include "operations/JobControl.h"
#include "result/Result.h"
#include "timeline/DurationSource.h"
#include "timeline/LocalClock.h"
#include "timeline/Timeline.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace operations {

struct StretchLoudness {
    loudness::LoudnessFigures figures;
    QStringList fromIndex; // the recordings whose figures the index gave
    QStringList measured;  // the recordings (or parts of them) decoded here
    std::vector<timeline::TimelineEntry> gaps;
};

// A recording's loudness as the index holds it for the file as it is now; nothing when it
// has none.
using IndexedLoudness =
    std::function<std::optional<loudness::RecordingLoudness>(const QString& fileName)>;

class MeasureLoudness {
public:
    MeasureLoudness(timeline::DurationSource& durations, timeline::LocalClock clock);

    // [from, to) of the recordings folder. Fails with NoAudio when no recording lies in it,
    // SourceFailed when one cannot be read where the stretch needs it, Cancelled on cancel.
    zendarc::Result<StretchLoudness> run(const QString& recordingsFolder, timeline::Instant from,
                                         timeline::Instant to, const IndexedLoudness& indexed,
                                         JobControl& control) const;

    // The recording's frames [first, end) decoded and measured; end -1: to the file's end.
    static zendarc::Result<loudness::RecordingLoudness>
    measureFile(const QString& path, std::int64_t first, std::int64_t end, JobControl& control);

private:
    timeline::DurationSource& durations_;
    timeline::LocalClock clock_;
};

// The index's loudness of the folder's recordings, from its cache as it stands (no recording
// is read for it).
IndexedLoudness indexedLoudness(const QString& recordingsFolder);

} // namespace operations
