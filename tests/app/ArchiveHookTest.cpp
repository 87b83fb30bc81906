// The main window hands its calendar and its hour panels to the archive marks.
#include "LedPanel.h"
#include "MainWindowFixture.h"
#include "MonthCalendar.h"

#include <gtest/gtest.h>

TEST(frmMainArchiveHook, GetsTheCalendarAndTheHourPanelsInOrder) {
    MainWindowFixture fixture;
    MainWindowServices services{
        fixture.editor, fixture.messages,     fixture.clock,   fixture.dialogs,
        fixture.state,  fixture.settingsFile, [](QWidget*) {}, [] {}};
    MonthCalendar* calendar = nullptr;
    QList<LedPanel*> panels;
    services.attachArchive = [&](MonthCalendar& shown, const QList<LedPanel*>& hours) {
        calendar = &shown;
        panels = hours;
    };
    const frmMain window(std::move(services));
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->objectName(), QStringLiteral("monMaand"));
    ASSERT_EQ(panels.size(), 24);
    for (int hour = 0; hour < 24; ++hour) {
        EXPECT_EQ(panels.at(hour)->index(), hour);
        EXPECT_TRUE(window.isAncestorOf(panels.at(hour)));
    }
    EXPECT_EQ(panels.at(23)->caption(), QStringLiteral("23 - 0 uur"));
}
