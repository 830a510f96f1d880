#pragma once

#include "DriveList.h"

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QWidget>

class QListWidget;
class QListWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;

// The file tree panel: the folder tree tvwFolders above, the file list File1 below. Volumes are the top
// nodes; a folder is read when it is first expanded, with one level of look-ahead so that only folders
// with subfolders get an expand button, and never again. A click on a folder lists its files; a click on
// a file asks for it to be opened (openFileRequested); the panel itself opens nothing.
class FileTreePanel : public QWidget
{
    Q_OBJECT

public:
    // Data of a tree node, in column 0.
    enum Role {
        KeyRole = Qt::UserRole, // the folder's path ending in "/"; empty for a placeholder
        PathRole,               // the same path as the file system's bytes
        KindRole,               // NodeKind
        MountRole,              // for a volume: whether it is a mount point that can go away
    };
    enum NodeKind { Placeholder, Volume, Folder };

    explicit FileTreePanel(QWidget *parent = nullptr);

    QTreeWidget *tvwFolders;
    QListWidget *File1;

    // Fills the tree with the system's volumes, or with the given ones. Reads no folder.
    void FillDriveTree();
    void FillDriveTree(const QList<DriveList::Drive> &drives);

    // The folder File1 shows, ending in "/"; empty before the first click on a folder.
    QString folder() const;
    // Lists the files of the folder of a tree node, as a click on it does.
    void showFiles(QTreeWidgetItem *node);

Q_SIGNALS:
    // A file of the list was clicked. nameReadable is false when the path holds bytes that are not
    // valid in the system's encoding, so that it cannot be opened by its text.
    void openFileRequested(const QString &path, bool nameReadable);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void expandNode(QTreeWidgetItem *node);
    void setFolderIcon(QTreeWidgetItem *node, bool open);
    void openListedFile(int row);
    void deviceNotAvailable(QTreeWidgetItem *node);

    QIcon m_icons[6];
    QByteArray m_folder;
    QList<QByteArray> m_fileNames;
};
