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
    int leftTwips() const { return m_left; }
    int widthTwips() const { return m_width; }

    Style style() const { return m_style; }
    QColor colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    Style m_style;
    QColor m_colour;
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
};
