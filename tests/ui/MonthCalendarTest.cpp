// The month calendar's date text and when it delivers it.
#include "ui/MonthCalendar.h"

#include <QCalendarWidget>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// Checks that a date becomes day-month-year text with leading zeros, and that this text is what
// the calendar's signal carries. A change from code and a key press in the grid both end in that
// same signal, which the tests record with a spy.
TEST(MonthCalendar, DateTextHasTwoDigitDayAndMonth) {
    const std::pair<QDate, const char*> rows[] = {
        {QDate(2026, 3, 5), "05-03-2026"},
        {QDate(2026, 12, 31), "31-12-2026"},
        {QDate(2000, 1, 1), "01-01-2000"},
        {QDate(2099, 10, 9), "09-10-2099"},
    };
    for (const auto& [date, text] : rows)
        EXPECT_EQ(MonthCalendar::dateText(date), QString::fromLatin1(text));
}

TEST(MonthCalendar, SettingTheDateFromCodeDeliversItOnceAlsoWhenUnchanged) {
    MonthCalendar calendar;
    QSignalSpy selections(&calendar, &MonthCalendar::DateSelected);
    calendar.setDate(QDate(2026, 3, 5));
    calendar.setDate(QDate(2026, 3, 5));
    // The second call sets the date already selected and must still deliver, so a listener cannot
    // take the signal as proof of a change.
    ASSERT_EQ(selections.size(), 2);
    EXPECT_EQ(selections.at(0).at(0).toString(), QStringLiteral("05-03-2026"));
    EXPECT_EQ(selections.at(1).at(0).toString(), QStringLiteral("05-03-2026"));
    EXPECT_EQ(calendar.date(), QDate(2026, 3, 5));
    EXPECT_EQ(calendar.calendar()->monthShown(), 3);
}

TEST(MonthCalendar, TheUsersChoiceIsDelivered) {
    MonthCalendar calendar;
    calendar.setDate(QDate(2026, 3, 5));
    calendar.show();
    // The spy starts after setDate(), whose own delivery would otherwise be counted along with the
    // user's.
    QSignalSpy selections(&calendar, &MonthCalendar::DateSelected);
    // Arrow keys move the selection in the month grid, as a click on another day does.
    QWidget* grid =
        calendar.calendar()->findChild<QWidget*>(QStringLiteral("qt_calendar_calendarview"));
    // The grid is found by the object name Qt gives it internally, so a change there shows up here
    // first.
    ASSERT_NE(grid, nullptr);
    QTest::keyClick(grid, Qt::Key_Right);
    ASSERT_EQ(selections.size(), 1);
    EXPECT_EQ(selections.at(0).at(0).toString(), QStringLiteral("06-03-2026"));
}
