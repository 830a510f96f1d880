#include "FileOperations.h"

#include "FileOperationsSupport.h"
#include "ReportError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace modFileOperations {

using namespace detail;

namespace detail {

namespace {

// The texts of this file, for translation.
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(FileOperations)
};
int g_firstRemoveError = 0;
}

int removeTree(const QByteArray &path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(path.constData()) == 0 ? 0 : errno;
    g_firstRemoveError = 0;
    const int walked = ::nftw(path.constData(), [](const char *entry, const struct stat *, int type, FTW *) {
        const int failed = (type == FTW_DP || type == FTW_DNR) ? ::rmdir(entry) : ::unlink(entry);
        if (failed != 0 && g_firstRemoveError == 0)
            g_firstRemoveError = errno;
        return 0;
    }, 16, FTW_DEPTH | FTW_PHYS);
    if (walked != 0 && g_firstRemoveError == 0)
        g_firstRemoveError = errno;
    return g_firstRemoveError;
}

int renameNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: check, then rename.
    struct stat st;
    if (::lstat(to.constData(), &st) == 0)
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

} // namespace detail

namespace {

QString renameTitle() { return Text::tr("Quillora - Rename File"); }
QString deleteTitle() { return Text::tr("Quillora - Delete File"); }

QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

void renameFile(QWidget *parent, const QString &from, const QString &to)
{
    if (from.isEmpty() || to.isEmpty()) {
        refuse(parent, renameTitle(), Text::tr("Type the name of the file in From and its new name in To."));
        return;
    }
    struct stat st;
    if (::lstat(bytes(from).constData(), &st) != 0) {
        refuse(parent, renameTitle(), Text::tr("Cannot rename ") + quoted(from) + QStringLiteral(": ") + reason(errno));
        return;
    }
    // A bare name stays in the file's folder; a path goes where it says.
    QString target = to;
    if (!to.contains(QLatin1Char('/'))) {
        const QString folder = folderOf(from);
        target = folder.isEmpty() ? to : (folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')) + to;
    }
    if (target == from)
        return;
    const int err = renameNoReplace(bytes(from), bytes(target));
    if (err == EEXIST || err == ENOTEMPTY) {
        refuse(parent, renameTitle(), Text::tr("Cannot rename ") + quoted(from) + QStringLiteral(": ")
                   + quoted(target) + Text::tr(" already exists. Choose another name."));
    } else if (err != 0) {
        refuse(parent, renameTitle(), Text::tr("Cannot rename ") + quoted(from) + Text::tr(" to ")
                   + quoted(target) + QStringLiteral(": ") + reason(err));
    }
}

// QFile::moveToTrash (Qt 6.4), when it cannot make the home trash, makes "files" and "info" in the
// working folder and moves the file there, reporting success with a relative path. Such a move is put
// back and counts as no trash.
bool moveToTrash(const QString &name)
{
    QString inTrash;
    if (!QFile::moveToTrash(name, &inTrash))
        return false;
    if (QFileInfo(inTrash).isAbsolute())
        return true;
    const QFileInfo moved(inTrash);
    if (::rename(bytes(moved.absoluteFilePath()).constData(), bytes(name).constData()) != 0)
        return true; // it stays where it went, and is still there for the user
    const QDir trash = moved.absoluteDir();
    QFile::remove(trash.absoluteFilePath(QStringLiteral("../info/")) + moved.fileName() + QStringLiteral(".trashinfo"));
    QDir(trash.absoluteFilePath(QStringLiteral(".."))).rmdir(QStringLiteral("info"));
    QDir(trash.absoluteFilePath(QStringLiteral(".."))).rmdir(trash.dirName());
    return false;
}

void deleteFile(QWidget *parent, const QString &name)
{
    if (name.isEmpty()) {
        refuse(parent, deleteTitle(), Text::tr("Type the name of the file to delete in File name."));
        return;
    }
    const QByteArray path = bytes(name);
    struct stat st;
    if (::lstat(path.constData(), &st) != 0) {
        refuse(parent, deleteTitle(), Text::tr("Cannot delete ") + quoted(name) + QStringLiteral(": ") + reason(errno));
        return;
    }
    const QString kind = S_ISDIR(st.st_mode) ? Text::tr("the folder ") : QString();
    if (ask(parent, deleteTitle(), Text::tr("Do you want to move ") + kind + quoted(name)
                + Text::tr(" to the Trash?")) != MsgAnswer::Yes)
        return;
    if (moveToTrash(name))
        return;

    // Moving fails where the file's volume has no trash; deleting it for good needs the same right to
    // change its folder, so a missing right is reported instead of offering it.
    if (::lstat(path.constData(), &st) != 0) {
        refuse(parent, deleteTitle(), Text::tr("Cannot delete ") + quoted(name) + QStringLiteral(": ") + reason(errno));
        return;
    }
    QString folder = folderOf(name);
    if (folder.isEmpty())
        folder = QStringLiteral(".");
    if (::access(bytes(folder).constData(), W_OK | X_OK) != 0) {
        refuse(parent, deleteTitle(), Text::tr("Cannot delete ") + quoted(name) + QStringLiteral(": ") + reason(errno));
        return;
    }
    if (ask(parent, deleteTitle(), quoted(name) + Text::tr(" cannot be moved to the Trash on this volume.\r\n")
                + Text::tr("Do you want to delete it permanently?")) != MsgAnswer::Yes)
        return;
    if (const int err = removeTree(path))
        refuse(parent, deleteTitle(), Text::tr("Cannot delete ") + quoted(name) + QStringLiteral(": ") + reason(err));
}

} // namespace

void RenameFile(QWidget *parent, const QString &from, const QString &to)
{
    RunReported(parent, QStringLiteral("modFileOperations\\RenameFile"), [&] { renameFile(parent, from, to); });
}

void DeleteFile(QWidget *parent, const QString &name)
{
    RunReported(parent, QStringLiteral("modFileOperations\\DeleteFile"), [&] { deleteFile(parent, name); });
}

} // namespace modFileOperations
