// What the index knows of one recording file. The stamp (size and modification time) says
// which version of the file the rest describes; an entry whose stamp differs from the file
// on disk describes another version and is never shown.
#pragma once

#include "index/QuietRuns.h"
#include "recordings/RecordingName.h"

#include <QString>
#include <cstdint>

struct FileStamp {
    std::int64_t size = -1;
    std::int64_t modifiedMs = 0; // since the epoch, UTC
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
