/*
 * Shows a folder tree above a file list and turns a click or Enter on a file into a signal. An
 * unread node holds a placeholder child; expanding the node swaps it for the real subfolders, so
 * the placeholder is the mark that a read is still due. Nodes carry their path as raw bytes beside
 * the display text, and reading uses the bytes, so a name that does not decode can still be read.
 * Showing a folder sets m_folder, m_fileNames and the rows of File1 together, and a row number
 * then leads back to the file.
 */
#include "FileTreePanel.h"

#include "FolderReader.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cerrno>

namespace {

// Prefers the desktop theme's icon and falls back to the widget style's picture when the theme has
// none.
QIcon themed(const char *name, QStyle::StandardPixmap fallback, const QWidget *w)
{
    const QString themeName = QLatin1String(name);
    if (QIcon::hasThemeIcon(themeName))
        return QIcon::fromTheme(themeName);
    return w->style()->standardIcon(fallback);
}

// The hourglass while a folder is read; back to the default however the reading ends.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    // Override cursors stack, so one set needs exactly one restore. The flag allows an early call
    // before a message box and makes the destructor's call do nothing then.
    void restore()
    {
        if (m_active)
            QApplication::restoreOverrideCursor();
        m_active = false;
    }

private:
    bool m_active = true;
};

// Errors that mean the medium or the device behind a folder is not there.
bool deviceMissing(int err)
{
    return err == ENODEV || err == ENXIO || err == ENOMEDIUM || err == ESTALE;
}

// The root stays "/" and does not become "//".
QByteArray withSlash(const QByteArray &path)
{
    return path.endsWith('/') ? path : path + '/';
}

QTreeWidgetItem *placeholderUnder(QTreeWidgetItem *parent)
{
    // Passing the parent to the constructor appends the item to it, which is what gives the node
    // its expand button.
    auto *placeholder = new QTreeWidgetItem(parent);
    placeholder->setData(0, FileTreePanel::KindRole, FileTreePanel::Placeholder);
    return placeholder;
}

} // namespace

FileTreePanel::FileTreePanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FileTreePanel"));
    auto *split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("FileTreeSplitter"));
    split->setChildrenCollapsible(false);
    tvwFolders = new QTreeWidget(split);
    tvwFolders->setObjectName(QStringLiteral("tvwFolders"));
    tvwFolders->setAccessibleName(tr("Folders"));
    tvwFolders->setHeaderHidden(true);
    tvwFolders->setUniformRowHeights(true);
    tvwFolders->setExpandsOnDoubleClick(true);
    File1 = new QListWidget(split);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setAccessibleName(tr("Files"));
    File1->setUniformItemSizes(true);
    QFont listFont(QStringLiteral("Tahoma"));
    listFont.setPointSizeF(8.25);
    File1->setFont(listFont);
    File1->installEventFilter(this);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);

    // Slots 1 to 3 are looked up by the number of a drive's kind in FillDriveTree, so the two must
    // stay in step; 4 is a closed folder and 5 an open one.
    m_icons[1] = themed("drive-removable-media", QStyle::SP_DriveFDIcon, this);
    m_icons[2] = themed("drive-harddisk", QStyle::SP_DriveHDIcon, this);
    m_icons[3] = themed("drive-optical", QStyle::SP_DriveCDIcon, this);
    m_icons[4] = themed("folder", QStyle::SP_DirClosedIcon, this);
    m_icons[5] = themed("folder-open", QStyle::SP_DirOpenIcon, this);

    connect(tvwFolders, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        expandNode(node);
        // The state is read again after expandNode, which may have collapsed the node or found no
        // subfolders.
        setFolderIcon(node, node->isExpanded() && node->childCount() > 0);
    });
    connect(tvwFolders, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *node) { setFolderIcon(node, false); });
    connect(tvwFolders, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { showFiles(node); });
    // Activation covers the keyboard. An action that raises both signals just lists the folder
    // twice.
    connect(tvwFolders, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *node) { showFiles(node); });
    connect(File1, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { openListedFile(File1->row(item)); });
}

void FileTreePanel::FillDriveTree()
{
    FillDriveTree(DriveList::systemDrives());
}

void FileTreePanel::FillDriveTree(const QList<DriveList::Drive> &drives)
{
    // Deletes the nodes with all that was read below them, so filling again is how changed folders
    // come to be seen. The file list is left as it is.
    tvwFolders->clear();
    for (const DriveList::Drive &drive : drives) {
        auto *node = new QTreeWidgetItem(tvwFolders);
        node->setText(0, drive.text);
        node->setIcon(0, m_icons[int(drive.kind)]);
        node->setData(0, KeyRole, drive.key);
        node->setData(0, PathRole, QFile::encodeName(drive.key));
        node->setData(0, KindRole, Volume);
        node->setData(0, MountRole, drive.mountPoint);
        node->setToolTip(0, drive.text);
        // Every volume offers to expand until it is read.
        placeholderUnder(node);
    }
}

QString FileTreePanel::folder() const
{
    return FolderReader::displayPath(m_folder);
}

void FileTreePanel::setFolderIcon(QTreeWidgetItem *node, bool open)
{
    // Volumes keep the icon of their drive.
    if (node->data(0, KindRole).toInt() == Folder)
        node->setIcon(0, m_icons[open ? 5 : 4]);
}

void FileTreePanel::expandNode(QTreeWidgetItem *node)
{
    if (node->childCount() == 0 || node->child(0)->data(0, KindRole).toInt() != Placeholder)
        return; // read already: a folder is never read twice
    WaitCursor wait;
    // takeChild hands over ownership, hence the delete. From here a node that should be tried
    // again must get a new placeholder, as deviceNotAvailable does.
    delete node->takeChild(0);

    const QByteArray path = node->data(0, PathRole).toByteArray();
    const bool volume = node->data(0, KindRole).toInt() == Volume;
    // The directory of a mount point usually remains after unmounting and would read as an
    // ordinary empty folder, so the mount itself is checked first.
    if (volume && node->data(0, MountRole).toBool() && !DriveList::isMounted(node->data(0, KeyRole).toString())) {
        // The message box waits for the user, so the hourglass must go before it opens.
        wait.restore();
        deviceNotAvailable(node);
        return;
    }
    const FolderReader::Subfolders read = FolderReader::readSubfolders(path, true);
    // A missing path means a lost device for a volume; for a folder it means that the folder has
    // been removed, which is no device error.
    if (deviceMissing(read.error) || (volume && read.error == ENOENT)) {
        wait.restore();
        deviceNotAvailable(node);
        return;
    }
    // What was read before a failure stays; a failure otherwise ends the expansion quietly.
    const QByteArray base = withSlash(path);
    QList<QTreeWidgetItem *> children;
    children.reserve(read.folders.size());
    for (const FolderReader::Subfolder &sub : read.folders) {
        // Keeps the trailing slash at each level: "/home/" and "docs" give "/home/docs/".
        const QByteArray childPath = base + sub.name + '/';
        auto *child = new QTreeWidgetItem;
        child->setText(0, FolderReader::displayName(sub.name));
        child->setIcon(0, m_icons[4]);
        child->setData(0, KeyRole, FolderReader::displayPath(childPath));
        child->setData(0, PathRole, childPath);
        child->setData(0, KindRole, Folder);
        if (sub.hasSubfolders)
            placeholderUnder(child);
        children.append(child);
    }
    node->addChildren(children);
}

void FileTreePanel::deviceNotAvailable(QTreeWidgetItem *node)
{
    // The volume can be tried again once its medium is back.
    placeholderUnder(node);
    node->setExpanded(false);
    QMessageBox box(QMessageBox::Critical, tr("Quillora v1.3"), tr("Device not avaible!"),
                    QMessageBox::Ok, window());
    box.setObjectName(QStringLiteral("deviceNotAvailable"));
    box.button(QMessageBox::Ok)->setObjectName(QStringLiteral("cmdOk"));
    box.exec();
}

void FileTreePanel::showFiles(QTreeWidgetItem *node)
{
    if (!node || node->data(0, KindRole).toInt() == Placeholder)
        return;
    WaitCursor wait;
    // The trailing slash lets openListedFile append a file name directly.
    m_folder = withSlash(node->data(0, PathRole).toByteArray());
    // A folder that cannot be read lists what could be read, often nothing.
    FolderReader::Files files = FolderReader::readFiles(m_folder);
    QStringList texts;
    texts.reserve(files.names.size());
    for (const QByteArray &name : std::as_const(files.names))
        texts.append(FolderReader::displayName(name));
    // The display texts are built before the names are moved away. Both lists share one order, so
    // sorting File1 by itself would make rows open the wrong files.
    m_fileNames = std::move(files.names);
    File1->setUpdatesEnabled(false);
    File1->clear();
    File1->addItems(texts);
    File1->setUpdatesEnabled(true);
}

void FileTreePanel::openListedFile(int row)
{
    // The current row is -1 when the list has no current item, so Enter does nothing there.
    if (row < 0 || row >= m_fileNames.size())
        return;
    const QByteArray full = m_folder + m_fileNames.at(row);
    Q_EMIT openFileRequested(FolderReader::displayPath(full), FolderReader::isFaithful(full));
}

bool FileTreePanel::eventFilter(QObject *watched, QEvent *event)
{
    // Enter opens the current file; a double click is no second open, as the click opened it already.
    if (watched == File1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openListedFile(File1->currentRow());
            // Consumes the key, so the list does not handle it a second time.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
