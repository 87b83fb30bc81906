// Turns the signals that end a session (SIGTERM from the session manager, SIGHUP when the
// terminal goes, SIGINT for Ctrl+C) into an orderly quit on the user-interface thread. The
// signal handler only writes the signal's number into a pipe; a socket notifier reads it
// in the event loop and asks the application to quit, which closes every window as the
// user would, so each window finishes or drops its work the way its close does. A window
// that refuses to close keeps the program running; a second signal then ends the event
// loop regardless, and the windows are destroyed as the program's objects go.
//
// A signal that was ignored when the instance was made (nohup, a shell's background job)
// stays ignored. One instance at a time; when it goes, the signals it took get their
// default handling back.
#pragma once

#include <QObject>
#include <initializer_list>
#include <vector>

class QSocketNotifier;

class QuitOnSignal : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignal(std::initializer_list<int> signalNumbers, QObject* parent = nullptr);
    ~QuitOnSignal() override;

    QuitOnSignal(const QuitOnSignal&) = delete;
    QuitOnSignal& operator=(const QuitOnSignal&) = delete;

    // False when the pipe or a handler could not be set up; the signals then keep their
    // earlier handling.
    bool isActive() const { return notifier_ != nullptr; }

Q_SIGNALS:
    // On the user-interface thread, before the quit is asked for.
    void received(int signalNumber);

private:
    void readPipe();

    std::vector<int> signals_;
    int pipeReadEnd_ = -1;
    int receivedCount_ = 0;
    QSocketNotifier* notifier_ = nullptr;
};
