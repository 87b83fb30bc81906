// The folder dialog with everything it works on: the shared state, the file list, the
// settings file in a program folder the test owns, recorded messages and a scripted runner.
#pragma once

#include "app/frmPath.h"
#include "archive/FileList.h"
#include "support/AudioFixtures.h"
#include "support/doubles/RecordingMessageService.h"
#include "support/doubles/ScriptedDialogRunner.h"
#include "ui/AppState.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <memory>

struct FolderDialogFixture {
    FolderDialogFixture()
        : settingsFile(programFolder.filePath(QStringLiteral("zendarc.ini"))),
          startFolder(files.path()) {}

    std::unique_ptr<frmPath> open() {
        return std::make_unique<frmPath>(
            FolderDialogServices{state, files, settingsFile, messages, dialogs}, nullptr);
    }
    QByteArray settings() const {
        QFile file(settingsFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static QLineEdit* text(QDialog& dialog) {
        return dialog.findChild<QLineEdit*>(QStringLiteral("txtRecPath"));
    }

    QTemporaryDir programFolder;
    QTemporaryDir recordings;
    QString settingsFile;
    AppState state;
    FileList files;
    QString startFolder;
    RecordingMessageService messages;
    ScriptedDialogRunner dialogs;
};
