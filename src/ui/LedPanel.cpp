#include "ui/LedPanel.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

LedPanel::LedPanel(QWidget* parent, int index) : QWidget(parent), index_(index) {
    installAccessibleTextFactory();
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LedPanel::setCaption(const QString& caption) {
    if (caption == caption_)
        return;
    caption_ = caption;
    update();
    notifyAccessibleNameChanged(this);
}

void LedPanel::setBackColor(const QColor& color) {
    backColor_ = color;
    update();
}

void LedPanel::setForeColor(const QColor& color) {
    foreColor_ = color;
    update();
}

void LedPanel::setMark(MarkShape shape, const QString& explanation) {
    if (shape == markShape_ && explanation == markExplanation_)
        return;
    markShape_ = shape;
    markExplanation_ = explanation;
    update();
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

QString LedPanel::markedToolTip() const {
    if (markExplanation_.isEmpty())
        return toolTip();
    if (toolTip().isEmpty())
        return markExplanation_;
    return toolTip() + u'\n' + markExplanation_;
}

QString LedPanel::descriptionText() const {
    // Empty without an explanation, which makes the plain tooltip serve as the description.
    return markExplanation_.isEmpty() ? QString() : markedToolTip();
}

bool LedPanel::event(QEvent* event) {
    // QWidget would show only its own tooltip and nothing when that is empty, so a marked panel
    // shows the joined text itself.
    if (event->type() == QEvent::ToolTip && !markExplanation_.isEmpty()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), markedToolTip(), this);
        return true;
    }
    return QWidget::event(event);
}

QAccessible::Role LedPanel::accessibleRole() const {
    return caption_.isEmpty() ? QAccessible::Pane : QAccessible::Button;
}

QSize LedPanel::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(caption_) + 12, metrics.height() + 10};
}

void LedPanel::click() {
    Q_EMIT clicked(index_);
}

void LedPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, backColor_);
    // A sunken bevel, as LED panels sit in the front plate.
    painter.setPen(backColor_.lightness() > 128 ? backColor_.darker(160) : QColor(70, 70, 70));
    painter.drawLine(area.topLeft(), area.topRight());
    painter.drawLine(area.topLeft(), area.bottomLeft());
    painter.setPen(backColor_.lightness() > 128 ? backColor_.lighter(120) : QColor(25, 25, 25));
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.drawLine(area.topRight(), area.bottomRight());
    if (markShape_ != MarkShape::None) {
        // A quarter of the height but at least 5 pixels: a height of 40 gives 10, a height of 12
        // gives 5 instead of 3.
        const int side = std::max(5, area.height() / 4);
        paintMark(painter, QRect(area.right() - side - 2, area.top() + 3, side, side), markShape_,
                  foreColor_);
    }
    // Without a caption the focus frame is left out too.
    if (caption_.isEmpty())
        return;
    painter.setPen(foreColor_);
    painter.setFont(font());
    painter.drawText(area.adjusted(2, 1, -2, -1), Qt::AlignCenter, caption_);
    if (hasFocus()) {
        painter.setPen(QPen(foreColor_, 1, Qt::DotLine));
        // drawRect with a one pixel pen covers one pixel more to the right and below, so -3 there
        // matches the inset of 2 at the left and top.
        painter.drawRect(area.adjusted(2, 2, -3, -3));
    }
}

void LedPanel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        click();
        break;
    default:
        // The base class ignores keys it does not use, which lets them travel on to the parent.
        QWidget::keyPressEvent(event);
    }
}

void LedPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
}

void LedPanel::mouseReleaseEvent(QMouseEvent* event) {
    // The press is cleared on every release, so one that ends outside the panel or with another
    // button cannot turn a later release into a click.
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (wasPressed && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint()))
        click();
}
