#include "cdwriter/frmMainCD.h"

#include "burn/api/CdWriter.h"
#include "cdwriter/AudioFileFilter.h"
#include "cdwriter/CdNumberFormat.h"
#include "cdwriter/DiscCodes.h"
#include "cdwriter/DiscPanels.h"
#include "cdwriter/RectangleShape.h"
#include "cdwriter/Twips.h"
#include "cdwriter/frmChooseRecorder.h"
#include "cdwriter/frmDiscInfo.h"
#include "cdwriter/frmErase.h"
#include "cdwriter/frmWarning.h"
#include "cdwriter/frmWrite.h"
#include "platform/UserFolders.h"
#include "ui/DialogRunner.h"
#include "ui/MessageService.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

constexpr int ClientWidthTwips = 8850;
constexpr int StatusBarTopTwips = 5610;
constexpr int StatusBarHeightTwips = 495;
constexpr std::array<int, 4> FixedPanelWidthsTwips = {1840, 1140, 1840, 1840};
constexpr int TrackColumnWidthTwips = 850;
constexpr double WindowFontPoints = 8.0;

constexpr int MediaCdRw = 2;
constexpr int DiscEmpty = 0;
constexpr int DiscOpen = 1;

void place(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(Twips::toPixels(left, top, width, height));
}

template <typename Widget>
Widget* namedChild(QWidget* parent, const QString& name, const QString& text = {}) {
    auto* widget = new Widget(text, parent);
    widget->setObjectName(name);
    widget->setAccessibleName(text);
    return widget;
}

void setToolTipAndDescription(QWidget* widget, const QString& toolTip) {
    widget->setToolTip(toolTip);
    widget->setAccessibleDescription(toolTip);
}

QString decimalSeparator() {
    return QLocale::system().decimalPoint();
}

} // namespace

frmMainCD::frmMainCD(WriterFactory createWriter, CdServices services,
                     RecordingPath currentRecordingPath, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_createWriter(std::move(createWriter)), m_services(services),
      m_currentRecordingPath(std::move(currentRecordingPath)),
      m_discSet(
          *this, m_services.messages, this,
          [this](const QString& title) {
              frmTrackView->setTitle(title);
              frmTrackView->setAccessibleName(title);
          },
          [this] {
              RefreshTrackList();
              RefreshCDSpaceInfo();
          }) {
    setObjectName(QStringLiteral("frmMainCD"));
    setWindowTitle(QStringLiteral("Zendarc CD-Schrijver"));
    setAccessibleName(windowTitle());
    // The layout is measured for an 8-point dialog font: at the larger desktop default
    // "Session-At-Once" would run under the next option.
    QFont dialogFont = font();
    dialogFont.setPointSizeF(WindowFontPoints);
    setFont(dialogFont);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    client->setFixedSize(Twips::toPixels(ClientWidthTwips), Twips::toPixels(StatusBarTopTwips));
    setCentralWidget(client);
    buildTrackFrame(client);
    buildWriteModeFrame(client);
    buildCapacityFrame(client);
    buildStatusStrip(client);
    buildStatusBar();
    buildMenus();

    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    if (const QScreen* display = screen())
        move(display->availableGeometry().center() - rect().center());

    // The hourglass stays until the first scan has ended.
    setCursor(Qt::WaitCursor);
}

frmMainCD::~frmMainCD() {
    unloadWriter();
}

void frmMainCD::buildTrackFrame(QWidget* client) {
    frmTrackView =
        namedChild<QGroupBox>(client, QStringLiteral("frmTrackView"), QStringLiteral("Tracklijst"));
    place(frmTrackView, 30, 60, 8775, 3405);

    cmdAddAudioFile = namedChild<QPushButton>(frmTrackView, QStringLiteral("cmdAddAudioFile"),
                                              QStringLiteral("Bestand toevoegen"));
    place(cmdAddAudioFile, 180, 2970, 1845, 315);
    cmdDeleteAudioFile = namedChild<QPushButton>(frmTrackView, QStringLiteral("cmdDeleteAudioFile"),
                                                 QStringLiteral("Delete"));
    place(cmdDeleteAudioFile, 2100, 2970, 1245, 315);
    cmdMoveUpAudioFile = namedChild<QPushButton>(frmTrackView, QStringLiteral("cmdMoveUpAudioFile"),
                                                 QStringLiteral("Op"));
    place(cmdMoveUpAudioFile, 5490, 3000, 1570, 315);
    cmdMoveDnAudioFile = namedChild<QPushButton>(frmTrackView, QStringLiteral("cmdMoveDnAudioFile"),
                                                 QStringLiteral("Neer"));
    place(cmdMoveDnAudioFile, 7110, 3000, 1570, 315);

    // The list view lies on the window, in front of the frame's upper part.
    ListView1 = new QTreeWidget(client);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    setToolTipAndDescription(ListView1, QStringLiteral("Track To Burn List"));
    ListView1->setColumnCount(2);
    ListView1->setHeaderLabels({QStringLiteral("Track"), QStringLiteral("File Name - ID Tag")});
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setDragEnabled(false);
    ListView1->header()->setStretchLastSection(true);
    ListView1->setColumnWidth(0, Twips::toPixels(TrackColumnWidthTwips));
    place(ListView1, 150, 270, 8595, 2685);
    ListView1->raise();

    const auto whenWriter = [this](void (frmMainCD::*handler)()) {
        return [this, handler] {
            if (m_writer)
                (this->*handler)();
        };
    };
    connect(cmdAddAudioFile, &QPushButton::clicked, this, whenWriter(&frmMainCD::AddAudioFile));
    connect(cmdDeleteAudioFile, &QPushButton::clicked, this,
            whenWriter(&frmMainCD::DeleteAudioFile));
    connect(cmdMoveUpAudioFile, &QPushButton::clicked, this,
            whenWriter(&frmMainCD::MoveAudioFileUp));
    connect(cmdMoveDnAudioFile, &QPushButton::clicked, this,
            whenWriter(&frmMainCD::MoveAudioFileDown));
}

void frmMainCD::buildWriteModeFrame(QWidget* client) {
    Frame1 =
        namedChild<QGroupBox>(client, QStringLiteral("Frame1"), QStringLiteral("Schrijfmethode"));
    place(Frame1, 30, 3510, 8775, 825);

    optTrackAtOnce = namedChild<QRadioButton>(Frame1, QStringLiteral("optTrackAtOnce"),
                                              QStringLiteral("Track-At-Once"));
    place(optTrackAtOnce, 150, 360, 1935, 375);
    optSessionAtOnce = namedChild<QRadioButton>(Frame1, QStringLiteral("optSessionAtOnce"),
                                                QStringLiteral("Session-At-Once"));
    place(optSessionAtOnce, 1830, 360, 1935, 375);
    optDiscAtOnce = namedChild<QRadioButton>(Frame1, QStringLiteral("optDiscAtOnce"),
                                             QStringLiteral("Disc-At-Once"));
    place(optDiscAtOnce, 3540, 360, 1935, 375);
    optTrackAtOnce->setChecked(true);

    cmdWriteNow = namedChild<QPushButton>(Frame1, QStringLiteral("cmdWriteNow"),
                                          QStringLiteral("Schrijf Audio-CD"));
    place(cmdWriteNow, 5490, 210, 3195, 525);

    // Selecting an option from code runs the same handler as the user's click.
    const std::array<QRadioButton*, 3> modes = {optTrackAtOnce, optSessionAtOnce, optDiscAtOnce};
    for (int mode = 0; mode < static_cast<int>(modes.size()); ++mode) {
        connect(modes[static_cast<std::size_t>(mode)], &QRadioButton::toggled, this,
                [this, mode](bool checked) {
                    if (checked && m_writer)
                        selectWriteMode(mode);
                });
    }
    connect(cmdWriteNow, &QPushButton::clicked, this, [this] {
        if (m_writer)
            WriteDisc();
    });
}

void frmMainCD::buildCapacityFrame(QWidget* client) {
    frmEstWriteSpace = namedChild<QGroupBox>(client, QStringLiteral("frmEstWriteSpace"),
                                             QStringLiteral("Berekende Schrijfruimte"));
    place(frmEstWriteSpace, 30, 4380, 8775, 675);

    // Created back to front: the hover label, the outline, the green bar, the yellow bar.
    Label2 = namedChild<QLabel>(frmEstWriteSpace, QStringLiteral("Label2"));
    Label2->setAutoFillBackground(true);
    setToolTipAndDescription(Label2, QStringLiteral("Estimated Write Size On 650Mb or 700m disc"));
    place(Label2, 30, 210, 8685, 375);

    shpDiscSize = new RectangleShape(RectangleShape::Style::Outline, Qt::black, frmEstWriteSpace);
    shpDiscSize->setObjectName(QStringLiteral("shpDiscSize"));
    shpDiscSize->setGeometryTwips(90, 300, 8595, 225);
    shpEstWriteSize =
        new RectangleShape(RectangleShape::Style::Filled, QColor(0, 128, 0), frmEstWriteSpace);
    shpEstWriteSize->setObjectName(QStringLiteral("shpEstWriteSize"));
    shpEstWriteSize->setGeometryTwips(90, 330, 15, 165);
    shpUsedSize =
        new RectangleShape(RectangleShape::Style::Filled, QColor(255, 255, 0), frmEstWriteSpace);
    shpUsedSize->setObjectName(QStringLiteral("shpUsedSize"));
    shpUsedSize->setGeometryTwips(90, 330, 15, 165);
}

void frmMainCD::buildStatusStrip(QWidget* client) {
    frmRefreshStatus = namedChild<QGroupBox>(client, QStringLiteral("frmRefreshStatus"));
    place(frmRefreshStatus, 0, 5100, 8835, 525);
    lblRefreshState = namedChild<QLabel>(frmRefreshStatus, QStringLiteral("lblRefreshState"),
                                         QStringLiteral("VERVERS STATUS INFO"));
    lblRefreshState->setAlignment(Qt::AlignCenter);
    place(lblRefreshState, 195, 210, 8475, 255);
    frmRefreshStatus->hide();
}

void frmMainCD::buildStatusBar() {
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("stBarAudioWriter"));
    bar->setSizeGripEnabled(false);
    bar->setFixedSize(Twips::toPixels(ClientWidthTwips), Twips::toPixels(StatusBarHeightTwips));
    setStatusBar(bar);
    for (int panel = 0; panel < DiscPanels::Count; ++panel) {
        const QString& name = DiscPanels::names()[static_cast<std::size_t>(panel)];
        auto* label = namedChild<QLabel>(bar, name);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setToolTipAndDescription(label, name);
        if (panel < static_cast<int>(FixedPanelWidthsTwips.size())) {
            label->setFixedWidth(
                Twips::toPixels(FixedPanelWidthsTwips[static_cast<std::size_t>(panel)]));
            bar->addWidget(label);
        } else {
            bar->addWidget(label, 1);
        }
        stBarPanels[static_cast<std::size_t>(panel)] = label;
    }
}

QAction* frmMainCD::addMenuItem(QMenu* menu, const QString& name, const QString& caption,
                                void (frmMainCD::*handler)()) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [this, handler] {
        if (m_writer)
            (this->*handler)();
    });
    return action;
}

void frmMainCD::buildMenus() {
    const auto addMenu = [this](const QString& name, const QString& caption) {
        QMenu* menu = menuBar()->addMenu(caption);
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
        return menu;
    };
    const auto addSeparator = [](QMenu* menu, const QString& name) {
        menu->addSeparator()->setObjectName(name);
    };

    mnuFile = addMenu(QStringLiteral("mnuFile"), QStringLiteral("&Bestand"));
    addMenuItem(mnuFile, QStringLiteral("mnuFileAdd"), QStringLiteral("Toevoegen ..."),
                &frmMainCD::AddAudioFile)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    addSeparator(mnuFile, QStringLiteral("mnuFileSeparator"));
    QAction* exit = mnuFile->addAction(QStringLiteral("Einde"));
    exit->setObjectName(QStringLiteral("mnuFileExit"));
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    mnuCDRecorder = addMenu(QStringLiteral("mnuCDRecorder"), QStringLiteral("&CD-Schrijver"));
    addMenuItem(mnuCDRecorder, QStringLiteral("mnuChooseRecorder"),
                QStringLiteral("Kies Schrijver ..."), &frmMainCD::openChooseRecorderDialog);
    addSeparator(mnuCDRecorder, QStringLiteral("mnuSeparator"));
    addMenuItem(mnuCDRecorder, QStringLiteral("mnuTrayClose"), QStringLiteral("Sluit schrijver"),
                &frmMainCD::mnuTrayClose_Click);
    addMenuItem(mnuCDRecorder, QStringLiteral("mnuTrayLock"),
                QStringLiteral("Vergrendel schrijver"), &frmMainCD::mnuTrayLock_Click);
    addMenuItem(mnuCDRecorder, QStringLiteral("mnuTrayUnlock"),
                QStringLiteral("Ontgrendel schrijver"), &frmMainCD::mnuTrayUnlock_Click);

    mnuCD = addMenu(QStringLiteral("mnuCD"), QStringLiteral("C&D"));
    addMenuItem(mnuCD, QStringLiteral("mnuCDRefresh"), QStringLiteral("Vernieuwen"),
                &frmMainCD::RefreshDiscInfo);
    addMenuItem(mnuCD, QStringLiteral("mnuCDEject"), QStringLiteral("Uitwerpen"),
                &frmMainCD::mnuCDEject_Click);
    addMenuItem(mnuCD, QStringLiteral("mnuCDDiscInfo"), QStringLiteral("Schijf Info ..."),
                &frmMainCD::openDiscInfoDialog);
    addMenuItem(mnuCD, QStringLiteral("mnuCDErase"), QStringLiteral("Wis CD-RW ..."),
                &frmMainCD::EraseDisc);

    mnuWrite = addMenu(QStringLiteral("mnuWrite"), QStringLiteral("&Schrijf"));
    addMenuItem(mnuWrite, QStringLiteral("mnuStartWrite"), QStringLiteral("Start schrijven ..."),
                &frmMainCD::WriteDisc);
}

CdWriter& frmMainCD::pWriter() {
    Q_ASSERT(m_writer);
    return *m_writer;
}

// ---- Life cycle ----

bool frmMainCD::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate)
        FirstActivate();
    return handled;
}

void frmMainCD::FirstActivate() {
    if (!m_firstActivation)
        return;
    m_firstActivation = false;

    m_writer = m_createWriter();
    connect(m_writer.get(), &CdWriter::ErrorEx, this, &frmMainCD::pWriter_ErrorEx);
    connect(m_writer.get(), &CdWriter::MediaChange, this, &frmMainCD::pWriter_MediaChange);
    connect(m_writer.get(), &CdWriter::OperationProgress, this,
            &frmMainCD::pWriter_OperationProgress);
    // An exact track length replaced its header's estimate: the capacity shows it.
    connect(m_writer.get(), &CdWriter::EstimatedWriteSizeChanged, this,
            &frmMainCD::RefreshCDSpaceInfo);

    ScanRecorders();
    AddCurrentRecording();
}

void frmMainCD::closeEvent(QCloseEvent* event) {
    m_unloaded = true;
    unloadWriter();
    QMainWindow::closeEvent(event);
}

void frmMainCD::unloadWriter() {
    if (!m_writer)
        return;
    // The dialogs work on the writer; they go first.
    delete m_write.data();
    delete m_erase.data();
    delete m_warning.data();
    delete m_discInfo.data();
    delete m_chooseRecorder.data();
    m_writer->Shutdown();
    m_writer.reset();
}

void frmMainCD::showStatusStrip(const QString& text) {
    lblRefreshState->setText(text);
    lblRefreshState->setAccessibleName(text);
    frmRefreshStatus->show();
    repaint();
}

void frmMainCD::ScanRecorders() {
    EnableCommands(false);
    showStatusStrip(QStringLiteral("ZOekt CD\\DVD-station(s). Even geduld AUB..."));

    m_errOperation = false;
    m_writer->ScanDrives();
    if (m_errOperation) {
        m_errOperation = false;
        if (!m_writer->AccessDeniedDrives().isEmpty()) {
            openAccessDeniedDialog();
        } else if (m_lastWriterError == CdWriter::ErrNoDriveFound ||
                   m_lastWriterError == CdWriter::ErrNoCdWriterFound) {
            m_services.messages.show(this, QStringLiteral("Geen compatibele schrijver gevonden !"),
                                     QStringLiteral("Scannen van IDE/SCSI bus"));
        }
        // Without a recorder the commands stay disabled; the window can only be closed.
        unsetCursor();
        frmRefreshStatus->hide();
        return;
    }

    m_writer->setCurrentDrive(1);
    frmRefreshStatus->hide();
    m_barWidths = {};
    m_barGeometry = {shpDiscSize->widthTwips(), shpDiscSize->leftTwips(), shpUsedSize->leftTwips()};
    RefreshDiscInfo();
    unsetCursor();
    EnableCommands(true);
}

void frmMainCD::EnableCommands(bool enabled) {
    for (QPushButton* button :
         {cmdAddAudioFile, cmdDeleteAudioFile, cmdMoveUpAudioFile, cmdMoveDnAudioFile, cmdWriteNow})
        button->setEnabled(enabled);
    for (QMenu* menu : {mnuFile, mnuCDRecorder, mnuCD, mnuWrite}) {
        menu->menuAction()->setEnabled(enabled);
        // The items too, so that their shortcuts follow the menu.
        for (QAction* item : menu->actions())
            item->setEnabled(enabled);
    }
}

void frmMainCD::selectWriteMode(int mode) {
    m_writer->setWriteMode(mode);
    RefreshCDSpaceInfo();
}

void frmMainCD::RefreshSAOSupportInfo() {
    if (m_writer->SessionAtOnceSupported())
        return;
    optSessionAtOnce->setEnabled(false);
    optDiscAtOnce->setEnabled(false);
    optTrackAtOnce->setChecked(true);
    m_writer->setWriteMode(0);
}

// ---- Disc checks and drive commands ----

bool frmMainCD::DiscWritable() {
    m_writer->ReadDiscInfo();
    const auto refuse = [this](const QString& text) {
        m_services.messages.show(this, text);
        return false;
    };
    if (DiscCodes::isNoDisc(m_writer->DiscPresence()))
        return refuse(QStringLiteral("Er zit geen CD in de schrijver!"));
    if (!DiscCodes::isWritable(m_writer->DiscMediaType()))
        return refuse(QStringLiteral("De CD kan niet beschreven worden "));
    const int status = m_writer->DiscStatus();
    if (status != DiscEmpty && status != DiscOpen)
        return refuse(QStringLiteral("CD is afgesloten of kan niet beschreven worden."));
    return !m_discSet.isRunning() || m_discSet.discFits();
}

void frmMainCD::WriteDisc() {
    if (!DiscWritable() || (!m_discSet.isRunning() && !m_discSet.offer()))
        return;
    openWriteDialog();
    // A set lasts as long as the write dialog that writes it.
    if (m_discSet.isRunning())
        m_discSet.stop();
}

bool frmMainCD::NextDiscOfSet() {
    return m_discSet.next();
}

void frmMainCD::EraseDisc() {
    m_writer->ReadDiscInfo();
    if (m_writer->DiscMediaType() == MediaCdRw)
        openEraseDialog();
    else
        m_services.messages.show(
            this, QStringLiteral("De schijf kan niet gewist worden ! Plaats een CD-RW schijf."));
}

void frmMainCD::mnuTrayClose_Click() {
    m_writer->CloseTray();
}
void frmMainCD::mnuTrayLock_Click() {
    m_writer->LockTray();
}
void frmMainCD::mnuTrayUnlock_Click() {
    m_writer->UnlockTray();
}

void frmMainCD::mnuCDEject_Click() {
    m_writer->Eject();
    RefreshDiscInfo();
}

// ---- Writer events ----

void frmMainCD::pWriter_ErrorEx(std::int32_t errCode, const QString& errDescr) {
    if (errCode != CdWriter::ErrNoDriveFound && errCode != CdWriter::ErrScanInterrupted)
        m_services.messages.show(this, QStringLiteral("Error: ") + QString::number(errCode) +
                                           QStringLiteral(". ") + errDescr);
    m_lastWriterError = errCode;
    m_errOperation = true;
}

void frmMainCD::pWriter_MediaChange() {
    RefreshDiscInfo();
}

void frmMainCD::pWriter_OperationProgress(short percent) {
    if (m_writer->CurrentOperation() == CdWriter::OperationErasing) {
        if (m_erase && !m_erase->isUnloaded())
            m_erase->OperationProgress(percent);
    } else if (m_write) {
        m_write->OperationProgress(percent);
    }
}

// ---- Disc status and capacity ----

void frmMainCD::RefreshDiscInfo() {
    EnableCommands(false);
    frmRefreshStatus->show();
    repaint();
    showStatusStrip(QStringLiteral("Leest schijf-info..."));

    m_writer->ReadDiscInfo();
    DiscReading disc;
    disc.presence = m_writer->DiscPresence();
    disc.status = m_writer->DiscStatus();
    disc.neededBytes = m_writer->EstimatedWriteSize();
    disc.usedBytes = m_writer->DiscUsedSize();
    CalcCD_ATIPSize();
    DrawCDSpaceInfo(disc.neededBytes, disc.usedBytes, CdCapacity::roundHalfEven(m_atipSizeMB));

    disc.mediaType = m_writer->DiscMediaType();
    disc.atipValid = m_writer->AtipValid();
    disc.atipCapacityBytes = m_writer->AtipCapacity();
    disc.atipSizeMB = m_atipSizeMB;
    const DiscPanels panels = DiscPanels::afterRefresh(disc, decimalSeparator());
    if (panels.fillBarsEmptied) {
        // Only the display is emptied; the computed widths stay for the next refresh.
        shpUsedSize->setWidthTwips(0);
        shpEstWriteSize->setWidthTwips(0);
    }
    for (int panel = 0; panel < DiscPanels::Count; ++panel)
        setPanelText(panel, panels.texts[static_cast<std::size_t>(panel)]);

    frmRefreshStatus->hide();
    EnableCommands(true);
    RefreshSAOSupportInfo();
    repaint();
}

void frmMainCD::RefreshCDSpaceInfo() {
    CalcCD_ATIPSize();
    const std::int32_t needed = m_writer->EstimatedWriteSize();
    const std::int32_t used = m_writer->DiscUsedSize();
    const QString separator = decimalSeparator();
    setPanelText(2, CdNumberFormat::usedSpaceText(CdNumberFormat::megabytes(used), separator));
    setPanelText(3, CdNumberFormat::usedSpaceText(CdNumberFormat::megabytes(needed), separator));
    DrawCDSpaceInfo(needed, used, CdCapacity::roundHalfEven(m_atipSizeMB));
}

void frmMainCD::CalcCD_ATIPSize() {
    m_atipSizeMB = CdCapacity::atipSizeMB(m_writer->AtipValid(), m_writer->AtipCapacity());
}

void frmMainCD::DrawCDSpaceInfo(std::int32_t volBurnSize, std::int32_t cdUsedSpace,
                                std::int32_t cdTotalSize) {
    m_barWidths =
        CdCapacity::barWidths(m_barGeometry, volBurnSize, cdUsedSpace, cdTotalSize, m_barWidths);
    shpUsedSize->setWidthTwips(m_barWidths.used);
    shpEstWriteSize->setWidthTwips(m_barWidths.estimated);
}

void frmMainCD::setPanelText(int panel, const QString& text) {
    QLabel* label = stBarPanels[static_cast<std::size_t>(panel)];
    label->setText(text);
    label->setAccessibleName(text);
}

QString frmMainCD::DiscMediaTypeString() const {
    return DiscCodes::mediaTypeText(m_writer->DiscMediaType());
}

QString frmMainCD::CdStatusString() const {
    return DiscCodes::statusText(m_writer->DiscStatus());
}

bool frmMainCD::flDiscWritable() const {
    return DiscCodes::isWritable(m_writer->DiscMediaType());
}

bool frmMainCD::flDiscErasable() const {
    return DiscCodes::isErasable(m_writer->DiscMediaType());
}

bool frmMainCD::flNoDisc() const {
    return DiscCodes::isNoDisc(m_writer->DiscPresence());
}

bool frmMainCD::flMediaUnrecognized() const {
    return DiscCodes::isUnrecognized(m_writer->DiscPresence());
}

// ---- Track list ----

QString frmMainCD::SelectAudioFile(const QString& title) {
    QFileDialog dialog(this, title);
    dialog.setObjectName(QStringLiteral("CommonDialog1"));
    // Qt's own dialog, so the filter names show exactly as given.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = AudioFileFilter::toNameFilters(AudioFileFilter::filterList());
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.first());

    if (m_services.dialogs.run(dialog) != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

void frmMainCD::AddAudioFile() {
    const QString path = SelectAudioFile(QStringLiteral("Selecteer geluidsbestand"));
    if (path.isEmpty())
        return;
    m_writer->AddTrack(path);
    RefreshTrackList();
    RefreshCDSpaceInfo();
}

void frmMainCD::AddCurrentRecording() {
    const QString path = m_currentRecordingPath ? m_currentRecordingPath() : QString();
    if (path.isEmpty())
        return;
    m_writer->AddTrack(path);
    RefreshTrackList();
    RefreshCDSpaceInfo();
}

void frmMainCD::setRecordingSplitter(RecordingSplitter splitter) {
    m_splitter = std::move(splitter);
    if (!m_splitter || mnuFileAddPieces != nullptr)
        return;
    // After "Toevoegen ...", before the separator.
    QAction* separator = mnuFile->findChild<QAction*>(QStringLiteral("mnuFileSeparator"));
    mnuFileAddPieces = new QMenu(QStringLiteral("Opname in delen toevoegen"), mnuFile);
    mnuFileAddPieces->setObjectName(QStringLiteral("mnuFileAddPieces"));
    mnuFileAddPieces->menuAction()->setObjectName(QStringLiteral("mnuFileAddPieces"));
    mnuFile->insertMenu(separator, mnuFileAddPieces);
    for (const int minutes : {5, 10, 15}) {
        QAction* item = mnuFileAddPieces->addAction(QStringLiteral("per %1 minuten").arg(minutes));
        item->setObjectName(QStringLiteral("mnuFileAddPieces%1").arg(minutes));
        connect(item, &QAction::triggered, this, [this, minutes] {
            if (m_writer)
                AddCurrentRecordingInPieces(minutes);
        });
    }
}

void frmMainCD::AddCurrentRecordingInPieces(int minutes) {
    const QString path = m_currentRecordingPath ? m_currentRecordingPath() : QString();
    if (path.isEmpty() || !m_splitter) {
        m_services.messages.show(this, QStringLiteral("Er is geen opname geladen."));
        return;
    }
    if (!m_piecesFolder) {
        QDir().mkpath(cacheFolder());
        m_piecesFolder = std::make_unique<QTemporaryDir>(
            cacheFolder() + QStringLiteral("/zendarc-cd-tracks-XXXXXX"));
    }
    if (!m_piecesFolder->isValid()) {
        m_services.messages.show(this, QStringLiteral("In de cachemap %1 kan niet geschreven "
                                                      "worden.")
                                           .arg(QDir::toNativeSeparators(cacheFolder())));
        m_piecesFolder.reset();
        return;
    }
    // One folder per split, so the same recording split twice gets files of its own.
    const QString folder = QDir(m_piecesFolder->path()).filePath(QString::number(++m_splitCount));
    QDir().mkpath(folder);
    setCursor(Qt::WaitCursor);
    QString error;
    const QStringList tracks = m_splitter(path, minutes, folder, &error);
    unsetCursor();
    if (tracks.isEmpty()) {
        m_services.messages.show(
            this, QStringLiteral("De opname kon niet in delen gezet worden: ") + error);
        return;
    }
    for (const QString& track : tracks)
        m_writer->AddTrack(track);
    RefreshTrackList();
    RefreshCDSpaceInfo();
}

void frmMainCD::DeleteAudioFile() {
    if (ListView1->topLevelItemCount() == 0)
        return;
    const int position = selectedRowPosition();
    if (position == 0)
        return;
    m_writer->RemoveTrack(position - 1);
    RefreshTrackList();
    RefreshCDSpaceInfo();
}

void frmMainCD::MoveAudioFileUp() {
    if (m_writer->TrackCount() < 2)
        return;
    const int position = selectedRowPosition();
    if (position <= 1)
        return;
    const int index = position - 1;
    swapTrackFiles(index, index - 1);
    RefreshTrackList();
    selectRowPosition(index);
}

void frmMainCD::MoveAudioFileDown() {
    if (m_writer->TrackCount() < 2)
        return;
    const int position = selectedRowPosition();
    if (position == 0 || position >= m_writer->TrackCount())
        return;
    swapTrackFiles(position, position - 1);
    RefreshTrackList();
    selectRowPosition(position + 1);
}

void frmMainCD::swapTrackFiles(int first, int second) {
    // Through the writer's cursor: read both paths, then write each into the other track.
    m_writer->setCurrentTrack(first);
    const QString firstFile = m_writer->TrackFile();
    m_writer->setCurrentTrack(second);
    const QString secondFile = m_writer->TrackFile();
    m_writer->setTrackFile(firstFile);
    m_writer->setCurrentTrack(first);
    m_writer->setTrackFile(secondFile);
}

void frmMainCD::RefreshTrackList() {
    ListView1->clear();
    for (int n = 0; n < m_writer->TrackCount(); ++n) {
        auto* row = new QTreeWidgetItem(ListView1);
        row->setText(0, QString::number(n + 1));
        m_writer->setCurrentTrack(n);
        row->setText(1, m_writer->TrackFile());
    }
    if (m_writer->TrackCount() > 0)
        selectRowPosition(m_writer->CurrentTrack() + 1);
    repaint();
}

int frmMainCD::selectedRowPosition() const {
    const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
    if (selected.isEmpty())
        return 0;
    return ListView1->indexOfTopLevelItem(selected.first()) + 1;
}

void frmMainCD::selectRowPosition(int position) {
    if (QTreeWidgetItem* row = ListView1->topLevelItem(position - 1))
        ListView1->setCurrentItem(row);
}

// ---- Dialogs ----

template <typename Dialog> Dialog& frmMainCD::keptDialog(QPointer<Dialog>& kept, QWidget* owner) {
    if (kept && kept->isUnloaded())
        delete kept.data();
    if (!kept)
        kept = new Dialog(*this, m_services, owner);
    return *kept;
}

void frmMainCD::openChooseRecorderDialog() {
    m_services.dialogs.run(keptDialog(m_chooseRecorder, nullptr));
}

void frmMainCD::openDiscInfoDialog() {
    m_services.dialogs.run(keptDialog(m_discInfo, nullptr));
}

void frmMainCD::openAccessDeniedDialog() {
    m_services.dialogs.run(keptDialog(m_warning, this));
}

void frmMainCD::openEraseDialog() {
    m_services.dialogs.run(keptDialog(m_erase, this));
}

void frmMainCD::openWriteDialog() {
    if (!m_write)
        m_write = new frmWrite(*this, m_services, this);
    m_services.dialogs.run(*m_write);
}
