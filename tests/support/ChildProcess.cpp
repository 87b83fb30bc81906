/*
 * Starts other programs with fork and exec, either to the end with their output collected or in
 * the background with it thrown away. The command's strings are built before the fork, because the
 * child may not allocate memory, and every child that is started is also waited for. A program
 * that cannot be started shows up as exit code 127, not as an error from fork.
 */
#include "support/ChildProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace support {

namespace {

// The program and its arguments as the C strings execvp takes; kept alive by the caller.
struct Command {
    // All words must be in place before a pointer is taken, since a growing vector moves its
    // strings. For the same reason a copied Command would still point into the original.
    Command(const QString& program, const QStringList& arguments) {
        words.push_back(QFile::encodeName(program).toStdString());
        for (const QString& argument : arguments)
            words.push_back(QFile::encodeName(argument).toStdString());
        for (std::string& word : words)
            pointers.push_back(word.data());
        pointers.push_back(nullptr);
    }
    std::vector<std::string> words;
    std::vector<char*> pointers;
};

// In the child: only async-signal-safe calls between fork and exec.
[[noreturn]] void execute(const Command& command, const std::string& folder, int output,
                          int errors) {
    // An empty folder means the child stays in the parent's.
    if (!folder.empty() && ::chdir(folder.c_str()) != 0)
        ::_exit(127);
    // A child that reads its input gets end of file at once instead of waiting on the terminal.
    const int nothing = ::open("/dev/null", O_RDONLY);
    if (nothing >= 0)
        ::dup2(nothing, STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    ::dup2(errors, STDERR_FILENO);
    ::execvp(command.pointers[0], command.pointers.data());
    ::_exit(127);
}

// Waiting is taken up again when a signal interrupts it. A child ended by a signal has no exit
// code and gives -1.
int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

ProcessOutcome runProgram(const QString& program, const QStringList& arguments,
                          const QString& workingFolder, int timeoutMilliseconds) {
    ProcessOutcome outcome;
    const Command command(program, arguments);
    const std::string folder = QFile::encodeName(workingFolder).toStdString();
    int output[2];
    int errors[2];
    // Close-on-exec keeps these ends out of started programs; a write end left open elsewhere
    // would hold back the end of file. The copies dup2 makes do survive exec.
    if (::pipe2(output, O_CLOEXEC) != 0)
        return outcome;
    if (::pipe2(errors, O_CLOEXEC) != 0) {
        ::close(output[0]);
        ::close(output[1]);
        return outcome;
    }
    // The parent closes its own write ends right after this, or the reads below would never see
    // end of file.
    const pid_t pid = ::fork();
    if (pid == 0)
        execute(command, folder, output[1], errors[1]);
    ::close(output[1]);
    ::close(errors[1]);
    if (pid < 0) {
        ::close(output[0]);
        ::close(errors[0]);
        return outcome;
    }
    QElapsedTimer clock;
    clock.start();
    // Both pipes are watched together, so a child that fills one cannot block while the parent
    // waits on the other.
    pollfd ends[2] = {{output[0], POLLIN, 0}, {errors[0], POLLIN, 0}};
    QByteArray* sinks[2] = {&outcome.output, &outcome.errors};
    int open = 2;
    bool timedOut = false;
    while (open > 0) {
        // Worked out anew each round, so the limit covers the whole run: with 5000 ms allowed and
        // 1200 gone, poll waits at most 3800.
        const qint64 left = timeoutMilliseconds - clock.elapsed();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        if (::poll(ends, 2, static_cast<int>(left)) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            if (ends[i].fd < 0 || ends[i].revents == 0)
                continue;
            char buffer[65536];
            const ssize_t got = ::read(ends[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<qsizetype>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(ends[i].fd);
                // poll skips negative descriptors, so a finished stream no longer wakes the loop.
                ends[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& end : ends)
        if (end.fd >= 0)
            ::close(end.fd);
    // Without the kill, the wait below would last as long as the child does.
    if (timedOut)
        ::kill(pid, SIGKILL);
    outcome.exitCode = waitFor(pid);
    outcome.finished = !timedOut;
    return outcome;
}

ProcessOutcome runShell(const QString& command, int timeoutMilliseconds) {
    return runProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command}, {},
                      timeoutMilliseconds);
}

BackgroundProgram::~BackgroundProgram() {
    stop();
}

bool BackgroundProgram::start(const QString& program, const QStringList& arguments) {
    stop();
    const Command command(program, arguments);
    const int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nothing < 0)
        return false;
    // A positive pid only says that the fork worked; a program that could not be executed still
    // counts as started.
    pid_ = ::fork();
    if (pid_ == 0)
        execute(command, {}, nothing, nothing);
    ::close(nothing);
    return pid_ > 0;
}

void BackgroundProgram::stop() {
    // Besides allowing a second stop, this keeps 0 and -1 away from kill, where they mean a whole
    // group or every process within reach.
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    waitFor(pid_);
    pid_ = -1;
}

} // namespace support
