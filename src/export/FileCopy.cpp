#include "FileCopy.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t ChunkSize = 64 * 1024;
constexpr int TemporaryNameAttempts = 16;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor& operator=(FileDescriptor&&) = delete;
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    // Closes now, so that a failure to close is seen; errno tells why.
    bool close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

std::error_code lastSystemError() {
    return {errno, std::generic_category()};
}

CopyStatus writeFailureStatus(const std::error_code& error) {
    if (error == std::errc::no_space_on_device || error == std::errc::file_too_large
#ifdef EDQUOT
        || error.value() == EDQUOT
#endif
    )
        return CopyStatus::DiskFull;
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
        error == std::errc::read_only_file_system)
        return CopyStatus::TargetNotWritable;
    return CopyStatus::WriteFailed;
}

std::string randomSuffix() {
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(Letters) - 2);
    std::string suffix(8, 'x');
    for (char& letter : suffix)
        letter = Letters[pick(generator)];
    return suffix;
}

// Creates a new, hidden file beside target that no one else is using. Its name does not
// hold the target's, which may already be as long as the file system allows.
FileDescriptor createTemporaryBeside(const fs::path& target, fs::path& temporary,
                                     std::error_code& error) {
    for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
        temporary = target.parent_path() / (".zendarc-" + randomSuffix() + ".part");
        FileDescriptor file(
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (file)
            return file;
        error = lastSystemError();
        if (error != std::errc::file_exists)
            return FileDescriptor();
    }
    return FileDescriptor();
}

// What tells a changed source: a write or truncation moves its size, modification time or
// status-change time (which no program can set back).
struct SourceStamp {
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const SourceStamp& other) const {
        return size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

bool stampOf(int fd, SourceStamp& stamp) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return false;
    stamp = {info.st_size, info.st_mtim, info.st_ctim};
    return true;
}

bool writeAll(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

// Copies every byte of from into to; on failure tells which side failed. copied is the
// number of bytes read.
CopyResult copyBytes(int from, int to, std::uint64_t& copied, const CopyProgress& progress) {
    std::array<char, ChunkSize> buffer;
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {CopyStatus::SourceUnreadable, lastSystemError()};
        if (got == 0)
            return {};
        if (!writeAll(to, buffer.data(), static_cast<std::size_t>(got))) {
            const std::error_code error = lastSystemError();
            return {writeFailureStatus(error), error};
        }
        copied += static_cast<std::uint64_t>(got);
        if (progress)
            progress(copied);
    }
}

// Makes the new name itself survive a crash; a folder that cannot be synced is no failure
// of the copy.
void syncFolder(const fs::path& folder) {
    FileDescriptor handle(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC));
    if (handle)
        ::fsync(handle.get());
}

} // namespace

CopyResult copyFileReplacing(const fs::path& source, const fs::path& target,
                             const CopyProgress& progress) {
    std::error_code error;
    if (!fs::is_regular_file(source, error))
        return {CopyStatus::SourceMissing, error};
    if (fs::exists(target, error) && fs::equivalent(source, target, error))
        return {CopyStatus::SameFile, {}};

    FileDescriptor from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    SourceStamp before;
    if (!from || !stampOf(from.get(), before))
        return {CopyStatus::SourceUnreadable, lastSystemError()};

    fs::path temporary;
    FileDescriptor to = createTemporaryBeside(target, temporary, error);
    if (!to)
        return {writeFailureStatus(error), error};

    std::uint64_t copied = 0;
    CopyResult result = copyBytes(from.get(), to.get(), copied, progress);
    SourceStamp after;
    if (result.status == CopyStatus::Copied && (!stampOf(from.get(), after) || !(after == before) ||
                                                copied != static_cast<std::uint64_t>(before.size)))
        result = {CopyStatus::SourceChanged, {}};
    if (result.status == CopyStatus::Copied && ::fsync(to.get()) != 0) {
        result.error = lastSystemError();
        result.status = writeFailureStatus(result.error);
    }
    // Bytes may only reach the disk, and fail there, when the file is closed.
    if (!to.close() && result.status == CopyStatus::Copied) {
        result.error = lastSystemError();
        result.status = writeFailureStatus(result.error);
    }
    if (result.status == CopyStatus::Copied) {
        fs::rename(temporary, target, error);
        if (error)
            result = {CopyStatus::ReplaceFailed, error};
        else
            syncFolder(target.parent_path());
    }
    if (result.status != CopyStatus::Copied) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
    }
    return result;
}
