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
        : QIdentityProxyModel(parent), m_openIcon(std::move(openIcon)) {
        setSourceModel(folders);
    }

    void setOpened(const QModelIndex& opened) {
        const QPersistentModelIndex previous = m_opened;
        m_opened = opened;
        refreshBranch(previous);
        refreshBranch(m_opened);
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (index.column() == 0 && m_opened.isValid()) {
            const QModelIndex source = mapToSource(index);
            if (role == Qt::FontRole && source == m_opened) {
                QFont font;
                font.setBold(true);
                return font;
            }
            if (role == Qt::DecorationRole && isOnBranch(source))
                return m_openIcon;
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    bool isOnBranch(const QModelIndex& source) const {
        for (QModelIndex step = m_opened; step.isValid(); step = step.parent())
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

    QIcon m_openIcon;
    QPersistentModelIndex m_opened;
};

FolderList::FolderList(QWidget* parent)
    : QTreeView(parent), m_folders(new QFileSystemModel(this)),
      m_view(
          new OpenedFolderModel(m_folders, style()->standardIcon(QStyle::SP_DirOpenIcon), this)) {
    m_folders->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    m_folders->setReadOnly(true);
    m_folders->setRootPath(QDir::rootPath());
    setModel(m_view);
    for (int column = 1; column < m_folders->columnCount(); ++column)
        hideColumn(column);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setExpandsOnDoubleClick(false);
    connect(this, &QAbstractItemView::doubleClicked, this, &FolderList::openRow);
}

bool FolderList::setPath(const QString& folder) {
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir() || !info.isReadable() || !info.isExecutable())
        return false;
    const QModelIndex source = m_folders->index(info.absoluteFilePath());
    if (!source.isValid())
        return false;

    m_path = m_folders->filePath(source);
    m_view->setOpened(source);
    const QModelIndex shown = m_view->mapFromSource(source);
    for (QModelIndex step = shown.parent(); step.isValid(); step = step.parent())
        expand(step);
    expand(shown);
    setCurrentIndex(shown);
    scrollTo(shown);
    setAccessibleName(m_path);
    Q_EMIT pathChanged(m_path);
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
    setPath(m_folders->filePath(m_view->mapToSource(row)));
}
