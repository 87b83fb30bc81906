// A settings file that cannot be written: the user is told, and the folder still applies
// for the run. Root may write anywhere, so as root the test runs itself again as the
// unprivileged user "nobody".
#include "app/FolderDialogFixture.h"
#include "support/FailureLogCapture.h"
#include "support/QtPrinters.h"
#include "support/UnprivilegedRun.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// One combination of modes for the settings file and its folder, and whether the typed folder is
// then expected to end up in the file.
struct Row {
    const char* what;
    QFile::Permissions fileMode;
    QFile::Permissions folderMode;
    bool stored;
};

const QFile::Permissions ReadOnly = QFile::ReadOwner | QFile::ReadUser;
const QFile::Permissions ReadWrite = ReadOnly | QFile::WriteOwner | QFile::WriteUser;
// The execute bits let files inside the folder be opened; without them even the writable file
// would be out of reach.
const QFile::Permissions Listable = ReadOnly | QFile::ExeOwner | QFile::ExeUser;

void checkRefusedWrites() {
    const Row rows[] = {
        {"read-only file in a read-only folder", ReadOnly, Listable, false},
        {"writable file in a read-only folder", ReadWrite, Listable, true},
        {"read-only file in a writable folder", ReadOnly, Listable | QFile::WriteOwner, false},
    };
    for (const Row& row : rows) {
        FolderDialogFixture setup;
        ASSERT_TRUE(fixtures::writeBytes(setup.settingsFile, "[Files]\nRecPath=/old\n"));
        QFile::setPermissions(setup.settingsFile, row.fileMode);
        QFile::setPermissions(setup.programFolder.path(), row.folderMode);
        const QString typed = setup.recordings.path();
        const FailureLogCapture log;
        {
            auto dialog = setup.open();
            dialog->show();
            FolderDialogFixture::text(*dialog)->setText(typed);
            dialog->close();
        }
        QFile::setPermissions(setup.programFolder.path(), Listable | QFile::WriteOwner);
        EXPECT_EQ(setup.state.RecordingsFolder, typed) << row.what;
        EXPECT_EQ(setup.files.path(), typed) << row.what;
        if (row.stored) {
            EXPECT_TRUE(setup.messages.messages().isEmpty()) << row.what;
            EXPECT_EQ(setup.settings(), QByteArray("[Files]\nRecPath=") + typed.toUtf8() + '\n');
            continue;
        }
        EXPECT_EQ(setup.settings(), QByteArray("[Files]\nRecPath=/old\n")) << row.what;
        ASSERT_EQ(setup.messages.messages().size(), 1) << row.what;
        const RecordedMessage& message = setup.messages.messages().first();
        EXPECT_EQ(message.text,
                  QStringLiteral("De locatie kon niet worden bewaard in het instellingenbestand %1 "
                                 "(geen toestemming om hier te schrijven).\nDe gekozen map geldt "
                                 "alleen tot het programma wordt afgesloten.")
                      .arg(setup.settingsFile));
        EXPECT_EQ(message.title, QStringLiteral("Instellingen niet bewaard"));
        EXPECT_EQ(message.icon, MessageIcon::Exclamation);
        // The log names the file with the reason the system or the check gave.
        ASSERT_EQ(log.lines().size(), 1) << row.what;
        EXPECT_TRUE(log.lines().first().startsWith(
            QStringLiteral("geen toestemming om hier te schrijven (%1: ").arg(setup.settingsFile)))
            << log.lines().first().toStdString();
    }
}

} // namespace

TEST(ReadOnlySettings, ARefusedWriteIsReportedAndTheFolderStillApplies) {
    if (ranAsUnprivilegedUser())
        return;
    checkRefusedWrites();
}
