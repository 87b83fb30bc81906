#include "cdwriter/UnloadOnCloseDialog.h"

#include <QCloseEvent>

void UnloadOnCloseDialog::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    if (!event->isAccepted())
        return;
    if (workRunning())
        m_unloadDeferred = true;
    else
        unload();
}

void UnloadOnCloseDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_unloadDeferred = false;
}

void UnloadOnCloseDialog::workEnded() {
    if (!m_unloadDeferred)
        return;
    m_unloadDeferred = false;
    unload();
}

void UnloadOnCloseDialog::unload() {
    m_unloaded = true;
    Q_EMIT unloaded();
}
