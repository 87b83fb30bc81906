// Lets the user choose a folder: Qt's own folder dialog (not the desktop's native one, so
// it looks and behaves the same everywhere and tests can drive it), with an instruction
// line above the folder view, a new-folder button and a cancel button with the texts the
// window gives. Runs through a DialogRunner.
#pragma once

#include <QObject>
#include <QString>

class DialogRunner;
class QFileDialog;
class QWidget;

class FolderPicker : public QObject {
    Q_OBJECT
public:
    explicit FolderPicker(QObject* parent = nullptr);

    void setInstruction(const QString& text) { m_instruction = text; }
    QString instruction() const { return m_instruction; }
    void setStartFolder(const QString& folder) { m_startFolder = folder; }
    QString startFolder() const { return m_startFolder; }
    void setNewFolderText(const QString& text) { m_newFolderText = text; }
    void setCancelText(const QString& text) { m_cancelText = text; }
    void setAcceptText(const QString& text) { m_acceptText = text; }

    // Shows the dialog owned by parent and waits for it. Returns false when cancelled.
    bool browse(DialogRunner& runner, QWidget* parent);
    bool cancelled() const { return m_cancelled; }
    // The folder chosen by the last browse that was not cancelled.
    QString chosenFolder() const { return m_chosenFolder; }

    static constexpr const char* DialogName = "folderPickerDialog";

private:
    void prepare(QFileDialog& dialog) const;

    QString m_instruction;
    QString m_startFolder;
    QString m_newFolderText;
    QString m_cancelText;
    QString m_acceptText;
    QString m_chosenFolder;
    bool m_cancelled = false;
};
