// The hidden file list: which names it lists, in which order, and its current entry.
#include "FileList.h"

#include "AudioFixtures.h"
#include "QtPrinters.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fills a temporary folder with files, folders, a pipe and links, points a FileList at it and
// compares what it lists. A new path, a new pattern or a refresh must each show in the names, the
// count and the folder state. Every test gets a fixture object of its own, so it starts with an
// empty folder that is removed with the object. Names that are not valid UTF-8 are made and
// removed with C calls on the exact bytes.
struct FileListTest : testing::Test {
    // Uses EXPECT_TRUE because the ASSERT macros return without a value and so cannot be used in a
    // function that returns one. A failed write is reported and the test goes on.
    QString make(const QString& name) {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(fixtures::writeBytes(path, "x")) << path.toStdString();
        return path;
    }
    QTemporaryDir folder;
};

} // namespace

TEST_F(FileListTest, ListsMatchingRegularFilesSortedAndLeavesTheRestOut) {
    // One name has a capital B to show that sorting ignores case, one has no extension, one is of
    // the next hour, and one starts with a dot and so does not begin with the date.
    for (const char* name : {"0503202609c.wav", "0503202609a.mp3", "0503202609B.ogg", "0503202609",
                             "0503202610.wav", ".0503202609hidden.wav"})
        make(QString::fromLatin1(name));
    // The folder, the pipe and the dangling link all have names that match the pattern, so only
    // their kind can keep them out.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("0503202609map")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("0503202609fifo"))), 0600),
              0);
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("0503202609a.mp3")),
                            folder.filePath(QStringLiteral("0503202609link.mp3"))));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("missing")),
                            folder.filePath(QStringLiteral("0503202609dangling"))));

    FileList files;
    files.setPath(folder.path());
    files.setPattern(QStringLiteral("0503202609*.*"));
    // The bare 0503202609 is listed too, since *.* does not ask for a dot. The link to a.mp3
    // counts as a regular file because its target is one.
    EXPECT_EQ(files.names(),
              (QStringList{QStringLiteral("0503202609"), QStringLiteral("0503202609a.mp3"),
                           QStringLiteral("0503202609B.ogg"), QStringLiteral("0503202609c.wav"),
                           QStringLiteral("0503202609link.mp3")}));
    EXPECT_EQ(files.count(), 5);
    // Reading a folder selects nothing; -1 and an empty name mean that there is no current entry.
    EXPECT_EQ(files.currentIndex(), -1);
    EXPECT_EQ(files.currentName(), QString());
}

TEST_F(FileListTest, CurrentEntryMovesWithinTheListAndReadingAgainClearsIt) {
    make(QStringLiteral("a.wav"));
    make(QStringLiteral("b.wav"));
    FileList files;
    files.setPath(folder.path());
    EXPECT_TRUE(files.setCurrentIndex(1));
    EXPECT_EQ(files.currentName(), QStringLiteral("b.wav"));
    // With two entries the valid indexes are 0 and 1. A refused index leaves the current one where
    // it was.
    EXPECT_FALSE(files.setCurrentIndex(2));
    EXPECT_FALSE(files.setCurrentIndex(-1));
    EXPECT_EQ(files.currentIndex(), 1);
    // This name sorts before the others, so index 1 would now mean a.wav instead of b.wav.
    // Clearing the index on a new reading prevents such a silent change.
    make(QStringLiteral("0.wav"));
    files.refresh();
    EXPECT_EQ(files.count(), 3);
    EXPECT_EQ(files.currentIndex(), -1);
}

TEST_F(FileListTest, NonAsciiAndVeryLongFolderNamesWork) {
    QString deep = folder.path();
    // Each level takes 138 bytes in UTF-8, within the usual limit of 255 for one name, and the
    // eight levels add over 1100 bytes to the path.
    for (int level = 0; level < 8; ++level)
        deep += QStringLiteral("/Opnames één – ") + QString(60, QChar(u'ü'));
    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_TRUE(fixtures::writeBytes(deep + QStringLiteral("/0503202609 Ökumene.wav"), "x"));
    FileList files;
    files.setPath(deep);
    files.setPattern(QStringLiteral("0503202609*.*"));
    EXPECT_EQ(files.names(), QStringList{QStringLiteral("0503202609 Ökumene.wav")});
}

TEST_F(FileListTest, AFolderThatCannotBeReadGivesAnEmptyList) {
    make(QStringLiteral("a.wav"));
    FileList files;
    files.setPath(folder.filePath(QStringLiteral("does not exist")));
    EXPECT_EQ(files.count(), 0);
    // A path that names a file instead of a folder gives an empty list as well, not a list with
    // that file in it.
    files.setPath(folder.filePath(QStringLiteral("a.wav")));
    EXPECT_EQ(files.count(), 0);
}

TEST(FileList, StartsInTheWorkingFolderWithEveryName) {
    FileList files;
    EXPECT_EQ(files.path(), QDir::currentPath());
    EXPECT_EQ(files.pattern(), QStringLiteral("*.*"));
}
