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

    QString text() const { return m_text; }
    void setText(const QString& text);
    int widthInChars() const { return m_widthInChars; }
    void setWidthInChars(int count);
    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor& color);

    // The characters each cell shows, the text centred and padded with blanks.
    QString cellText() const;

    QString visibleText() const override { return m_text; }
    QAccessible::Role accessibleRole() const override { return QAccessible::StaticText; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    int m_widthInChars;
    QColor m_foreColor = QColor(255, 255, 0);
};
