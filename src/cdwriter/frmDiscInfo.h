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

    CdWriterHost& m_host;

    QGroupBox* Frame2;
    QLabel* Label11;
    QLabel* lblCDType;
    QLabel* Label3;
    QLabel* lblCDStatus;
    QLabel* Label13;
    QLabel* lblCDUsedSpace;
    QGroupBox* Frame1;
    QLabel* Label8;
    QLabel* lblCDTotalSpace;
    QLabel* Label2;
    QLabel* lblCDManufacturer;
    QLabel* Label5;
    QLabel* lblCDDyeType;
    QPushButton* cmdRefresh;
    QPushButton* cmdErase;
    QPushButton* cmdEject;
    QPushButton* cmdOK;
};
