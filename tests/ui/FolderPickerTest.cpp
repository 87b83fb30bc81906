// The folder picker: Qt's own folder dialog with the window's texts, run through the runner.
#include "ui/FolderPicker.h"

#include "support/doubles/ScriptedDialogRunner.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Drives the picker through a scripted dialog runner, so no user has to click. A test first queues
// a callback and then calls browse(), during which the callback gets the dialog and inspects it,
// accepts it or rejects it. The order matters, as browse() finds its answer in what was queued
// before it. The fixture gives the picker its texts and a temporary start folder, which is deleted
// together with the fixture.
struct FolderPickerTest : testing::Test {
    FolderPickerTest() {
        picker.setInstruction(QStringLiteral("Kies een map"));
        picker.setNewFolderText(QStringLiteral("&Nieuwe map"));
        picker.setCancelText(QStringLiteral("&Annuleren"));
        picker.setStartFolder(root.path());
    }
    // Declared first and so destroyed last: the folder disappears from disk only after the picker
    // and the runner are gone.
    QTemporaryDir root;
    FolderPicker picker;
    ScriptedDialogRunner runner;
};

} // namespace

TEST_F(FolderPickerTest, ShowsQtsFolderDialogWithTheGivenTexts) {
    // A failed ASSERT in the callback leaves only the callback, and a callback that never runs
    // fails nothing. The flag, checked after browse(), shows that the dialog really came by.
    bool inspected = false;
    runner.enqueue([&](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        ASSERT_NE(files, nullptr);
        inspected = true;
        // The child widgets looked up below exist only in Qt's own widget dialog; a native one
        // would have none of them.
        EXPECT_TRUE(files->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(files->fileMode(), QFileDialog::Directory);
        EXPECT_EQ(files->directory().absolutePath(), QDir(root.path()).absolutePath());
        EXPECT_EQ(files->labelText(QFileDialog::Reject), QStringLiteral("&Annuleren"));
        auto* newFolder = files->findChild<QPushButton*>(QStringLiteral("newFolder"));
        ASSERT_NE(newFolder, nullptr);
        EXPECT_EQ(newFolder->text(), QStringLiteral("&Nieuwe map"));
        EXPECT_TRUE(newFolder->isVisible());
        EXPECT_FALSE(files->findChild<QWidget*>(QStringLiteral("fileTypeCombo"))->isVisible());
        // The button creates a folder where the dialog stands, as the user then names it.
        const qsizetype before =
            QDir(root.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
        newFolder->click();
        EXPECT_EQ(QDir(root.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(),
                  before + 1);
        auto* instruction = files->findChild<QLabel*>(QStringLiteral("instruction"));
        ASSERT_NE(instruction, nullptr);
        EXPECT_EQ(instruction->text(), QStringLiteral("Kies een map"));
        // Both tops are relative to the parent widget, so this compares positions within the
        // dialog's layout.
        EXPECT_LT(instruction->geometry().top(),
                  files->findChild<QDialogButtonBox*>()->geometry().top());
    });
    // The callback neither accepts nor rejects the dialog, and that counts as no choice.
    EXPECT_FALSE(picker.browse(runner, nullptr));
    EXPECT_TRUE(inspected);
    EXPECT_EQ(runner.shownDialogs(), QStringList{QStringLiteral("folderPickerDialog")});
}

TEST_F(FolderPickerTest, GivesTheChosenFolderOrReportsTheCancel) {
    const QString chosen = root.filePath(QStringLiteral("Opnames één"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    runner.enqueue([&](QDialog& dialog) {
        auto& files = static_cast<QFileDialog&>(dialog);
        files.selectFile(chosen);
        // QFileDialog declares accept() protected, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(&files, "accept");
    });
    EXPECT_TRUE(picker.browse(runner, nullptr));
    EXPECT_FALSE(picker.cancelled());
    EXPECT_EQ(picker.chosenFolder(), chosen);

    // The second round uses the same picker, so cancelled() has to turn from false to true.
    runner.enqueue([](QDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(picker.browse(runner, nullptr));
    EXPECT_TRUE(picker.cancelled());
}
