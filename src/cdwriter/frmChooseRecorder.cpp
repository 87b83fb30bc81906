/*
 * Lays out the recorder dialog, fills its combo box by making one drive after another current, and
 * turns a selection into a change of drive. A selection runs from the combo box through
 * cmbDrive_Click to SelectDrive, which sets the drive, shows its properties and has the host
 * refresh the disc data. While the list is being filled, buildingList_ stops that path.
 */
#include "cdwriter/frmChooseRecorder.h"

#include "burn/api/CdWriter.h"
#include "cdwriter/DiscDialogControls.h"
#include "cdwriter/DiscDialogTexts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;
using DiscDialogControls::twips;

// The dialog shows no messages and opens no dialogs; it takes the services like every CD
// dialog does.
frmChooseRecorder::frmChooseRecorder(CdWriterHost& host, CdServices, QWidget* parent)
    : UnloadOnCloseDialog(parent), host_(host) {
    DiscDialogControls::makeFixedDialog(*this, u"frmChooseRecorder"_s, u"Kies Schrijver"_s, 4365,
                                        1770);

    driveLetterLabel_ = DiscDialogControls::addValueLabel(
        this, u"lblDriveLetter"_s, QString(), twips(120, 135, 1095, 315), Qt::AlignHCenter);
    driveList_ = new QComboBox(this);
    driveList_->setObjectName(u"cmbDrive"_s);
    driveList_->setGeometry(twips(1290, 120, 2955, 330));

    propertiesFrame_ = DiscDialogControls::addFrame(this, u"frmProperties"_s, u"Eigenschappen"_s,
                                                    twips(120, 570, 2895, 1080));
    bufferSizeCaption_ = DiscDialogControls::addLabel(
        propertiesFrame_, u"Label9"_s, u"Buffer grootte :"_s, twips(120, 330, 1395, 255));
    bufferSizeValue_ = DiscDialogControls::addLabel(propertiesFrame_, u"lblDriveBufferSize"_s,
                                                    u"0"_s, twips(1575, 330, 1215, 255));
    burnProofCaption_ = DiscDialogControls::addLabel(propertiesFrame_, u"Label3"_s,
                                                     u"Burn-Proof:"_s, twips(120, 690, 1395, 255));
    burnProofCaption_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    burnProofValue_ = DiscDialogControls::addLabel(propertiesFrame_, u"lblDriveBurnProof"_s,
                                                   QString(), twips(1575, 690, 1215, 255));
    okButton_ =
        DiscDialogControls::addButton(this, u"cmdOK"_s, u"OK"_s, twips(3120, 1260, 1125, 375));
    okButton_->setDefault(true);

    // currentIndexChanged covers selections from code and changes by the user; activated
    // covers the user choosing the entry that is already selected.
    connect(driveList_, &QComboBox::currentIndexChanged, this, &frmChooseRecorder::cmbDrive_Click);
    connect(driveList_, &QComboBox::activated, this, &frmChooseRecorder::cmbDrive_Click);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);

    // Has to come last: restoring the selection can run through cmbDrive_Click into
    // ShowDriveProperties, which writes to the labels created above.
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
    DiscDialogControls::setText(driveLetterLabel_, writer.DriveLetter());
    DiscDialogControls::setText(bufferSizeValue_, DiscDialogTexts::driveBufferSizeText(
                                                      writer.DriveBufferSize(), QLocale::system()));
    DiscDialogControls::setText(burnProofValue_,
                                DiscDialogTexts::burnProofText(writer.DriveBurnProof()));
}

void frmChooseRecorder::showEvent(QShowEvent* event) {
    UnloadOnCloseDialog::showEvent(event);
    repaint();
    ShowDriveProperties();
}
