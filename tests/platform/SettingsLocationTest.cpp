// Which settings file the program uses, and the user's folders behind it. The read-only
// program folders need a user who can be refused a write: as root the test runs itself
// again as "nobody".
#include "platform/SettingsLocation.h"

#include "platform/UserFolders.h"
#include "support/UnprivilegedRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The execute bits let a folder be entered, so a file in it can still be found while nothing new
// can be made there.
const QFile::Permissions Listable =
    QFile::ReadOwner | QFile::ReadUser | QFile::ExeOwner | QFile::ExeUser;
const QFile::Permissions Writable = Listable | QFile::WriteOwner | QFile::WriteUser;

// fileBeside says whether the settings file is made before the choice, and folderMode is what the
// program folder allows at the moment of choosing.
struct Row {
    const char* what;
    bool fileBeside;
    QFile::Permissions folderMode;
    bool expectBeside;
};

// A separate void function, because ASSERT_TRUE returns from the function it stands in without a
// value.
void checkChoices() {
    // Either reason is enough to stay beside the program: a file that is there, even in a
    // read-only folder, or a folder that can be written. Only the row with neither expects the
    // config folder.
    const Row rows[] = {
        {"writable folder, no file yet", false, Writable, true},
        {"writable folder holding the file", true, Writable, true},
        {"read-only folder holding the file", true, Listable, true},
        {"read-only folder without a file", false, Listable, false},
    };
    for (const Row& row : rows) {
        // A new folder for each row, so that a file made for one row cannot decide the next.
        QTemporaryDir program;
        const QString config = QStringLiteral("/home/gebruiker/.config");
        if (row.fileBeside) {
            // The file has to be made while the folder is still writable, and the inner scope
            // closes it before the mode changes.
            QFile file(program.filePath(QStringLiteral("zendarc.ini")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        QFile::setPermissions(program.path(), row.folderMode);
        const QString chosen = chooseSettingsFile(program.path(), config);
        // Made writable again before anything is checked, so that the temporary folder can be
        // emptied and removed however the row turns out.
        QFile::setPermissions(program.path(), Writable);
        EXPECT_EQ(chosen, row.expectBeside ? program.filePath(QStringLiteral("zendarc.ini"))
                                           : config + QStringLiteral("/zendarc/zendarc.ini"))
            << row.what;
        EXPECT_FALSE(QFileInfo::exists(config)) << row.what << ": the choice makes nothing";
    }
}

} // namespace

TEST(SettingsLocation, BesideTheProgramWhenItsFolderHoldsOneOrMayBeWrittenElseUnderConfig) {
    // Root may write whatever the mode bits say, so the read-only rows mean something only for an
    // ordinary user. When the helper returns true there is nothing left to check in this process.
    if (ranAsUnprivilegedUser())
        return;
    checkChoices();
}

TEST(SettingsLocation, TheRunKeepsTheFileItChoseFirst) {
    const QString first = settingsFileInUse();
    // The expected path is worked out before the variable changes below, from the same two folders
    // the run itself would use.
    EXPECT_EQ(first,
              chooseSettingsFile(QCoreApplication::applicationDirPath(), userConfigFolder()));
    // A fresh choice could now come out differently, but the file in use has to stay the one
    // chosen first.
    qputenv("XDG_CONFIG_HOME", "/somewhere/else");
    EXPECT_EQ(settingsFileInUse(), first);
    qunsetenv("XDG_CONFIG_HOME");
}

namespace {

// Sets an environment variable for one scope, or removes it when value is null.
class ScopedVariable {
public:
    // Whether the variable was set is kept apart from its old value, because qgetenv gives an
    // empty array both for an unset and for an empty variable. The name is kept as a pointer and
    // must outlive the object; the callers pass literals.
    ScopedVariable(const char* name, const char* value) : name_(name) {
        had_ = qEnvironmentVariableIsSet(name);
        old_ = qgetenv(name);
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedVariable() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

} // namespace

TEST(UserFolders, TheVariableWhenAbsoluteElseTheDefaultUnderHome) {
    struct Case {
        const char* value;
        const char* configExpected;
        const char* cacheExpected;
    };
    // Unset, empty and relative values all fall back to the default under HOME. An absolute one is
    // tidied: in "/srv//station/../radio" the double slash shrinks to one and "station/.." cancels
    // out, leaving "/srv/radio".
    const Case cases[] = {
        {nullptr, "/home/tester/.config", "/home/tester/.cache"},
        {"", "/home/tester/.config", "/home/tester/.cache"},
        {"relative/folder", "/home/tester/.config", "/home/tester/.cache"},
        {"/srv/station/", "/srv/station", "/srv/station"},
        {"/srv//station/../radio", "/srv/radio", "/srv/radio"},
    };
    // Fixes HOME so that the expected defaults do not depend on who runs the test.
    const ScopedVariable home("HOME", "/home/tester");
    for (const Case& c : cases) {
        const ScopedVariable config("XDG_CONFIG_HOME", c.value);
        const ScopedVariable cache("XDG_CACHE_HOME", c.value);
        EXPECT_EQ(userConfigFolder(), QString::fromUtf8(c.configExpected))
            << (c.value ? c.value : "(unset)");
        EXPECT_EQ(userCacheFolder(), QString::fromUtf8(c.cacheExpected))
            << (c.value ? c.value : "(unset)");
    }
}

TEST(UserFolders, TheCacheFolderIsMadeForTheUserAloneAndKeptWhenThere) {
    QTemporaryDir base;
    // Three levels that do not exist yet, so the parent folders have to be made as well.
    const QString cacheHome = base.filePath(QStringLiteral("nog/niet/gemaakt"));
    const ScopedVariable cache("XDG_CACHE_HOME", cacheHome.toUtf8().constData());
    const QString folder = cacheFolder();
    EXPECT_EQ(folder, cacheHome + QStringLiteral("/zendarc"));
    ASSERT_TRUE(QFileInfo(folder).isDir());
    // Masks out the owner's bits and requires that nothing is left for the group or for others.
    EXPECT_EQ(QFile::permissions(folder) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());

    QFile kept(folder + QStringLiteral("/spoor.raw"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    EXPECT_EQ(cacheFolder(), folder);
    EXPECT_TRUE(kept.exists()) << "a second call leaves what the folder holds";
}
