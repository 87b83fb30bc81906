// An LED-style panel: a caption in a text colour on a background colour. A click emits
// the panel's index, so a row of panels can share one handler.
#pragma once

#include "AccessibleText.h"

#include <QColor>
#include <QWidget>

class LedPanel : public QWidget, public AccessibleText {
    Q_OBJECT
public:
    explicit LedPanel(QWidget* parent = nullptr, int index = 0);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor& color);
    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor& color);
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }

    QString visibleText() const override { return m_caption; }
    QAccessible::Role accessibleRole() const override;
    QSize sizeHint() const override;

    // Does what a mouse click does; assistive technology presses the panel through it.
    void click();

Q_SIGNALS:
    void clicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // With keyboard focus, space and Enter click the panel.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_caption;
    QColor m_backColor = Qt::black;
    QColor m_foreColor = QColor(255, 255, 0);
    int m_index = 0;
    bool m_pressed = false;
};
