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
    : m_line(std::move(line)), m_shownFrom(shownFrom), m_shownTo(shownTo),
      m_start(clock.toLocal(m_line.from())) {
    for (const timeline::TimelineEntry& entry : m_line.entries())
        m_rate = std::max(m_rate, entry.isAudio() ? entry.sampleRate : 0);
    QString previousPath;
    for (const timeline::TimelineEntry& entry : m_line.entries()) {
        if (!entry.isAudio() || entry.path == previousPath)
            continue;
        previousPath = entry.path;
        const bool beganBefore = entry.start == m_line.from() && entry.firstFrame > 0;
        if (!beganBefore)
            m_fileStarts.push_back(frameAt(entry.start));
    }
}

AudioSpan SpanTimeline::span() const {
    AudioSpan span{m_start, {}};
    for (const timeline::TimelineEntry& entry : m_line.entries())
        span.parts.push_back({entry.isAudio() ? entry.path : QString(), entry.firstFrame,
                              entry.endFrame, entry.start - m_line.from(),
                              entry.end - m_line.from()});
    return span;
}

qint64 SpanTimeline::frameAt(Instant instant) const {
    if (m_rate == 0 || instant <= m_line.from())
        return 0;
    return timeline::framesIn(instant - m_line.from(), m_rate);
}

Instant SpanTimeline::instantAt(qint64 frame) const {
    if (m_rate == 0 || frame <= 0)
        return m_line.from();
    return m_line.from() + timeline::durationOfFrames(frame, m_rate);
}

std::optional<QString> SpanTimeline::fileAt(qint64 frame) const {
    const auto position = m_line.locate(instantAt(frame));
    if (!position)
        return std::nullopt;
    return position->entry->path;
}

std::optional<qint64> SpanTimeline::frameOf(const QString& fileName, qint64 frame) const {
    for (const timeline::TimelineEntry& entry : m_line.entries())
        if (entry.isAudio() && entry.fileName == fileName && frame >= entry.firstFrame &&
            frame < entry.endFrame)
            return frameAt(entry.start +
                           timeline::durationOfFrames(frame - entry.firstFrame, entry.sampleRate));
    return std::nullopt;
}

std::optional<qint64> SpanTimeline::nextFileStart(qint64 frame) const {
    const auto next = std::upper_bound(m_fileStarts.cbegin(), m_fileStarts.cend(), frame);
    if (next == m_fileStarts.cend())
        return std::nullopt;
    return *next;
}

std::optional<qint64> SpanTimeline::previousFileStart(qint64 frame) const {
    const auto atOrAfter = std::lower_bound(m_fileStarts.cbegin(), m_fileStarts.cend(), frame);
    if (atOrAfter == m_fileStarts.cbegin())
        return std::nullopt;
    return *(atOrAfter - 1);
}
