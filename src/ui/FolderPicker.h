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

    void setInstruction(const QString& text) { instruction_ = text; }
    QString instruction() const { return instruction_; }
    void setStartFolder(const QString& folder) { startFolder_ = folder; }
    QString startFolder() const { return startFolder_; }
    void setNewFolderText(const QString& text) { newFolderText_ = text; }
    void setCancelText(const QString& text) { cancelText_ = text; }
    void setAcceptText(const QString& text) { acceptText_ = text; }

    // Shows the dialog owned by parent and waits for it. Returns false when cancelled.
    bool browse(DialogRunner& runner, QWidget* parent);
    bool cancelled() const { return cancelled_; }
    // The folder chosen by the last browse that was not cancelled.
    QString chosenFolder() const { return chosenFolder_; }

    static constexpr const char* DialogName = "folderPickerDialog";

private:
    void prepare(QFileDialog& dialog) const;

    QString instruction_;
    QString startFolder_;
    QString newFolderText_;
    QString cancelText_;
    QString acceptText_;
    QString chosenFolder_;
    bool cancelled_ = false;
};
