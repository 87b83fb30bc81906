// The write's cache folder: made with its lock in the cache home, gone with its owner; a
// cache home that cannot take it is named for the user, with the system's reason for the log.
#include "burn/CdCacheFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {

class CacheHome {
public:
    explicit CacheHome(const QString& home) : saved_(qgetenv("XDG_CACHE_HOME")) {
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home));
    }
    ~CacheHome() { qputenv("XDG_CACHE_HOME", saved_); }
    CacheHome(const CacheHome&) = delete;
    CacheHome& operator=(const CacheHome&) = delete;

private:
    QByteArray saved_;
};

TEST(CdCacheFolder, isMadeLockedInTheCacheHomeAndGoesWithItsOwner) {
    const QTemporaryDir temp;
    const CacheHome home(temp.path());
    auto created = CdCacheFolder::create();
    ASSERT_TRUE(created) << created.message() << " (" << created.failure().detail << ')';
    const QString path = (*created)->path();
    EXPECT_TRUE(path.startsWith(CdCacheFolder::location() + QStringLiteral("/zendarc-cd-")));
    EXPECT_TRUE(QFileInfo::exists(QDir(path).filePath(QStringLiteral("lock"))));
    created.value().reset();
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(CdCacheFolder, aCacheHomeThatIsAFileFailsNamingItAndTheSystemsReason) {
    const QTemporaryDir temp;
    const QString notAFolder = temp.filePath(QStringLiteral("file"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const CacheHome home(notAFolder);
    const auto created = CdCacheFolder::create();
    ASSERT_FALSE(created);
    EXPECT_EQ(
        created.message(),
        QStringLiteral("De map voor de audio van de CD kon niet worden gemaakt in %1: %2.")
            .arg(CdCacheFolder::location(), QStringLiteral("een deel van het pad is geen map"))
            .toStdString());
    const QString detail = QString::fromStdString(created.failure().detail);
    EXPECT_TRUE(detail.startsWith(CdCacheFolder::location() + QStringLiteral("/zendarc-cd-")))
        << detail.toStdString();
    EXPECT_TRUE(
        detail.endsWith(QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(ENOTDIR))))
        << detail.toStdString();
}

} // namespace
