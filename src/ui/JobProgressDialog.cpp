#include "ui/JobProgressDialog.h"

#include "operations/Job.h"
#include "ui/Controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

JobProgressDialog::JobProgressDialog(operations::Job& job, const QString& title,
                                     const QString& task, QWidget* parent)
    : QDialog(parent), job_(job) {
    setObjectName(QStringLiteral("frmJobProgress"));
    setWindowTitle(title);
    setAccessibleName(title);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowModality(Qt::WindowModal);
    Controls::useDialogFont(*this);

    task_ = Controls::label(this, QStringLiteral("lblTask"), task, {});
    task_->setMinimumWidth(320);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setAccessibleName(title);
    cancelButton_ =
        Controls::button(this, QStringLiteral("cmdCancel"), QStringLiteral("Annuleren"), {});
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(task_);
    layout->addWidget(progress_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The job reports from the queue's thread; these come queued to this one.
    connect(&job_, &operations::Job::progressChanged, this,
            [this](int percent) { progress_->setValue(percent); });
    connect(&job_, &operations::Job::taskChanged, this,
            [this](const QString& text) { Controls::setText(task_, text); });
    connect(&job_, &operations::Job::finished, this, &QDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &JobProgressDialog::cancel);
    show();
}

void JobProgressDialog::reject() {
    cancel();
}

void JobProgressDialog::cancel() {
    if (!cancelButton_->isEnabled())
        return;
    cancelButton_->setEnabled(false);
    Controls::setText(task_, QStringLiteral("Wordt afgebroken ..."));
    job_.cancel();
}
