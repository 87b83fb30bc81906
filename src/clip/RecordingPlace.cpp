#include "clip/RecordingPlace.h"

#include "recordings/RecordingName.h"
#include "timeline/TimelineBuilder.h"

#include <QFileInfo>

namespace clip {

using timeline::Instant;

// Negative frames are mirrored, so durationOfFrames gets no negative count: at 48000 Hz, frame
// -24000 lies half a second before start.
Instant RecordingPlace::instantOf(std::int64_t frame) const {
    return frame >= 0 ? start + timeline::durationOfFrames(frame, sampleRate)
                      : start - timeline::durationOfFrames(-frame, sampleRate);
}

std::optional<RecordingPlace> placeOfRecording(const QString& path,
                                               timeline::DurationSource& durations,
                                               const timeline::LocalClock& clock) {
    const QFileInfo file(path);
    const auto named = recordings::parse(file.fileName());
    if (!named)
        return std::nullopt;
    const zendarc::Result<timeline::SourceLength> length = durations.lengthOf(path);
    if (!length || !length->usable())
        return std::nullopt;
    const Instant hourStart = clock.hourStart(named->date, named->hour);
    // The file starts within its hour or after the files before it, so an hour beyond its
    // own length past the hour holds its start.
    const Instant end = hourStart + 2 * timeline::NanosPerHour +
                        timeline::durationOfFrames(length->frames, length->sampleRate);
    const timeline::Timeline line =
        timeline::TimelineBuilder(file.path(), durations, clock).build(hourStart, end);
    for (const timeline::TimelineEntry& entry : line.entries())
        if (entry.isAudio() && entry.fileName == file.fileName())
            return RecordingPlace{
                entry.start - timeline::durationOfFrames(entry.firstFrame, entry.sampleRate),
                entry.sampleRate, entry.endFrame};
    return std::nullopt;
}

} // namespace clip
