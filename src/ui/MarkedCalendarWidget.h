// The month grid of MonthCalendar: a QCalendarWidget that draws a mark in the corner of
// every day that has one, and gives the day's explanation as its tooltip.
#pragma once

#include "ui/MarkShape.h"

#include <QCalendarWidget>
#include <QHash>

class MarkedCalendarWidget : public QCalendarWidget {
    Q_OBJECT
public:
    explicit MarkedCalendarWidget(QWidget* parent = nullptr);

    void setMark(const QDate& date, MarkShape shape, const QString& explanation);
    void clearMarks();
    MarkShape mark(const QDate& date) const;
    QString explanation(const QDate& date) const;

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;

private:
    struct Mark {
        MarkShape shape = MarkShape::None;
        QString explanation;
    };
    QHash<QDate, Mark> marks_;
};
