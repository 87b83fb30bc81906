// Adding, changing, deleting and finding marks as both front ends do: what cannot be a mark
// is refused before anything is written, a change keeps who made the mark and when, and a
// short id finds its mark only when it is unambiguous.
#include "operations/MarkEditing.h"

#include "usermarks/MarkFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using operations::MarkDraft;
using units::NanosPerHour;
using units::NanosPerMinute;
using usermarks::Mark;
using usermarks::MarkStore;

namespace {

constexpr units::Instant Eight = 491'000 * NanosPerHour;

MarkStore::Options quiet() {
    MarkStore::Options options;
    options.rescanPeriod = std::chrono::milliseconds(0);
    options.watch = false;
    return options;
}

class MarkEditingTest : public testing::Test {
protected:
    QString folder() const { return dir_.filePath(QStringLiteral("markeringen")); }
    QTemporaryDir dir_;
    MarkStore store_{dir_.filePath(QStringLiteral("markeringen")), quiet()};
};

} // namespace

TEST_F(MarkEditingTest, RefusesWhatCannotBeAMarkBeforeWritingAnything) {
    const struct {
        const char* fault;
        MarkDraft draft;
    } rows[] = {
        {"an end before its start", {Eight, Eight - 1, QStringLiteral("x")}},
        {"longer than a day", {Eight, Eight + 24 * NanosPerHour + 1, QStringLiteral("x")}},
        {"a note too long", {Eight, Eight, QString(operations::MaximumNoteLength + 1, u'x')}},
        {"a note of two lines", {Eight, Eight, QStringLiteral("een\ntwee")}},
        {"a tab in the note", {Eight, Eight, QStringLiteral("een\ttwee")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fault);
        const auto added = operations::addMark(store_, row.draft, QStringLiteral("anna"), Eight);
        ASSERT_FALSE(added);
        EXPECT_EQ(added.failure().kind, zendarc::FailureKind::BadRequest);
    }
    EXPECT_FALSE(QDir(folder()).exists());
    EXPECT_TRUE(operations::addMark(
        store_, {Eight, Eight + 24 * NanosPerHour, QString(operations::MaximumNoteLength, u'x')},
        QStringLiteral("anna"), Eight));
}

TEST_F(MarkEditingTest, AChangeKeepsWhoMadeTheMarkAndWhen) {
    const auto added = operations::addMark(
        store_, {Eight, Eight + NanosPerMinute, QStringLiteral("  Interview  ")},
        QStringLiteral("anna"), Eight + NanosPerHour);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->note, QStringLiteral("Interview"));
    const auto edited = operations::editMark(
        store_, added->id, {Eight, Eight, QStringLiteral("Het begin")}, Eight + 2 * NanosPerHour);
    ASSERT_TRUE(edited);
    MarkStore other(folder(), quiet());
    ASSERT_EQ(other.snapshot()->size(), 1u);
    const Mark& read = other.snapshot()->marks().front();
    EXPECT_EQ(read.author, QStringLiteral("anna"));
    EXPECT_EQ(read.created, Eight + NanosPerHour);
    EXPECT_EQ(read.changed, Eight + 2 * NanosPerHour);
    EXPECT_TRUE(read.isMoment());
    EXPECT_EQ(read.note, QStringLiteral("Het begin"));

    ASSERT_TRUE(operations::deleteMark(store_, added->id));
    EXPECT_TRUE(store_.snapshot()->empty());
    EXPECT_FALSE(operations::deleteMark(store_, added->id));
    EXPECT_FALSE(operations::editMark(store_, added->id, {Eight, Eight, {}}, Eight));
}

TEST_F(MarkEditingTest, FindsMarksByWholeOrUnambiguousShortIds) {
    // Ids made alike in their first characters, to try the short forms.
    const Mark first{QStringLiteral("0123abcd-0000-4000-8000-000000000001"),
                     Eight + 5,
                     Eight + 9,
                     QStringLiteral("later"),
                     QStringLiteral("anna"),
                     0,
                     0};
    const Mark second{QStringLiteral("0123abcd-0000-4000-8000-000000000002"),
                      Eight,
                      Eight + 1,
                      QStringLiteral("eerder"),
                      QStringLiteral("joop"),
                      0,
                      0};
    const Mark third{QStringLiteral("99999999-0000-4000-8000-000000000003"),
                     Eight,
                     Eight,
                     QStringLiteral("ander"),
                     QStringLiteral("joop"),
                     0,
                     0};
    for (const Mark& mark : {first, second, third})
        ASSERT_TRUE(store_.put(mark));
    const auto both = operations::marksById(store_, {first.id, QStringLiteral("99999999")});
    ASSERT_TRUE(both);
    EXPECT_EQ(*both, (std::vector<Mark>{third, first})) << "in clock order";
    const struct {
        const char* ids;
        bool found;
    } rows[] = {
        {"0123abcd", false},                                     // two marks start so
        {"0123abc", false},                                      // too short to stand for one
        {"0123ABCD-0000-4000-8000-000000000002", true},          // any case
        {"0123abcd-0000-4000-8000-000000000002,99999999", true}, // several
        {"aaaaaaaa", false},                                     // none
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ids);
        const auto found = operations::marksById(store_, QString::fromLatin1(row.ids).split(u','));
        EXPECT_EQ(static_cast<bool>(found), row.found);
    }
}

TEST_F(MarkEditingTest, ListsTheMarksOfWholeLocalDays) {
    const units::LocalClock amsterdam(QTimeZone("Europe/Amsterdam"));
    const units::Instant midnight = amsterdam.dayStart(QDate(2026, 3, 29)); // summer time starts
    for (const units::Instant at :
         {midnight - 1, midnight, midnight + 23 * NanosPerHour - 1, midnight + 23 * NanosPerHour})
        ASSERT_TRUE(
            operations::addMark(store_, {at, at, QStringLiteral("x")}, QStringLiteral("anna"), at));
    const auto listed =
        operations::listMarks(store_, QDate(2026, 3, 29), QDate(2026, 3, 29), amsterdam);
    ASSERT_EQ(listed.marks.size(), 2u) << "a day of 23 hours";
    EXPECT_EQ(listed.marks.front().from, midnight);
    EXPECT_EQ(listed.marks.back().from, midnight + 23 * NanosPerHour - 1);
}
