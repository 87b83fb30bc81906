#include "cdwriter/frmDiscInfo.h"

#include "burn/api/CdWriter.h"
#include "cdwriter/rules/DiscDialogTexts.h"
#include "ui/Controls.h"
#include "ui/Twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
// One caption and its bordered, right-aligned value label, on row `row` of a frame.
QLabel* addRow(QWidget* frame, int row, QLabel*& caption, const QString& captionName,
               const QString& captionText, const QString& valueName, const QString& valueText) {
    const int top = 300 + row * 345;
    caption =
        Controls::label(frame, captionName, captionText, Twips::rect(120, top + 30, 960, 255));
    return Controls::valueLabel(frame, valueName, valueText, Twips::rect(1110, top, 2805, 285),
                                Qt::AlignRight);
}
} // namespace

// The dialog shows no messages of its own; the CD writer window's procedures it calls do.
frmDiscInfo::frmDiscInfo(CdWriterHost& host, CdServices, QWidget* parent)
    : UnloadOnCloseDialog(parent), host_(host) {
    Controls::makeFixedDialog(*this, u"frmDiscInfo"_s, u"Schijf Info"_s, Twips::size(5550, 3360));
    Controls::useDialogFont(*this);

    discTotalsFrame_ =
        Controls::frame(this, u"Frame2"_s, u"Schijf totaal"_s, Twips::rect(120, 60, 4035, 1380));
    typeValue_ = addRow(discTotalsFrame_, 0, typeCaption_, u"Label11"_s, u"Type :"_s,
                        u"lblCDType"_s, QString());
    statusValue_ = addRow(discTotalsFrame_, 1, statusCaption_, u"Label3"_s, u"Status :"_s,
                          u"lblCDStatus"_s, QString());
    usedSpaceValue_ = addRow(discTotalsFrame_, 2, usedSpaceCaption_, u"Label13"_s, u"Gebruikt :"_s,
                             u"lblCDUsedSpace"_s, u"0"_s);

    atipFrame_ =
        Controls::frame(this, u"Frame1"_s, u"ATIP Info"_s, Twips::rect(120, 1560, 4035, 1380));
    totalSpaceValue_ = addRow(atipFrame_, 0, totalSpaceCaption_, u"Label8"_s, u"Grootte :"_s,
                              u"lblCDTotalSpace"_s, u"0"_s);
    manufacturerValue_ = addRow(atipFrame_, 1, manufacturerCaption_, u"Label2"_s, u"Producent :"_s,
                                u"lblCDManufacturer"_s, u"Unknown"_s);
    dyeTypeValue_ = addRow(atipFrame_, 2, dyeTypeCaption_, u"Label5"_s, u"Dye Type :"_s,
                           u"lblCDDyeType"_s, u"Unknown"_s);

    refreshButton_ =
        Controls::button(this, u"cmdRefresh"_s, u"Ververs"_s, Twips::rect(4275, 150, 1155, 375));
    eraseButton_ =
        Controls::button(this, u"cmdErase"_s, u"Wissen"_s, Twips::rect(4275, 615, 1155, 375));
    ejectButton_ =
        Controls::button(this, u"cmdEject"_s, u"Uitwerpen"_s, Twips::rect(4275, 1080, 1155, 375));
    okButton_ = Controls::button(this, u"cmdOK"_s, u"OK"_s, Twips::rect(4275, 2880, 1155, 375));
    okButton_->setDefault(true);

    connect(refreshButton_, &QPushButton::clicked, this, &frmDiscInfo::ReloadDiscInfo);
    connect(eraseButton_, &QPushButton::clicked, this, &frmDiscInfo::cmdErase_Click);
    connect(ejectButton_, &QPushButton::clicked, this, &frmDiscInfo::cmdEject_Click);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
}

void frmDiscInfo::ShowDiscInfo() {
    const CdWriter& writer = host_.pWriter();
    const QString notAvailable = u"N/A"_s;
    Controls::setText(totalSpaceValue_, notAvailable);
    Controls::setText(manufacturerValue_, notAvailable);
    Controls::setText(dyeTypeValue_, notAvailable);
    QString statusText = notAvailable;
    QString usedText = DiscDialogTexts::discUsedSizeText(writer.DiscUsedSize(), QLocale::system());
    const QString totalText =
        DiscDialogTexts::atipCapacityText(writer.AtipCapacity(), QLocale::system());

    ejectButton_->setEnabled(true);
    eraseButton_->setEnabled(host_.flDiscErasable());

    QString typeText;
    if (host_.flNoDisc()) {
        typeText = u"Geen schijf"_s;
        ejectButton_->setEnabled(false);
        usedText = u"0"_s;
    } else if (host_.flMediaUnrecognized()) {
        typeText = u"Niet herkend"_s;
        usedText = u"0"_s;
    } else {
        typeText = host_.DiscMediaTypeString();
        statusText = host_.CdStatusString();
    }

    Controls::setText(usedSpaceValue_, usedText);
    Controls::setText(statusValue_, statusText);
    Controls::setText(typeValue_, typeText);

    if (writer.AtipValid()) {
        Controls::setText(totalSpaceValue_, totalText);
        Controls::setText(manufacturerValue_, writer.AtipManufacturer());
        Controls::setText(dyeTypeValue_, DiscDialogTexts::dyeTypeText(writer.AtipDyeType()));
    }
}

void frmDiscInfo::ReloadDiscInfo() {
    // The read has to come first, since ShowDiscInfo takes its values from the writer and the
    // host.
    host_.RefreshDiscInfo();
    ShowDiscInfo();
}

void frmDiscInfo::cmdErase_Click() {
    host_.EraseDisc();
    // EraseDisc returns no result, so the disc is read again whether or not an erase took place.
    ReloadDiscInfo();
}

void frmDiscInfo::cmdEject_Click() {
    host_.pWriter().Eject();
    // Brings the texts and the buttons in line with the drive after the eject.
    ReloadDiscInfo();
}

void frmDiscInfo::showEvent(QShowEvent* event) {
    UnloadOnCloseDialog::showEvent(event);
    // Paints the window at once, before the values are filled in.
    repaint();
    ShowDiscInfo();
}
