#include "archive/PlaybackHandlers.h"

#include "archive/ContinuousMode.h"
#include "archive/FileList.h"
#include "archive/NameRule.h"
#include "audio/api/AudioEditor.h"
#include "ui/AppState.h"
#include "ui/LedGauge.h"
#include "ui/MessageService.h"
#include "ui/PlayButton.h"
#include "ui/TimeDisplay.h"

#include <QLabel>

PlaybackHandlers::PlaybackHandlers(PlaybackControls controls, PlaybackServices services,
                                   QWidget* messageParent)
    : QObject(messageParent), m_controls(controls), m_services(std::move(services)),
      m_messageParent(messageParent) {
    connect(&m_controls.butPlay, &PlayButton::ButtonPressed, this,
            &PlaybackHandlers::butPlay_ButtonPressed);
    AudioEditor* editor = &m_services.editor;
    connect(editor, &AudioEditor::PositionChanged, this,
            &PlaybackHandlers::AudioEditor_PositionChanged);
    connect(editor, &AudioEditor::LevelChanged, this, &PlaybackHandlers::AudioEditor_LevelChanged);
    connect(editor, &AudioEditor::ViewToggleRequest, this,
            &PlaybackHandlers::AudioEditor_ViewToggleRequest);
}

void PlaybackHandlers::StartPlayback() {
    m_services.editor.Play(AudioEditor::PlayNormal);
}

void PlaybackHandlers::StopPlayback() {
    m_services.editor.Stop();
}

void PlaybackHandlers::butPlay_ButtonPressed(int button) {
    switch (button) {
    case PlayButton::Play:
        StartPlayback();
        break;
    case PlayButton::Next:
        stepForward();
        break;
    case PlayButton::Previous:
        stepBack();
        break;
    case PlayButton::Stop:
        StopPlayback();
        break;
    default:
        break;
    }
}

void PlaybackHandlers::loadCurrentEntry() {
    StopPlayback();
    AppState& state = m_services.state;
    const FileList& files = m_services.File1;
    state.CurrentRecordingPath = NameRule::RecordingPath(files.path(), files.currentName());
    m_controls.lblFile.setText(state.CurrentRecordingPath);
    m_services.editor.LoadFile(state.CurrentRecordingPath);
    m_controls.lblFormat.setText(m_services.editor.FormatDescription());
}

bool PlaybackHandlers::refuseStepWithoutEntry() {
    if (m_services.File1.currentIndex() >= 0)
        return false;
    m_controls.butPlay.setNextEnabled(false);
    m_controls.butPlay.setPreviousEnabled(false);
    return true;
}

bool PlaybackHandlers::continuousOn() const {
    return m_services.continuous != nullptr && m_services.continuous->isOn();
}

void PlaybackHandlers::stepForward() {
    if (continuousOn()) {
        m_services.continuous->stepForward();
        return;
    }
    if (refuseStepWithoutEntry())
        return;
    FileList& files = m_services.File1;
    PlayButton& player = m_controls.butPlay;
    const int count = files.count();
    const int index = files.currentIndex();
    if (index < count - 1) {
        player.setNextEnabled(true);
        files.setCurrentIndex(index + 1);
    } else {
        player.setNextEnabled(false);
    }
    player.setNextEnabled(files.currentIndex() < count - 1);
    loadCurrentEntry();
    player.setPreviousEnabled(files.currentIndex() > 0);
    Q_EMIT RecordingLoaded(m_services.state.CurrentRecordingPath);
}

void PlaybackHandlers::stepBack() {
    if (continuousOn()) {
        m_services.continuous->stepBack();
        return;
    }
    if (refuseStepWithoutEntry())
        return;
    FileList& files = m_services.File1;
    PlayButton& player = m_controls.butPlay;
    const int index = files.currentIndex();
    if (index > 0)
        files.setCurrentIndex(index - 1);
    loadCurrentEntry();
    player.setPreviousEnabled(files.currentIndex() != 0);
    player.setNextEnabled(files.count() > 1);
    Q_EMIT RecordingLoaded(m_services.state.CurrentRecordingPath);
}

void PlaybackHandlers::showEntry(int index) {
    FileList& files = m_services.File1;
    if (!files.setCurrentIndex(index))
        return;
    loadCurrentEntry();
    m_controls.butPlay.setNextEnabled(index < files.count() - 1);
    m_controls.butPlay.setPreviousEnabled(index > 0);
}

void PlaybackHandlers::cmdStop_Click() {
    m_services.editor.Stop();
}

void PlaybackHandlers::Command1_Click() {
    m_services.editor.Stop();
    m_services.editor.Play(AudioEditor::PlayLooped);
}

void PlaybackHandlers::cmdZoomIn_Click() {
    m_services.editor.ZoomIn();
}

void PlaybackHandlers::cmdZoomOut_Click() {
    m_services.editor.ZoomOut();
}

void PlaybackHandlers::cmdFullZoomOut_Click() {
    m_services.editor.ZoomFull();
}

void PlaybackHandlers::cmdExport_Click() {
    m_services.openExport(m_messageParent);
}

void PlaybackHandlers::cmdBurn_Click() {
    if (m_services.state.CurrentRecordingPath.isEmpty()) {
        m_services.messages.show(m_messageParent, QStringLiteral("Kies eerst een uitzending !"),
                                 QStringLiteral("Geen uitzending geselecteerd"),
                                 MessageIcon::Exclamation);
        return;
    }
    m_services.showCdWriter();
}

void PlaybackHandlers::AudioEditor_PositionChanged() {
    const AudioEditor& editor = m_services.editor;
    const qint64 sinceStart = editor.ToDisplayTime(editor.Position());
    // A span shows the time of day; the clock's own rules cover midnight and summer time.
    const QDateTime spanStart = editor.spanStart();
    m_controls.disTijd.ShowTime(spanStart.isValid()
                                    ? spanStart.addMSecs(sinceStart).time().msecsSinceStartOfDay()
                                    : sinceStart);
}

void PlaybackHandlers::AudioEditor_LevelChanged(int left, int right) {
    m_controls.levLeft.setValue(left);
    m_controls.levRight.setValue(right);
}

void PlaybackHandlers::AudioEditor_ViewToggleRequest() {
    AudioEditor& editor = m_services.editor;
    const int state = editor.ViewState();
    if (state == 0)
        editor.setViewState(1);
    else if (state == 1)
        editor.setViewState(0);
}
