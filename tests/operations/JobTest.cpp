// A job runs its work on the queue's thread, reports to the thread that waits for it, stops
// on cancel, and a job destroyed while its work runs waits for that work instead of leaving
// it to write into freed memory.
#include "operations/Job.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using operations::JobControl;
using operations::Operation;
using operations::WorkQueue;

namespace {

// Does what ends the job (starts it, cancels it) and runs the event loop until it has
// finished, or fails after a generous while. The loop listens first, so a quick end is not
// missed.
void runUntilFinished(operations::Job& job, const std::function<void()>& ending) {
    QEventLoop loop;
    QObject::connect(&job, &operations::Job::finished, &loop, &QEventLoop::quit);
    ending();
    QTimer::singleShot(20'000, &loop, [&loop] {
        ADD_FAILURE() << "the job did not finish";
        loop.quit();
    });
    loop.exec();
}

// Waits on the control until it is cancelled, so a test decides when the work ends.
zendarc::Result<int> untilCancelled(JobControl& control, std::atomic<bool>& started) {
    started = true;
    while (!control.cancelled())
        QThread::msleep(1);
    return zendarc::Failure{"afgebroken", {}};
}

} // namespace

TEST(Job, RunsOffTheCallersThreadAndReportsEachChangeOnce) {
    WorkQueue queue;
    const QThread* caller = QThread::currentThread();
    const QThread* worker = nullptr;
    Operation<int> job([&](JobControl& control) -> zendarc::Result<int> {
        worker = QThread::currentThread();
        control.setTask(QStringLiteral("bezig"));
        for (int step = 0; step <= 4; ++step)
            control.setProgress(step, 4);
        control.setProgress(100); // no change, no report
        return 42;
    });
    std::vector<int> percents;
    QStringList tasks;
    QObject::connect(&job, &operations::Job::progressChanged, &job,
                     [&](int percent) { percents.push_back(percent); });
    QObject::connect(&job, &operations::Job::taskChanged, &job,
                     [&](const QString& task) { tasks.append(task); });
    runUntilFinished(job, [&] { job.start(queue); });

    EXPECT_NE(worker, caller);
    EXPECT_EQ(percents, (std::vector<int>{0, 25, 50, 75, 100}));
    EXPECT_EQ(tasks, QStringList{QStringLiteral("bezig")});
    ASSERT_TRUE(job.result().has_value());
    ASSERT_TRUE(*job.result());
    EXPECT_EQ(**job.result(), 42);
    EXPECT_FALSE(job.isRunning());
}

TEST(Job, CancelEndsTheWorkWithItsOwnResult) {
    WorkQueue queue;
    std::atomic<bool> started{false};
    Operation<int> job([&](JobControl& control) { return untilCancelled(control, started); });
    job.start(queue);
    while (!started)
        QThread::msleep(1);
    EXPECT_TRUE(job.isRunning());
    runUntilFinished(job, [&] { job.cancel(); });
    ASSERT_TRUE(job.result().has_value());
    EXPECT_FALSE(*job.result());
    EXPECT_EQ(job.result()->message(), "afgebroken");
}

TEST(Job, GoingWhileItRunsCancelsAndWaitsForTheWork) {
    WorkQueue queue;
    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};
    {
        Operation<int> job([&](JobControl& control) {
            auto result = untilCancelled(control, started);
            QThread::msleep(20);
            ended = true;
            return result;
        });
        job.start(queue);
        while (!started)
            QThread::msleep(1);
    }
    EXPECT_TRUE(ended);
}
