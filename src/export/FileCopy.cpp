#include "FileCopy.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t ChunkSize = 64 * 1024;
constexpr int TemporaryNameAttempts = 16;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

std::FILE* openFile(const fs::path& path, const char* mode) {
#ifdef _WIN32
    const std::string narrow(mode);
    return _wfopen(path.c_str(), std::wstring(narrow.begin(), narrow.end()).c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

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

// Creates a new, hidden file beside target that no one else is using.
FileHandle createTemporaryBeside(const fs::path& target, fs::path& temporary,
                                 std::error_code& error) {
    for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
        temporary = target.parent_path() /
                    ("." + target.filename().string() + "." + randomSuffix() + ".part");
        errno = 0;
        FileHandle file(openFile(temporary, "wbx"));
        if (file)
            return file;
        error = lastSystemError();
        if (error != std::errc::file_exists)
            return nullptr;
    }
    return nullptr;
}

// Copies every byte of from into to; on failure tells which side failed.
CopyResult copyBytes(std::FILE* from, std::FILE* to) {
    std::array<char, ChunkSize> buffer;
    for (;;) {
        errno = 0;
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), from);
        if (got < buffer.size() && std::ferror(from))
            return {CopyStatus::SourceUnreadable, lastSystemError()};
        if (got > 0) {
            errno = 0;
            if (std::fwrite(buffer.data(), 1, got, to) != got) {
                const std::error_code error = lastSystemError();
                return {writeFailureStatus(error), error};
            }
        }
        if (got < buffer.size())
            return {};
    }
}

} // namespace

CopyResult copyFileReplacing(const fs::path& source, const fs::path& target) {
    std::error_code error;
    if (!fs::is_regular_file(source, error))
        return {CopyStatus::SourceMissing, error};
    if (fs::exists(target, error) && fs::equivalent(source, target, error))
        return {CopyStatus::SameFile, {}};

    errno = 0;
    FileHandle from(openFile(source, "rb"));
    if (!from)
        return {CopyStatus::SourceUnreadable, lastSystemError()};

    fs::path temporary;
    FileHandle to = createTemporaryBeside(target, temporary, error);
    if (!to)
        return {writeFailureStatus(error), error};

    CopyResult result = copyBytes(from.get(), to.get());
    if (result.status == CopyStatus::Copied) {
        // Buffered bytes may only reach the disk, and fail there, when the file is closed.
        errno = 0;
        if (std::fclose(to.release()) != 0) {
            result.error = lastSystemError();
            result.status = writeFailureStatus(result.error);
        }
    }
    to.reset();
    if (result.status == CopyStatus::Copied) {
        fs::rename(temporary, target, error);
        if (error)
            result = {CopyStatus::ReplaceFailed, error};
    }
    if (result.status != CopyStatus::Copied) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
    }
    return result;
}
