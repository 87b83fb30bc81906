// The progress window of a long job: its title, what the job does now, how far it is, and
// "Annuleren", which asks the job to stop. It is modal to the window that started the job,
// which keeps painting while the job runs on the work queue; the dialog runs no event loop
// of its own and closes when the job has ended. Escape and the close box cancel as
// "Annuleren" does.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace operations {
class Job;
}

class JobProgressDialog : public QDialog {
    Q_OBJECT
public:
    // Shown at once; `task` stands until the job tells what it does.
    JobProgressDialog(operations::Job& job, const QString& title, const QString& task,
                      QWidget* parent);

    void reject() override;

private:
    void cancel();

    operations::Job& job_;
    QLabel* task_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};
