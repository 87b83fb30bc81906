// Writing beside the target and renaming: the target changes only on commit, whole, and
// nothing of an abandoned or failed write stays behind in the folder.
#include "files/ReplacingFile.h"

#include "files/FileNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

namespace {

// Exercises ReplacingFile and replaceFileWith in a real folder, a fresh QTemporaryDir for each
// test. The tests go through open, write and commit and judge the outcome from the folder itself:
// what doel.ini holds and which file names remain. They cover a normal commit, a writer destroyed
// without one, a refused rename, many writers open together and a folder that does not exist.
class Replacing : public testing::Test {
protected:
    // The marker text keeps a file that cannot be opened apart from one that is empty.
    QByteArray contents(const QString& name) const {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Hidden files are listed too, so a temporary whose name starts with a dot would be noticed.
    // Folders are left out, which is why map never shows up in the expected names.
    QStringList names() const {
        return QDir(dir.path())
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    std::filesystem::path target() const {
        return FileNames::toPath(dir.filePath(QStringLiteral("doel.ini")));
    }
    // The QFile closes when this returns, so the old contents are on disk before a ReplacingFile
    // starts. ASSERT_TRUE leaves only this helper, not the calling test.
    void writeTarget(const QByteArray& bytes) const {
        QFile file(dir.filePath(QStringLiteral("doel.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(Replacing, TheTargetChangesOnlyOnCommitAndWhole) {
    writeTarget("oud");
    ReplacingFile file(target());
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write(QByteArray("nieuwe inhoud")));
    // Before the commit the target is untouched and the new bytes are under another name.
    EXPECT_EQ(contents(QStringLiteral("doel.ini")), QByteArray("oud"));
    ASSERT_EQ(names().size(), 2) << names().join(u' ').toStdString();
    // The temporary must share the target's folder, since a rename cannot replace a file across
    // file systems.
    EXPECT_EQ(file.temporary().parent_path(), target().parent_path());
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(contents(QStringLiteral("doel.ini")), QByteArray("nieuwe inhoud"));
    EXPECT_EQ(names(), QStringList{QStringLiteral("doel.ini")});
}

TEST_F(Replacing, AnAbandonedOrFailedWriteLeavesTheTargetAndNoTemporary) {
    writeTarget("oud");
    {
        // The inner scope runs the destructor before the folder is listed; that is what removes
        // the uncommitted file.
        ReplacingFile abandoned(target());
        ASSERT_TRUE(abandoned.open());
        ASSERT_TRUE(abandoned.write(QByteArray("half")));
    }
    EXPECT_EQ(names(), QStringList{QStringLiteral("doel.ini")});
    // A folder in the target's place refuses the rename; the written file goes again.
    const auto folderTarget = FileNames::toPath(dir.filePath(QStringLiteral("map")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("map/inhoud")));
    {
        ReplacingFile refused(folderTarget);
        // Opening and writing touch only the temporary, so both succeed and the obstacle shows at
        // the rename.
        ASSERT_TRUE(refused.open());
        ASSERT_TRUE(refused.write(QByteArray("x")));
        EXPECT_FALSE(refused.commit());
        EXPECT_EQ(refused.failedStep(), ReplacingFile::Step::Rename);
        EXPECT_FALSE(refused.error().isEmpty());
    }
    EXPECT_FALSE(replaceFileWith(folderTarget, "x").isEmpty());
    EXPECT_EQ(names(), QStringList{QStringLiteral("doel.ini")});
    EXPECT_EQ(contents(QStringLiteral("doel.ini")), QByteArray("oud"));
}

TEST_F(Replacing, WritersOfOneTargetNeverShareATemporaryFile) {
    std::vector<std::unique_ptr<ReplacingFile>> writers;
    std::set<std::filesystem::path> temporaries;
    for (int i = 0; i < 50; ++i) {
        // All fifty writers stay alive in the vector, so their temporaries exist side by side. The
        // set drops duplicates, so equal sizes mean fifty different paths.
        writers.push_back(std::make_unique<ReplacingFile>(target()));
        ASSERT_TRUE(writers.back()->open());
        temporaries.insert(writers.back()->temporary());
    }
    EXPECT_EQ(temporaries.size(), writers.size());
    // The last commit wins, whole.
    for (std::size_t i = 0; i < writers.size(); ++i) {
        ASSERT_TRUE(writers[i]->write(QByteArray::number(static_cast<qulonglong>(i))));
        ASSERT_TRUE(writers[i]->commit());
    }
    EXPECT_EQ(contents(QStringLiteral("doel.ini")), QByteArray("49"));
    EXPECT_EQ(names(), QStringList{QStringLiteral("doel.ini")});
}

TEST_F(Replacing, AMissingFolderFailsAtCreation) {
    ReplacingFile file(FileNames::toPath(dir.filePath(QStringLiteral("weg/doel.ini"))));
    EXPECT_FALSE(file.open());
    EXPECT_EQ(file.failedStep(), ReplacingFile::Step::Create);
    EXPECT_EQ(file.errorCode(), std::errc::no_such_file_or_directory);
    // A commit after a failed open must report failure too.
    EXPECT_FALSE(file.commit());
}
