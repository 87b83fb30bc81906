#include "app/frmPath.h"

#include "files/FileNames.h"
#include "recordings/FileList.h"
#include "result/FailureLog.h"
#include "settings/ZendarcSettings.h"
#include "ui/AppState.h"
#include "ui/ButtonIcons.h"
#include "ui/Controls.h"
#include "ui/FolderPicker.h"
#include "ui/MessageService.h"
#include "ui/Twips.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

frmPath::frmPath(FolderDialogServices services, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      services_(std::move(services)) {
    setObjectName(QStringLiteral("frmPath"));
    setWindowTitle(QStringLiteral("Locatie van de geluidsbestanden"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(Twips::size(6495, 1590));

    // The box has no caption beside it; assistive tools name it by the dialog's title.
    folderEdit_ = Controls::textBox(this, QStringLiteral("txtRecPath"), windowTitle(), {},
                                    {8, 10, width() - 16 - 36, 24});
    folderEdit_->installEventFilter(this);

    browseButton_ = Controls::button(this, QStringLiteral("cmdPath"), QStringLiteral("..."),
                                     {width() - 8 - 32, 10, 32, 24});

    // The picture is the button's only text, so its tooltip names it for assistive tools.
    const QString exitText = QStringLiteral("Verlaat dit scherm");
    exitButton_ = Controls::pictureButton(this, QStringLiteral("cmdExit"), ButtonIcons::exitDoor(),
                                          QSize(32, 32), exitText, exitText);
    exitButton_->setGeometry((width() - 44) / 2, 50, 44, 44);

    folderPicker_ = new FolderPicker(this);
    folderPicker_->setObjectName(QStringLiteral("folderPicker"));
    folderPicker_->setNewFolderText(QStringLiteral("&Nieuwe map"));
    folderPicker_->setCancelText(QStringLiteral("&Annuleren"));
    folderPicker_->setAcceptText(QStringLiteral("&Kiezen"));

    connect(browseButton_, &QPushButton::clicked, this, &frmPath::cmdPath_Click);
    connect(exitButton_, &QPushButton::clicked, this, &frmPath::cmdExit_Click);

    folderEdit_->setText(services_.state.RecordingsFolder);
}

namespace {

// Compares resolved paths, so links and relative forms of one folder match. A missing folder
// resolves to an empty path and matches nothing, not even itself.
bool sameFolder(const QString& a, const QString& b) {
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

void keepPlaceWhileReading(FileList& files, const QString& folder) {
    // Reading the folder again clears the current entry; when it is the folder already
    // searched, the loaded recording keeps its place, so next and previous go on from it.
    const bool unchanged = sameFolder(files.path(), folder);
    // Must be read before setPath, which empties the names and the current index.
    const QString current = files.currentName();
    files.setPath(folder);
    // If the recording is no longer in the folder, indexOf gives -1, which setCurrentIndex
    // refuses, so no entry is current.
    if (unchanged && !current.isEmpty())
        files.setCurrentIndex(static_cast<int>(files.names().indexOf(current)));
}

} // namespace

QString frmPath::programFolder() const {
    return QCoreApplication::applicationDirPath();
}

void frmPath::cmdPath_Click() {
    folderPicker_->setInstruction(
        QStringLiteral("Geef de locatie waar de opgenomen programma's bewaard worden"));
    const QString typed = folderEdit_->text();
    folderPicker_->setStartFolder(typed.isEmpty() ? programFolder() : typed);
    if (folderPicker_->browse(services_.dialogs, this))
        folderEdit_->setText(folderPicker_->chosenFolder());
}

bool frmPath::eventFilter(QObject* watched, QEvent* event) {
    // Selected once the focus has arrived: a click that brings it places the cursor first.
    if (watched == folderEdit_ && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, folderEdit_, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

void frmPath::cmdExit_Click() {
    close();
}

// QDialog brings close(), Escape and the title bar's button here through reject. The flag is set
// before the steps run, so a second call, even one made while their message box is open, goes
// straight to QDialog::done.
void frmPath::done(int result) {
    if (!closed_) {
        closed_ = true;
        closingSteps();
    }
    QDialog::done(result);
}

QString frmPath::typedFolder() const {
    const QString typed = folderEdit_->text();
    if (FileNames::isFolder(typed))
        return typed;
    const QString trimmed = typed.trimmed();
    return trimmed != typed && FileNames::isFolder(trimmed) ? trimmed : typed;
}

void frmPath::closingSteps() {
    AppState& state = services_.state;
    state.RecordingsFolder = typedFolder();
    if (!FileNames::isFolder(state.RecordingsFolder))
        return;
    keepPlaceWhileReading(services_.File1, state.RecordingsFolder);
    if (const zendarc::Result<void> saved =
            ZendarcSettings::writeRecordingsFolder(services_.settingsFile, state.RecordingsFolder);
        !saved)
        services_.messages.show(
            this,
            QStringLiteral(
                "De locatie kon niet worden bewaard in het instellingenbestand %1 (%2).\n"
                "De gekozen map geldt alleen tot het programma wordt afgesloten.")
                .arg(services_.settingsFile, zendarc::reportFailure(saved.failure())),
            QStringLiteral("Instellingen niet bewaard"), MessageIcon::Exclamation);
}
