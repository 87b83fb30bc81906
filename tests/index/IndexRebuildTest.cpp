// When the index reads a recording again, and when it trusts what it stored: a file whose
// size or time changed, a damaged record, a foreign or damaged cache file.
#include "index/IndexFixtures.h"
#include "index/IndexStore.h"
#include "index/IndexUpdater.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

const QDate Day(2026, 3, 4);
// Passed for both flags of pass; it stays false, so neither is raised while a test runs.
const std::atomic<bool> Never{false};

// One pass of a fresh updater, as a new start of the program makes it.
UpdaterLog passOnce(const IndexFixtures& fixtures) {
    // Declared before the updater, so destroyed after it: the listener writes into this log
    // through a pointer.
    UpdaterLog log;
    IndexUpdater updater(fixtures.folder(), fixtures.cache(), IndexFixtures::options(),
                         log.listener());
    updater.pass(Never, Never);
    return log;
}

// Runs statement on the cache database beside the index, as damage from outside would.
bool alterCache(const IndexFixtures& fixtures, const QString& statement) {
    const QString file =
        QDir(fixtures.cache()).filePath(IndexStore::databaseFileName(fixtures.folder()));
    // The query and the connection must be gone before removeDatabase, so they live in a block of
    // their own and the result alone leaves it. True means that the statement ran, not that it
    // changed a row.
    bool ok = false;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("alter"));
        db.setDatabaseName(file);
        // Opening creates the file when it is missing, as long as its folder exists; the test with
        // another program's database builds on that.
        ok = db.open() && QSqlQuery(db).exec(statement);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("alter"));
    return ok;
}

QString databasePath(const IndexFixtures& fixtures) {
    return QDir(fixtures.cache()).filePath(IndexStore::databaseFileName(fixtures.folder()));
}

} // namespace

TEST(IndexRebuild, AnEntryIsReadAgainExactlyWhenItsFileChanged) {
    const struct {
        const char* change;
        bool readAgain;
    } rows[] = {{"nothing", false},       {"size", true},
                {"time", true},           {"same size, time put back", true},
                {"damaged record", true}, {"moved in under the name", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.change);
        IndexFixtures fixtures;
        const QString name = IndexFixtures::name(Day, 8, QStringLiteral(".wav"));
        const QString file = fixtures.make(name, 2.0);
        ASSERT_FALSE(file.isEmpty());
        const UpdaterLog first = passOnce(fixtures);
        ASSERT_EQ(first.indexed, QStringList{name});

        const QString change = QString::fromLatin1(row.change);
        if (change == QStringLiteral("size")) {
            const FileStamp before = stampOf(file);
            QFile grow(file);
            ASSERT_TRUE(grow.open(QIODevice::Append));
            grow.write(QByteArray(4000, '\0'));
            grow.flush();
            // The time as it was, so the size alone differs.
            ASSERT_TRUE(grow.setFileTime(QDateTime::fromMSecsSinceEpoch(before.modifiedMs),
                                         QFileDevice::FileModificationTime));
            grow.close();
            ASSERT_EQ(stampOf(file).modifiedMs, before.modifiedMs);
        } else if (change == QStringLiteral("time")) {
            ASSERT_TRUE(IndexFixtures::touch(file, -60));
        } else if (change == QStringLiteral("same size, time put back")) {
            const FileStamp before = stampOf(file);
            QFile rewrite(file);
            ASSERT_TRUE(rewrite.open(QIODevice::ReadWrite));
            rewrite.seek(1000);
            rewrite.write(QByteArray(2000, '\x55'));
            rewrite.flush();
            ASSERT_TRUE(rewrite.setFileTime(QDateTime::fromMSecsSinceEpoch(before.modifiedMs),
                                            QFileDevice::FileModificationTime));
            rewrite.close();
            ASSERT_EQ(QFileInfo(file).size(), before.size);
            ASSERT_EQ(QFileInfo(file).lastModified().toMSecsSinceEpoch(), before.modifiedMs);
        } else if (change == QStringLiteral("moved in under the name")) {
            // Another file of the same size and time takes the name, as a copy put back does.
            const FileStamp before = stampOf(file);
            const QString other = fixtures.path(QStringLiteral("ander.wav"));
            ASSERT_TRUE(QFile::copy(file, other));
            QFile copy(other);
            ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
            ASSERT_TRUE(copy.setFileTime(QDateTime::fromMSecsSinceEpoch(before.modifiedMs),
                                         QFileDevice::FileModificationTime));
            copy.close();
            ASSERT_TRUE(QFile::remove(file));
            ASSERT_TRUE(QFile::rename(other, file));
        } else if (change == QStringLiteral("damaged record")) {
            ASSERT_TRUE(alterCache(fixtures, QStringLiteral("UPDATE recordings SET frames = 1")));
        }
        const UpdaterLog second = passOnce(fixtures);
        EXPECT_EQ(second.indexed.size(), row.readAgain ? 1 : 0);
        // What a pass hands on before reading is only ever what matches the file now.
        for (const IndexEntry& entry : second.current)
            EXPECT_EQ(entry.stamp, stampOf(file));
        if (change == QStringLiteral("damaged record")) {
            EXPECT_TRUE(second.current.empty());
        }
        EXPECT_TRUE(second.problems.isEmpty()) << second.problems.join(u'\n').toStdString();
    }
}

TEST(IndexRebuild, StoredPeaksAreGivenOnlyForTheVersionTheyWereMadeOfAndWhenIntact) {
    IndexFixtures fixtures;
    const QString name = IndexFixtures::name(Day, 9, QStringLiteral(".wav"));
    const QString file = fixtures.make(name, 3.0);
    ASSERT_FALSE(file.isEmpty());
    passOnce(fixtures);

    IndexStore store(fixtures.cache(), fixtures.folder());
    ASSERT_TRUE(store.openForReading());
    const auto peaks = store.peaks(name, stampOf(file));
    ASSERT_TRUE(peaks);
    // 3 seconds at 8000 frames a second.
    EXPECT_EQ(peaks->frames(), 24000);
    EXPECT_FALSE(store.peaks(name, {stampOf(file).size + 1, stampOf(file).modifiedMs}));

    // substr counts from 1: bytes 1 to 40 stay, 41 to 44 are replaced, and the rest follows from
    // 45. For data of 44 bytes or more the length is unchanged, so a check of the size alone would
    // miss it.
    ASSERT_TRUE(alterCache(fixtures, QStringLiteral("UPDATE peaks SET data = "
                                                    "substr(data, 1, 40) || x'00ff00ff' || "
                                                    "substr(data, 45)")));
    // This store stays open while the pass below writes through another one, so the last check
    // also shows that it sees the renewed peaks.
    IndexStore writer(fixtures.cache(), fixtures.folder());
    ASSERT_TRUE(writer.open());
    EXPECT_FALSE(writer.peaks(name, stampOf(file)));
    // The damaged record is gone, so the next pass reads the file again.
    EXPECT_EQ(passOnce(fixtures).indexed, QStringList{name});
    EXPECT_TRUE(writer.peaks(name, stampOf(file)));
}

// The fingerprint goes with the peaks: made in the same read, given only for the version of
// the file it was made of, and a damaged record of it is thrown away so the file is read again.
TEST(IndexRebuild, TheFingerprintIsStoredBesideThePeaksUnderTheSameRules) {
    IndexFixtures fixtures;
    const QString name = IndexFixtures::name(Day, 10, QStringLiteral(".wav"));
    // Tone bursts of changing pitch: onsets, so landmarks.
    const QString file = fixtures.make(
        name, 3.0,
        QStringLiteral("0.5*sin(2*PI*(400+150*mod(floor(7*t),5))*t)*lt(mod(t,0.25),0.12)"));
    ASSERT_FALSE(file.isEmpty());
    ASSERT_EQ(passOnce(fixtures).indexed, QStringList{name});

    IndexStore store(fixtures.cache(), fixtures.folder());
    ASSERT_TRUE(store.open());
    const auto print = store.fingerprint(name, stampOf(file));
    ASSERT_TRUE(print);
    EXPECT_GT(print->size(), 12 + 8 * 20); // its header and twenty landmarks
    EXPECT_FALSE(store.fingerprint(name, {stampOf(file).size + 1, stampOf(file).modifiedMs}));

    ASSERT_TRUE(alterCache(fixtures, QStringLiteral("UPDATE fingerprints SET data = "
                                                    "substr(data, 1, 8) || x'00ff00ff' || "
                                                    "substr(data, 13)")));
    EXPECT_FALSE(store.fingerprint(name, stampOf(file)));
    EXPECT_EQ(passOnce(fixtures).indexed, QStringList{name});
    EXPECT_EQ(store.fingerprint(name, stampOf(file)), print);
}

// A cache of the version before the stamp held the change time and the file's identity is
// emptied and filled again without a word of damage; after that it serves as before.
TEST(IndexRebuild, ACacheOfTheOlderVersionIsFilledAgainQuietly) {
    IndexFixtures fixtures;
    const QString name = IndexFixtures::name(Day, 11, QStringLiteral(".wav"));
    ASSERT_FALSE(fixtures.make(name, 1.0).isEmpty());
    ASSERT_EQ(passOnce(fixtures).indexed, QStringList{name});
    for (const char* statement :
         {"ALTER TABLE recordings DROP COLUMN changed", "ALTER TABLE recordings DROP COLUMN inode",
          "ALTER TABLE recordings DROP COLUMN device", "PRAGMA user_version = 1"})
        ASSERT_TRUE(alterCache(fixtures, QString::fromLatin1(statement))) << statement;

    const UpdaterLog upgraded = passOnce(fixtures);
    EXPECT_EQ(upgraded.indexed, QStringList{name});
    EXPECT_TRUE(upgraded.problems.isEmpty()) << upgraded.problems.join(u'\n').toStdString();
    const UpdaterLog after = passOnce(fixtures);
    EXPECT_TRUE(after.indexed.isEmpty());
    EXPECT_EQ(after.current.size(), 1u);
    EXPECT_TRUE(after.problems.isEmpty());
}

TEST(IndexRebuild, AForeignOrDamagedCacheFileIsReplacedAndSaidOnce) {
    const struct {
        const char* what;
        QByteArray bytes; // empty: another program's SQLite database
    } rows[] = {
        {"text", QByteArray("geen database\n").repeated(100)},
        {"damaged header", QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x5a')},
        {"another database", QByteArray()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        IndexFixtures fixtures;
        const QString name = IndexFixtures::name(Day, 10, QStringLiteral(".wav"));
        ASSERT_FALSE(fixtures.make(name, 1.0).isEmpty());
        ASSERT_TRUE(QDir().mkpath(fixtures.cache()));
        if (row.bytes.isEmpty()) {
            ASSERT_TRUE(
                alterCache(fixtures, QStringLiteral("CREATE TABLE recordings(name TEXT, x)")));
            ASSERT_TRUE(alterCache(
                fixtures, QStringLiteral("INSERT INTO recordings VALUES('%1', 1)").arg(name)));
        } else {
            QFile junk(databasePath(fixtures));
            ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
            junk.write(row.bytes);
        }
        const UpdaterLog first = passOnce(fixtures);
        EXPECT_EQ(first.indexed, QStringList{name});
        ASSERT_EQ(first.kinds, QList<int>{int(IndexStore::Problem::Replaced)});
        EXPECT_TRUE(first.problems.first().contains(QStringLiteral("opnieuw opgebouwd")));
        EXPECT_TRUE(first.details.first().startsWith(databasePath(fixtures) + u':'))
            << first.details.first().toStdString();
        // The new database holds the entry; the next start reads nothing and says nothing.
        const UpdaterLog second = passOnce(fixtures);
        EXPECT_TRUE(second.indexed.isEmpty());
        EXPECT_TRUE(second.problems.isEmpty());
        EXPECT_EQ(second.current.size(), 1u);
    }
}

TEST(IndexRebuild, WithoutAUsableCacheTheIndexWorksFromMemoryAndSaysSoOnce) {
    IndexFixtures fixtures;
    // A file where the cache folder should be cannot be made into a folder, not even by root.
    QFile blocker(fixtures.cache());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString name = IndexFixtures::name(Day, 11, QStringLiteral(".wav"));
    ASSERT_FALSE(fixtures.make(name, 1.0).isEmpty());

    UpdaterLog log;
    IndexUpdater updater(fixtures.folder(), fixtures.cache(), IndexFixtures::options(),
                         log.listener());
    updater.pass(Never, Never);
    updater.pass(Never, Never);
    EXPECT_EQ(log.indexed, QStringList{name});
    ASSERT_EQ(log.kinds, QList<int>{int(IndexStore::Problem::Unwritable)});
    EXPECT_EQ(log.problems.first(),
              QStringLiteral("De map voor de index (%1) kan niet worden gemaakt.")
                  .arg(QDir::toNativeSeparators(fixtures.cache())));
    EXPECT_EQ(log.details.first(),
              fixtures.cache() + QStringLiteral(": there is a file of that name"));
    ASSERT_EQ(log.current.size(), 1u);
    EXPECT_EQ(log.current.front().fileName, name);
}

TEST(IndexRebuild, FilesThatAreNotAudioAreKeptAsDamagedAndNotReadOnEveryPass) {
    IndexFixtures fixtures;
    const QString name = IndexFixtures::name(Day, 12, QStringLiteral(".mp3"));
    // The name is that of a recorded hour and just the content is wrong, so the file is taken up;
    // notities.txt has no such name and stays out of indexed.
    ASSERT_FALSE(fixtures.write(name, QByteArray("Dit is geen geluid.\n").repeated(40)).isEmpty());
    ASSERT_FALSE(fixtures.write(QStringLiteral("notities.txt"), "los").isEmpty());
    const UpdaterLog first = passOnce(fixtures);
    EXPECT_EQ(first.indexed, QStringList{name});
    const UpdaterLog second = passOnce(fixtures);
    EXPECT_TRUE(second.indexed.isEmpty());
    ASSERT_EQ(second.current.size(), 1u);
    EXPECT_FALSE(second.current.front().openable);
}

TEST(IndexRebuild, AGoneFileLeavesTheIndexAndAGoneFolderLeavesNothingKnown) {
    IndexFixtures fixtures;
    const QString kept = IndexFixtures::name(Day, 13, QStringLiteral(".wav"));
    const QString gone = IndexFixtures::name(Day, 14, QStringLiteral(".wav"));
    ASSERT_FALSE(fixtures.make(kept, 1.0).isEmpty());
    ASSERT_FALSE(fixtures.make(gone, 1.0).isEmpty());
    passOnce(fixtures);
    ASSERT_TRUE(QFile::remove(fixtures.path(gone)));
    const UpdaterLog afterRemoval = passOnce(fixtures);
    ASSERT_EQ(afterRemoval.current.size(), 1u);
    EXPECT_EQ(afterRemoval.current.front().fileName, kept);

    // The cache folder lies beside the recordings folder and stays, so the entry for the kept file
    // is still stored; an unreachable folder must hide it all the same.
    ASSERT_TRUE(QDir().rename(fixtures.folder(), fixtures.root() + QStringLiteral("/weg")));
    const UpdaterLog unreachable = passOnce(fixtures);
    EXPECT_FALSE(unreachable.reachable);
    EXPECT_TRUE(unreachable.current.empty());
    ASSERT_EQ(unreachable.kinds, QList<int>{IndexUpdater::FolderUnreachable});
}
