#include "recordings/RecordingFileRule.h"

#include <dirent.h>
#include <system_error>

namespace recordings {

FileKind fileKind(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::symlink_status(path, error).type();
    if (error)
        return FileKind::Other;
    if (type == std::filesystem::file_type::regular)
        return FileKind::Regular;
    return type == std::filesystem::file_type::symlink ? FileKind::Link : FileKind::Other;
}

FileKind fileKind(unsigned char direntType, const std::filesystem::path& path) {
    switch (direntType) {
    case DT_REG:
        return FileKind::Regular;
    case DT_LNK:
        return FileKind::Link;
    case DT_UNKNOWN:
        return fileKind(path);
    default:
        return FileKind::Other;
    }
}

QString notARecordingReason(FileKind kind) {
    switch (kind) {
    case FileKind::Link:
        return QStringLiteral("het is een symbolische koppeling");
    case FileKind::Other:
        return QStringLiteral("het is geen gewoon bestand");
    case FileKind::Regular:
        break;
    }
    return {};
}

} // namespace recordings
