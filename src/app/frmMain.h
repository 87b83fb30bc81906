// The main window: the calendar and the 24 hour panels with the LED line, the player with
// its display, gauges and picture buttons, and the audio editor's waveform view, under the
// program, settings and info menus. The lookup, the recording loader and the playback
// handlers live in their own classes; this window builds the controls, runs the load steps
// and the menu commands.
#pragma once

#include "archive/LoadedClock.h"
#include "recordings/FileList.h"
#include "ui/LoudnessStrip.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

namespace timeline {
class DurationSource;
}

class AudioEditor;
class BroadcastLookup;
class ClockSelection;
class ContinuousMode;
class Clock;
class DialogRunner;
class EditorClock;
class LedGauge;
class LedLabel;
class LedPanel;
class LoudnessStripHost;
class MessageService;
class MonthCalendar;
class PlayButton;
class PlaybackHandlers;
class PlayerSpeedControl;
class RecordingLoader;
class SelectionBar;
class QAction;
class QGroupBox;
class QLabel;
class QPushButton;
class TimeDisplay;
struct AppState;
struct ClockRange;

struct MainWindowServices {
    AudioEditor& editor;
    MessageService& messages;
    const Clock& clock;
    DialogRunner& dialogs;
    AppState& state;
    QString settingsFile;
    // Opens the export dialog modally, owned by the given window.
    std::function<void(QWidget* owner)> openExport;
    // Shows the CD writer window, creating it when none is open.
    std::function<void()> showCdWriter;
    // Gets the calendar and the 24 hour panels once built, to mark the archive's state on them;
    // none: the window shows no marks.
    std::function<void(MonthCalendar&, const QList<LedPanel*>&)> attachArchive = {};
    // The recordings' lengths for "Ga naar tijd"; required.
    timeline::DurationSource* durations = nullptr;
    // Told of each recording the lookup, "Ga naar tijd" or a step loads; gives the line on how long
    // it is kept, shown beside the picture buttons (empty: no line). None: no such line.
    std::function<QString(QWidget* owner, const QString& recordingPath)> recordingOpened = {};
    // The loudness of a recording just loaded, for the strip under the waveform and the format
    // line; none: no strip figures ("nog niet gemeten"). The target and the limit it marks.
    std::function<LoudnessSeries(const QString& recordingPath)> recordingLoudness = {};
    double loudnessTargetLufs = -23.0;
    double truePeakLimitDbtp = -1.0;
    // Shows the search by sound, creating it when none is open. None: no such menu item.
    std::function<void(QWidget* owner)> showFind = {};
    // "Markering" (its button and the key M): a mark of the selection or the cursor; none: the
    // window has no marks, and no "Programma" > "Markeringen ..." either, which openMarks is.
    std::function<void(QWidget* owner)> markSelection = {};
    std::function<void(QWidget* owner)> openMarks = {};
};

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    // Both actions of the services must be given: a button without its action would do
    // nothing when clicked, so a missing one is refused here (std::invalid_argument).
    explicit frmMain(MainWindowServices services, QWidget* parent = nullptr);
    ~frmMain() override;

    // The load steps: read the setting, check the folder (asking for it when it is missing),
    // put the calendar on today, prepare the editor's display, close the splash window.
    void Form_Load(QWidget* splash);

    void mnuAfsluiten_Click();
    void mnuSetupAlg_Click();
    void mnuSplash_Click();
    // "Ga naar tijd": asks for a date and a time of day, loads the hour and the file that
    // sounds then and puts the editor's cursor there, or says that nothing was recorded then.
    void mnuGaNaar_Click();
    // "Doorlopend": keeps the choice in the settings file and shows the chosen broadcast
    // again in the other way, the hours around it as one recording or its files one by one.
    void mnuDoorlopend_Click(bool on);

    // Goes to the stretch [from, to) of the clock as "Ga naar tijd" goes to its start, and
    // selects it as far as the loaded recording or span holds it; false when nothing was
    // recorded at its start (the user has been told).
    bool showStretchOfClock(units::Instant from, units::Instant to);
    // Where the editor's frames lie on the clock now; nothing while what it holds has no place.
    std::optional<LoadedClock> loadedClock();

    FileList& File1() { return fileList_; }
    BroadcastLookup& lookup() { return *lookup_; }
    PlaybackHandlers& playback() { return *playback_; }
    ContinuousMode& continuous() { return *continuous_; }
    LoudnessStripHost& loudness() { return *loudness_; }
    ClockSelection& clockSelection() { return *clockSelection_; }
    PlayerSpeedControl& speed() { return *speed_; }

private:
    void buildMenus();
    QWidget* buildSelectionFrame(QWidget* client);
    QWidget* buildPlayerFrame(QWidget* client);
    void showFolderDialog();
    void recordingLoaded(const QString& path);
    // Loads the hour and the file of a typed date and time, with the cursor there.
    bool goToMoment(const QString& dateText, const QString& timeText);
    void addMarkControls(QWidget* client);
    // With "Doorlopend" on: loads the hours that hold a typed selection and selects it.
    bool showStretch(const ClockRange& range);

    MainWindowServices services_;
    FileList fileList_;

    QGroupBox* selectionFrame_ = nullptr;
    MonthCalendar* calendar_ = nullptr;
    QList<LedPanel*> hourPanels_;
    LedLabel* infoLine_ = nullptr;
    QGroupBox* playerFrame_ = nullptr;
    PlayButton* playButton_ = nullptr;
    LedPanel* displayPanel_ = nullptr;
    QLabel* pathLabel_ = nullptr;
    QLabel* formatLabel_ = nullptr;
    TimeDisplay* timeDisplay_ = nullptr;
    LedGauge* leftGauge_ = nullptr;
    LedGauge* rightGauge_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QPushButton* burnButton_ = nullptr;
    QPushButton* zoomInButton_ = nullptr;
    QPushButton* zoomOutButton_ = nullptr;
    QPushButton* fullZoomOutButton_ = nullptr;
    QPushButton* loopButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QLabel* retentionLine_ = nullptr;
    QAction* continuousAction_ = nullptr;

    RecordingLoader* loader_ = nullptr;
    BroadcastLookup* lookup_ = nullptr;
    PlaybackHandlers* playback_ = nullptr;
    ContinuousMode* continuous_ = nullptr;
    LoudnessStripHost* loudness_ = nullptr;
    ClockSelection* clockSelection_ = nullptr;
    PlayerSpeedControl* speed_ = nullptr;
    std::unique_ptr<EditorClock> editorClock_;
    SelectionBar* selectionBar_ = nullptr;
    QPushButton* markButton_ = nullptr;
    QPointer<QWidget> splash_;
};
