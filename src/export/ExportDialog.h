// How the main window's export button opens the export dialog: a fresh dialog each time
// (so every opening starts from its initial state), owned by the main window and run
// modally through the runner. recordingsFolder, when given, names the recordings folder as it
// is at the moment of saving, whose files an export never replaces; evidence serves the
// dialog's "Met controlegegevens".
#pragma once

#include "export/ExportEvidence.h"

#include <QString>
#include <functional>

class AudioEditor;
class DialogRunner;
class MessageService;
namespace operations {
class WorkQueue;
}
class QWidget;

void showExportDialog(QWidget* owner, DialogRunner& runner, AudioEditor& editor,
                      std::function<QString()> currentRecordingPath, MessageService& messages,
                      operations::WorkQueue& queue, std::function<QString()> recordingsFolder = {},
                      EvidenceSettings evidence = {});
