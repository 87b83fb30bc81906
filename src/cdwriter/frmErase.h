// The erase dialog "Wissen": erases the CD-RW in the current recorder, quickly or fully,
// and shows a running clock and a blinking status while the writer works. The program has
// no timers: the clock and the blinking advance when the CD writer window passes on a
// progress event (OperationProgress, while the writer's CurrentOperation is 1).
//
// The end of an erase (progress of 100 or more, or an error) hides the dialog and keeps it,
// with the chosen erase kind, for the next erase. The close box unloads it (see
// UnloadOnCloseDialog), except while an erase runs: then it only hides the dialog, the erase
// goes on, its progress still has to be passed to this dialog, and its end still has the CD
// writer window read the disc again; unloaded() follows that end.
//
// The CD writer window creates it owned by itself, runs it modally through its DialogRunner
// from EraseDisc, and passes progress to the dialog it keeps until that one is unloaded.
#pragma once

#include "cdwriter/CdWriterHost.h"
#include "cdwriter/UnloadOnCloseDialog.h"
#include "cdwriter/rules/BlinkingStatus.h"

#include <QDateTime>

class QLabel;
class QPushButton;
class QRadioButton;

class frmErase : public UnloadOnCloseDialog {
    Q_OBJECT
public:
    frmErase(CdWriterHost& host, CdServices services, QWidget* parent = nullptr);

    // The writer's progress of the running erase, in percent.
    void OperationProgress(short percent);
    // Shows the time since the erase started, advances the blinking status and, while the
    // dialog is shown, lets pending window events run.
    void ShowEraseTime();

    bool isErasing() const { return state_ != State::Idle; }

protected:
    void showEvent(QShowEvent* event) override;
    bool workRunning() const override { return isErasing(); }

private:
    enum class State { Idle, Erasing, Finishing };

    void cmdErase_Click();
    void EndErase();
    void BlinkStatus(const QString& text);
    void writerErrorDuringErase();

    CdWriterHost& host_;
    CdServices services_;
    State state_ = State::Idle;
    QDateTime eraseStart_;
    BlinkingStatus blinkingStatus_;

    QRadioButton* quickEraseOption_;
    QRadioButton* fullEraseOption_;
    QPushButton* eraseButton_;
    QLabel* elapsedTimeLabel_;
    QLabel* statusCaption_;
    QLabel* statusLabel_;
    // Shown while an erase runs: libburn cannot stop one, the drive finishes it on its own.
    QLabel* cannotStopLabel_;
};
