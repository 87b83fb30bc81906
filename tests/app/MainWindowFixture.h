// The main window with injected services: a recording editor, recorded messages, a scripted
// dialog runner, a fixed clock and a settings file in a program folder the test owns. The
// export and CD writer actions count their calls.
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

struct MainWindowFixture {
    // The fixture's services around the given editor and recordings' lengths, for a test that
    // adds or takes away one of them.
    MainWindowServices services(AudioEditor& audioEditor, timeline::DurationSource& durations) {
        return MainWindowServices{audioEditor,
                                  messages,
                                  clock,
                                  dialogs,
                                  state,
                                  settingsFile,
                                  [this](QWidget* owner) { exportOwners.append(owner); },
                                  [this] { ++cdWriterOpened; },
                                  {},
                                  &durations};
    }
    MainWindowServices services() { return services(editor, lengths); }

    std::unique_ptr<frmMain> build(AudioEditor& audioEditor) {
        return std::make_unique<frmMain>(services(audioEditor, lengths));
    }
    std::unique_ptr<frmMain> build() { return build(editor); }

    // Built and loaded as at start, with the editor's calls of the loading forgotten.
    std::unique_ptr<frmMain> open(RecordingAudioEditor& audioEditor,
                                  timeline::DurationSource& durations) {
        auto window = std::make_unique<frmMain>(services(audioEditor, durations));
        window->Form_Load(nullptr);
        audioEditor.clearCalls();
        return window;
    }
    std::unique_ptr<frmMain> open() { return open(editor, lengths); }

    void settings(const QByteArray& bytes) const {
        EXPECT_TRUE(fixtures::writeBytes(settingsFile, bytes));
    }
    // Files of these names in the recordings folder, which the settings file names.
    void recordingsNamed(const QStringList& names) const {
        for (const QString& name : names)
            EXPECT_TRUE(fixtures::writeBytes(recordings.filePath(name), "x")) << name.toStdString();
        settings("[Files]\nRecPath=" + recordings.path().toUtf8() + "\n");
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
