// The signals that end a session turn into an orderly quit: windows get their close event,
// the event loop returns 0, and a window that refuses to close is overruled by a second
// signal.
#include "platform/QuitOnSignal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QSignalSpy>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// Counts a close event before answering it, so a refused close is counted just like an accepted
// one.
class Window : public QWidget {
public:
    explicit Window(bool refuse) : refuse_(refuse) {}
    int closeEvents = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closeEvents;
        if (refuse_)
            event->ignore();
        else
            event->accept();
    }

private:
    bool refuse_;
};

// Runs the event loop until it returns, or for at most five seconds (then -1).
int runEventLoop() {
    bool timedOut = false;
    // The timer lives on the stack, so it is gone when the function returns and cannot end the
    // loop of a later test.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::exit(-1);
    });
    watchdog.start(5000);
    const int result = QApplication::exec();
    return timedOut ? -1 : result;
}

const int SessionSignals[] = {SIGTERM, SIGINT, SIGHUP};

} // namespace

TEST(QuitOnSignal, EachSessionSignalClosesTheWindowsAndEndsTheLoopWithZero) {
    // The instance and the window are made anew in each round. The instance of one round must be
    // gone before the next is made, as only one can be active at a time.
    for (const int signalNumber : SessionSignals) {
        QuitOnSignal quit({SIGTERM, SIGINT, SIGHUP});
        ASSERT_TRUE(quit.isActive());
        QSignalSpy received(&quit, &QuitOnSignal::received);
        Window window(false);
        window.show();
        // A zero timer fires once the loop is running, so the signal arrives inside exec and not
        // before it, when there would be no loop to end.
        QTimer::singleShot(0, [signalNumber] { std::raise(signalNumber); });
        EXPECT_EQ(runEventLoop(), 0) << "signal " << signalNumber;
        EXPECT_EQ(window.closeEvents, 1) << "signal " << signalNumber;
        EXPECT_FALSE(window.isVisible()) << "signal " << signalNumber;
        // This has to be an ASSERT, since first() on an empty list is not allowed.
        ASSERT_EQ(received.size(), 1) << "signal " << signalNumber;
        EXPECT_EQ(received.first().first().toInt(), signalNumber);
    }
}

TEST(QuitOnSignal, AWindowThatRefusesToCloseIsOverruledByTheSecondSignal) {
    QuitOnSignal quit({SIGTERM});
    Window window(true);
    window.show();
    bool runningAfterFirst = false;
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    // By 200 ms the first signal has been dealt with and the window has refused. The flag can only
    // become true if the loop was still running then.
    QTimer::singleShot(200, [&] {
        runningAfterFirst = true;
        std::raise(SIGTERM);
    });
    EXPECT_EQ(runEventLoop(), 0);
    EXPECT_TRUE(runningAfterFirst) << "the first signal asks; a refusing window keeps the program";
    // One close event for two signals: the second one ends the loop without asking the window
    // again, which is why the window is still visible afterwards.
    EXPECT_EQ(window.closeEvents, 1);
    EXPECT_TRUE(window.isVisible());
}

TEST(QuitOnSignal, OnlyOneInstanceListensAndTheDefaultHandlingComesBackAfterIt) {
    {
        QuitOnSignal first({SIGTERM});
        EXPECT_TRUE(first.isActive());
        // Asks for the same signal while the first instance is alive. It is also destroyed before
        // the first, being declared later.
        const QuitOnSignal second({SIGTERM});
        EXPECT_FALSE(second.isActive());
        QTimer::singleShot(0, [] { std::raise(SIGTERM); });
        EXPECT_EQ(runEventLoop(), 0) << "the second instance left the first one's pipe alone";
    }
    // With a null new action sigaction changes nothing and only reports the handler now in place.
    struct sigaction current {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_DFL);

    QuitOnSignal again({SIGTERM});
    EXPECT_TRUE(again.isActive()) << "a new instance can listen once the first has gone";
}

TEST(QuitOnSignal, ASignalIgnoredBeforeStaysIgnored) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, nullptr), 0);
    {
        QuitOnSignal quit({SIGTERM, SIGHUP});
        QSignalSpy received(&quit, &QuitOnSignal::received);
        // SIGHUP comes first and must leave no trace; SIGTERM follows to end the loop. Had SIGHUP
        // been taken over, the spy would hold it as its first entry.
        QTimer::singleShot(0, [] { std::raise(SIGHUP); });
        QTimer::singleShot(100, [] { std::raise(SIGTERM); });
        EXPECT_EQ(runEventLoop(), 0);
        ASSERT_EQ(received.size(), 1);
        EXPECT_EQ(received.first().first().toInt(), SIGTERM);
    }
    struct sigaction current {};
    ASSERT_EQ(::sigaction(SIGHUP, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_IGN) << "the instance gives back only what it took";
    // Signal handling belongs to the whole process, so SIGHUP goes back to the default for tests
    // that run later in it.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(SIGHUP, &byDefault, nullptr);
}
