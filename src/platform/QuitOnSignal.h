// Turns the signals that end a session (SIGTERM from the session manager, SIGHUP when the
// terminal goes, SIGINT for Ctrl+C) into an orderly quit on the user-interface thread: the
// first asks the application to quit, which closes every window as the user would, so each
// window finishes or drops its work the way its close does. A window that refuses to close
// keeps the program running; a second signal then ends the event loop regardless, and the
// windows are destroyed as the program's objects go. The signals are heard through a
// SignalNotifier, with its rules (ignored signals stay ignored, one instance at a time).
#pragma once

#include "platform/SignalNotifier.h"

#include <QObject>
#include <initializer_list>

class QuitOnSignal : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignal(std::initializer_list<int> signalNumbers, QObject* parent = nullptr);

    bool isActive() const { return signals_.isActive(); }

Q_SIGNALS:
    // On the user-interface thread, before the quit is asked for.
    void received(int signalNumber);

private:
    void quit(int signalNumber);

    SignalNotifier signals_;
    int receivedCount_ = 0;
};
