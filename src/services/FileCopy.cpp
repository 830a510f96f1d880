/*
 * Copies a file, a link or a folder tree by staging it under a hidden name and renaming it into
 * place, so that new content reaches its final name only after everything has been read and
 * written. Copy::run settles the target, then plan lists the source, decide asks about names in
 * use, stage writes and commit renames. The steps share m_items, which holds a folder before its
 * contents; staging and merging rely on that order. A problem or a cancel is thrown as Stop, and
 * CopyFile shows its text if there is one.
 */
#include "FileOperations.h"

#include "FileOperationsSupport.h"
#include "ReportError.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace modFileOperations {

using namespace detail;

namespace {

// The texts of this file, for translation.
struct Text
{
    // Gives code outside a QObject a tr() with the context "FileCopy".
    Q_DECLARE_TR_FUNCTIONS(FileCopy)
};

QString copyTitle() { return Text::tr("Quillora - Copy File"); }
// Progress counts bytes, and every file, link and folder as this many bytes more.
constexpr qint64 kItemUnits = 4096;
// The progress dialog counts in int while sizes are 64-bit, so progress is scaled to this range.
constexpr int kSteps = 1000000;

// Ends a copy: the text is shown, or nothing for a cancel.
struct Stop
{
    QString text;
};

struct Item
{
    enum Type { Folder, File, Link };
    QByteArray rel; // "" for what was named, "/a/b" below it
    Type type = File;
    // Taken by lstat while planning; staging and commit take permissions and times from it.
    struct stat st{};
    // Set when the user agreed to replace the target; otherwise commit uses the rename that does
    // not replace.
    bool replace = false;
    bool skip = false;
};

// Expects no trailing slash: "a.txt" gives ".", "/a" gives "/", "/home/a" gives "/home".
QByteArray parentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray &path)
{
    // Without a slash lastIndexOf gives -1, so the whole path is the name.
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray withoutTrailingSlashes(QByteArray path)
{
    // The length test keeps the root "/" from becoming empty.
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

QByteArray canonical(const QByteArray &path)
{
    // With a null buffer realpath allocates the result, which must be freed here. An empty return
    // means that the path could not be resolved.
    char *resolved = ::realpath(path.constData(), nullptr);
    if (!resolved)
        return QByteArray();
    QByteArray out(resolved);
    std::free(resolved);
    return out;
}

QString shown(const QByteArray &path)
{
    return quoted(QFile::decodeName(path));
}

// The error number is passed in, so building the message cannot change it.
[[noreturn]] void fail(const QByteArray &path, int err)
{
    throw Stop{Text::tr("Cannot copy ") + shown(path) + QStringLiteral(": ") + reason(err)};
}

// Owns a file descriptor and closes it at the end of its scope. It cannot be copied, as two owners
// would close the same number twice.
class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// One copy from planning to commit. What it stages lives in a hidden folder (or file) beside the target
// until everything is copied, and is removed when the copy stops early.
class Copy
{
public:
    Copy(QWidget *parent, int progressDelayMs) : m_parent(parent), m_delay(progressDelayMs) {}
    // Also tidies up after a successful merge: commit leaves m_staging set there, because the
    // staged folders remain once their files have been moved out. The other two modes clear it
    // after their rename.
    ~Copy()
    {
        if (!m_staging.isEmpty())
            removeTree(m_staging);
    }

    void run(const QByteArray &from, const QByteArray &to);

private:
    // Single is one file or link, NewTree a folder whose target does not exist yet, Merge a folder
    // copied into an existing one.
    enum class Mode { Single, NewTree, Merge };

    void plan(const QByteArray &path, const QByteArray &rel);
    bool decide();
    void stage();
    void stageFile(const Item &item, const QByteArray &target, int fd);
    void commit();
    void advance(qint64 bytes);

    QWidget *m_parent;
    int m_delay;
    QByteArray m_from;
    QByteArray m_to;
    QByteArray m_staging;
    Mode m_mode = Mode::Single;
    std::vector<Item> m_items;
    qint64 m_total = 0;
    qint64 m_done = 0;
    std::unique_ptr<QProgressDialog> m_progress;
};

void Copy::run(const QByteArray &from, const QByteArray &to)
{
    // With a trailing slash lstat would follow a link to a folder instead of describing the link
    // itself.
    m_from = withoutTrailingSlashes(from);
    struct stat source;
    if (::lstat(m_from.constData(), &source) != 0)
        fail(m_from, errno);
    // Into an existing folder, under the source's own name.
    struct stat target;
    m_to = withoutTrailingSlashes(to);
    // stat follows links, so a link to a folder also counts as a folder to copy into. Copying
    // "/a/x.txt" to "/b" then gives "/b/x.txt".
    if (::stat(m_to.constData(), &target) == 0 && S_ISDIR(target.st_mode))
        m_to = (m_to.endsWith('/') ? m_to : m_to + '/') + nameOf(m_from);

    // Comparing device and inode finds the same file under another spelling of its path or another
    // hard link.
    if (::lstat(m_to.constData(), &target) == 0 && target.st_dev == source.st_dev && target.st_ino == source.st_ino)
        throw Stop{Text::tr("Cannot copy ") + shown(m_from) + Text::tr(" onto itself.")};
    if (S_ISDIR(source.st_mode)) {
        const QByteArray src = canonical(m_from);
        // The target may not exist yet, so its parent is resolved and the name added. The slash in
        // the prefix test keeps "/a/bc" from counting as inside "/a/b".
        const QByteArray dstParent = canonical(parentOf(m_to));
        const QByteArray dst = dstParent + (dstParent.endsWith('/') ? "" : "/") + nameOf(m_to);
        if (!src.isEmpty() && !dstParent.isEmpty() && (dst == src || dst.startsWith(src + '/')))
            throw Stop{Text::tr("Cannot copy the folder ") + shown(m_from) + Text::tr(" into itself.")};
    }

    plan(m_from, QByteArray());
    if (!decide())
        return;
    stage();
    commit();
}

// Walks the source recursively and writes nothing, so an unsuitable item stops the copy before the
// disk is touched. Links are recorded and not followed, so a link back to a parent cannot cause
// endless recursion.
void Copy::plan(const QByteArray &path, const QByteArray &rel)
{
    Item item;
    item.rel = rel;
    if (::lstat(path.constData(), &item.st) != 0)
        fail(path, errno);
    if (S_ISLNK(item.st.st_mode)) {
        item.type = Item::Link;
    } else if (S_ISREG(item.st.st_mode)) {
        item.type = Item::File;
        m_total += item.st.st_size;
    } else if (S_ISDIR(item.st.st_mode)) {
        item.type = Item::Folder;
    } else {
        throw Stop{Text::tr("Cannot copy ") + shown(path)
                   + Text::tr(": it is not a file, a link or a folder.")};
    }
    // A file of 10000 bytes adds 14096 units in all.
    m_total += kItemUnits;
    m_items.push_back(item);
    if (item.type != Item::Folder)
        return;
    DIR *dir = ::opendir(path.constData());
    if (!dir)
        fail(path, errno);
    std::vector<QByteArray> names;
    // readdir returns null both at the end and on an error; errno, cleared before each call, tells
    // the two apart.
    errno = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
        errno = 0;
    }
    // Saved at once, because closedir may change errno.
    const int err = errno;
    ::closedir(dir);
    if (err != 0)
        fail(path, err);
    // The folder is closed before the recursion, so a deep tree does not hold a descriptor open
    // for each level.
    for (const QByteArray &name : names)
        plan(path + '/' + name, rel + '/' + name);
}

// Asks about every name that exists already; false when the user cancels or nothing is left to copy.
bool Copy::decide()
{
    bool anyLeft = false;
    for (Item &item : m_items) {
        const QByteArray target = m_to + item.rel;
        struct stat st;
        if (::lstat(target.constData(), &st) != 0) {
            anyLeft = true;
            continue;
        }
        const bool targetIsFolder = S_ISDIR(st.st_mode);
        // This does not set anyLeft: an empty folder copied over an existing one leaves nothing to
        // do.
        if (item.type == Item::Folder && targetIsFolder)
            continue; // copied into, file by file
        // A folder cannot replace a file or the reverse, so the whole copy stops here, before
        // anything is written.
        if ((item.type == Item::Folder) != targetIsFolder)
            throw Stop{Text::tr("Cannot copy ") + shown(m_from + item.rel) + QStringLiteral(": ") + shown(target)
                       + (targetIsFolder ? Text::tr(" is a folder.") : Text::tr(" is not a folder."))};
        const QString question = shown(target) + Text::tr(" already exists.\r\nDo you want to replace it with ")
            + shown(m_from + item.rel) + QLatin1Char('?');
        switch (ask(m_parent, copyTitle(), question)) {
        case MsgAnswer::Yes:
            item.replace = true;
            anyLeft = true;
            break;
        case MsgAnswer::No:
            item.skip = true;
            break;
        // Any answer other than Yes or No ends the whole copy, while No leaves out this one item.
        default:
            return false;
        }
    }
    // The first item is the source itself. If its target exists it must be a folder by now, as a
    // mismatch was thrown above.
    if (m_items.front().type == Item::Folder) {
        struct stat st;
        m_mode = ::lstat(m_to.constData(), &st) == 0 ? Mode::Merge : Mode::NewTree;
    }
    return anyLeft;
}

void Copy::advance(qint64 units)
{
    m_done += units;
    // The dialog is made on the first progress report, and its own delay keeps it hidden during
    // short copies.
    if (!m_progress) {
        m_progress = std::make_unique<QProgressDialog>(m_parent);
        m_progress->setObjectName(QStringLiteral("progressCopy"));
        m_progress->setWindowTitle(copyTitle());
        m_progress->setLabelText(Text::tr("Copying ") + shown(m_from) + QStringLiteral("..."));
        m_progress->setRange(0, kSteps);
        m_progress->setMinimumDuration(m_delay);
        m_progress->setWindowModality(Qt::WindowModal);
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        m_progress->setValue(0);
    }
    // With 10000 of 14096 units done the value is 709421. The cap stays one step below the end
    // even if a file grew after planning.
    const int value = m_total > 0 ? int(qMin<qint64>(kSteps - 1, m_done * kSteps / m_total)) : 0;
    if (value != m_progress->value())
        m_progress->setValue(value);
    else if (m_progress->isVisible())
        QCoreApplication::processEvents(); // the dialog takes a cancel also while the value stands still
    if (m_progress->wasCanceled())
        throw Stop{};
}

// The data goes to fd, the staged file; target is the final path and serves the error messages.
void Copy::stageFile(const Item &item, const QByteArray &target, int fd)
{
    const QByteArray source = m_from + item.rel;
    // O_NOFOLLOW makes the open fail if a link has taken the file's place since planning.
    Fd in(::open(source.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (in.get() < 0)
        fail(source, errno);
    Fd out(fd);
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(source, errno);
        if (n == 0)
            break;
        // write may take fewer bytes than offered. If 400000 of 1048576 are taken, the next call
        // offers the remaining 648576.
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::write(out.get(), buffer.data() + written, size_t(n - written));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0)
                fail(target, errno);
            written += w;
        }
        advance(n);
    }
    // Set after the last write, which would otherwise renew the modification time. A failure here
    // is ignored, unlike one in setting the permissions.
    const timespec times[2] = {item.st.st_atim, item.st.st_mtim};
    ::futimens(out.get(), times);
    if (::fchmod(out.get(), item.st.st_mode & 07777) != 0)
        fail(target, errno);
    // Some file systems report a write error only on close, so the result is checked. release()
    // keeps the destructor from closing the descriptor again.
    if (::close(out.release()) != 0)
        fail(target, errno);
}

void Copy::stage()
{
    if (m_mode == Mode::Single) {
        // A short staging name, so that a target name of 255 bytes still copies.
        QByteArray name = parentOf(m_to) + "/.quillora-copy-XXXXXX";
        Fd fd(::mkostemp(name.data(), O_CLOEXEC));
        if (fd.get() < 0)
            fail(m_to, errno);
        // mkostemp has filled in the real name in place. Recording it now lets the destructor
        // remove the file if a later step throws.
        m_staging = name;
        const Item &item = m_items.front();
        // symlink does not replace an existing name, so the temporary file is removed first and
        // its name used for the link.
        if (item.type == Item::Link) {
            ::unlink(name.constData());
            QByteArray link(PATH_MAX + 1, '\0');
            const ssize_t n = ::readlink(m_from.constData(), link.data(), size_t(link.size()));
            if (n < 0)
                fail(m_from, errno);
            // readlink returns a length and adds no terminator, so the buffer is cut to what it
            // delivered.
            link.truncate(n);
            if (::symlink(link.constData(), name.constData()) != 0)
                fail(m_to, errno);
        } else {
            stageFile(item, m_to, fd.release());
        }
        return;
    }

    // A new folder is staged beside its target; a merge stages inside the existing folder, so that the
    // final renames stay on one volume.
    QByteArray folder = m_mode == Mode::NewTree ? parentOf(m_to) + "/.quillora-copy-XXXXXX"
                                                : m_to + "/.quillora-copy-XXXXXX";
    if (!::mkdtemp(folder.data()))
        fail(m_to, errno);
    m_staging = folder;
    for (const Item &item : m_items) {
        // The named folder itself has an empty rel and is represented by the staging folder.
        if (item.skip || item.rel.isEmpty())
            continue;
        const QByteArray staged = m_staging + item.rel;
        switch (item.type) {
        case Item::Folder:
            // Open to the owner while it is being filled, whatever the source's permissions are.
            if (::mkdir(staged.constData(), 0700) != 0)
                fail(m_to + item.rel, errno);
            advance(kItemUnits);
            break;
        case Item::Link: {
            QByteArray link(PATH_MAX + 1, '\0');
            const ssize_t n = ::readlink((m_from + item.rel).constData(), link.data(), size_t(link.size()));
            if (n < 0)
                fail(m_from + item.rel, errno);
            link.truncate(n);
            if (::symlink(link.constData(), staged.constData()) != 0)
                fail(m_to + item.rel, errno);
            advance(kItemUnits);
            break;
        }
        case Item::File: {
            // O_EXCL refuses a name that already exists, and the file stays private until
            // stageFile sets its permissions.
            const int fd = ::open(staged.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0)
                fail(m_to + item.rel, errno);
            stageFile(item, m_to + item.rel, fd);
            advance(kItemUnits);
            break;
        }
        }
    }
}

void Copy::commit()
{
    if (m_progress)
        m_progress->setCancelButton(nullptr); // the last renames are not cut short
    // A plain rename is kept for targets the user agreed to replace. Names that were free when
    // decide looked go through renameNoReplace.
    auto place = [](const QByteArray &staged, const QByteArray &target, bool replace) {
        const int err = replace ? (::rename(staged.constData(), target.constData()) == 0 ? 0 : errno)
                                : renameNoReplace(staged, target);
        if (err != 0)
            fail(target, err);
    };
    switch (m_mode) {
    case Mode::Single:
        place(m_staging, m_to, m_items.front().replace);
        m_staging.clear();
        return;
    // Walking backwards reaches the contents before their folder; a parent without search
    // permission would block the chmod calls below it.
    case Mode::NewTree:
        // Folders get their own permissions last, so a read-only one could still be filled.
        for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
            if (it->type == Item::Folder)
                ::chmod((m_staging + it->rel).constData(), it->st.st_mode & 07777);
        place(m_staging, m_to, false);
        m_staging.clear();
        return;
    case Mode::Merge:
        // In planned order a folder is made before its files arrive. Items placed before a failure
        // stay where they are.
        for (const Item &item : m_items) {
            if (item.skip || item.rel.isEmpty())
                continue;
            const QByteArray target = m_to + item.rel;
            if (item.type == Item::Folder) {
                // EEXIST is the usual case in a merge; the existing folder is kept with its own
                // permissions.
                if (::mkdir(target.constData(), item.st.st_mode & 07777) != 0 && errno != EEXIST)
                    fail(target, errno);
            } else {
                place(m_staging + item.rel, target, item.replace);
            }
        }
        return;
    }
}

} // namespace

void CopyFile(QWidget *parent, const QString &from, const QString &to, int progressDelayMs)
{
    RunReported(parent, QStringLiteral("modFileOperations\\CopyFile"), [&] {
        if (from.isEmpty() || to.isEmpty()) {
            refuse(parent, copyTitle(), Text::tr("Type the name of the file in From and where to copy it in To."));
            return;
        }
        try {
            // Declared inside the try, so its destructor has removed the staged data before a
            // message is shown.
            Copy copy(parent, progressDelayMs);
            copy.run(bytes(from), bytes(to));
        } catch (const Stop &stop) {
            // An empty text stands for a cancel in the progress dialog and needs no message.
            if (!stop.text.isEmpty())
                refuse(parent, copyTitle(), stop.text);
        }
    });
}

} // namespace modFileOperations
