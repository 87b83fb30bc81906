// The disc information dialog "Schijf Info": type, status and used space of the disc in the
// current recorder, and its ATIP capacity, manufacturer and dye. Showing it does not read the
// disc; "Ververs" does. From it the user can also erase (through the CD writer window's
// EraseDisc) and eject.
//
// OK hides the dialog and keeps it; the close box unloads it (see UnloadOnCloseDialog).
// The CD writer window runs it modally through its DialogRunner, without an owner window.
#pragma once

#include "cdwriter/CdWriterHost.h"
#include "cdwriter/UnloadOnCloseDialog.h"

class QGroupBox;
class QLabel;
class QPushButton;

class frmDiscInfo : public UnloadOnCloseDialog {
    Q_OBJECT
public:
    frmDiscInfo(CdWriterHost& host, CdServices services, QWidget* parent = nullptr);

    // Shows the values the writer read last.
    void ShowDiscInfo();
    // Has the CD writer window read the disc again, then shows it.
    void ReloadDiscInfo();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cmdErase_Click();
    void cmdEject_Click();

    CdWriterHost& host_;

    QGroupBox* discTotalsFrame_;
    QLabel* typeCaption_;
    QLabel* typeValue_;
    QLabel* statusCaption_;
    QLabel* statusValue_;
    QLabel* usedSpaceCaption_;
    QLabel* usedSpaceValue_;
    QGroupBox* atipFrame_;
    QLabel* totalSpaceCaption_;
    QLabel* totalSpaceValue_;
    QLabel* manufacturerCaption_;
    QLabel* manufacturerValue_;
    QLabel* dyeTypeCaption_;
    QLabel* dyeTypeValue_;
    QPushButton* refreshButton_;
    QPushButton* eraseButton_;
    QPushButton* ejectButton_;
    QPushButton* okButton_;
};
