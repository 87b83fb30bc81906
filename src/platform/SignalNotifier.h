// Turns signals into a Qt signal on the thread that made the instance: the handler only
// writes the signal's number into a pipe, and a socket notifier reads it in the event loop.
// What to do with it is the receiver's: QuitOnSignal quits the application, a command of
// zendarc-cli cancels the operation that runs and returns after its cleanup.
//
// A signal that was ignored when the instance was made (nohup, a shell's background job)
// stays ignored. One instance at a time; when it goes, the signals it took get their
// default handling back.
#pragma once

#include <QObject>
#include <initializer_list>
#include <vector>

class QSocketNotifier;

class SignalNotifier : public QObject {
    Q_OBJECT
public:
    explicit SignalNotifier(std::initializer_list<int> signalNumbers, QObject* parent = nullptr);
    ~SignalNotifier() override;

    SignalNotifier(const SignalNotifier&) = delete;
    SignalNotifier& operator=(const SignalNotifier&) = delete;

    // False when the pipe or a handler could not be set up, or another instance listens;
    // the signals then keep their earlier handling.
    bool isActive() const { return notifier_ != nullptr; }

Q_SIGNALS:
    // Once for every signal that came, in the order they came.
    void received(int signalNumber);

private:
    void readPipe();

    std::vector<int> signals_;
    int pipeReadEnd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};
