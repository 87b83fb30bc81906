// The texts and numbers of the write dialog's progress display, as plain functions of the
// writer's state, so the rules can be checked without a window or a writer.
#pragma once

#include <QString>
#include <optional>

namespace WriteProgressTexts {

// "Track " + the 1-based number with at least two digits: Track 01 for track index 0.
QString trackName(const QString& prefix, int currentTrack);

struct WriteCaption {
    QString caption;
    bool perTrackDisplay = true; // false: the progress names the session, not the track
};
// Caption and display mode for a write with this method and mode; none for a mode the
// dialog does not know (caption and display then stay as they were).
std::optional<WriteCaption> writeCaption(int writeMethod, int writeMode);

// The status line while tracks are written, by write phase; none leaves the line unchanged.
std::optional<QString> writeStatus(int writePhase, bool perTrackDisplay, const QString& trackFile,
                                   const QString& trackName);

// The blinking text while the session or the disc is closed.
QString closingText(bool finalizeRequested);

// What the progress bars can show: 0 to 100.
int clampPercent(int percent);

} // namespace WriteProgressTexts
