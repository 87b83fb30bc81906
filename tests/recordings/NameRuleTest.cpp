// The recorder's name rule and the wildcard match, as tables.
#include "recordings/NameRule.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace NameRule;

TEST(NameRule, RecordingNameTakesFixedPositionsOfTheDateText) {
    const std::pair<const char*, const char*> rows[] = {
        {"05-03-2026", "05032026"},
        {"31-12-1999", "31122099"},
        {"01-01-2000", "01012000"},
        // Fixed positions only: other forms shift or lose fields, as the rule says.
        {"5-3-2026", "5--22026"},
        {"", "20"},
        {"x", "x20x"},
        {"2026-03-05", "206-2005"},
    };
    for (const auto& [dateText, name] : rows)
        EXPECT_EQ(RecordingName(QString::fromLatin1(dateText)), QString::fromLatin1(name))
            << dateText;
}

TEST(NameRule, HourTextAndPanelCaptions) {
    const std::tuple<int, const char*, const char*> rows[] = {
        {0, "00", "0 - 1 uur"},    {1, "01", "1 - 2 uur"},    {9, "09", "9 - 10 uur"},
        {10, "10", "10 - 11 uur"}, {22, "22", "22 - 23 uur"}, {23, "23", "23 - 0 uur"},
    };
    for (const auto& [hour, text, caption] : rows) {
        EXPECT_EQ(HourText(hour), QString::fromLatin1(text));
        EXPECT_EQ(HourCaption(hour), QString::fromLatin1(caption));
    }
}

TEST(NameRule, SearchPatternAndPathKeepTheFolderAsGiven) {
    EXPECT_EQ(SearchPattern(QStringLiteral("05032026"), QStringLiteral("09")),
              QStringLiteral("0503202609*.*"));
    EXPECT_EQ(RecordingPath(QStringLiteral("/data/opnames"), QStringLiteral("a.wav")),
              QStringLiteral("/data/opnames/a.wav"));
    EXPECT_EQ(RecordingPath(QStringLiteral("/data/opnames/"), QStringLiteral("a.wav")),
              QStringLiteral("/data/opnames//a.wav"));
    EXPECT_EQ(RecordingPath(QStringLiteral(" "), QStringLiteral("a.wav")),
              QStringLiteral(" /a.wav"));
}

TEST(NameRule, WildcardMatchAsRecorderUsersKnowIt) {
    const std::tuple<const char*, const char*, bool> rows[] = {
        {"*.*", "anything", true},
        {"*.*", "with.dot", true},
        {"*.*", ".hidden", true},
        {"0503202609*.*", "0503202609.wav", true},
        {"0503202609*.*", "0503202609a.mp3", true},
        {"0503202609*.*", "0503202609", true},
        {"0503202609*.*", "0503202609 deel 2.ogg", true},
        {"0503202609*.*", "050320260.wav", false},
        {"0503202609*.*", "0503202610.wav", false},
        {"0503202609*.*", "x0503202609.wav", false},
        {"abc*.*", "ABC.WAV", true},
        {"ÉÉN*.*", "één.wav", true},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"a?c", "abbc", false},
        {"*.wav", "x.WAV", true},
        {"*.wav", "x.wav.bak", false},
        {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxbyy", false},
        {"", "", true},
        {"", "a", false},
        {"*", "", true},
    };
    for (const auto& [pattern, name, matches] : rows)
        EXPECT_EQ(WildcardMatch(QString::fromUtf8(pattern), QString::fromUtf8(name)), matches)
            << pattern << " vs " << name;
}
