/*
 * Runs queued jobs on one thread. run() and post() both append to jobs_ under the mutex and wake
 * loop(), which takes them from the front.
 */
#include "burn/DriveWorker.h"

#include <future>

DriveWorker::DriveWorker() : thread_([this] { loop(); }) {}

DriveWorker::~DriveWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void DriveWorker::loop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // An empty queue after the wait means stopping_ is set, so jobs still queued at
            // destruction run first.
            if (jobs_.empty())
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs without the lock, so other threads can queue jobs meanwhile.
        job();
    }
}

// Must not be called from a job: the worker would wait for itself. Capturing by reference works
// because this call outlasts the job.
void DriveWorker::run(const std::function<void()>& job) {
    std::promise<void> finished;
    std::future<void> waited = finished.get_future();
    {
        std::lock_guard lock(mutex_);
        jobs_.emplace_back([&job, &finished] {
            job();
            finished.set_value();
        });
    }
    wake_.notify_one();
    waited.wait();
}

void DriveWorker::post(std::function<void()> job, QObject* context, std::function<void()> done) {
    {
        std::lock_guard lock(mutex_);
        jobs_.emplace_back([job = std::move(job), context, done = std::move(done)] {
            job();
            QMetaObject::invokeMethod(context, done, Qt::QueuedConnection);
        });
    }
    wake_.notify_one();
}
