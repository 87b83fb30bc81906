#include "ui/FolderPicker.h"

#include "ui/DialogRunner.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

FolderPicker::FolderPicker(QObject* parent) : QObject(parent) {}

void FolderPicker::prepare(QFileDialog& dialog) const {
    dialog.setObjectName(QString::fromLatin1(DialogName));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowTitle(m_instruction);
    dialog.setDirectory(m_startFolder);
    if (!m_cancelText.isEmpty())
        dialog.setLabelText(QFileDialog::Reject, m_cancelText);
    if (!m_acceptText.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, m_acceptText);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Zoeken in:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Map:"));

    // Folders only: the file type row has nothing to choose.
    for (const char* name : {"fileTypeCombo", "fileTypeLabel"})
        if (auto* widget = dialog.findChild<QWidget*>(QString::fromLatin1(name)))
            widget->hide();

    // Creating a folder gets a button with its text beside OK and cancel; it does what the
    // dialog's own new-folder tool button does.
    auto* newFolderTool = dialog.findChild<QToolButton*>(QStringLiteral("newFolderButton"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (newFolderTool && buttons && !m_newFolderText.isEmpty()) {
        newFolderTool->setToolTip(QString(m_newFolderText).remove(u'&'));
        QPushButton* newFolder = buttons->addButton(m_newFolderText, QDialogButtonBox::ActionRole);
        newFolder->setObjectName(QStringLiteral("newFolder"));
        newFolder->setAutoDefault(false);
        connect(newFolder, &QPushButton::clicked, newFolderTool, &QToolButton::click);
    }

    // The instruction goes on its own row above everything else in the dialog's grid.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (grid && !m_instruction.isEmpty()) {
        struct Cell {
            QLayoutItem* item;
            int row, column, rowSpan, columnSpan;
        };
        QList<Cell> cells;
        while (grid->count() > 0) {
            Cell cell{};
            grid->getItemPosition(0, &cell.row, &cell.column, &cell.rowSpan, &cell.columnSpan);
            cell.item = grid->takeAt(0);
            cells.append(cell);
        }
        auto* label = new QLabel(m_instruction, &dialog);
        label->setObjectName(QStringLiteral("instruction"));
        label->setWordWrap(true);
        grid->addWidget(label, 0, 0, 1, -1);
        for (const Cell& cell : cells)
            grid->addItem(cell.item, cell.row + 1, cell.column, cell.rowSpan, cell.columnSpan);
    }
}

bool FolderPicker::browse(DialogRunner& runner, QWidget* parent) {
    QFileDialog dialog(parent);
    prepare(dialog);
    m_cancelled = runner.run(dialog) != QDialog::Accepted;
    if (!m_cancelled) {
        const QStringList chosen = dialog.selectedFiles();
        m_cancelled = chosen.isEmpty();
        if (!m_cancelled)
            m_chosenFolder = QDir::toNativeSeparators(chosen.first());
    }
    return !m_cancelled;
}
