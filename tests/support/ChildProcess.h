// Runs the command-line tools that tests use (ffmpeg, sox, cdrdao, a shell) with fork and
// exec. QProcess starts its children with vfork semantics, which ThreadSanitizer cannot
// follow: the child runs on the parent's thread state and leaves the parent's mutexes
// unseen, so every later lock in the test reads as a race. A plain fork keeps the
// sanitizer's view right, and the tests' tools need nothing more.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace support {

struct ProcessOutcome {
    bool finished = false; // ended by itself within the time allowed
    int exitCode = -1;
    QByteArray output; // what it wrote to its standard output
    QByteArray errors; // and to its standard error
    bool succeeded() const { return finished && exitCode == 0; }
};

// Runs program (looked up in PATH) with arguments in workingFolder (the current one when
// empty) and waits for it; a program still running after timeoutMilliseconds is killed.
ProcessOutcome runProgram(const QString& program, const QStringList& arguments,
                          const QString& workingFolder = {}, int timeoutMilliseconds = 120'000);
// The same through /bin/sh -c.
ProcessOutcome runShell(const QString& command, int timeoutMilliseconds = 120'000);

// A program that runs beside the test until stop() or the end of the object, which kill it
// and wait for it. Its output goes to /dev/null.
class BackgroundProgram {
public:
    BackgroundProgram() = default;
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    bool start(const QString& program, const QStringList& arguments);
    void stop();
    bool running() const { return pid_ > 0; }
    pid_t processId() const { return pid_; }

private:
    pid_t pid_ = -1;
};

} // namespace support
