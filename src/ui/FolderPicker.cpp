/*
 * Sets up a fresh QFileDialog for every browse, runs it through the given runner and keeps the
 * outcome for later queries. The setup reaches into the dialog's own child widgets and grid layout
 * by Qt's internal object names, so each lookup is checked and its step skipped when nothing is
 * found.
 */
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
    // Must come before the lookups below: only Qt's own dialog has the child widgets and the
    // layout they rely on.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowTitle(instruction_);
    dialog.setDirectory(startFolder_);
    if (!cancelText_.isEmpty())
        dialog.setLabelText(QFileDialog::Reject, cancelText_);
    if (!acceptText_.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, acceptText_);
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
    if (newFolderTool && buttons && !newFolderText_.isEmpty()) {
        // The ampersand marks a shortcut letter on a button but would show literally in a tooltip.
        newFolderTool->setToolTip(QString(newFolderText_).remove(u'&'));
        QPushButton* newFolder = buttons->addButton(newFolderText_, QDialogButtonBox::ActionRole);
        newFolder->setObjectName(QStringLiteral("newFolder"));
        // Keeps this button from becoming the default when focused, so Enter does not create a
        // folder.
        newFolder->setAutoDefault(false);
        connect(newFolder, &QPushButton::clicked, newFolderTool, &QToolButton::click);
    }

    // The instruction goes on its own row above everything else in the dialog's grid.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (grid && !instruction_.isEmpty()) {
        struct Cell {
            QLayoutItem* item;
            int row, column, rowSpan, columnSpan;
        };
        QList<Cell> cells;
        // Taking an item shifts the rest down, so index 0 is always the next one, and its position
        // must be read before it is taken. The taken items belong to no layout until they are
        // added again one row lower.
        while (grid->count() > 0) {
            Cell cell{};
            grid->getItemPosition(0, &cell.row, &cell.column, &cell.rowSpan, &cell.columnSpan);
            cell.item = grid->takeAt(0);
            cells.append(cell);
        }
        auto* label = new QLabel(instruction_, &dialog);
        label->setObjectName(QStringLiteral("instruction"));
        label->setWordWrap(true);
        // A column span of -1 stretches the label to the grid's right edge.
        grid->addWidget(label, 0, 0, 1, -1);
        for (const Cell& cell : cells)
            grid->addItem(cell.item, cell.row + 1, cell.column, cell.rowSpan, cell.columnSpan);
    }
}

bool FolderPicker::browse(DialogRunner& runner, QWidget* parent) {
    QFileDialog dialog(parent);
    prepare(dialog);
    // A cancelled run leaves the folder of an earlier successful browse in place.
    cancelled_ = runner.run(dialog) != QDialog::Accepted;
    if (!cancelled_) {
        const QStringList chosen = dialog.selectedFiles();
        cancelled_ = chosen.isEmpty();
        if (!cancelled_)
            chosenFolder_ = QDir::toNativeSeparators(chosen.first());
    }
    return !cancelled_;
}
