// The export dialog: saves the loaded recording whole, as a byte copy under its own name, or
// the part selected in the audio editor, as a WAV file under a typed name plus ".wav", into
// the folder opened in the folder list. The dialog stays open after a save. Neither kind of
// save ever replaces the loaded recording or a file in the recordings folder; a selection
// replaces another existing file only when the user says so.
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class AudioEditor;
class DriveList;
class FolderList;
class MessageService;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmOpslaan : public QDialog {
    Q_OBJECT
public:
    // Method ids of optMethode.
    static constexpr int WholeFile = 0;
    static constexpr int SelectedPart = 1;

    // currentRecordingPath gives the full path of the loaded recording, empty before any load;
    // it is read at the moment of saving.
    frmOpslaan(AudioEditor& editor, std::function<QString()> currentRecordingPath,
               MessageService& messages, QWidget* parent = nullptr);

    // The recordings folder as the program holds it now, read at the moment of saving. The
    // loaded recording's own folder is protected without it.
    void setRecordingsFolder(std::function<QString()> recordingsFolder) {
        m_recordingsFolder = std::move(recordingsFolder);
    }

private:
    void Drive1_Change();
    void optMethode_Click(int index);
    void cmdSave_Click();
    void saveWholeFile(const QString& folder);
    void saveSelection(const QString& folder);
    void refuseName(const QString& text, const QString& title);
    // Whether a selection may be written to target: refused over the loaded recording or a
    // file of a recordings folder, asked over any other existing file.
    bool selectionTargetAllowed(const QString& target);
    QStringList protectedFolders() const;

    AudioEditor& m_editor;
    std::function<QString()> m_currentRecordingPath;
    std::function<QString()> m_recordingsFolder;
    MessageService& m_messages;

    QGroupBox* Frame1;
    QButtonGroup* optMethode;
    QRadioButton* optMethode0;
    QRadioButton* optMethode1;
    QLabel* Label1;
    QLineEdit* txtFile;
    DriveList* Drive1;
    FolderList* Dir1;
    QPushButton* cmdSave;
    QPushButton* cmdExit;
};
