#include "cdwriter/frmWarning.h"

#include "burn/api/CdWriter.h"
#include "ui/Controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int PanelTextWidth = 450;
// Indented labels give up the same amount of width, 450 - 24 = 426 pixels, so their right edge
// stays in line with that of the labels that are not indented.
constexpr int SolutionIndent = 24;

QLabel* makeText(QWidget* parent, const QString& objectName, const QString& text, int indent = 0) {
    QLabel* label = Controls::label(parent, objectName, text, {});
    label->setWordWrap(true);
    label->setFixedWidth(PanelTextWidth - indent);
    return label;
}

QLabel* makeHeading(QWidget* parent, const QString& objectName) {
    QLabel* label = makeText(parent, objectName, u"Solution:"_s);
    // The underline reaches the label only through setFont; changing the local copy alone has no
    // effect.
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    return label;
}

// The row is created without a parent; addLayout hands it to the outer layout, which then owns it.
// The label keeps its own parent, which must be the widget the outer layout is installed on.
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

    Controls::useDialogFont(*this);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    introText_ =
        makeText(this, u"Label1"_s, u"Zendarc was unable to access the following CD/DVD drives:"_s);
    layout->addWidget(introText_);

    deniedDrivesLabel_ = makeText(this, u"lblAccessDeniedDrives"_s, u"I:, J:, K:"_s);
    deniedDrivesLabel_->setAlignment(Qt::AlignHCenter);
    QFont driveFont = deniedDrivesLabel_->font();
    driveFont.setBold(true);
    deniedDrivesLabel_->setFont(driveFont);
    QPalette drivePalette = deniedDrivesLabel_->palette();
    drivePalette.setColor(QPalette::WindowText, QColor(128, 0, 0));
    deniedDrivesLabel_->setPalette(drivePalette);
    layout->addWidget(deniedDrivesLabel_);

    // The white, bordered panel behind the explanation: a caption-less label, made a plain
    // frame so that its size follows the texts laid out on it.
    reasonsPanel_ = new QFrame(this);
    reasonsPanel_->setObjectName(u"Label2"_s);
    reasonsPanel_->setFrameShape(QFrame::Box);
    reasonsPanel_->setAutoFillBackground(true);
    QPalette panelPalette = reasonsPanel_->palette();
    panelPalette.setColor(QPalette::Window, Qt::white);
    reasonsPanel_->setPalette(panelPalette);
    layout->addWidget(reasonsPanel_);

    auto* panel = new QVBoxLayout(reasonsPanel_);
    reasonsHeading_ = makeText(
        reasonsPanel_, u"Label3"_s,
        u"Denied access to CD/DVD drive could be caused by one of the following reasons:"_s);
    panel->addWidget(reasonsHeading_);
    driveOccupiedReason_ = makeText(reasonsPanel_, u"Label10"_s,
                                    u"1. Your CD/DVD drive is occupied with another application"_s);
    panel->addWidget(driveOccupiedReason_);
    driveOccupiedSolutionHeading_ = makeHeading(reasonsPanel_, u"Label12"_s);
    panel->addWidget(driveOccupiedSolutionHeading_);
    driveOccupiedSolution_ = makeText(
        reasonsPanel_, u"Label11"_s,
        u"Make sure there are no any other applications running that might use CD- drives. "
        u"Check out Task Manager, System Tray or virtual CD-ROMs (note, that CD-drive could be "
        u"occupied with any CD/DVD player software, Windows Media Player, etc.) You can't use "
        u"the CD-drives  in Zendarc while either one of the enumerated programs is running."_s,
        SolutionIndent);
    addIndented(panel, driveOccupiedSolution_, SolutionIndent);
    adminDeniedReason_ =
        makeText(reasonsPanel_, u"Label4"_s,
                 u"2. Access to CD/DVD drives is denied by your system Administrator."_s);
    panel->addWidget(adminDeniedReason_);
    adminDeniedSolutionHeading_ = makeHeading(reasonsPanel_, u"Label13"_s);
    panel->addWidget(adminDeniedSolutionHeading_);
    adminDeniedSolution_ = makeText(
        reasonsPanel_, u"Label5"_s,
        u"Ask your system Administrator to configure your system as follows:"_s, SolutionIndent);
    addIndented(panel, adminDeniedSolution_, SolutionIndent);
    controlPanelStep_ =
        makeText(reasonsPanel_, u"Label7"_s, u"--> Control Panel"_s, SolutionIndent);
    addIndented(panel, controlPanelStep_, SolutionIndent);
    administrativeToolsStep_ =
        makeText(reasonsPanel_, u"Label6"_s, u"--> Administrative Tools"_s, SolutionIndent);
    addIndented(panel, administrativeToolsStep_, SolutionIndent);
    localSecurityPolicyStep_ =
        makeText(reasonsPanel_, u"Label9"_s, u"--> Local Security Policy"_s, SolutionIndent);
    addIndented(panel, localSecurityPolicyStep_, SolutionIndent);
    securityOptionsStep_ =
        makeText(reasonsPanel_, u"Label8"_s, u"--> Security Options."_s, SolutionIndent);
    addIndented(panel, securityOptionsStep_, SolutionIndent);
    restrictAccessStep_ =
        makeText(reasonsPanel_, u"Label14"_s,
                 u"Set 'Restrict CD-ROM access to locally logged-on users only' to Enabled"_s,
                 SolutionIndent);
    addIndented(panel, restrictAccessStep_, SolutionIndent);

    okButton_ = Controls::button(this, u"OKButton"_s, u"OK"_s, {});
    okButton_->setDefault(true);
    okButton_->setFixedWidth(90);
    layout->addWidget(okButton_, 0, Qt::AlignHCenter);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);

    Controls::setText(deniedDrivesLabel_, host.pWriter().AccessDeniedDrives());
}
