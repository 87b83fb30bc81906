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
    : UnloadOnCloseDialog(parent), m_host(host) {
    DiscDialogControls::makeFixedDialog(*this, u"frmChooseRecorder"_s, u"Kies Schrijver"_s, 4365,
                                        1770);

    lblDriveLetter = DiscDialogControls::addValueLabel(
        this, u"lblDriveLetter"_s, QString(), twips(120, 135, 1095, 315), Qt::AlignHCenter);
    cmbDrive = new QComboBox(this);
    cmbDrive->setObjectName(u"cmbDrive"_s);
    cmbDrive->setGeometry(twips(1290, 120, 2955, 330));

    frmProperties = DiscDialogControls::addFrame(this, u"frmProperties"_s, u"Eigenschappen"_s,
                                                 twips(120, 570, 2895, 1080));
    Label9 = DiscDialogControls::addLabel(frmProperties, u"Label9"_s, u"Buffer grootte :"_s,
                                          twips(120, 330, 1395, 255));
    lblDriveBufferSize = DiscDialogControls::addLabel(frmProperties, u"lblDriveBufferSize"_s,
                                                      u"0"_s, twips(1575, 330, 1215, 255));
    Label3 = DiscDialogControls::addLabel(frmProperties, u"Label3"_s, u"Burn-Proof:"_s,
                                          twips(120, 690, 1395, 255));
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblDriveBurnProof = DiscDialogControls::addLabel(frmProperties, u"lblDriveBurnProof"_s,
                                                     QString(), twips(1575, 690, 1215, 255));
    cmdOK = DiscDialogControls::addButton(this, u"cmdOK"_s, u"OK"_s, twips(3120, 1260, 1125, 375));
    cmdOK->setDefault(true);

    // currentIndexChanged covers selections from code and changes by the user; activated
    // covers the user choosing the entry that is already selected.
    connect(cmbDrive, &QComboBox::currentIndexChanged, this, &frmChooseRecorder::cmbDrive_Click);
    connect(cmbDrive, &QComboBox::activated, this, &frmChooseRecorder::cmbDrive_Click);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    buildDriveList();
}

void frmChooseRecorder::buildDriveList() {
    CdWriter& writer = m_host.pWriter();
    m_buildingList = true;
    cmbDrive->clear();
    const int driveCount = writer.DriveCount();
    if (driveCount <= 0) {
        m_buildingList = false;
        return;
    }
    const int kept = writer.CurrentDrive();
    for (int drive = 1; drive <= driveCount; ++drive) {
        writer.setCurrentDrive(drive);
        cmbDrive->addItem(DiscDialogTexts::driveEntryText(
            writer.DriveVendor(), writer.DriveProduct(), writer.DriveRevision()));
    }
    // The combo box selects its first entry by itself; a drop-down list starts without one.
    cmbDrive->setCurrentIndex(-1);
    m_buildingList = false;
    cmbDrive->setCurrentIndex(kept - 1);
}

void frmChooseRecorder::cmbDrive_Click(int index) {
    cmbDrive->setAccessibleName(cmbDrive->currentText());
    if (m_buildingList || index < 0)
        return;
    SelectDrive(index + 1);
}

void frmChooseRecorder::SelectDrive(int drive) {
    CdWriter& writer = m_host.pWriter();
    if (writer.CurrentDrive() == drive)
        return;
    writer.setCurrentDrive(drive);
    ShowDriveProperties();
    m_host.RefreshDiscInfo();
}

void frmChooseRecorder::ShowDriveProperties() {
    const CdWriter& writer = m_host.pWriter();
    DiscDialogControls::setText(lblDriveLetter, writer.DriveLetter());
    DiscDialogControls::setText(
        lblDriveBufferSize,
        DiscDialogTexts::driveBufferSizeText(writer.DriveBufferSize(), QLocale::system()));
    DiscDialogControls::setText(lblDriveBurnProof,
                                DiscDialogTexts::burnProofText(writer.DriveBurnProof()));
}

void frmChooseRecorder::showEvent(QShowEvent* event) {
    UnloadOnCloseDialog::showEvent(event);
    repaint();
    ShowDriveProperties();
}
