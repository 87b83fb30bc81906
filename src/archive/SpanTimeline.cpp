/*
 * Lays three hours of recordings on one frame axis and converts between frames, clock instants and
 * files. around() builds the timeline, and the constructor derives the rate and the file starts
 * from it; the conversions then measure from line_.from(), which is frame 0. Without audio the
 * rate is 0, and frameAt and instantAt fall back to the span's start.
 */
#include "archive/SpanTimeline.h"

#include "timeline/TimelineBuilder.h"

#include <algorithm>

using timeline::Instant;

SpanTimeline SpanTimeline::around(const QString& folder, timeline::DurationSource& durations,
                                  const timeline::LocalClock& clock, const QDate& date, int hour) {
    const Instant shownFrom = clock.hourStart(date, hour);
    const Instant shownTo = shownFrom + timeline::NanosPerHour;
    const Instant from = shownFrom - timeline::NanosPerHour;
    const Instant to = shownTo + timeline::NanosPerHour;
    return SpanTimeline(timeline::TimelineBuilder(folder, durations, clock).build(from, to),
                        shownFrom, shownTo, clock);
}

SpanTimeline::SpanTimeline(timeline::Timeline line, Instant shownFrom, Instant shownTo,
                           const timeline::LocalClock& clock)
    : line_(std::move(line)), shownFrom_(shownFrom), shownTo_(shownTo),
      startTime_(clock.toLocal(line_.from())) {
    // The rate must be known before the second loop, since frameAt gives 0 for every instant while
    // it is 0.
    for (const timeline::TimelineEntry& entry : line_.entries())
        sampleRate_ = std::max(sampleRate_, entry.isAudio() ? entry.sampleRate : 0);
    QString previousPath;
    for (const timeline::TimelineEntry& entry : line_.entries()) {
        // A recording cut into several entries in a row, also with gaps between them, counts once,
        // at its first.
        if (!entry.isAudio() || entry.path == previousPath)
            continue;
        previousPath = entry.path;
        const bool beganBefore = entry.start == line_.from() && entry.firstFrame > 0;
        if (!beganBefore)
            fileStarts_.push_back(frameAt(entry.start));
    }
}

AudioSpan SpanTimeline::span() const {
    AudioSpan span{startTime_, {}};
    for (const timeline::TimelineEntry& entry : line_.entries())
        span.parts.push_back({entry.isAudio() ? entry.path : QString(), entry.firstFrame,
                              entry.endFrame, entry.start - line_.from(),
                              entry.end - line_.from()});
    return span;
}

qint64 SpanTimeline::frameAt(Instant instant) const {
    if (sampleRate_ == 0 || instant <= line_.from())
        return 0;
    // At 48000 Hz the chosen hour, one hour into the span, begins at frame 172800000.
    return timeline::framesIn(instant - line_.from(), sampleRate_);
}

Instant SpanTimeline::instantAt(qint64 frame) const {
    if (sampleRate_ == 0 || frame <= 0)
        return line_.from();
    return line_.from() + timeline::durationOfFrames(frame, sampleRate_);
}

std::optional<QString> SpanTimeline::fileAt(qint64 frame) const {
    const auto position = line_.locate(instantAt(frame));
    if (!position)
        return std::nullopt;
    return position->entry->path;
}

std::optional<qint64> SpanTimeline::frameOf(const QString& fileName, qint64 frame) const {
    // frame counts at the file's own rate, so it goes through time: at 44100 Hz, 44100 frames past
    // firstFrame is one second, or 48000 frames in a 48000 Hz span.
    for (const timeline::TimelineEntry& entry : line_.entries())
        if (entry.isAudio() && entry.fileName == fileName && frame >= entry.firstFrame &&
            frame < entry.endFrame)
            return frameAt(entry.start +
                           timeline::durationOfFrames(frame - entry.firstFrame, entry.sampleRate));
    return std::nullopt;
}

std::optional<qint64> SpanTimeline::nextFileStart(qint64 frame) const {
    // Strictly later: with starts 0 and 100, frame 0 gives 100 and frame 100 gives nothing.
    const auto next = std::upper_bound(fileStarts_.cbegin(), fileStarts_.cend(), frame);
    if (next == fileStarts_.cend())
        return std::nullopt;
    return *next;
}

std::optional<qint64> SpanTimeline::previousFileStart(qint64 frame) const {
    // Strictly earlier: with the same starts, frame 100 gives 0 and frame 0 gives nothing.
    const auto atOrAfter = std::lower_bound(fileStarts_.cbegin(), fileStarts_.cend(), frame);
    if (atOrAfter == fileStarts_.cbegin())
        return std::nullopt;
    return *(atOrAfter - 1);
}
