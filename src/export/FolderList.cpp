/*
 * Shows the folder tree through two models: a QFileSystemModel that lists the folders, and a proxy
 * that changes how the opened folder and its parents look. A double click or Enter reaches
 * openRow, which turns the row into a path for setPath; that checks the folder, marks it, unfolds
 * the tree down to it and emits pathChanged. The view's indexes belong to the proxy and those
 * given to setOpened to the source model, so each crossing needs mapToSource or mapFromSource.
 */
#include "export/FolderList.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFont>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QStyle>

// Marks the opened folder (bold) and the folders on the way to it (open-folder picture).
class OpenedFolderModel : public QIdentityProxyModel {
public:
    OpenedFolderModel(QFileSystemModel* folders, QIcon openIcon, QObject* parent)
        : QIdentityProxyModel(parent), openIcon_(std::move(openIcon)) {
        setSourceModel(folders);
    }

    void setOpened(const QModelIndex& opened) {
        const QPersistentModelIndex previous = opened_;
        // Changes before either signal goes out, so a view that asks for data during the refresh
        // gets the new look. The old branch has to lose its marks and the new one to gain them.
        opened_ = opened;
        refreshBranch(previous);
        refreshBranch(opened_);
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (index.column() == 0 && opened_.isValid()) {
            const QModelIndex source = mapToSource(index);
            if (role == Qt::FontRole && source == opened_) {
                QFont font;
                font.setBold(true);
                return font;
            }
            if (role == Qt::DecorationRole && isOnBranch(source))
                return openIcon_;
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    bool isOnBranch(const QModelIndex& source) const {
        for (QModelIndex step = opened_; step.isValid(); step = step.parent())
            if (step == source)
                return true;
        return false;
    }

    void refreshBranch(const QModelIndex& source) {
        for (QModelIndex step = source; step.isValid(); step = step.parent()) {
            const QModelIndex shown = mapFromSource(step);
            Q_EMIT dataChanged(shown, shown, {Qt::FontRole, Qt::DecorationRole});
        }
    }

    QIcon openIcon_;
    // Persistent, because the file system model loads and sorts folders in the background, after
    // which a plain index could point at another row.
    QPersistentModelIndex opened_;
};

FolderList::FolderList(QWidget* parent)
    : QTreeView(parent), folders_(new QFileSystemModel(this)),
      shownFolders_(
          new OpenedFolderModel(folders_, style()->standardIcon(QStyle::SP_DirOpenIcon), this)) {
    folders_->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    folders_->setReadOnly(true);
    folders_->setRootPath(QDir::rootPath());
    setModel(shownFolders_);
    // Leaves only the name column. The header has no sections to hide until setModel has run.
    for (int column = 1; column < folders_->columnCount(); ++column)
        hideColumn(column);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    // A double click opens the folder; the built-in toggle could fold up the branch that setPath
    // has just unfolded.
    setExpandsOnDoubleClick(false);
    connect(this, &QAbstractItemView::doubleClicked, this, &FolderList::openRow);
}

bool FolderList::setPath(const QString& folder) {
    const QFileInfo info(folder);
    // For a folder, the execute right means that it may be entered.
    if (folder.isEmpty() || !info.isDir() || !info.isReadable() || !info.isExecutable())
        return false;
    const QModelIndex source = folders_->index(info.absoluteFilePath());
    if (!source.isValid())
        return false;

    path_ = folders_->filePath(source);
    shownFolders_->setOpened(source);
    const QModelIndex shown = shownFolders_->mapFromSource(source);
    for (QModelIndex step = shown.parent(); step.isValid(); step = step.parent())
        expand(step);
    expand(shown);
    setCurrentIndex(shown);
    scrollTo(shown);
    setAccessibleName(path_);
    Q_EMIT pathChanged(path_);
    return true;
}

void FolderList::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        currentIndex().isValid()) {
        openRow(currentIndex());
        return;
    }
    QTreeView::keyPressEvent(event);
}

void FolderList::openRow(const QModelIndex& row) {
    setPath(folders_->filePath(shownFolders_->mapToSource(row)));
}
