#include "operations/ExportTarget.h"

#include "files/FileNames.h"
#include "result/FailureLog.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool within(const fs::path& entry, const fs::path& resolved, const QStringList& folders) {
    std::error_code error;
    for (const QString& recordings : folders) {
        if (recordings.isEmpty())
            continue;
        const fs::path realRecordings = fs::canonical(FileNames::toPath(recordings), error);
        if (error)
            continue;
        if ((!entry.empty() && FileNames::isWithin(entry, realRecordings)) ||
            (!resolved.empty() && FileNames::isWithin(resolved, realRecordings)))
            return true;
    }
    return false;
}

} // namespace

ExportTarget judgeExportTarget(const QString& target, const QString& loadedRecording,
                               const QStringList& recordingsFolders) {
    const fs::path path = FileNames::toPath(target);
    std::error_code error;
    const bool exists = fs::exists(fs::symlink_status(path, error));
    if (exists && !loadedRecording.isEmpty() &&
        fs::equivalent(path, FileNames::toPath(loadedRecording), error) && !error)
        return ExportTarget::LoadedRecording;

    // The name in its real folder, and what the name leads to when it is a link.
    const fs::path folder =
        fs::canonical(path.parent_path().empty() ? "." : path.parent_path(), error);
    const fs::path entry = error ? fs::path() : folder / path.filename();
    const fs::path resolved = fs::weakly_canonical(path, error);
    if (within(entry, error ? fs::path() : resolved, recordingsFolders))
        return exists ? ExportTarget::InRecordingsFolder : ExportTarget::IntoRecordingsFolder;
    if (!exists)
        return ExportTarget::Free;
    const fs::file_status status = fs::status(path, error);
    // A dangling link is replaced by the file, as a missing name would be.
    if (!error && status.type() != fs::file_type::regular)
        return ExportTarget::NotRegularFile;
    return ExportTarget::Exists;
}

namespace operations {

zendarc::Result<void> refuseUnsafeTarget(const QString& target, const QStringList& sources,
                                         const QStringList& recordingsFolders,
                                         const QString& notDone) {
    ExportTarget judged = judgeExportTarget(target, {}, recordingsFolders);
    for (const QString& source : sources)
        if (judged == ExportTarget::Exists || judged == ExportTarget::InRecordingsFolder)
            if (judgeExportTarget(target, source, {}) == ExportTarget::LoadedRecording)
                judged = ExportTarget::LoadedRecording;
    QString sentence;
    switch (judged) {
    case ExportTarget::Free:
    case ExportTarget::Exists:
        return {};
    case ExportTarget::LoadedRecording:
        sentence = QStringLiteral("Het doel %1 is een van de opnames zelf, en die wordt nooit "
                                  "vervangen. Kies een andere naam of map; %2.");
        break;
    case ExportTarget::InRecordingsFolder:
        sentence = QStringLiteral("Het bestand %1 staat al in de opnamemap, en daar wordt nooit "
                                  "een bestand vervangen. Kies een andere naam of map; %2.");
        break;
    case ExportTarget::IntoRecordingsFolder:
        sentence = QStringLiteral("%1 ligt in de opnamemap, en daar schrijft Zendarc nooit iets "
                                  "bij: de tijdlijn zou het als opname lezen. Kies een andere "
                                  "map; %2.");
        break;
    case ExportTarget::NotRegularFile: {
        std::error_code error;
        sentence = fs::is_directory(FileNames::toPath(target), error)
                       ? QStringLiteral("%1 is een map, geen bestand. Kies een andere naam; %2.")
                       : QStringLiteral("%1 is geen gewoon bestand (een apparaat, pipe of socket) "
                                        "en wordt niet vervangen. Kies een andere naam; %2.");
        break;
    }
    }
    return zendarc::withKind(
        zendarc::failure(sentence.arg(target, notDone), target + QStringLiteral(": refused")),
        zendarc::FailureKind::Refused);
}

} // namespace operations
