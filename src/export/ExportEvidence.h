// The proof of origin of the export dialog's saves: where the saved stretch of a recording
// lies on the clock, and the text and checksum file beside the saved file, in the form the
// command line writes them.
#pragma once

#include "clip/Evidence.h"
#include "clip/RecordingPlace.h"
#include "timeline/DurationSource.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

struct EvidenceSettings {
    // [Station] Name of the settings file in use, read at the moment of saving.
    std::function<QString()> station;
    // The recordings' lengths, to place a recording on the clock.
    timeline::DurationSource* durations = nullptr;
    std::function<QDateTime()> now;
};

// A stretch [firstFrame, endFrame) of a recording, saved as target, asked for as
// [askedFirst, askedEnd) before pre- and post-roll widened it.
struct SavedStretch {
    QString source;
    QString target;
    clip::RecordingPlace place;
    std::int64_t firstFrame = 0;
    std::int64_t endFrame = 0;
    std::int64_t askedFirst = 0;
    std::int64_t askedEnd = 0;
    int channels = 0;
};

zendarc::Result<clip::WrittenEvidence> writeStretchEvidence(const SavedStretch& stretch,
                                                            const EvidenceSettings& settings,
                                                            const timeline::LocalClock& clock);
