#include "MonthCalendar.h"

#include <QCalendarWidget>
#include <QVBoxLayout>

MonthCalendar::MonthCalendar(QWidget* parent)
    : QWidget(parent), m_calendar(new QCalendarWidget(this)) {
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
