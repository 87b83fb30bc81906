// Where marks are kept: a folder of their own for each recordings folder under the user's
// data folder, or the one the settings name, and never one in the recordings folder, however
// it is reached.
#include "operations/MarkFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using operations::defaultMarkFolder;
using operations::markFolderFor;

class MarkFolderTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("opnames/2026")));
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("data")));
        ASSERT_TRUE(QFile::link(path("opnames"), path("koppeling")));
    }
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir_;
};

TEST_F(MarkFolderTest, EachRecordingsFolderHasADefaultOfItsOwn) {
    const QString data = path("data");
    const QString first = defaultMarkFolder(path("opnames"), data);
    EXPECT_TRUE(first.startsWith(data + QStringLiteral("/zendarc/marks/opnames-")))
        << first.toStdString();
    EXPECT_EQ(defaultMarkFolder(path("opnames") + u'/', data), first);
    EXPECT_NE(defaultMarkFolder(path("opnames/2026"), data), first);
    EXPECT_NE(defaultMarkFolder(QStringLiteral("/elders/opnames"), data), first);
    const auto chosen = markFolderFor({}, path("opnames"), data);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, first);
}

TEST_F(MarkFolderTest, NeverOneInTheRecordingsFolder) {
    const struct {
        const char* situation;
        QString configured;
        bool refused;
    } rows[] = {
        {"the recordings folder itself", path("opnames"), true},
        {"with a trailing separator", path("opnames") + u'/', true},
        {"a folder inside it", path("opnames/2026"), true},
        {"a folder inside it not made yet", path("opnames/markeringen/team"), true},
        {"through a link to it", path("koppeling/markeringen"), true},
        {"up and back into it", path("data/../opnames/x"), true},
        {"beside it", path("markeringen"), false},
        {"a name that starts alike", path("opnames-markeringen"), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.situation);
        const auto chosen = markFolderFor(row.configured, path("opnames"), path("data"));
        EXPECT_EQ(!chosen, row.refused);
        if (!chosen) {
            EXPECT_EQ(chosen.failure().kind, zendarc::FailureKind::Refused);
            EXPECT_TRUE(QString::fromStdString(chosen.message()).contains(u"[Marks] Folder"));
        }
    }
    EXPECT_FALSE(QFileInfo::exists(path("opnames/markeringen"))) << "nothing is made there";
}
