/*
 * Builds a small modal form with two labelled text boxes and an OK and a cancel button, and hands
 * out the typed texts unchanged. Nothing is checked here: OK accepts any text, even an empty one,
 * and the caller has to judge it. The text getters read the boxes themselves, so they work as long
 * as the dialog object exists, also after it has closed.
 */
#include "app/frmGaNaar.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The parent owns the box. The tool tip doubles as the accessible description, so the expected
// format is also read out.
QLineEdit* textBox(const QString& name, const QString& label, const QString& toolTip,
                   QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setAccessibleName(label);
    box->setToolTip(toolTip);
    box->setAccessibleDescription(toolTip);
    return box;
}

} // namespace

frmGaNaar::frmGaNaar(const QString& date, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmGaNaar"));
    setWindowTitle(QStringLiteral("Ga naar tijd"));
    setAccessibleName(windowTitle());

    txtDatum = textBox(QStringLiteral("txtDatum"), QStringLiteral("Datum"),
                       QStringLiteral("dd-mm-jjjj, zoals de kalender hem toont"), this);
    txtDatum->setText(date);
    txtTijd = textBox(QStringLiteral("txtTijd"), QStringLiteral("Tijd"),
                      QStringLiteral("uu:mm of uu:mm:ss"), this);

    auto* form = new QFormLayout;
    // The buddy makes the letter after & work: Alt+D moves to the date box and Alt+T to the time
    // box.
    const auto addRow = [this, form](const QString& text, QLineEdit* box) {
        auto* label = new QLabel(text, this);
        label->setAccessibleName(text);
        label->setBuddy(box);
        form->addRow(label, box);
    };
    addRow(QStringLiteral("&Datum (dd-mm-jjjj):"), txtDatum);
    addRow(QStringLiteral("&Tijd (uu:mm of uu:mm:ss):"), txtTijd);

    auto* buttons = new QDialogButtonBox(this);
    cmdOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAccessibleName(cmdOK->text());
    // Enter in either text box presses OK.
    cmdOK->setDefault(true);
    cmdAnnuleren = buttons->addButton(QStringLiteral("Annuleren"), QDialogButtonBox::RejectRole);
    cmdAnnuleren->setObjectName(QStringLiteral("cmdAnnuleren"));
    cmdAnnuleren->setAccessibleName(cmdAnnuleren->text());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The date is already filled in, so typing can start at the time.
    txtTijd->setFocus();
}

QString frmGaNaar::dateText() const {
    return txtDatum->text();
}

QString frmGaNaar::timeText() const {
    return txtTijd->text();
}
