// The access-denied dialog "Access to CD/DVD drives is denied": names the drives the scan
// could not open and explains why that may be so. The drive text is read from the component
// when the dialog is created; OK hides the dialog and keeps it (a later showing shows the
// text read the first time), the close box unloads it (see UnloadOnCloseDialog).
// The CD writer window runs it modally, owned by the window, and only for a non-empty text.
#pragma once

#include "cdwriter/CdWriterHost.h"
#include "cdwriter/UnloadOnCloseDialog.h"

class QFrame;
class QLabel;
class QPushButton;

class frmWarning : public UnloadOnCloseDialog {
    Q_OBJECT
public:
    frmWarning(CdWriterHost& host, CdServices services, QWidget* parent = nullptr);

private:
    QLabel* introText_;
    QLabel* deniedDrivesLabel_;
    QFrame* reasonsPanel_;
    QLabel* reasonsHeading_;
    QLabel* driveOccupiedReason_;
    QLabel* driveOccupiedSolutionHeading_;
    QLabel* driveOccupiedSolution_;
    QLabel* adminDeniedReason_;
    QLabel* adminDeniedSolutionHeading_;
    QLabel* adminDeniedSolution_;
    QLabel* controlPanelStep_;
    QLabel* administrativeToolsStep_;
    QLabel* localSecurityPolicyStep_;
    QLabel* securityOptionsStep_;
    QLabel* restrictAccessStep_;
    QPushButton* okButton_;
};
