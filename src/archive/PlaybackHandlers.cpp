#include "archive/PlaybackHandlers.h"

#include "archive/RecordingLoader.h"
#include "audio/api/AudioEditor.h"
#include "ui/AppState.h"
#include "ui/LedGauge.h"
#include "ui/MessageService.h"
#include "ui/PlayButton.h"
#include "ui/TimeDisplay.h"

#include <QDateTime>

// messageParent is also the Qt parent, so it deletes this object; controls_ and services_ hold
// references, whose targets must live as long as events can arrive.
PlaybackHandlers::PlaybackHandlers(PlaybackControls controls, PlaybackServices services,
                                   QWidget* messageParent)
    : QObject(messageParent), controls_(controls), services_(std::move(services)),
      messageParent_(messageParent) {
    connect(&controls_.butPlay, &PlayButton::ButtonPressed, this,
            &PlaybackHandlers::butPlay_ButtonPressed);
    AudioEditor* editor = &services_.editor;
    connect(editor, &AudioEditor::PositionChanged, this,
            &PlaybackHandlers::AudioEditor_PositionChanged);
    connect(editor, &AudioEditor::LevelChanged, this, &PlaybackHandlers::AudioEditor_LevelChanged);
    connect(editor, &AudioEditor::ViewToggleRequest, this,
            &PlaybackHandlers::AudioEditor_ViewToggleRequest);
}

void PlaybackHandlers::StartPlayback() {
    services_.editor.Play(AudioEditor::PlayNormal);
}

void PlaybackHandlers::StopPlayback() {
    services_.editor.Stop();
}

void PlaybackHandlers::butPlay_ButtonPressed(int button) {
    switch (button) {
    case PlayButton::Play:
        StartPlayback();
        break;
    case PlayButton::Next:
        services_.loader.stepForward();
        break;
    case PlayButton::Previous:
        services_.loader.stepBack();
        break;
    case PlayButton::Stop:
        StopPlayback();
        break;
    default:
        break;
    }
}

void PlaybackHandlers::cmdStop_Click() {
    services_.editor.Stop();
}

void PlaybackHandlers::Command1_Click() {
    services_.editor.Stop();
    services_.editor.Play(AudioEditor::PlayLooped);
}

void PlaybackHandlers::cmdZoomIn_Click() {
    services_.editor.ZoomIn();
}

void PlaybackHandlers::cmdZoomOut_Click() {
    services_.editor.ZoomOut();
}

void PlaybackHandlers::cmdFullZoomOut_Click() {
    services_.editor.ZoomFull();
}

void PlaybackHandlers::cmdExport_Click() {
    services_.openExport(messageParent_);
}

void PlaybackHandlers::cmdBurn_Click() {
    if (services_.state.CurrentRecordingPath.isEmpty()) {
        services_.messages.show(messageParent_, QStringLiteral("Kies eerst een uitzending !"),
                                QStringLiteral("Geen uitzending geselecteerd"),
                                MessageIcon::Exclamation);
        return;
    }
    services_.showCdWriter();
}

void PlaybackHandlers::AudioEditor_PositionChanged() {
    const AudioEditor& editor = services_.editor;
    const qint64 sinceStart = editor.ToDisplayTime(editor.Position());
    // A span shows the time of day; the clock's own rules cover midnight and summer time.
    const QDateTime spanStart = editor.spanStart();
    // With a span starting at 23:30, one hour in shows 00:30, which is 1800000 ms since midnight;
    // a single file has no valid spanStart and shows the time since its own start.
    controls_.disTijd.ShowTime(spanStart.isValid()
                                   ? spanStart.addMSecs(sinceStart).time().msecsSinceStartOfDay()
                                   : sinceStart);
}

void PlaybackHandlers::AudioEditor_LevelChanged(int left, int right) {
    controls_.levLeft.setValue(left);
    controls_.levRight.setValue(right);
}

void PlaybackHandlers::AudioEditor_ViewToggleRequest() {
    AudioEditor& editor = services_.editor;
    // States other than 0 and 1 are left as they are.
    const int state = editor.ViewState();
    if (state == 0)
        editor.setViewState(1);
    else if (state == 1)
        editor.setViewState(0);
}
