// The whole-file copy on its own: a source that changes while it is read gives no copy and
// leaves the old target as it was, and a target whose name is as long as the file system
// allows is copied (the temporary file beside it has a short name of its own).
#include "operations/FileCopy.h"

#include "export/ExportHarness.h"

#include <QFileInfo>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype Chunk = 64 * 1024;

struct FileCopyTest : testing::Test {
    QTemporaryDir root;
    QString source = root.filePath(u"0403202608.wav"_s);
    QString target = root.filePath(u"kopie.wav"_s);
    QByteArray original = patternBytes(5 * Chunk + 100, 1);

    zendarc::Result<void> copy(const CopyProgress& progress = {}) {
        return copyFileReplacing(source, target, progress);
    }
};

// Sets the source's modification time far from now, as a program that rewrites a file and
// keeps its time would leave it (or as a clock step would).
void setModified(const QString& path, time_t seconds) {
    const timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.toStdString().c_str(), times, 0), 0);
}

TEST_F(FileCopyTest, SourceChangedWhileItIsReadGivesNoCopyAndKeepsTheOldTarget) {
    struct Case {
        const char* situation;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"truncated", [&] { ASSERT_TRUE(QFile::resize(source, 2 * Chunk + 7)); }},
        {"truncated to nothing", [&] { ASSERT_TRUE(QFile::resize(source, 0)); }},
        {"grown",
         [&] {
             QFile file(source);
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write(patternBytes(3 * Chunk, 2));
         }},
        {"rewritten in place with the same size",
         [&] {
             QFile file(source);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.seek(4 * Chunk);
             file.write(patternBytes(Chunk, 3));
         }},
        {"touched back to another time", [&] { setModified(source, 1000000000); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.situation);
        writeFile(source, original);
        setModified(source, 1700000000);
        writeFile(target, QByteArrayLiteral("oude kopie"));
        bool changed = false;
        const zendarc::Result<void> result = copy([&](std::uint64_t copied) {
            if (!changed && copied >= 2 * Chunk) {
                changed = true;
                row.change();
            }
        });
        EXPECT_TRUE(changed);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.message(),
                  (u"Het bestand "_s + source +
                   u" veranderde terwijl het gekopieerd werd; er is niets gekopieerd."_s)
                      .toStdString());
        EXPECT_EQ(result.failure().detail,
                  (source + u": changed while it was read"_s).toStdString());
        EXPECT_EQ(readAll(target), QByteArrayLiteral("oude kopie"));
        EXPECT_EQ(entriesOf(root.path()), (QStringList{u"0403202608.wav"_s, u"kopie.wav"_s}));
    }
}

TEST_F(FileCopyTest, UnchangedSourceIsCopiedWhole) {
    writeFile(source, original);
    std::uint64_t reported = 0;
    const zendarc::Result<void> result = copy([&](std::uint64_t copied) { reported = copied; });
    EXPECT_TRUE(result.ok()) << result.message();
    EXPECT_EQ(reported, static_cast<std::uint64_t>(original.size()));
    EXPECT_EQ(readAll(target), original);
    EXPECT_EQ(entriesOf(root.path()), (QStringList{u"0403202608.wav"_s, u"kopie.wav"_s}));
}

TEST_F(FileCopyTest, TargetWithTheLongestNameTheFileSystemTakesIsCopied) {
    const long longest = ::pathconf(root.path().toStdString().c_str(), _PC_NAME_MAX);
    ASSERT_GT(longest, 8);
    writeFile(source, original);
    target = root.filePath(QString(longest - 4, u'x') + u".wav"_s);
    EXPECT_TRUE(copy().ok());
    EXPECT_EQ(readAll(target), original);
    EXPECT_EQ(entriesOf(root.path()).size(), 2);
}

} // namespace
