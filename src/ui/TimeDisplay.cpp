#include "ui/TimeDisplay.h"

#include <QFontDatabase>
#include <QPainter>

TimeDisplay::TimeDisplay(QWidget* parent) : QWidget(parent), m_text(formatTime(0)) {
    installAccessibleTextFactory();
    QFont led = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    led.setBold(true);
    led.setPointSize(led.pointSize() + 5);
    setFont(led);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QString TimeDisplay::formatTime(qint64 milliseconds) {
    const qint64 ms = qMax<qint64>(0, milliseconds);
    const auto two = [](qint64 number) { return QString::number(number).rightJustified(2, u'0'); };
    return two(ms / 3600000) + u':' + two(ms / 60000 % 60) + u':' + two(ms / 1000 % 60) + u'.' +
           QString::number(ms % 1000).rightJustified(3, u'0');
}

void TimeDisplay::ShowTime(qint64 milliseconds) {
    const QString text = formatTime(milliseconds);
    if (text == m_text)
        return;
    m_text = text;
    update();
    notifyAccessibleNameChanged(this);
}

QSize TimeDisplay::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_text) + 12, metrics.height() + 6};
}

void TimeDisplay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setFont(font());
    // The unlit digits behind the lit ones give the display its LED look.
    painter.setPen(m_foreColor.darker(600));
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("88:88:88.888"));
    painter.setPen(m_foreColor);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}
