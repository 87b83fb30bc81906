// Small shapes that mark a state on a calendar day or an hour panel. They differ in form, not
// in colour, so they read the same in black and white and for the colour-blind.
#pragma once

#include <QColor>
#include <QRect>

class QPainter;

enum class MarkShape {
    None,
    FilledCircle, // complete, whole
    HalfCircle,   // partial
    HollowCircle, // empty, missing
    Bar,          // silent: a flat line
    Cross,        // damaged
};

// Draws the shape centred in the square area, in the colour.
void paintMark(QPainter& painter, const QRect& area, MarkShape shape, const QColor& color);
