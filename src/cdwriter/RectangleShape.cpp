#include "cdwriter/RectangleShape.h"

#include "ui/Twips.h"

#include <QPainter>
#include <algorithm>

RectangleShape::RectangleShape(Style style, QColor colour, QWidget* parent)
    : QWidget(parent), style_(style), colour_(colour) {
    // Mouse clicks pass through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RectangleShape::setGeometryTwips(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    place();
}

void RectangleShape::setWidthTwips(int width) {
    width_ = width;
    place();
}

void RectangleShape::place() {
    setGeometry(Twips::rect(left_, top_, std::max(width_, 0), height_));
}

void RectangleShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (style_ == Style::Filled) {
        painter.fillRect(rect(), colour_);
        return;
    }
    painter.setPen(colour_);
    painter.setBrush(Qt::NoBrush);
    // An outline extends one pixel past its rectangle's size, so it is shrunk to stay visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
