// The drawing of the waveform view, in its colours: each channel's lane with its peaks, the
// stretches without a recording, the boundaries between parts, the selection, the cursor
// and the play position; the time ruler's ticks and texts; the information line. Draws what
// it is given and keeps nothing between paints.
#pragma once

#include "audio/editor/WaveformRuler.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <utility>
#include <vector>

class QFontMetrics;
class QPainter;

namespace audio {

struct Peak;

// The frames from viewStart to viewEnd across the width of the area.
struct FrameAxis {
    QRect area;
    qint64 viewStart = 0;
    qint64 viewEnd = 0;

    // The x coordinate of a frame (may lie outside the area).
    double xOf(qint64 frame) const;
};

// What the lanes show; the gaps and boundaries are frames, in order.
struct LaneScene {
    FrameAxis axis;
    int channels = 0;
    qint64 selectionStart = 0;
    qint64 selectionEnd = 0;
    qint64 playPosition = -1; // -1: none
    const std::vector<std::pair<qint64, qint64>>* gaps = nullptr;
    const std::vector<qint64>* boundaries = nullptr;
    // The peaks of each column of the area, columnChannels to a column; null for none.
    const std::vector<Peak>* columns = nullptr;
    std::size_t columnChannels = 0;
    bool decibels = false; // amplitudes on a decibel scale down to -60 dB
};

// The view's black behind everything.
void paintBackground(QPainter& painter, const QRect& area);
void paintLanes(QPainter& painter, const LaneScene& scene);
// The dark strip that the ruler and the information line stand on.
void paintStrip(QPainter& painter, const QRect& area);
// The ruler's ticks over the axis with their texts in mode, each label labelWidth wide.
void paintRulerTicks(QPainter& painter, const QRect& area, const FrameAxis& axis,
                     const WaveformRuler& ruler, const RulerTicks& ticks, int labelWidth, int mode);
struct InfoTexts {
    QString left;
    QString right;
};

// The information line's texts as they fit in width without running into each other. The
// left one (the cursor or the selection) is what a user reads while working: it keeps its
// room and is shortened with an ellipsis only when it alone is too long. The right one (the
// view, which the ruler shows too) stands whole beside it in the first of its forms that
// fits, longest first, or is left out: a time cut short would read as another time.
InfoTexts fitInfoTexts(const QFontMetrics& metrics, int width, const QString& left,
                       const QStringList& rightForms);

// The information line's texts, one at each end.
void paintInfoTexts(QPainter& painter, const QRect& area, const QString& left,
                    const QStringList& rightForms);

} // namespace audio
