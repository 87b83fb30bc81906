/*
 * Brings new content to a target in three stages that must be called in order: open() creates a
 * temporary file in the target's folder, write() fills it, commit() syncs and renames it. The
 * descriptor and the temporary path are the state they share. The destructor closes and removes
 * what an unfinished run leaves behind.
 */
#include "ReplacingFile.h"

#include <QByteArray>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace clip {

namespace {

constexpr std::size_t ChunkBytes = 64 * 1024;

// A bare file name has an empty parent path, which commit() could not open to sync the folder.
std::filesystem::path folderOf(const std::filesystem::path& target) {
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

} // namespace

ReplacingFile::ReplacingFile(std::filesystem::path target) : target_(std::move(target)) {}

ReplacingFile::~ReplacingFile() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
    if (!committed_ && !temporary_.empty())
        ::unlink(temporary_.c_str());
}

// Must run straight after the failed system call, before another one changes errno.
bool ReplacingFile::fail() {
    error_ = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool ReplacingFile::open() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate =
            folderOf(target_) / (".zendarc-" + std::to_string(random() % 1'000'000u) + ".part");
        // O_EXCL makes a taken name fail with EEXIST instead of opening that file, so the loop
        // draws another number.
        descriptor_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor_ >= 0) {
            temporary_ = candidate;
            return true;
        }
        if (errno != EEXIST)
            return fail();
    }
    return fail();
}

bool ReplacingFile::write(const void* data, std::size_t bytes) {
    const auto* next = static_cast<const char*>(data);
    while (bytes > 0) {
        // The system may take fewer bytes than asked, so the loop goes on from what was taken.
        const ssize_t written = ::write(descriptor_, next, std::min(bytes, ChunkBytes));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return fail();
        next += written;
        bytes -= static_cast<std::size_t>(written);
    }
    return true;
}

bool ReplacingFile::commit() {
    if (descriptor_ < 0)
        return false;
    if (::fsync(descriptor_) != 0)
        return fail();
    // The member is cleared before close(), so the destructor cannot close the same number again
    // when close() fails.
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (::close(descriptor) != 0)
        return fail();
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        return fail();
    committed_ = true;
    // The rename itself must reach the disk too.
    const int folder = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

QString replaceFileWith(const std::filesystem::path& target, const QByteArray& bytes) {
    ReplacingFile file(target);
    if (!file.open() || !file.write(bytes.constData(), static_cast<std::size_t>(bytes.size())) ||
        !file.commit())
        return file.error();
    return {};
}

} // namespace clip
