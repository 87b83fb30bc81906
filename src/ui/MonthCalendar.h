// The month calendar: a QCalendarWidget whose date is read and delivered as the text
// "dd-mm-yyyy" (two-digit day and month), the form the recorder's file names follow.
//
// DateSelected is emitted for every date the calendar is set to, by the user or by setDate;
// setDate delivers its date even when it equals the shown one. So the date text a window
// last received always names the date the calendar shows.
//
// A day may carry a mark: a shape in its corner, its explanation as the day's tooltip and,
// for the selected day, as the calendar's accessible description.
#pragma once

#include "ui/MarkShape.h"

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class MarkedCalendarWidget;

class MonthCalendar : public QWidget {
    Q_OBJECT
public:
    explicit MonthCalendar(QWidget* parent = nullptr);

    QDate date() const;
    void setDate(const QDate& date);
    QString dateText() const;
    static QString dateText(const QDate& date);
    QCalendarWidget* calendar() const;

    void setDayMark(const QDate& date, MarkShape shape, const QString& explanation);
    void clearDayMarks();
    MarkShape dayMark(const QDate& date) const;
    QString dayExplanation(const QDate& date) const;

Q_SIGNALS:
    void DateSelected(const QString& dateText);

private:
    void describeSelectedDay();

    MarkedCalendarWidget* calendar_;
    bool settingFromCode_ = false;
};
