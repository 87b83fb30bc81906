#include "cdwriter/frmWarning.h"

#include "burn/api/CdWriter.h"
#include "cdwriter/DiscDialogControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int PanelTextWidth = 450;
constexpr int SolutionIndent = 24;

QLabel* makeText(QWidget* parent, const QString& objectName, const QString& text, int indent = 0) {
    QLabel* label = DiscDialogControls::addLabel(parent, objectName, text, {});
    label->setWordWrap(true);
    label->setFixedWidth(PanelTextWidth - indent);
    return label;
}

QLabel* makeHeading(QWidget* parent, const QString& objectName) {
    QLabel* label = makeText(parent, objectName, u"Solution:"_s);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    return label;
}

void addIndented(QVBoxLayout* layout, QLabel* label, int indent) {
    auto* row = new QHBoxLayout;
    row->addSpacing(indent);
    row->addWidget(label);
    layout->addLayout(row);
}
} // namespace

// The dialog shows no messages and opens no dialogs; it takes the services like every CD
// dialog does.
frmWarning::frmWarning(CdWriterHost& host, CdServices, QWidget* parent)
    : UnloadOnCloseDialog(parent) {
    setObjectName(u"frmWarning"_s);
    const QString caption = u"Access to CD/DVD drives is denied"_s;
    setWindowTitle(caption);
    setAccessibleName(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    DiscDialogControls::useDialogFont(*this);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Label1 =
        makeText(this, u"Label1"_s, u"Zendarc was unable to access the following CD/DVD drives:"_s);
    layout->addWidget(Label1);

    lblAccessDeniedDrives = makeText(this, u"lblAccessDeniedDrives"_s, u"I:, J:, K:"_s);
    lblAccessDeniedDrives->setAlignment(Qt::AlignHCenter);
    QFont driveFont = lblAccessDeniedDrives->font();
    driveFont.setBold(true);
    lblAccessDeniedDrives->setFont(driveFont);
    QPalette drivePalette = lblAccessDeniedDrives->palette();
    drivePalette.setColor(QPalette::WindowText, QColor(128, 0, 0));
    lblAccessDeniedDrives->setPalette(drivePalette);
    layout->addWidget(lblAccessDeniedDrives);

    // The white, bordered panel behind the explanation: a caption-less label, made a plain
    // frame so that its size follows the texts laid out on it.
    Label2 = new QFrame(this);
    Label2->setObjectName(u"Label2"_s);
    Label2->setFrameShape(QFrame::Box);
    Label2->setAutoFillBackground(true);
    QPalette panelPalette = Label2->palette();
    panelPalette.setColor(QPalette::Window, Qt::white);
    Label2->setPalette(panelPalette);
    layout->addWidget(Label2);

    auto* panel = new QVBoxLayout(Label2);
    Label3 = makeText(
        Label2, u"Label3"_s,
        u"Denied access to CD/DVD drive could be caused by one of the following reasons:"_s);
    panel->addWidget(Label3);
    Label10 = makeText(Label2, u"Label10"_s,
                       u"1. Your CD/DVD drive is occupied with another application"_s);
    panel->addWidget(Label10);
    Label12 = makeHeading(Label2, u"Label12"_s);
    panel->addWidget(Label12);
    Label11 = makeText(
        Label2, u"Label11"_s,
        u"Make sure there are no any other applications running that might use CD- drives. "
        u"Check out Task Manager, System Tray or virtual CD-ROMs (note, that CD-drive could be "
        u"occupied with any CD/DVD player software, Windows Media Player, etc.) You can't use "
        u"the CD-drives  in Zendarc while either one of the enumerated programs is running."_s,
        SolutionIndent);
    addIndented(panel, Label11, SolutionIndent);
    Label4 = makeText(Label2, u"Label4"_s,
                      u"2. Access to CD/DVD drives is denied by your system Administrator."_s);
    panel->addWidget(Label4);
    Label13 = makeHeading(Label2, u"Label13"_s);
    panel->addWidget(Label13);
    Label5 = makeText(Label2, u"Label5"_s,
                      u"Ask your system Administrator to configure your system as follows:"_s,
                      SolutionIndent);
    addIndented(panel, Label5, SolutionIndent);
    Label7 = makeText(Label2, u"Label7"_s, u"--> Control Panel"_s, SolutionIndent);
    addIndented(panel, Label7, SolutionIndent);
    Label6 = makeText(Label2, u"Label6"_s, u"--> Administrative Tools"_s, SolutionIndent);
    addIndented(panel, Label6, SolutionIndent);
    Label9 = makeText(Label2, u"Label9"_s, u"--> Local Security Policy"_s, SolutionIndent);
    addIndented(panel, Label9, SolutionIndent);
    Label8 = makeText(Label2, u"Label8"_s, u"--> Security Options."_s, SolutionIndent);
    addIndented(panel, Label8, SolutionIndent);
    Label14 = makeText(Label2, u"Label14"_s,
                       u"Set 'Restrict CD-ROM access to locally logged-on users only' to Enabled"_s,
                       SolutionIndent);
    addIndented(panel, Label14, SolutionIndent);

    OKButton = DiscDialogControls::addButton(this, u"OKButton"_s, u"OK"_s, {});
    OKButton->setDefault(true);
    OKButton->setFixedWidth(90);
    layout->addWidget(OKButton, 0, Qt::AlignHCenter);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    DiscDialogControls::setText(lblAccessDeniedDrives, host.pWriter().AccessDeniedDrives());
}
