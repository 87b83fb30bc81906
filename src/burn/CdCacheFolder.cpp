#include "burn/CdCacheFolder.h"

#include "files/SystemReason.h"
#include "platform/UserFolders.h"
#include "result/FailureLog.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString lockName = QStringLiteral("lock");
constexpr qint64 OldNamingIdleSeconds = 24 * 60 * 60;

// Signal 0 sends nothing and only tests whether the process exists; EPERM means it does but
// belongs to another user. The range test comes first because kill treats 0 and negative numbers
// as process groups.
bool processRuns(qint64 pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// True when someone holds the folder's lock; a folder without one is not held.
bool lockHeld(const QString& folder, int* heldFd) {
    *heldFd = -1;
    const QByteArray lock = QFile::encodeName(QDir(folder).filePath(lockName));
    const int fd = ::open(lock.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // A missing lock file means not held; any other failure to open it counts as held, so the
    // folder is kept when in doubt.
    if (fd < 0)
        return errno != ENOENT;
    // LOCK_NB makes this return at once instead of waiting for the owner. On success the lock is
    // now ours and the caller must close heldFd.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return true;
    }
    *heldFd = fd;
    return false;
}

// The newest change to the folder or anything in it, in seconds since the epoch.
qint64 lastChange(const QString& folder) {
    qint64 newest = QFileInfo(folder).lastModified().toSecsSinceEpoch();
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        newest = std::max(newest, it.fileInfo().lastModified().toSecsSinceEpoch());
    }
    return newest;
}

bool removeFolder(const QString& folder) {
    std::error_code error;
    // With the error code, file system failures are reported instead of thrown, which matters in
    // the destructor. A folder that is already gone counts as removed.
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(folder).toStdString()),
                                error);
    return !error;
}

} // namespace

CdCacheFolder::CdCacheFolder(QString path, int lockFd) : path_(std::move(path)), lockFd_(lockFd) {}

CdCacheFolder::~CdCacheFolder() {
    // Deleted while the lock is still held, since closing the descriptor releases it.
    removeFolder(path_);
    ::close(lockFd_);
}

QString CdCacheFolder::location() {
    return cacheFolder();
}

QString CdCacheFolder::filePath(const QString& name) const {
    return QDir(path_).filePath(name);
}

zendarc::Result<std::unique_ptr<CdCacheFolder>> CdCacheFolder::create() {
    const QString parent = location();
    QByteArray name = QFile::encodeName(
        QDir(parent).filePath(QStringLiteral("zendarc-cd-%1-XXXXXX").arg(::getpid())));
    if (!::mkdtemp(name.data())) {
        const int made = errno;
        return zendarc::failure(
            QStringLiteral("De map voor de audio van de CD kon niet worden gemaakt in %1: %2.")
                .arg(parent, systemReasonText(made)),
            QFile::decodeName(name) + QStringLiteral(": ") +
                QString::fromLocal8Bit(std::strerror(made)));
    }
    const QString path = QFile::decodeName(name);
    const QByteArray lock = QFile::encodeName(QDir(path).filePath(lockName));
    const int fd =
        ::open(lock.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int locked = errno;
        if (fd >= 0)
            ::close(fd);
        removeFolder(path);
        return zendarc::failure(
            QStringLiteral("De map voor de audio van de CD in %1 kan niet vergrendeld worden: "
                           "%2.")
                .arg(parent, systemReasonText(locked)),
            QFile::decodeName(lock) +
                (fd < 0 ? QStringLiteral(": open: ") : QStringLiteral(": flock: ")) +
                QString::fromLocal8Bit(std::strerror(locked)));
    }
    return std::unique_ptr<CdCacheFolder>(new CdCacheFolder(path, fd));
}

int CdCacheFolder::removeStale() {
    // The second pattern allows no further hyphen, so a folder with a process id never falls under
    // the age rule for old names.
    static const QRegularExpression named(QStringLiteral("^zendarc-cd-(\\d+)-[A-Za-z0-9]{6}$"));
    static const QRegularExpression oldNamed(QStringLiteral("^zendarc-cd-[A-Za-z0-9]{6}$"));
    const QDir parent(location());
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    int removed = 0;
    const QStringList names = parent.entryList({QStringLiteral("zendarc-cd-*")},
                                               QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : names) {
        const QString folder = parent.filePath(name);
        struct stat info {};
        // lstat does not follow links, so a symbolic link with a matching name is skipped, as is a
        // folder of another user.
        if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::getuid())
            continue;
        const QRegularExpressionMatch match = named.match(name);
        if (match.hasMatch()) {
            int heldFd = -1;
            // Both signs must be clear. When the lock was free but the process runs, lockHeld has
            // taken the lock, so it is given back before moving on.
            if (lockHeld(folder, &heldFd) || processRuns(match.captured(1).toLongLong())) {
                if (heldFd >= 0)
                    ::close(heldFd);
                continue;
            }
            // Removed while holding its lock, so no one else takes it meanwhile.
            removed += removeFolder(folder) ? 1 : 0;
            if (heldFd >= 0)
                ::close(heldFd);
        } else if (oldNamed.match(name).hasMatch() &&
                   now - lastChange(folder) > OldNamingIdleSeconds) {
            // These names carry no process id, so age decides: nothing in the folder may have
            // changed for more than 86400 seconds. A failed removal is not counted.
            removed += removeFolder(folder) ? 1 : 0;
        }
    }
    return removed;
}

QString CdCacheFolder::writeFailureText(int errnum) const {
    return QStringLiteral("De tijdelijke audio kon niet worden geschreven in %1: %2.")
        .arg(path_, systemReasonText(errnum));
}
