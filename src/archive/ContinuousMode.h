// "Doorlopend": the main window shows three hours around the chosen one as one recording in
// clock time instead of one file. This loads that span into the editor, shows the chosen hour,
// keeps the file label, the current recording and the next and previous buttons on the file
// under the cursor, and steps the cursor from file start to file start across hours.
#pragma once

#include "archive/SpanTimeline.h"
#include "timeline/LocalClock.h"

#include <QObject>
#include <optional>
#include <utility>

namespace timeline {
class DurationSource;
}

class AudioEditor;
class PlayButton;
class QLabel;
struct AppState;

struct ContinuousControls {
    PlayButton& butPlay;
    QLabel& lblFile;
};

struct ContinuousServices {
    AudioEditor& editor;
    AppState& state;
    timeline::DurationSource& durations;
    timeline::LocalClock clock;
};

class ContinuousMode : public QObject {
    Q_OBJECT
public:
    ContinuousMode(ContinuousControls controls, ContinuousServices services,
                   QObject* parent = nullptr);

    bool isOn() const { return switchedOn_; }
    void setOn(bool on);

    // Loads the span around the hour of date from folder with the hour in view and the cursor
    // at the start of cursorFile, one of the hour's files (or of the hour, when that file is
    // not heard in the span). The caller has stopped playback and shown the file.
    void load(const QString& folder, const QDate& date, int hour, const QString& cursorFile);
    // The loaded span, while the editor holds it.
    const SpanTimeline* loaded() const;
    // Puts the cursor where frame `frame` of the recording named fileName sounds; false when
    // the loaded span does not hold that frame.
    bool showRecordingFrame(const QString& fileName, qint64 frame);
    // Selects [offset, offset + length) of the recording named fileName, in view with some
    // of what sounds around it; false when the loaded span does not hold that recording.
    bool selectRecordingStretch(const QString& fileName, timeline::Duration offset,
                                timeline::Duration length);

    // Selects the stretch [from, to) of the loaded span, or of the span being loaded once it
    // is there, as far as the span holds it; false without a span or when none of the
    // stretch lies in it.
    bool select(timeline::Instant from, timeline::Instant to);
    // The hour to load with "Doorlopend" so that its span holds [from, to): the hour of from,
    // or the hour after it when the stretch runs on past the hour after from's; nothing when
    // the stretch is longer than a span holds from there.
    std::optional<std::pair<QDate, int>> hourHolding(timeline::Instant from,
                                                     timeline::Instant to) const;

    void stepForward();
    void stepBack();

private:
    struct PendingView {
        qint64 first = 0;
        qint64 end = 0;
        qint64 cursor = 0;
        qint64 selectionEnd = 0; // the cursor alone when equal to it
    };

    void editorLoadFinished(bool opened);
    void applyView(const PendingView& view);
    void putCursor(qint64 frame);
    void putSelection(qint64 first, qint64 end);
    // Selects [first, end) with some of what sounds around it in view.
    void showStretch(qint64 first, qint64 end);
    void followCursor();

    ContinuousControls controls_;
    ContinuousServices services_;
    bool switchedOn_ = false;
    std::optional<SpanTimeline> span_;
    // The view to show once the editor has the span: it may load in the background, and a
    // range or cursor set before that would be clamped to an empty recording.
    std::optional<PendingView> pendingView_;
};
