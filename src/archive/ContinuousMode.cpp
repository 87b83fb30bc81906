#include "archive/ContinuousMode.h"

#include "audio/api/AudioEditor.h"
#include "ui/AppState.h"
#include "ui/PlayButton.h"

#include <QFileInfo>
#include <QLabel>

ContinuousMode::ContinuousMode(ContinuousControls controls, ContinuousServices services,
                               QObject* parent)
    : QObject(parent), m_controls(controls), m_services(std::move(services)) {
    connect(&m_services.editor, &AudioEditor::LoadFinished, this,
            &ContinuousMode::editorLoadFinished);
    connect(&m_services.editor, &AudioEditor::PositionChanged, this, &ContinuousMode::followCursor);
}

void ContinuousMode::setOn(bool on) {
    m_on = on;
    if (!on) {
        m_span.reset();
        m_pending.reset();
    }
}

void ContinuousMode::load(const QString& folder, const QDate& date, int hour,
                          const QString& firstFile) {
    m_span = SpanTimeline::around(folder, m_services.durations, m_services.clock, date, hour);
    const SpanTimeline& span = *m_span;
    // The cursor starts where the hour's first file does, as a lookup of a single file does.
    const qint64 cursor =
        span.frameOf(QFileInfo(firstFile).fileName(), 0).value_or(span.shownFirstFrame());
    m_pending = PendingView{span.shownFirstFrame(), span.shownEndFrame(), cursor};
    m_services.state.CurrentRecordingPath = firstFile;
    m_controls.lblFile.setText(firstFile);
    m_services.editor.Stop();
    // The view is shown on LoadFinished, which a quick load emits before it returns.
    if (!m_services.editor.LoadSpan(span.span()))
        m_pending.reset();
}

const SpanTimeline* ContinuousMode::loaded() const {
    if (!m_on || !m_span || !m_services.editor.spanStart().isValid())
        return nullptr;
    return &*m_span;
}

bool ContinuousMode::showRecordingFrame(const QString& fileName, qint64 frame) {
    if (!m_on || !m_span)
        return false;
    const auto spanFrame = m_span->frameOf(fileName, frame);
    if (!spanFrame)
        return false;
    putCursor(*spanFrame);
    return true;
}

void ContinuousMode::putCursor(qint64 frame) {
    if (m_pending) {
        m_pending->cursor = frame;
        return;
    }
    m_services.editor.setSelection(frame, frame);
    followCursor();
}

void ContinuousMode::stepForward() {
    const SpanTimeline* span = loaded();
    if (span == nullptr)
        return;
    if (const auto next = span->nextFileStart(m_services.editor.Position())) {
        m_services.editor.Stop();
        putCursor(*next);
    }
}

void ContinuousMode::stepBack() {
    const SpanTimeline* span = loaded();
    if (span == nullptr)
        return;
    if (const auto previous = span->previousFileStart(m_services.editor.Position())) {
        m_services.editor.Stop();
        putCursor(*previous);
    }
}

void ContinuousMode::editorLoadFinished(bool opened) {
    if (!m_pending || !m_span)
        return;
    const PendingView view = *m_pending;
    m_pending.reset();
    if (opened && m_services.editor.spanStart().isValid())
        applyView(view);
}

void ContinuousMode::applyView(const PendingView& view) {
    m_services.editor.setVisibleRange(view.first, view.end);
    m_services.editor.setSelection(view.cursor, view.cursor);
    followCursor();
}

void ContinuousMode::followCursor() {
    const SpanTimeline* span = loaded();
    if (span == nullptr || m_pending)
        return;
    const qint64 cursor = m_services.editor.Position();
    const QString file = span->fileAt(cursor).value_or(QString());
    m_services.state.CurrentRecordingPath = file;
    m_controls.lblFile.setText(file);
    m_controls.butPlay.setNextEnabled(span->nextFileStart(cursor).has_value());
    m_controls.butPlay.setPreviousEnabled(span->previousFileStart(cursor).has_value());
}
