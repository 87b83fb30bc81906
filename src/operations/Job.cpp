#include "operations/Job.h"

namespace operations {

Job::Job(QObject* parent)
    : QObject(parent), control_([this](int percent) { Q_EMIT progressChanged(percent); },
                                [this](const QString& task) { Q_EMIT taskChanged(task); }) {}

Job::~Job() {
    cancelAndWait();
}

void Job::start(WorkQueue& queue) {
    {
        std::lock_guard lock(mutex_);
        running_ = true;
        emitting_ = true;
    }
    queue.post([this] {
        run(control_);
        {
            std::lock_guard lock(mutex_);
            running_ = false;
        }
        Q_EMIT finished();
        // After the emission nothing here touches the job, which may go from now on.
        std::lock_guard lock(mutex_);
        emitting_ = false;
        ended_.notify_all();
    });
}

void Job::cancel() {
    control_.cancel();
}

bool Job::isRunning() const {
    std::lock_guard lock(mutex_);
    return running_;
}

void Job::wait() const {
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [this] { return !emitting_; });
}

void Job::cancelAndWait() {
    cancel();
    wait();
}

} // namespace operations
