#include "operations/FileCopy.h"

#include "files/FileNames.h"
#include "files/ReplacingFile.h"
#include "files/SystemReason.h"
#include "result/FailureLog.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;
namespace fs = std::filesystem;

namespace {

enum class CopyStatus {
    Copied,
    SourceMissing,     // the source does not exist or is not a regular file
    SourceUnreadable,  // the source could not be opened or read
    SourceChanged,     // the source changed (size or time) while it was read
    SameFile,          // the target is the source itself; nothing was touched
    TargetNotWritable, // no file may be created in the target's folder
    DiskFull,          // the target's file system ran out of room (or the file size limit)
    WriteFailed,       // any other failure while writing the temporary copy
    ReplaceFailed,     // the complete copy could not take the target's name
    Cancelled,         // stopped on the user's or a signal's wish
};

struct CopyResult {
    CopyStatus status = CopyStatus::Copied;
    std::error_code error; // the system's reason, when there is one
};

constexpr std::size_t ChunkSize = 64 * 1024;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor& operator=(FileDescriptor&&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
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

// Copies every byte of from into to; on failure tells which side failed. copied is the
// number of bytes read.
CopyResult copyBytes(int from, ReplacingFile& to, std::uint64_t& copied,
                     const CopyProgress& progress, const std::atomic<bool>* cancel) {
    std::array<char, ChunkSize> buffer;
    for (;;) {
        if (cancel != nullptr && cancel->load())
            return {CopyStatus::Cancelled, {}};
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {CopyStatus::SourceUnreadable, lastSystemError()};
        if (got == 0)
            return {};
        if (!to.write(buffer.data(), static_cast<std::size_t>(got)))
            return {writeFailureStatus(to.errorCode()), to.errorCode()};
        copied += static_cast<std::uint64_t>(got);
        if (progress)
            progress(copied);
    }
}

QString copyFailureText(const CopyResult& result, const QString& source, const QString& target) {
    const QString folder = target.left(target.lastIndexOf(u'/'));
    // The system's reason in Dutch, where it adds to what the sentence says.
    const QString reason =
        result.error ? u" ("_s + systemReasonText(result.error) + u')' : QString();
    switch (result.status) {
    case CopyStatus::SourceMissing:
        return u"Het bestand "_s + source + u" bestaat niet meer; er is niets gekopieerd."_s;
    case CopyStatus::SourceUnreadable:
        return u"Het bestand "_s + source + u" kan niet gelezen worden"_s + reason +
               u"; er is niets gekopieerd."_s;
    case CopyStatus::SourceChanged:
        return u"Het bestand "_s + source +
               u" veranderde terwijl het gekopieerd werd; er is niets gekopieerd."_s;
    case CopyStatus::SameFile:
        return u"De opname staat al in deze map: "_s + target +
               u" is het bestand zelf. Kies een andere map; er is niets gekopieerd."_s;
    case CopyStatus::TargetNotWritable:
        return u"In de map "_s + folder + u" kan niet geschreven worden; er is niets gekopieerd."_s;
    case CopyStatus::DiskFull:
        return u"De schijf van "_s + folder + u" is vol; er is niets gekopieerd."_s;
    case CopyStatus::WriteFailed:
        return u"Het schrijven naar "_s + target + u" is mislukt"_s + reason +
               u"; er is niets gekopieerd."_s;
    case CopyStatus::ReplaceFailed:
        return u"Het bestand "_s + target + u" kan niet vervangen worden"_s + reason +
               u"; er is niets gekopieerd."_s;
    case CopyStatus::Cancelled:
        return u"Het kopiëren werd afgebroken; er is niets gekopieerd."_s;
    case CopyStatus::Copied:
        break;
    }
    return {};
}

// The path the failure is about, and the system's reason or what was seen.
QString copyFailureDetail(const CopyResult& result, const QString& source, const QString& target) {
    const bool aboutSource = result.status == CopyStatus::SourceMissing ||
                             result.status == CopyStatus::SourceUnreadable ||
                             result.status == CopyStatus::SourceChanged;
    QString reason = QString::fromStdString(result.error.message());
    if (!result.error) {
        switch (result.status) {
        case CopyStatus::SourceMissing:
            reason = u"not a regular file"_s;
            break;
        case CopyStatus::SourceChanged:
            reason = u"changed while it was read"_s;
            break;
        case CopyStatus::SameFile:
            reason = u"the same file as "_s + source;
            break;
        default:
            break;
        }
    }
    return (aboutSource ? source : target) + u": "_s + reason;
}

CopyResult stageCopy(const fs::path& source, ReplacingFile& to, const CopyProgress& progress,
                     const std::atomic<bool>* cancel) {
    std::error_code error;
    if (!fs::is_regular_file(source, error))
        return {CopyStatus::SourceMissing, error};
    if (fs::exists(to.target(), error) && fs::equivalent(source, to.target(), error))
        return {CopyStatus::SameFile, {}};

    FileDescriptor from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    SourceStamp before;
    if (!from || !stampOf(from.get(), before))
        return {CopyStatus::SourceUnreadable, lastSystemError()};

    if (to.descriptor() < 0 && !to.open())
        return {writeFailureStatus(to.errorCode()), to.errorCode()};

    std::uint64_t copied = 0;
    CopyResult result = copyBytes(from.get(), to, copied, progress, cancel);
    SourceStamp after;
    if (result.status == CopyStatus::Copied && (!stampOf(from.get(), after) || !(after == before) ||
                                                copied != static_cast<std::uint64_t>(before.size)))
        result = {CopyStatus::SourceChanged, {}};
    return result;
}

CopyResult commitCopy(ReplacingFile& to) {
    if (to.commit())
        return {};
    const bool beforeRename = to.failedStep() != ReplacingFile::Step::Rename;
    return {beforeRename ? writeFailureStatus(to.errorCode()) : CopyStatus::ReplaceFailed,
            to.errorCode()};
}

zendarc::Result<void> outcomeOf(const CopyResult& result, const QString& source,
                                const QString& target) {
    if (result.status == CopyStatus::Copied)
        return {};
    return zendarc::withKind(zendarc::failure(copyFailureText(result, source, target),
                                              copyFailureDetail(result, source, target)),
                             result.status == CopyStatus::Cancelled
                                 ? zendarc::FailureKind::Cancelled
                                 : zendarc::FailureKind::Unspecified);
}

} // namespace

zendarc::Result<void> stageFileCopy(const QString& source, ReplacingFile& staged,
                                    const CopyProgress& progress, const std::atomic<bool>* cancel) {
    return outcomeOf(stageCopy(FileNames::toPath(source), staged, progress, cancel), source,
                     FileNames::fromPath(staged.target()));
}

zendarc::Result<void> commitFileCopy(ReplacingFile& staged, const QString& source) {
    return outcomeOf(commitCopy(staged), source, FileNames::fromPath(staged.target()));
}

zendarc::Result<void> copyFileReplacing(const QString& source, const QString& target,
                                        const CopyProgress& progress,
                                        const std::atomic<bool>* cancel) {
    ReplacingFile staged(FileNames::toPath(target));
    if (zendarc::Result<void> copied = stageFileCopy(source, staged, progress, cancel); !copied)
        return copied;
    return commitFileCopy(staged, source);
}
