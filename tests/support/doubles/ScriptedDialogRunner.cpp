/*
 * Shows the dialog without blocking, lets the oldest queued action work on it, and closes it if
 * still visible.
 */
#include "support/doubles/ScriptedDialogRunner.h"

int ScriptedDialogRunner::run(QDialog& dialog) {
    m_shown.append(dialog.objectName());
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    if (!m_actions.isEmpty())
        m_actions.takeFirst()(dialog);
    if (dialog.isVisible())
        dialog.close();
    return dialog.result();
}
