#include "ui/LedGauge.h"

#include <QPainter>

LedGauge::LedGauge(QWidget* parent, int segments) : QWidget(parent), m_segments(qMax(1, segments)) {
    installAccessibleTextFactory();
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LedGauge::setValue(int value) {
    const int clamped = qBound(Minimum, value, Maximum);
    if (clamped == m_value)
        return;
    m_value = clamped;
    update();
    QAccessibleValueChangeEvent event(this, m_value);
    QAccessible::updateAccessibility(&event);
    Q_EMIT valueChanged(m_value);
}

int LedGauge::litSegments() const {
    return (m_value * m_segments + Maximum / 2) / Maximum;
}

void LedGauge::setBarColor(const QColor& color) {
    m_barColor = color;
    update();
}

void LedGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QRectF inner = QRectF(rect()).adjusted(2, 2, -2, -2);
    const qreal step = inner.width() / m_segments;
    const int lit = litSegments();
    const QColor unlit = m_barColor.darker(500);
    for (int i = 0; i < m_segments; ++i) {
        const QRectF segment(inner.left() + i * step, inner.top(), step, inner.height());
        painter.fillRect(segment.adjusted(0.5, 0, -1.0, 0), i < lit ? m_barColor : unlit);
    }
}
