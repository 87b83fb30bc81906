#include "cli/JobRun.h"

#include "platform/QuitOnSignal.h"

#include <QEventLoop>
#include <csignal>

namespace cli {

int runJob(operations::Job& job, operations::WorkQueue& queue) {
    QuitOnSignal signals({SIGINT, SIGTERM, SIGHUP});
    int received = 0;
    QObject::connect(&signals, &QuitOnSignal::received, &job, [&received, &job](int signal) {
        if (received == 0)
            received = signal;
        job.cancel();
    });
    QEventLoop loop;
    // Queued, so an end that comes before the loop runs still ends it.
    QObject::connect(&job, &operations::Job::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    job.start(queue);
    loop.exec();
    // A signal's quit ends the loop at once; the job is cancelled by then and ends soon.
    job.wait();
    return received;
}

} // namespace cli
