// How the main window's export button opens the export dialog: a fresh dialog each time
// (so every opening starts from its initial state), owned by the main window and run
// modally through the runner.
#pragma once

#include <QString>
#include <functional>

class AudioEditor;
class DialogRunner;
class MessageService;
class QWidget;

void showExportDialog(QWidget* owner, DialogRunner& runner, AudioEditor& editor,
                      std::function<QString()> currentRecordingPath, MessageService& messages);
