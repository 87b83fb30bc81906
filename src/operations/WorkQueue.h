// The small pool of threads that runs the long operations (exports, clock tracks, disc
// writes) away from the window's thread. The program and the command line each own one;
// its destruction waits for the work that is still running.
#pragma once

#include <QThreadPool>
#include <functional>

namespace operations {

class WorkQueue {
public:
    explicit WorkQueue(int threads = 2);
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    void post(std::function<void()> work);

private:
    QThreadPool pool_;
};

} // namespace operations
