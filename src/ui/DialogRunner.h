// Runs a modal dialog and gives its result. Windows open their modal dialogs through it,
// so tests can act on a dialog and close it without a nested event loop of their own.
#pragma once

#include <QDialog>

class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    virtual int run(QDialog& dialog) = 0;
};

class ModalDialogRunner : public DialogRunner {
public:
    int run(QDialog& dialog) override { return dialog.exec(); }
};
