// How the waveform view reads frames as times: the texts of positions and lengths that the
// time ruler, the information line and screen readers show, and where the ruler's ticks
// fall. A mode is one of WaveformView::TimeMode. In a span of clock time (a valid
// clockStart) positions read as the time of day; lengths always count from zero.
#pragma once

#include "units/Instant.h"

#include <QDateTime>
#include <QString>

namespace audio {

// The ruler's ticks: one every step frames, from first on (which may lie before the view).
struct RulerTicks {
    qint64 first = 0;
    qint64 step = 1;
};

class WaveformRuler {
public:
    WaveformRuler(int sampleRate, const QDateTime& clockStart)
        : sampleRate_(sampleRate), clockStart_(clockStart) {}

    // A position as the ruler shows it; the time of day in a span.
    QString positionText(qint64 frame, int mode) const;
    // A position on the information line: in a span with its date, unless it is the date of
    // sameDayAs.
    QString infoPositionText(qint64 frame, int mode, qint64 sameDayAs = -1) const;
    // A length: clock time from zero, also in a span.
    QString lengthText(qint64 frames, int mode) const;

    // The finest step that reads well (1, 2 or 5 times a power of ten frames, or a round
    // clock time) at which a label of labelWidth pixels fits between two ticks, when width
    // pixels show the frames from viewStart to viewEnd. In a span the ticks fall on round
    // times of day, wherever the span starts.
    RulerTicks ticks(qint64 viewStart, qint64 viewEnd, int width, int labelWidth, int mode) const;

private:
    // From frame 0; frames >= 0.
    units::Duration durationOf(qint64 frames) const;
    qint64 millisecondsOf(qint64 frame) const;

    int sampleRate_;
    QDateTime clockStart_;
};

} // namespace audio
