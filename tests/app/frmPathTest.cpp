// The recordings folder dialog: what it shows, where browsing starts, and what its closing
// steps store and apply for each way of closing it.
#include "app/FolderDialogFixture.h"
#include "settings/ZendarcSettings.h"
#include "support/QtPrinters.h"
#include "ui/FolderPicker.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct FolderDialogTest : testing::Test, FolderDialogFixture {};

using Closing = void (*)(frmPath&);
// The button, the window's close box and reject(), which is what QDialog calls for Escape. Tests
// that loop over these show that storing the folder does not depend on how the dialog is closed.
// Lambdas without captures convert to the plain function pointer.
const std::pair<const char*, Closing> ClosingWays[] = {
    {"cmdExit", [](frmPath& d) { d.findChild<QPushButton*>(QStringLiteral("cmdExit"))->click(); }},
    {"close box", [](frmPath& d) { d.close(); }},
    {"escape", [](frmPath& d) { d.reject(); }},
};

} // namespace

TEST_F(FolderDialogTest, LooksAsDescribed) {
    state.RecordingsFolder = QStringLiteral(" ");
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Locatie van de geluidsbestanden"));
    EXPECT_EQ(dialog->size(), QSize(433, 106));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_EQ(text(*dialog)->text(), QStringLiteral(" "));
    EXPECT_EQ(text(*dialog)->accessibleName(), QStringLiteral("Locatie van de geluidsbestanden"));
    auto* browse = dialog->findChild<QPushButton*>(QStringLiteral("cmdPath"));
    ASSERT_NE(browse, nullptr);
    EXPECT_EQ(browse->text(), QStringLiteral("..."));
    auto* exit = dialog->findChild<QPushButton*>(QStringLiteral("cmdExit"));
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->toolTip(), QStringLiteral("Verlaat dit scherm"));
    EXPECT_EQ(exit->accessibleName(), QStringLiteral("Verlaat dit scherm"));
    EXPECT_FALSE(exit->icon().isNull());
    EXPECT_NE(dialog->findChild<FolderPicker*>(QStringLiteral("folderPicker")), nullptr);
}

TEST_F(FolderDialogTest, AnExistingFolderIsStoredExactlyAndAppliedHoweverTheDialogCloses) {
    for (const auto& [way, closeIt] : ClosingWays) {
        // Removed in each round, because the content left by the previous way of closing would
        // otherwise satisfy the check below.
        QFile::remove(settingsFile);
        // The trailing separator must come through unchanged in the state, the file list and the
        // settings file.
        const QString typed = recordings.path() + QStringLiteral("/");
        auto dialog = open();
        dialog->show();
        text(*dialog)->setText(typed);
        closeIt(*dialog);
        EXPECT_FALSE(dialog->isVisible()) << way;
        EXPECT_EQ(state.RecordingsFolder, typed) << way;
        EXPECT_EQ(files.path(), typed) << way;
        EXPECT_EQ(settings(), QByteArray("[Files]\nRecPath=") + typed.toUtf8() + '\n') << way;
        EXPECT_TRUE(messages.messages().isEmpty()) << way;
    }
}

TEST_F(FolderDialogTest, AFolderThatDoesNotExistIsNotStoredButHoldsForTheRun) {
    // Written once, before the loop: no way of closing may touch it, and the comparison covers the
    // CR LF line ends too.
    ASSERT_TRUE(fixtures::writeBytes(settingsFile, "[Files]\r\nRecPath=/old\r\n"));
    for (const auto& [way, closeIt] : ClosingWays) {
        const QString typed = recordings.filePath(QStringLiteral("bestaat niet"));
        auto dialog = open();
        dialog->show();
        text(*dialog)->setText(typed);
        closeIt(*dialog);
        EXPECT_EQ(state.RecordingsFolder, typed) << way;
        // State and file list part here: the state takes the typed text, while the list stays on
        // the folder it started with because it cannot show a missing one.
        EXPECT_EQ(files.path(), startFolder) << way;
        EXPECT_EQ(settings(), QByteArray("[Files]\r\nRecPath=/old\r\n")) << way;
        EXPECT_TRUE(messages.messages().isEmpty()) << way;
    }
}

// A first start fills the box with a single blank; typing a folder must not keep it in front.
TEST_F(FolderDialogTest, TypingReplacesTheTextHoweverTheBoxGetsTheFocus) {
    using Focusing = void (*)(QLineEdit&);
    const std::pair<const char*, Focusing> ways[] = {
        {"opened", [](QLineEdit&) {}},
        {"clicked",
         [](QLineEdit& box) {
             box.clearFocus();
             QTest::mouseClick(&box, Qt::LeftButton, {}, {box.width() / 2, box.height() / 2});
         }},
    };
    for (const auto& [way, focus] : ways) {
        QFile::remove(settingsFile);
        state.RecordingsFolder = QStringLiteral(" ");
        auto dialog = open();
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get())) << way;
        QLineEdit& box = *text(*dialog);
        focus(box);
        QCoreApplication::processEvents();
        EXPECT_TRUE(box.hasFocus()) << way;
        QTest::keyClicks(&box, recordings.path());
        EXPECT_EQ(box.text(), recordings.path()) << way;
        dialog->findChild<QPushButton*>(QStringLiteral("cmdExit"))->click();
        EXPECT_EQ(state.RecordingsFolder, recordings.path()) << way;
        EXPECT_EQ(settings(), QByteArray("[Files]\nRecPath=") + recordings.path().toUtf8() + '\n')
            << way;
    }
}

// Blanks around a pasted or typed folder are dropped only where the folder exists without
// them; a folder whose name really ends in a blank keeps it.
TEST_F(FolderDialogTest, BlanksAroundATypedFolderAreDroppedOnlyWhenThatNamesAFolder) {
    const QString blankEnded = recordings.filePath(QStringLiteral("Opnames "));
    ASSERT_TRUE(QDir().mkpath(blankEnded));
    const QString missing = recordings.filePath(QStringLiteral("bestaat niet"));
    struct Row {
        QString typed;
        QString folder;
        bool stored;
    };
    const Row rows[] = {
        {u' ' + recordings.path(), recordings.path(), true},
        {QStringLiteral("\t") + recordings.path() + QStringLiteral("  "), recordings.path(), true},
        {blankEnded, blankEnded, true},
        {u' ' + missing + u' ', u' ' + missing + u' ', false},
    };
    for (const auto& [typed, folder, stored] : rows) {
        QFile::remove(settingsFile);
        const QString searched = files.path();
        auto dialog = open();
        dialog->show();
        text(*dialog)->setText(typed);
        dialog->cmdExit_Click();
        EXPECT_EQ(state.RecordingsFolder, folder) << typed.toStdString();
        EXPECT_EQ(files.path(), stored ? folder : searched) << typed.toStdString();
        EXPECT_EQ(QFile::exists(settingsFile), stored) << typed.toStdString();
        EXPECT_EQ(ZendarcSettings::read(settingsFile).recordingsFolder, stored ? folder : QString())
            << typed.toStdString();
    }
}

// The program's own folder is the executable's, also when the settings file lives elsewhere.
TEST_F(FolderDialogTest, BrowsingStartsFromTheTextOrElseFromTheProgramFolder) {
    // Typed text and the expected starting folder. A single space still counts as text and is
    // passed on; the null string leads to the folder of the executable.
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral(" "), QStringLiteral(" ")},
        {recordings.path(), recordings.path()},
        {QString(), QCoreApplication::applicationDirPath()},
    };
    for (const auto& [typed, start] : rows) {
        auto dialog = open();
        text(*dialog)->setText(typed);
        QString instruction;
        // Runs while the picker is open inside cmdPath_Click, so the instruction is read here,
        // before the picker is cancelled.
        dialogs.enqueue([&](QDialog& picker) {
            instruction = picker.findChild<QLabel*>(QStringLiteral("instruction"))->text();
            picker.reject();
        });
        dialog->cmdPath_Click();
        auto* picker = dialog->findChild<FolderPicker*>(QStringLiteral("folderPicker"));
        EXPECT_EQ(picker->startFolder(), start);
        EXPECT_EQ(instruction,
                  QStringLiteral("Geef de locatie waar de opgenomen programma's bewaard worden"));
        EXPECT_EQ(text(*dialog)->text(), typed) << "a cancelled picker changes nothing";
    }
}

TEST_F(FolderDialogTest, TheChosenFolderReplacesTheText) {
    // The space and the accented letters show that such a name reaches the text field intact.
    const QString chosen = recordings.filePath(QStringLiteral("Opnames één"));
    // The folder has to exist, since the picker is asked to accept it as a choice.
    ASSERT_TRUE(QDir().mkpath(chosen));
    auto dialog = open();
    dialogs.enqueue([&](QDialog& picker) {
        // The cast is unchecked and relies on the picker being a QFileDialog; with another dialog
        // class the calls below would be undefined.
        auto& fileDialog = static_cast<QFileDialog&>(picker);
        EXPECT_EQ(fileDialog.labelText(QFileDialog::Reject), QStringLiteral("&Annuleren"));
        fileDialog.selectFile(chosen);
        // QFileDialog declares accept() protected, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(&fileDialog, "accept");
    });
    dialog->cmdPath_Click();
    EXPECT_EQ(text(*dialog)->text(), chosen);
}

// A settings file in the user's configuration folder lives in a folder of its own, which
// does not exist before the first folder is stored.
TEST_F(FolderDialogTest, TheSettingsFileIsStoredAlsoWhenItsFolderIsNotThereYet) {
    for (const auto& [way, closeIt] : ClosingWays) {
        // A new folder in each round means that the "zendarc" subfolder is missing every time, not
        // just for the first way of closing.
        QTemporaryDir config;
        // The path is set before open(), so that the dialog created there works with this file.
        settingsFile = config.filePath(QStringLiteral("zendarc/zendarc.ini"));
        auto dialog = open();
        dialog->show();
        text(*dialog)->setText(recordings.path());
        closeIt(*dialog);
        EXPECT_EQ(settings(), QByteArray("[Files]\nRecPath=") + recordings.path().toUtf8() + '\n')
            << way;
        EXPECT_TRUE(messages.messages().isEmpty()) << way;
    }
}
