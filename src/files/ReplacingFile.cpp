#include "files/ReplacingFile.h"

#include "files/SystemReason.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t ChunkBytes = 64 * 1024;
constexpr int TemporaryNameAttempts = 16;
constexpr const char* TemporaryPrefix = ".zendarc-";
constexpr const char* TemporarySuffix = ".part";
// A file younger than this may belong to a writer between creating it and locking it.
constexpr auto SweepAge = std::chrono::seconds(10);

bool isTemporaryName(const std::string& name) {
    const std::string prefix = TemporaryPrefix;
    const std::string suffix = TemporarySuffix;
    return name.size() > prefix.size() + suffix.size() && name.starts_with(prefix) &&
           name.ends_with(suffix);
}

std::filesystem::path folderOf(const std::filesystem::path& target) {
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

std::string randomSuffix() {
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static thread_local std::mt19937 generator{std::random_device{}()};
    // sizeof counts the closing null: 37 bytes, so the highest index picked is 35, the "9".
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(Letters) - 2);
    std::string suffix(8, 'x');
    for (char& letter : suffix)
        letter = Letters[pick(generator)];
    return suffix;
}

} // namespace

ReplacingFile::ReplacingFile(std::filesystem::path target) : target_(std::move(target)) {}

ReplacingFile::~ReplacingFile() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
    if (!committed_ && !temporary_.empty())
        ::unlink(temporary_.c_str());
    if (lock_ >= 0)
        ::close(lock_);
}

void ReplacingFile::sweepAbandoned(const std::filesystem::path& folder) {
    std::error_code error;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::filesystem::path path = entry.path();
        if (!isTemporaryName(path.filename().string()) || !entry.is_regular_file(error) ||
            entry.is_symlink(error) || now - entry.last_write_time(error) < SweepAge)
            continue;
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        // Only a file no writer locks, and still the one under that name, goes.
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::fstat(descriptor, &opened) == 0 &&
            ::lstat(path.c_str(), &named) == 0 && opened.st_ino == named.st_ino &&
            opened.st_dev == named.st_dev)
            ::unlink(path.c_str());
        ::close(descriptor);
    }
}

// Reads errno, so it must run right after the failing call, before anything else can change it.
bool ReplacingFile::fail(Step step) {
    failedStep_ = step;
    errorCode_ = std::error_code(errno, std::generic_category());
    return false;
}

QString ReplacingFile::error() const {
    return systemReasonText(errorCode_);
}

QString ReplacingFile::systemError() const {
    return QString::fromStdString(errorCode_.message());
}

bool ReplacingFile::open() {
    // The name does not hold the target's, which may already be as long as names may be.
    for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
        const auto candidate =
            folderOf(target_) / (TemporaryPrefix + randomSuffix() + TemporarySuffix);
        descriptor_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor_ >= 0) {
            temporary_ = candidate;
            // A lock of its own, kept through the close before the rename. A file system
            // without locks only means its leftovers are not swept.
            lock_ = ::open(candidate.c_str(), O_RDONLY | O_CLOEXEC);
            if (lock_ >= 0)
                ::flock(lock_, LOCK_EX | LOCK_NB);
            return true;
        }
        if (errno != EEXIST)
            return fail(Step::Create);
    }
    return fail(Step::Create);
}

bool ReplacingFile::write(const void* data, std::size_t bytes) {
    const auto* next = static_cast<const char*>(data);
    while (bytes > 0) {
        // The system may take fewer bytes than offered, so the loop advances by what was written
        // and repeats a call that a signal interrupted.
        const ssize_t written = ::write(descriptor_, next, std::min(bytes, ChunkBytes));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of zero bytes sets no errno, so one is supplied for fail() to record.
            if (written == 0)
                errno = EIO;
            return fail(Step::Write);
        }
        next += written;
        bytes -= static_cast<std::size_t>(written);
    }
    return true;
}

bool ReplacingFile::write(const QByteArray& bytes) {
    return write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool ReplacingFile::commit() {
    if (descriptor_ < 0) {
        errno = EBADF;
        return fail(Step::Sync);
    }
    if (::fsync(descriptor_) != 0)
        return fail(Step::Sync);
    // Bytes may only reach the disk, and fail there, when the file is closed.
    const int descriptor = descriptor_;
    // Cleared before closing so that the destructor cannot close the same number again, which may
    // by then belong to another file.
    descriptor_ = -1;
    if (::close(descriptor) != 0)
        return fail(Step::Sync);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        return fail(Step::Rename);
    // Set only after the rename; until then the destructor still removes the temporary file.
    committed_ = true;
    // The rename itself must reach the disk too; a folder that cannot be synced is no
    // failure of the write.
    const int folder = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

QString replaceFileWith(const std::filesystem::path& target, const QByteArray& bytes) {
    ReplacingFile file(target);
    if (!file.open() || !file.write(bytes) || !file.commit())
        return file.error();
    return {};
}
