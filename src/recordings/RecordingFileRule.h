// Which entries of the recordings folder are recordings: regular files only. A symbolic link
// (to a recording or to anything else), a folder, a pipe or a device is never listed, indexed,
// laid on the timeline or exported, whatever its name; the file list, the index and the
// timeline all ask here, so they agree. Where an entry with a recording's name is passed
// over, the front end names it with the reason given here.
#pragma once

#include <QString>
#include <filesystem>

namespace recordings {

enum class FileKind { Regular, Link, Other };

// What the entry is, without following a link; an entry that is not there counts as Other.
FileKind fileKind(const std::filesystem::path& path);
// The same from the type a folder read gives (dirent's d_type), looking only when it is
// unknown.
FileKind fileKind(unsigned char direntType, const std::filesystem::path& path);

// Why an entry of that kind is no recording, e.g. "het is een symbolische koppeling"; empty
// for a regular file.
QString notARecordingReason(FileKind kind);

// An entry with a recording's name that was passed over, and why.
struct SkippedFile {
    QString name; // without folder
    QString reason;
    bool operator==(const SkippedFile&) const = default;
};

} // namespace recordings
