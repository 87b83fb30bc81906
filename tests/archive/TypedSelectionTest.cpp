// What a typed start, end or length makes of the selection: the forms read, the day a time
// alone falls on (near what the field showed, so across midnight it is the next day), the
// start that passes the end, the end before the start, and the texts refused.
#include "archive/TypedSelection.h"

#include "timeline/ClockText.h"

#include <gtest/gtest.h>

namespace {

const timeline::LocalClock Clock(QTimeZone("Europe/Amsterdam"));

timeline::Instant at(const char* text) {
    return *timeline::parseDateTime(QString::fromLatin1(text), Clock);
}

QString shown(timeline::Instant instant) {
    return timeline::dateTimeText(instant, Clock);
}

struct Row {
    SelectionField field;
    const char* typed;
    const char* currentFrom;
    const char* currentTo;
    const char* wantedFrom; // null: refused
    const char* wantedTo;
};

const Row Rows[] = {
    {SelectionField::Begin, "08:22", "17-12-2026 08:25", "17-12-2026 08:26",
     "17-12-2026 08:22:00.000", "17-12-2026 08:26:00.000"},
    {SelectionField::Begin, " 08:22:10,5 ", "17-12-2026 08:25", "17-12-2026 08:26",
     "17-12-2026 08:22:10.500", "17-12-2026 08:26:00.000"},
    // A start after the end leaves the cursor there.
    {SelectionField::Begin, "08:40", "17-12-2026 08:25", "17-12-2026 08:26",
     "17-12-2026 08:40:00.000", "17-12-2026 08:40:00.000"},
    {SelectionField::Begin, "2026-12-16 23:59:59.999", "17-12-2026 08:25", "17-12-2026 08:26",
     "16-12-2026 23:59:59.999", "17-12-2026 08:26:00.000"},
    {SelectionField::End, "08:30:00.25", "17-12-2026 08:25", "17-12-2026 08:26",
     "17-12-2026 08:25:00.000", "17-12-2026 08:30:00.250"},
    // Past midnight from late in the evening: the next day, not the start of this one.
    {SelectionField::End, "00:30", "17-12-2026 23:10", "17-12-2026 23:40",
     "17-12-2026 23:10:00.000", "18-12-2026 00:30:00.000"},
    {SelectionField::Begin, "23:50", "18-12-2026 00:10", "18-12-2026 00:20",
     "17-12-2026 23:50:00.000", "18-12-2026 00:20:00.000"},
    {SelectionField::End, "08:24", "17-12-2026 08:25", "17-12-2026 08:26", nullptr, nullptr},
    {SelectionField::End, "8 uur", "17-12-2026 08:25", "17-12-2026 08:26", nullptr, nullptr},
    {SelectionField::Begin, "25:00", "17-12-2026 08:25", "17-12-2026 08:26", nullptr, nullptr},
    {SelectionField::Begin, "31-02-2026 08:00", "17-12-2026 08:25", "17-12-2026 08:26", nullptr,
     nullptr},
    {SelectionField::Length, "90", "17-12-2026 08:25", "17-12-2026 08:26",
     "17-12-2026 08:25:00.000", "17-12-2026 08:26:30.000"},
    {SelectionField::Length, "02:30.5", "17-12-2026 08:25", "17-12-2026 08:26",
     "17-12-2026 08:25:00.000", "17-12-2026 08:27:30.500"},
    {SelectionField::Length, "01:00:00.000", "17-12-2026 08:25", "17-12-2026 08:26",
     "17-12-2026 08:25:00.000", "17-12-2026 09:25:00.000"},
    {SelectionField::Length, "0", "17-12-2026 08:25", "17-12-2026 08:26", "17-12-2026 08:25:00.000",
     "17-12-2026 08:25:00.000"},
    {SelectionField::Length, "01:75", "17-12-2026 08:25", "17-12-2026 08:26", nullptr, nullptr},
    {SelectionField::Length, "-5", "17-12-2026 08:25", "17-12-2026 08:26", nullptr, nullptr},
    {SelectionField::Length, "1:2:3:4", "17-12-2026 08:25", "17-12-2026 08:26", nullptr, nullptr},
};

} // namespace

TEST(TypedSelectionTest, MovesTheSelectionAsTypedOrSaysWhyNot) {
    for (const Row& row : Rows) {
        SCOPED_TRACE(row.typed);
        const ClockRange current{at(row.currentFrom), at(row.currentTo)};
        const TypedRange typed =
            readTypedSelection(row.field, QString::fromLatin1(row.typed), current, Clock);
        if (row.wantedFrom == nullptr) {
            EXPECT_FALSE(typed.range);
            EXPECT_FALSE(typed.message.isEmpty());
            continue;
        }
        ASSERT_TRUE(typed.range) << typed.message.toStdString();
        EXPECT_EQ(shown(typed.range->from), QString::fromLatin1(row.wantedFrom));
        EXPECT_EQ(shown(typed.range->to), QString::fromLatin1(row.wantedTo));
    }
}

TEST(TypedSelectionTest, TheRefusalsNameWhatWasTypedAndTheForm) {
    const ClockRange current{at("17-12-2026 08:25"), at("17-12-2026 08:26")};
    EXPECT_EQ(
        readTypedSelection(SelectionField::End, QStringLiteral("08:24"), current, Clock).message,
        QStringLiteral("Het einde (17-12-2026 08:24:00.000) ligt voor het begin "
                       "(17-12-2026 08:25:00.000) van de selectie; typ een later einde of "
                       "eerst een vroeger begin."));
    EXPECT_EQ(
        readTypedSelection(SelectionField::Begin, QStringLiteral("kwart over"), current, Clock)
            .message,
        QStringLiteral("\"kwart over\" is geen tijd. Typ de tijd als uu:mm:ss.mmm, of met "
                       "de datum ervoor als dd-mm-jjjj uu:mm:ss."));
    EXPECT_EQ(
        readTypedSelection(SelectionField::Length, QStringLiteral("lang"), current, Clock).message,
        QStringLiteral("\"lang\" is geen lengte. Typ de lengte als uu:mm:ss.mmm, mm:ss of "
                       "ss, bijvoorbeeld 00:02:30."));
}

// The summer-time change repeats 02:00-03:00 on 25 October 2026: a time alone in that hour
// is the occurrence nearest to what the field showed.
TEST(TypedSelectionTest, ARepeatedTimeIsTheOccurrenceNearTheField) {
    const timeline::Instant secondTwoOClock = at("25-10-2026 02:00") + timeline::NanosPerHour;
    const ClockRange current{secondTwoOClock + 30 * 60 * timeline::NanosPerSecond,
                             secondTwoOClock + 40 * 60 * timeline::NanosPerSecond};
    const TypedRange typed =
        readTypedSelection(SelectionField::Begin, QStringLiteral("02:20"), current, Clock);
    ASSERT_TRUE(typed.range);
    EXPECT_EQ(typed.range->from, secondTwoOClock + 20 * 60 * timeline::NanosPerSecond);
}
