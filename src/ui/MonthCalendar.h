// The month calendar: a QCalendarWidget whose date is read and delivered as the text
// "dd-mm-yyyy" (two-digit day and month), the form the recorder's file names follow.
//
// DateSelected is emitted for every date the calendar is set to, by the user or by setDate;
// setDate delivers its date even when it equals the shown one. So the date text a window
// last received always names the date the calendar shows.
#pragma once

#include <QDate>
#include <QWidget>

class QCalendarWidget;

class MonthCalendar : public QWidget {
    Q_OBJECT
public:
    explicit MonthCalendar(QWidget* parent = nullptr);

    QDate date() const;
    void setDate(const QDate& date);
    QString dateText() const;
    static QString dateText(const QDate& date);
    QCalendarWidget* calendar() const { return m_calendar; }

Q_SIGNALS:
    void DateSelected(const QString& dateText);

private:
    QCalendarWidget* m_calendar;
    bool m_settingFromCode = false;
};
