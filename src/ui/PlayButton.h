// The player's button block: previous, play, stop and next, painted as LED keys. A press on
// an available key emits ButtonPressed with the key's code; play, next and previous can be
// made unavailable, stop is always available.
#pragma once

#include "ui/AccessibleText.h"

#include <QColor>
#include <QWidget>

class PlayButton : public QWidget, public AccessibleText {
    Q_OBJECT
public:
    enum Button { Play = 1, Next = 2, Previous = 4, Stop = 5 };
    // Left to right on the control.
    static constexpr Button Order[] = {Previous, Play, Stop, Next};
    static constexpr int KeyCount = 4;

    explicit PlayButton(QWidget* parent = nullptr);

    bool PlayEnabled() const { return playEnabled_; }
    void setPlayEnabled(bool enabled);
    bool NextEnabled() const { return nextEnabled_; }
    void setNextEnabled(bool enabled);
    bool PreviousEnabled() const { return previousEnabled_; }
    void setPreviousEnabled(bool enabled);

    bool isAvailable(Button button) const;
    // Presses the key as a click would: emits ButtonPressed when the key is available.
    void press(Button button);
    QRect keyRect(int position) const;
    // The name assistive technology gives each key.
    static QString keyName(Button button);

    QString visibleText() const override { return {}; }
    QAccessible::Role accessibleRole() const override { return QAccessible::Grouping; }
    QSize sizeHint() const override { return {KeyCount * 40 + 2, 36}; }

Q_SIGNALS:
    void ButtonPressed(int button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int positionAt(const QPoint& point) const;
    void drawSymbol(QPainter& painter, Button button, const QRectF& area) const;
    void setAvailable(bool& flag, bool enabled);

    bool playEnabled_ = false;
    bool nextEnabled_ = false;
    bool previousEnabled_ = false;
    int pressedPosition_ = -1;
    int focusPosition_ = 1;
    QColor ledColor_ = QColor(255, 255, 0);
};
