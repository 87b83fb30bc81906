// What an export would write over, judged on real paths before anything is written, so that
// "map/.", a linked folder or a linked file leads to the same answer as the plain path. The
// loaded recording and the files already in a recordings folder (at any depth) are never to
// be replaced; another existing file may be, once the user agrees.
#pragma once

#include <QString>
#include <QStringList>

enum class ExportTarget {
    Free,               // nothing of that name exists yet
    LoadedRecording,    // the target is the loaded recording itself
    InRecordingsFolder, // an existing file in (or reached through) a recordings folder
    Exists,             // an existing file elsewhere
};

// loadedRecording may be empty (none loaded); recordingsFolders that do not exist are passed
// over.
ExportTarget judgeExportTarget(const QString& target, const QString& loadedRecording,
                               const QStringList& recordingsFolders);
