#include "operations/JobControl.h"

#include <algorithm>

namespace operations {

JobControl::JobControl(ProgressReport progress, TaskReport task)
    : progress_(std::move(progress)), task_(std::move(task)) {}

void JobControl::setProgress(int percent) {
    percent = std::clamp(percent, 0, 100);
    if (percent_.exchange(percent) != percent && progress_)
        progress_(percent);
}

void JobControl::setProgress(std::int64_t done, std::int64_t total) {
    if (total > 0)
        setProgress(static_cast<int>(std::clamp<std::int64_t>(done, 0, total) * 100 / total));
}

void JobControl::setTask(const QString& task) {
    if (task_)
        task_(task);
}

} // namespace operations
