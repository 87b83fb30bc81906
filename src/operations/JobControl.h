// What a running operation sees of its job: whether it is to stop, and where to say how far
// it is and what it does now. An operation called directly (a test, a nested step) gets a
// control of its own without reports.
#pragma once

#include <QString>
#include <atomic>
#include <functional>

namespace operations {

class JobControl {
public:
    using ProgressReport = std::function<void(int percent)>;
    using TaskReport = std::function<void(const QString& task)>;

    JobControl() = default;
    JobControl(ProgressReport progress, TaskReport task);
    JobControl(const JobControl&) = delete;
    JobControl& operator=(const JobControl&) = delete;

    // From any thread; the operation stops at its next check.
    void cancel() { cancel_ = true; }
    bool cancelled() const { return cancel_; }
    // For decoders and writers that poll a flag of their own.
    const std::atomic<bool>& cancelFlag() const { return cancel_; }

    // 0 to 100; only a change is passed on.
    void setProgress(int percent);
    // done of total, as a percentage.
    void setProgress(std::int64_t done, std::int64_t total);
    void setTask(const QString& task);

private:
    std::atomic<bool> cancel_{false};
    std::atomic<int> percent_{-1};
    ProgressReport progress_;
    TaskReport task_;
};

} // namespace operations
