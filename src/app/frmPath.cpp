#include "app/frmPath.h"

#include "app/Global.h"
#include "archive/FileList.h"
#include "settings/IniFile.h"
#include "ui/AppState.h"
#include "ui/ButtonIcons.h"
#include "ui/FolderPicker.h"
#include "ui/MessageService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

frmPath::frmPath(FolderDialogServices services, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      m_services(std::move(services)) {
    setObjectName(QStringLiteral("frmPath"));
    setWindowTitle(QStringLiteral("Locatie van de geluidsbestanden"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(6495 / 15, 1590 / 15);

    txtRecPath = new QLineEdit(this);
    txtRecPath->setObjectName(QStringLiteral("txtRecPath"));
    txtRecPath->setGeometry(8, 10, width() - 16 - 36, 24);

    cmdPath = new QPushButton(QStringLiteral("..."), this);
    cmdPath->setObjectName(QStringLiteral("cmdPath"));
    cmdPath->setAccessibleName(QStringLiteral("..."));
    cmdPath->setAutoDefault(false);
    cmdPath->setGeometry(width() - 8 - 32, 10, 32, 24);

    cmdExit = new QPushButton(this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setIcon(ButtonIcons::exitDoor());
    cmdExit->setIconSize(QSize(32, 32));
    cmdExit->setToolTip(QStringLiteral("Verlaat dit scherm"));
    // The picture is the button's only text, so its tooltip names it for assistive tools.
    cmdExit->setAccessibleName(cmdExit->toolTip());
    cmdExit->setAccessibleDescription(cmdExit->toolTip());
    cmdExit->setAutoDefault(false);
    cmdExit->setGeometry((width() - 44) / 2, 50, 44, 44);

    folderPicker = new FolderPicker(this);
    folderPicker->setObjectName(QStringLiteral("folderPicker"));
    folderPicker->setNewFolderText(QStringLiteral("&Nieuwe map"));
    folderPicker->setCancelText(QStringLiteral("&Annuleren"));
    folderPicker->setAcceptText(QStringLiteral("&Kiezen"));

    connect(cmdPath, &QPushButton::clicked, this, &frmPath::cmdPath_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmPath::cmdExit_Click);

    txtRecPath->setText(m_services.state.RecordingsFolder);
}

namespace {

bool sameFolder(const QString& a, const QString& b) {
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

void keepPlaceWhileReading(FileList& files, const QString& folder) {
    // Reading the folder again clears the current entry; when it is the folder already
    // searched, the loaded recording keeps its place, so next and previous go on from it.
    const bool unchanged = sameFolder(files.path(), folder);
    const QString current = files.currentName();
    files.setPath(folder);
    if (unchanged && !current.isEmpty())
        files.setCurrentIndex(static_cast<int>(files.names().indexOf(current)));
}

} // namespace

QString frmPath::programFolder() const {
    return QCoreApplication::applicationDirPath();
}

void frmPath::cmdPath_Click() {
    folderPicker->setInstruction(
        QStringLiteral("Geef de locatie waar de opgenomen programma's bewaard worden"));
    const QString typed = txtRecPath->text();
    folderPicker->setStartFolder(typed.isEmpty() ? programFolder() : typed);
    if (folderPicker->browse(m_services.dialogs, this))
        txtRecPath->setText(folderPicker->chosenFolder());
}

void frmPath::cmdExit_Click() {
    close();
}

void frmPath::done(int result) {
    if (!m_closed) {
        m_closed = true;
        closingSteps();
    }
    QDialog::done(result);
}

void frmPath::closingSteps() {
    AppState& state = m_services.state;
    state.RecordingsFolder = txtRecPath->text();
    if (!FolderExists(state.RecordingsFolder))
        return;
    keepPlaceWhileReading(m_services.File1, state.RecordingsFolder);
    IniFile& iniFile = m_services.iniFile;
    PointAtRecordingsFolder(iniFile, m_services.settingsFile);
    // The settings file in the user's configuration folder is in a folder of its own, which
    // the first write makes.
    QDir().mkpath(QFileInfo(m_services.settingsFile).absolutePath());
    if (!iniFile.write(state.RecordingsFolder))
        m_services.messages.show(
            this,
            QStringLiteral(
                "De locatie kon niet worden bewaard in het instellingenbestand %1 (%2).\n"
                "De gekozen map geldt alleen tot het programma wordt afgesloten.")
                .arg(m_services.settingsFile, iniFile.errorString()),
            QStringLiteral("Instellingen niet bewaard"), MessageIcon::Exclamation);
}
