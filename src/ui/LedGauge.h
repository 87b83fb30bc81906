// An LED bar gauge: a row of segments on a black plate, lit from the left in proportion to
// a value from 0 (none lit) to 100 (all lit). Values outside the range are clamped.
#pragma once

#include "ui/AccessibleText.h"

#include <QColor>
#include <QWidget>

class LedGauge : public QWidget, public AccessibleText {
    Q_OBJECT
public:
    static constexpr int Minimum = 0;
    static constexpr int Maximum = 100;

    explicit LedGauge(QWidget* parent = nullptr, int segments = 24);

    int value() const { return value_; }
    void setValue(int value);
    int segments() const { return segments_; }
    int litSegments() const;
    QColor barColor() const { return barColor_; }
    void setBarColor(const QColor& color);

    // A gauge shows no text; assistive technology reads its value instead.
    QString visibleText() const override { return {}; }
    QAccessible::Role accessibleRole() const override { return QAccessible::ProgressBar; }
    QSize sizeHint() const override { return {segments_ * 6 + 4, 12}; }

Q_SIGNALS:
    void valueChanged(int value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int value_ = Minimum;
    int segments_;
    QColor barColor_ = QColor(255, 255, 0);
};
