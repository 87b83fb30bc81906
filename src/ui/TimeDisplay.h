// The LED time display of the player: a time in milliseconds shown as hh:mm:ss.mmm.
#pragma once

#include "ui/AccessibleText.h"

#include <QColor>
#include <QWidget>

class TimeDisplay : public QWidget, public AccessibleText {
    Q_OBJECT
public:
    explicit TimeDisplay(QWidget* parent = nullptr);

    // Milliseconds from the start of the recording; negative values show as zero. Hours go
    // past 99 with more digits rather than wrap.
    void ShowTime(qint64 milliseconds);
    QString text() const { return text_; }

    static QString formatTime(qint64 milliseconds);

    QString visibleText() const override { return text_; }
    QAccessible::Role accessibleRole() const override { return QAccessible::StaticText; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QColor foreColor_ = QColor(255, 255, 0);
};
