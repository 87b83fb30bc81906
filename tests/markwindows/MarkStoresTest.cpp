// The store of the recordings folder in use: made anew (and told) when that folder changes,
// refused with the reason without a folder or inside it, and the counts the hour panels'
// and the calendar's tooltips give.
#include "markwindows/MarkWindowFixture.h"
#include "markwindows/frmMarkering.h"

#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(MarkStoresTest, FollowsTheRecordingsFolderAndRefusesAMarksFolderInsideIt) {
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkdir(u"a"_s) && QDir(root.path()).mkdir(u"b"_s));
    QString recordings = root.filePath(u"a"_s);
    QString configured;
    MarkStores stores({[&configured] { return configured; }, [&recordings] { return recordings; },
                       root.filePath(u"data"_s)},
                      usermarks::MarkStore::Options{std::chrono::milliseconds(0), false});
    const auto first = stores.current();
    ASSERT_TRUE(first);
    const QString firstFolder = (*first)->folder();
    EXPECT_TRUE(firstFolder.startsWith(root.filePath(u"data/zendarc/marks/"_s)));
    EXPECT_EQ(*stores.current(), *first) << "the same folder keeps its store";

    QSignalSpy changed(&stores, &MarkStores::changed);
    recordings = root.filePath(u"b"_s);
    const auto second = stores.current();
    ASSERT_TRUE(second);
    EXPECT_NE((*second)->folder(), firstFolder);
    EXPECT_EQ(changed.size(), 1) << "the windows show the other folder's marks";

    configured = recordings + u"/markeringen"_s;
    const auto inside = stores.current();
    ASSERT_FALSE(inside);
    EXPECT_EQ(inside.failure().kind, zendarc::FailureKind::Refused);
    recordings = u"  "_s;
    EXPECT_FALSE(stores.current());
}

TEST(MarkStoresTest, CountsTheMarksOfAnHourAndADay) {
    MarkWindowFixture fixture;
    fixture.add("17-12-2026 08:15", "17-12-2026 08:16", u"interview"_s);
    fixture.add("17-12-2026 08:50", "17-12-2026 09:10", u"over het uur"_s);
    fixture.add("17-12-2026 23:59:59", nullptr, u"laat"_s);
    const QDate day(2026, 12, 17);
    const struct {
        int hour;
        const char* text;
    } rows[] = {{8, "2 markeringen"},
                {9, "1 markering"},
                {10, ""},
                {23, "1 markering"},
                {-1, "3 markeringen"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.hour);
        EXPECT_EQ(fixture.stores.countText(day, row.hour), QString::fromLatin1(row.text));
    }
    EXPECT_EQ(fixture.stores.countText(day.addDays(1), -1), QString());
}

// The window asks for the store while the note's dialog is open (a refresh, a tooltip); when
// the folder in use changed meanwhile, the mark goes to the store of the folder now in use.
TEST(MarkStoresTest, AMarkMadeWhileTheFolderChangedGoesToTheFolderInUse) {
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkdir(u"a"_s) && QDir(root.path()).mkdir(u"b"_s));
    QString recordings = root.filePath(u"a"_s);
    const MarkStores::Folders folders{
        [] { return QString(); }, [&recordings] { return recordings; }, root.filePath(u"data"_s)};
    const usermarks::MarkStore::Options quiet{std::chrono::milliseconds(0), false};
    MarkStores stores(folders, quiet);
    RecordingMessageService messages;
    ScriptedDialogRunner dialogs;
    FixedClock clock{QDateTime(QDate(2026, 12, 18), QTime(12, 0))};
    MarkActions actions({stores, messages, dialogs, clock, units::LocalClock()});
    dialogs.enqueue([&](QDialog& dialog) {
        recordings = root.filePath(u"b"_s);
        ASSERT_TRUE(stores.current());
        dynamic_cast<frmMarkering&>(dialog).txtNotitie->setText(u"interview"_s);
        dialog.accept();
    });
    const units::Instant at = units::instantOf(QDateTime(QDate(2026, 12, 17), QTime(8, 15)));
    EXPECT_TRUE(actions.add(nullptr, {at, at, QString()}));
    EXPECT_EQ((*stores.current())->snapshot()->size(), 1U);
    recordings = root.filePath(u"a"_s);
    EXPECT_TRUE((*stores.current())->snapshot()->empty());
}
