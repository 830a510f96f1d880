#include "modRegistry.h"

#include "AppError.h"
#include "FileIO.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringList>

// The store is a small INI-like text file, one section per key:
//
//   [HKEY_LOCAL_MACHINE\Software\Quillora\View]
//   Status Bar=True
//
// A key exists when its section does, so empty sections are kept. Names and texts are written with
// %XX escapes for the characters that would break a line ('%', CR, LF, NUL; '=' in names; ']' in key
// paths; a leading '[', ';' or '#' in names), so any text of any length comes back whole.
namespace {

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

using Store = QList<Key>;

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

bool samePath(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isBelow(const QString &path, const QString &ancestor)
{
    return path.size() > ancestor.size() && path.at(ancestor.size()) == QLatin1Char('\\')
        && path.startsWith(ancestor, Qt::CaseInsensitive);
}

Key *findKey(Store &store, const QString &path)
{
    for (Key &k : store) {
        if (samePath(k.path, path))
            return &k;
    }
    return nullptr;
}

// A key whose subkeys have sections exists even without a section of its own (a file edited by hand).
bool keyExists(const Store &store, const QString &path)
{
    for (const Key &k : store) {
        if (samePath(k.path, path) || isBelow(k.path, path))
            return true;
    }
    return false;
}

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
    const QString text = QString::fromUtf8(bytes);
    Key *current = nullptr;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')) && line.size() > 2) {
            const QString path = unescape(line.mid(1, line.size() - 2));
            current = findKey(store, path);
            if (!current) {
                store.append(Key{path, {}});
                current = &store.last();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!current || eq < 0)
            continue;
        const QString name = unescape(line.left(eq));
        const QString value = unescape(line.mid(eq + 1));
        bool replaced = false;
        for (Value &v : current->values) {
            if (samePath(v.name, name)) {
                v.text = value;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            current->values.append(Value{name, value});
    }
    return store;
}

QByteArray serialize(const Store &store)
{
    QString out = QStringLiteral("; Quillora settings: one section per key, name=text with %XX escapes.\n");
    for (const Key &k : store) {
        out += QStringLiteral("\n[") + escape(k.path, false, true) + QStringLiteral("]\n");
        for (const Value &v : k.values)
            out += escape(v.name, true, false) + QLatin1Char('=') + escape(v.text, false, false) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

Store load()
{
    try {
        return parse(FileIO::readAll(modRegistry::storePath()));
    } catch (const AppError &) {
        return Store();
    }
}

// Runs one change under the store's lock on a fresh read of the file and saves the result when the
// change says it changed something. Other editors writing at the same time wait for the lock, so no
// write is lost; the file is replaced atomically, so readers never see half of it.
template <typename Change>
void modify(Change change)
{
    const QString path = modRegistry::storePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(10000))
        return;
    Store store = load();
    if (!change(store))
        return;
    try {
        FileIO::writeAtomic(path, serialize(store));
    } catch (const AppError &) {
        // Registry writes fail silently: the store keeps what it had.
    }
}

} // namespace

namespace modRegistry {

void CreateKey(Root root, const QString &path)
{
    const QStringList parts = pathParts(path);
    if (parts.isEmpty())
        return;
    modify([&](Store &store) {
        bool changed = false;
        QString current = rootName(root);
        for (const QString &part : parts) {
            current += QLatin1Char('\\') + part;
            // A parent already written keeps its spelling in the paths of new subkeys.
            for (const Key &k : store) {
                if (samePath(k.path, current) || isBelow(k.path, current)) {
                    current = k.path.left(current.size());
                    break;
                }
            }
            if (!findKey(store, current)) {
                store.append(Key{current, {}});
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
    modify([&](Store &store) {
        return store.removeIf([&](const Key &k) { return samePath(k.path, key) || isBelow(k.path, key); }) > 0;
    });
}

void SetStringValue(Root root, const QString &path, const QString &name, const QString &text)
{
    const QString key = fullPath(root, path);
    if (key.isEmpty())
        return;
    modify([&](Store &store) {
        if (!keyExists(store, key))
            return false;
        Key *k = findKey(store, key);
        if (!k) {
            store.append(Key{key, {}});
            k = &store.last();
        }
        for (Value &v : k->values) {
            if (samePath(v.name, name)) {
                if (v.text == text)
                    return false;
                v.text = text;
                return true;
            }
        }
        k->values.append(Value{name, text});
        return true;
    });
}

QString GetStringValue(Root root, const QString &path, const QString &name, const QString &def)
{
    const QString key = fullPath(root, path);
    if (key.isEmpty())
        return def;
    Store store = load();
    if (const Key *k = findKey(store, key)) {
        for (const Value &v : k->values) {
            if (samePath(v.name, name))
                return v.text;
        }
    }
    return def;
}

QString storePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Quillora/registry.ini");
}

} // namespace modRegistry
