// The main window with injected services: a recording editor, recorded messages, a scripted
// dialog runner, a fixed clock and a settings file in a program folder the test owns.
#pragma once

#include "app/frmMain.h"
#include "archive/RecordingAudioEditor.h"
#include "clip/DecoderDurationSource.h"
#include "support/AudioFixtures.h"
#include "support/doubles/FixedClock.h"
#include "support/doubles/RecordingMessageService.h"
#include "support/doubles/ScriptedDialogRunner.h"
#include "ui/AppState.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Gives frmMain its services from the members of one object, so a test can prepare the settings
// first, build the window, and afterwards read the same doubles to see what happened. Export and
// CD writer requests open nothing: the callbacks note the owner or raise a counter. Both callbacks
// hold a pointer to the fixture, which must therefore outlive the window.
struct MainWindowFixture {
    std::unique_ptr<frmMain> build(AudioEditor& audioEditor) {
        return std::make_unique<frmMain>(
            MainWindowServices{audioEditor,
                               messages,
                               clock,
                               dialogs,
                               state,
                               settingsFile,
                               [this](QWidget* owner) { exportOwners.append(owner); },
                               [this] { ++cdWriterOpened; },
                               {},
                               &lengths});
    }
    std::unique_ptr<frmMain> build() { return build(editor); }
    void settings(const QByteArray& bytes) const {
        EXPECT_TRUE(fixtures::writeBytes(settingsFile, bytes));
    }

    QTemporaryDir programFolder;
    QTemporaryDir recordings;
    // Initialised from programFolder, so it must stay declared after it.
    QString settingsFile = programFolder.filePath(QStringLiteral("zendarc.ini"));
    clip::DecoderDurationSource lengths;
    RecordingAudioEditor editor;
    RecordingMessageService messages;
    ScriptedDialogRunner dialogs;
    // Makes 14 the current hour, which the test of the refused hour counts on.
    FixedClock clock{QDateTime(QDate(2026, 3, 5), QTime(14, 30))};
    AppState state;
    QList<QWidget*> exportOwners;
    int cdWriterOpened = 0;
};
