// Copying a file to a target path without ever leaving a damaged or partial target: the
// bytes go through a ReplacingFile beside the target in checked chunks, and only a complete
// copy of an unchanged source is renamed over the target (which replaces an existing file).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <system_error>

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
};

struct CopyResult {
    CopyStatus status = CopyStatus::Copied;
    std::error_code error; // the system's reason, when there is one
};

// Called after each chunk with the number of bytes copied so far.
using CopyProgress = std::function<void(std::uint64_t copiedBytes)>;

CopyResult copyFileReplacing(const std::filesystem::path& source,
                             const std::filesystem::path& target,
                             const CopyProgress& progress = {});
