/*
 * Draws both icons with QPainter calls in grid coordinates. Each public function hands its
 * painting function to paintedIcon(), which runs it once per size on a transparent pixmap and
 * collects the results in one QIcon. Later shapes cover earlier ones, so the order of the drawing
 * steps matters.
 */
#include "ExportIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <functional>

namespace {

// Both pictures are drawn on a 32 x 32 grid and scaled to each size the icon offers.
constexpr int GridSize = 32;
constexpr int IconSizes[] = {16, 24, 32, 48};

QIcon paintedIcon(const std::function<void(QPainter&)>& paint) {
    QIcon icon;
    for (int size : IconSizes) {
        QPixmap pixmap(size, size);
        // A new pixmap holds undefined pixels, so it is cleared before painting.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Grid units become pixels here: at size 16 the factor is 0.5, so grid point (16, 30)
        // lands on (8, 15). Pen widths scale along.
        painter.scale(qreal(size) / GridSize, qreal(size) / GridSize);
        paint(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void paintDownwardArrow(QPainter& painter, const QColor& fill) {
    const QPolygonF arrow({{13.0, 14.0},
                           {19.0, 14.0},
                           {19.0, 21.0},
                           {24.0, 21.0},
                           {16.0, 30.0},
                           {8.0, 21.0},
                           {13.0, 21.0}});
    painter.setPen(QPen(Qt::black, 1.0));
    painter.setBrush(fill);
    painter.drawPolygon(arrow);
}

void paintFloppyDisk(QPainter& painter) {
    QPainterPath body;
    body.moveTo(2, 2);
    body.lineTo(27, 2);
    // The slanted line from (27, 2) to (30, 5) cuts off the top right corner.
    body.lineTo(30, 5);
    body.lineTo(30, 30);
    body.lineTo(2, 30);
    body.closeSubpath();
    painter.setPen(QPen(QColor(0, 0, 64), 1.0));
    painter.setBrush(QColor(0, 0, 128));
    painter.drawPath(body);

    // Metal shutter with its slot.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(192, 192, 192));
    painter.drawRect(QRectF(8, 2, 16, 10));
    // The slot takes the body's colour, so it looks like a hole through the shutter.
    painter.setBrush(QColor(0, 0, 128));
    painter.drawRect(QRectF(18, 4, 4, 6));

    // Paper label.
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(6, 16, 20, 13));
    // The pen is still off from the shutter, and without one the line would not show.
    painter.setPen(QPen(QColor(128, 128, 128), 1.0));
    painter.drawLine(QPointF(8, 19.5), QPointF(24, 19.5));

    // Drawn last because it overlaps the label.
    paintDownwardArrow(painter, QColor(220, 0, 0));
}

void paintExitDoor(QPainter& painter) {
    // Door frame with the dark opening.
    painter.setPen(QPen(QColor(64, 32, 0), 1.5));
    painter.setBrush(QColor(32, 32, 32));
    painter.drawRect(QRectF(4, 3, 16, 27));

    // The door leaf swung open towards the viewer, hinged on the frame's left side.
    const QPolygonF leaf({{4.0, 3.0}, {12.0, 6.0}, {12.0, 31.0}, {4.0, 30.0}});
    painter.setBrush(QColor(160, 96, 32));
    painter.drawPolygon(leaf);
    painter.setBrush(QColor(230, 200, 60));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(10.5, 18.0), 1.2, 1.2);

    // Arrow leaving through the opening.
    const QPolygonF arrow({{14.0, 14.0},
                           {22.0, 14.0},
                           {22.0, 9.0},
                           {31.0, 17.0},
                           {22.0, 25.0},
                           {22.0, 20.0},
                           {14.0, 20.0}});
    // The tip at x 31 lies well past the frame's right edge at x 20, which makes the arrow read as
    // leaving.
    painter.setPen(QPen(Qt::black, 1.0));
    painter.setBrush(QColor(0, 160, 0));
    painter.drawPolygon(arrow);
}

} // namespace

QIcon floppyDiskIcon() {
    return paintedIcon(paintFloppyDisk);
}

QIcon exitDoorIcon() {
    return paintedIcon(paintExitDoor);
}
