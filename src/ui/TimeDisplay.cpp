#include "ui/TimeDisplay.h"

#include "units/DurationText.h"

#include <QFontDatabase>
#include <QPainter>

TimeDisplay::TimeDisplay(QWidget* parent) : QWidget(parent), text_(formatTime(0)) {
    installAccessibleTextFactory();
    QFont led = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    led.setBold(true);
    led.setPointSize(led.pointSize() + 5);
    setFont(led);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QString TimeDisplay::formatTime(qint64 milliseconds) {
    return units::clockText(units::durationOfMilliseconds(milliseconds));
}

void TimeDisplay::ShowTime(qint64 milliseconds) {
    const QString text = formatTime(milliseconds);
    if (text == text_)
        return;
    text_ = text;
    update();
    notifyAccessibleNameChanged(this);
}

QSize TimeDisplay::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text_) + 12, metrics.height() + 6};
}

void TimeDisplay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setFont(font());
    // The unlit digits behind the lit ones give the display its LED look.
    painter.setPen(foreColor_.darker(600));
    // Same font, same centring and, below 100 hours, the same length, so the digits cover the
    // eights.
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("88:88:88.888"));
    painter.setPen(foreColor_);
    painter.drawText(rect(), Qt::AlignCenter, text_);
}
