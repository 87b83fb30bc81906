// The blinking status line of the erase and write dialogs: when it changes, and to what.
#include "cdwriter/rules/BlinkingStatus.h"

#include <gtest/gtest.h>

namespace {

const QDateTime Base(QDate(2026, 3, 9), QTime(14, 5, 30));

TEST(BlinkingStatus, DueWhenTheSecondsFieldOfTheDifferenceReachesOne) {
    const std::pair<qint64, bool> cases[] = {
        {0, false},
        {999, false},
        {1000, true},
        {1500, true},
        {59'999, true},
        // A whole minute has a seconds field of 0.
        {60'000, false},
        {60'999, false},
        {61'000, true},
        // A clock set back still counts whole seconds.
        {-2000, true},
    };
    for (const auto& [laterMs, due] : cases)
        EXPECT_EQ(BlinkingStatus::due(Base, Base.addMSecs(laterMs)), due) << laterMs;
}

TEST(BlinkingStatus, BeforeTheFirstChangeThePresentSecondDecides) {
    const QDate day(2026, 3, 9);
    const std::pair<QTime, bool> cases[] = {
        {QTime(14, 5, 30), true}, {QTime(11, 0, 1), true},       {QTime(11, 0, 59), true},
        {QTime(14, 6, 0), false}, {QTime(11, 0, 0, 500), false},
    };
    for (const auto& [time, due] : cases)
        EXPECT_EQ(BlinkingStatus::due(std::nullopt, QDateTime(day, time)), due)
            << time.toString().toStdString();
}

TEST(BlinkingStatus, AlternatesTextAndEmptyAtMostOnceASecond) {
    const QString text = QStringLiteral("Wist CD-RW");
    struct Case {
        bool blank;
        std::vector<std::pair<qint64, std::optional<QString>>> steps; // ms after Base, line
    };
    const Case cases[] = {
        // An erase starts with its start text on the line: the first change empties it.
        {false,
         {{0, QString()},
          {500, std::nullopt},
          {1000, text},
          {1999, std::nullopt},
          {2000, QString()},
          {62'000, std::nullopt},
          {63'000, text}}},
        // A speed probe starts on an empty line: the first change shows the text.
        {true, {{0, text}, {999, std::nullopt}, {1000, QString()}, {2000, text}}},
    };
    for (const Case& c : cases) {
        BlinkingStatus status;
        status.restart(c.blank);
        for (const auto& [ms, line] : c.steps)
            EXPECT_EQ(status.step(text, Base.addMSecs(ms)), line) << c.blank << " +" << ms;
    }
}

TEST(BlinkingStatus, ForgettingTheLastChangeKeepsWhetherTheLineIsEmpty) {
    const QString text = QStringLiteral("De CD wordt afgesloten, even geduld AUB...");
    BlinkingStatus status;
    status.restart(true);
    ASSERT_EQ(status.step(text, Base), text);
    // At the same moment again: due only because there is no last change any more.
    status.forgetLastChange();
    EXPECT_EQ(status.step(text, Base), QString());
    status.forgetLastChange();
    EXPECT_EQ(status.step(text, Base), text);
    // At second 0 of a minute nothing changes without a last change.
    status.forgetLastChange();
    EXPECT_EQ(status.step(text, QDateTime(QDate(2026, 3, 9), QTime(14, 6, 0))), std::nullopt);
}

} // namespace
