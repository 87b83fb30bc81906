#include "cdwriter/frmWrite.h"

#include "burn/api/CdWriter.h"
#include "cdwriter/ElapsedTime.h"
#include "cdwriter/WriteProgressTexts.h"
#include "ui/Clock.h"
#include "ui/MessageService.h"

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

namespace {

constexpr int TwipsPerPixel = 15;
constexpr int HighestProbedSpeed = 64;
constexpr int SpeedWithoutProbeResult = 4;
constexpr int AdvancedPanelMarginTwips = 30;

QRect twips(int left, int top, int width, int height) {
    return {left / TwipsPerPixel, top / TwipsPerPixel, width / TwipsPerPixel,
            height / TwipsPerPixel};
}

template <typename Widget> Widget* place(Widget* widget, const char* name, const QRect& geometry) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
    auto* result = place(new QLabel(text, parent), name, geometry);
    // The status line shows track paths, which may hold a "<" that must not start markup.
    result->setTextFormat(Qt::PlainText);
    result->setAccessibleName(text);
    return result;
}

// A value label of the progress frame: bordered and right-aligned.
QLabel* valueLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
    QLabel* result = label(parent, name, text, geometry);
    result->setFrameShape(QFrame::Panel);
    result->setFrameShadow(QFrame::Sunken);
    result->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return result;
}

QGroupBox* frame(QWidget* parent, const char* name, const QString& title, const QRect& geometry) {
    auto* result = place(new QGroupBox(title, parent), name, geometry);
    result->setAccessibleName(title);
    return result;
}

template <typename Button>
Button* button(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
    auto* result = place(new Button(text, parent), name, geometry);
    result->setAccessibleName(text);
    return result;
}

QComboBox* dropDown(QWidget* parent, const char* name, const QString& toolTip,
                    const QRect& geometry) {
    auto* result = place(new QComboBox(parent), name, geometry);
    result->setEditable(false);
    result->setToolTip(toolTip);
    result->setAccessibleDescription(toolTip);
    QObject::connect(result, &QComboBox::currentTextChanged, result,
                     [result](const QString& text) { result->setAccessibleName(text); });
    return result;
}

} // namespace

frmWrite::frmWrite(CdWriterHost& host, CdServices services, QWidget* parent)
    : QDialog(parent), host_(host), services_(services) {
    setObjectName(QStringLiteral("frmWrite"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("Schrijven"));
    setFixedSize(twips(0, 0, 8520, 4140).size());
    // The layout is measured for the classic 8-point dialog font.
    QFont dialogFont = font();
    dialogFont.setPointSize(8);
    setFont(dialogFont);
    buildControls();
    Load();
}

CdWriter& frmWrite::writer() {
    return host_.pWriter();
}

void frmWrite::buildControls() {
    writeOptionsFrame_ =
        frame(this, "Frame1", QStringLiteral("Schrijfopties"), twips(60, 60, 4140, 1335));
    finalizeBox_ = button<QCheckBox>(writeOptionsFrame_, "chkFinalizeCD",
                                     QStringLiteral("Finaliseer de CD (de CD wordt afgesloten)"),
                                     twips(150, 330, 3930, 375));
    testWriteBox_ =
        button<QCheckBox>(writeOptionsFrame_, "chkTestWrite",
                          QStringLiteral("Schrijftest uitvoeren"), twips(150, 780, 3930, 375));

    speedFrame_ =
        frame(this, "Frame2", QStringLiteral("Snelheidsopties"), twips(4260, 60, 2550, 1335));
    speedCaption_ =
        label(speedFrame_, "Label1", QStringLiteral("Snelheid :"), twips(120, 360, 840, 255));
    speedList_ = dropDown(speedFrame_, "cmbSpeed", QStringLiteral("Burn Speed"),
                          twips(1020, 300, 1380, 315));
    speedUnitLabel_ =
        label(speedFrame_, "lblCDSpeed", QStringLiteral("(CD 1x = 176 400 bytes/sec)"),
              twips(120, 840, 2400, 255));
    speedProbeProgress_ =
        place(new QProgressBar(this), "ProgressBar2", twips(4320, 1230, 2430, 120));
    speedProbeProgress_->setRange(0, 100);
    speedProbeProgress_->setValue(0);
    speedProbeProgress_->setTextVisible(false);
    speedProbeProgress_->hide();

    writeButton_ = button<QPushButton>(this, "cmdWrite", QStringLiteral("Schrijf"),
                                       twips(6870, 120, 1590, 375));
    advancedButton_ = button<QPushButton>(this, "cmdAdvanced", QStringLiteral("Geavanceerd >>"),
                                          twips(6870, 570, 1590, 375));
    cancelButton_ = button<QPushButton>(this, "cmdCancel", QStringLiteral("Annuleren"),
                                        twips(6870, 1020, 1590, 375));
    for (QPushButton* each : {writeButton_, advancedButton_, cancelButton_})
        each->setAutoDefault(false);

    progressFrame_ =
        frame(this, "frmProgress", QStringLiteral("Voortgang"), twips(60, 1455, 8400, 2610));
    statusLabel_ =
        label(progressFrame_, "lblStatus", QStringLiteral("SCHRIJFT : C:\\My Music\\Track 01.mp3"),
              twips(120, 270, 8160, 315));
    statusLabel_->setFrameShape(QFrame::Box);
    statusLabel_->setAlignment(Qt::AlignCenter);
    statusLabel_->setAutoFillBackground(true);
    QPalette statusColours = statusLabel_->palette();
    statusColours.setColor(QPalette::Window, QColor(64, 64, 64));
    statusColours.setColor(QPalette::WindowText, QColor(255, 255, 0));
    statusLabel_->setPalette(statusColours);
    writeProgress_ =
        place(new QProgressBar(progressFrame_), "ProgressBar1", twips(120, 660, 8160, 255));
    writeProgress_->setRange(0, 100);
    writeProgress_->setValue(0);
    writeProgress_->setTextVisible(false);

    label(progressFrame_, "Label7", QStringLiteral("Bewerking :"), twips(120, 1080, 1575, 285));
    operationLabel_ = valueLabel(progressFrame_, "lblDriveStatus", QStringLiteral("Idle"),
                                 twips(1755, 1080, 2205, 285));
    label(progressFrame_, "Label33", QStringLiteral("Bewerkings-fase :"),
          twips(120, 1500, 1575, 285));
    phaseLabel_ = valueLabel(progressFrame_, "lblPhase", QString(), twips(1755, 1500, 2205, 285));
    label(progressFrame_, "Label8", QStringLiteral("Schrijftijd :"), twips(120, 1920, 1575, 285));
    elapsedTimeLabel_ = valueLabel(progressFrame_, "lblTime", QStringLiteral("00:00:00"),
                                   twips(1755, 1920, 2205, 285));
    label(progressFrame_, "Label27", QStringLiteral("Blokken berekend :"),
          twips(4260, 1080, 1980, 285));
    estimatedBlocksLabel_ = valueLabel(progressFrame_, "lblDriveEstBlocks", QStringLiteral("0"),
                                       twips(6300, 1080, 1980, 285));
    label(progressFrame_, "Label29", QStringLiteral("Blokken geschreven :"),
          twips(4260, 1500, 1980, 285));
    writtenBlocksLabel_ = valueLabel(progressFrame_, "lblDriveWriteBlocks", QStringLiteral("0"),
                                     twips(6300, 1500, 1980, 285));
    label(progressFrame_, "Label31", QStringLiteral("Buffer gebruik (%):"),
          twips(4260, 1920, 1980, 285));
    driveBufferLabel_ = valueLabel(progressFrame_, "lblDriveBuffer", QStringLiteral("0"),
                                   twips(6300, 1920, 1980, 285));

    advancedFrame_ = frame(this, "frmAdvancedOptions", QStringLiteral("Geavanceerde opties"),
                           twips(60, 4110, 8400, 1965));
    label(advancedFrame_, "Label2", QStringLiteral("Drive writing method: "),
          twips(120, 270, 3000, 255));
    autoMethodOption_ =
        button<QRadioButton>(advancedFrame_, "optWriteMethodAuto",
                             QStringLiteral("AUTO (Recommended)"), twips(240, 570, 3000, 285));
    manualMethodOption_ =
        button<QRadioButton>(advancedFrame_, "optWriteMethodManual", QStringLiteral("Manual:"),
                             twips(240, 900, 1095, 285));
    manualMethodList_ = dropDown(
        advancedFrame_, "cmbManualWriteMethod",
        QStringLiteral("Select the write  method from this list recommended only if your drive is "
                       "old or exotic model and it is don't write using write method AUTO."),
        twips(1395, 870, 4800, 315));
    QLabel* note = label(
        advancedFrame_, "Label3",
        QStringLiteral("(It is strongly recommended to change these settings only if you have an "
                       "old model of CD drive or in case it is not fully MMC-compliant and writing "
                       "process does not completes successfully using default autodetect "
                       "setting.)"),
        twips(120, 1230, 8160, 675));
    note->setWordWrap(true);
    cdTextBox_ = button<QCheckBox>(advancedFrame_, "chkCdText", QStringLiteral("CD-TEXT schrijven"),
                                   twips(4200, 270, 3900, 285));
    verifyBox_ =
        button<QCheckBox>(advancedFrame_, "chkVerify", QStringLiteral("Controleren na schrijven"),
                          twips(4200, 570, 3900, 285));
    const QString verifyWhy = QStringLiteral("Leest de CD na het schrijven terug en vergelijkt "
                                             "elke track met wat geschreven is.");
    verifyBox_->setToolTip(verifyWhy);
    verifyBox_->setAccessibleDescription(verifyWhy);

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
    advancedButton_->setText(QStringLiteral("Geavanceerd >>"));
    advancedButton_->setAccessibleName(advancedButton_->text());
    manualMethodList_->clear();
    manualMethodList_->addItems(
        {QStringLiteral("Method 1: simple raw writing"),
         QStringLiteral("Method 2: forcing unit access"),
         QStringLiteral("Method 3: synchronizing cash"),
         QStringLiteral("Method 4: switching off OPC (i.e. some Lite-Ons)")});
    selectManualMethod(0);
    writer().setWriteMethod(0);
}

void frmWrite::setVisible(bool visible) {
    const bool showing = visible && !isVisible();
    QDialog::setVisible(visible);
    if (showing && isVisible())
        Activate();
}

void frmWrite::Activate() {
    LoadWriterSettings();
    LoadSpeedCombo();
}

void frmWrite::LoadWriterSettings() {
    setStatus(statusLabel_, QString());
    setStatus(elapsedTimeLabel_, QStringLiteral("00:00:00"));
    setStatus(phaseLabel_, QString());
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
    setStatus(statusLabel_, QString());
    cancelButton_->setEnabled(true);
    EnableOptions(true);
}

void frmWrite::BlinkStatus(const QString& text) {
    if (const auto line = blinkingStatus_.step(text, services_.clock.now()))
        setStatus(statusLabel_, *line);
    letEventsRun();
}

// Inside the handling of a progress report the events wait for the event loop: a report
// must never come in while the one before it is still being handled.
void frmWrite::letEventsRun() {
    if (!handlingProgress_)
        QCoreApplication::processEvents();
}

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
    cdTextBox_->setToolTip(why);
    cdTextBox_->setAccessibleDescription(why);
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

void frmWrite::chkFinalizeCD_Click() {
    writer().setFinalizeDisc(finalizeBox_->isChecked());
    const QSignalBlocker quiet(finalizeBox_);
    finalizeBox_->setChecked(writer().FinalizeDisc());
}

void frmWrite::cmdAdvanced_Click() {
    const int change = advancedFrame_->height() + AdvancedPanelMarginTwips / TwipsPerPixel;
    if (!advancedShown_) {
        setFixedHeight(height() + change);
        advancedShown_ = true;
        advancedButton_->setText(QStringLiteral("<< Standaard"));
    } else {
        setFixedHeight(height() - change);
        advancedShown_ = false;
        advancedButton_->setText(QStringLiteral("Geavanceerd >>"));
    }
    advancedButton_->setAccessibleName(advancedButton_->text());
}

void frmWrite::optWriteMethodAuto_Click() {
    manualMethodList_->setEnabled(false);
    writer().setWriteMethod(0);
}

void frmWrite::optWriteMethodManual_Click() {
    if (writer().WriteMode() != 0) {
        services_.messages.show(this, QStringLiteral("Handmatige schrijf-methode is enkel "
                                                     "beschikbaar voor Track-At-Once "
                                                     "schrijfmethode !"));
        selectWriteMethodAuto();
        return;
    }
    manualMethodList_->setEnabled(true);
    writer().setWriteMethod(manualMethodList_->currentIndex() + 1);
}

void frmWrite::cmbManualWriteMethod_Click() {
    writer().setWriteMethod(manualMethodList_->currentIndex() + 1);
}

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

void frmWrite::setStatus(QLabel* label, const QString& text) {
    label->setText(text);
    label->setAccessibleName(text);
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
    if (host_.errOperation()) {
        EndWrite();
        return;
    }
    showElapsed();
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
    setStatus(statusLabel_, QStringLiteral("Start writing CD. Wait, please..."));
    writeStart_ = services_.clock.now();
    blinkingStatus_.forgetLastChange();
}

void frmWrite::showElapsed() {
    writeElapsedMs_ = writeStart_.msecsTo(services_.clock.now());
    setStatus(elapsedTimeLabel_, ElapsedTime::text(writeElapsedMs_));
}

void frmWrite::OperationProgress(short percent) {
    // A report that comes by while the cancel runs belongs to the write being given up.
    if (cancelling_)
        return;
    const QScopedValueRollback<bool> handling(handlingProgress_, true);
    if (host_.errOperation() || !writing_) {
        EndWrite();
        return;
    }
    showElapsed();
    switch (writer().CurrentOperation()) {
    case CdWriter::OperationWritingTracks:
        ShowWriteProgress(percent);
        break;
    case CdWriter::OperationClosing:
        ShowCloseProgress(percent);
        break;
    case CdWriter::OperationIdle:
        EndStalledWrite();
        break;
    default:
        break;
    }
    // The pending events run when this report returns to the event loop it came from;
    // run here, they could hand the next report in while this one is still on the stack.
}

void frmWrite::ShowWriteProgress(short percent) {
    const QString track = WriteProgressTexts::trackName(trackPrefix_, writer().CurrentTrack());
    setStatus(operationLabel_, QStringLiteral("Write CD"));
    setStatus(phaseLabel_, perTrackDisplay_ ? track : QStringLiteral("Session 01"));

    const int phase = writer().WritePhase();
    if (const auto status =
            WriteProgressTexts::writeStatus(phase, perTrackDisplay_, writer().TrackFile(), track))
        setStatus(statusLabel_, *status);
    if (phase == CdWriter::PhaseAnalysing) {
        writeProgress_->setValue(WriteProgressTexts::clampPercent(percent));
        return;
    }
    if (phase == CdWriter::PhaseWriting && !cancelButton_->isEnabled() && percent > 1)
        cancelButton_->setEnabled(true);

    writeProgress_->setValue(WriteProgressTexts::clampPercent(percent));
    setStatus(estimatedBlocksLabel_, QString::number(writer().EstimatedBlocks()));
    setStatus(writtenBlocksLabel_, QString::number(writer().WrittenBlocks()));
    setStatus(driveBufferLabel_, QString::number(writer().DriveBufferUsage()));
}

void frmWrite::ShowCloseProgress(short percent) {
    setStatus(phaseLabel_, QStringLiteral("Lead-Out"));
    writeProgress_->setValue(100);
    setCursor(Qt::WaitCursor);
    BlinkStatus(WriteProgressTexts::closingText(finalizeRequested_));
    cancelButton_->setEnabled(false);
    setStatus(operationLabel_, QStringLiteral("Finaliseert CD"));
    setStatus(writtenBlocksLabel_, QString::number(writer().WrittenBlocks()));
    if (percent == 100) {
        setStatus(statusLabel_, QString());
        services_.messages.show(this, QStringLiteral("CD is geschreven !"));
        EndWrite();
        // The outcome of the check, when one ran, stays on the status line.
        const QString verified = writer().VerifyReport();
        if (!verified.isEmpty())
            setStatus(statusLabel_, verified);
        if (host_.NextDiscOfSet())
            cmdWrite_Click();
    }
}

// The writer is idle again but never reported the end of the closing operation: the
// dialog would wait for it forever, with "Annuleren" disabled. End the write and tell the
// user the CD may be incomplete.
void frmWrite::EndStalledWrite() {
    setStatus(statusLabel_, QString());
    services_.messages.show(this, QStringLiteral("Het schrijven is gestopt voordat de CD klaar "
                                                 "was. De CD is mogelijk niet volledig "
                                                 "geschreven."));
    EndWrite();
}

void frmWrite::CancelWrite() {
    cancelButton_->setEnabled(false);
    setStatus(operationLabel_, QStringLiteral("Annuleert ..."));
    repaint();
    {
        const QScopedValueRollback<bool> quiet(cancelling_, true);
        letEventsRun();
        writer().AbortOperation();
    }
    EndWrite();
}

void frmWrite::EndWrite() {
    setStatus(phaseLabel_, QString());
    setStatus(statusLabel_, QString());
    setStatus(elapsedTimeLabel_, QStringLiteral("00:00:00"));
    setStatus(operationLabel_, QStringLiteral("Idle"));
    for (QLabel* counter : {estimatedBlocksLabel_, writtenBlocksLabel_, driveBufferLabel_})
        setStatus(counter, QStringLiteral("0"));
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
