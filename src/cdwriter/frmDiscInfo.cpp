#include "cdwriter/frmDiscInfo.h"

#include "burn/api/CdWriter.h"
#include "cdwriter/DiscDialogControls.h"
#include "cdwriter/DiscDialogTexts.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;
using DiscDialogControls::twips;

namespace {
// One caption and its bordered, right-aligned value label, on row `row` of a frame.
QLabel* addRow(QWidget* frame, int row, QLabel*& caption, const QString& captionName,
               const QString& captionText, const QString& valueName, const QString& valueText) {
    const int top = 300 + row * 345;
    caption = DiscDialogControls::addLabel(frame, captionName, captionText,
                                           twips(120, top + 30, 960, 255));
    return DiscDialogControls::addValueLabel(frame, valueName, valueText,
                                             twips(1110, top, 2805, 285), Qt::AlignRight);
}
} // namespace

// The dialog shows no messages of its own; the CD writer window's procedures it calls do.
frmDiscInfo::frmDiscInfo(CdWriterHost& host, CdServices, QWidget* parent)
    : UnloadOnCloseDialog(parent), m_host(host) {
    DiscDialogControls::makeFixedDialog(*this, u"frmDiscInfo"_s, u"Schijf Info"_s, 5550, 3360);

    Frame2 = DiscDialogControls::addFrame(this, u"Frame2"_s, u"Schijf totaal"_s,
                                          twips(120, 60, 4035, 1380));
    lblCDType = addRow(Frame2, 0, Label11, u"Label11"_s, u"Type :"_s, u"lblCDType"_s, QString());
    lblCDStatus =
        addRow(Frame2, 1, Label3, u"Label3"_s, u"Status :"_s, u"lblCDStatus"_s, QString());
    lblCDUsedSpace =
        addRow(Frame2, 2, Label13, u"Label13"_s, u"Gebruikt :"_s, u"lblCDUsedSpace"_s, u"0"_s);

    Frame1 = DiscDialogControls::addFrame(this, u"Frame1"_s, u"ATIP Info"_s,
                                          twips(120, 1560, 4035, 1380));
    lblCDTotalSpace =
        addRow(Frame1, 0, Label8, u"Label8"_s, u"Grootte :"_s, u"lblCDTotalSpace"_s, u"0"_s);
    lblCDManufacturer = addRow(Frame1, 1, Label2, u"Label2"_s, u"Producent :"_s,
                               u"lblCDManufacturer"_s, u"Unknown"_s);
    lblCDDyeType =
        addRow(Frame1, 2, Label5, u"Label5"_s, u"Dye Type :"_s, u"lblCDDyeType"_s, u"Unknown"_s);

    cmdRefresh = DiscDialogControls::addButton(this, u"cmdRefresh"_s, u"Ververs"_s,
                                               twips(4275, 150, 1155, 375));
    cmdErase = DiscDialogControls::addButton(this, u"cmdErase"_s, u"Wissen"_s,
                                             twips(4275, 615, 1155, 375));
    cmdEject = DiscDialogControls::addButton(this, u"cmdEject"_s, u"Uitwerpen"_s,
                                             twips(4275, 1080, 1155, 375));
    cmdOK = DiscDialogControls::addButton(this, u"cmdOK"_s, u"OK"_s, twips(4275, 2880, 1155, 375));
    cmdOK->setDefault(true);

    connect(cmdRefresh, &QPushButton::clicked, this, &frmDiscInfo::ReloadDiscInfo);
    connect(cmdErase, &QPushButton::clicked, this, &frmDiscInfo::cmdErase_Click);
    connect(cmdEject, &QPushButton::clicked, this, &frmDiscInfo::cmdEject_Click);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

void frmDiscInfo::ShowDiscInfo() {
    using DiscDialogControls::setText;
    const CdWriter& writer = m_host.pWriter();
    const QString notAvailable = u"N/A"_s;
    setText(lblCDTotalSpace, notAvailable);
    setText(lblCDManufacturer, notAvailable);
    setText(lblCDDyeType, notAvailable);
    QString statusText = notAvailable;
    QString usedText = DiscDialogTexts::discUsedSizeText(writer.DiscUsedSize(), QLocale::system());
    const QString totalText =
        DiscDialogTexts::atipCapacityText(writer.AtipCapacity(), QLocale::system());

    cmdEject->setEnabled(true);
    cmdErase->setEnabled(m_host.flDiscErasable());

    QString typeText;
    if (m_host.flNoDisc()) {
        typeText = u"Geen schijf"_s;
        cmdEject->setEnabled(false);
        usedText = u"0"_s;
    } else if (m_host.flMediaUnrecognized()) {
        typeText = u"Niet herkend"_s;
        usedText = u"0"_s;
    } else {
        typeText = m_host.DiscMediaTypeString();
        statusText = m_host.CdStatusString();
    }

    setText(lblCDUsedSpace, usedText);
    setText(lblCDStatus, statusText);
    setText(lblCDType, typeText);

    if (writer.AtipValid()) {
        setText(lblCDTotalSpace, totalText);
        setText(lblCDManufacturer, writer.AtipManufacturer());
        setText(lblCDDyeType, DiscDialogTexts::dyeTypeText(writer.AtipDyeType()));
    }
}

void frmDiscInfo::ReloadDiscInfo() {
    m_host.RefreshDiscInfo();
    ShowDiscInfo();
}

void frmDiscInfo::cmdErase_Click() {
    m_host.EraseDisc();
    ReloadDiscInfo();
}

void frmDiscInfo::cmdEject_Click() {
    m_host.pWriter().Eject();
    ReloadDiscInfo();
}

void frmDiscInfo::showEvent(QShowEvent* event) {
    UnloadOnCloseDialog::showEvent(event);
    repaint();
    ShowDiscInfo();
}
