#include "support/doubles/ScriptedDialogRunner.h"

#include <QDialog>
#include <QPointer>

// Like QDialog::exec, a dialog its owner deletes while it runs (the program's quit closes
// the owner) ends the run as rejected.
int ScriptedDialogRunner::run(QDialog& dialog) {
    shown_.append(dialog.objectName());
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    const QPointer<QDialog> running(&dialog);
    if (!actions_.isEmpty())
        actions_.takeFirst()(dialog);
    if (!running)
        return QDialog::Rejected;
    if (dialog.isVisible())
        dialog.close();
    return dialog.result();
}
