#include "usermarks/MarkFolderScan.h"

#include "files/SystemReason.h"
#include "usermarks/MarkFile.h"

#include <QFile>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace usermarks {

namespace {

std::int64_t nanosOf(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

QString reasonOf(int error) {
    return systemReasonText(std::error_code(error, std::generic_category()));
}

class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor() {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

MarkFolderScanStamp stampOf(const struct stat& status) {
    return {static_cast<std::int64_t>(status.st_size),
            std::max(nanosOf(status.st_mtim), nanosOf(status.st_ctim)),
            static_cast<std::uint64_t>(status.st_ino)};
}

} // namespace

MarkFolderScan::MarkFolderScan(QString folder) : folder_(std::move(folder)) {}

MarkFolderScan::Known MarkFolderScan::read(int folder, const QString& fileName,
                                           const Stamp& stamp) const {
    Known known{stamp, std::nullopt, {}};
    const QByteArray name = QFile::encodeName(fileName);
    const Descriptor file(::openat(folder, name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (file.get() < 0) {
        known.problem = QStringLiteral("het bestand kan niet gelezen worden: ") + reasonOf(errno);
        return known;
    }
    if (stamp.size > MaximumMarkFileBytes) {
        known.problem = QStringLiteral("het bestand is te groot voor een markering");
        return known;
    }
    QByteArray bytes(static_cast<qsizetype>(stamp.size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + filled,
                                   static_cast<std::size_t>(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            known.problem =
                QStringLiteral("het bestand kan niet gelezen worden: ") + reasonOf(errno);
            return known;
        }
        if (got == 0)
            break;
        filled += got;
    }
    bytes.truncate(filled);
    zendarc::Result<Mark> mark = markFromBytes(bytes, fileName);
    if (mark)
        known.mark = std::move(*mark);
    else
        known.problem = QString::fromStdString(mark.message());
    return known;
}

std::vector<std::pair<QString, MarkFolderScan::Known>>
MarkFolderScan::readAll(int folder, const std::vector<std::pair<QString, Stamp>>& files) const {
    std::vector<std::pair<QString, Known>> read(files.size());
    // Reading and checking thousands of files (a first scan) is shared among threads; on a
    // network share their waits for the server overlap as well.
    constexpr std::size_t FilesPerThread = 256;
    // The cores this process may run on, not the machine's.
    const auto cores = static_cast<std::size_t>(std::clamp(QThread::idealThreadCount(), 1, 8));
    const std::size_t threads = std::clamp<std::size_t>(files.size() / FilesPerThread, 1, cores);
    const auto work = [&](std::size_t first) {
        for (std::size_t i = first; i < files.size(); i += threads)
            read[i] = {files[i].first, this->read(folder, files[i].first, files[i].second)};
    };
    std::vector<std::thread> helpers;
    for (std::size_t thread = 1; thread < threads; ++thread)
        helpers.emplace_back(work, thread);
    work(0);
    for (std::thread& helper : helpers)
        helper.join();
    return read;
}

MarkFolderScan::Outcome MarkFolderScan::scan() {
    Outcome outcome;
    const QByteArray folder = QFile::encodeName(folder_);
    DIR* directory = ::opendir(folder.constData());
    QString folderProblem;
    std::map<QString, Known> found;
    std::vector<std::pair<QString, Stamp>> toRead;
    if (directory == nullptr) {
        // A folder not made yet holds no marks; one that cannot be read is a problem.
        if (errno != ENOENT)
            folderProblem = QStringLiteral("de map kan niet gelezen worden: ") + reasonOf(errno);
    } else {
        const int descriptor = ::dirfd(directory);
        while (const dirent* entry = ::readdir(directory)) {
            const QString fileName = QFile::decodeName(entry->d_name);
            if (idOfMarkFileName(fileName).isEmpty())
                continue;
            struct stat status {};
            if (::fstatat(descriptor, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(status.st_mode))
                continue;
            const Stamp stamp = stampOf(status);
            const auto before = known_.find(fileName);
            if (before != known_.end() && before->second.stamp == stamp) {
                found.emplace(fileName, std::move(before->second));
                continue;
            }
            outcome.differs = true;
            toRead.push_back({fileName, stamp});
        }
        for (auto& [fileName, known] : readAll(descriptor, toRead))
            found.emplace(std::move(fileName), std::move(known));
        ::closedir(directory);
    }
    if (found.size() != known_.size() || folderProblem != folderProblem_)
        outcome.differs = true;
    known_ = std::move(found);
    folderProblem_ = folderProblem;
    current(outcome);
    return outcome;
}

MarkFolderScan::Outcome MarkFolderScan::refresh(const QString& fileName) {
    Outcome outcome;
    struct stat status {};
    const QByteArray path = QFile::encodeName(folder_ + u'/' + fileName);
    const auto before = known_.find(fileName);
    if (::lstat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
        outcome.differs = before != known_.end();
        if (outcome.differs)
            known_.erase(before);
    } else if (before == known_.end() || !(before->second.stamp == stampOf(status))) {
        outcome.differs = true;
        const Descriptor folder(
            ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        known_[fileName] = read(folder.get(), fileName, stampOf(status));
    }
    current(outcome);
    return outcome;
}

void MarkFolderScan::current(Outcome& outcome) const {
    if (!folderProblem_.isEmpty())
        outcome.problems.push_back({folder_, folderProblem_});
    outcome.marks.reserve(known_.size());
    for (const auto& [fileName, known] : known_) {
        if (known.mark)
            outcome.marks.push_back(*known.mark);
        else
            outcome.problems.push_back({folder_ + u'/' + fileName, known.problem});
    }
}

} // namespace usermarks
