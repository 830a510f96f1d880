#include "FileIO.h"

#include "AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

} // namespace

namespace FileIO {

QByteArray temporaryPrefix(const QString &fileName)
{
    // FNV-1a: stable across runs and versions, so a later run finds what an earlier one left.
    quint32 h = 2166136261u;
    for (const char c : QFile::encodeName(fileName)) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return ".~ql" + QByteArray::number(h, 16).rightJustified(8, '0') + '.';
}

namespace {

QByteArray readAllOf(const QString &path)
{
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

    QByteArray bytes;
    qsizetype used = 0;
    // Read in one go; a file that grows meanwhile is read to its end.
    qsizetype capacity = qsizetype(st.st_size) + 1;
    bytes.resize(capacity);
    for (;;) {
        if (used == capacity) {
            capacity = capacity * 2;
            bytes.resize(capacity);
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + used, size_t(capacity - used));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwErrno(errno);
        }
        if (n == 0)
            break;
        used += n;
    }
    bytes.truncate(used);
    return bytes;
}

void writeAtomicTo(const QString &path, const QByteArray &bytes)
{
    QFileInfo target(path);
    // Saving through a link replaces the file it points at, not the link.
    if (target.isSymLink() && target.exists())
        target = QFileInfo(target.canonicalFilePath());
    if (target.isDir())
        throw AppError(AppError::PathFileAccess);
    const QString dir = target.absolutePath();
    if (!QFileInfo(dir).isDir())
        throw AppError(AppError::PathNotFound);

    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());
    mode_t mode = 0;
    bool haveMode = false;
    struct stat st;
    if (::stat(targetName.constData(), &st) == 0) {
        // A device, FIFO or socket is not replaced by a regular file.
        if (!S_ISREG(st.st_mode))
            throw AppError(AppError::PathFileAccess);
        // The rename only needs a writable folder; a file the user may not write is not replaced.
        // AT_EACCESS: the effective ids and capabilities decide, as they do for a write.
        if (::faccessat(AT_FDCWD, targetName.constData(), W_OK, AT_EACCESS) != 0)
            throwErrno(errno);
        mode = st.st_mode & 07777;
        haveMode = true;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    const QByteArray prefix = temporaryPrefix(target.fileName());
    removeStaleTemporaries(QFile::encodeName(dir), prefix);
    QByteArray tmpl = QFile::encodeName(dir) + '/' + prefix + "XXXXXX";
    Fd fd(::mkostemp(tmpl.data(), O_CLOEXEC));
    if (fd.get() < 0)
        throwErrno(errno);
    ::flock(fd.get(), LOCK_EX | LOCK_NB);
    const QByteArray tmpName = tmpl;
    try {
        if (::fchmod(fd.get(), mode) != 0 && haveMode)
            throwErrno(errno);
        if (haveMode && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
            // Keeping another owner needs privileges we usually lack; the file is still saved.
            [[maybe_unused]] const int ignored = ::fchown(fd.get(), st.st_uid, st.st_gid);
        }
        writeFully(fd.get(), bytes.constData(), bytes.size());
        if (::fsync(fd.get()) != 0)
            throwErrno(errno);
        // Still open, so still locked: another editor's clean-up leaves it alone until it has its name.
        if (::rename(tmpName.constData(), targetName.constData()) != 0)
            throwErrno(errno);
    } catch (...) {
        ::unlink(tmpName.constData());
        throw;
    }
    // Make the rename itself durable.
    Fd dirFd(::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() >= 0)
        ::fsync(dirFd.get());
}

} // namespace

// A failure names the file, as the user gave its name.
QByteArray readAll(const QString &path)
{
    if (path.isEmpty())
        throw AppError(AppError::BadFileName);
    try {
        return readAllOf(path);
    } catch (const AppError &error) {
        throw error.aboutFile(path);
    }
}

void writeAtomic(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        throw AppError(AppError::BadFileName);
    try {
        writeAtomicTo(path, bytes);
    } catch (const AppError &error) {
        throw error.aboutFile(path);
    }
}

} // namespace FileIO
