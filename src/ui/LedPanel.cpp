#include "ui/LedPanel.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

LedPanel::LedPanel(QWidget* parent, int index) : QWidget(parent), m_index(index) {
    installAccessibleTextFactory();
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LedPanel::setCaption(const QString& caption) {
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
    notifyAccessibleNameChanged(this);
}

void LedPanel::setBackColor(const QColor& color) {
    m_backColor = color;
    update();
}

void LedPanel::setForeColor(const QColor& color) {
    m_foreColor = color;
    update();
}

void LedPanel::setMark(MarkShape shape, const QString& explanation) {
    const QString text = shape == MarkShape::None ? QString() : explanation;
    if (shape == m_mark && text == m_markExplanation)
        return;
    m_mark = shape;
    m_markExplanation = text;
    update();
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

QString LedPanel::markedToolTip() const {
    if (m_markExplanation.isEmpty())
        return toolTip();
    if (toolTip().isEmpty())
        return m_markExplanation;
    return toolTip() + u'\n' + m_markExplanation;
}

QString LedPanel::descriptionText() const {
    return m_markExplanation.isEmpty() ? QString() : markedToolTip();
}

bool LedPanel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && !m_markExplanation.isEmpty()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), markedToolTip(), this);
        return true;
    }
    return QWidget::event(event);
}

QAccessible::Role LedPanel::accessibleRole() const {
    return m_caption.isEmpty() ? QAccessible::Pane : QAccessible::Button;
}

QSize LedPanel::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_caption) + 12, metrics.height() + 10};
}

void LedPanel::click() {
    Q_EMIT clicked(m_index);
}

void LedPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, m_backColor);
    // A sunken bevel, as LED panels sit in the front plate.
    painter.setPen(m_backColor.lightness() > 128 ? m_backColor.darker(160) : QColor(70, 70, 70));
    painter.drawLine(area.topLeft(), area.topRight());
    painter.drawLine(area.topLeft(), area.bottomLeft());
    painter.setPen(m_backColor.lightness() > 128 ? m_backColor.lighter(120) : QColor(25, 25, 25));
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.drawLine(area.topRight(), area.bottomRight());
    if (m_mark != MarkShape::None) {
        const int side = std::max(5, area.height() / 4);
        paintMark(painter, QRect(area.right() - side - 2, area.top() + 3, side, side), m_mark,
                  m_foreColor);
    }
    if (m_caption.isEmpty())
        return;
    painter.setPen(m_foreColor);
    painter.setFont(font());
    painter.drawText(area.adjusted(2, 1, -2, -1), Qt::AlignCenter, m_caption);
    if (hasFocus()) {
        painter.setPen(QPen(m_foreColor, 1, Qt::DotLine));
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
        QWidget::keyPressEvent(event);
    }
}

void LedPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void LedPanel::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasPressed = m_pressed;
    m_pressed = false;
    if (wasPressed && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint()))
        click();
}
