#include "cdwriter/RectangleShape.h"

#include "cdwriter/Twips.h"

#include <QPainter>
#include <algorithm>

RectangleShape::RectangleShape(Style style, QColor colour, QWidget* parent)
    : QWidget(parent), m_style(style), m_colour(colour) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RectangleShape::setGeometryTwips(int left, int top, int width, int height) {
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    place();
}

void RectangleShape::setWidthTwips(int width) {
    m_width = width;
    place();
}

void RectangleShape::place() {
    setGeometry(Twips::toPixels(m_left), Twips::toPixels(m_top),
                Twips::toPixels(std::max(m_width, 0)), Twips::toPixels(m_height));
}

void RectangleShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_style == Style::Filled) {
        painter.fillRect(rect(), m_colour);
        return;
    }
    painter.setPen(m_colour);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
