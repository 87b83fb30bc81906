#include "export/ExportDialog.h"

#include "export/frmOpslaan.h"
#include "ui/DialogRunner.h"

void showExportDialog(QWidget* owner, DialogRunner& runner, AudioEditor& editor,
                      std::function<QString()> currentRecordingPath, MessageService& messages,
                      operations::WorkQueue& queue, std::function<QString()> recordingsFolder,
                      EvidenceSettings evidence) {
    frmOpslaan dialog(editor, std::move(currentRecordingPath), messages, queue, owner);
    dialog.setRecordingsFolder(std::move(recordingsFolder));
    dialog.setEvidenceSettings(std::move(evidence));
    dialog.setWindowModality(Qt::ApplicationModal);
    runner.run(dialog);
}
