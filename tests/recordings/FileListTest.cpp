// The hidden file list: which names it lists, in which order, and its current entry.
#include "recordings/FileList.h"

#include "files/FileNames.h"
#include "recordings/NameRule.h"
#include "support/AudioFixtures.h"
#include "support/QtPrinters.h"
#include "support/UnprivilegedRun.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FileListTest : testing::Test {
    QString make(const QString& name) {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(fixtures::writeBytes(path, "x")) << path.toStdString();
        return path;
    }
    QTemporaryDir folder;
};

} // namespace

TEST_F(FileListTest, ListsMatchingRegularFilesSortedAndLeavesTheRestOut) {
    for (const char* name : {"0503202609c.wav", "0503202609a.mp3", "0503202609B.ogg", "0503202609",
                             "0503202610.wav", ".0503202609hidden.wav"})
        make(QString::fromLatin1(name));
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
    EXPECT_EQ(files.names(),
              (QStringList{QStringLiteral("0503202609"), QStringLiteral("0503202609a.mp3"),
                           QStringLiteral("0503202609B.ogg"), QStringLiteral("0503202609c.wav")}));
    EXPECT_EQ(files.count(), 4);
    const QString link = QStringLiteral("het is een symbolische koppeling");
    const QString other = QStringLiteral("het is geen gewoon bestand");
    EXPECT_EQ(files.skipped(),
              (std::vector<recordings::SkippedFile>{{QStringLiteral("0503202609dangling"), link},
                                                    {QStringLiteral("0503202609fifo"), other},
                                                    {QStringLiteral("0503202609link.mp3"), link},
                                                    {QStringLiteral("0503202609map"), other}}));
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
    EXPECT_FALSE(files.setCurrentIndex(2));
    EXPECT_FALSE(files.setCurrentIndex(-1));
    EXPECT_EQ(files.currentIndex(), 1);
    make(QStringLiteral("0.wav"));
    files.refresh();
    EXPECT_EQ(files.count(), 3);
    EXPECT_EQ(files.currentIndex(), -1);
}

TEST_F(FileListTest, NonAsciiAndVeryLongFolderNamesWork) {
    QString deep = folder.path();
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
    files.setPath(folder.filePath(QStringLiteral("a.wav")));
    EXPECT_EQ(files.count(), 0);
}

TEST_F(FileListTest, NamesThatAreNotUtf8AreListedWithTheirExactBytes) {
    const std::string folderBytes = FileNames::toLocal(folder.path());
    const std::string names[] = {"0503202609 \xD6kumene.mp3", "0503202609\xFF\xFE.wav"};
    for (const std::string& name : names) {
        std::FILE* file = std::fopen((folderBytes + '/' + name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    FileList files;
    files.setPath(folder.path());
    files.setPattern(QStringLiteral("0503202609*.*"));
    ASSERT_EQ(files.count(), 2);
    for (int i = 0; i < files.count(); ++i) {
        const std::string path = folderBytes + '/' + FileNames::toLocal(files.names()[i]);
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    }
    // QTemporaryDir cannot name these files to remove them.
    for (const std::string& name : names)
        std::remove((folderBytes + '/' + name).c_str());
}

// Regular files only, never a link: a link that leads out of the folder would let a lookup,
// and an export of what it found, reach any file of the system, and one that stays inside
// would show a recording twice. Every link is named as passed over, wherever it leads.
TEST_F(FileListTest, ALinkIsNeverListedWhereverItLeads) {
    QTemporaryDir outside;
    ASSERT_TRUE(fixtures::writeBytes(outside.filePath(QStringLiteral("geheim.wav")), "x"));
    const QString recordings = folder.filePath(QStringLiteral("opnames"));
    ASSERT_TRUE(QDir().mkpath(recordings + QStringLiteral("/archief")));
    ASSERT_TRUE(fixtures::writeBytes(recordings + QStringLiteral("/0503202609.wav"), "x"));
    ASSERT_TRUE(fixtures::writeBytes(recordings + QStringLiteral("/archief/oud.wav"), "x"));
    const struct {
        const char* link;
        QString target;
    } rows[] = {
        {"0503202609 in.wav", QStringLiteral("0503202609.wav")},
        {"0503202609 sub.wav", QStringLiteral("archief/oud.wav")},
        {"0503202609 uit.wav", outside.filePath(QStringLiteral("geheim.wav"))},
        {"0503202609 terug.wav", QStringLiteral("../opnames/0503202609.wav")},
        {"0503202609 map", QStringLiteral("archief")},
        {"0503202609 etc", QStringLiteral("/etc/passwd")},
    };
    std::vector<recordings::SkippedFile> skipped;
    for (const auto& row : rows) {
        const QString link = recordings + u'/' + QString::fromLatin1(row.link);
        ASSERT_EQ(
            ::symlink(FileNames::toLocal(row.target).c_str(), FileNames::toLocal(link).c_str()), 0)
            << row.link;
        skipped.push_back(
            {QString::fromLatin1(row.link), QStringLiteral("het is een symbolische koppeling")});
    }
    std::sort(skipped.begin(), skipped.end(),
              [](const recordings::SkippedFile& a, const recordings::SkippedFile& b) {
                  return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
              });

    FileList files;
    files.setPattern(QStringLiteral("0503202609*.*"));
    files.setPath(recordings);
    EXPECT_EQ(files.names(), QStringList{QStringLiteral("0503202609.wav")});
    EXPECT_EQ(files.skipped(), skipped);

    // The folder itself may be reached through a link; the rule is about its entries.
    const QString linkedFolder = folder.filePath(QStringLiteral("via"));
    ASSERT_TRUE(QFile::link(recordings, linkedFolder));
    files.setPath(linkedFolder + QStringLiteral("/."));
    EXPECT_EQ(files.names(), QStringList{QStringLiteral("0503202609.wav")});
    EXPECT_EQ(files.skipped(), skipped);
}

// The list passes over names on their first bytes; every name must still be judged exactly
// as the wildcard rule judges it, whatever its case or characters.
TEST_F(FileListTest, ListsExactlyWhatTheWildcardRuleMatches) {
    const QString names[] = {
        QStringLiteral("0503202609.mp3"),
        QStringLiteral("0503202609"),
        QStringLiteral("0503202610.mp3"),
        QStringLiteral("050320260.mp3"),
        QStringLiteral("abc"),
        QStringLiteral("ABC.wav"),
        QStringLiteral("abcd.wav"),
        QStringLiteral("ab"),
        QStringLiteral("Kilo.wav"),
        QString(QChar(0x212A)) + QStringLiteral("ilo.wav"),
        QStringLiteral("\u00E9t\u00E9.wav"),
        QStringLiteral("\u00C9T\u00C9.mp3"),
        QStringLiteral("x1y.wav"),
        QStringLiteral("x22y.wav"),
    };
    for (const QString& name : names)
        make(name);
    const QString patterns[] = {
        QStringLiteral("0503202609*.*"), QStringLiteral("abc.*"),          QStringLiteral("ABC*"),
        QStringLiteral("kilo*.*"),       QStringLiteral("\u00E9t\u00E9*"), QStringLiteral("x?y.*"),
        QStringLiteral("*.*"),           QStringLiteral("*.mp3"),          QStringLiteral("ab"),
    };
    FileList files;
    files.setPath(folder.path());
    for (const QString& pattern : patterns) {
        SCOPED_TRACE(pattern.toStdString());
        files.setPattern(pattern);
        QStringList expected;
        for (const QString& name : names)
            if (NameRule::WildcardMatch(pattern, name))
                expected.append(name);
        QStringList listed = files.names();
        expected.sort();
        listed.sort();
        EXPECT_EQ(listed, expected);
    }
}

TEST_F(FileListTest, AFolderThatIsGoneOrMayNotBeReadSaysSo) {
    if (ranAsUnprivilegedUser())
        return;
    make(QStringLiteral("0503202609.wav"));
    FileList files;
    files.setPattern(QStringLiteral("0503202609*.*"));
    files.setPath(folder.path());
    EXPECT_EQ(files.folderState(), FileList::FolderState::Read);
    EXPECT_EQ(files.count(), 1);

    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::WriteOwner | QFile::ExeOwner));
    files.refresh();
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(files.folderState(), FileList::FolderState::Unreadable);
    EXPECT_EQ(files.count(), 0);

    files.setPath(folder.filePath(QStringLiteral("weg")));
    EXPECT_EQ(files.folderState(), FileList::FolderState::Missing);
    files.setPath(folder.filePath(QStringLiteral("0503202609.wav")));
    EXPECT_EQ(files.folderState(), FileList::FolderState::Missing);
    files.setPath(folder.path());
    EXPECT_EQ(files.folderState(), FileList::FolderState::Read);
}

TEST(FileList, StartsInTheWorkingFolderWithEveryName) {
    FileList files;
    EXPECT_EQ(files.path(), QDir::currentPath());
    EXPECT_EQ(files.pattern(), QStringLiteral("*.*"));
}
