#include "ui/LedLabel.h"

#include <QFontDatabase>
#include <QPainter>

LedLabel::LedLabel(QWidget* parent, int widthInChars)
    : QWidget(parent), m_widthInChars(qMax(1, widthInChars)) {
    installAccessibleTextFactory();
    QFont led = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    led.setBold(true);
    setFont(led);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LedLabel::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    update();
    notifyAccessibleNameChanged(this);
}

void LedLabel::setWidthInChars(int count) {
    m_widthInChars = qMax(1, count);
    updateGeometry();
    update();
}

void LedLabel::setForeColor(const QColor& color) {
    m_foreColor = color;
    update();
}

QString LedLabel::cellText() const {
    const QString shown = m_text.left(m_widthInChars);
    const auto before = (m_widthInChars - shown.size()) / 2;
    return QString(before, QLatin1Char(' ')) + shown +
           QString(m_widthInChars - before - shown.size(), QLatin1Char(' '));
}

QSize LedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    return {m_widthInChars * (metrics.horizontalAdvance(QLatin1Char('W')) + 2) + 8,
            metrics.height() + 8};
}

void LedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QString cells = cellText();
    const QRectF inner = QRectF(rect()).adjusted(4, 4, -4, -4);
    const qreal cellWidth = inner.width() / m_widthInChars;
    const QColor unlit = m_foreColor.darker(600);
    painter.setFont(font());
    for (int i = 0; i < m_widthInChars; ++i) {
        const QRectF cell(inner.left() + i * cellWidth, inner.top(), cellWidth, inner.height());
        painter.fillRect(cell.adjusted(1, 0, -1, 0), unlit);
        painter.setPen(m_foreColor);
        painter.drawText(cell, Qt::AlignCenter, QString(cells.at(i)));
    }
}
