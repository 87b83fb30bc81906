/*
 * Paints text as a row of equally wide cells, each with a dim background and one character.
 * Painting works from the padded cell text, while screen readers get the full text, including what
 * is cut off.
 */
#include "ui/LedLabel.h"

#include <QFontDatabase>
#include <QPainter>

LedLabel::LedLabel(QWidget* parent, int widthInChars)
    : QWidget(parent), widthInChars_(qMax(1, widthInChars)) {
    installAccessibleTextFactory();
    QFont led = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    led.setBold(true);
    setFont(led);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LedLabel::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    update();
    notifyAccessibleNameChanged(this);
}

void LedLabel::setWidthInChars(int count) {
    widthInChars_ = qMax(1, count);
    // The size hint depends on the cell count, so the layout must be told; a new text leaves the
    // size alone.
    updateGeometry();
    update();
}

void LedLabel::setForeColor(const QColor& color) {
    foreColor_ = color;
    update();
}

QString LedLabel::cellText() const {
    const QString shown = text_.left(widthInChars_);
    // An odd blank goes to the right: "ABC" in 8 cells gets 2 before and 3 after. The result has
    // exactly one character per cell, which paintEvent relies on when indexing.
    const auto before = (widthInChars_ - shown.size()) / 2;
    return QString(before, QLatin1Char(' ')) + shown +
           QString(widthInChars_ - before - shown.size(), QLatin1Char(' '));
}

QSize LedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    // The 2 leaves a pixel on both sides of each cell, the 8 covers the 4 pixel margins in
    // paintEvent.
    return {widthInChars_ * (metrics.horizontalAdvance(QLatin1Char('W')) + 2) + 8,
            metrics.height() + 8};
}

void LedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QString cells = cellText();
    const QRectF inner = QRectF(rect()).adjusted(4, 4, -4, -4);
    const qreal cellWidth = inner.width() / widthInChars_;
    const QColor unlit = foreColor_.darker(600);
    painter.setFont(font());
    for (int i = 0; i < widthInChars_; ++i) {
        const QRectF cell(inner.left() + i * cellWidth, inner.top(), cellWidth, inner.height());
        painter.fillRect(cell.adjusted(1, 0, -1, 0), unlit);
        painter.setPen(foreColor_);
        painter.drawText(cell, Qt::AlignCenter, QString(cells.at(i)));
    }
}
