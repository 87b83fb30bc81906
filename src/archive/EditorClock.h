// Where the main window's editor holds its frames on the clock: the span "Doorlopend" loaded,
// or the current recording, placed once per recording by the timeline of its folder.
#pragma once

#include "archive/LoadedClock.h"
#include "timeline/DurationSource.h"
#include "timeline/LocalClock.h"

#include <QString>
#include <optional>

class AudioEditor;
class ContinuousMode;
struct AppState;

class EditorClock {
public:
    EditorClock(AudioEditor& editor, const AppState& state, const ContinuousMode& continuous,
                timeline::DurationSource& durations, timeline::LocalClock clock);

    // Nothing while the editor holds nothing placed, or a span is still being loaded.
    std::optional<LoadedClock> now();

private:
    AudioEditor& editor_;
    const AppState& state_;
    const ContinuousMode& continuous_;
    timeline::DurationSource& durations_;
    timeline::LocalClock clock_;
    QString placedPath_;
    std::optional<timeline::Instant> placedOrigin_;
};
