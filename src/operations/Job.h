// One long user action run on a WorkQueue: start() hands the work to the queue, cancel()
// asks it to stop, and the signals tell the job's thread (the window's, or the command
// line's event loop) how far it is and when it has ended. The result is read after
// finished(). A job that goes while its work still runs cancels it and waits for it, so the
// work never outlives what it writes into.
#pragma once

#include "operations/JobControl.h"
#include "operations/WorkQueue.h"
#include "result/Result.h"

#include <QObject>
#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace operations {

class Job : public QObject {
    Q_OBJECT
public:
    explicit Job(QObject* parent = nullptr);
    ~Job() override;
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    // Once per job.
    void start(WorkQueue& queue);
    void cancel();
    // True once cancel() was called, so the result's failure is the cancel's.
    bool cancelled() const { return control_.cancelled(); }
    bool isRunning() const;
    // Blocks until the work has ended and finished() has gone out; for a caller that must
    // not go on before it has.
    void wait() const;

Q_SIGNALS:
    // Emitted on the work's thread, so a receiver in another thread gets them queued.
    void progressChanged(int percent);
    void taskChanged(const QString& task);
    void finished();

protected:
    // The work, on a thread of the queue.
    virtual void run(JobControl& control) = 0;
    // For the destructor of the class that implements run(): its members must outlive it.
    void cancelAndWait();

private:
    JobControl control_;
    mutable std::mutex mutex_;
    mutable std::condition_variable ended_;
    bool running_ = false;  // the work has not yet given its result
    bool emitting_ = false; // the work's thread still uses the job
};

// A job whose work is one function giving a Result<T>.
template <class T> class Operation final : public Job {
public:
    using Work = std::function<zendarc::Result<T>(JobControl&)>;

    explicit Operation(Work work, QObject* parent = nullptr)
        : Job(parent), work_(std::move(work)) {}
    ~Operation() override { cancelAndWait(); }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    // Set once finished() has come.
    const std::optional<zendarc::Result<T>>& result() const { return result_; }

protected:
    void run(JobControl& control) override { result_.emplace(work_(control)); }

private:
    Work work_;
    std::optional<zendarc::Result<T>> result_;
};

} // namespace operations
