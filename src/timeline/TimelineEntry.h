// One stretch of the timeline: part of a recording, or a gap where none is heard.
#pragma once

#include "timeline/LocalClock.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace timeline {

struct TimelineEntry {
    enum class Kind { Audio, Gap };

    Kind kind = Kind::Gap;
    Instant start = 0; // inclusive
    Instant end = 0;   // exclusive

    // Audio: the file and the frames [firstFrame, endFrame) of it heard from start to end.
    QString path;
    QString fileName;
    int sampleRate = 0;
    std::int64_t firstFrame = 0;
    std::int64_t endFrame = 0;

    // Gap: "name: reason" of every file that should start in it but cannot be decoded.
    QStringList unreadable;

    bool isAudio() const { return kind == Kind::Audio; }
    Duration length() const { return end - start; }
};

// A file the timeline could not use, with the place its name or its predecessors give it.
struct UnreadableFile {
    QString path;
    QString fileName;
    Instant start = 0;
    QString reason;
};

} // namespace timeline
