#include "FolderReader.h"

#include <QCollator>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>

namespace FolderReader {

namespace {

class Dir
{
public:
    explicit Dir(DIR *dir) : m_dir(dir) {}
    ~Dir()
    {
        if (m_dir)
            ::closedir(m_dir);
    }
    Dir(const Dir &) = delete;
    Dir &operator=(const Dir &) = delete;
    DIR *get() const { return m_dir; }

private:
    DIR *m_dir;
};

DIR *openFolder(const QByteArray &path)
{
    return ::opendir(path.isEmpty() ? "." : path.constData());
}

DIR *openSubfolder(DIR *parent, const char *name)
{
    const int fd = ::openat(::dirfd(parent), name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    DIR *dir = ::fdopendir(fd);
    if (!dir)
        ::close(fd);
    return dir;
}

bool isDots(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

enum class Kind { Folder, File, Other };

// The kind of an entry, following links; a link that leads nowhere (dangling, or a loop) is a file, as
// a file manager lists it.
Kind kindOf(DIR *dir, const dirent *entry)
{
    switch (entry->d_type) {
    case DT_DIR: return Kind::Folder;
    case DT_REG: return Kind::File;
    case DT_LNK:
    case DT_UNKNOWN: break;
    default: return Kind::Other;
    }
    struct stat st;
    if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) != 0)
        return entry->d_type == DT_LNK ? Kind::File : Kind::Other;
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    return S_ISREG(st.st_mode) ? Kind::File : Kind::Other;
}

bool holdsFolder(DIR *dir, int *error)
{
    errno = 0;
    while (const dirent *entry = ::readdir(dir)) {
        if (!isDots(entry->d_name) && kindOf(dir, entry) == Kind::Folder)
            return true;
        errno = 0;
    }
    if (error)
        *error = errno;
    return false;
}

// Reads every entry of path of the wanted kind; stops at a read failure and keeps what it had.
template<typename Visit>
int readEntries(const QByteArray &path, Kind wanted, Visit visit)
{
    Dir dir(openFolder(path));
    if (!dir.get())
        return errno ? errno : EIO;
    errno = 0;
    while (const dirent *entry = ::readdir(dir.get())) {
        if (!isDots(entry->d_name) && kindOf(dir.get(), entry) == wanted)
            visit(dir.get(), entry);
        errno = 0;
    }
    return errno;
}

QCollator fileManagerCollator()
{
    // The C locale states no language, and Qt's collator would compare code points in it, digits
    // included; file managers sort naturally whatever the locale, so take the root order then.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    collator.setIgnorePunctuation(false);
    return collator;
}

// Indices of names in file manager order; equal keys fall back to the bytes, so the order is total.
QList<qsizetype> sortedOrder(const QList<QByteArray> &names)
{
    const QCollator collator = fileManagerCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(names.size()));
    for (const QByteArray &name : names)
        keys.push_back(collator.sortKey(QFile::decodeName(name)));
    QList<qsizetype> order(names.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int c = keys[size_t(a)].compare(keys[size_t(b)]);
        return c != 0 ? c < 0 : names.at(a) < names.at(b);
    });
    return order;
}

} // namespace

Subfolders readSubfolders(const QByteArray &path, bool lookAhead)
{
    Subfolders result;
    QList<QByteArray> names;
    QList<bool> deeper;
    result.error = readEntries(path, Kind::Folder, [&](DIR *dir, const dirent *entry) {
        names.append(QByteArray(entry->d_name));
        bool has = false;
        if (lookAhead) {
            // Where the file system counts a folder's subfolders in its link count (2 + subfolders on
            // ext4, xfs, tmpfs), that answers without reading the folder, which costs ten times more;
            // a count below 2 (btrfs, FAT, overlays) means unknown, and the folder is read.
            struct stat st;
            if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && st.st_nlink >= 2) {
                has = st.st_nlink > 2;
            } else {
                Dir sub(openSubfolder(dir, entry->d_name));
                has = sub.get() && holdsFolder(sub.get(), nullptr);
            }
        }
        deeper.append(has);
    });
    const QList<qsizetype> order = sortedOrder(names);
    result.folders.reserve(order.size());
    for (qsizetype i : order)
        result.folders.append(Subfolder{names.at(i), deeper.at(i)});
    return result;
}

bool hasSubfolder(const QByteArray &path, int *error)
{
    if (error)
        *error = 0;
    Dir dir(openFolder(path));
    if (!dir.get()) {
        if (error)
            *error = errno;
        return false;
    }
    return holdsFolder(dir.get(), error);
}

Files readFiles(const QByteArray &path)
{
    Files result;
    result.error = readEntries(path, Kind::File, [&](DIR *, const dirent *entry) {
        result.names.append(QByteArray(entry->d_name));
    });
    sortNames(result.names);
    return result;
}

void sortNames(QList<QByteArray> &names)
{
    const QList<qsizetype> order = sortedOrder(names);
    QList<QByteArray> sorted;
    sorted.reserve(names.size());
    for (qsizetype i : order)
        sorted.append(names.at(i));
    names = std::move(sorted);
}

QString displayPath(const QByteArray &path)
{
    return QFile::decodeName(path);
}

bool isFaithful(const QByteArray &path)
{
    return QFile::encodeName(QFile::decodeName(path)) == path;
}

QString displayName(const QByteArray &name)
{
    QString text = QFile::decodeName(name);
    for (QChar &c : text) {
        if (c == QLatin1Char('\n'))
            c = QChar(0x2424); // SYMBOL FOR NEWLINE
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QChar(0xfffd);
    }
    return text;
}

} // namespace FolderReader
