#include "markwindows/CompilationExport.h"

#include "markwindows/frmCompilatie.h"
#include "operations/ExportCompilation.h"
#include "operations/Job.h"
#include "result/FailureLog.h"
#include "ui/Clock.h"
#include "ui/DialogRunner.h"
#include "ui/JobProgressDialog.h"
#include "ui/MessageService.h"
#include "units/DurationText.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace {

const QString Title = QStringLiteral("Exporteren als één bestand");

} // namespace

CompilationExport::CompilationExport(CompilationServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

CompilationExport::~CompilationExport() {
    if (job_) {
        job_->cancel();
        job_->wait();
    }
}

void CompilationExport::start(QWidget* owner, const std::vector<usermarks::Mark>& marks) {
    if (job_ || marks.empty())
        return;
    units::Duration total = 0;
    for (const usermarks::Mark& mark : marks)
        total += mark.length();
    const QString summary =
        QStringLiteral("%1 %2, samen %3")
            .arg(marks.size())
            .arg(marks.size() == 1 ? QStringLiteral("markering") : QStringLiteral("markeringen"))
            .arg(units::elapsedText(total));
    frmCompilatie dialog(summary, QDir::currentPath() + QStringLiteral("/compilatie.wav"),
                         services_.dialogs, owner);
    if (services_.dialogs.run(dialog) != QDialog::Accepted)
        return;
    const QString target = dialog.target();
    if (target.isEmpty() || QFileInfo(target).fileName().isEmpty()) {
        services_.messages.show(owner, QStringLiteral("Geef de naam van het bestand op."), Title,
                                MessageIcon::Exclamation);
        return;
    }
    if (QFileInfo::exists(target) &&
        services_.messages.ask(
            owner, QStringLiteral("Het bestand %1 bestaat al. Wilt u het vervangen?").arg(target),
            Title, MessageIcon::Question) != MessageAnswer::Yes)
        return;

    operations::CompilationRequest request;
    request.target = target;
    request.recordingsFolder =
        services_.recordingsFolder ? services_.recordingsFolder() : QString();
    request.marks = marks;
    request.pause = std::llround(dialog.pauseSeconds() * 10) * (units::NanosPerSecond / 10);
    if (dialog.withEvidence())
        request.evidence = operations::evidenceFacts(
            services_.station ? services_.station() : QString(), services_.clock.now());
    timeline::DurationSource& durations = services_.durations;
    auto job = std::make_unique<operations::Operation<operations::ExportedCompilation>>(
        [&durations, request](operations::JobControl& control) {
            return operations::ExportCompilation(durations, timeline::LocalClock())
                .run(request, control);
        });
    job_ = std::move(job);
    progress_ = new JobProgressDialog(Title, owner);
    connect(job_.get(), &operations::Job::progressChanged, progress_,
            &JobProgressDialog::setProgress);
    connect(job_.get(), &operations::Job::taskChanged, progress_, &JobProgressDialog::setTask);
    connect(progress_, &JobProgressDialog::cancelRequested, job_.get(), &operations::Job::cancel);
    connect(job_.get(), &operations::Job::finished, this,
            [this, owner = QPointer<QWidget>(owner), target] { jobEnded(owner, target); });
    progress_->show();
    job_->start(services_.queue);
}

void CompilationExport::jobEnded(QWidget* owner, const QString& target) {
    const std::unique_ptr<operations::Job> job = std::move(job_);
    job->wait();
    if (progress_)
        progress_->deleteLater();
    const auto* compilation =
        static_cast<const operations::Operation<operations::ExportedCompilation>*>(job.get());
    const zendarc::Result<operations::ExportedCompilation>& outcome = *compilation->result();
    if (!outcome) {
        if (outcome.failure().kind != zendarc::FailureKind::Cancelled)
            services_.messages.show(owner, zendarc::reportFailure(outcome.failure()), Title,
                                    MessageIcon::Critical);
        Q_EMIT ended();
        return;
    }
    const std::size_t pieces = outcome->marks.size();
    QString text = (pieces == 1 ? QStringLiteral("1 markering werd als één bestand opgeslagen: %2.")
                                : QStringLiteral("%1 markeringen werden als één bestand "
                                                 "opgeslagen: %2."))
                       .arg(pieces)
                       .arg(target);
    if (outcome->evidence)
        text += QStringLiteral("\nControlegegevens: %1 en %2")
                    .arg(outcome->evidence->paths.text, outcome->evidence->paths.checksums);
    services_.messages.show(owner, text, QStringLiteral("Mededeling"), MessageIcon::Information);
    Q_EMIT ended();
}
