#include "app/frmMain.h"

#include "app/Global.h"
#include "app/MomentFinder.h"
#include "app/frmGaNaar.h"
#include "app/frmPath.h"
#include "app/frmSplash.h"
#include "archive/BroadcastLookup.h"
#include "archive/ContinuousMode.h"
#include "archive/NameRule.h"
#include "archive/PlaybackHandlers.h"
#include "audio/api/AudioEditor.h"
#include "ui/AppState.h"
#include "ui/ButtonIcons.h"
#include "ui/Clock.h"
#include "ui/DialogRunner.h"
#include "ui/LedGauge.h"
#include "ui/LedLabel.h"
#include "ui/LedPanel.h"
#include "ui/MessageService.h"
#include "ui/MonthCalendar.h"
#include "ui/PlayButton.h"
#include "ui/TimeDisplay.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <stdexcept>

namespace {
// Whether the main window shows the hours around the chosen one as one recording.
const QString PlayerSection = QStringLiteral("Player");
const QString ContinuousKey = QStringLiteral("Doorlopend");

IniFile continuousSetting(const QString& settingsFile) {
    IniFile ini;
    ini.setFile(settingsFile);
    ini.setSection(PlayerSection);
    ini.setKey(ContinuousKey);
    return ini;
}

// The client area, 9705 x 9885 twips.
constexpr int ClientWidth = 9705 / 15;
constexpr int ClientHeight = 9885 / 15;
const QColor Yellow(255, 255, 0);
} // namespace

frmMain::frmMain(MainWindowServices services, QWidget* parent)
    : QMainWindow(parent), m_services(std::move(services)) {
    if (!m_services.openExport || !m_services.showCdWriter || m_services.durations == nullptr)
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
    Frame2 = qobject_cast<QGroupBox*>(buildSelectionFrame(client));
    Frame1 = qobject_cast<QGroupBox*>(buildPlayerFrame(client));

    QWidget* view = m_services.editor.view();
    view->setParent(client);
    view->setObjectName(QStringLiteral("AudioEditor"));
    view->setGeometry(4, 404, ClientWidth - 8, ClientHeight - 408);
    view->show();

    m_continuous =
        new ContinuousMode(ContinuousControls{*butPlay, *lblFile},
                           ContinuousServices{m_services.editor, m_services.state,
                                              *m_services.durations, timeline::LocalClock()},
                           this);
    m_lookup = new BroadcastLookup(
        LookupControls{*monMaand, panUur, *ledInfo, *butPlay, *lblFile, *lblFormat},
        LookupServices{m_services.editor, m_File1, m_services.state, m_services.messages,
                       m_services.clock, m_continuous},
        this);
    m_playback = new PlaybackHandlers(
        PlaybackControls{*butPlay, *disTijd, *levLeft, *levRight, *lblFile, *lblFormat},
        PlaybackServices{m_services.editor, m_File1, m_services.state, m_services.messages,
                         m_services.openExport, m_services.showCdWriter, m_continuous},
        this);
    connect(cmdStop, &QPushButton::clicked, m_playback, &PlaybackHandlers::cmdStop_Click);
    connect(Command1, &QPushButton::clicked, m_playback, &PlaybackHandlers::Command1_Click);
    connect(cmdZoomIn, &QPushButton::clicked, m_playback, &PlaybackHandlers::cmdZoomIn_Click);
    connect(cmdZoomOut, &QPushButton::clicked, m_playback, &PlaybackHandlers::cmdZoomOut_Click);
    connect(cmdFullZoomOut, &QPushButton::clicked, m_playback,
            &PlaybackHandlers::cmdFullZoomOut_Click);
    connect(cmdExport, &QPushButton::clicked, m_playback, &PlaybackHandlers::cmdExport_Click);
    connect(cmdBurn, &QPushButton::clicked, m_playback, &PlaybackHandlers::cmdBurn_Click);
    if (m_services.attachArchive)
        m_services.attachArchive(*monMaand, panUur);
    connect(m_lookup, &BroadcastLookup::RecordingLoaded, this, &frmMain::recordingLoaded);
    connect(m_playback, &PlaybackHandlers::RecordingLoaded, this, &frmMain::recordingLoaded);

    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

frmMain::~frmMain() {
    // The editor outlives the window; its view goes back to it rather than die with us.
    if (QWidget* view = m_services.editor.view(); view && view->parent() != nullptr) {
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
    addItem(program, QStringLiteral("mnuAfsluiten"), QStringLiteral("&Afsluiten"),
            &frmMain::mnuAfsluiten_Click);
    QMenu* setup = addMenu(QStringLiteral("mnuSetup"), QStringLiteral("&Instellingen"));
    addItem(setup, QStringLiteral("mnuSetupAlg"), QStringLiteral("Algemeen"),
            &frmMain::mnuSetupAlg_Click);
    mnuDoorlopend = setup->addAction(QStringLiteral("Doorlopend"));
    mnuDoorlopend->setObjectName(QStringLiteral("mnuDoorlopend"));
    mnuDoorlopend->setCheckable(true);
    connect(mnuDoorlopend, &QAction::triggered, this, &frmMain::mnuDoorlopend_Click);
    addItem(addMenu(QStringLiteral("mnuInfo"), QStringLiteral("I&nfo")),
            QStringLiteral("mnuSplash"), QStringLiteral("&Omtrent dit programma"),
            &frmMain::mnuSplash_Click);
}

QWidget* frmMain::buildSelectionFrame(QWidget* client) {
    auto* frame = new QGroupBox(client);
    frame->setObjectName(QStringLiteral("Frame2"));
    frame->setGeometry(4, 2, ClientWidth - 8, 226);

    monMaand = new MonthCalendar(frame);
    monMaand->setObjectName(QStringLiteral("monMaand"));
    monMaand->setGeometry(6, 8, 246, 212);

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
        panUur.append(panel);
    }

    ledInfo = new LedLabel(frame, 25);
    ledInfo->setObjectName(QStringLiteral("ledInfo"));
    ledInfo->setGeometry(gridLeft, 170, 6 * panelWidth + 5 * gap, 44);
    return frame;
}

QPushButton* frmMain::pictureButton(QWidget* parent, const QString& name, const QIcon& icon,
                                    const QString& toolTip, const QString& spokenName) {
    auto* button = new QPushButton(parent);
    // A picture has no text to read out; screen readers get a short name for what it does.
    button->setAccessibleName(spokenName);
    button->setObjectName(name);
    button->setIcon(icon);
    button->setIconSize(QSize(26, 26));
    button->setToolTip(toolTip);
    button->setAccessibleDescription(toolTip);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QWidget* frmMain::buildPlayerFrame(QWidget* client) {
    auto* frame = new QGroupBox(QStringLiteral("AudioSpeler"), client);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(4, 230, ClientWidth - 8, 170);

    butPlay = new PlayButton(frame);
    butPlay->setObjectName(QStringLiteral("butPlay"));
    butPlay->setGeometry(10, 30, 172, 44);

    MMPanelX1 = new LedPanel(frame);
    MMPanelX1->setObjectName(QStringLiteral("MMPanelX1"));
    MMPanelX1->setBackColor(Qt::black);
    MMPanelX1->setGeometry(192, 20, ClientWidth - 8 - 192 - 8, 100);

    const auto displayLabel = [this](const QString& name, int top) {
        auto* label = new QLabel(MMPanelX1);
        label->setObjectName(name);
        label->setStyleSheet(QStringLiteral("color: rgb(255, 255, 0); background: transparent;"));
        label->setTextFormat(Qt::PlainText);
        QFont small = label->font();
        small.setPixelSize(11);
        label->setFont(small);
        label->setGeometry(6, top, MMPanelX1->width() - 12, 18);
        return label;
    };
    lblFile = displayLabel(QStringLiteral("lblFile"), 4);
    lblFormat = displayLabel(QStringLiteral("lblFormat"), 24);

    disTijd = new TimeDisplay(MMPanelX1);
    disTijd->setObjectName(QStringLiteral("disTijd"));
    disTijd->setGeometry(6, 48, 170, 44);

    const int gaugeLeft = 186;
    const int gaugeWidth = MMPanelX1->width() - gaugeLeft - 8;
    levLeft = new LedGauge(MMPanelX1);
    levLeft->setObjectName(QStringLiteral("levLeft"));
    levLeft->setGeometry(gaugeLeft, 54, gaugeWidth, 14);
    levRight = new LedGauge(MMPanelX1);
    levRight->setObjectName(QStringLiteral("levRight"));
    levRight->setGeometry(gaugeLeft, 74, gaugeWidth, 14);

    const int top = 126;
    const int size = 36;
    int left = 192;
    const auto place = [&](QPushButton* button) {
        button->setGeometry(left, top, size, size);
        left += size + 4;
        return button;
    };
    cmdExport = place(pictureButton(
        frame, QStringLiteral("cmdExport"), ButtonIcons::exportRecording(),
        QStringLiteral("Exporteer de geselecteerde opname"), QStringLiteral("Exporteren")));
    cmdBurn = place(pictureButton(frame, QStringLiteral("cmdBurn"), ButtonIcons::burnCd(),
                                  QStringLiteral("Schrijf de geselecteerde opname naar audio-cd"),
                                  QStringLiteral("Naar audio-cd schrijven")));
    cmdZoomIn = place(pictureButton(frame, QStringLiteral("cmdZoomIn"), ButtonIcons::zoomIn(),
                                    QStringLiteral("Inzoomen op het geseleceteerde gedeelte"),
                                    QStringLiteral("Inzoomen")));
    cmdZoomOut = place(pictureButton(frame, QStringLiteral("cmdZoomOut"), ButtonIcons::zoomOut(),
                                     QStringLiteral("Uitzoomen"), QStringLiteral("Uitzoomen")));
    cmdFullZoomOut = place(pictureButton(
        frame, QStringLiteral("cmdFullZoomOut"), ButtonIcons::zoomFull(),
        QStringLiteral("Bestand volledig weergeven"), QStringLiteral("Volledig weergeven")));
    Command1 = place(pictureButton(frame, QStringLiteral("Command1"), ButtonIcons::loopPlay(), {},
                                   QStringLiteral("Herhaald afspelen")));
    cmdStop = place(pictureButton(frame, QStringLiteral("cmdStop"), ButtonIcons::stop(), {},
                                  QStringLiteral("Stoppen")));

    lblBewaard = new QLabel(frame);
    lblBewaard->setObjectName(QStringLiteral("lblBewaard"));
    lblBewaard->setTextFormat(Qt::PlainText);
    lblBewaard->setWordWrap(true);
    lblBewaard->setGeometry(left + 4, top, frame->width() - left - 12, size);
    lblBewaard->hide();
    return frame;
}

void frmMain::Form_Load(QWidget* splash) {
    m_splash = splash;
    AppState& state = m_services.state;
    ReadSettings(state, m_iniFile, m_services.settingsFile);
    if (FolderExists(state.RecordingsFolder)) {
        m_File1.setPath(state.RecordingsFolder);
    } else {
        m_services.messages.show(
            this, QStringLiteral("Geef eerst de locatie op waar zich de geluidsbestanden bevinden"),
            QStringLiteral("Mededeling"), MessageIcon::Exclamation);
        showFolderDialog();
    }
    const bool continuous = continuousSetting(m_services.settingsFile).value() == u"1";
    mnuDoorlopend->setChecked(continuous);
    m_continuous->setOn(continuous);
    monMaand->setDate(m_services.clock.now().date());
    m_services.editor.setDisplayElementAMode(2);
    m_services.editor.setDisplayElementBMode(3);
    if (m_splash)
        m_splash->close();
}

void frmMain::showFolderDialog() {
    frmPath dialog(FolderDialogServices{m_services.state, m_File1, m_iniFile,
                                        m_services.settingsFile, m_services.messages,
                                        m_services.dialogs},
                   this);
    m_services.dialogs.run(dialog);
}

void frmMain::recordingLoaded(const QString& path) {
    if (!m_services.recordingOpened)
        return;
    const QString line = m_services.recordingOpened(this, path);
    lblBewaard->setText(line);
    lblBewaard->setVisible(!line.isEmpty());
}

void frmMain::mnuAfsluiten_Click() {
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

void frmMain::mnuSetupAlg_Click() {
    showFolderDialog();
}

void frmMain::mnuSplash_Click() {
    if (!m_splash)
        m_splash = new frmSplash(m_services.settingsFile);
    m_splash->show();
    m_splash->raise();
    m_splash->activateWindow();
}

void frmMain::mnuGaNaar_Click() {
    frmGaNaar dialog(monMaand->dateText(), this);
    if (m_services.dialogs.run(dialog) != QDialog::Accepted)
        return;
    const MomentAnswer answer = MomentFinder(*m_services.durations, timeline::LocalClock())
                                    .find(m_File1.path(), dialog.dateText(), dialog.timeText());
    if (!answer.found) {
        m_services.messages.show(this, answer.message, QStringLiteral("Ga naar tijd"),
                                 MessageIcon::Exclamation);
        return;
    }
    const FoundMoment& found = *answer.found;
    // A refused hour has been told about by the lookup.
    if (!m_lookup->showBroadcast(found.date, found.hour))
        return;
    if (m_continuous->isOn()) {
        m_continuous->showRecordingFrame(found.fileName, found.frame);
        return;
    }
    const int index = static_cast<int>(m_File1.names().indexOf(found.fileName));
    if (index < 0)
        return;
    m_playback->showEntry(index);
    m_services.editor.setSelection(found.frame, found.frame);
}

void frmMain::mnuDoorlopend_Click(bool on) {
    IniFile setting = continuousSetting(m_services.settingsFile);
    if (!setting.write(on ? QStringLiteral("1") : QStringLiteral("0")))
        m_services.messages.show(this,
                                 QStringLiteral("De instelling \"Doorlopend\" kon niet bewaard "
                                                "worden in %1: %2")
                                     .arg(m_services.settingsFile, setting.errorString()),
                                 QStringLiteral("Instellingen"), MessageIcon::Exclamation);
    m_continuous->setOn(on);
    if (m_lookup->FoundCount() == 0)
        return;
    m_lookup->MaakNaam();
    // The display changes between time of day and time from the file's start.
    m_playback->AudioEditor_PositionChanged();
}
