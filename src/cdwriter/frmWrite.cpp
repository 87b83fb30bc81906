#include "cdwriter/frmWrite.h"

#include "burn/api/CdWriter.h"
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
    : QDialog(parent), m_host(host), m_services(services) {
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
    return m_host.pWriter();
}

void frmWrite::buildControls() {
    Frame1 = frame(this, "Frame1", QStringLiteral("Schrijfopties"), twips(60, 60, 4140, 1335));
    chkFinalizeCD = button<QCheckBox>(Frame1, "chkFinalizeCD",
                                      QStringLiteral("Finaliseer de CD (de CD wordt afgesloten)"),
                                      twips(150, 330, 3930, 375));
    chkTestWrite =
        button<QCheckBox>(Frame1, "chkTestWrite", QStringLiteral("Schrijftest uitvoeren"),
                          twips(150, 780, 3930, 375));

    Frame2 = frame(this, "Frame2", QStringLiteral("Snelheidsopties"), twips(4260, 60, 2550, 1335));
    Label1 = label(Frame2, "Label1", QStringLiteral("Snelheid :"), twips(120, 360, 840, 255));
    cmbSpeed =
        dropDown(Frame2, "cmbSpeed", QStringLiteral("Burn Speed"), twips(1020, 300, 1380, 315));
    lblCDSpeed = label(Frame2, "lblCDSpeed", QStringLiteral("(CD 1x = 176 400 bytes/sec)"),
                       twips(120, 840, 2400, 255));
    ProgressBar2 = place(new QProgressBar(this), "ProgressBar2", twips(4320, 1230, 2430, 120));
    ProgressBar2->setRange(0, 100);
    ProgressBar2->setValue(0);
    ProgressBar2->setTextVisible(false);
    ProgressBar2->hide();

    cmdWrite = button<QPushButton>(this, "cmdWrite", QStringLiteral("Schrijf"),
                                   twips(6870, 120, 1590, 375));
    cmdAdvanced = button<QPushButton>(this, "cmdAdvanced", QStringLiteral("Geavanceerd >>"),
                                      twips(6870, 570, 1590, 375));
    cmdCancel = button<QPushButton>(this, "cmdCancel", QStringLiteral("Annuleren"),
                                    twips(6870, 1020, 1590, 375));
    for (QPushButton* each : {cmdWrite, cmdAdvanced, cmdCancel})
        each->setAutoDefault(false);

    frmProgress =
        frame(this, "frmProgress", QStringLiteral("Voortgang"), twips(60, 1455, 8400, 2610));
    lblStatus =
        label(frmProgress, "lblStatus", QStringLiteral("SCHRIJFT : C:\\My Music\\Track 01.mp3"),
              twips(120, 270, 8160, 315));
    lblStatus->setFrameShape(QFrame::Box);
    lblStatus->setAlignment(Qt::AlignCenter);
    lblStatus->setAutoFillBackground(true);
    QPalette statusColours = lblStatus->palette();
    statusColours.setColor(QPalette::Window, QColor(64, 64, 64));
    statusColours.setColor(QPalette::WindowText, QColor(255, 255, 0));
    lblStatus->setPalette(statusColours);
    ProgressBar1 = place(new QProgressBar(frmProgress), "ProgressBar1", twips(120, 660, 8160, 255));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    label(frmProgress, "Label7", QStringLiteral("Bewerking :"), twips(120, 1080, 1575, 285));
    lblDriveStatus = valueLabel(frmProgress, "lblDriveStatus", QStringLiteral("Idle"),
                                twips(1755, 1080, 2205, 285));
    label(frmProgress, "Label33", QStringLiteral("Bewerkings-fase :"), twips(120, 1500, 1575, 285));
    lblPhase = valueLabel(frmProgress, "lblPhase", QString(), twips(1755, 1500, 2205, 285));
    label(frmProgress, "Label8", QStringLiteral("Schrijftijd :"), twips(120, 1920, 1575, 285));
    lblTime = valueLabel(frmProgress, "lblTime", QStringLiteral("00:00:00"),
                         twips(1755, 1920, 2205, 285));
    label(frmProgress, "Label27", QStringLiteral("Blokken berekend :"),
          twips(4260, 1080, 1980, 285));
    lblDriveEstBlocks = valueLabel(frmProgress, "lblDriveEstBlocks", QStringLiteral("0"),
                                   twips(6300, 1080, 1980, 285));
    label(frmProgress, "Label29", QStringLiteral("Blokken geschreven :"),
          twips(4260, 1500, 1980, 285));
    lblDriveWriteBlocks = valueLabel(frmProgress, "lblDriveWriteBlocks", QStringLiteral("0"),
                                     twips(6300, 1500, 1980, 285));
    label(frmProgress, "Label31", QStringLiteral("Buffer gebruik (%):"),
          twips(4260, 1920, 1980, 285));
    lblDriveBuffer = valueLabel(frmProgress, "lblDriveBuffer", QStringLiteral("0"),
                                twips(6300, 1920, 1980, 285));

    frmAdvancedOptions = frame(this, "frmAdvancedOptions", QStringLiteral("Geavanceerde opties"),
                               twips(60, 4110, 8400, 1965));
    label(frmAdvancedOptions, "Label2", QStringLiteral("Drive writing method: "),
          twips(120, 270, 3000, 255));
    optWriteMethodAuto =
        button<QRadioButton>(frmAdvancedOptions, "optWriteMethodAuto",
                             QStringLiteral("AUTO (Recommended)"), twips(240, 570, 3000, 285));
    optWriteMethodManual =
        button<QRadioButton>(frmAdvancedOptions, "optWriteMethodManual", QStringLiteral("Manual:"),
                             twips(240, 900, 1095, 285));
    cmbManualWriteMethod = dropDown(
        frmAdvancedOptions, "cmbManualWriteMethod",
        QStringLiteral("Select the write  method from this list recommended only if your drive is "
                       "old or exotic model and it is don't write using write method AUTO."),
        twips(1395, 870, 4800, 315));
    QLabel* note = label(
        frmAdvancedOptions, "Label3",
        QStringLiteral("(It is strongly recommended to change these settings only if you have an "
                       "old model of CD drive or in case it is not fully MMC-compliant and writing "
                       "process does not completes successfully using default autodetect "
                       "setting.)"),
        twips(120, 1230, 8160, 675));
    note->setWordWrap(true);
    chkCdText = button<QCheckBox>(frmAdvancedOptions, "chkCdText",
                                  QStringLiteral("CD-TEXT schrijven"), twips(4200, 270, 3900, 285));
    chkVerify =
        button<QCheckBox>(frmAdvancedOptions, "chkVerify",
                          QStringLiteral("Controleren na schrijven"), twips(4200, 570, 3900, 285));
    const QString verifyWhy = QStringLiteral("Leest de CD na het schrijven terug en vergelijkt "
                                             "elke track met wat geschreven is.");
    chkVerify->setToolTip(verifyWhy);
    chkVerify->setAccessibleDescription(verifyWhy);

    // User actions only; selections made from code call the handlers themselves.
    connect(cmbSpeed, &QComboBox::activated, this, [this] { cmbSpeed_Click(); });
    connect(chkFinalizeCD, &QCheckBox::clicked, this, [this] { chkFinalizeCD_Click(); });
    connect(chkCdText, &QCheckBox::clicked, this, [this] { chkCdText_Click(); });
    connect(chkVerify, &QCheckBox::clicked, this, [this] { chkVerify_Click(); });
    connect(cmdAdvanced, &QPushButton::clicked, this, [this] { cmdAdvanced_Click(); });
    connect(optWriteMethodAuto, &QRadioButton::clicked, this,
            [this] { optWriteMethodAuto_Click(); });
    connect(optWriteMethodManual, &QRadioButton::clicked, this,
            [this] { optWriteMethodManual_Click(); });
    connect(cmbManualWriteMethod, &QComboBox::activated, this,
            [this] { cmbManualWriteMethod_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdWrite, &QPushButton::clicked, this, [this] { cmdWrite_Click(); });
}

// ---- loading, activation and the options ----

void frmWrite::Load() {
    writing = false;
    advancedShown = false;
    selectWriteMethodAuto();
    cmbManualWriteMethod->setEnabled(false);
    cmdAdvanced->setText(QStringLiteral("Geavanceerd >>"));
    cmdAdvanced->setAccessibleName(cmdAdvanced->text());
    cmbManualWriteMethod->clear();
    cmbManualWriteMethod->addItems(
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
    setStatus(lblStatus, QString());
    setStatus(lblTime, QStringLiteral("00:00:00"));
    setStatus(lblPhase, QString());
    trackPrefix = QStringLiteral("Track ");
    lastBlink = QDateTime();
    repaint();
    letEventsRun();

    if (writer().WriteMode() != 0) {
        cmbManualWriteMethod->setEnabled(false);
        selectWriteMethodAuto();
    }
    setFinalizeChecked(writer().FinalizeDisc());
    showCdTextOption();
    chkVerify->setChecked(writer().VerifyAfterWrite());

    const int method = writer().WriteMethod();
    if (method == 0) {
        selectWriteMethodAuto();
        cmbManualWriteMethod->setEnabled(false);
        return;
    }
    if (method >= 1 && method <= cmbManualWriteMethod->count())
        selectManualMethod(method - 1);
    repaint();
    letEventsRun();
    selectWriteMethodManual();
    cmbManualWriteMethod->setEnabled(true);
}

void frmWrite::LoadSpeedCombo() {
    EnableOptions(false);
    cmdCancel->setEnabled(false);
    lastBlink = QDateTime();
    blinkBlank = true;

    cmbSpeed->clear();
    ProgressBar2->show();
    lblCDSpeed->hide();
    setCursor(Qt::WaitCursor);
    for (int speed = HighestProbedSpeed; speed >= 1; --speed) {
        writer().setWriteSpeed(speed);
        ProgressBar2->setValue((HighestProbedSpeed - speed) * 100 / HighestProbedSpeed);
        if (writer().WriteSpeed() == speed)
            cmbSpeed->addItem(QString::number(speed));
        BlinkStatus(QStringLiteral("Bepaalt de CD schrijfsnelheid, even geduld AUB..."));
    }
    unsetCursor();
    if (cmbSpeed->count() > 0)
        selectSpeed(0);

    ProgressBar2->setValue(0);
    ProgressBar2->hide();
    lblCDSpeed->show();
    setStatus(lblStatus, QString());
    cmdCancel->setEnabled(true);
    EnableOptions(true);
}

void frmWrite::BlinkStatus(const QString& text) {
    const QDateTime now = m_services.clock.now();
    if (WriteProgressTexts::blinkDue(lastBlink, now)) {
        setStatus(lblStatus, blinkBlank ? text : QString());
        blinkBlank = !blinkBlank;
        lastBlink = now;
    }
    letEventsRun();
}

// Inside the handling of a progress report the events wait for the event loop: a report
// must never come in while the one before it is still being handled.
void frmWrite::letEventsRun() {
    if (!handlingProgress)
        QCoreApplication::processEvents();
}

void frmWrite::EnableOptions(bool enabled) {
    for (QWidget* option :
         std::initializer_list<QWidget*>{cmbSpeed, cmdWrite, chkTestWrite, chkFinalizeCD,
                                         cmdAdvanced, optWriteMethodAuto, optWriteMethodManual})
        option->setEnabled(enabled);
    if (optWriteMethodManual->isChecked())
        cmbManualWriteMethod->setEnabled(enabled);
    chkCdText->setEnabled(enabled && writer().WriteMode() != 0);
    chkVerify->setEnabled(enabled);
}

void frmWrite::showCdTextOption() {
    const bool trackAtOnce = writer().WriteMode() == 0;
    chkCdText->setChecked(writer().CdText());
    chkCdText->setEnabled(!trackAtOnce && cmdWrite->isEnabled());
    const QString why =
        trackAtOnce ? QStringLiteral("CD-TEXT kan alleen in Session-At-Once en Disc-At-Once "
                                     "geschreven worden; in Track-At-Once niet.")
                    : QStringLiteral("Schrijft de naam van de zender, de datum en de titel van "
                                     "elke track als CD-TEXT op de CD.");
    chkCdText->setToolTip(why);
    chkCdText->setAccessibleDescription(why);
}

void frmWrite::chkCdText_Click() {
    writer().setCdText(chkCdText->isChecked());
}

void frmWrite::chkVerify_Click() {
    writer().setVerifyAfterWrite(chkVerify->isChecked());
}

void frmWrite::cmbSpeed_Click() {
    writer().setWriteSpeed(cmbSpeed->currentText().toShort());
}

void frmWrite::chkFinalizeCD_Click() {
    writer().setFinalizeDisc(chkFinalizeCD->isChecked());
    const QSignalBlocker quiet(chkFinalizeCD);
    chkFinalizeCD->setChecked(writer().FinalizeDisc());
}

void frmWrite::cmdAdvanced_Click() {
    const int change = frmAdvancedOptions->height() + AdvancedPanelMarginTwips / TwipsPerPixel;
    if (!advancedShown) {
        setFixedHeight(height() + change);
        advancedShown = true;
        cmdAdvanced->setText(QStringLiteral("<< Standaard"));
    } else {
        setFixedHeight(height() - change);
        advancedShown = false;
        cmdAdvanced->setText(QStringLiteral("Geavanceerd >>"));
    }
    cmdAdvanced->setAccessibleName(cmdAdvanced->text());
}

void frmWrite::optWriteMethodAuto_Click() {
    cmbManualWriteMethod->setEnabled(false);
    writer().setWriteMethod(0);
}

void frmWrite::optWriteMethodManual_Click() {
    if (writer().WriteMode() != 0) {
        m_services.messages.show(this, QStringLiteral("Handmatige schrijf-methode is enkel "
                                                      "beschikbaar voor Track-At-Once "
                                                      "schrijfmethode !"));
        selectWriteMethodAuto();
        return;
    }
    cmbManualWriteMethod->setEnabled(true);
    writer().setWriteMethod(cmbManualWriteMethod->currentIndex() + 1);
}

void frmWrite::cmbManualWriteMethod_Click() {
    writer().setWriteMethod(cmbManualWriteMethod->currentIndex() + 1);
}

void frmWrite::cmdCancel_Click() {
    if (writing)
        CancelWrite();
    else
        QDialog::done(QDialog::Rejected);
}

// Escape and the window manager's close only leave the dialog as "Annuleren" would while
// that button may be used; a running write is cancelled only by the button itself.
void frmWrite::reject() {
    if (!writing && cmdCancel->isEnabled())
        QDialog::reject();
}

void frmWrite::closeEvent(QCloseEvent* event) {
    if (!writing && cmdCancel->isEnabled())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void frmWrite::selectSpeed(int index) {
    cmbSpeed->setCurrentIndex(index);
    cmbSpeed_Click();
}

// A check box runs its handler only when its state really changes.
void frmWrite::setFinalizeChecked(bool checked) {
    if (chkFinalizeCD->isChecked() == checked)
        return;
    chkFinalizeCD->setChecked(checked);
    chkFinalizeCD_Click();
}

void frmWrite::selectWriteMethodAuto() {
    optWriteMethodAuto->setChecked(true);
    optWriteMethodAuto_Click();
}

void frmWrite::selectWriteMethodManual() {
    optWriteMethodManual->setChecked(true);
    optWriteMethodManual_Click();
}

void frmWrite::selectManualMethod(int index) {
    cmbManualWriteMethod->setCurrentIndex(index);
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
    if (!m_host.DiscWritable())
        return;
    PrepareWrite();
    writer().StartWrite();
    if (m_host.errOperation()) {
        EndWrite();
        return;
    }
    showElapsed();
    writing = true;
}

void frmWrite::PrepareWrite() {
    EnableOptions(false);
    cmdWrite->setEnabled(false);
    repaint();

    writer().setTestWrite(chkTestWrite->isChecked());
    writer().setFinalizeDisc(chkFinalizeCD->isChecked());
    m_host.setErrOperation(false);
    finalizeRequested = chkFinalizeCD->isChecked();

    if (const auto caption =
            WriteProgressTexts::writeCaption(writer().WriteMethod(), writer().WriteMode())) {
        setCaption(caption->caption);
        perTrackDisplay = caption->perTrackDisplay;
        repaint();
    }

    writer().setWriteSpeed(cmbSpeed->count() > 0 ? cmbSpeed->currentText().toShort()
                                                 : SpeedWithoutProbeResult);
    cmdCancel->setEnabled(false);
    setStatus(lblStatus, QStringLiteral("Start writing CD. Wait, please..."));
    writeStart = m_services.clock.now();
    lastBlink = QDateTime();
}

void frmWrite::showElapsed() {
    writeElapsedMs = writeStart.msecsTo(m_services.clock.now());
    setStatus(lblTime, WriteProgressTexts::elapsedText(writeElapsedMs));
}

void frmWrite::OperationProgress(short percent) {
    // A report that comes by while the cancel runs belongs to the write being given up.
    if (cancelling)
        return;
    const QScopedValueRollback<bool> handling(handlingProgress, true);
    if (m_host.errOperation() || !writing) {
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
    const QString track = WriteProgressTexts::trackName(trackPrefix, writer().CurrentTrack());
    setStatus(lblDriveStatus, QStringLiteral("Write CD"));
    setStatus(lblPhase, perTrackDisplay ? track : QStringLiteral("Session 01"));

    const int phase = writer().WritePhase();
    if (const auto status =
            WriteProgressTexts::writeStatus(phase, perTrackDisplay, writer().TrackFile(), track))
        setStatus(lblStatus, *status);
    if (phase == CdWriter::PhaseAnalysing) {
        ProgressBar1->setValue(WriteProgressTexts::clampPercent(percent));
        return;
    }
    if (phase == CdWriter::PhaseWriting && !cmdCancel->isEnabled() && percent > 1)
        cmdCancel->setEnabled(true);

    ProgressBar1->setValue(WriteProgressTexts::clampPercent(percent));
    setStatus(lblDriveEstBlocks, QString::number(writer().EstimatedBlocks()));
    setStatus(lblDriveWriteBlocks, QString::number(writer().WrittenBlocks()));
    setStatus(lblDriveBuffer, QString::number(writer().DriveBufferUsage()));
}

void frmWrite::ShowCloseProgress(short percent) {
    setStatus(lblPhase, QStringLiteral("Lead-Out"));
    ProgressBar1->setValue(100);
    setCursor(Qt::WaitCursor);
    BlinkStatus(WriteProgressTexts::closingText(finalizeRequested));
    cmdCancel->setEnabled(false);
    setStatus(lblDriveStatus, QStringLiteral("Finaliseert CD"));
    setStatus(lblDriveWriteBlocks, QString::number(writer().WrittenBlocks()));
    if (percent == 100) {
        setStatus(lblStatus, QString());
        m_services.messages.show(this, QStringLiteral("CD is geschreven !"));
        EndWrite();
        // The outcome of the check, when one ran, stays on the status line.
        const QString verified = writer().VerifyReport();
        if (!verified.isEmpty())
            setStatus(lblStatus, verified);
        if (m_host.NextDiscOfSet())
            cmdWrite_Click();
    }
}

// The writer is idle again but never reported the end of the closing operation: the
// dialog would wait for it forever, with "Annuleren" disabled. End the write and tell the
// user the CD may be incomplete.
void frmWrite::EndStalledWrite() {
    setStatus(lblStatus, QString());
    m_services.messages.show(this, QStringLiteral("Het schrijven is gestopt voordat de CD klaar "
                                                  "was. De CD is mogelijk niet volledig "
                                                  "geschreven."));
    EndWrite();
}

void frmWrite::CancelWrite() {
    cmdCancel->setEnabled(false);
    setStatus(lblDriveStatus, QStringLiteral("Annuleert ..."));
    repaint();
    {
        const QScopedValueRollback<bool> quiet(cancelling, true);
        letEventsRun();
        writer().AbortOperation();
    }
    EndWrite();
}

void frmWrite::EndWrite() {
    setStatus(lblPhase, QString());
    setStatus(lblStatus, QString());
    setStatus(lblTime, QStringLiteral("00:00:00"));
    setStatus(lblDriveStatus, QStringLiteral("Idle"));
    for (QLabel* counter : {lblDriveEstBlocks, lblDriveWriteBlocks, lblDriveBuffer})
        setStatus(counter, QStringLiteral("0"));
    setCaption(QStringLiteral("Write"));
    ProgressBar1->setValue(0);
    m_host.RefreshDiscInfo();
    writing = false;
    cmdWrite->setEnabled(true);
    cmdCancel->setEnabled(true);
    m_host.setErrOperation(false);
    EnableOptions(true);
    LoadWriterSettings();
    unsetCursor();
}
