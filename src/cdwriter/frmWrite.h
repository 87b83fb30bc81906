// The write dialog: the write options (finalize, test write, speed, write method), the
// speed probe on every show, and the run of a write with its progress display. Every
// option lives in the writer; the dialog writes a setting as soon as it changes and reads
// the settings back whenever it is shown. It is created once and only hidden afterwards;
// creating it resets the writer's write method to automatic.
#pragma once

#include "cdwriter/CdWriterHost.h"

#include <QDateTime>
#include <QDialog>

class CdWriter;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

class frmWrite : public QDialog {
    Q_OBJECT
public:
    frmWrite(CdWriterHost& host, CdServices services, QWidget* parent = nullptr);

    // Takes the progress of the running write; the CD writer window calls it for every
    // OperationProgress of an operation other than erasing.
    void OperationProgress(short percent);
    // Rebuilds the speed list by asking the writer for each speed from 64 down to 1.
    void LoadSpeedCombo();

    // True from the moment StartWrite returned without an error until the write ended.
    bool isWriting() const { return writing; }

    // Every show runs the activation (settings read back, speed probe) once the window
    // is on screen.
    void setVisible(bool visible) override;
    // Escape and the window manager's close act only where "Annuleren" would close.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CdWriter& writer();
    void buildControls();
    void Load();
    void Activate();

    void LoadWriterSettings();
    void EnableOptions(bool enabled);
    void BlinkStatus(const QString& text);
    void letEventsRun();

    void PrepareWrite();
    void ShowWriteProgress(short percent);
    void ShowCloseProgress(short percent);
    void CancelWrite();
    void EndWrite();
    void EndStalledWrite();
    void showElapsed();

    // Handlers; code that selects an entry, an option or a box state runs them as well.
    void cmbSpeed_Click();
    void chkFinalizeCD_Click();
    void cmdAdvanced_Click();
    void optWriteMethodAuto_Click();
    void optWriteMethodManual_Click();
    void cmbManualWriteMethod_Click();
    void chkCdText_Click();
    void chkVerify_Click();
    void cmdCancel_Click();
    void cmdWrite_Click();

    void selectSpeed(int index);
    void setFinalizeChecked(bool checked);
    void selectWriteMethodAuto();
    void selectWriteMethodManual();
    void selectManualMethod(int index);
    // The CD-TEXT box shows the writer's setting; Track-At-Once writes no CD-TEXT.
    void showCdTextOption();
    void setStatus(QLabel* label, const QString& text);
    void setCaption(const QString& caption);

    CdWriterHost& m_host;
    CdServices m_services;

    QGroupBox* Frame1 = nullptr;
    QCheckBox* chkFinalizeCD = nullptr;
    QCheckBox* chkTestWrite = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cmbSpeed = nullptr;
    QLabel* lblCDSpeed = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QPushButton* cmdWrite = nullptr;
    QPushButton* cmdAdvanced = nullptr;
    QPushButton* cmdCancel = nullptr;
    QGroupBox* frmProgress = nullptr;
    QLabel* lblStatus = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblDriveStatus = nullptr;
    QLabel* lblPhase = nullptr;
    QLabel* lblTime = nullptr;
    QLabel* lblDriveEstBlocks = nullptr;
    QLabel* lblDriveWriteBlocks = nullptr;
    QLabel* lblDriveBuffer = nullptr;
    QGroupBox* frmAdvancedOptions = nullptr;
    QRadioButton* optWriteMethodAuto = nullptr;
    QRadioButton* optWriteMethodManual = nullptr;
    QComboBox* cmbManualWriteMethod = nullptr;
    QCheckBox* chkCdText = nullptr;
    QCheckBox* chkVerify = nullptr;

    bool writing = false;
    bool handlingProgress = false; // a progress report is being handled
    bool cancelling = false;       // CancelWrite waits for the writer
    bool advancedShown = false;
    bool finalizeRequested = false;
    QDateTime writeStart;
    qint64 writeElapsedMs = 0;
    QDateTime lastBlink; // invalid: no change yet in this probe or write
    bool blinkBlank = false;
    QString trackPrefix;
    bool perTrackDisplay = false;
};
