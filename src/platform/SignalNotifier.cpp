#include "platform/SignalNotifier.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int writeEnd = -1;

extern "C" void writeSignalToPipe(int signalNumber) {
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = savedErrno;
}

bool setFlags(int fd) {
    return ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0 &&
           ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) == 0;
}

void restoreDefault(int signalNumber) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signalNumber, &action, nullptr);
}

} // namespace

SignalNotifier::SignalNotifier(std::initializer_list<int> signalNumbers, QObject* parent)
    : QObject(parent) {
    if (writeEnd != -1)
        return;
    int ends[2];
    if (::pipe(ends) != 0)
        return;
    if (!setFlags(ends[0]) || !setFlags(ends[1])) {
        ::close(ends[0]);
        ::close(ends[1]);
        return;
    }
    pipeReadEnd_ = ends[0];
    writeEnd = ends[1];

    struct sigaction action {};
    action.sa_handler = writeSignalToPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : signalNumbers) {
        // A signal ignored when the program started stays ignored: "nohup zendarc &"
        // must survive the terminal's hangup.
        struct sigaction before {};
        if (::sigaction(signalNumber, nullptr, &before) != 0 || before.sa_handler == SIG_IGN)
            continue;
        if (::sigaction(signalNumber, &action, nullptr) != 0)
            continue;
        signals_.push_back(signalNumber);
    }
    if (signals_.empty())
        return;
    notifier_ = new QSocketNotifier(pipeReadEnd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SignalNotifier::readPipe);
}

SignalNotifier::~SignalNotifier() {
    for (const int signalNumber : signals_)
        restoreDefault(signalNumber);
    delete notifier_;
    if (pipeReadEnd_ == -1)
        return;
    ::close(pipeReadEnd_);
    ::close(writeEnd);
    writeEnd = -1;
}

void SignalNotifier::readPipe() {
    unsigned char byte = 0;
    while (::read(pipeReadEnd_, &byte, 1) == 1)
        Q_EMIT received(byte);
}
