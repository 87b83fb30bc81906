// A rectangle drawn in its parent, outlined or filled in one colour, placed in twips. It
// keeps its twips measures, so code that computes in twips reads back what it set.
#pragma once

#include <QColor>
#include <QWidget>

class RectangleShape : public QWidget {
    Q_OBJECT
public:
    enum class Style { Outline, Filled };

    RectangleShape(Style style, QColor colour, QWidget* parent);

    void setGeometryTwips(int left, int top, int width, int height);
    // A negative width shows nothing.
    void setWidthTwips(int width);
    int leftTwips() const { return left_; }
    int widthTwips() const { return width_; }

    Style style() const { return style_; }
    QColor colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    Style style_;
    QColor colour_;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
};
