#include "app/frmGaNaar.h"

#include "ui/Controls.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmGaNaar::frmGaNaar(const QString& date, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmGaNaar"));
    setWindowTitle(QStringLiteral("Ga naar tijd"));
    setAccessibleName(windowTitle());

    txtDatum = Controls::textBox(this, QStringLiteral("txtDatum"), QStringLiteral("Datum"),
                                 QStringLiteral("dd-mm-jjjj, zoals de kalender hem toont"), {});
    txtDatum->setText(date);
    txtTijd = Controls::textBox(this, QStringLiteral("txtTijd"), QStringLiteral("Tijd"),
                                QStringLiteral("uu:mm of uu:mm:ss"), {});

    auto* form = new QFormLayout;
    const auto addRow = [this, form](const QString& text, QLineEdit* box) {
        QLabel* label = Controls::label(this, QString(), text, {});
        label->setBuddy(box);
        form->addRow(label, box);
    };
    addRow(QStringLiteral("&Datum (dd-mm-jjjj):"), txtDatum);
    addRow(QStringLiteral("&Tijd (uu:mm of uu:mm:ss):"), txtTijd);

    auto* buttons = new QDialogButtonBox(this);
    cmdOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAccessibleName(cmdOK->text());
    cmdOK->setDefault(true);
    cmdAnnuleren = buttons->addButton(QStringLiteral("Annuleren"), QDialogButtonBox::RejectRole);
    cmdAnnuleren->setObjectName(QStringLiteral("cmdAnnuleren"));
    cmdAnnuleren->setAccessibleName(cmdAnnuleren->text());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    txtTijd->setFocus();
}

QString frmGaNaar::dateText() const {
    return txtDatum->text();
}

QString frmGaNaar::timeText() const {
    return txtTijd->text();
}
