// CUE sheet text for the virtual recorder's single-file image: one BIN of raw 2352-byte
// audio sectors, tracks numbered on across sessions, sessions marked with "REM SESSION nn".
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace cuesheet {

struct Track {
    int number = 1;
    std::int64_t gapStart = 0; // sector offset in the BIN where the pause before it starts
    std::int64_t start = 0;    // sector offset of the track's first audio sector
    QString title;             // its CD-TEXT title; empty: none
};

// The disc's CD-TEXT; empty texts are left out.
struct DiscText {
    QString title;
    QString performer;
};

// "mm:ss:ff" for a sector offset (75 frames a second).
QString msf(std::int64_t sectors);
// The lines of one session; the FILE line, and the disc's CD-TEXT, come with the first
// session only.
QString sessionText(const QString& binName, int session, const std::vector<Track>& tracks,
                    const DiscText& disc = {});

} // namespace cuesheet
