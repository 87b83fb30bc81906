// A stretch of clock time made of parts of recordings and silent gaps, shown and played as one
// recording. Parts lie back to back in order from offset 0 to the span's length.
#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

struct AudioSpanPart {
    QString path;          // the recording; empty for a gap, which is heard as silence
    qint64 firstFrame = 0; // the part is frames [firstFrame, endFrame) of path, at its own rate
    qint64 endFrame = 0;
    qint64 startNanos = 0; // where the part lies, in nanoseconds from the span's start
    qint64 endNanos = 0;   // exclusive
};

struct AudioSpan {
    QDateTime start;                  // local clock time of the span's first frame
    std::vector<AudioSpanPart> parts; // back to back, in order
};
