/*
 * Keeps the marks in a hash by date and the explanations also as tooltips in the calendar's date
 * formats. setMark keeps both in step and repaints the cell; paintCell draws from the hash.
 */
#include "ui/MarkedCalendarWidget.h"

#include <QPainter>
#include <QTextCharFormat>

MarkedCalendarWidget::MarkedCalendarWidget(QWidget* parent) : QCalendarWidget(parent) {}

void MarkedCalendarWidget::setMark(const QDate& date, MarkShape shape, const QString& explanation) {
    // Starts from the day's present format, so setting the tooltip leaves its other formatting
    // alone.
    QTextCharFormat format = dateTextFormat(date);
    if (shape == MarkShape::None) {
        marks_.remove(date);
        format.setToolTip(QString());
    } else {
        marks_.insert(date, {shape, explanation});
        format.setToolTip(explanation);
    }
    setDateTextFormat(date, format);
    updateCell(date);
}

void MarkedCalendarWidget::clearMarks() {
    // The keys are copied because setMark removes from marks_ during the loop.
    const QList<QDate> dates = marks_.keys();
    for (const QDate& date : dates)
        setMark(date, MarkShape::None, QString());
}

MarkShape MarkedCalendarWidget::mark(const QDate& date) const {
    // An unmarked day yields a default Mark: None.
    return marks_.value(date).shape;
}

QString MarkedCalendarWidget::explanation(const QDate& date) const {
    return marks_.value(date).explanation;
}

void MarkedCalendarWidget::paintCell(QPainter* painter, const QRect& rect, QDate date) const {
    QCalendarWidget::paintCell(painter, rect, date);
    const auto found = marks_.constFind(date);
    if (found == marks_.constEnd())
        return;
    const int side = std::max(5, rect.height() / 3);
    const QRect corner(rect.right() - side - 1, rect.bottom() - side - 1, side, side);
    const bool selected = date == selectedDate();
    const QColor color = palette().color(selected ? QPalette::HighlightedText : QPalette::Text);
    paintMark(*painter, corner, found->shape, color);
}
