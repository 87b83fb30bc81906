#include "ExportDialog.h"

#include "DialogRunner.h"
#include "frmOpslaan.h"

void showExportDialog(QWidget* owner, DialogRunner& runner, AudioEditor& editor,
                      std::function<QString()> currentRecordingPath, MessageService& messages,
                      std::function<QString()> recordingsFolder) {
    frmOpslaan dialog(editor, std::move(currentRecordingPath), messages, owner);
    dialog.setRecordingsFolder(std::move(recordingsFolder));
    dialog.setWindowModality(Qt::ApplicationModal);
    runner.run(dialog);
}
