#include "audio/editor/WaveformPainting.h"

#include "audio/decode/PeakStore.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace audio {

namespace {

const QColor background(0, 0, 0);
const QColor wave(255, 255, 0);
const QColor centreLine(96, 96, 0);
const QColor selectionFill(70, 70, 110);
const QColor selectionEdge(255, 255, 255);
const QColor playLine(255, 40, 40);
const QColor rulerBackground(28, 28, 28);
const QColor laneSeparator(60, 60, 60);
const QColor gapFill(34, 34, 52);
const QColor gapLine(90, 90, 130);
const QColor boundaryMark(0, 170, 220);

constexpr double DecibelFloor = -60.0;

double levelToY(int sample, double centre, double halfHeight, bool decibels) {
    double level = sample / 32768.0;
    if (decibels) {
        const double magnitude = std::abs(level);
        const double inDecibels = magnitude > 0 ? 20.0 * std::log10(magnitude) : DecibelFloor;
        const double scaled = std::max(0.0, (inDecibels - DecibelFloor) / -DecibelFloor);
        level = level < 0 ? -scaled : scaled;
    }
    return centre - level * halfHeight;
}

void paintPeaks(QPainter& painter, const LaneScene& scene, double laneHeight) {
    const FrameAxis& axis = scene.axis;
    const QRect& area = axis.area;
    painter.setPen(wave);
    const std::size_t width = scene.columnChannels;
    const int lanes = std::min<int>(scene.channels, static_cast<int>(width));
    // Columns wholly inside a gap keep the gap's own flat line.
    std::vector<bool> inGap(static_cast<std::size_t>(area.width()), false);
    for (const auto& [start, end] : *scene.gaps) {
        const int from = std::max(0, static_cast<int>(std::ceil(axis.xOf(start))) - area.left());
        const int to =
            std::min(area.width(), static_cast<int>(std::floor(axis.xOf(end))) - area.left());
        for (int x = from; x < to; ++x)
            inGap[static_cast<std::size_t>(x)] = true;
    }
    const std::vector<Peak>& columns = *scene.columns;
    for (int x = 0; x < area.width(); ++x) {
        if (inGap[static_cast<std::size_t>(x)])
            continue;
        for (int channel = 0; channel < lanes; ++channel) {
            const Peak& peak =
                columns[static_cast<std::size_t>(x) * width + static_cast<std::size_t>(channel)];
            if (peak.empty())
                continue;
            const double centre = area.top() + laneHeight * (channel + 0.5);
            const double half = laneHeight / 2 - 1;
            const double top = levelToY(peak.max, centre, half, scene.decibels);
            const double bottom = levelToY(peak.min, centre, half, scene.decibels);
            painter.drawLine(QPointF(area.left() + x + 0.5, top),
                             QPointF(area.left() + x + 0.5, std::max(bottom, top + 1)));
        }
    }
}

} // namespace

double FrameAxis::xOf(qint64 frame) const {
    const double span = static_cast<double>(std::max<qint64>(viewEnd - viewStart, 1));
    return area.left() + static_cast<double>(frame - viewStart) * area.width() / span;
}

void paintBackground(QPainter& painter, const QRect& area) {
    painter.fillRect(area, background);
}

void paintLanes(QPainter& painter, const LaneScene& scene) {
    const FrameAxis& axis = scene.axis;
    const QRect& area = axis.area;
    const bool hasSelection = scene.selectionEnd > scene.selectionStart;
    painter.save();
    painter.setClipRect(area);
    for (const auto& [start, end] : *scene.gaps) {
        const double left = std::max(axis.xOf(start), double(area.left()));
        const double right = std::min(axis.xOf(end), double(area.right() + 1));
        if (right > left)
            painter.fillRect(QRectF(left, area.top(), right - left, area.height()), gapFill);
    }
    if (hasSelection) {
        const double left = std::max(axis.xOf(scene.selectionStart), double(area.left()));
        const double right = std::min(axis.xOf(scene.selectionEnd), double(area.right() + 1));
        if (right > left)
            painter.fillRect(QRectF(left, area.top(), right - left, area.height()), selectionFill);
    }
    const double laneHeight = double(area.height()) / scene.channels;
    for (int channel = 0; channel < scene.channels; ++channel) {
        const double centre = area.top() + laneHeight * (channel + 0.5);
        painter.setPen(centreLine);
        painter.drawLine(QPointF(area.left(), centre), QPointF(area.right(), centre));
        if (channel > 0) {
            painter.setPen(laneSeparator);
            const double top = area.top() + laneHeight * channel;
            painter.drawLine(QPointF(area.left(), top), QPointF(area.right(), top));
        }
    }
    if (scene.columns != nullptr)
        paintPeaks(painter, scene, laneHeight);
    // Gaps hold no recording: a flat line of their own colour over the background.
    for (const auto& [start, end] : *scene.gaps) {
        const double left = std::max(axis.xOf(start), double(area.left()));
        const double right = std::min(axis.xOf(end), double(area.right() + 1));
        if (right <= left)
            continue;
        painter.setPen(gapLine);
        for (int channel = 0; channel < scene.channels; ++channel) {
            const double centre = area.top() + laneHeight * (channel + 0.5);
            painter.drawLine(QPointF(left, centre), QPointF(right, centre));
        }
    }
    painter.setPen(QPen(boundaryMark, 1, Qt::DashLine));
    for (const qint64 boundary : *scene.boundaries) {
        if (boundary < axis.viewStart || boundary > axis.viewEnd)
            continue;
        const double x = axis.xOf(boundary);
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
    painter.setPen(QPen(selectionEdge, 1));
    const double cursorX = axis.xOf(scene.selectionStart);
    painter.drawLine(QPointF(cursorX, area.top()), QPointF(cursorX, area.bottom()));
    if (hasSelection) {
        const double endX = axis.xOf(scene.selectionEnd);
        painter.drawLine(QPointF(endX, area.top()), QPointF(endX, area.bottom()));
    }
    if (scene.playPosition >= 0) {
        painter.setPen(QPen(playLine, 1));
        const double x = axis.xOf(scene.playPosition);
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
    painter.restore();
}

void paintStrip(QPainter& painter, const QRect& area) {
    painter.fillRect(area, rulerBackground);
}

void paintRulerTicks(QPainter& painter, const QRect& area, const FrameAxis& axis,
                     const WaveformRuler& ruler, const RulerTicks& ticks, int labelWidth,
                     int mode) {
    painter.setPen(wave);
    for (qint64 tick = ticks.first; tick <= axis.viewEnd; tick += ticks.step) {
        const double x = axis.xOf(tick);
        if (x < area.left() - labelWidth)
            continue;
        painter.drawLine(QPointF(x, area.bottom() - 5), QPointF(x, area.bottom()));
        painter.drawText(QRectF(x + 3, area.top(), labelWidth, area.height() - 4),
                         Qt::AlignLeft | Qt::AlignVCenter, ruler.positionText(tick, mode));
    }
}

InfoTexts fitInfoTexts(const QFontMetrics& metrics, int width, const QString& left,
                       const QStringList& rightForms) {
    constexpr int Gap = 16;
    const int leftWidth = metrics.horizontalAdvance(left);
    if (leftWidth > width)
        return {metrics.elidedText(left, Qt::ElideRight, width), {}};
    for (const QString& right : rightForms)
        if (leftWidth + Gap + metrics.horizontalAdvance(right) <= width)
            return {left, right};
    return {left, {}};
}

void paintInfoTexts(QPainter& painter, const QRect& area, const QString& left,
                    const QStringList& rightForms) {
    painter.setPen(wave);
    const QRect text = area.adjusted(4, 0, -4, 0);
    const InfoTexts fitted = fitInfoTexts(painter.fontMetrics(), text.width(), left, rightForms);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, fitted.left);
    painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, fitted.right);
}

} // namespace audio
