// The recorder dialog "Kies Schrijver": lists the writers the component found, makes the
// chosen one the component's current drive and shows its letter, buffer size and
// buffer-underrun protection. The current drive lives in the component; list entry k is
// drive k + 1.
//
// The list is built once, when the dialog is created. OK hides the dialog and keeps it, so
// the next showing shows the same list; the close box unloads it (see UnloadOnCloseDialog:
// the owner drops it then, and the next dialog it creates builds the list again).
// The owner runs it modally through its DialogRunner, without an owner window.
#pragma once

#include "cdwriter/CdWriterHost.h"
#include "cdwriter/UnloadOnCloseDialog.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class frmChooseRecorder : public UnloadOnCloseDialog {
    Q_OBJECT
public:
    frmChooseRecorder(CdWriterHost& host, CdServices services, QWidget* parent = nullptr);

    // Makes drive `drive` (1-based) current unless it already is, then shows its properties
    // and has the CD writer window read the disc again.
    void SelectDrive(int drive);
    void ShowDriveProperties();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildDriveList();
    void cmbDrive_Click(int index);

    CdWriterHost& host_;
    bool buildingList_ = false;

    QLabel* driveLetterLabel_;
    QComboBox* driveList_;
    QGroupBox* propertiesFrame_;
    QLabel* bufferSizeCaption_;
    QLabel* bufferSizeValue_;
    QLabel* burnProofCaption_;
    QLabel* burnProofValue_;
    QPushButton* okButton_;
};
