// The export dialog on a temporary recordings folder and target folder, with its controls
// found by name the way a user finds them on screen.
#pragma once

#include "audio/api/AudioEditor.h"
#include "export/DriveList.h"
#include "export/FolderList.h"
#include "export/frmOpslaan.h"
#include "support/doubles/RecordingMessageService.h"

#include <QButtonGroup>
#include <QByteArray>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

QByteArray readAll(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);
// A recognisable byte pattern that spans several copy chunks and ends inside one.
QByteArray patternBytes(qsizetype size, int seed);
QStringList entriesOf(const QString& folder);

class ExportHarness {
public:
    explicit ExportHarness(AudioEditor& editor);

    frmOpslaan& dialog() { return *dialog_; }
    template <typename T> T* control(const char* name) {
        return dialog_->findChild<T*>(QString::fromLatin1(name));
    }
    QRadioButton* wholeFile() { return control<QRadioButton>("optMethode0"); }
    QRadioButton* selectedPart() { return control<QRadioButton>("optMethode1"); }
    QLineEdit* txtFile() { return control<QLineEdit>("txtFile"); }
    FolderList* Dir1() { return control<FolderList>("Dir1"); }
    DriveList* Drive1() { return control<DriveList>("Drive1"); }
    QPushButton* cmdSave() { return control<QPushButton>("cmdSave"); }

    void chooseSelectedPart(const QString& typedName);
    // As chooseSelectedPart; a name that keys cannot type (beyond ASCII) is put in whole.
    void enterName(const QString& name);
    // Clicks "Bestand opslaan" and waits until an export it started on the work queue ends.
    void save() {
        QTest::mouseClick(cmdSave(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !dialog_->isSaving(); }, 60'000));
    }

    QTemporaryDir root;
    QString recordingsFolder;
    QString targetFolder;
    QString currentRecordingPath;
    RecordingMessageService messages;
    operations::WorkQueue queue;

private:
    std::unique_ptr<frmOpslaan> dialog_;
};
