#include "find/SearchDays.h"

#include <gtest/gtest.h>

namespace {

TEST(SearchDays, theLastWeekAsFarBackAsTheRecorderKeepsItsFiles) {
    const QDate today(2027, 1, 4);
    const struct {
        const char* what;
        int retentionDays;
        QDate first;
        QDate earliest;
    } rows[] = {
        {"retention not known: a week, no limit", 0, QDate(2026, 12, 29), QDate()},
        {"kept two weeks: a week, back to two weeks", 14, QDate(2026, 12, 29), QDate(2026, 12, 22)},
        {"kept exactly a week", 7, QDate(2026, 12, 29), QDate(2026, 12, 29)},
        {"kept three days: only those", 3, QDate(2027, 1, 2), QDate(2027, 1, 2)},
        {"kept one day: today", 1, today, today},
    };
    for (const auto& row : rows) {
        const SearchDays days = searchDays(today, row.retentionDays);
        EXPECT_EQ(days.first, row.first) << row.what;
        EXPECT_EQ(days.last, today) << row.what;
        EXPECT_EQ(days.earliest, row.earliest) << row.what;
    }
}

} // namespace
