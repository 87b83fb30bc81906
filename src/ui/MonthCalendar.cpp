#include "ui/MonthCalendar.h"

#include "ui/MarkedCalendarWidget.h"

#include <QVBoxLayout>

MonthCalendar::MonthCalendar(QWidget* parent)
    : QWidget(parent), m_calendar(new MarkedCalendarWidget(this)) {
    m_calendar->setObjectName(QStringLiteral("calendar"));
    // The interface is Dutch, so month and day names are too, and the week starts on Monday.
    m_calendar->setLocale(QLocale(QLocale::Dutch, QLocale::Netherlands));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_calendar);
    setFocusProxy(m_calendar);
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] {
        describeSelectedDay();
        if (!m_settingFromCode)
            Q_EMIT DateSelected(dateText());
    });
}

QDate MonthCalendar::date() const {
    return m_calendar->selectedDate();
}

void MonthCalendar::setDate(const QDate& date) {
    m_settingFromCode = true;
    m_calendar->setSelectedDate(date);
    m_calendar->setCurrentPage(date.year(), date.month());
    m_settingFromCode = false;
    Q_EMIT DateSelected(dateText());
}

QString MonthCalendar::dateText() const {
    return dateText(date());
}

QString MonthCalendar::dateText(const QDate& date) {
    return date.toString(QStringLiteral("dd-MM-yyyy"));
}

QCalendarWidget* MonthCalendar::calendar() const {
    return m_calendar;
}

void MonthCalendar::setDayMark(const QDate& date, MarkShape shape, const QString& explanation) {
    m_calendar->setMark(date, shape, explanation);
    if (date == this->date())
        describeSelectedDay();
}

void MonthCalendar::clearDayMarks() {
    m_calendar->clearMarks();
    describeSelectedDay();
}

MarkShape MonthCalendar::dayMark(const QDate& date) const {
    return m_calendar->mark(date);
}

QString MonthCalendar::dayExplanation(const QDate& date) const {
    return m_calendar->explanation(date);
}

// The grid holds the keyboard focus, so a screen reader reads its description as the user
// moves from day to day; the calendar as a whole says the same.
void MonthCalendar::describeSelectedDay() {
    const QString explanation = m_calendar->explanation(date());
    QWidget* grid = m_calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_calendarview"));
    for (QWidget* widget : {static_cast<QWidget*>(this), grid}) {
        if (!widget || widget->accessibleDescription() == explanation)
            continue;
        widget->setAccessibleDescription(explanation);
    }
}
