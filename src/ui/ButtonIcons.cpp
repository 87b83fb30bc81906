/*
 * Builds each button picture in code by handing a drawing function to one shared renderer, which
 * runs it once per pixmap size and collects the results in a QIcon. The drawing functions work in
 * grid units and know nothing of pixels. Shared shapes such as the disk and the magnifier are
 * painted first, and the picture's own marks go on top. Nothing is cached, so every call renders
 * its icon anew.
 */
#include "ui/ButtonIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <functional>

namespace {

using Drawing = std::function<void(QPainter&)>;

// Every picture is drawn on a 32 x 32 grid and rendered at a few sizes.
QIcon drawn(const Drawing& draw) {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        // A new pixmap has undefined contents, so it must be cleared before a picture that leaves
        // parts uncovered.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Maps the grid to the pixmap, pen widths included: at size 16 the factor is 0.5, so a pen
        // of 2.5 comes out 1.25 pixels wide.
        painter.scale(size / 32.0, size / 32.0);
        draw(painter);
        // Painting has to finish before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The lens is centred on (13, 13) with radius 9, so signs drawn on it afterwards must stay around
// that point. The handle starts at (20, 20), about 9.9 from the centre and so right at the rim.
// The pen and brush stay changed for the caller.
void magnifier(QPainter& painter) {
    painter.setPen(QPen(QColor(40, 40, 40), 2.5));
    painter.setBrush(QColor(200, 230, 255));
    painter.drawEllipse(QPointF(13, 13), 9, 9);
    painter.setPen(QPen(QColor(120, 70, 20), 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(20, 20), QPointF(28, 28));
}

// The tip lies halfway down the right side of the area. The path is filled without an outline, so
// the painter's current pen has no effect.
void playTriangle(QPainter& painter, const QRectF& area, const QColor& color) {
    QPainterPath path;
    path.moveTo(area.topLeft());
    path.lineTo(area.right(), area.center().y());
    path.lineTo(area.bottomLeft());
    path.closeSubpath();
    painter.fillPath(path, color);
}

// Leaves a white label from (6, 15) to (26, 28) as the space for the caller's symbol. The caller
// must set its own pen and brush, since the disk's colours remain active.
void floppyDisk(QPainter& p) {
    p.setPen(QPen(QColor(20, 20, 60), 1.2));
    p.setBrush(QColor(40, 70, 160));
    QPainterPath disk;
    disk.moveTo(3, 3);
    disk.lineTo(25, 3);
    disk.lineTo(29, 7);
    disk.lineTo(29, 29);
    disk.lineTo(3, 29);
    disk.closeSubpath();
    p.drawPath(disk);
    p.fillRect(QRectF(8, 3, 14, 9), QColor(200, 200, 210));
    p.fillRect(QRectF(17, 4.5, 3, 6), QColor(40, 70, 160));
    p.fillRect(QRectF(6, 15, 20, 13), Qt::white);
}

} // namespace

namespace ButtonIcons {

QIcon exportRecording() {
    return drawn([](QPainter& p) {
        floppyDisk(p);
        // The loudspeaker on the label, with two sound waves.
        QPainterPath speaker;
        speaker.moveTo(9, 19);
        speaker.lineTo(12, 19);
        speaker.lineTo(16, 16);
        speaker.lineTo(16, 27);
        speaker.lineTo(12, 24);
        speaker.lineTo(9, 24);
        speaker.closeSubpath();
        p.fillPath(speaker, QColor(30, 30, 30));
        p.setPen(QPen(QColor(30, 30, 30), 1.3));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // Starting at -60 and spanning 120 degrees therefore gives a curve bulging to the right.
        // Both rectangles are centred on y 21.5, the middle of the loudspeaker, and reach x 20 and
        // 24.
        p.drawArc(QRectF(14, 17, 6, 9), -60 * 16, 120 * 16);
        p.drawArc(QRectF(14, 15, 10, 13), -60 * 16, 120 * 16);
    });
}

QIcon saveFile() {
    return drawn([](QPainter& p) {
        floppyDisk(p);
        const QPolygonF arrow({{13.0, 14.0},
                               {19.0, 14.0},
                               {19.0, 21.0},
                               {24.0, 21.0},
                               {16.0, 30.0},
                               {8.0, 21.0},
                               {13.0, 21.0}});
        p.setPen(QPen(Qt::black, 1.0));
        p.setBrush(QColor(220, 0, 0));
        p.drawPolygon(arrow);
    });
}

QIcon burnCd() {
    return drawn([](QPainter& p) {
        // The first and last stops have the same colour, so no seam shows where the sweep closes
        // at 45 degrees.
        QConicalGradient shine(16, 16, 45);
        shine.setColorAt(0.0, QColor(210, 210, 230));
        shine.setColorAt(0.25, QColor(250, 220, 160));
        shine.setColorAt(0.5, QColor(170, 220, 250));
        shine.setColorAt(0.75, QColor(240, 180, 230));
        shine.setColorAt(1.0, QColor(210, 210, 230));
        p.setPen(QPen(QColor(90, 90, 100), 1));
        p.setBrush(shine);
        p.drawEllipse(QPointF(16, 16), 14, 14);
        p.setBrush(QColor(235, 235, 240));
        p.drawEllipse(QPointF(16, 16), 5, 5);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 16), 2, 2);
    });
}

QIcon zoomIn() {
    return drawn([](QPainter& p) {
        magnifier(p);
        p.setPen(QPen(Qt::black, 2.5));
        p.drawLine(QPointF(8.5, 13), QPointF(17.5, 13));
        p.drawLine(QPointF(13, 8.5), QPointF(13, 17.5));
    });
}

QIcon zoomOut() {
    return drawn([](QPainter& p) {
        magnifier(p);
        p.setPen(QPen(Qt::black, 2.5));
        p.drawLine(QPointF(8.5, 13), QPointF(17.5, 13));
    });
}

QIcon zoomFull() {
    return drawn([](QPainter& p) {
        magnifier(p);
        p.setPen(QPen(Qt::black, 2.2, Qt::SolidLine, Qt::SquareCap));
        p.drawLine(QPointF(10.5, 8.5), QPointF(10.5, 18));
        p.drawLine(QPointF(10.5, 8.5), QPointF(16.5, 8.5));
        p.drawLine(QPointF(10.5, 13), QPointF(15, 13));
    });
}

QIcon loopPlay() {
    return drawn([](QPainter& p) {
        // The square cap adds half the pen width, 1.75, to each end. The foot of the L thus ends
        // at 14.75, just before the triangle starts at 15.
        p.setPen(QPen(QColor(20, 20, 20), 3.5, Qt::SolidLine, Qt::SquareCap));
        p.drawLine(QPointF(5, 5), QPointF(5, 26));
        p.drawLine(QPointF(5, 26), QPointF(13, 26));
        playTriangle(p, QRectF(15, 7, 14, 18), QColor(20, 130, 40));
    });
}

QIcon stop() {
    return drawn([](QPainter& p) { p.fillRect(QRectF(7, 7, 18, 18), Qt::black); });
}

QIcon exitDoor() {
    return drawn([](QPainter& painter) {
        // Door frame with the dark opening.
        painter.setPen(QPen(QColor(64, 32, 0), 1.5));
        // Later shapes cover earlier ones, so the order runs from back to front: opening, leaf,
        // knob, arrow. Drawing the opening last would hide the others.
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
        painter.setPen(QPen(Qt::black, 1.0));
        painter.setBrush(QColor(0, 160, 0));
        painter.drawPolygon(arrow);
    });
}

} // namespace ButtonIcons
