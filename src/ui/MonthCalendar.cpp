#include "ui/MonthCalendar.h"

#include "ui/MarkedCalendarWidget.h"

#include <QVBoxLayout>

MonthCalendar::MonthCalendar(QWidget* parent)
    : QWidget(parent), calendar_(new MarkedCalendarWidget(this)) {
    calendar_->setObjectName(QStringLiteral("calendar"));
    // The interface is Dutch, so month and day names are too, and the week starts on Monday.
    calendar_->setLocale(QLocale(QLocale::Dutch, QLocale::Netherlands));
    calendar_->setFirstDayOfWeek(Qt::Monday);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setGridVisible(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(calendar_);
    setFocusProxy(calendar_);
    connect(calendar_, &QCalendarWidget::selectionChanged, this, [this] {
        describeSelectedDay();
        if (!settingFromCode_)
            Q_EMIT DateSelected(dateText());
    });
}

QDate MonthCalendar::date() const {
    return calendar_->selectedDate();
}

void MonthCalendar::setDate(const QDate& date) {
    settingFromCode_ = true;
    calendar_->setSelectedDate(date);
    calendar_->setCurrentPage(date.year(), date.month());
    settingFromCode_ = false;
    Q_EMIT DateSelected(dateText());
}

QString MonthCalendar::dateText() const {
    return dateText(date());
}

QString MonthCalendar::dateText(const QDate& date) {
    return date.toString(QStringLiteral("dd-MM-yyyy"));
}

QCalendarWidget* MonthCalendar::calendar() const {
    return calendar_;
}

void MonthCalendar::setDayMark(const QDate& date, MarkShape shape, const QString& explanation) {
    calendar_->setMark(date, shape, explanation);
    if (date == this->date())
        describeSelectedDay();
}

void MonthCalendar::clearDayMarks() {
    calendar_->clearMarks();
    describeSelectedDay();
}

MarkShape MonthCalendar::dayMark(const QDate& date) const {
    return calendar_->mark(date);
}

QString MonthCalendar::dayExplanation(const QDate& date) const {
    return calendar_->explanation(date);
}

// The grid holds the keyboard focus, so a screen reader reads its description as the user
// moves from day to day; the calendar as a whole says the same.
void MonthCalendar::describeSelectedDay() {
    const QString explanation = calendar_->explanation(date());
    QWidget* grid = calendar_->findChild<QWidget*>(QStringLiteral("qt_calendar_calendarview"));
    for (QWidget* widget : {static_cast<QWidget*>(this), grid}) {
        if (!widget || widget->accessibleDescription() == explanation)
            continue;
        widget->setAccessibleDescription(explanation);
    }
}
