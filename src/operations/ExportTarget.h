// What an export would write over, judged on real paths before anything is written, so that
// "map/.", a linked folder or a linked file leads to the same answer as the plain path. The
// recordings folder (at any depth, through links too) is never written into: a new file there
// would be read as a recording. The loaded recording and every source are never replaced, nor
// anything that is not a regular file (a folder, a device, a pipe, a socket); another existing
// file may be, once the user agrees.
#pragma once

#include "result/Result.h"

#include <QString>
#include <QStringList>

enum class ExportTarget {
    Free,                 // nothing of that name exists yet
    LoadedRecording,      // the target is the loaded recording (or a source) itself
    InRecordingsFolder,   // an existing file in (or reached through) a recordings folder
    IntoRecordingsFolder, // a new name in (or reached through) a recordings folder
    NotRegularFile,       // a folder, device, pipe or socket
    Exists,               // an existing regular file elsewhere
};

// loadedRecording may be empty (none loaded); recordingsFolders that do not exist are passed
// over.
ExportTarget judgeExportTarget(const QString& target, const QString& loadedRecording,
                               const QStringList& recordingsFolders);

namespace operations {

// Fails, with a sentence that names the target and ends with what was not done, for every
// target an export may not write: any judgement but Free and Exists, against every source.
zendarc::Result<void> refuseUnsafeTarget(const QString& target, const QStringList& sources,
                                         const QStringList& recordingsFolders,
                                         const QString& notDone);

} // namespace operations
