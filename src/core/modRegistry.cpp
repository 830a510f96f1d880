#include "modRegistry.h"

#include "AppError.h"
#include "FileIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMultiHash>
#include <QMutex>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The store is a small INI-like text file, one section per key:
//
//   [HKEY_LOCAL_MACHINE\Software\Quillora\View]
//   Status Bar=True
//
// A key exists when its section does, so empty sections are kept. Names and texts are written with
// %XX escapes for the characters that would break a line ('%', CR, LF, NUL; '=' in names; ']' in key
// paths; a leading '[', ';' or '#' in names), so any text of any length comes back whole.
//
// The file is parsed once into an index and parsed again only when it is another file or has changed
// (see Cache), so a read costs a hash lookup whatever the size of the store.
namespace {

QString rootName(modRegistry::Root root)
{
    switch (root) {
    case modRegistry::Root::HKEY_LOCAL_MACHINE: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case modRegistry::Root::HKEY_CLASSES_ROOT: return QStringLiteral("HKEY_CLASSES_ROOT");
    }
    return QString();
}

QStringList pathParts(const QString &path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

QString fullPath(modRegistry::Root root, const QString &path)
{
    const QStringList parts = pathParts(path);
    return parts.isEmpty() ? QString() : rootName(root) + QLatin1Char('\\') + parts.join(QLatin1Char('\\'));
}

bool samePath(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Whether path is prefix or a key below it ("A\B\C" has "A\B", not "A\"B" nor "A\BC").
bool hasPrefix(QStringView path, QStringView prefix)
{
    return path.size() >= prefix.size() && (path.size() == prefix.size() || path.at(prefix.size()) == QLatin1Char('\\'))
        && samePath(path.left(prefix.size()), prefix);
}

// A hash of text without regard to case: each code point folded as QString::compare with
// Qt::CaseInsensitive folds it, so texts that compare equal hash alike. Folding keeps a string's length in
// UTF-16 units, so a path's prefixes and the prefixes of its other spellings line up.
class FoldedHash
{
public:
    void add(QStringView text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t c = text.at(i).unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                c = QChar::surrogateToUcs4(char16_t(c), text.at(++i).unicode());
            addPoint(c);
        }
    }
    void addPoint(char32_t c)
    {
        const char32_t folded = c < 0x80 ? (c >= U'A' && c <= U'Z' ? c + 32 : c) : QChar::toCaseFolded(c);
        m_h = (m_h ^ folded) * 0x100000001b3ull;
    }
    quint64 value() const { return m_h; }

private:
    quint64 m_h = 0xcbf29ce484222325ull;
};

quint64 foldedHash(QStringView text)
{
    FoldedHash h;
    h.add(text);
    return h.value();
}

// The hash of text (a value name) within one key.
quint64 valueHash(qsizetype key, QStringView name)
{
    return (foldedHash(name) ^ quint64(key)) * 0x9e3779b97f4a7c15ull;
}

struct Value
{
    QString name;
    QString text;
};

struct Key
{
    QString path; // with the root's name in front, spelled as first written
    QList<Value> values;
};

// Indices by a 64-bit hash of a text. A text whose hash another text has taken already (as good as never)
// waits in a list; a lookup compares the texts, so a collision costs time, never a wrong answer.
class HashIndex
{
public:
    void reserve(qsizetype size) { m_first.reserve(size); }
    void clear()
    {
        m_first.clear();
        m_more.clear();
    }
    void insert(quint64 hash, qsizetype index)
    {
        Slot &slot = m_first[hash];
        if (slot.index < 0)
            slot.index = index;
        else
            m_more.append({hash, index});
    }
    // The first index inserted under hash that matches.
    template <typename Match>
    qsizetype find(quint64 hash, Match match) const
    {
        const auto it = m_first.constFind(hash);
        if (it == m_first.cend())
            return -1;
        if (match(it->index))
            return it->index;
        for (const auto &[h, index] : m_more) {
            if (h == hash && match(index))
                return index;
        }
        return -1;
    }

private:
    struct Slot
    {
        qsizetype index = -1;
    };
    QHash<quint64, Slot> m_first;
    QList<std::pair<quint64, qsizetype>> m_more;
};

// The keys in file order, indexed by path and by value name. The index of every path's ancestors, which
// only making keys and writing into a key without a section of its own need, is built when first asked
// for.
class Store
{
public:
    const QList<Key> &keys() const { return m_keys; }

    void reserve(qsizetype keys)
    {
        m_keys.reserve(keys);
        m_paths.reserve(keys);
    }

    // The key's index, or -1.
    qsizetype find(QStringView path) const
    {
        return m_paths.find(foldedHash(path), [&](qsizetype i) { return samePath(m_keys.at(i).path, path); });
    }

    // The first key, in file order, that is path or lies below it, or -1.
    qsizetype firstWithPrefix(QStringView path)
    {
        if (!m_prefixesBuilt) {
            m_prefixesBuilt = true;
            for (qsizetype i = 0; i < m_keys.size(); ++i)
                indexPrefixes(i);
        }
        return firstWithPrefix(path, foldedHash(path));
    }

    // A key exists with a section of its own or when keys below it have sections (a file edited by hand).
    bool exists(QStringView path) { return find(path) >= 0 || firstWithPrefix(path) >= 0; }

    // A key that is not there yet, after the others.
    qsizetype add(const QString &path)
    {
        const qsizetype i = m_keys.size();
        m_keys.append(Key{path, {}});
        m_paths.insert(foldedHash(path), i);
        if (m_prefixesBuilt)
            indexPrefixes(i);
        return i;
    }

    // Removes path and the keys below it; false when there was none.
    bool removeTree(QStringView path)
    {
        if (m_keys.removeIf([&](const Key &k) { return hasPrefix(k.path, path); }) == 0)
            return false;
        m_paths.clear();
        m_values.clear();
        m_prefixes.clear();
        m_prefixesBuilt = false;
        for (qsizetype i = 0; i < m_keys.size(); ++i) {
            m_paths.insert(foldedHash(m_keys.at(i).path), i);
            if (m_keys.at(i).values.size() > kFewValues)
                indexValues(i);
        }
        return true;
    }

    // The value's index in the key, or -1. The values of a key that has only a few are compared in turn.
    qsizetype findValue(qsizetype key, QStringView name) const
    {
        const QList<Value> &values = m_keys.at(key).values;
        if (values.size() <= kFewValues) {
            for (qsizetype v = 0; v < values.size(); ++v) {
                if (samePath(values.at(v).name, name))
                    return v;
            }
            return -1;
        }
        return m_values.find(valueHash(key, name), [&](qsizetype v) { return samePath(values.at(v).name, name); });
    }

    // Sets the text of a value, keeping the name's first spelling; false when it already had that text.
    bool setValue(qsizetype key, const QString &name, const QString &text)
    {
        QList<Value> &values = m_keys[key].values;
        const qsizetype v = findValue(key, name);
        if (v >= 0) {
            if (values.at(v).text == text)
                return false;
            values[v].text = text;
            return true;
        }
        values.append(Value{name, text});
        if (values.size() == kFewValues + 1)
            indexValues(key);
        else if (values.size() > kFewValues)
            m_values.insert(valueHash(key, name), values.size() - 1);
        return true;
    }

private:
    static constexpr qsizetype kFewValues = 8;

    void indexValues(qsizetype key)
    {
        const QList<Value> &values = m_keys.at(key).values;
        for (qsizetype v = 0; v < values.size(); ++v)
            m_values.insert(valueHash(key, values.at(v).name), v);
    }

    // The path and each ancestor at a '\', unless a key before this one has it already.
    void indexPrefixes(qsizetype i)
    {
        const QString &path = m_keys.at(i).path;
        FoldedHash h;
        qsizetype from = 0;
        for (qsizetype at = 0; at <= path.size(); ++at) {
            if (at < path.size() && path.at(at) != QLatin1Char('\\'))
                continue;
            h.add(QStringView(path).mid(from, at - from));
            from = at;
            if (firstWithPrefix(QStringView(path).left(at), h.value()) < 0)
                m_prefixes.insert(h.value(), i);
        }
    }

    qsizetype firstWithPrefix(QStringView path, quint64 hash) const
    {
        return m_prefixes.find(hash, [&](qsizetype i) { return hasPrefix(m_keys.at(i).path, path); });
    }

    QList<Key> m_keys;
    HashIndex m_paths;
    HashIndex m_values; // by valueHash, the index in its key, for keys of more than a few values
    HashIndex m_prefixes;
    bool m_prefixesBuilt = false;
};

QString escape(const QString &s, bool isName, bool isPath)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        const char16_t u = c.unicode();
        bool special = u == u'%' || u == u'\r' || u == u'\n' || u == 0;
        if (isName)
            special = special || u == u'=' || (i == 0 && (u == u'[' || u == u';' || u == u'#'));
        if (isPath)
            special = special || u == u']';
        if (special)
            out += QStringLiteral("%%1").arg(int(u), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

QString unescape(QStringView s)
{
    if (!s.contains(QLatin1Char('%')))
        return s.toString();
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) == QLatin1Char('%') && i + 2 < s.size()) {
            const int hi = hexDigit(s.at(i + 1)), lo = hexDigit(s.at(i + 2));
            if (hi >= 0 && lo >= 0) {
                out += QChar(char16_t(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out += s.at(i);
    }
    return out;
}

// Anything that is not a section line or a name=text line inside a section is passed over, so a
// damaged file gives what can still be read and never stops the program.
Store parse(const QByteArray &bytes)
{
    Store store;
    store.reserve(std::count(bytes.cbegin(), bytes.cend(), '[') + 1);
    const QString text = QString::fromUtf8(bytes);
    qsizetype current = -1;
    for (qsizetype from = 0; from < text.size();) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), from);
        if (end < 0)
            end = text.size();
        QStringView line = QStringView(text).mid(from, end - from);
        from = end + 1;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')) && line.size() > 2) {
            const QString path = unescape(line.mid(1, line.size() - 2));
            current = store.find(path);
            if (current < 0)
                current = store.add(path);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (current < 0 || eq < 0)
            continue;
        store.setValue(current, unescape(line.left(eq)), unescape(line.mid(eq + 1)));
    }
    return store;
}

QByteArray serialize(const Store &store)
{
    QString out = QStringLiteral("; Quillora settings: one section per key, name=text with %XX escapes.\n");
    for (const Key &k : store.keys()) {
        out += QStringLiteral("\n[") + escape(k.path, false, true) + QStringLiteral("]\n");
        for (const Value &v : k.values)
            out += escape(v.name, true, false) + QLatin1Char('=') + escape(v.text, false, false) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

// What tells one version of the file from another: a replaced file is another inode (the one read is
// held open, so its number is not given to a new file meanwhile), a file changed in place has another
// size or modification or change time, to the nanosecond.
struct Version
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static Version of(const struct stat &st)
    {
        return Version{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    bool operator==(const Version &o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec
            && modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec
            && changed.tv_nsec == o.changed.tv_nsec;
    }

    // Whether a change made now could still bear the same times, so that this version is only known to be
    // the same by its content. File times advance in ticks of the kernel's clock (at most 10 ms) cut to the
    // file system's granularity: nanoseconds to 10 ms where times show a fraction of a second, whole
    // seconds (two on FAT) where they never do.
    bool recent() const
    {
        const auto ns = [](const timespec &t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const bool wholeSeconds = modified.tv_nsec == 0 && changed.tv_nsec == 0;
        const qint64 window = wholeSeconds ? qint64(3000000000) : qint64(100000000);
        return std::max(ns(modified), ns(changed)) + window > ns(now);
    }
};

// Reads the regular file at name whole through a descriptor of its own, which it returns open, or -1.
// moved: the file changed while it was read.
int readVersion(const QByteArray &name, QByteArray &bytes, Version &version, bool &moved)
{
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat before;
    if (::fstat(fd, &before) != 0 || !S_ISREG(before.st_mode)) {
        ::close(fd);
        return -1;
    }
    bytes.resize(qsizetype(before.st_size) + 1);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t n = ::read(fd, bytes.data() + used, size_t(bytes.size() - used));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return -1;
        }
        if (n == 0)
            break;
        used += n;
    }
    bytes.truncate(used);
    struct stat after;
    if (::fstat(fd, &after) != 0) {
        ::close(fd);
        return -1;
    }
    version = Version::of(after);
    moved = !(Version::of(before) == version) || qint64(after.st_size) != qint64(used);
    return fd;
}

// The store as last read or written by this process, and the version of the file it came from.
class Cache
{
public:
    ~Cache() { forget(); }

    // The store as the file now holds it: parsed again only when the file is another version.
    Store &current()
    {
        const QString path = modRegistry::storePath();
        const QByteArray name = QFile::encodeName(path);
        if (path != m_path) {
            forget();
            m_path = path;
        }
        struct stat st;
        if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
            // No file (or none that can be read) is an empty store.
            forget();
            m_known = true;
            return m_store;
        }
        if (m_known && m_fd >= 0 && Version::of(st) == m_version && !m_recent)
            return m_store;
        QByteArray bytes;
        Version version;
        bool moved = false;
        const int fd = readVersion(name, bytes, version, moved);
        if (fd < 0) {
            forget();
            m_known = true;
            return m_store;
        }
        if (m_known && m_fd >= 0 && version == m_version && bytes == m_bytes) {
            ::close(fd);
        } else {
            forget();
            m_store = parse(bytes);
            m_version = version;
            m_fd = fd;
            m_bytes = bytes;
            m_known = true;
        }
        settle(moved);
        return m_store;
    }

    // After this process replaced the file (under the lock) with bytes made from the store in hand.
    void written(const QByteArray &bytes)
    {
        const QByteArray name = QFile::encodeName(m_path);
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        struct stat st;
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || qint64(st.st_size) != bytes.size()) {
            if (fd >= 0)
                ::close(fd);
            forget();
            return;
        }
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
        m_version = Version::of(st);
        m_bytes = bytes;
        settle(false);
    }

    // The store in hand no longer stands for the file (a write failed half way through a change).
    void forget()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_known = false;
        m_recent = false;
        m_store = Store();
        m_bytes.clear();
        m_version = Version();
    }

private:
    // The content is kept only while the version is recent, to compare with.
    void settle(bool moved)
    {
        m_recent = moved || m_version.recent();
        if (!m_recent)
            m_bytes.clear();
    }

    QString m_path;
    bool m_known = false;
    int m_fd = -1; // the version read, held open (-1: no file)
    Version m_version;
    bool m_recent = false;
    QByteArray m_bytes;
    Store m_store;
};

QMutex g_mutex;
Cache g_cache;

// Runs one change under the store's lock on the file as it now is and saves the result when the change
// says it changed something. Other editors writing at the same time wait for the lock, so no write is
// lost; the file is replaced atomically, so readers never see half of it.
template <typename Change>
void modify(Change change)
{
    const QString path = modRegistry::storePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(10000))
        return;
    const QMutexLocker guard(&g_mutex);
    Store &store = g_cache.current();
    if (!change(store))
        return;
    const QByteArray bytes = serialize(store);
    try {
        FileIO::writeAtomic(path, bytes);
    } catch (const AppError &) {
        // Registry writes fail silently: the store keeps what it had.
        g_cache.forget();
        return;
    }
    g_cache.written(bytes);
}

} // namespace

namespace modRegistry {

void CreateKey(Root root, const QString &path)
{
    const QStringList parts = pathParts(path);
    if (parts.isEmpty())
        return;
    modify([&](Store &store) {
        // The common case, every key of the path there already, needs no look at the others' spellings.
        QString current = rootName(root);
        bool all = true;
        for (const QString &part : parts) {
            current += QLatin1Char('\\') + part;
            if (store.find(current) < 0) {
                all = false;
                break;
            }
        }
        if (all)
            return false;
        bool changed = false;
        current = rootName(root);
        for (const QString &part : parts) {
            current += QLatin1Char('\\') + part;
            // A parent already written keeps its spelling in the paths of new subkeys.
            const qsizetype first = store.firstWithPrefix(current);
            if (first >= 0)
                current = store.keys().at(first).path.left(current.size());
            if (store.find(current) < 0) {
                store.add(current);
                changed = true;
            }
        }
        return changed;
    });
}

void DeleteKey(Root root, const QString &path)
{
    const QString key = fullPath(root, path);
    if (key.isEmpty())
        return;
    modify([&](Store &store) { return store.removeTree(key); });
}

void SetStringValue(Root root, const QString &path, const QString &name, const QString &text)
{
    const QString key = fullPath(root, path);
    if (key.isEmpty())
        return;
    modify([&](Store &store) {
        if (!store.exists(key))
            return false;
        qsizetype k = store.find(key);
        if (k < 0)
            k = store.add(key);
        return store.setValue(k, name, text);
    });
}

QString GetStringValue(Root root, const QString &path, const QString &name, const QString &def)
{
    const QString key = fullPath(root, path);
    if (key.isEmpty())
        return def;
    const QMutexLocker guard(&g_mutex);
    const Store &store = g_cache.current();
    const qsizetype k = store.find(key);
    if (k < 0)
        return def;
    const qsizetype v = store.findValue(k, name);
    return v < 0 ? def : store.keys().at(k).values.at(v).text;
}

QString storePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Quillora/registry.ini");
}

} // namespace modRegistry
