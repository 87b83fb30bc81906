// The one progress window of a long operation: its title, what it does now, how far it is,
// and "Annuleren", which asks the operation to stop. It is shown while the operation runs on
// its work queue and closed when it ends, without an event loop of its own, so the window
// behind it keeps painting and the operation's end arrives as any other event.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class JobProgressDialog : public QDialog {
    Q_OBJECT
public:
    JobProgressDialog(const QString& title, QWidget* parent);

    void setTask(const QString& task);
    void setProgress(int percent);

Q_SIGNALS:
    // "Annuleren" or the window's close button; the dialog stays until the operation ends.
    void cancelRequested();

protected:
    void reject() override;

private:
    QLabel* task_;
    QProgressBar* bar_;
    QPushButton* cancel_;
};
