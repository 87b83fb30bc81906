// The signals that stop a command (SIGTERM, SIGHUP, SIGINT for Ctrl+C), heard for as long as
// this object lives. runToEnd() runs one step of the command (a job or the disc write) in an
// event loop until the step's finished(); a signal cancels the step that runs, which then
// ends after its own cleanup, and keeps the next step from starting. received() names the
// first signal that came.
#pragma once

#include "platform/SignalNotifier.h"

#include <QEventLoop>
#include <functional>

namespace cli {

class CommandSignals {
public:
    CommandSignals();

    // `start` starts `step`; nothing runs once a signal came.
    template <class Step> void runToEnd(Step& step, const std::function<void()>& start) {
        if (received_ != 0)
            return;
        QEventLoop loop;
        // Queued, so an end that comes before exec() still ends the loop.
        QObject::connect(&step, &Step::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        cancel_ = [&step] { step.cancel(); };
        start();
        if (step.isRunning())
            loop.exec();
        cancel_ = nullptr;
    }

    // The number of the first signal, or 0.
    int received() const { return received_; }

private:
    SignalNotifier notifier_;
    std::function<void()> cancel_;
    int received_ = 0;
};

} // namespace cli
