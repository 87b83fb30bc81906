#include "cdwriter/frmMainCD.h"

#include "burn/api/CdWriter.h"
#include "cdwriter/RectangleShape.h"
#include "cdwriter/frmChooseRecorder.h"
#include "cdwriter/frmDiscInfo.h"
#include "cdwriter/frmErase.h"
#include "cdwriter/frmWarning.h"
#include "cdwriter/frmWrite.h"
#include "cdwriter/rules/AudioFileFilter.h"
#include "cdwriter/rules/CdNumberFormat.h"
#include "cdwriter/rules/DiscCodes.h"
#include "cdwriter/rules/DiscPanels.h"
#include "platform/UserFolders.h"
#include "result/FailureLog.h"
#include "ui/Controls.h"
#include "ui/DialogRunner.h"
#include "ui/JobProgressDialog.h"
#include "ui/MessageService.h"
#include "ui/Twips.h"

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
#include <QTreeWidget>
#include <utility>

namespace {

constexpr int ClientWidthTwips = 8850;
constexpr int StatusBarTopTwips = 5610;
constexpr int StatusBarHeightTwips = 495;
constexpr std::array<int, 4> FixedPanelWidthsTwips = {1840, 1140, 1840, 1840};
constexpr int TrackColumnWidthTwips = 850;

constexpr int MediaCdRw = 2;
// The two DiscStatus values with which DiscWritable lets a write go on.
constexpr int DiscEmpty = 0;
constexpr int DiscOpen = 1;

QString decimalSeparator() {
    return QLocale::system().decimalPoint();
}

} // namespace

frmMainCD::frmMainCD(WriterFactory createWriter, CdServices services,
                     RecordingPath currentRecordingPath, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      createWriter_(std::move(createWriter)), services_(services),
      currentRecordingPath_(std::move(currentRecordingPath)),
      discSet_(
          *this, services_.messages, this,
          [this](const QString& title) { Controls::setTitle(trackFrame_, title); },
          [this] {
              RefreshTrackList();
              RefreshCDSpaceInfo();
          }) {
    setObjectName(QStringLiteral("frmMainCD"));
    setWindowTitle(QStringLiteral("Zendarc CD-Schrijver"));
    setAccessibleName(windowTitle());
    // The layout is measured for an 8-point dialog font: at the larger desktop default
    // "Session-At-Once" would run under the next option.
    Controls::useDialogFont(*this);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    client->setFixedSize(Twips::size(ClientWidthTwips, StatusBarTopTwips));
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
    dropRecordingSplit();
    unloadWriter();
}

void frmMainCD::buildTrackFrame(QWidget* client) {
    trackFrame_ = Controls::frame(client, QStringLiteral("frmTrackView"),
                                  QStringLiteral("Tracklijst"), Twips::rect(30, 60, 8775, 3405));

    addFileButton_ =
        Controls::button(trackFrame_, QStringLiteral("cmdAddAudioFile"),
                         QStringLiteral("Bestand toevoegen"), Twips::rect(180, 2970, 1845, 315));
    deleteFileButton_ =
        Controls::button(trackFrame_, QStringLiteral("cmdDeleteAudioFile"),
                         QStringLiteral("Delete"), Twips::rect(2100, 2970, 1245, 315));
    moveUpButton_ = Controls::button(trackFrame_, QStringLiteral("cmdMoveUpAudioFile"),
                                     QStringLiteral("Op"), Twips::rect(5490, 3000, 1570, 315));
    moveDownButton_ = Controls::button(trackFrame_, QStringLiteral("cmdMoveDnAudioFile"),
                                       QStringLiteral("Neer"), Twips::rect(7110, 3000, 1570, 315));

    // The list view lies on the window, in front of the frame's upper part.
    trackList_ = new QTreeWidget(client);
    trackList_->setObjectName(QStringLiteral("ListView1"));
    Controls::setToolTip(trackList_, QStringLiteral("Track To Burn List"));
    trackList_->setColumnCount(2);
    trackList_->setHeaderLabels({QStringLiteral("Track"), QStringLiteral("File Name - ID Tag")});
    trackList_->setRootIsDecorated(false);
    trackList_->setItemsExpandable(false);
    trackList_->setSelectionMode(QAbstractItemView::SingleSelection);
    trackList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    trackList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    trackList_->setDragEnabled(false);
    trackList_->header()->setStretchLastSection(true);
    trackList_->setColumnWidth(0, Twips::toPixels(TrackColumnWidthTwips));
    trackList_->setGeometry(Twips::rect(150, 270, 8595, 2685));
    trackList_->raise();

    const auto whenWriter = [this](void (frmMainCD::*handler)()) {
        return [this, handler] {
            if (writer_)
                (this->*handler)();
        };
    };
    connect(addFileButton_, &QPushButton::clicked, this, whenWriter(&frmMainCD::AddAudioFile));
    connect(deleteFileButton_, &QPushButton::clicked, this,
            whenWriter(&frmMainCD::DeleteAudioFile));
    connect(moveUpButton_, &QPushButton::clicked, this, whenWriter(&frmMainCD::MoveAudioFileUp));
    connect(moveDownButton_, &QPushButton::clicked, this,
            whenWriter(&frmMainCD::MoveAudioFileDown));
}

void frmMainCD::buildWriteModeFrame(QWidget* client) {
    writeModeFrame_ =
        Controls::frame(client, QStringLiteral("Frame1"), QStringLiteral("Schrijfmethode"),
                        Twips::rect(30, 3510, 8775, 825));

    trackAtOnceOption_ =
        Controls::option(writeModeFrame_, QStringLiteral("optTrackAtOnce"),
                         QStringLiteral("Track-At-Once"), Twips::rect(150, 360, 1935, 375));
    sessionAtOnceOption_ =
        Controls::option(writeModeFrame_, QStringLiteral("optSessionAtOnce"),
                         QStringLiteral("Session-At-Once"), Twips::rect(1830, 360, 1935, 375));
    discAtOnceOption_ =
        Controls::option(writeModeFrame_, QStringLiteral("optDiscAtOnce"),
                         QStringLiteral("Disc-At-Once"), Twips::rect(3540, 360, 1935, 375));
    trackAtOnceOption_->setChecked(true);

    writeNowButton_ =
        Controls::button(writeModeFrame_, QStringLiteral("cmdWriteNow"),
                         QStringLiteral("Schrijf Audio-CD"), Twips::rect(5490, 210, 3195, 525));

    // Selecting an option from code runs the same handler as the user's click.
    const std::array<QRadioButton*, 3> modes = {trackAtOnceOption_, sessionAtOnceOption_,
                                                discAtOnceOption_};
    for (int mode = 0; mode < static_cast<int>(modes.size()); ++mode) {
        connect(modes[static_cast<std::size_t>(mode)], &QRadioButton::toggled, this,
                [this, mode](bool checked) {
                    if (checked && writer_)
                        selectWriteMode(mode);
                });
    }
    connect(writeNowButton_, &QPushButton::clicked, this, [this] {
        if (writer_)
            WriteDisc();
    });
}

void frmMainCD::buildCapacityFrame(QWidget* client) {
    capacityFrame_ = Controls::frame(client, QStringLiteral("frmEstWriteSpace"),
                                     QStringLiteral("Berekende Schrijfruimte"),
                                     Twips::rect(30, 4380, 8775, 675));

    // Created back to front: the hover label, the outline, the green bar, the yellow bar.
    capacityTooltipLabel_ = Controls::label(capacityFrame_, QStringLiteral("Label2"), QString(),
                                            Twips::rect(30, 210, 8685, 375));
    capacityTooltipLabel_->setAutoFillBackground(true);
    Controls::setToolTip(capacityTooltipLabel_,
                         QStringLiteral("Estimated Write Size On 650Mb or 700m disc"));

    discOutline_ = new RectangleShape(RectangleShape::Style::Outline, Qt::black, capacityFrame_);
    discOutline_->setObjectName(QStringLiteral("shpDiscSize"));
    discOutline_->setGeometryTwips(90, 300, 8595, 225);
    estimatedWriteBar_ =
        new RectangleShape(RectangleShape::Style::Filled, QColor(0, 128, 0), capacityFrame_);
    estimatedWriteBar_->setObjectName(QStringLiteral("shpEstWriteSize"));
    estimatedWriteBar_->setGeometryTwips(90, 330, 15, 165);
    usedSpaceBar_ =
        new RectangleShape(RectangleShape::Style::Filled, QColor(255, 255, 0), capacityFrame_);
    usedSpaceBar_->setObjectName(QStringLiteral("shpUsedSize"));
    usedSpaceBar_->setGeometryTwips(90, 330, 15, 165);
}

void frmMainCD::buildStatusStrip(QWidget* client) {
    statusStrip_ = Controls::frame(client, QStringLiteral("frmRefreshStatus"), QString(),
                                   Twips::rect(0, 5100, 8835, 525));
    statusStripText_ =
        Controls::label(statusStrip_, QStringLiteral("lblRefreshState"),
                        QStringLiteral("VERVERS STATUS INFO"), Twips::rect(195, 210, 8475, 255));
    statusStripText_->setAlignment(Qt::AlignCenter);
    statusStrip_->hide();
}

void frmMainCD::buildStatusBar() {
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("stBarAudioWriter"));
    bar->setSizeGripEnabled(false);
    bar->setFixedSize(Twips::size(ClientWidthTwips, StatusBarHeightTwips));
    setStatusBar(bar);
    for (int panel = 0; panel < DiscPanels::Count; ++panel) {
        const QString& name = DiscPanels::names()[static_cast<std::size_t>(panel)];
        auto* label = Controls::label(bar, name, QString(), {});
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        Controls::setToolTip(label, name);
        if (panel < static_cast<int>(FixedPanelWidthsTwips.size())) {
            label->setFixedWidth(
                Twips::toPixels(FixedPanelWidthsTwips[static_cast<std::size_t>(panel)]));
            bar->addWidget(label);
        } else {
            bar->addWidget(label, 1);
        }
        statusBarPanels_[static_cast<std::size_t>(panel)] = label;
    }
}

QAction* frmMainCD::addMenuItem(QMenu* menu, const QString& name, const QString& caption,
                                void (frmMainCD::*handler)()) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    // The same guard as for the buttons: without a writer the item does nothing.
    connect(action, &QAction::triggered, this, [this, handler] {
        if (writer_)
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

    fileMenu_ = addMenu(QStringLiteral("mnuFile"), QStringLiteral("&Bestand"));
    addMenuItem(fileMenu_, QStringLiteral("mnuFileAdd"), QStringLiteral("Toevoegen ..."),
                &frmMainCD::AddAudioFile)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    // setRecordingSplitter looks this separator up by its object name to put its submenu in front
    // of it. Under another name it would find null, and insertMenu would append the submenu to the
    // end of the menu.
    addSeparator(fileMenu_, QStringLiteral("mnuFileSeparator"));
    QAction* exit = fileMenu_->addAction(QStringLiteral("Einde"));
    exit->setObjectName(QStringLiteral("mnuFileExit"));
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    // Connected straight to close() and not through addMenuItem, because closing needs no writer.
    connect(exit, &QAction::triggered, this, &QWidget::close);

    recorderMenu_ = addMenu(QStringLiteral("mnuCDRecorder"), QStringLiteral("&CD-Schrijver"));
    addMenuItem(recorderMenu_, QStringLiteral("mnuChooseRecorder"),
                QStringLiteral("Kies Schrijver ..."), &frmMainCD::openChooseRecorderDialog);
    addSeparator(recorderMenu_, QStringLiteral("mnuSeparator"));
    addMenuItem(recorderMenu_, QStringLiteral("mnuTrayClose"), QStringLiteral("Sluit schrijver"),
                &frmMainCD::mnuTrayClose_Click);
    addMenuItem(recorderMenu_, QStringLiteral("mnuTrayLock"),
                QStringLiteral("Vergrendel schrijver"), &frmMainCD::mnuTrayLock_Click);
    addMenuItem(recorderMenu_, QStringLiteral("mnuTrayUnlock"),
                QStringLiteral("Ontgrendel schrijver"), &frmMainCD::mnuTrayUnlock_Click);

    discMenu_ = addMenu(QStringLiteral("mnuCD"), QStringLiteral("C&D"));
    addMenuItem(discMenu_, QStringLiteral("mnuCDRefresh"), QStringLiteral("Vernieuwen"),
                &frmMainCD::RefreshDiscInfo);
    addMenuItem(discMenu_, QStringLiteral("mnuCDEject"), QStringLiteral("Uitwerpen"),
                &frmMainCD::mnuCDEject_Click);
    addMenuItem(discMenu_, QStringLiteral("mnuCDDiscInfo"), QStringLiteral("Schijf Info ..."),
                &frmMainCD::openDiscInfoDialog);
    addMenuItem(discMenu_, QStringLiteral("mnuCDErase"), QStringLiteral("Wis CD-RW ..."),
                &frmMainCD::EraseDisc);

    writeMenu_ = addMenu(QStringLiteral("mnuWrite"), QStringLiteral("&Schrijf"));
    addMenuItem(writeMenu_, QStringLiteral("mnuStartWrite"), QStringLiteral("Start schrijven ..."),
                &frmMainCD::WriteDisc);
}

CdWriter& frmMainCD::pWriter() {
    // The writer exists from the first activation until unloadWriter. The assertion checks this in
    // debug builds alone, so callers have to keep within that span.
    Q_ASSERT(writer_);
    return *writer_;
}

// ---- Life cycle ----

bool frmMainCD::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    // The scan waits for the first activation, when there is a window on which its status strip
    // and messages can appear. Later activations return at once in FirstActivate.
    if (event->type() == QEvent::WindowActivate)
        FirstActivate();
    return handled;
}

void frmMainCD::FirstActivate() {
    if (!firstActivation_)
        return;
    firstActivation_ = false;

    writer_ = createWriter_();
    connect(writer_.get(), &CdWriter::ErrorEx, this, &frmMainCD::pWriter_ErrorEx);
    connect(writer_.get(), &CdWriter::MediaChange, this, &frmMainCD::pWriter_MediaChange);
    connect(writer_.get(), &CdWriter::OperationProgress, this,
            &frmMainCD::pWriter_OperationProgress);
    // An exact track length replaced its header's estimate: the capacity shows it.
    connect(writer_.get(), &CdWriter::EstimatedWriteSizeChanged, this,
            &frmMainCD::RefreshCDSpaceInfo);

    ScanRecorders();
    if (pendingTracks_.empty())
        AddCurrentRecording();
    else
        addTrackFiles(std::exchange(pendingTracks_, {}));
}

void frmMainCD::addTrackFiles(std::vector<operations::ClockTrackFiles> tracks) {
    if (!writer_) {
        for (operations::ClockTrackFiles& files : tracks)
            pendingTracks_.push_back(std::move(files));
        return;
    }
    for (operations::ClockTrackFiles& files : tracks) {
        for (const QString& track : files.files)
            writer_->AddTrack(track);
        splitTracks_.push_back(std::move(files));
    }
    RefreshTrackList();
    RefreshCDSpaceInfo();
}

void frmMainCD::closeEvent(QCloseEvent* event) {
    unloaded_ = true;
    dropRecordingSplit();
    unloadWriter();
    splitTracks_.clear();
    pendingTracks_.clear();
    QMainWindow::closeEvent(event);
}

void frmMainCD::unloadWriter() {
    // Both closeEvent and the destructor come here; the second call ends at this test.
    if (!writer_)
        return;
    // The dialogs work on the writer; they go first.
    delete writeDialog_.data();
    // A QPointer is null when its dialog was not opened or is already gone, and deleting null does
    // nothing, so no test is needed. Each pointer becomes null again with its dialog.
    delete eraseDialog_.data();
    delete accessDeniedDialog_.data();
    delete discInfoDialog_.data();
    delete chooseRecorderDialog_.data();
    // Shutdown runs while the writer's connections to this window still exist, but after the
    // dialogs that could receive its events are gone.
    writer_->Shutdown();
    writer_.reset();
}

void frmMainCD::showStatusStrip(const QString& text) {
    Controls::setText(statusStripText_, text);
    statusStrip_->show();
    repaint();
}

void frmMainCD::ScanRecorders() {
    EnableCommands(false);
    showStatusStrip(QStringLiteral("ZOekt CD\\DVD-station(s). Even geduld AUB..."));

    // pWriter_ErrorEx sets the flag but does not clear it, so an old error would otherwise make
    // this scan look failed.
    errOperation_ = false;
    writer_->ScanDrives();
    if (errOperation_) {
        errOperation_ = false;
        // Drives that refused access come first, with a dialog of their own. ErrNoDriveFound gets
        // no message in pWriter_ErrorEx, so the user hears of it here. For other codes the handler
        // has already shown its text, or stayed silent on an interrupted scan.
        if (!writer_->AccessDeniedDrives().isEmpty()) {
            openAccessDeniedDialog();
        } else if (lastWriterError_ == CdWriter::ErrNoDriveFound ||
                   lastWriterError_ == CdWriter::ErrNoCdWriterFound) {
            services_.messages.show(this, QStringLiteral("Geen compatibele schrijver gevonden !"),
                                    QStringLiteral("Scannen van IDE/SCSI bus"));
        }
        // Without a recorder the commands stay disabled; the window can only be closed.
        unsetCursor();
        statusStrip_->hide();
        return;
    }

    // Drives count from 1, unlike tracks, which count from 0.
    writer_->setCurrentDrive(1);
    statusStrip_->hide();
    // Both have to be set before RefreshDiscInfo, which computes the bars from them. With the
    // measures of buildCapacityFrame the geometry is an outline width of 8595 and two left edges
    // of 90.
    barWidths_ = {};
    barGeometry_ = {discOutline_->widthTwips(), discOutline_->leftTwips(),
                    usedSpaceBar_->leftTwips()};
    RefreshDiscInfo();
    unsetCursor();
    EnableCommands(true);
}

void frmMainCD::EnableCommands(bool enabled) {
    for (QPushButton* button :
         {addFileButton_, deleteFileButton_, moveUpButton_, moveDownButton_, writeNowButton_})
        button->setEnabled(enabled);
    // "Einde" is one of these items, so it is disabled along with the rest; the window's close box
    // still works. The write mode options are not touched here, which lets RefreshSAOSupportInfo
    // keep them disabled.
    for (QMenu* menu : {fileMenu_, recorderMenu_, discMenu_, writeMenu_}) {
        menu->menuAction()->setEnabled(enabled);
        // The items too, so that their shortcuts follow the menu.
        for (QAction* item : menu->actions())
            item->setEnabled(enabled);
    }
}

void frmMainCD::selectWriteMode(int mode) {
    writer_->setWriteMode(mode);
    // The capacity display uses the writer's estimated size, so it is computed again after the
    // mode has changed.
    RefreshCDSpaceInfo();
}

void frmMainCD::RefreshSAOSupportInfo() {
    if (writer_->SessionAtOnceSupported())
        return;
    sessionAtOnceOption_->setEnabled(false);
    discAtOnceOption_->setEnabled(false);
    trackAtOnceOption_->setChecked(true);
    // setChecked emits toggled only when the option was not checked yet. If it already was,
    // selectWriteMode does not run, so the mode is set here directly.
    writer_->setWriteMode(0);
}

// ---- Disc checks and drive commands ----

bool frmMainCD::DiscWritable() {
    // Reads the disc anew, because it may have been changed since the last refresh. The checks
    // then go from presence to media type to status, so the user gets the most basic reason first.
    writer_->ReadDiscInfo();
    const auto refuse = [this](const QString& text) {
        services_.messages.show(this, text);
        return false;
    };
    if (DiscCodes::isNoDisc(writer_->DiscPresence()))
        return refuse(QStringLiteral("Er zit geen CD in de schrijver!"));
    if (!DiscCodes::isWritable(writer_->DiscMediaType()))
        return refuse(QStringLiteral("De CD kan niet beschreven worden "));
    const int status = writer_->DiscStatus();
    if (status != DiscEmpty && status != DiscOpen)
        return refuse(QStringLiteral("CD is afgesloten of kan niet beschreven worden."));
    // While a set is running, the disc also has to pass the set's own check; outside a set that
    // question does not arise here.
    return !discSet_.isRunning() || discSet_.discFits();
}

void frmMainCD::WriteDisc() {
    // The order of the tests matters: the disc is checked first, and offer() is asked only when no
    // set is running yet. If it returns false, the write dialog does not open.
    if (!DiscWritable() || (!discSet_.isRunning() && !discSet_.offer()))
        return;
    openWriteDialog();
    // A set lasts as long as the write dialog that writes it.
    if (discSet_.isRunning())
        discSet_.stop();
}

bool frmMainCD::NextDiscOfSet() {
    return discSet_.next();
}

void frmMainCD::EraseDisc() {
    // The media type is tested on a fresh read, so a disc swapped since the last refresh is not
    // judged by the old values.
    writer_->ReadDiscInfo();
    if (writer_->DiscMediaType() == MediaCdRw)
        openEraseDialog();
    else
        services_.messages.show(
            this, QStringLiteral("De schijf kan niet gewist worden ! Plaats een CD-RW schijf."));
}

void frmMainCD::mnuTrayClose_Click() {
    writer_->CloseTray();
}
void frmMainCD::mnuTrayLock_Click() {
    writer_->LockTray();
}
void frmMainCD::mnuTrayUnlock_Click() {
    writer_->UnlockTray();
}

void frmMainCD::mnuCDEject_Click() {
    writer_->Eject();
    RefreshDiscInfo();
}

// ---- Writer events ----

void frmMainCD::pWriter_ErrorEx(std::int32_t errCode, const QString& errDescr) {
    if (errCode != CdWriter::ErrNoDriveFound && errCode != CdWriter::ErrScanInterrupted)
        services_.messages.show(this, QStringLiteral("Error: ") + QString::number(errCode) +
                                          QStringLiteral(". ") + errDescr);
    // Recorded for every code, including the two that show no message. ScanRecorders uses the code
    // to choose its text, and the erase dialog tests the flag through the host.
    lastWriterError_ = errCode;
    errOperation_ = true;
}

void frmMainCD::pWriter_MediaChange() {
    RefreshDiscInfo();
}

void frmMainCD::pWriter_OperationProgress(short percent) {
    // The running operation decides who gets the progress: erasing goes to the erase dialog,
    // anything else to the write dialog if there is one. An erase dialog hidden by its close box
    // during an erase is not unloaded yet, so it still gets the events that bring its erase to an
    // end.
    if (writer_->CurrentOperation() == CdWriter::OperationErasing) {
        if (eraseDialog_ && !eraseDialog_->isUnloaded())
            eraseDialog_->OperationProgress(percent);
    } else if (writeDialog_) {
        writeDialog_->OperationProgress(percent);
    }
}

// ---- Disc status and capacity ----

void frmMainCD::RefreshDiscInfo() {
    // Keeps the user from starting a command during the read; the commands come back near the end
    // of this method.
    EnableCommands(false);
    statusStrip_->show();
    repaint();
    showStatusStrip(QStringLiteral("Leest schijf-info..."));

    writer_->ReadDiscInfo();
    DiscReading disc;
    disc.presence = writer_->DiscPresence();
    disc.status = writer_->DiscStatus();
    disc.neededBytes = writer_->EstimatedWriteSize();
    disc.usedBytes = writer_->DiscUsedSize();
    // Sets atipSizeMB_, which the bars and the panel texts below use; called later, both would
    // show the size of the previous disc.
    CalcCD_ATIPSize();
    DrawCDSpaceInfo(disc.neededBytes, disc.usedBytes, CdCapacity::roundHalfEven(atipSizeMB_));

    disc.mediaType = writer_->DiscMediaType();
    disc.atipValid = writer_->AtipValid();
    disc.atipCapacityBytes = writer_->AtipCapacity();
    disc.atipSizeMB = atipSizeMB_;
    // The panels get the unrounded size in disc.atipSizeMB, whereas the bars above were drawn with
    // a whole number.
    const DiscPanels panels = DiscPanels::afterRefresh(disc, decimalSeparator());
    if (panels.fillBarsEmptied) {
        // Only the display is emptied; the computed widths stay for the next refresh.
        usedSpaceBar_->setWidthTwips(0);
        estimatedWriteBar_->setWidthTwips(0);
    }
    for (int panel = 0; panel < DiscPanels::Count; ++panel)
        setPanelText(panel, panels.texts[static_cast<std::size_t>(panel)]);

    statusStrip_->hide();
    EnableCommands(true);
    // If this has to switch back to Track-At-Once, toggled runs selectWriteMode, and that writes
    // panels 2 and 3 and the bars once more. It therefore comes after the panels have been filled.
    RefreshSAOSupportInfo();
    repaint();
}

void frmMainCD::RefreshCDSpaceInfo() {
    // The light refresh after a change of tracks or mode: it does not call ReadDiscInfo and
    // rewrites just panel 2 (used), panel 3 (needed) and the bars.
    CalcCD_ATIPSize();
    const std::int32_t needed = writer_->EstimatedWriteSize();
    const std::int32_t used = writer_->DiscUsedSize();
    const QString separator = decimalSeparator();
    setPanelText(2, CdNumberFormat::usedSpaceText(CdNumberFormat::megabytes(used), separator));
    setPanelText(3, CdNumberFormat::usedSpaceText(CdNumberFormat::megabytes(needed), separator));
    DrawCDSpaceInfo(needed, used, CdCapacity::roundHalfEven(atipSizeMB_));
}

void frmMainCD::CalcCD_ATIPSize() {
    atipSizeMB_ = CdCapacity::atipSizeMB(writer_->AtipValid(), writer_->AtipCapacity());
}

void frmMainCD::DrawCDSpaceInfo(std::int32_t volBurnSize, std::int32_t cdUsedSpace,
                                std::int32_t cdTotalSize) {
    // The previous widths go in as the last argument and the result replaces them, so barWidths_
    // carries over from one drawing to the next. That is why RefreshDiscInfo empties the bars on
    // screen without touching this member.
    barWidths_ =
        CdCapacity::barWidths(barGeometry_, volBurnSize, cdUsedSpace, cdTotalSize, barWidths_);
    usedSpaceBar_->setWidthTwips(barWidths_.used);
    estimatedWriteBar_->setWidthTwips(barWidths_.estimated);
}

void frmMainCD::setPanelText(int panel, const QString& text) {
    QLabel* label = statusBarPanels_[static_cast<std::size_t>(panel)];
    Controls::setText(label, text);
}

// Like the other queries below, this translates the writer's present value and does not ask for a
// new read. Call RefreshDiscInfo first when the disc may have changed.
QString frmMainCD::DiscMediaTypeString() const {
    return DiscCodes::mediaTypeText(writer_->DiscMediaType());
}

QString frmMainCD::CdStatusString() const {
    return DiscCodes::statusText(writer_->DiscStatus());
}

bool frmMainCD::flDiscWritable() const {
    return DiscCodes::isWritable(writer_->DiscMediaType());
}

bool frmMainCD::flDiscErasable() const {
    return DiscCodes::isErasable(writer_->DiscMediaType());
}

bool frmMainCD::flNoDisc() const {
    return DiscCodes::isNoDisc(writer_->DiscPresence());
}

bool frmMainCD::flMediaUnrecognized() const {
    return DiscCodes::isUnrecognized(writer_->DiscPresence());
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
    // first() needs a non-empty list, so AudioFileFilter has to supply at least one filter.
    dialog.selectNameFilter(filters.first());

    // A cancelled dialog gives an empty string, which AddAudioFile takes as nothing to add.
    if (services_.dialogs.run(dialog) != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

void frmMainCD::AddAudioFile() {
    const QString path = SelectAudioFile(QStringLiteral("Selecteer geluidsbestand"));
    if (path.isEmpty())
        return;
    writer_->AddTrack(path);
    RefreshTrackList();
    RefreshCDSpaceInfo();
}

void frmMainCD::AddCurrentRecording() {
    // The path function is optional. Without one, or with an empty path, no track is added and no
    // message appears, since this runs unasked at start-up.
    const QString path = currentRecordingPath_ ? currentRecordingPath_() : QString();
    if (path.isEmpty())
        return;
    writer_->AddTrack(path);
    RefreshTrackList();
    RefreshCDSpaceInfo();
}

void frmMainCD::setRecordingSplitter(RecordingSplitter splitter, operations::WorkQueue& queue) {
    splitter_ = std::move(splitter);
    workQueue_ = &queue;
    if (!splitter_ || addPiecesMenu_ != nullptr)
        return;
    // After "Toevoegen ...", before the separator.
    QAction* separator = fileMenu_->findChild<QAction*>(QStringLiteral("mnuFileSeparator"));
    addPiecesMenu_ = new QMenu(QStringLiteral("Opname in delen toevoegen"), fileMenu_);
    addPiecesMenu_->setObjectName(QStringLiteral("mnuFileAddPieces"));
    addPiecesMenu_->menuAction()->setObjectName(QStringLiteral("mnuFileAddPieces"));
    fileMenu_->insertMenu(separator, addPiecesMenu_);
    for (const int minutes : {5, 10, 15}) {
        QAction* item = addPiecesMenu_->addAction(QStringLiteral("per %1 minuten").arg(minutes));
        item->setObjectName(QStringLiteral("mnuFileAddPieces%1").arg(minutes));
        connect(item, &QAction::triggered, this, [this, minutes] {
            if (writer_)
                AddCurrentRecordingInPieces(minutes);
        });
    }
}

// The split runs on the work queue behind its progress window; the tracks join the list
// when it has ended.
void frmMainCD::AddCurrentRecordingInPieces(int minutes) {
    const QString path = currentRecordingPath_ ? currentRecordingPath_() : QString();
    if (path.isEmpty() || !splitter_) {
        services_.messages.show(this, QStringLiteral("Er is geen opname geladen."));
        return;
    }
    if (split_)
        return;
    split_ = std::make_unique<operations::Operation<operations::ClockTrackFiles>>(
        [splitter = splitter_, path, minutes](operations::JobControl& control) {
            return splitter(path, minutes, control);
        });
    connect(split_.get(), &operations::Job::finished, this, &frmMainCD::recordingSplitEnded);
    auto* progress = new JobProgressDialog(QStringLiteral("Opname in delen toevoegen"), this);
    progress->setTask(QStringLiteral("De opname wordt in delen gezet ..."));
    // The job reports from the queue's thread; these come queued to this one.
    connect(split_.get(), &operations::Job::progressChanged, progress,
            &JobProgressDialog::setProgress);
    connect(split_.get(), &operations::Job::taskChanged, progress, &JobProgressDialog::setTask);
    connect(progress, &JobProgressDialog::cancelRequested, split_.get(), &operations::Job::cancel);
    splitProgress_ = progress;
    progress->show();
    split_->start(*workQueue_);
}

void frmMainCD::recordingSplitEnded() {
    if (!split_)
        return;
    // Its end waits for the last steps of the work, which has already finished.
    const std::unique_ptr<operations::Operation<operations::ClockTrackFiles>> split =
        std::move(split_);
    delete splitProgress_.data();
    // A cancelled split has left nothing behind and has nothing to say.
    if (split->cancelled() || !writer_)
        return;
    const zendarc::Result<operations::ClockTrackFiles>& tracks = *split->result();
    if (!tracks) {
        services_.messages.show(this, QStringLiteral("De opname kon niet in delen gezet worden: ") +
                                          zendarc::reportFailure(tracks.failure()));
        return;
    }
    splitTracks_.push_back(*tracks);
    for (const QString& track : tracks->files)
        writer_->AddTrack(track);
    RefreshTrackList();
    RefreshCDSpaceInfo();
}

// The window goes: a split that still runs is cancelled and waited for, and its files go.
void frmMainCD::dropRecordingSplit() {
    delete splitProgress_.data();
    split_.reset();
}

void frmMainCD::DeleteAudioFile() {
    if (trackList_->topLevelItemCount() == 0)
        return;
    const int position = selectedRowPosition();
    // Position 0 means that no row is selected. Rows count from 1 and the writer's tracks from 0,
    // so removing row 3 removes track 2.
    if (position == 0)
        return;
    writer_->RemoveTrack(position - 1);
    RefreshTrackList();
    RefreshCDSpaceInfo();
}

void frmMainCD::MoveAudioFileUp() {
    if (writer_->TrackCount() < 2)
        return;
    const int position = selectedRowPosition();
    if (position <= 1)
        return;
    // For row 3 the index is 2: tracks 2 and 1 swap files, and selecting row position 2 afterwards
    // keeps the selection on the file that moved up.
    const int index = position - 1;
    swapTrackFiles(index, index - 1);
    RefreshTrackList();
    selectRowPosition(index);
}

void frmMainCD::MoveAudioFileDown() {
    if (writer_->TrackCount() < 2)
        return;
    const int position = selectedRowPosition();
    if (position == 0 || position >= writer_->TrackCount())
        return;
    // As a track index, `position` already means the next row. For row 2 of 3, tracks 2 and 1 swap
    // files and row 3 is selected; the last row was turned away above.
    swapTrackFiles(position, position - 1);
    RefreshTrackList();
    selectRowPosition(position + 1);
}

void frmMainCD::swapTrackFiles(int first, int second) {
    // Through the writer's cursor: read both paths, then write each into the other track.
    writer_->setCurrentTrack(first);
    const QString firstFile = writer_->TrackFile();
    writer_->setCurrentTrack(second);
    const QString secondFile = writer_->TrackFile();
    writer_->setTrackFile(firstFile);
    writer_->setCurrentTrack(first);
    // TrackFile and setTrackFile work on the current track, so each has to follow the matching
    // setCurrentTrack. The cursor ends on `first`, but the RefreshTrackList that follows in both
    // callers moves it again.
    writer_->setTrackFile(secondFile);
}

void frmMainCD::RefreshTrackList() {
    trackList_->clear();
    for (int n = 0; n < writer_->TrackCount(); ++n) {
        auto* row = new QTreeWidgetItem(trackList_);
        row->setText(0, QString::number(n + 1));
        // Reading a path moves the writer's cursor, which therefore ends on the last track. The
        // selection below follows it, so the last row is selected after a refresh, and the move
        // handlers have to select their own row afterwards.
        writer_->setCurrentTrack(n);
        row->setText(1, writer_->TrackFile());
    }
    if (writer_->TrackCount() > 0)
        selectRowPosition(writer_->CurrentTrack() + 1);
    repaint();
}

int frmMainCD::selectedRowPosition() const {
    const QList<QTreeWidgetItem*> selected = trackList_->selectedItems();
    if (selected.isEmpty())
        return 0;
    // indexOfTopLevelItem counts from 0; the added 1 leaves 0 free to mean "no selection".
    return trackList_->indexOfTopLevelItem(selected.first()) + 1;
}

void frmMainCD::selectRowPosition(int position) {
    // topLevelItem gives null outside the list, so a position of 0 or one past the end leaves the
    // selection as it is.
    if (QTreeWidgetItem* row = trackList_->topLevelItem(position - 1))
        trackList_->setCurrentItem(row);
}

// ---- Dialogs ----

template <typename Dialog> Dialog& frmMainCD::keptDialog(QPointer<Dialog>& kept, QWidget* owner) {
    // An unloaded dialog is deleted here, on the next use, and not while its own signal is
    // running. The delete sets `kept` to null, so the test below creates the replacement; a dialog
    // that was only hidden comes back with its state.
    if (kept && kept->isUnloaded())
        delete kept.data();
    if (!kept)
        kept = new Dialog(*this, services_, owner);
    return *kept;
}

void frmMainCD::openChooseRecorderDialog() {
    // Without an owner window Qt does not delete this dialog along with the main window;
    // unloadWriter does it.
    services_.dialogs.run(keptDialog(chooseRecorderDialog_, nullptr));
}

void frmMainCD::openDiscInfoDialog() {
    services_.dialogs.run(keptDialog(discInfoDialog_, nullptr));
}

void frmMainCD::openAccessDeniedDialog() {
    services_.dialogs.run(keptDialog(accessDeniedDialog_, this));
}

void frmMainCD::openEraseDialog() {
    // Owned by this window, which also becomes the parent for the dialog's closing message when
    // the dialog itself is hidden.
    services_.dialogs.run(keptDialog(eraseDialog_, this));
}

void frmMainCD::openWriteDialog() {
    // There is no isUnloaded() test as in keptDialog: the same write dialog is used again for as
    // long as the object exists.
    if (!writeDialog_)
        writeDialog_ = new frmWrite(*this, services_, this);
    services_.dialogs.run(*writeDialog_);
}
