// The store over a marks folder as two workstations see it: what one writes the other reads,
// a change to a file is seen whatever its size, a damaged file is named and passed over, the
// files being written are never read, and a store that is not told of changes finds them at
// its next rescan period.
#include "usermarks/MarkStore.h"

#include "usermarks/MarkFile.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using units::NanosPerMinute;
using usermarks::Mark;
using usermarks::MarkStore;

namespace {

constexpr units::Instant Eight = 491'000 * units::NanosPerHour;

MarkStore::Options quiet() {
    MarkStore::Options options;
    options.rescanPeriod = std::chrono::milliseconds(0);
    options.watch = false;
    return options;
}

Mark markOf(const char* note, units::Instant from, units::Instant to) {
    return {usermarks::newMarkId(), from,  to,   QString::fromUtf8(note),
            QStringLiteral("anna"), Eight, Eight};
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class MarkStoreTest : public testing::Test {
protected:
    QString folder() const { return dir_.filePath(QStringLiteral("markeringen")); }
    QString fileOf(const Mark& mark) const {
        return folder() + u'/' + usermarks::markFileName(mark.id);
    }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(MarkStoreTest, WhatOneStoreWritesAnotherReads) {
    MarkStore writer(folder(), quiet());
    EXPECT_TRUE(writer.snapshot()->empty());
    EXPECT_TRUE(writer.problems().empty()) << "a folder not made yet is no problem";
    const Mark late = markOf("Jingle", Eight + 60 * NanosPerMinute, Eight + 60 * NanosPerMinute);
    const Mark early = markOf("Interview", Eight + 5 * NanosPerMinute, Eight + 9 * NanosPerMinute);
    QSignalSpy changed(&writer, &MarkStore::changed);
    ASSERT_TRUE(writer.put(late));
    ASSERT_TRUE(writer.put(early));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(writer.snapshot()->marks(), (std::vector<Mark>{early, late}));

    MarkStore reader(folder(), quiet());
    EXPECT_EQ(reader.snapshot()->marks(), (std::vector<Mark>{early, late}));
    EXPECT_EQ(reader.countIn(Eight, Eight + 60 * NanosPerMinute), 1u);

    Mark edited = early;
    edited.note = QStringLiteral("Interview, deel 2");
    edited.changed = Eight + 1;
    ASSERT_TRUE(writer.put(edited));
    ASSERT_TRUE(writer.remove(late.id));
    QSignalSpy seen(&reader, &MarkStore::changed);
    reader.rescan();
    EXPECT_EQ(seen.count(), 1);
    EXPECT_EQ(reader.snapshot()->marks(), std::vector<Mark>{edited});
    reader.rescan();
    EXPECT_EQ(seen.count(), 1) << "an unchanged folder is no change";
}

TEST_F(MarkStoreTest, SeesAFileReplacedByOneOfTheSameSize) {
    MarkStore writer(folder(), quiet());
    Mark mark = markOf("Klacht A", Eight, Eight + NanosPerMinute);
    ASSERT_TRUE(writer.put(mark));
    MarkStore reader(folder(), quiet());
    const std::int64_t size = QFileInfo(fileOf(mark)).size();
    // Same length, same second: only the file itself differs.
    mark.note = QStringLiteral("Klacht B");
    ASSERT_TRUE(writer.put(mark));
    ASSERT_EQ(QFileInfo(fileOf(mark)).size(), size);
    reader.rescan();
    ASSERT_EQ(reader.snapshot()->size(), 1u);
    EXPECT_EQ(reader.snapshot()->marks().front().note, QStringLiteral("Klacht B"));
}

TEST_F(MarkStoreTest, NamesADamagedFileAndKeepsTheOthers) {
    MarkStore writer(folder(), quiet());
    const Mark good = markOf("Goed", Eight, Eight);
    ASSERT_TRUE(writer.put(good));
    const Mark broken = markOf("Kapot", Eight + 1, Eight + 1);
    ASSERT_TRUE(writer.put(broken));
    writeFile(fileOf(broken), usermarks::markFileBytes(broken).left(40));
    // Files being written, and any other name, are not marks at all.
    writeFile(folder() + QStringLiteral("/.zendarc-abcdefgh.part"), "{\"format\":");
    writeFile(folder() + QStringLiteral("/leesmij.txt"), "notities");

    MarkStore reader(folder(), quiet());
    EXPECT_EQ(reader.snapshot()->marks(), std::vector<Mark>{good});
    ASSERT_EQ(reader.problems().size(), 1u);
    EXPECT_EQ(reader.problems().front().file, fileOf(broken));
    EXPECT_FALSE(reader.problems().front().reason.isEmpty());

    // Mended, it is read again and the problem goes.
    ASSERT_TRUE(writer.put(broken));
    reader.rescan();
    EXPECT_EQ(reader.snapshot()->size(), 2u);
    EXPECT_TRUE(reader.problems().empty());
}

TEST_F(MarkStoreTest, RefusesToWriteWhereTheFolderCannotBeMade) {
    writeFile(dir_.filePath(QStringLiteral("bestand")), "geen map");
    MarkStore store(dir_.filePath(QStringLiteral("bestand/markeringen")), quiet());
    const auto put = store.put(markOf("x", Eight, Eight));
    ASSERT_FALSE(put);
    EXPECT_EQ(put.failure().kind, zendarc::FailureKind::WriteFailed);
    EXPECT_TRUE(store.snapshot()->empty());
}

TEST_F(MarkStoreTest, ASnapshotStaysAsItWasWhileTheStoreChanges) {
    MarkStore store(folder(), quiet());
    ASSERT_TRUE(store.put(markOf("een", Eight, Eight)));
    const auto before = store.snapshot();
    ASSERT_TRUE(store.put(markOf("twee", Eight + 1, Eight + 1)));
    EXPECT_EQ(before->size(), 1u);
    EXPECT_EQ(store.snapshot()->size(), 2u);
}

TEST_F(MarkStoreTest, TheRescanPeriodFindsWhatNoWatcherReported) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    MarkStore::Options periodic;
    periodic.rescanPeriod = std::chrono::milliseconds(100);
    periodic.watch = false; // as on a network share, where no watcher hears other computers
    MarkStore reader(folder(), periodic);
    QSignalSpy changed(&reader, &MarkStore::changed);
    MarkStore writer(folder(), quiet());
    ASSERT_TRUE(writer.put(markOf("Van elders", Eight, Eight)));
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(reader.snapshot()->size(), 1u);
}

TEST_F(MarkStoreTest, TheWatcherReportsALocalChangeAtOnce) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    MarkStore::Options watched;
    watched.rescanPeriod = std::chrono::milliseconds(0);
    MarkStore reader(folder(), watched);
    QSignalSpy changed(&reader, &MarkStore::changed);
    MarkStore writer(folder(), quiet());
    ASSERT_TRUE(writer.put(markOf("Hier", Eight, Eight)));
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(reader.snapshot()->size(), 1u);
}

TEST_F(MarkStoreTest, AFirstReadInTheBackgroundArrivesAsAChange) {
    {
        MarkStore writer(folder(), quiet());
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE(writer.put(markOf("veel", Eight + i, Eight + i)));
    }
    MarkStore::Options background = quiet();
    background.firstReadInBackground = true;
    // One that goes while it still reads leaves nothing behind to go wrong.
    { MarkStore gone(folder(), background); }
    MarkStore reader(folder(), background);
    // The change is told through the event loop, which has not run since it was made.
    QSignalSpy changed(&reader, &MarkStore::changed);
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(reader.snapshot()->size(), 300u);
}
