#include "archive/LoadedClock.h"

#include "archive/SpanTimeline.h"
#include "recordings/RecordingName.h"
#include "timeline/TimelineBuilder.h"

#include <QFileInfo>
#include <algorithm>

LoadedClock::LoadedClock(timeline::Instant origin, int sampleRate, qint64 frames)
    : origin_(origin), sampleRate_(sampleRate), frames_(std::max<qint64>(frames, 0)) {}

LoadedClock LoadedClock::ofSpan(const SpanTimeline& span, qint64 frames) {
    return LoadedClock(span.instantAt(0), span.sampleRate(), frames);
}

std::optional<timeline::Instant> LoadedClock::originOf(const QString& path,
                                                       timeline::DurationSource& durations,
                                                       const timeline::LocalClock& clock) {
    const QFileInfo file(path);
    const auto named = recordings::parse(file.fileName());
    if (!named)
        return std::nullopt;
    // A recording may run on past its hour; two hours hold every part of it that the
    // timeline places from its name.
    const timeline::Instant hourStart = clock.hourStart(named->date, named->hour);
    const timeline::Timeline line = timeline::TimelineBuilder(file.path(), durations, clock)
                                        .build(hourStart, hourStart + 2 * timeline::NanosPerHour);
    for (const timeline::TimelineEntry& entry : line.entries())
        if (entry.isAudio() && entry.fileName == file.fileName() && entry.sampleRate > 0)
            return entry.start - timeline::durationOfFrames(entry.firstFrame, entry.sampleRate);
    return std::nullopt;
}

timeline::Instant LoadedClock::instantAt(qint64 frame) const {
    if (sampleRate_ <= 0 || frame <= 0)
        return origin_;
    return origin_ + timeline::durationOfFrames(frame, sampleRate_);
}

qint64 LoadedClock::frameAt(timeline::Instant instant) const {
    if (sampleRate_ <= 0 || instant <= origin_)
        return 0;
    return std::min<qint64>(timeline::framesIn(instant - origin_, sampleRate_), frames_);
}
