#include "operations/WorkQueue.h"

namespace operations {

WorkQueue::WorkQueue(int threads) {
    pool_.setMaxThreadCount(threads);
    // The threads stay for the program's life rather than ending between two exports.
    pool_.setExpiryTimeout(-1);
}

WorkQueue::~WorkQueue() {
    pool_.waitForDone();
}

void WorkQueue::post(std::function<void()> work) {
    pool_.start(std::move(work));
}

} // namespace operations
