#include "cli/StandardOutput.h"

#include "files/SystemReason.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace cli {

StandardOutput::StandardOutput() {
    if (::fcntl(STDOUT_FILENO, F_GETFD) != -1 || errno != EBADF)
        return;
    closed_ = true;
    const int placeholder = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (placeholder >= 0 && placeholder != STDOUT_FILENO) {
        ::dup2(placeholder, STDOUT_FILENO);
        ::close(placeholder);
    }
}

std::optional<QString> StandardOutput::lostOutput(QTextStream& out) const {
    errno = 0;
    out.flush();
    int errnum = out.status() == QTextStream::Ok ? 0 : errno;
    if (std::fflush(stdout) != 0)
        errnum = errno;
    if (closed_)
        return QStringLiteral("de standaarduitvoer is gesloten");
    if (out.status() == QTextStream::Ok && errnum == 0 && !std::ferror(stdout))
        return std::nullopt;
    return errnum != 0 ? systemReasonText(errnum) : QStringLiteral("schrijffout");
}

} // namespace cli
