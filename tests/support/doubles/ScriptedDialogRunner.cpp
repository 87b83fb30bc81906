#include "support/doubles/ScriptedDialogRunner.h"

int ScriptedDialogRunner::run(QDialog& dialog) {
    shown_.append(dialog.objectName());
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    if (!actions_.isEmpty())
        actions_.takeFirst()(dialog);
    if (dialog.isVisible())
        dialog.close();
    return dialog.result();
}
