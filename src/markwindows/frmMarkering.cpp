#include "markwindows/frmMarkering.h"

#include "result/FailureLog.h"
#include "timeline/ClockText.h"
#include "ui/Controls.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString MomentHint = QStringLiteral("dd-mm-jjjj uu:mm:ss.mmm");

zendarc::Failure refused(const QString& message) {
    return zendarc::withKind(zendarc::failure(message), zendarc::FailureKind::BadRequest);
}

} // namespace

frmMarkering::frmMarkering(const QString& title, const QString& from, const QString& to,
                           const QString& note, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmMarkering"));
    setWindowTitle(title);
    setAccessibleName(title);

    txtVan =
        Controls::textBox(this, QStringLiteral("txtVan"), QStringLiteral("Van"), MomentHint, {});
    txtVan->setText(from);
    txtTot = Controls::textBox(this, QStringLiteral("txtTot"), QStringLiteral("Tot"),
                               MomentHint + QStringLiteral("; leeg voor een moment"), {});
    txtTot->setText(to);
    txtNotitie = Controls::textBox(this, QStringLiteral("txtNotitie"), QStringLiteral("Notitie"),
                                   QStringLiteral("Een korte notitie, één regel"), {});
    txtNotitie->setMaxLength(operations::MaximumNoteLength);
    txtNotitie->setText(note);
    txtNotitie->setMinimumWidth(txtNotitie->fontMetrics().horizontalAdvance(u'x') * 48);

    auto* form = new QFormLayout;
    const auto addRow = [this, form](const QString& text, QLineEdit* box) {
        QLabel* label = Controls::label(this, QString(), text, {});
        label->setBuddy(box);
        form->addRow(label, box);
    };
    addRow(QStringLiteral("&Van:"), txtVan);
    addRow(QStringLiteral("&Tot:"), txtTot);
    addRow(QStringLiteral("&Notitie:"), txtNotitie);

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
    txtNotitie->setFocus();
}

zendarc::Result<operations::MarkDraft> frmMarkering::draft(const units::LocalClock& clock) const {
    const QString fromText = txtVan->text().trimmed();
    const QString toText = txtTot->text().trimmed();
    const auto from = timeline::parseMoment(fromText, clock);
    if (!from)
        return refused(QStringLiteral("\"%1\" is geen datum met een tijd. Typ ze als "
                                      "dd-mm-jjjj uu:mm:ss, bijvoorbeeld 17-12-2026 08:15:00.")
                           .arg(fromText));
    operations::MarkDraft draft{from->instant, from->instant, txtNotitie->text()};
    if (!toText.isEmpty()) {
        const auto to = timeline::parseMoment(toText, clock);
        if (!to)
            return refused(QStringLiteral("\"%1\" is geen datum met een tijd. Typ ze als "
                                          "dd-mm-jjjj uu:mm:ss, of laat \"Tot\" leeg voor een "
                                          "moment.")
                               .arg(toText));
        draft.to = to->instant;
    }
    return draft;
}
