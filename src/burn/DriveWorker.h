// The one thread on which the libburn back end makes its blocking drive calls (grab,
// release, disc reads, the scan), one job at a time in the order given, so that a drive
// is never handled by two threads at once. run() waits for its job without an event
// loop; post() returns at once and calls `done` on the context object's thread through
// its event queue. The context must outlive the worker; a call still queued when the
// context is deleted is dropped.
#pragma once

#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class DriveWorker {
public:
    DriveWorker();
    // Finishes the queued jobs, then ends the thread.
    ~DriveWorker();
    DriveWorker(const DriveWorker&) = delete;
    DriveWorker& operator=(const DriveWorker&) = delete;

    void run(const std::function<void()>& job);
    void post(std::function<void()> job, QObject* context, std::function<void()> done);
    // Returns once every job queued before it has run.
    void drain() {
        run([] {});
    }

private:
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};
