// What the main window does once a recording is loaded: the play-button control (its next
// and previous keys step through the chosen hour's files by the recording loader), the stop,
// loop and zoom buttons, the editor's position, level and view-toggle events, and the
// buttons that open the export dialog and the CD writer window.
#pragma once

#include <QObject>
#include <functional>

class AudioEditor;
class LedGauge;
class MessageService;
class PlayButton;
class QWidget;
class RecordingLoader;
class TimeDisplay;
struct AppState;

struct PlaybackControls {
    PlayButton& butPlay;
    TimeDisplay& disTijd;
    LedGauge& levLeft;
    LedGauge& levRight;
};

struct PlaybackServices {
    AudioEditor& editor;
    AppState& state;
    MessageService& messages;
    // Opens the export dialog modally, owned by the given window. Required.
    std::function<void(QWidget* owner)> openExport;
    // Shows the CD writer window, creating it on first use. Required.
    std::function<void()> showCdWriter;
    // Steps to the next or previous file of the hour.
    RecordingLoader& loader;
};

class PlaybackHandlers : public QObject {
    Q_OBJECT
public:
    // Connects itself to the play-button control and the editor's events; the picture
    // buttons are connected by the window. messageParent owns the message boxes.
    PlaybackHandlers(PlaybackControls controls, PlaybackServices services, QWidget* messageParent);

    void StartPlayback();
    void StopPlayback();

    void butPlay_ButtonPressed(int button);
    void cmdStop_Click();
    void Command1_Click();
    void cmdZoomIn_Click();
    void cmdZoomOut_Click();
    void cmdFullZoomOut_Click();
    void cmdExport_Click();
    void cmdBurn_Click();

    void AudioEditor_PositionChanged();
    void AudioEditor_LevelChanged(int left, int right);
    void AudioEditor_ViewToggleRequest();

private:
    PlaybackControls controls_;
    PlaybackServices services_;
    QWidget* messageParent_;
};
