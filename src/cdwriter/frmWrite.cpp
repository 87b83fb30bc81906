#include "cdwriter/frmWrite.h"

#include "burn/api/CdWriter.h"
#include "cdwriter/rules/ElapsedTime.h"
#include "cdwriter/rules/WriteProgressTexts.h"
#include "operations/WriteReport.h"
#include "ui/Clock.h"
#include "ui/Controls.h"
#include "ui/MessageService.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace {

constexpr int HighestProbedSpeed = 64;
// Sent when the probe left the speed list empty, so a write still starts with a definite speed.
constexpr int SpeedWithoutProbeResult = 4;
constexpr int AdvancedPanelMarginTwips = 30;

// The caption and value label pairs of the progress frame: two columns of three rows.
struct ProgressColumn {
    int captionLeft;
    int captionWidth;
    int valueLeft;
    int valueWidth;
};
constexpr ProgressColumn LeftColumn{120, 1575, 1755, 2205};
constexpr ProgressColumn RightColumn{4260, 1980, 6300, 1980};
constexpr int FirstProgressRowTop = 1080;
constexpr int ProgressRowStep = 420;
constexpr int ProgressRowHeight = 285;

QLabel* progressValue(QWidget* frame, const ProgressColumn& column, int row,
                      const QString& captionName, const QString& caption, const QString& valueName,
                      const QString& value) {
    const int top = FirstProgressRowTop + row * ProgressRowStep;
    Controls::label(frame, captionName, caption,
                    Twips::rect(column.captionLeft, top, column.captionWidth, ProgressRowHeight));
    return Controls::valueLabel(
        frame, valueName, value,
        Twips::rect(column.valueLeft, top, column.valueWidth, ProgressRowHeight), Qt::AlignRight);
}

QProgressBar* progressBar(QWidget* parent, const QString& objectName, const QRect& geometry) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(objectName);
    bar->setGeometry(geometry);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

} // namespace

frmWrite::frmWrite(CdWriterHost& host, CdServices services, QWidget* parent)
    : QDialog(parent), host_(host), services_(services) {
    setObjectName(QStringLiteral("frmWrite"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("Schrijven"));
    setFixedSize(Twips::size(8520, 4140));
    Controls::useDialogFont(*this);
    buildControls();
    Load();
    QCoreApplication::instance()->installEventFilter(this);
}

CdWriter& frmWrite::writer() {
    return host_.pWriter();
}

void frmWrite::buildControls() {
    writeOptionsFrame_ = Controls::frame(this, u"Frame1"_s, QStringLiteral("Schrijfopties"),
                                         Twips::rect(60, 60, 4140, 1335));
    finalizeBox_ = Controls::checkBox(writeOptionsFrame_, u"chkFinalizeCD"_s,
                                      QStringLiteral("Finaliseer de CD (de CD wordt afgesloten)"),
                                      Twips::rect(150, 330, 3930, 375));
    testWriteBox_ = Controls::checkBox(writeOptionsFrame_, u"chkTestWrite"_s,
                                       QStringLiteral("Schrijftest uitvoeren"),
                                       Twips::rect(150, 780, 3930, 375));

    speedFrame_ = Controls::frame(this, u"Frame2"_s, QStringLiteral("Snelheidsopties"),
                                  Twips::rect(4260, 60, 2550, 1335));
    speedCaption_ = Controls::label(speedFrame_, u"Label1"_s, QStringLiteral("Snelheid :"),
                                    Twips::rect(120, 360, 840, 255));
    speedList_ = Controls::dropDown(speedFrame_, u"cmbSpeed"_s, QStringLiteral("Burn Speed"),
                                    Twips::rect(1020, 300, 1380, 315));
    speedUnitLabel_ =
        Controls::label(speedFrame_, u"lblCDSpeed"_s, QStringLiteral("(CD 1x = 176 400 bytes/sec)"),
                        Twips::rect(120, 840, 2400, 255));
    speedProbeProgress_ = progressBar(this, u"ProgressBar2"_s, Twips::rect(4320, 1230, 2430, 120));
    speedProbeProgress_->hide();

    writeButton_ = Controls::button(this, u"cmdWrite"_s, QStringLiteral("Schrijf"),
                                    Twips::rect(6870, 120, 1590, 375));
    advancedButton_ = Controls::button(this, u"cmdAdvanced"_s, QStringLiteral("Geavanceerd >>"),
                                       Twips::rect(6870, 570, 1590, 375));
    cancelButton_ = Controls::button(this, u"cmdCancel"_s, QStringLiteral("Annuleren"),
                                     Twips::rect(6870, 1020, 1590, 375));

    progressFrame_ = Controls::frame(this, u"frmProgress"_s, QStringLiteral("Voortgang"),
                                     Twips::rect(60, 1455, 8400, 2610));
    statusLabel_ = Controls::label(progressFrame_, u"lblStatus"_s,
                                   QStringLiteral("SCHRIJFT : C:\\My Music\\Track 01.mp3"),
                                   Twips::rect(120, 270, 8160, 315));
    statusLabel_->setFrameShape(QFrame::Box);
    statusLabel_->setAlignment(Qt::AlignCenter);
    statusLabel_->setAutoFillBackground(true);
    QPalette statusColours = statusLabel_->palette();
    statusColours.setColor(QPalette::Window, QColor(64, 64, 64));
    statusColours.setColor(QPalette::WindowText, QColor(255, 255, 0));
    statusLabel_->setPalette(statusColours);
    writeProgress_ =
        progressBar(progressFrame_, u"ProgressBar1"_s, Twips::rect(120, 660, 8160, 255));

    operationLabel_ = progressValue(progressFrame_, LeftColumn, 0, u"Label7"_s, u"Bewerking :"_s,
                                    u"lblDriveStatus"_s, u"Idle"_s);
    phaseLabel_ = progressValue(progressFrame_, LeftColumn, 1, u"Label33"_s, u"Bewerkings-fase :"_s,
                                u"lblPhase"_s, QString());
    elapsedTimeLabel_ = progressValue(progressFrame_, LeftColumn, 2, u"Label8"_s,
                                      u"Schrijftijd :"_s, u"lblTime"_s, u"00:00:00"_s);
    estimatedBlocksLabel_ = progressValue(progressFrame_, RightColumn, 0, u"Label27"_s,
                                          u"Blokken berekend :"_s, u"lblDriveEstBlocks"_s, u"0"_s);
    writtenBlocksLabel_ =
        progressValue(progressFrame_, RightColumn, 1, u"Label29"_s, u"Blokken geschreven :"_s,
                      u"lblDriveWriteBlocks"_s, u"0"_s);
    driveBufferLabel_ = progressValue(progressFrame_, RightColumn, 2, u"Label31"_s,
                                      u"Buffer gebruik (%):"_s, u"lblDriveBuffer"_s, u"0"_s);

    advancedFrame_ =
        Controls::frame(this, u"frmAdvancedOptions"_s, QStringLiteral("Geavanceerde opties"),
                        Twips::rect(60, 4110, 8400, 1965));
    Controls::label(advancedFrame_, u"Label2"_s, QStringLiteral("Drive writing method: "),
                    Twips::rect(120, 270, 3000, 255));
    autoMethodOption_ =
        Controls::option(advancedFrame_, u"optWriteMethodAuto"_s,
                         QStringLiteral("AUTO (Recommended)"), Twips::rect(240, 570, 3000, 285));
    manualMethodOption_ =
        Controls::option(advancedFrame_, u"optWriteMethodManual"_s, QStringLiteral("Manual:"),
                         Twips::rect(240, 900, 1095, 285));
    manualMethodList_ = Controls::dropDown(
        advancedFrame_, u"cmbManualWriteMethod"_s,
        QStringLiteral("Select the write  method from this list recommended only if your drive is "
                       "old or exotic model and it is don't write using write method AUTO."),
        Twips::rect(1395, 870, 4800, 315));
    QLabel* note = Controls::label(
        advancedFrame_, u"Label3"_s,
        QStringLiteral("(It is strongly recommended to change these settings only if you have an "
                       "old model of CD drive or in case it is not fully MMC-compliant and writing "
                       "process does not completes successfully using default autodetect "
                       "setting.)"),
        Twips::rect(120, 1230, 8160, 675));
    note->setWordWrap(true);
    cdTextBox_ =
        Controls::checkBox(advancedFrame_, u"chkCdText"_s, QStringLiteral("CD-TEXT schrijven"),
                           Twips::rect(4200, 270, 3900, 285));
    verifyBox_ = Controls::checkBox(advancedFrame_, u"chkVerify"_s,
                                    QStringLiteral("Controleren na schrijven"),
                                    Twips::rect(4200, 570, 3900, 285));
    const QString verifyWhy = QStringLiteral("Leest de CD na het schrijven terug en vergelijkt "
                                             "elke track met wat geschreven is.");
    Controls::setToolTip(verifyBox_, verifyWhy);

    // User actions only; selections made from code call the handlers themselves.
    connect(speedList_, &QComboBox::activated, this, [this] { cmbSpeed_Click(); });
    connect(finalizeBox_, &QCheckBox::clicked, this, [this] { chkFinalizeCD_Click(); });
    connect(cdTextBox_, &QCheckBox::clicked, this, [this] { chkCdText_Click(); });
    connect(verifyBox_, &QCheckBox::clicked, this, [this] { chkVerify_Click(); });
    connect(advancedButton_, &QPushButton::clicked, this, [this] { cmdAdvanced_Click(); });
    connect(autoMethodOption_, &QRadioButton::clicked, this,
            [this] { optWriteMethodAuto_Click(); });
    connect(manualMethodOption_, &QRadioButton::clicked, this,
            [this] { optWriteMethodManual_Click(); });
    connect(manualMethodList_, &QComboBox::activated, this,
            [this] { cmbManualWriteMethod_Click(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(writeButton_, &QPushButton::clicked, this, [this] { cmdWrite_Click(); });
}

// ---- loading, activation and the options ----

void frmWrite::Load() {
    writing_ = false;
    advancedShown_ = false;
    selectWriteMethodAuto();
    manualMethodList_->setEnabled(false);
    Controls::setText(advancedButton_, QStringLiteral("Geavanceerd >>"));
    manualMethodList_->clear();
    manualMethodList_->addItems(
        {QStringLiteral("Method 1: simple raw writing"),
         QStringLiteral("Method 2: forcing unit access"),
         QStringLiteral("Method 3: synchronizing cash"),
         QStringLiteral("Method 4: switching off OPC (i.e. some Lite-Ons)")});
    selectManualMethod(0);
    writer().setWriteMethod(0);
}

// Activates the dialog once per change from hidden to visible; a repeated show of a visible dialog
// does not probe the speeds again. The old state is read before the base call, because that call
// changes it.
void frmWrite::setVisible(bool visible) {
    const bool showing = visible && !isVisible();
    QDialog::setVisible(visible);
    if (showing && isVisible())
        Activate();
}

// The settings come first because the probe ends by re-enabling options according to the radio
// button chosen there.
void frmWrite::Activate() {
    LoadWriterSettings();
    LoadSpeedCombo();
}

void frmWrite::LoadWriterSettings() {
    Controls::setText(statusLabel_, QString());
    Controls::setText(elapsedTimeLabel_, QStringLiteral("00:00:00"));
    Controls::setText(phaseLabel_, QString());
    trackPrefix_ = QStringLiteral("Track ");
    blinkingStatus_.forgetLastChange();
    repaint();
    letEventsRun();

    if (writer().WriteMode() != 0) {
        manualMethodList_->setEnabled(false);
        selectWriteMethodAuto();
    }
    setFinalizeChecked(writer().FinalizeDisc());
    showCdTextOption();
    verifyBox_->setChecked(writer().VerifyAfterWrite());

    const int method = writer().WriteMethod();
    if (method == 0) {
        selectWriteMethodAuto();
        manualMethodList_->setEnabled(false);
        return;
    }
    if (method >= 1 && method <= manualMethodList_->count())
        selectManualMethod(method - 1);
    repaint();
    letEventsRun();
    selectWriteMethodManual();
    manualMethodList_->setEnabled(true);
}

void frmWrite::LoadSpeedCombo() {
    EnableOptions(false);
    cancelButton_->setEnabled(false);
    blinkingStatus_.restart(true);

    speedList_->clear();
    speedProbeProgress_->show();
    speedUnitLabel_->hide();
    setCursor(Qt::WaitCursor);
    for (int speed = HighestProbedSpeed; speed >= 1; --speed) {
        writer().setWriteSpeed(speed);
        speedProbeProgress_->setValue((HighestProbedSpeed - speed) * 100 / HighestProbedSpeed);
        if (writer().WriteSpeed() == speed)
            speedList_->addItem(QString::number(speed));
        BlinkStatus(QStringLiteral("Bepaalt de CD schrijfsnelheid, even geduld AUB..."));
    }
    unsetCursor();
    if (speedList_->count() > 0)
        selectSpeed(0);

    speedProbeProgress_->setValue(0);
    speedProbeProgress_->hide();
    speedUnitLabel_->show();
    Controls::setText(statusLabel_, QString());
    cancelButton_->setEnabled(true);
    EnableOptions(true);
}

void frmWrite::BlinkStatus(const QString& text) {
    if (const auto line = blinkingStatus_.step(text, services_.clock.now()))
        Controls::setText(statusLabel_, *line);
    letEventsRun();
}

// Inside the handling of a progress report the events wait for the event loop: a report
// must never come in while the one before it is still being handled.
void frmWrite::letEventsRun() {
    if (!handlingProgress_)
        QCoreApplication::processEvents();
}

// Takes the list of manual methods along only while the manual radio button is checked, since with
// the automatic method it must stay disabled. CD-TEXT also needs a write mode other than 0. The
// cancel button is left to the callers.
void frmWrite::EnableOptions(bool enabled) {
    for (QWidget* option :
         std::initializer_list<QWidget*>{speedList_, writeButton_, testWriteBox_, finalizeBox_,
                                         advancedButton_, autoMethodOption_, manualMethodOption_})
        option->setEnabled(enabled);
    if (manualMethodOption_->isChecked())
        manualMethodList_->setEnabled(enabled);
    cdTextBox_->setEnabled(enabled && writer().WriteMode() != 0);
    verifyBox_->setEnabled(enabled);
}

void frmWrite::showCdTextOption() {
    const bool trackAtOnce = writer().WriteMode() == 0;
    cdTextBox_->setChecked(writer().CdText());
    cdTextBox_->setEnabled(!trackAtOnce && writeButton_->isEnabled());
    const QString why =
        trackAtOnce ? QStringLiteral("CD-TEXT kan alleen in Session-At-Once en Disc-At-Once "
                                     "geschreven worden; in Track-At-Once niet.")
                    : QStringLiteral("Schrijft de naam van de zender, de datum en de titel van "
                                     "elke track als CD-TEXT op de CD.");
    Controls::setToolTip(cdTextBox_, why);
}

void frmWrite::chkCdText_Click() {
    writer().setCdText(cdTextBox_->isChecked());
}

void frmWrite::chkVerify_Click() {
    writer().setVerifyAfterWrite(verifyBox_->isChecked());
}

void frmWrite::cmbSpeed_Click() {
    writer().setWriteSpeed(speedList_->currentText().toShort());
}

// Reads the value back after setting it, so the box shows what the writer holds even if that
// differs from the click. The blocker keeps this correction from sending signals of its own.
void frmWrite::chkFinalizeCD_Click() {
    writer().setFinalizeDisc(finalizeBox_->isChecked());
    const QSignalBlocker quiet(finalizeBox_);
    finalizeBox_->setChecked(writer().FinalizeDisc());
}

void frmWrite::cmdAdvanced_Click() {
    const int change = advancedFrame_->height() + Twips::toPixels(AdvancedPanelMarginTwips);
    if (!advancedShown_) {
        setFixedHeight(height() + change);
        advancedShown_ = true;
        Controls::setText(advancedButton_, QStringLiteral("<< Standaard"));
    } else {
        setFixedHeight(height() - change);
        advancedShown_ = false;
        Controls::setText(advancedButton_, QStringLiteral("Geavanceerd >>"));
    }
}

void frmWrite::optWriteMethodAuto_Click() {
    manualMethodList_->setEnabled(false);
    writer().setWriteMethod(0);
}

// Refuses the manual choice unless the write mode is 0. By then the radio button is already
// checked, so selectWriteMethodAuto moves the choice back and sends method 0.
void frmWrite::optWriteMethodManual_Click() {
    if (writer().WriteMode() != 0) {
        services_.messages.show(this, QStringLiteral("Handmatige schrijf-methode is enkel "
                                                     "beschikbaar voor Track-At-Once "
                                                     "schrijfmethode !"));
        selectWriteMethodAuto();
        return;
    }
    manualMethodList_->setEnabled(true);
    // Row 0 is method 1, as 0 is taken by the automatic method.
    writer().setWriteMethod(manualMethodList_->currentIndex() + 1);
}

void frmWrite::cmbManualWriteMethod_Click() {
    writer().setWriteMethod(manualMethodList_->currentIndex() + 1);
}

// One button with two meanings: during a write it cancels that write and leaves the dialog open,
// otherwise it closes the dialog. It calls done directly, bypassing the checks in reject.
void frmWrite::cmdCancel_Click() {
    if (writing_)
        CancelWrite();
    else
        QDialog::done(QDialog::Rejected);
}

// Escape and the window manager's close only leave the dialog as "Annuleren" would while
// that button may be used; a running write is cancelled only by the button itself.
void frmWrite::reject() {
    if (!writing_ && cancelButton_->isEnabled())
        QDialog::reject();
}

void frmWrite::closeEvent(QCloseEvent* event) {
    if (!writing_ && cancelButton_->isEnabled())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

// The quit would ask this dialog to close first and be refused while the write runs.
bool frmWrite::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit && writing_ &&
        !cancelling_)
        CancelWrite();
    return QDialog::eventFilter(watched, event);
}

void frmWrite::selectSpeed(int index) {
    speedList_->setCurrentIndex(index);
    cmbSpeed_Click();
}

// A check box runs its handler only when its state really changes.
void frmWrite::setFinalizeChecked(bool checked) {
    if (finalizeBox_->isChecked() == checked)
        return;
    finalizeBox_->setChecked(checked);
    chkFinalizeCD_Click();
}

void frmWrite::selectWriteMethodAuto() {
    autoMethodOption_->setChecked(true);
    optWriteMethodAuto_Click();
}

void frmWrite::selectWriteMethodManual() {
    manualMethodOption_->setChecked(true);
    optWriteMethodManual_Click();
}

void frmWrite::selectManualMethod(int index) {
    manualMethodList_->setCurrentIndex(index);
    cmbManualWriteMethod_Click();
}

void frmWrite::setCaption(const QString& caption) {
    setWindowTitle(caption);
    setAccessibleName(caption);
}

// ---- the write run ----

void frmWrite::cmdWrite_Click() {
    if (!host_.DiscWritable())
        return;
    PrepareWrite();
    writer().StartWrite();
    // PrepareWrite cleared this flag, so if it is set now, this start failed. EndWrite clears it
    // again and makes the options usable.
    if (host_.errOperation()) {
        EndWrite();
        return;
    }
    showElapsed();
    // Set only after a start without error. While it is false, OperationProgress takes a report as
    // belonging to no running write and resets the dialog through EndWrite.
    writing_ = true;
}

void frmWrite::PrepareWrite() {
    EnableOptions(false);
    writeButton_->setEnabled(false);
    repaint();

    writer().setTestWrite(testWriteBox_->isChecked());
    writer().setFinalizeDisc(finalizeBox_->isChecked());
    host_.setErrOperation(false);
    finalizeRequested_ = finalizeBox_->isChecked();

    if (const auto caption =
            WriteProgressTexts::writeCaption(writer().WriteMethod(), writer().WriteMode())) {
        setCaption(caption->caption);
        perTrackDisplay_ = caption->perTrackDisplay;
        repaint();
    }

    writer().setWriteSpeed(speedList_->count() > 0 ? speedList_->currentText().toShort()
                                                   : SpeedWithoutProbeResult);
    cancelButton_->setEnabled(false);
    Controls::setText(statusLabel_, QStringLiteral("Start writing CD. Wait, please..."));
    writeStart_ = services_.clock.now();
    blinkingStatus_.forgetLastChange();
}

void frmWrite::showElapsed() {
    writeElapsedMs_ = writeStart_.msecsTo(services_.clock.now());
    Controls::setText(elapsedTimeLabel_, ElapsedTime::text(writeElapsedMs_));
}

void frmWrite::OperationProgress(short percent) {
    // A report that comes by while the cancel runs belongs to the write being given up.
    if (cancelling_)
        return;
    const QScopedValueRollback<bool> handling(handlingProgress_, true);
    const operations::WriteReport report =
        operations::readWriteReport(percent, writer().CurrentOperation(), host_.errOperation());
    if (report == operations::WriteReport::Failed || !writing_) {
        EndWrite();
        return;
    }
    showElapsed();
    switch (report) {
    case operations::WriteReport::Writing:
        ShowWriteProgress(percent);
        break;
    case operations::WriteReport::Closing:
        if (writer().WritePhase() == CdWriter::PhaseVerifying)
            ShowVerifyProgress(percent);
        else
            ShowCloseProgress(false);
        break;
    case operations::WriteReport::Completed:
        ShowCloseProgress(true);
        break;
    case operations::WriteReport::Stalled:
        EndStalledWrite();
        break;
    case operations::WriteReport::Failed:
    case operations::WriteReport::Other:
        break;
    }
    // The pending events run when this report returns to the event loop it came from;
    // run here, they could hand the next report in while this one is still on the stack.
}

void frmWrite::ShowWriteProgress(short percent) {
    const QString track = WriteProgressTexts::trackName(trackPrefix_, writer().CurrentTrack());
    Controls::setText(operationLabel_, QStringLiteral("Write CD"));
    Controls::setText(phaseLabel_, perTrackDisplay_ ? track : QStringLiteral("Session 01"));

    const int phase = writer().WritePhase();
    if (const auto status =
            WriteProgressTexts::writeStatus(phase, perTrackDisplay_, writer().TrackFile(), track))
        Controls::setText(statusLabel_, *status);
    if (phase == CdWriter::PhaseAnalysing) {
        writeProgress_->setValue(WriteProgressTexts::clampPercent(percent));
        return;
    }
    if (phase == CdWriter::PhaseWriting && !cancelButton_->isEnabled() && percent > 1)
        cancelButton_->setEnabled(true);

    writeProgress_->setValue(WriteProgressTexts::clampPercent(percent));
    Controls::setText(estimatedBlocksLabel_, QString::number(writer().EstimatedBlocks()));
    Controls::setText(writtenBlocksLabel_, QString::number(writer().WrittenBlocks()));
    Controls::setText(driveBufferLabel_, QString::number(writer().DriveBufferUsage()));
}

void frmWrite::ShowCloseProgress(bool completed) {
    Controls::setText(phaseLabel_, QStringLiteral("Lead-Out"));
    writeProgress_->setValue(100);
    setCursor(Qt::WaitCursor);
    BlinkStatus(WriteProgressTexts::closingText(finalizeRequested_));
    cancelButton_->setEnabled(false);
    Controls::setText(operationLabel_, QStringLiteral("Finaliseert CD"));
    Controls::setText(writtenBlocksLabel_, QString::number(writer().WrittenBlocks()));
    if (completed) {
        Controls::setText(statusLabel_, QString());
        services_.messages.show(this, QStringLiteral("CD is geschreven !"));
        EndWrite();
        // The outcome of the check, when one ran, stays on the status line.
        const QString verified = writer().VerifyReport();
        if (!verified.isEmpty())
            Controls::setText(statusLabel_, verified);
        if (host_.NextDiscOfSet())
            cmdWrite_Click();
    }
}

// The written disc is read back and compared; the check may be cancelled.
void frmWrite::ShowVerifyProgress(short percent) {
    Controls::setText(operationLabel_, QStringLiteral("Controleert CD"));
    Controls::setText(phaseLabel_, QStringLiteral("Teruglezen"));
    Controls::setText(
        statusLabel_,
        QStringLiteral("De CD wordt teruggelezen en vergeleken met wat geschreven is..."));
    writeProgress_->setValue(WriteProgressTexts::clampPercent(percent));
    unsetCursor();
    cancelButton_->setEnabled(true);
}

// The writer is idle again but never reported the end of the closing operation: the
// dialog would wait for it forever, with "Annuleren" disabled. End the write and tell the
// user the CD may be incomplete.
void frmWrite::EndStalledWrite() {
    Controls::setText(statusLabel_, QString());
    services_.messages.show(this, QStringLiteral("Het schrijven is gestopt voordat de CD klaar "
                                                 "was. De CD is mogelijk niet volledig "
                                                 "geschreven."));
    EndWrite();
}

void frmWrite::CancelWrite() {
    cancelButton_->setEnabled(false);
    Controls::setText(operationLabel_, QStringLiteral("Annuleert ..."));
    repaint();
    {
        const QScopedValueRollback<bool> quiet(cancelling_, true);
        letEventsRun();
        writer().AbortOperation();
    }
    EndWrite();
    // A check that was cancelled says so: the disc is written but not checked.
    const QString verified = writer().VerifyReport();
    if (!verified.isEmpty())
        Controls::setText(statusLabel_, verified);
}

void frmWrite::EndWrite() {
    Controls::setText(phaseLabel_, QString());
    Controls::setText(statusLabel_, QString());
    Controls::setText(elapsedTimeLabel_, QStringLiteral("00:00:00"));
    Controls::setText(operationLabel_, QStringLiteral("Idle"));
    for (QLabel* counter : {estimatedBlocksLabel_, writtenBlocksLabel_, driveBufferLabel_})
        Controls::setText(counter, QStringLiteral("0"));
    setCaption(QStringLiteral("Write"));
    writeProgress_->setValue(0);
    host_.RefreshDiscInfo();
    writing_ = false;
    writeButton_->setEnabled(true);
    cancelButton_->setEnabled(true);
    host_.setErrOperation(false);
    EnableOptions(true);
    LoadWriterSettings();
    unsetCursor();
}
