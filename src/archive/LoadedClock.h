// Where the frames the audio editor holds lie on the clock: one recording, placed by the
// timeline of its recordings folder, or the span of clock time that "Doorlopend" loads.
// Frame f sounds at origin + f / rate, for frames 0 to frames (the end, exclusive).
#pragma once

#include "timeline/DurationSource.h"
#include "timeline/LocalClock.h"

#include <QString>
#include <optional>

class SpanTimeline;

class LoadedClock {
public:
    LoadedClock(timeline::Instant origin, int sampleRate, qint64 frames);
    static LoadedClock ofSpan(const SpanTimeline& span, qint64 frames);
    // Where frame 0 of the recording at path sounds, by the timeline of its folder: its name
    // gives the hour, the files before it in the hour the rest. Nothing when its name does
    // not follow the recorder's rule or the timeline does not hear it.
    static std::optional<timeline::Instant> originOf(const QString& path,
                                                     timeline::DurationSource& durations,
                                                     const timeline::LocalClock& clock);

    timeline::Instant instantAt(qint64 frame) const;
    // The frame boundary nearest to the instant, within [0, frames].
    qint64 frameAt(timeline::Instant instant) const;
    timeline::Instant first() const { return origin_; }
    timeline::Instant end() const { return instantAt(frames_); }
    bool holds(timeline::Instant instant) const { return instant >= first() && instant <= end(); }

private:
    timeline::Instant origin_ = 0;
    int sampleRate_ = 0;
    qint64 frames_ = 0;
};
