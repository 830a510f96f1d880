#include "FileIO.h"

#include "AppError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

[[noreturn]] void throwErrno(int err)
{
    throw AppError::fromErrno(err);
}

class Fd
{
public:
    explicit Fd(int fd) : m_fd(fd) {}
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
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    Fd(Fd &&other) noexcept : m_fd(other.release()) {}

private:
    int m_fd;
};

void writeFully(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwErrno(errno);
        }
        // A write that takes nothing would otherwise repeat forever.
        if (n == 0)
            throw AppError(AppError::DiskFull);
        data += n;
        size -= n;
    }
}

// Removes temporaries of a killed save: names of this prefix and six more characters whose lock nobody
// holds (a running save holds its own from the moment it creates the file).
void removeStaleTemporaries(const QByteArray &dir, const QByteArray &prefix)
{
    DIR *d = ::opendir(dir.constData());
    if (!d)
        return;
    const int dfd = ::dirfd(d);
    while (const dirent *e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
            continue;
        Fd fd(::openat(dfd, e->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
        if (fd.get() < 0)
            continue;
        struct stat st;
        if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dfd, e->d_name, 0);
    }
    ::closedir(d);
}


void pwriteFully(int fd, const char *data, qsizetype size, off_t offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(size), offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwErrno(errno);
        }
        if (n == 0)
            throw AppError(AppError::DiskFull);
        data += n;
        size -= n;
        offset += n;
    }
}

// Copies the whole content of in over the start of out; returns its length.
off_t copyContent(int in, int out)
{
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(in, buffer.data(), size_t(buffer.size()), at);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwErrno(errno);
        }
        if (n == 0)
            return at;
        pwriteFully(out, buffer.constData(), n, at);
        at += n;
    }
}

void syncFolder(const QByteArray &dir)
{
    Fd fd(::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0)
        ::fsync(fd.get());
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray prefixOf(const QByteArray &fileName)
{
    // FNV-1a: stable across runs and versions, so a later run finds what an earlier one left.
    quint32 h = 2166136261u;
    for (const char c : fileName) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return ".~ql" + QByteArray::number(h, 16).rightJustified(8, '0') + '.';
}

QByteArray randomSuffix()
{
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray s(6, '\0');
    for (char &c : s)
        c = kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))];
    return s;
}

FileIO::FileStamp stampFrom(const struct stat &st)
{
    FileIO::FileStamp stamp;
    stamp.device = quint64(st.st_dev);
    stamp.inode = quint64(st.st_ino);
    stamp.size = qint64(st.st_size);
    stamp.modifiedSeconds = qint64(st.st_mtim.tv_sec);
    stamp.modifiedNanoseconds = qint64(st.st_mtim.tv_nsec);
    return stamp;
}

void fillStamp(int fd, FileIO::FileStamp *stamp)
{
    struct stat st;
    if (stamp && ::fstat(fd, &st) == 0)
        *stamp = stampFrom(st);
}

// The file a save writes: the path itself, or where its symbolic links lead, even when that file does not
// exist yet (a dangling link), so that the link stays a link.
QByteArray finalTarget(QByteArray path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        QByteArray link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.constData(), link.data(), size_t(link.size()));
        if (n < 0)
            throwErrno(errno);
        link.truncate(n);
        path = link.startsWith('/') ? link : folderOf(path) + '/' + link;
    }
    throwErrno(ELOOP);
}

// Null-separated names as listxattr gives them.
QList<QByteArray> attributeNames(const std::function<ssize_t(char *, size_t)> &list, bool &ok)
{
    ok = true;
    for (;;) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0) {
            ok = errno == ENOTSUP;
            return {};
        }
        if (size == 0)
            return {};
        QByteArray names(size, '\0');
        const ssize_t n = list(names.data(), size_t(names.size()));
        if (n < 0 && errno == ERANGE)
            continue;
        if (n < 0) {
            ok = false;
            return {};
        }
        names.truncate(n);
        QList<QByteArray> result = names.split('\0');
        result.removeAll(QByteArray());
        return result;
    }
}

// Gives the temporary file the extended attributes of the target, ACLs included, and takes away those the
// folder gave it that the target lacks (an inherited default ACL). False when one cannot be copied or
// taken away: the rename would then change the file.
bool copyAttributes(const QByteArray &target, int tmp)
{
    bool ok = false;
    const QList<QByteArray> names = attributeNames(
        [&](char *buffer, size_t size) { return ::listxattr(target.constData(), buffer, size); }, ok);
    if (!ok)
        return false;
    for (const QByteArray &name : names) {
        QByteArray value;
        ssize_t n = -1;
        for (;;) {
            const ssize_t size = ::getxattr(target.constData(), name.constData(), nullptr, 0);
            if (size < 0)
                break;
            value.resize(size);
            n = ::getxattr(target.constData(), name.constData(), value.data(), size_t(value.size()));
            if (n >= 0 || errno != ERANGE)
                break;
        }
        if (n < 0) {
            if (errno == ENODATA)
                continue;
            return false;
        }
        value.truncate(n);
        if (::fsetxattr(tmp, name.constData(), value.constData(), size_t(value.size()), 0) != 0)
            return false;
    }
    const QList<QByteArray> own = attributeNames(
        [&](char *buffer, size_t size) { return ::flistxattr(tmp, buffer, size); }, ok);
    if (!ok)
        return false;
    for (const QByteArray &name : own)
        if (!names.contains(name) && ::fremovexattr(tmp, name.constData()) != 0)
            return false;
    return true;
}

bool refusedByFolder(int err)
{
    return err == EACCES || err == EPERM;
}

// The temporary file of a save by rename: unnamed where the file system allows it (O_TMPFILE: nothing is
// left when the save is killed), otherwise named by the target's prefix. Locked from its creation.
struct Temporary
{
    Fd fd{-1};
    QByteArray name; // empty while unnamed

    ~Temporary()
    {
        if (!name.isEmpty())
            ::unlink(name.constData());
    }
};

// Opens the temporary; false when the folder refuses a new file (errno tells why).
bool openTemporary(Temporary &tmp, const QByteArray &dir, const QByteArray &prefix, bool unnamed)
{
    if (unnamed) {
        const int fd = ::open(dir.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            tmp.fd.reset(fd);
            ::flock(fd, LOCK_EX | LOCK_NB);
            return true;
        }
        // EOPNOTSUPP: the file system has no unnamed files; EISDIR, EINVAL: the kernel does not know them.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return false;
    }
    QByteArray tmpl = dir + '/' + prefix + "XXXXXX";
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    tmp.fd.reset(fd);
    tmp.name = tmpl;
    ::flock(fd, LOCK_EX | LOCK_NB);
    return true;
}

// Gives a complete unnamed temporary its name, through /proc/self/fd; false where that cannot be done.
bool nameTemporary(Temporary &tmp, const QByteArray &dir, const QByteArray &prefix)
{
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", tmp.fd.get());
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QByteArray name = dir + '/' + prefix + randomSuffix();
        if (::linkat(AT_FDCWD, proc, AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            tmp.name = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

struct Target
{
    QByteArray name;
    QByteArray dir;
    QByteArray prefix;
    bool exists = false;
    struct stat st {};
    mode_t mode = 0;
};

// The save by rename. False, with nothing changed, where the rename cannot keep the existing file as it
// was: the caller writes in place then.
bool writeByRename(const Target &target, const QByteArray &bytes, FileIO::FileStamp *stamp, bool unnamed = true)
{
    Temporary tmp;
    if (!openTemporary(tmp, target.dir, target.prefix, unnamed)) {
        if (target.exists && refusedByFolder(errno))
            return false;
        throwErrno(errno);
    }
    const int fd = tmp.fd.get();
    if (target.exists) {
        // Another owner or group: kept where we may give the file away, otherwise written in place.
        if ((target.st.st_uid != ::geteuid() || target.st.st_gid != ::getegid())
            && ::fchown(fd, target.st.st_uid, target.st.st_gid) != 0)
            return false;
        if (!copyAttributes(target.name, fd))
            return false;
    }
    // After the owner and the ACL, which both touch the mode; a file given away may refuse it.
    if (::fchmod(fd, target.mode) != 0 && target.exists)
        return false;
    writeFully(fd, bytes.constData(), bytes.size());
    if (::fsync(fd) != 0)
        throwErrno(errno);
    if (tmp.name.isEmpty() && !nameTemporary(tmp, target.dir, target.prefix))
        return writeByRename(target, bytes, stamp, false);
    // Still open, so still locked: another editor's clean-up leaves it alone until it has its name.
    if (::rename(tmp.name.constData(), target.name.constData()) != 0) {
        // A sticky folder lets only the owner replace a file.
        if (target.exists && refusedByFolder(errno))
            return false;
        throwErrno(errno);
    }
    tmp.name.clear();
    fillStamp(fd, stamp);
    // Make the rename itself durable.
    syncFolder(target.dir);
    return true;
}

// A named file for the old content of a write in place: in the target's folder, or, where that folder
// takes no new file, in the user's own folder.
Fd openCopyAside(const Target &target, QByteArray &name)
{
    int firstError = 0;
    const QByteArray userFolder = QFile::encodeName(FileIO::keptCopiesFolder());
    for (const QByteArray &folder : {target.dir, userFolder}) {
        if (folder == userFolder)
            QDir().mkpath(FileIO::keptCopiesFolder());
        QByteArray tmpl = folder + '/' + target.prefix + "oldXXXXXX";
        const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX | LOCK_NB);
            name = tmpl;
            return Fd(fd);
        }
        if (!firstError)
            firstError = errno;
    }
    throwErrno(firstError);
}

// The save in place: the old content aside and synced first, so that a crash leaves one whole version.
void writeInPlace(const Target &target, const QByteArray &bytes, FileIO::FileStamp *stamp)
{
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    Fd out(::open(target.name.constData(), O_WRONLY | flags));
    if (out.get() < 0)
        throwErrno(errno);
    struct stat st;
    if (::fstat(out.get(), &st) != 0)
        throwErrno(errno);
    // Replaced meanwhile by something else: not ours to write.
    if (!S_ISREG(st.st_mode) || st.st_dev != target.st.st_dev || st.st_ino != target.st.st_ino)
        throw AppError(AppError::PathFileAccess);
    Fd in(::open(target.name.constData(), O_RDONLY | flags));
    if (in.get() < 0)
        throwErrno(errno);

    QByteArray asideName;
    Fd aside = openCopyAside(target, asideName);
    off_t oldSize = 0;
    try {
        oldSize = copyContent(in.get(), aside.get());
        if (::fsync(aside.get()) != 0)
            throwErrno(errno);
        syncFolder(folderOf(asideName));
        // Room for the new content before an old byte is overwritten: a full disk ends the save here.
        if (bytes.size() > oldSize && ::fallocate(out.get(), FALLOC_FL_KEEP_SIZE, 0, off_t(bytes.size())) != 0
            && errno != EOPNOTSUPP && errno != ENOSYS)
            throwErrno(errno);
    } catch (...) {
        ::unlink(asideName.constData());
        throw;
    }
    try {
        pwriteFully(out.get(), bytes.constData(), bytes.size(), 0);
        if (::ftruncate(out.get(), off_t(bytes.size())) != 0)
            throwErrno(errno);
        if (::fsync(out.get()) != 0)
            throwErrno(errno);
    } catch (const AppError &error) {
        // The old content back from the copy; the copy stays only where that fails too.
        try {
            copyContent(aside.get(), out.get());
            if (::ftruncate(out.get(), oldSize) != 0 || ::fsync(out.get()) != 0)
                throwErrno(errno);
        } catch (...) {
            throw AppError(error.number(), error.description()
                                               + QCoreApplication::translate("FileIO", " (the old content is kept in ")
                                               + QFile::decodeName(asideName) + QStringLiteral(")"));
        }
        ::unlink(asideName.constData());
        throw;
    }
    fillStamp(out.get(), stamp);
    ::unlink(asideName.constData());
    syncFolder(folderOf(asideName));
}

} // namespace

namespace FileIO {

QString keptCopiesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quillora/kept");
}

QByteArray temporaryPrefix(const QString &fileName)
{
    return prefixOf(QFile::encodeName(fileName));
}

FileStamp stampOf(const QString &path)
{
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return FileStamp();
    return stampFrom(st);
}

QByteArray readAll(const QString &path, FileStamp *stamp)
{
    ReadSteps steps;
    steps.stamp = stamp;
    return *readAll(path, steps);
}

namespace {

std::optional<QByteArray> readSteps(const QString &path, const ReadSteps &steps)
{
    if (path.isEmpty())
        throw AppError(AppError::BadFileName);
    const QByteArray name = QFile::encodeName(path);
    // Only regular files are read: a FIFO would block the editor until a writer came, a device such as
    // /dev/zero never ends. Checked before the open, and again on what was opened (without blocking) in
    // case the name was replaced meanwhile.
    struct stat st;
    if (::stat(name.constData(), &st) != 0)
        throwErrno(errno);
    if (!S_ISREG(st.st_mode))
        throw AppError(AppError::PathFileAccess);
    Fd fd(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0)
        throwErrno(errno);
    if (::fstat(fd.get(), &st) != 0)
        throwErrno(errno);
    if (!S_ISREG(st.st_mode))
        throw AppError(AppError::PathFileAccess);
    if (steps.stamp)
        *steps.stamp = stampFrom(st);
    if (steps.admit)
        steps.admit(qint64(st.st_size));

    // In steps of 4 MiB, so that a progress can be shown; a file that grows meanwhile is read to its end.
    constexpr qsizetype kStep = qsizetype(4) << 20;
    QByteArray bytes;
    qsizetype used = 0;
    qint64 breaks = 0;
    qsizetype capacity = qsizetype(st.st_size) + 1;
    bytes.resize(capacity);
    for (;;) {
        if (used == capacity) {
            capacity = capacity * 2;
            bytes.resize(capacity);
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + used, size_t(std::min(capacity - used, kStep)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwErrno(errno);
        }
        if (n == 0)
            break;
        if (steps.lineBreaks) {
            const char *const end = bytes.constData() + used + n;
            for (const char *p = bytes.constData() + used; (p = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)))); ++p)
                ++breaks;
            for (const char *p = bytes.constData() + used; (p = static_cast<const char *>(std::memchr(p, '\r', size_t(end - p)))); ++p)
                ++breaks;
        }
        used += n;
        if (steps.progress && !steps.progress(used, std::max<qint64>(qint64(st.st_size), used)))
            return std::nullopt;
    }
    bytes.truncate(used);
    if (steps.lineBreaks)
        *steps.lineBreaks = breaks;
    return bytes;
}

void writeSafely(const QString &path, const QByteArray &bytes, FileStamp *stamp)
{
    if (path.isEmpty())
        throw AppError(AppError::BadFileName);
    Target target;
    target.name = finalTarget(QFile::encodeName(QFileInfo(path).absoluteFilePath()));
    target.dir = folderOf(target.name);
    struct stat dirSt;
    if (::stat(target.name.constData(), &dirSt) == 0 && S_ISDIR(dirSt.st_mode))
        throw AppError(AppError::PathFileAccess);
    if (::stat(target.dir.constData(), &dirSt) != 0 || !S_ISDIR(dirSt.st_mode))
        throw AppError(AppError::PathNotFound);

    if (::stat(target.name.constData(), &target.st) == 0) {
        // A device, FIFO or socket is not replaced by a regular file.
        if (!S_ISREG(target.st.st_mode))
            throw AppError(AppError::PathFileAccess);
        // The rename only needs a writable folder; a file the user may not write is not replaced.
        // AT_EACCESS: the effective ids and capabilities decide, as they do for a write.
        if (::faccessat(AT_FDCWD, target.name.constData(), W_OK, AT_EACCESS) != 0)
            throwErrno(errno);
        target.exists = true;
        target.mode = target.st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        target.mode = 0666 & ~mask;
    }

    target.prefix = prefixOf(nameOf(target.name));
    removeStaleTemporaries(target.dir, target.prefix);
    // A rename would cut the other hard links off.
    if (target.exists && target.st.st_nlink > 1) {
        writeInPlace(target, bytes, stamp);
        return;
    }
    if (!writeByRename(target, bytes, stamp))
        writeInPlace(target, bytes, stamp);
}

} // namespace

// A failure names the file it is about ("File not found: /home/me/notes.txt").
std::optional<QByteArray> readAll(const QString &path, const ReadSteps &steps)
{
    try {
        return readSteps(path, steps);
    } catch (const AppError &error) {
        throw error.aboutFile(path);
    }
}

void writeAtomic(const QString &path, const QByteArray &bytes, FileStamp *stamp)
{
    try {
        writeSafely(path, bytes, stamp);
    } catch (const AppError &error) {
        throw error.aboutFile(path);
    }
}

} // namespace FileIO
