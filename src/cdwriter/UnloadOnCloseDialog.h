// A CD dialog that hides when it finishes (OK, or the end of its work) and keeps its state
// for the next showing, but counts as unloaded once the user closes it with the window's
// close box.
//
// How the owner keeps such a dialog: create it on first use and keep it; before showing it
// again, or when it emits unloaded(), drop it and create a new one the next time it is
// needed. Never delete it inside the unloaded() signal: the signal can come from inside the
// dialog's own handlers. Release it with deleteLater() there, or check isUnloaded() before
// the next use.
//
// A dialog with running work (the erase dialog during an erase) defers the unload: the close
// box only hides it, the work goes on to its end, and unloaded() follows then.
#pragma once

#include <QDialog>

class UnloadOnCloseDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    bool isUnloaded() const { return unloaded_; }

Q_SIGNALS:
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Showing the dialog again takes back an unload that waited for the end of its work.
    void showEvent(QShowEvent* event) override;
    // True while work runs that must reach its end even when the user closes the dialog.
    virtual bool workRunning() const { return false; }
    // Called by the dialog when its work has ended; completes an unload the user asked for
    // meanwhile.
    void workEnded();

private:
    void unload();

    bool unloaded_ = false;
    bool unloadDeferred_ = false;
};
