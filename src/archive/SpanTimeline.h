// The stretch of clock time the main window shows in one go when "Doorlopend" is on: the
// chosen hour with the hour before and the hour after it, so a selection can run on into
// either. It maps the span's frames (one rate for the whole span, the highest among its files)
// to clock instants and to the files that sound then, and gives the editor the parts to load.
#pragma once

#include "audio/api/AudioSpan.h"
#include "timeline/DurationSource.h"
#include "timeline/LocalClock.h"
#include "timeline/Timeline.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class SpanTimeline {
public:
    // The three hours [hour - 1, hour + 2) around the given hour of date, from folder.
    static SpanTimeline around(const QString& folder, timeline::DurationSource& durations,
                               const timeline::LocalClock& clock, const QDate& date, int hour);

    SpanTimeline(timeline::Timeline line, timeline::Instant shownFrom, timeline::Instant shownTo,
                 const timeline::LocalClock& clock);

    const timeline::Timeline& line() const { return line_; }
    // The parts in order, gaps with an empty path.
    AudioSpan span() const;
    // The span's frame rate: the highest among its files, 0 without audio.
    int sampleRate() const { return sampleRate_; }
    bool hasAudio() const { return sampleRate_ > 0; }

    qint64 frameAt(timeline::Instant instant) const;
    timeline::Instant instantAt(qint64 frame) const;
    // The chosen hour, in span frames.
    qint64 shownFirstFrame() const { return frameAt(shownFrom_); }
    qint64 shownEndFrame() const { return frameAt(shownTo_); }

    // The recording that sounds at a span frame; nothing in a gap or outside the span.
    std::optional<QString> fileAt(qint64 frame) const;
    // Where frame `frame` of the recording named fileName lies in the span.
    std::optional<qint64> frameOf(const QString& fileName, qint64 frame) const;
    // The frames at which a recording begins, in order: its first entry on the line. A file
    // that began before the span does not begin in it.
    const std::vector<qint64>& fileStarts() const { return fileStarts_; }
    std::optional<qint64> nextFileStart(qint64 frame) const;
    std::optional<qint64> previousFileStart(qint64 frame) const;

private:
    timeline::Timeline line_;
    timeline::Instant shownFrom_ = 0;
    timeline::Instant shownTo_ = 0;
    QDateTime startTime_;
    int sampleRate_ = 0;
    std::vector<qint64> fileStarts_;
};
