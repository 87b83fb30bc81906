#include "markwindows/MarkTracksToCd.h"

#include "operations/Job.h"
#include "operations/MarkTracks.h"
#include "result/FailureLog.h"
#include "ui/JobProgressDialog.h"
#include "ui/MessageService.h"

namespace {

const QString Title = QStringLiteral("Naar de cd-lijst");
using TracksJob = operations::Operation<std::vector<operations::ClockTrackFiles>>;

} // namespace

MarkTracksToCd::MarkTracksToCd(MarkTracksServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

MarkTracksToCd::~MarkTracksToCd() {
    if (job_) {
        job_->cancel();
        job_->wait();
    }
}

void MarkTracksToCd::start(QWidget* owner, const std::vector<usermarks::Mark>& marks) {
    if (job_ || marks.empty())
        return;
    const QString folder = services_.recordingsFolder ? services_.recordingsFolder() : QString();
    timeline::DurationSource& durations = services_.durations;
    job_ =
        std::make_unique<TracksJob>([&durations, marks, folder](operations::JobControl& control) {
            return operations::writeMarksAsCdTracks(marks, folder, durations,
                                                    timeline::LocalClock(), control);
        });
    progress_ = new JobProgressDialog(Title, owner);
    progress_->setTask(QStringLiteral("De markeringen worden tracks ..."));
    connect(job_.get(), &operations::Job::progressChanged, progress_,
            &JobProgressDialog::setProgress);
    connect(job_.get(), &operations::Job::taskChanged, progress_, &JobProgressDialog::setTask);
    connect(progress_, &JobProgressDialog::cancelRequested, job_.get(), &operations::Job::cancel);
    connect(job_.get(), &operations::Job::finished, this,
            [this, owner = QPointer<QWidget>(owner)] { jobEnded(owner); });
    progress_->show();
    job_->start(services_.queue);
}

void MarkTracksToCd::jobEnded(QWidget* owner) {
    const std::unique_ptr<operations::Job> job = std::move(job_);
    job->wait();
    if (progress_)
        progress_->deleteLater();
    const auto& outcome = *static_cast<const TracksJob*>(job.get())->result();
    if (!outcome) {
        if (outcome.failure().kind != zendarc::FailureKind::Cancelled)
            services_.messages.show(owner, zendarc::reportFailure(outcome.failure()), Title,
                                    MessageIcon::Exclamation);
    } else if (services_.addTracks) {
        services_.addTracks(*outcome);
    }
    Q_EMIT ended();
}
