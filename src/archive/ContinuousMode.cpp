#include "archive/ContinuousMode.h"

#include "audio/api/AudioEditor.h"
#include "ui/AppState.h"
#include "ui/PlayButton.h"

#include <QFileInfo>
#include <QLabel>
#include <algorithm>

ContinuousMode::ContinuousMode(ContinuousControls controls, ContinuousServices services,
                               QObject* parent)
    : QObject(parent), controls_(controls), services_(std::move(services)) {
    connect(&services_.editor, &AudioEditor::LoadFinished, this,
            &ContinuousMode::editorLoadFinished);
    connect(&services_.editor, &AudioEditor::PositionChanged, this, &ContinuousMode::followCursor);
}

// Switching on loads nothing by itself. Switching off drops the span and the waiting view, so a
// LoadFinished that still arrives is ignored; the editor is left as it is.
void ContinuousMode::setOn(bool on) {
    switchedOn_ = on;
    if (!on) {
        span_.reset();
        pendingView_.reset();
    }
}

void ContinuousMode::load(const QString& folder, const QDate& date, int hour,
                          const QString& cursorFile) {
    span_ = SpanTimeline::around(folder, services_.durations, services_.clock, date, hour);
    const SpanTimeline& span = *span_;
    // The cursor starts where the file does, as a lookup of a single file loads that file.
    const qint64 cursor =
        span.frameOf(QFileInfo(cursorFile).fileName(), 0).value_or(span.shownFirstFrame());
    pendingView_ = PendingView{span.shownFirstFrame(), span.shownEndFrame(), cursor, cursor};
    // The view is shown on LoadFinished, which a quick load emits before it returns.
    if (!services_.editor.LoadSpan(span.span()))
        pendingView_.reset();
}

// An invalid spanStart means that the editor does not hold a span. The pointer leads into span_,
// so it must not be kept across load or setOn(false).
const SpanTimeline* ContinuousMode::loaded() const {
    if (!switchedOn_ || !span_ || !services_.editor.spanStart().isValid())
        return nullptr;
    return &*span_;
}

// Tests span_ rather than loaded(), so it also works while the editor is still loading; the frame
// then goes into the waiting view.
bool ContinuousMode::showRecordingFrame(const QString& fileName, qint64 frame) {
    if (!switchedOn_ || !span_)
        return false;
    const auto spanFrame = span_->frameOf(fileName, frame);
    if (!spanFrame)
        return false;
    putCursor(*spanFrame);
    return true;
}

bool ContinuousMode::selectRecordingStretch(const QString& fileName, timeline::Duration offset,
                                            timeline::Duration length) {
    if (!switchedOn_ || !span_)
        return false;
    const auto& entries = span_->line().entries();
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const auto& candidate) {
        return candidate.isAudio() && candidate.fileName == fileName;
    });
    if (entry == entries.end())
        return false;
    const auto first = span_->frameOf(fileName, units::framesIn(offset, entry->sampleRate));
    if (!first)
        return false;
    showStretch(*first, *first + units::framesIn(length, span_->sampleRate()));
    return true;
}

void ContinuousMode::showStretch(qint64 first, qint64 end) {
    // Enough on either side to hear the stretch come and go.
    const qint64 context = std::max<qint64>((end - first) / 2, 5LL * span_->sampleRate());
    const PendingView view{std::max<qint64>(0, first - context), end + context, first, end};
    if (pendingView_) {
        pendingView_ = view;
        return;
    }
    applyView(view);
}

void ContinuousMode::putCursor(qint64 frame) {
    putSelection(frame, frame);
}

void ContinuousMode::putSelection(qint64 first, qint64 end) {
    if (pendingView_) {
        pendingView_->cursor = first;
        pendingView_->selectionEnd = end;
        return;
    }
    services_.editor.setSelection(first, end);
    followCursor();
}

bool ContinuousMode::select(timeline::Instant from, timeline::Instant to) {
    if (!switchedOn_ || !span_ || to < from)
        return false;
    const timeline::Timeline& line = span_->line();
    if (to < line.from() || from > line.to())
        return false;
    putSelection(span_->frameAt(std::max(from, line.from())),
                 span_->frameAt(std::min(to, line.to())));
    return true;
}

std::optional<std::pair<QDate, int>> ContinuousMode::hourHolding(timeline::Instant from,
                                                                 timeline::Instant to) const {
    const timeline::LocalClock& clock = services_.clock;
    const QDateTime local = clock.toLocal(from);
    const timeline::Instant hourStart = clock.hourStart(local.date(), local.time().hour());
    // The span around an hour runs from the hour before it to the end of the hour after it.
    if (to <= hourStart + 2 * timeline::NanosPerHour)
        return std::pair(local.date(), local.time().hour());
    if (to <= hourStart + 3 * timeline::NanosPerHour) {
        const QDateTime next = clock.toLocal(hourStart + timeline::NanosPerHour);
        return std::pair(next.date(), next.time().hour());
    }
    return std::nullopt;
}

void ContinuousMode::stepForward() {
    const SpanTimeline* span = loaded();
    if (span == nullptr)
        return;
    // The target is worked out before Stop, so it does not depend on what stopping does to the
    // position. Without a next file, playback simply goes on.
    if (const auto next = span->nextFileStart(services_.editor.Position())) {
        services_.editor.Stop();
        putCursor(*next);
    }
}

void ContinuousMode::stepBack() {
    const SpanTimeline* span = loaded();
    if (span == nullptr)
        return;
    if (const auto previous = span->previousFileStart(services_.editor.Position())) {
        services_.editor.Stop();
        putCursor(*previous);
    }
}

void ContinuousMode::editorLoadFinished(bool opened) {
    // Loads of single files also end here; they have no waiting view and are ignored.
    if (!pendingView_ || !span_)
        return;
    const PendingView view = *pendingView_;
    // Cleared before the view is applied, because followCursor returns early while one is waiting.
    // A failed load discards its view as well.
    pendingView_.reset();
    if (opened && services_.editor.spanStart().isValid())
        applyView(view);
}

void ContinuousMode::applyView(const PendingView& view) {
    services_.editor.setVisibleRange(view.first, view.end);
    services_.editor.setSelection(view.cursor, std::max(view.cursor, view.selectionEnd));
    followCursor();
}

void ContinuousMode::followCursor() {
    const SpanTimeline* span = loaded();
    if (span == nullptr || pendingView_)
        return;
    const qint64 cursor = services_.editor.Position();
    // Where no file lies under the cursor, the label and the current path become empty, while the
    // buttons still follow the nearest file starts.
    const QString file = span->fileAt(cursor).value_or(QString());
    services_.state.CurrentRecordingPath = file;
    controls_.lblFile.setText(file);
    controls_.butPlay.setNextEnabled(span->nextFileStart(cursor).has_value());
    controls_.butPlay.setPreviousEnabled(span->previousFileStart(cursor).has_value());
}
