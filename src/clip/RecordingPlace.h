// Where one recording lies on the clock: the instant its first frame sounds, placed by the
// timeline's rules (its name, the files before it in its hour), with its rate and length.
#pragma once

#include "timeline/DurationSource.h"
#include "timeline/LocalClock.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace clip {

struct RecordingPlace {
    timeline::Instant start = 0; // where frame 0 of the file sounds
    int sampleRate = 0;
    std::int64_t frames = 0;

    timeline::Instant instantOf(std::int64_t frame) const;
};

// Nothing when the name does not follow the recorder's rule, the file cannot be decoded, or
// another recording of its hour covers it wholly.
std::optional<RecordingPlace> placeOfRecording(const QString& path,
                                               timeline::DurationSource& durations,
                                               const timeline::LocalClock& clock);

} // namespace clip
