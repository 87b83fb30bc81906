#include "platform/QuitOnSignal.h"

#include <QCoreApplication>

QuitOnSignal::QuitOnSignal(std::initializer_list<int> signalNumbers, QObject* parent)
    : QObject(parent), signals_(signalNumbers) {
    connect(&signals_, &SignalNotifier::received, this, &QuitOnSignal::quit);
}

void QuitOnSignal::quit(int signalNumber) {
    Q_EMIT received(signalNumber);
    if (++receivedCount_ == 1)
        QCoreApplication::quit();
    else
        QCoreApplication::exit(0);
}
