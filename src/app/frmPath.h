// The recordings folder dialog: the folder as text, a button that opens the folder picker
// and a button that closes the dialog. However the dialog closes, the text becomes the
// recordings folder for the run; when it names an existing folder the file list is pointed
// at it (keeping the loaded recording's place when it is the folder already searched) and it
// is stored in the settings file. A settings file that cannot be written is reported; the
// folder still applies for the run. The box selects its whole text when it gets focus, so
// that typing replaces the single blank a first start shows, and a typed folder that only
// exists without its leading and trailing blanks is taken without them.
#pragma once

#include <QDialog>

class DialogRunner;
class FileList;
class FolderPicker;
class MessageService;
class QLineEdit;
class QPushButton;
struct AppState;

struct FolderDialogServices {
    AppState& state;
    FileList& File1;
    QString settingsFile;
    MessageService& messages;
    DialogRunner& dialogs;
};

class frmPath : public QDialog {
    Q_OBJECT
public:
    frmPath(FolderDialogServices services, QWidget* owner);

    void cmdPath_Click();
    void cmdExit_Click();
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closingSteps();
    QString typedFolder() const;
    QString programFolder() const;

    FolderDialogServices services_;
    QLineEdit* folderEdit_;
    QPushButton* browseButton_;
    QPushButton* exitButton_;
    FolderPicker* folderPicker_;
    bool closed_ = false;
};
