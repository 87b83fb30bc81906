#include "cdwriter/frmChooseRecorder.h"

#include "burn/api/CdWriter.h"
#include "cdwriter/rules/DiscDialogTexts.h"
#include "ui/Controls.h"
#include "ui/Twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

// The dialog shows no messages and opens no dialogs; it takes the services like every CD
// dialog does.
frmChooseRecorder::frmChooseRecorder(CdWriterHost& host, CdServices, QWidget* parent)
    : UnloadOnCloseDialog(parent), host_(host) {
    Controls::makeFixedDialog(*this, u"frmChooseRecorder"_s, u"Kies Schrijver"_s,
                              Twips::size(4365, 1770));
    Controls::useDialogFont(*this);

    driveLetterLabel_ = Controls::valueLabel(this, u"lblDriveLetter"_s, QString(),
                                             Twips::rect(120, 135, 1095, 315), Qt::AlignHCenter);
    driveList_ =
        Controls::dropDown(this, u"cmbDrive"_s, QString(), Twips::rect(1290, 120, 2955, 330));

    propertiesFrame_ = Controls::frame(this, u"frmProperties"_s, u"Eigenschappen"_s,
                                       Twips::rect(120, 570, 2895, 1080));
    bufferSizeCaption_ = Controls::label(propertiesFrame_, u"Label9"_s, u"Buffer grootte :"_s,
                                         Twips::rect(120, 330, 1395, 255));
    bufferSizeValue_ = Controls::label(propertiesFrame_, u"lblDriveBufferSize"_s, u"0"_s,
                                       Twips::rect(1575, 330, 1215, 255));
    burnProofCaption_ = Controls::label(propertiesFrame_, u"Label3"_s, u"Burn-Proof:"_s,
                                        Twips::rect(120, 690, 1395, 255));
    burnProofCaption_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    burnProofValue_ = Controls::label(propertiesFrame_, u"lblDriveBurnProof"_s, QString(),
                                      Twips::rect(1575, 690, 1215, 255));
    okButton_ = Controls::button(this, u"cmdOK"_s, u"OK"_s, Twips::rect(3120, 1260, 1125, 375));
    okButton_->setDefault(true);

    // currentIndexChanged covers selections from code and changes by the user; activated
    // covers the user choosing the entry that is already selected.
    connect(driveList_, &QComboBox::currentIndexChanged, this, &frmChooseRecorder::cmbDrive_Click);
    connect(driveList_, &QComboBox::activated, this, &frmChooseRecorder::cmbDrive_Click);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);

    buildDriveList();
}

void frmChooseRecorder::buildDriveList() {
    CdWriter& writer = host_.pWriter();
    // Adding the first entry changes the combo box's index and so calls cmbDrive_Click; without
    // this flag that would select drive 1 in the middle of the loop.
    buildingList_ = true;
    driveList_->clear();
    const int driveCount = writer.DriveCount();
    if (driveCount <= 0) {
        // Has to be reset on this early way out too, or later selections would be ignored.
        buildingList_ = false;
        return;
    }
    // Read before the loop, which overwrites the current drive.
    const int kept = writer.CurrentDrive();
    for (int drive = 1; drive <= driveCount; ++drive) {
        // The getters below take no drive number, so the drive they describe must be current
        // first.
        writer.setCurrentDrive(drive);
        driveList_->addItem(DiscDialogTexts::driveEntryText(
            writer.DriveVendor(), writer.DriveProduct(), writer.DriveRevision()));
    }
    // The combo box selects its first entry by itself; a drop-down list starts without one.
    driveList_->setCurrentIndex(-1);
    buildingList_ = false;
    // With the flag down, this selection restores the kept drive. With three drives and drive 2
    // kept, the loop ends on 3, index 1 leads to SelectDrive(2), and that sets 2 again.
    driveList_->setCurrentIndex(kept - 1);
}

void frmChooseRecorder::cmbDrive_Click(int index) {
    driveList_->setAccessibleName(driveList_->currentText());
    if (buildingList_ || index < 0)
        return;
    SelectDrive(index + 1);
}

void frmChooseRecorder::SelectDrive(int drive) {
    CdWriter& writer = host_.pWriter();
    // Choosing a new entry emits both connected signals; the second call finds the drive already
    // current and ends here, so the disc is not refreshed twice.
    if (writer.CurrentDrive() == drive)
        return;
    writer.setCurrentDrive(drive);
    ShowDriveProperties();
    host_.RefreshDiscInfo();
}

void frmChooseRecorder::ShowDriveProperties() {
    const CdWriter& writer = host_.pWriter();
    Controls::setText(driveLetterLabel_, writer.DriveLetter());
    Controls::setText(bufferSizeValue_, DiscDialogTexts::driveBufferSizeText(
                                            writer.DriveBufferSize(), QLocale::system()));
    Controls::setText(burnProofValue_, DiscDialogTexts::burnProofText(writer.DriveBurnProof()));
}

void frmChooseRecorder::showEvent(QShowEvent* event) {
    UnloadOnCloseDialog::showEvent(event);
    repaint();
    ShowDriveProperties();
}
