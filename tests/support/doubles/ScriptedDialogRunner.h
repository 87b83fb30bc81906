// A DialogRunner for tests: no modal loop, the test plays the user.
#pragma once

#include "ui/DialogRunner.h"

#include <QList>
#include <QStringList>
#include <functional>

// Hands each dialog to the next scripted action instead of entering a modal loop; the
// action plays the user (fills fields, clicks, accepts or closes). Without a scripted
// action the dialog is shown and closed again at once.
class ScriptedDialogRunner : public DialogRunner {
public:
    using Action = std::function<void(QDialog&)>;
    void enqueue(Action action) { actions_.append(std::move(action)); }
    int run(QDialog& dialog) override;
    int pending() const { return static_cast<int>(actions_.size()); }
    const QStringList& shownDialogs() const { return shown_; }

private:
    QList<Action> actions_;
    QStringList shown_;
};
