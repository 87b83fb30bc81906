// The marks of a stretch of the clock and their counts, as the waveform, the hour panels and
// the calendar ask for them, and the list's text filter.
#include "usermarks/MarkList.h"

#include <QStringList>
#include <gtest/gtest.h>

using units::Instant;
using units::NanosPerHour;
using units::NanosPerMinute;
using usermarks::Mark;
using usermarks::MarkList;

namespace {

constexpr Instant Eight = 100 * NanosPerHour; // some hour's start

Mark markAt(const char* id, Instant from, Instant to, const char* note = "",
            const char* author = "anna") {
    Mark mark;
    mark.id = QString::fromLatin1(id);
    mark.from = from;
    mark.to = to;
    mark.note = QString::fromUtf8(note);
    mark.author = QString::fromLatin1(author);
    return mark;
}

QStringList idsOf(const std::vector<Mark>& marks) {
    QStringList ids;
    for (const Mark& mark : marks)
        ids << mark.id;
    return ids;
}

} // namespace

TEST(MarkList, AnHourHoldsTheMarksThatLieInIt) {
    const MarkList list({
        markAt("lang", Eight - 3 * NanosPerHour, Eight + 5 * NanosPerMinute), // from far before
        markAt("grens", Eight + NanosPerHour, Eight + NanosPerHour),          // moment at 09:00
        markAt("over", Eight + 58 * NanosPerMinute, Eight + 62 * NanosPerMinute),
        markAt("moment", Eight + 15 * NanosPerMinute, Eight + 15 * NanosPerMinute),
        markAt("voor", Eight - 2 * NanosPerMinute, Eight), // ends where the hour starts
        markAt("begin", Eight, Eight),                     // moment at 08:00
    });
    const Instant nine = Eight + NanosPerHour;
    const struct {
        const char* stretch;
        Instant from;
        Instant to;
        QStringList ids;
    } rows[] = {
        {"08:00-09:00",
         Eight,
         nine,
         {QStringLiteral("lang"), QStringLiteral("begin"), QStringLiteral("moment"),
          QStringLiteral("over")}},
        {"09:00-10:00",
         nine,
         nine + NanosPerHour,
         {QStringLiteral("over"), QStringLiteral("grens")}},
        {"07:00-08:00",
         Eight - NanosPerHour,
         Eight,
         {QStringLiteral("lang"), QStringLiteral("voor")}},
        {"a day later", Eight + 24 * NanosPerHour, Eight + 25 * NanosPerHour, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stretch);
        EXPECT_EQ(idsOf(list.marksIn(row.from, row.to)), row.ids);
        EXPECT_EQ(list.countIn(row.from, row.to), static_cast<std::size_t>(row.ids.size()));
    }
}

TEST(MarkList, KeepsClockOrderAndFindsById) {
    const MarkList list({markAt("c", Eight + 5, Eight + 9), markAt("a", Eight, Eight + 9),
                         markAt("b", Eight, Eight + 1)});
    EXPECT_EQ(idsOf(list.marks()),
              (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
    ASSERT_NE(list.find(QStringLiteral("c")), nullptr);
    EXPECT_EQ(list.find(QStringLiteral("c"))->from, Eight + 5);
    EXPECT_EQ(list.find(QStringLiteral("x")), nullptr);
}

TEST(MarkList, FiltersOnNoteAndAuthorIgnoringCase) {
    const std::vector<Mark> marks{markAt("1", Eight, Eight, "Klacht luisteraar", "anna"),
                                  markAt("2", Eight + 1, Eight + 1, "Jingle MISLUKT", "joop"),
                                  markAt("3", Eight + 2, Eight + 2, "Interview café", "Annabel")};
    const struct {
        const char* text;
        QStringList ids;
    } rows[] = {
        {"", {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
        {"  ", {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
        {"mislukt", {QStringLiteral("2")}},
        {"ANNA", {QStringLiteral("1"), QStringLiteral("3")}},
        {"CAFÉ", {QStringLiteral("3")}},
        {"klacht l", {QStringLiteral("1")}},
        {"niets", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(idsOf(usermarks::filterMarks(marks, QString::fromUtf8(row.text))), row.ids);
    }
}
