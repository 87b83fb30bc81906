/*
 * Clamps and stores a value, then schedules a repaint, informs assistive technology and emits the
 * signal, in that order. Setting the value already held does none of this.
 */
#include "ui/LedGauge.h"

#include <QPainter>

LedGauge::LedGauge(QWidget* parent, int segments) : QWidget(parent), segments_(qMax(1, segments)) {
    installAccessibleTextFactory();
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LedGauge::setValue(int value) {
    const int clamped = qBound(Minimum, value, Maximum);
    if (clamped == value_)
        return;
    value_ = clamped;
    update();
    QAccessibleValueChangeEvent event(this, value_);
    QAccessible::updateAccessibility(&event);
    Q_EMIT valueChanged(value_);
}

int LedGauge::litSegments() const {
    // Adding half of Maximum rounds to the nearest segment: with 24 segments, a value of 2 gives
    // (48 + 50) / 100 = 0 and 3 gives (72 + 50) / 100 = 1.
    return (value_ * segments_ + Maximum / 2) / Maximum;
}

void LedGauge::setBarColor(const QColor& color) {
    barColor_ = color;
    update();
}

void LedGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QRectF inner = QRectF(rect()).adjusted(2, 2, -2, -2);
    const qreal step = inner.width() / segments_;
    const int lit = litSegments();
    const QColor unlit = barColor_.darker(500);
    for (int i = 0; i < segments_; ++i) {
        const QRectF segment(inner.left() + i * step, inner.top(), step, inner.height());
        painter.fillRect(segment.adjusted(0.5, 0, -1.0, 0), i < lit ? barColor_ : unlit);
    }
}
