/*
 * Paints four keys in one widget and turns mouse and keyboard input into ButtonPressed. Input
 * works on positions from left to right, which Order translates to key codes; layout, painting and
 * hit testing share keyRect, so what is drawn is what can be clicked. Mouse and keyboard both end
 * in press(), which alone decides whether a key may emit.
 */
#include "ui/PlayButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

PlayButton::PlayButton(QWidget* parent) : QWidget(parent) {
    installAccessibleTextFactory();
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole widget with black, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The flag is a reference to one of the three availability members, so the setters share the
// change check, the repaint and the accessibility event.
void PlayButton::setAvailable(bool& flag, bool enabled) {
    if (flag == enabled)
        return;
    flag = enabled;
    update();
    QAccessible::State changed;
    // The bits in this event tell which states changed, not their new values, so disabled is set
    // both when a key becomes available and when it stops being so.
    changed.disabled = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void PlayButton::setPlayEnabled(bool enabled) {
    setAvailable(playEnabled_, enabled);
}

void PlayButton::setNextEnabled(bool enabled) {
    setAvailable(nextEnabled_, enabled);
}

void PlayButton::setPreviousEnabled(bool enabled) {
    setAvailable(previousEnabled_, enabled);
}

bool PlayButton::isAvailable(Button button) const {
    switch (button) {
    case Play:
        return playEnabled_;
    case Next:
        return nextEnabled_;
    case Previous:
        return previousEnabled_;
    case Stop:
        return true;
    }
    return false;
}

void PlayButton::press(Button button) {
    if (isEnabled() && isAvailable(button))
        Q_EMIT ButtonPressed(button);
}

QString PlayButton::keyName(Button button) {
    switch (button) {
    case Play:
        return QStringLiteral("Afspelen");
    case Next:
        return QStringLiteral("Volgende opname");
    case Previous:
        return QStringLiteral("Vorige opname");
    case Stop:
        return QStringLiteral("Stoppen");
    }
    return {};
}

QRect PlayButton::keyRect(int position) const {
    // Whole-pixel division: at the hinted width of 162 a key gets 40 pixels, so the keys start at
    // 1, 41, 81 and 121. Each is 38 wide, which leaves a gap of 2.
    const int keyWidth = (width() - 2) / KeyCount;
    return {1 + position * keyWidth, 1, keyWidth - 2, height() - 2};
}

int PlayButton::positionAt(const QPoint& point) const {
    for (int position = 0; position < KeyCount; ++position)
        if (keyRect(position).contains(point))
            return position;
    // The point lies in a gap or on the border.
    return -1;
}

void PlayButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::black);
    for (int position = 0; position < KeyCount; ++position) {
        const Button button = Order[position];
        const bool available = isEnabled() && isAvailable(button);
        // An unavailable key can be held down but does not light up.
        const bool pressed = available && position == pressedPosition_;
        const QRectF key = keyRect(position);
        painter.setPen(QPen(available ? ledColor_.darker(200) : QColor(60, 60, 60), 1));
        painter.setBrush(pressed ? ledColor_ : QColor(15, 15, 15));
        painter.drawRoundedRect(key.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        if (hasFocus() && position == focusPosition_) {
            painter.setPen(QPen(ledColor_, 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(key.adjusted(2.5, 2.5, -2.5, -2.5), 2, 2);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(pressed ? QColor(Qt::black) : available ? ledColor_ : QColor(70, 70, 0));
        drawSymbol(painter, button, key);
    }
}

void PlayButton::drawSymbol(QPainter& painter, Button button, const QRectF& key) const {
    const qreal size = qMin(key.width(), key.height()) * 0.45;
    const QPointF c = key.center();
    const qreal h = size / 2;
    const auto triangle = [&](qreal left, bool pointsRight) {
        QPainterPath path;
        // Left is the leftmost edge whichever way the triangle points; tip and base swap sides.
        const qreal tip = pointsRight ? left + size * 0.8 : left;
        const qreal base = pointsRight ? left : left + size * 0.8;
        path.moveTo(base, c.y() - h);
        path.lineTo(tip, c.y());
        path.lineTo(base, c.y() + h);
        path.closeSubpath();
        painter.drawPath(path);
    };
    switch (button) {
    case Play:
        triangle(c.x() - size * 0.35, true);
        break;
    case Stop:
        painter.drawRect(QRectF(c.x() - h * 0.85, c.y() - h * 0.85, h * 1.7, h * 1.7));
        break;
    case Next:
        triangle(c.x() - size * 0.55, true);
        painter.drawRect(QRectF(c.x() + size * 0.3, c.y() - h, size * 0.18, size));
        break;
    case Previous:
        painter.drawRect(QRectF(c.x() - size * 0.48, c.y() - h, size * 0.18, size));
        triangle(c.x() - size * 0.25, false);
        break;
    }
}

void PlayButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    pressedPosition_ = positionAt(event->position().toPoint());
    // A press beside the keys leaves the keyboard focus on the key that had it.
    if (pressedPosition_ >= 0)
        focusPosition_ = pressedPosition_;
    update();
}

void PlayButton::mouseReleaseEvent(QMouseEvent* event) {
    // Cleared before press() runs the connected handlers. The key counts only when the button is
    // released over the key it went down on, so dragging away cancels it.
    const int pressed = pressedPosition_;
    pressedPosition_ = -1;
    update();
    if (event->button() == Qt::LeftButton && pressed >= 0 &&
        pressed == positionAt(event->position().toPoint()))
        press(Order[pressed]);
}

void PlayButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
        // Stops at the outer keys instead of wrapping round. An unavailable key can take the focus
        // too; press() then ignores it.
        focusPosition_ = qMax(0, focusPosition_ - 1);
        update();
        break;
    case Qt::Key_Right:
        focusPosition_ = qMin(KeyCount - 1, focusPosition_ + 1);
        update();
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        press(Order[focusPosition_]);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}
