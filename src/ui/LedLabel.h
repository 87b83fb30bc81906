// An LED text line: a fixed number of character cells on a black plate, the text centred
// in them. Text longer than the line is cut at the last cell.
#pragma once

#include "ui/AccessibleText.h"

#include <QColor>
#include <QWidget>

class LedLabel : public QWidget, public AccessibleText {
    Q_OBJECT
public:
    explicit LedLabel(QWidget* parent = nullptr, int widthInChars = 25);

    QString text() const { return text_; }
    void setText(const QString& text);
    int widthInChars() const { return widthInChars_; }
    void setWidthInChars(int count);
    QColor foreColor() const { return foreColor_; }
    void setForeColor(const QColor& color);

    // The characters each cell shows, the text centred and padded with blanks.
    QString cellText() const;

    QString visibleText() const override { return text_; }
    QAccessible::Role accessibleRole() const override { return QAccessible::StaticText; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    int widthInChars_;
    QColor foreColor_ = QColor(255, 255, 0);
};
