// The marks follow the recordings folder the user gives: none without one, the index of the
// folder once it exists, a fresh one for another folder.
#include "marks/ArchiveMarksHost.h"

#include "index/ArchiveIndex.h"
#include "index/IndexFixtures.h"
#include "marks/ArchiveMarks.h"
#include "support/doubles/FixedClock.h"
#include "support/doubles/RecordingMessageService.h"
#include "ui/AppState.h"
#include "ui/LedPanel.h"
#include "ui/MonthCalendar.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(ArchiveMarksHost, FollowsTheRecordingsFolder) {
    const QDate day(2026, 3, 4);
    IndexFixtures first;
    IndexFixtures second;
    ASSERT_FALSE(first.make(IndexFixtures::name(day, 8, QStringLiteral(".wav")), 61).isEmpty());
    ASSERT_FALSE(second.make(IndexFixtures::name(day, 9, QStringLiteral(".wav")), 61).isEmpty());

    MonthCalendar calendar;
    QList<LedPanel*> panels;
    for (int hour = 0; hour < 24; ++hour)
        panels.append(new LedPanel(&calendar, hour));
    AppState state; // no folder yet: a single space
    FixedClock clock(QDateTime(QDate(2026, 3, 6), QTime(10, 0)));
    RecordingMessageService messages;
    ArchiveRules rules;
    // One minute counts as a whole hour here, so the 61-second recordings get the filled circle.
    rules.hours.wholeMinutes = 1;
    ArchiveMarksHost host(state, first.cache(), rules, clock, messages, IndexFixtures::options());
    host.attach(calendar, panels);
    calendar.setDate(day);
    EXPECT_EQ(host.index(), nullptr);

    // The slash at the end is kept: recordingsFolder() must return the folder as the user gave it.
    state.RecordingsFolder = first.folder() + QStringLiteral("/");
    // The click makes the host look at the folder again, as setDate does further down; the index
    // must be there at once, while its marks may come later.
    panels.at(8)->click();
    ASSERT_NE(host.index(), nullptr);
    EXPECT_EQ(host.index()->recordingsFolder(), state.RecordingsFolder);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return panels.at(8)->mark() == MarkShape::FilledCircle; }, 10000));
    EXPECT_EQ(panels.at(9)->mark(), MarkShape::HollowCircle);

    state.RecordingsFolder = second.folder();
    // The date is the same as before, and setting it must still bring the new folder's index. Both
    // folders share first.cache(), where the database file name depends on the recordings folder.
    calendar.setDate(day);
    EXPECT_EQ(host.index()->recordingsFolder(), second.folder());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return panels.at(9)->mark() == MarkShape::FilledCircle; }, 10000));
    EXPECT_EQ(panels.at(8)->mark(), MarkShape::HollowCircle);

    // A folder that does not exist takes the index and the marks away: None, not the hollow circle
    // of a missing recording, and no message.
    state.RecordingsFolder = second.root() + QStringLiteral("/bestaat-niet");
    calendar.setDate(day);
    EXPECT_EQ(host.index(), nullptr);
    EXPECT_EQ(panels.at(9)->mark(), MarkShape::None);
    EXPECT_EQ(calendar.dayMark(day), MarkShape::None);
    EXPECT_TRUE(messages.messages().isEmpty());
}
