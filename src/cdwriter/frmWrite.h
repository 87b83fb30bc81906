// The write dialog: the write options (finalize, test write, speed, write method), the
// speed probe on every show, and the run of a write with its progress display. Every
// option lives in the writer; the dialog writes a setting as soon as it changes and reads
// the settings back whenever it is shown. It is created once and only hidden afterwards;
// creating it resets the writer's write method to automatic.
#pragma once

#include "cdwriter/CdWriterHost.h"
#include "cdwriter/rules/BlinkingStatus.h"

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
    bool isWriting() const { return writing_; }

    // Every show runs the activation (settings read back, speed probe) once the window
    // is on screen.
    void setVisible(bool visible) override;
    // Escape and the window manager's close act only where "Annuleren" would close.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // The application's quit (the end of the session, SIGTERM or SIGINT) cancels a running
    // write first, so that the quit can close the dialog and end the program.
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    // The lead-out; `completed` when the writer reported the disc written.
    void ShowCloseProgress(bool completed);
    void ShowVerifyProgress(short percent);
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
    void setCaption(const QString& caption);

    CdWriterHost& host_;
    CdServices services_;

    QGroupBox* writeOptionsFrame_ = nullptr;
    QCheckBox* finalizeBox_ = nullptr;
    QCheckBox* testWriteBox_ = nullptr;
    QGroupBox* speedFrame_ = nullptr;
    QLabel* speedCaption_ = nullptr;
    QComboBox* speedList_ = nullptr;
    QLabel* speedUnitLabel_ = nullptr;
    QProgressBar* speedProbeProgress_ = nullptr;
    QPushButton* writeButton_ = nullptr;
    QPushButton* advancedButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QGroupBox* progressFrame_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QProgressBar* writeProgress_ = nullptr;
    QLabel* operationLabel_ = nullptr;
    QLabel* phaseLabel_ = nullptr;
    QLabel* elapsedTimeLabel_ = nullptr;
    QLabel* estimatedBlocksLabel_ = nullptr;
    QLabel* writtenBlocksLabel_ = nullptr;
    QLabel* driveBufferLabel_ = nullptr;
    QGroupBox* advancedFrame_ = nullptr;
    QRadioButton* autoMethodOption_ = nullptr;
    QRadioButton* manualMethodOption_ = nullptr;
    QComboBox* manualMethodList_ = nullptr;
    QCheckBox* cdTextBox_ = nullptr;
    QCheckBox* verifyBox_ = nullptr;

    bool writing_ = false;
    bool handlingProgress_ = false; // a progress report is being handled
    bool cancelling_ = false;       // CancelWrite waits for the writer
    bool advancedShown_ = false;
    bool finalizeRequested_ = false;
    QDateTime writeStart_;
    qint64 writeElapsedMs_ = 0;
    BlinkingStatus blinkingStatus_;
    QString trackPrefix_;
    bool perTrackDisplay_ = false;
};
