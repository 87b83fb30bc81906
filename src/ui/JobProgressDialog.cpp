#include "ui/JobProgressDialog.h"

#include "ui/Controls.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int MinimumWidth = 360;

} // namespace

JobProgressDialog::JobProgressDialog(const QString& title, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("frmVoortgang"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(MinimumWidth);
    task_ = Controls::label(this, QStringLiteral("lblTaak"), title, {});
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("barVoortgang"));
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setAccessibleName(title);
    cancel_ =
        Controls::button(this, QStringLiteral("cmdAnnuleren"), QStringLiteral("Annuleren"), {});
    connect(cancel_, &QPushButton::clicked, this, &JobProgressDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(task_);
    layout->addWidget(bar_);
    layout->addWidget(cancel_, 0, Qt::AlignRight);
}

void JobProgressDialog::setTask(const QString& task) {
    Controls::setText(task_, task);
}

void JobProgressDialog::setProgress(int percent) {
    bar_->setValue(percent);
}

void JobProgressDialog::reject() {
    cancel_->setEnabled(false);
    Controls::setText(task_, QStringLiteral("Annuleert ..."));
    Q_EMIT cancelRequested();
}
