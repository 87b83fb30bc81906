/*
 * Draws one mark inside a rectangle, scaled to its shorter side. Pen, brush and antialiasing are
 * set between save() and restore(), so the caller's painter comes back as it was.
 */
#include "ui/MarkShape.h"

#include <QPainter>
#include <QPainterPath>

void paintMark(QPainter& painter, const QRect& area, MarkShape shape, const QColor& color) {
    if (shape == MarkShape::None || area.width() < 3 || area.height() < 3)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = std::min(area.width(), area.height());
    // A 9-pixel area at 0 has its centre at 4, so the box starts at 4 - 4.5 + 0.5 = 0 and is 8
    // wide.
    const QRectF box(area.center().x() - side / 2.0 + 0.5, area.center().y() - side / 2.0 + 0.5,
                     side - 1, side - 1);
    QPen pen(color, std::max(1.0, side / 6.0));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (shape) {
    case MarkShape::FilledCircle:
        painter.setBrush(color);
        painter.drawEllipse(box);
        break;
    case MarkShape::HalfCircle: {
        painter.drawEllipse(box);
        QPainterPath left;
        left.moveTo(box.center());
        // Angles run counter-clockwise from three o'clock: from 90, a sweep of 180 covers the left
        // half.
        left.arcTo(box, 90, 180);
        left.closeSubpath();
        painter.fillPath(left, color);
        break;
    }
    case MarkShape::HollowCircle:
        painter.drawEllipse(box);
        break;
    case MarkShape::Bar:
        pen.setWidthF(std::max(2.0, side / 4.0));
        painter.setPen(pen);
        painter.drawLine(QPointF(box.left(), box.center().y()),
                         QPointF(box.right(), box.center().y()));
        break;
    case MarkShape::Cross:
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomLeft());
        break;
    case MarkShape::None:
        break;
    }
    painter.restore();
}
