/*
 * Checks a target path against the file system in a fixed order where the first match decides:
 * nothing there, the loaded recording itself, a file in a recordings folder, and otherwise a plain
 * existing file.
 */
#include "export/ExportTarget.h"

#include "files/FileNames.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

ExportTarget judgeExportTarget(const QString& target, const QString& loadedRecording,
                               const QStringList& recordingsFolders) {
    const fs::path path = FileNames::toPath(target);
    std::error_code error;
    // symlink_status does not follow a link, so a link whose destination is gone still counts as
    // existing.
    if (!fs::exists(fs::symlink_status(path, error)))
        return ExportTarget::Free;
    if (!loadedRecording.isEmpty() &&
        fs::equivalent(path, FileNames::toPath(loadedRecording), error) && !error)
        return ExportTarget::LoadedRecording;

    // The name in its real folder, and what the name leads to when it is a link.
    const fs::path folder =
        fs::canonical(path.parent_path().empty() ? "." : path.parent_path(), error);
    const fs::path entry = error ? fs::path() : folder / path.filename();
    const fs::path resolved = fs::weakly_canonical(path, error);
    for (const QString& recordings : recordingsFolders) {
        if (recordings.isEmpty())
            continue;
        const fs::path realRecordings = fs::canonical(FileNames::toPath(recordings), error);
        if (error)
            continue;
        // Either path is enough: a link can lie in a recordings folder and lead out of it, or lie
        // elsewhere and lead into one.
        if ((!entry.empty() && FileNames::isWithin(entry, realRecordings)) ||
            (!resolved.empty() && FileNames::isWithin(resolved, realRecordings)))
            return ExportTarget::InRecordingsFolder;
    }
    return ExportTarget::Exists;
}
