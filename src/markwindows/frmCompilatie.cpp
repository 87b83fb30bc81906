#include "markwindows/frmCompilatie.h"

#include "ui/Controls.h"
#include "ui/DialogRunner.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int LongestPauseSeconds = 5;

} // namespace

frmCompilatie::frmCompilatie(const QString& summary, const QString& target, DialogRunner& dialogs,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      dialogs_(dialogs) {
    setObjectName(QStringLiteral("frmCompilatie"));
    setWindowTitle(QStringLiteral("Exporteren als één bestand"));
    setAccessibleName(windowTitle());

    QLabel* what = Controls::label(this, QStringLiteral("lblWat"), summary, {});
    txtBestand = Controls::textBox(this, QStringLiteral("txtBestand"), QStringLiteral("Bestand"),
                                   QStringLiteral("Het WAV-bestand dat de stukken achter elkaar "
                                                  "bevat, in de volgorde van de klok"),
                                   {});
    txtBestand->setText(target);
    txtBestand->setMinimumWidth(txtBestand->fontMetrics().horizontalAdvance(u'x') * 48);
    cmdBladeren =
        Controls::button(this, QStringLiteral("cmdBladeren"), QStringLiteral("Bladeren ..."), {});
    spnPauze = new QDoubleSpinBox(this);
    spnPauze->setObjectName(QStringLiteral("spnPauze"));
    spnPauze->setRange(0, LongestPauseSeconds);
    spnPauze->setDecimals(1);
    spnPauze->setSingleStep(0.5);
    spnPauze->setValue(1);
    spnPauze->setSuffix(QStringLiteral(" s"));
    spnPauze->setAccessibleName(QStringLiteral("Pauze"));
    Controls::setToolTip(
        spnPauze,
        QStringLiteral("Stilte tussen twee stukken, 0 tot %1 seconden").arg(LongestPauseSeconds));
    chkControle = Controls::checkBox(this, QStringLiteral("chkControle"),
                                     QStringLiteral("Met controlegegevens"), {});
    Controls::setToolTip(chkControle,
                         QStringLiteral("Schrijft ernaast een tekst over de herkomst van elk stuk "
                                        "en een .sha256-bestand"));

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(txtBestand, 1);
    fileRow->addWidget(cmdBladeren);
    auto* form = new QFormLayout;
    const auto addRow = [this, form](const QString& text, QWidget* field, QLayout* row) {
        QLabel* label = Controls::label(this, QString(), text, {});
        label->setBuddy(field);
        if (row)
            form->addRow(label, row);
        else
            form->addRow(label, field);
    };
    addRow(QStringLiteral("Be&stand:"), txtBestand, fileRow);
    addRow(QStringLiteral("&Pauze tussen de stukken:"), spnPauze, nullptr);

    auto* buttons = new QDialogButtonBox(this);
    cmdOK = buttons->addButton(QStringLiteral("Exporteren"), QDialogButtonBox::AcceptRole);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAccessibleName(cmdOK->text());
    cmdOK->setDefault(true);
    cmdAnnuleren = buttons->addButton(QStringLiteral("Annuleren"), QDialogButtonBox::RejectRole);
    cmdAnnuleren->setObjectName(QStringLiteral("cmdAnnuleren"));
    cmdAnnuleren->setAccessibleName(cmdAnnuleren->text());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(cmdBladeren, &QPushButton::clicked, this, &frmCompilatie::browse);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(what);
    layout->addLayout(form);
    layout->addWidget(chkControle);
    layout->addWidget(buttons);
}

void frmCompilatie::browse() {
    QFileDialog chooser(this, QStringLiteral("Compilatie opslaan als"),
                        QFileInfo(txtBestand->text()).path(),
                        QStringLiteral("WAV-bestanden (*.wav)"));
    chooser.setObjectName(QStringLiteral("dlgBestand"));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setDefaultSuffix(QStringLiteral("wav"));
    chooser.selectFile(txtBestand->text());
    if (dialogs_.run(chooser) == QDialog::Accepted && !chooser.selectedFiles().isEmpty())
        txtBestand->setText(chooser.selectedFiles().constFirst());
}

QString frmCompilatie::target() const {
    return txtBestand->text().trimmed();
}

double frmCompilatie::pauseSeconds() const {
    return spnPauze->value();
}

bool frmCompilatie::withEvidence() const {
    return chkControle->isChecked();
}
