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
    }
    queue.post([this] {
        run(control_);
        Q_EMIT finished();
        std::lock_guard lock(mutex_);
        running_ = false;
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
    ended_.wait(lock, [this] { return !running_; });
}

void Job::cancelAndWait() {
    if (!isRunning())
        return;
    cancel();
    wait();
}

} // namespace operations
