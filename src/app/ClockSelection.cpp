#include "app/ClockSelection.h"

#include "archive/BroadcastLookup.h"
#include "archive/ContinuousMode.h"
#include "audio/api/AudioEditor.h"
#include "recordings/FileList.h"
#include "recordings/RecordingName.h"
#include "timeline/NamedStart.h"
#include "timeline/TimelineBuilder.h"
#include "ui/AppState.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// Shown on either side of a found stretch: enough to hear it come and go.
qint64 contextFrames(qint64 length, int rate) {
    return std::max<qint64>(length / 2, 5LL * rate);
}

} // namespace

ClockSelection::ClockSelection(ClockSelectionServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

std::optional<ClockStretch> ClockSelection::current() const {
    AudioEditor& editor = services_.editor;
    const qint64 first = editor.selectionStart();
    const qint64 end = editor.selectionEnd();
    const int rate = editor.sampleRate();
    if (end <= first || rate <= 0)
        return std::nullopt;
    if (const SpanTimeline* span = services_.continuous.loaded())
        return ClockStretch{span->instantAt(first), span->instantAt(end)};
    const QString path = services_.state.CurrentRecordingPath;
    const auto named = recordings::parse(QFileInfo(path).fileName());
    if (!named)
        return std::nullopt;
    // The file may follow another of its hour, so its place is the timeline's, not its name's.
    const timeline::Instant hour = timeline::namedStart(*named, services_.clock).instant;
    const timeline::Timeline line =
        timeline::TimelineBuilder(QFileInfo(path).path(), services_.durations, services_.clock)
            .build(hour, hour + 2 * 3600 * timeline::NanosPerSecond);
    // A file's frames follow each other on the clock: its stretch is as long as its frames.
    const auto from = line.instantOf(path, first);
    if (!from || !line.instantOf(path, end - 1))
        return std::nullopt;
    return ClockStretch{*from, *from + timeline::durationOfFrames(end - first, rate)};
}

void ClockSelection::show(const QString& fileName, timeline::Duration offset,
                          timeline::Duration length) {
    const auto named = recordings::parse(fileName);
    if (!named)
        return;
    disconnect(pending_);
    // A refused hour has been told about by the lookup.
    if (!services_.lookup.showBroadcast(named->date, named->hour, fileName))
        return;
    if (services_.continuous.isOn()) {
        services_.continuous.selectRecordingStretch(fileName, offset, length);
        return;
    }
    // The hour's list may leave out the file the search found (a hidden one, say).
    if (services_.files.currentName() != fileName)
        return;
    const auto select = [this, offset, length] {
        const int rate = services_.editor.sampleRate();
        if (rate > 0)
            selectInFile(units::framesIn(offset, rate), units::framesIn(offset + length, rate));
    };
    // A file that opens in the background has no frames to select in yet.
    if (services_.editor.frameCount() > 0) {
        select();
        return;
    }
    pending_ =
        connect(&services_.editor, &AudioEditor::LoadFinished, this, [this, select](bool opened) {
            disconnect(pending_);
            if (opened)
                select();
        });
}

void ClockSelection::selectInFile(qint64 first, qint64 end) {
    AudioEditor& editor = services_.editor;
    const qint64 context = contextFrames(end - first, editor.sampleRate());
    editor.setVisibleRange(std::max<qint64>(0, first - context),
                           std::min(editor.frameCount(), end + context));
    editor.setSelection(first, end);
}
