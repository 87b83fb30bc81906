#include "archive/EditorClock.h"

#include "archive/ContinuousMode.h"
#include "audio/api/AudioEditor.h"
#include "ui/AppState.h"

EditorClock::EditorClock(AudioEditor& editor, const AppState& state,
                         const ContinuousMode& continuous, timeline::DurationSource& durations,
                         timeline::LocalClock clock)
    : editor_(editor), state_(state), continuous_(continuous), durations_(durations),
      clock_(std::move(clock)) {}

std::optional<LoadedClock> EditorClock::now() {
    if (const SpanTimeline* span = continuous_.loaded())
        return LoadedClock::ofSpan(*span, editor_.frameCount());
    if (continuous_.isOn() || editor_.spanStart().isValid() || editor_.sampleRate() <= 0)
        return std::nullopt;
    const QString& path = state_.CurrentRecordingPath;
    if (path.isEmpty())
        return std::nullopt;
    if (path != placedPath_) {
        placedPath_ = path;
        placedOrigin_ = LoadedClock::originOf(path, durations_, clock_);
    }
    if (!placedOrigin_)
        return std::nullopt;
    return LoadedClock(*placedOrigin_, editor_.sampleRate(), editor_.frameCount());
}
