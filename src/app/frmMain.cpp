#include "app/frmMain.h"

#include "app/ClockSelection.h"
#include "app/LoudnessStripHost.h"
#include "app/MomentFinder.h"
#include "app/PlayerSpeedControl.h"
#include "app/frmGaNaar.h"
#include "app/frmPath.h"
#include "app/frmSplash.h"
#include "archive/BroadcastLookup.h"
#include "archive/ContinuousMode.h"
#include "archive/EditorClock.h"
#include "archive/PlaybackHandlers.h"
#include "archive/RecordingLoader.h"
#include "archive/SelectionBar.h"
#include "audio/api/AudioEditor.h"
#include "files/FileNames.h"
#include "recordings/NameRule.h"
#include "result/FailureLog.h"
#include "settings/ZendarcSettings.h"
#include "timeline/ClockText.h"
#include "ui/AppState.h"
#include "ui/ButtonIcons.h"
#include "ui/Clock.h"
#include "ui/Controls.h"
#include "ui/DialogRunner.h"
#include "ui/LedGauge.h"
#include "ui/LedLabel.h"
#include "ui/LedPanel.h"
#include "ui/MessageService.h"
#include "ui/MonthCalendar.h"
#include "ui/PlayButton.h"
#include "ui/TimeDisplay.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>
#include <stdexcept>

namespace {
constexpr int ClientWidth = Twips::toPixels(9705);
constexpr int ClientHeight = Twips::toPixels(9885);
constexpr int SelectionBarHeight = 28;
const QColor Yellow(255, 255, 0);
} // namespace

frmMain::frmMain(MainWindowServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)) {
    if (!services_.openExport || !services_.showCdWriter || services_.durations == nullptr)
        throw std::invalid_argument(
            "frmMain: the export and CD writer actions and the recordings' lengths are required");
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Zendarc"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(ClientWidth, ClientHeight);
    setCentralWidget(client);

    buildMenus();
    selectionFrame_ = qobject_cast<QGroupBox*>(buildSelectionFrame(client));
    playerFrame_ = qobject_cast<QGroupBox*>(buildPlayerFrame(client));

    QWidget* view = services_.editor.view();
    view->setParent(client);
    view->setObjectName(QStringLiteral("AudioEditor"));
    view->show();
    loudness_ = new LoudnessStripHost(
        client, {4, 404, ClientWidth - 8, ClientHeight - 408 - SelectionBarHeight}, *formatLabel_,
        LoudnessStripServices{services_.editor, services_.messages, services_.settingsFile,
                              services_.recordingLoudness, services_.loudnessTargetLufs,
                              services_.truePeakLimitDbtp});
    loudness_->addMenuItem(*menuBar()->findChild<QMenu*>(QStringLiteral("mnuSetup")));

    continuous_ =
        new ContinuousMode(ContinuousControls{*playButton_, *pathLabel_},
                           ContinuousServices{services_.editor, services_.state,
                                              *services_.durations, timeline::LocalClock()},
                           this);
    loader_ = new RecordingLoader(
        LoaderControls{*playButton_, *pathLabel_, *formatLabel_},
        LoaderServices{services_.editor, fileList_, services_.state, continuous_}, this);
    lookup_ = new BroadcastLookup(
        LookupControls{*calendar_, hourPanels_, *infoLine_},
        LookupServices{fileList_, services_.messages, services_.clock, *loader_}, this);
    playback_ = new PlaybackHandlers(
        PlaybackControls{*playButton_, *timeDisplay_, *leftGauge_, *rightGauge_},
        PlaybackServices{services_.editor, services_.state, services_.messages,
                         services_.openExport, services_.showCdWriter, *loader_},
        this);
    editorClock_ = std::make_unique<EditorClock>(services_.editor, services_.state, *continuous_,
                                                 *services_.durations, timeline::LocalClock());
    selectionBar_ = new SelectionBar(
        SelectionBarServices{services_.editor, services_.messages, timeline::LocalClock(),
                             [this] { return editorClock_->now(); },
                             [this] { return continuous_->isOn(); },
                             [this](const ClockRange& range) { return showStretch(range); }},
        client);
    selectionBar_->setGeometry(4, ClientHeight - SelectionBarHeight, ClientWidth - 8,
                               SelectionBarHeight - 2);
    if (services_.markSelection)
        addMarkControls(client);
    connect(stopButton_, &QPushButton::clicked, playback_, &PlaybackHandlers::cmdStop_Click);
    connect(loopButton_, &QPushButton::clicked, playback_, &PlaybackHandlers::Command1_Click);
    connect(zoomInButton_, &QPushButton::clicked, playback_, &PlaybackHandlers::cmdZoomIn_Click);
    connect(zoomOutButton_, &QPushButton::clicked, playback_, &PlaybackHandlers::cmdZoomOut_Click);
    connect(fullZoomOutButton_, &QPushButton::clicked, playback_,
            &PlaybackHandlers::cmdFullZoomOut_Click);
    connect(exportButton_, &QPushButton::clicked, playback_, &PlaybackHandlers::cmdExport_Click);
    connect(burnButton_, &QPushButton::clicked, playback_, &PlaybackHandlers::cmdBurn_Click);
    if (services_.attachArchive)
        services_.attachArchive(*calendar_, hourPanels_);
    connect(loader_, &RecordingLoader::RecordingLoaded, this, &frmMain::recordingLoaded);
    clockSelection_ = new ClockSelection(
        ClockSelectionServices{services_.editor, services_.state, fileList_, *lookup_, *continuous_,
                               *services_.durations, timeline::LocalClock()},
        this);

    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

frmMain::~frmMain() {
    // A field being typed in is applied when it loses the keyboard, also as the window goes;
    // the bar goes first, while the clock it asks is still there.
    delete selectionBar_;
    // The editor outlives the window; its view goes back to it rather than die with us.
    if (QWidget* view = services_.editor.view(); view && view->parent() != nullptr) {
        view->hide();
        view->setParent(nullptr);
    }
}

void frmMain::buildMenus() {
    const auto addMenu = [this](const QString& name, const QString& title) {
        QMenu* menu = menuBar()->addMenu(title);
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name + QStringLiteral("Action"));
        return menu;
    };
    const auto addItem = [this](QMenu* menu, const QString& name, const QString& text,
                                void (frmMain::*handler)()) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, handler);
    };
    QMenu* program = addMenu(QStringLiteral("mnuProg"), QStringLiteral("&Programma"));
    addItem(program, QStringLiteral("mnuGaNaar"), QStringLiteral("&Ga naar tijd ..."),
            &frmMain::mnuGaNaar_Click);
    program->actions().constLast()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    if (services_.showFind) {
        QAction* find = program->addAction(QStringLiteral("&Zoek fragment ..."));
        find->setObjectName(QStringLiteral("mnuZoekFragment"));
        find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
        connect(find, &QAction::triggered, this, [this] { services_.showFind(this); });
    }
    if (services_.openMarks) {
        QAction* marks = program->addAction(QStringLiteral("&Markeringen ..."));
        marks->setObjectName(QStringLiteral("mnuMarkeringen"));
        connect(marks, &QAction::triggered, this, [this] { services_.openMarks(this); });
    }
    addItem(program, QStringLiteral("mnuAfsluiten"), QStringLiteral("&Afsluiten"),
            &frmMain::mnuAfsluiten_Click);
    QMenu* setup = addMenu(QStringLiteral("mnuSetup"), QStringLiteral("&Instellingen"));
    addItem(setup, QStringLiteral("mnuSetupAlg"), QStringLiteral("Algemeen"),
            &frmMain::mnuSetupAlg_Click);
    continuousAction_ = setup->addAction(QStringLiteral("Doorlopend"));
    continuousAction_->setObjectName(QStringLiteral("mnuDoorlopend"));
    continuousAction_->setCheckable(true);
    connect(continuousAction_, &QAction::triggered, this, &frmMain::mnuDoorlopend_Click);
    addItem(addMenu(QStringLiteral("mnuInfo"), QStringLiteral("I&nfo")),
            QStringLiteral("mnuSplash"), QStringLiteral("&Omtrent dit programma"),
            &frmMain::mnuSplash_Click);
}

QWidget* frmMain::buildSelectionFrame(QWidget* client) {
    QGroupBox* frame =
        Controls::frame(client, QStringLiteral("Frame2"), QString(), {4, 2, ClientWidth - 8, 226});

    calendar_ = new MonthCalendar(frame);
    calendar_->setObjectName(QStringLiteral("monMaand"));
    calendar_->setGeometry(6, 8, 246, 212);

    QFont panelFont = QApplication::font();
    panelFont.setFamily(QStringLiteral("Sans Serif"));
    panelFont.setPixelSize(10);
    constexpr int gridLeft = 256, panelWidth = 60, panelHeight = 34, gap = 3;
    for (int hour = 0; hour < BroadcastLookup::HourCount; ++hour) {
        auto* panel = new LedPanel(frame, hour);
        panel->setObjectName(QStringLiteral("panUur%1").arg(hour));
        panel->setCaption(NameRule::HourCaption(hour));
        panel->setBackColor(Qt::black);
        panel->setForeColor(Yellow);
        panel->setFont(panelFont);
        panel->setToolTip(QStringLiteral("Klik op het gewenste uur"));
        panel->setCursor(Qt::PointingHandCursor);
        panel->setFocusPolicy(Qt::StrongFocus);
        panel->setGeometry(gridLeft + (hour % 6) * (panelWidth + gap),
                           12 + (hour / 6) * (panelHeight + gap), panelWidth, panelHeight);
        hourPanels_.append(panel);
    }

    infoLine_ = new LedLabel(frame, 25);
    infoLine_->setObjectName(QStringLiteral("ledInfo"));
    infoLine_->setGeometry(gridLeft, 170, 6 * panelWidth + 5 * gap, 44);
    return frame;
}

QWidget* frmMain::buildPlayerFrame(QWidget* client) {
    QGroupBox* frame =
        Controls::frame(client, QStringLiteral("Frame1"), QStringLiteral("AudioSpeler"),
                        {4, 230, ClientWidth - 8, 170});

    playButton_ = new PlayButton(frame);
    playButton_->setObjectName(QStringLiteral("butPlay"));
    playButton_->setGeometry(10, 30, 172, 44);

    displayPanel_ = new LedPanel(frame);
    displayPanel_->setObjectName(QStringLiteral("MMPanelX1"));
    displayPanel_->setBackColor(Qt::black);
    displayPanel_->setGeometry(192, 20, ClientWidth - 8 - 192 - 8, 100);

    const auto displayLabel = [this](const QString& name, int top) {
        QLabel* label = Controls::label(displayPanel_, name, QString(),
                                        {6, top, displayPanel_->width() - 12, 18});
        label->setStyleSheet(QStringLiteral("color: rgb(255, 255, 0); background: transparent;"));
        QFont small = label->font();
        small.setPixelSize(11);
        label->setFont(small);
        return label;
    };
    pathLabel_ = displayLabel(QStringLiteral("lblFile"), 4);
    formatLabel_ = displayLabel(QStringLiteral("lblFormat"), 24);

    timeDisplay_ = new TimeDisplay(displayPanel_);
    timeDisplay_->setObjectName(QStringLiteral("disTijd"));
    timeDisplay_->setGeometry(6, 48, 170, 44);

    const int gaugeLeft = 186;
    const int gaugeWidth = displayPanel_->width() - gaugeLeft - 8;
    leftGauge_ = new LedGauge(displayPanel_);
    leftGauge_->setObjectName(QStringLiteral("levLeft"));
    leftGauge_->setGeometry(gaugeLeft, 54, gaugeWidth, 14);
    rightGauge_ = new LedGauge(displayPanel_);
    rightGauge_->setObjectName(QStringLiteral("levRight"));
    rightGauge_->setGeometry(gaugeLeft, 74, gaugeWidth, 14);

    const int top = 126;
    const int size = 36;
    int left = 192;
    // A picture has no text to read out; screen readers get a short name for what it does.
    const auto pictureButton = [&](const QString& name, const QIcon& picture,
                                   const QString& toolTip, const QString& spokenName) {
        QPushButton* button =
            Controls::pictureButton(frame, name, picture, QSize(26, 26), toolTip, spokenName);
        button->setFocusPolicy(Qt::TabFocus);
        button->setGeometry(left, top, size, size);
        left += size + 4;
        return button;
    };
    exportButton_ = pictureButton(QStringLiteral("cmdExport"), ButtonIcons::exportRecording(),
                                  QStringLiteral("Exporteer de geselecteerde opname"),
                                  QStringLiteral("Exporteren"));
    burnButton_ = pictureButton(QStringLiteral("cmdBurn"), ButtonIcons::burnCd(),
                                QStringLiteral("Schrijf de geselecteerde opname naar audio-cd"),
                                QStringLiteral("Naar audio-cd schrijven"));
    zoomInButton_ = pictureButton(QStringLiteral("cmdZoomIn"), ButtonIcons::zoomIn(),
                                  QStringLiteral("Inzoomen op het geseleceteerde gedeelte"),
                                  QStringLiteral("Inzoomen"));
    zoomOutButton_ = pictureButton(QStringLiteral("cmdZoomOut"), ButtonIcons::zoomOut(),
                                   QStringLiteral("Uitzoomen"), QStringLiteral("Uitzoomen"));
    fullZoomOutButton_ = pictureButton(QStringLiteral("cmdFullZoomOut"), ButtonIcons::zoomFull(),
                                       QStringLiteral("Bestand volledig weergeven"),
                                       QStringLiteral("Volledig weergeven"));
    loopButton_ = pictureButton(QStringLiteral("Command1"), ButtonIcons::loopPlay(), {},
                                QStringLiteral("Herhaald afspelen"));
    stopButton_ = pictureButton(QStringLiteral("cmdStop"), ButtonIcons::stop(), {},
                                QStringLiteral("Stoppen"));

    auto* speedButton = new QToolButton(frame);
    speedButton->setObjectName(QStringLiteral("cmdSnelheid"));
    speedButton->setFocusPolicy(Qt::TabFocus);
    speedButton->setGeometry(10, top, 84, size);
    speed_ = new PlayerSpeedControl(*speedButton, services_.editor, services_.messages,
                                    services_.settingsFile);

    retentionLine_ = Controls::label(frame, QStringLiteral("lblBewaard"), QString(),
                                     {left + 4, top, frame->width() - left - 12, size});
    retentionLine_->setWordWrap(true);
    retentionLine_->hide();
    return frame;
}

void frmMain::Form_Load(QWidget* splash) {
    splash_ = splash;
    AppState& state = services_.state;
    const ZendarcSettings settings = ZendarcSettings::read(services_.settingsFile);
    // A folder not set is a single space, which the folder dialog shows as it is.
    state.RecordingsFolder =
        settings.recordingsFolder.isEmpty() ? QStringLiteral(" ") : settings.recordingsFolder;
    if (FileNames::isFolder(state.RecordingsFolder)) {
        fileList_.setPath(state.RecordingsFolder);
    } else {
        services_.messages.show(
            this, QStringLiteral("Geef eerst de locatie op waar zich de geluidsbestanden bevinden"),
            QStringLiteral("Mededeling"), MessageIcon::Exclamation);
        showFolderDialog();
    }
    continuousAction_->setChecked(settings.continuous);
    continuous_->setOn(settings.continuous);
    loudness_->setShown(settings.showLoudness);
    speed_->load(settings);
    calendar_->setDate(services_.clock.now().date());
    services_.editor.setDisplayElementAMode(2);
    services_.editor.setDisplayElementBMode(3);
    if (splash_)
        splash_->close();
}

void frmMain::showFolderDialog() {
    frmPath dialog(FolderDialogServices{services_.state, fileList_, services_.settingsFile,
                                        services_.messages, services_.dialogs},
                   this);
    services_.dialogs.run(dialog);
}

void frmMain::recordingLoaded(const QString& path) {
    loudness_->recordingLoaded(path);
    if (!services_.recordingOpened)
        return;
    const QString line = services_.recordingOpened(this, path);
    retentionLine_->setText(line);
    retentionLine_->setVisible(!line.isEmpty());
}

void frmMain::addMarkControls(QWidget* client) {
    constexpr int buttonWidth = 96;
    selectionBar_->resize(selectionBar_->width() - buttonWidth - 4, selectionBar_->height());
    markButton_ =
        Controls::button(client, QStringLiteral("cmdMarkering"), QStringLiteral("Markering"),
                         {ClientWidth - 4 - buttonWidth, ClientHeight - SelectionBarHeight,
                          buttonWidth, SelectionBarHeight - 2});
    Controls::setToolTip(markButton_,
                         QStringLiteral("Markeer de selectie, of zonder selectie de cursor, met "
                                        "een notitie (M)"));
    connect(markButton_, &QPushButton::clicked, this, [this] { services_.markSelection(this); });
    // A text box takes the letter for itself, so M marks only outside typing.
    auto* key = new QShortcut(QKeySequence(Qt::Key_M), this);
    key->setObjectName(QStringLiteral("keyMarkering"));
    connect(key, &QShortcut::activated, this, [this] { services_.markSelection(this); });
}

std::optional<LoadedClock> frmMain::loadedClock() {
    return editorClock_->now();
}

bool frmMain::showStretchOfClock(units::Instant from, units::Instant to) {
    const timeline::LocalClock clock;
    // The offset names the occurrence of a time that the end of summer time repeats.
    if (!goToMoment(timeline::dateText(clock.toLocal(from).date()),
                    timeline::timeText(from, clock) + timeline::offsetText(from, clock)))
        return false;
    if (to <= from)
        return true;
    if (continuous_->isOn()) {
        continuous_->select(from, to);
        return true;
    }
    if (const auto loaded = editorClock_->now())
        services_.editor.setSelection(loaded->frameAt(from), loaded->frameAt(to));
    return true;
}

bool frmMain::showStretch(const ClockRange& range) {
    const auto hour = continuous_->hourHolding(range.from, range.to);
    if (!hour)
        return false;
    // A refused hour has been told about by the lookup.
    if (lookup_->showBroadcast(hour->first, hour->second))
        continuous_->select(range.from, range.to);
    return true;
}

void frmMain::mnuAfsluiten_Click() {
    QApplication::closeAllWindows();
    // Ends the event loop even if a window has refused to close.
    QCoreApplication::exit(0);
}

void frmMain::mnuSetupAlg_Click() {
    showFolderDialog();
}

void frmMain::mnuSplash_Click() {
    // The window from start-up is used again while it exists; a new one is made when it has been
    // deleted or none was given.
    if (!splash_)
        splash_ = new frmSplash(services_.settingsFile);
    splash_->show();
    // show does nothing for a window that is already visible, so raising and activating bring it
    // forward from behind the others.
    splash_->raise();
    splash_->activateWindow();
}

void frmMain::mnuGaNaar_Click() {
    frmGaNaar dialog(calendar_->dateText(), this);
    if (services_.dialogs.run(dialog) != QDialog::Accepted)
        return;
    goToMoment(dialog.dateText(), dialog.timeText());
}

bool frmMain::goToMoment(const QString& dateText, const QString& timeText) {
    const MomentAnswer answer = MomentFinder(*services_.durations, timeline::LocalClock())
                                    .find(fileList_.path(), dateText, timeText);
    if (!answer.found) {
        services_.messages.show(this, answer.message, QStringLiteral("Ga naar tijd"),
                                MessageIcon::Exclamation);
        return false;
    }
    const FoundMoment& found = *answer.found;
    // A refused hour has been told about by the lookup.
    if (!lookup_->showBroadcast(found.date, found.hour, found.fileName))
        return false;
    if (continuous_->isOn()) {
        continuous_->showRecordingFrame(found.fileName, found.frame);
        return true;
    }
    // The hour's list may leave out the file the timeline found (a hidden one, say); the
    // lookup then loaded the hour's first file, where the moment does not lie.
    if (fileList_.currentName() != found.fileName)
        return false;
    services_.editor.setSelection(found.frame, found.frame);
    return true;
}

void frmMain::mnuDoorlopend_Click(bool on) {
    if (const zendarc::Result<void> saved =
            ZendarcSettings::writeContinuous(services_.settingsFile, on);
        !saved)
        services_.messages.show(
            this,
            QStringLiteral("De instelling \"Doorlopend\" kon niet bewaard "
                           "worden in %1: %2")
                .arg(services_.settingsFile, zendarc::reportFailure(saved.failure())),
            QStringLiteral("Instellingen"), MessageIcon::Exclamation);
    continuous_->setOn(on);
    if (lookup_->FoundCount() == 0)
        return;
    lookup_->MaakNaam();
    // The display changes between time of day and time from the file's start.
    playback_->AudioEditor_PositionChanged();
}
