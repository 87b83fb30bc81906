// The folder list: the folder tree of the file system, folders only. Its path is the folder
// that was opened (double click or Enter), shown bold with an open-folder picture; moving
// the highlight alone does not change it.
#pragma once

#include <QTreeView>

class QFileSystemModel;
class OpenedFolderModel;

class FolderList : public QTreeView {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);

    QString path() const { return path_; }
    // Opens folder. Returns false, and keeps the previous folder, when it cannot be opened.
    bool setPath(const QString& folder);

Q_SIGNALS:
    void pathChanged(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openRow(const QModelIndex& row);

    QFileSystemModel* folders_;
    OpenedFolderModel* shownFolders_;
    QString path_;
};
