// What the index knows of one recording file. The stamp says which version of the file the
// rest describes; an entry whose stamp differs from the file on disk describes another
// version and is never shown.
#pragma once

#include "index/QuietRuns.h"
#include "recordings/RecordingName.h"

#include <QString>
#include <cstdint>

// Size and modification time alone miss a file rewritten to the same size with its time put
// back; the change time (which no one can set back) and the file's identity (another file
// moved in under the name) catch that, at the cost of the same one status call.
struct FileStamp {
    std::int64_t size = -1;
    std::int64_t modifiedMs = 0; // since the epoch, UTC
    std::int64_t changedNs = 0;  // the status change time, since the epoch
    std::uint64_t inode = 0;
    std::uint64_t device = 0;
    bool operator==(const FileStamp&) const = default;
};

struct IndexEntry {
    QString fileName; // without folder
    recordings::RecordingHour hour;
    FileStamp stamp;
    bool openable = false;   // false: the file cannot be opened as audio
    bool gapInside = false;  // opened, but a damaged stretch inside was skipped
    std::int64_t frames = 0; // what decodes, at the file's own rate
    int sampleRate = 0;
    int channels = 0;
    QString format; // e.g. "mp3, 44100 Hz, 2 kanalen, 128 kbit/s"
    QuietRuns::Table quietRuns{};

    std::int64_t durationMs() const { return sampleRate > 0 ? frames * 1000 / sampleRate : 0; }
};
