/*
 * Turns an accepted close into an unload, either at once or, while work runs, through a flag that
 * workEnded() settles later and a new showing clears.
 */
#include "cdwriter/UnloadOnCloseDialog.h"

#include <QCloseEvent>

void UnloadOnCloseDialog::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    if (!event->isAccepted())
        return;
    if (workRunning())
        unloadDeferred_ = true;
    else
        unload();
}

void UnloadOnCloseDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    unloadDeferred_ = false;
}

void UnloadOnCloseDialog::workEnded() {
    if (!unloadDeferred_)
        return;
    unloadDeferred_ = false;
    unload();
}

void UnloadOnCloseDialog::unload() {
    unloaded_ = true;
    Q_EMIT unloaded();
}
