#include "cli/CommandSignals.h"

#include <csignal>

namespace cli {

CommandSignals::CommandSignals() : notifier_({SIGTERM, SIGINT, SIGHUP}) {
    QObject::connect(&notifier_, &SignalNotifier::received, &notifier_, [this](int signalNumber) {
        if (received_ == 0)
            received_ = signalNumber;
        if (cancel_)
            cancel_();
    });
}

} // namespace cli
