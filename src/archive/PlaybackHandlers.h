// What the main window does once a recording is loaded: the play-button control, the stop,
// loop and zoom buttons, stepping through the files of the chosen hour, the editor's
// position, level and view-toggle events, and the buttons that open the export dialog and
// the CD writer window.
//
// Stepping never reports a failed step: a file the editor cannot open still gets its path
// shown, and the format label shows what the editor says about it.
#pragma once

#include <QObject>
#include <functional>

class AudioEditor;
class ContinuousMode;
class FileList;
class LedGauge;
class MessageService;
class PlayButton;
class QLabel;
class QWidget;
class TimeDisplay;
struct AppState;

struct PlaybackControls {
    PlayButton& butPlay;
    TimeDisplay& disTijd;
    LedGauge& levLeft;
    LedGauge& levRight;
    QLabel& lblFile;
    QLabel& lblFormat;
};

struct PlaybackServices {
    AudioEditor& editor;
    FileList& File1;
    AppState& state;
    MessageService& messages;
    // Opens the export dialog modally, owned by the given window. Required.
    std::function<void(QWidget* owner)> openExport;
    // Shows the CD writer window, creating it on first use. Required.
    std::function<void()> showCdWriter;
    // While it is on, next and previous move the cursor from file start to file start.
    ContinuousMode* continuous = nullptr;
};

class PlaybackHandlers : public QObject {
    Q_OBJECT
public:
    // Connects itself to the play-button control and the editor's events; the picture
    // buttons are connected by the window. messageParent owns the message boxes.
    PlaybackHandlers(PlaybackControls controls, PlaybackServices services, QWidget* messageParent);

    void StartPlayback();
    void StopPlayback();
    // Loads entry index of the hour's files, as stepping to it does, and leaves next and
    // previous available as a step there would. An index outside the list changes nothing.
    void showEntry(int index);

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

Q_SIGNALS:
    // A step loaded this recording into the editor (also the same one again).
    void RecordingLoaded(const QString& path);

private:
    void stepForward();
    void stepBack();
    void loadCurrentEntry();
    // A search that found nothing leaves the hour without a current file, while next or
    // previous may still be available from the search before; a step then only makes them
    // unavailable and keeps the loaded recording, instead of loading the bare folder.
    bool refuseStepWithoutEntry();
    bool continuousOn() const;

    PlaybackControls controls_;
    PlaybackServices services_;
    QWidget* messageParent_;
};
