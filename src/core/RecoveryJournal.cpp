/*
 * Keeps unsaved documents as files that a later process can find and restore. An entry becomes a
 * text header plus raw content, and its file name carries the identity of the process that wrote
 * it, so claimStale can tell entries of dead processes from those in use. Writes and removals
 * queue on a single pool thread, while results and failures are posted back to the journal's own
 * thread. The mutex guards only the generation numbers, by which a queued write learns that it was
 * overtaken. A claimed entry then goes on to adopt, decline or setDamaged.
 */
#include "RecoveryJournal.h"

#include "AppError.h"
#include "FileIO.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- entries ----

QString RecoveryEntry::text() const
{
    // Two bytes make one UTF-16 unit, so 6 bytes give 3. An odd last byte would be dropped, which
    // is why parse rejects an odd length for type 1.
    return QString(reinterpret_cast<const QChar *>(content.constData()), content.size() / 2);
}

QByteArray RecoveryEntry::textContent(const QString &text)
{
    // The bytes are copied unswapped while the header calls them utf-16le, so a big-endian build
    // has to stop here.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the text content is written as the machine holds it");
    return QByteArray(reinterpret_cast<const char *>(text.constData()), text.size() * 2);
}

namespace RecoveryFormat {

namespace {

// The closing space parts the word from the version number. sizeof also counts the terminating
// zero, hence the "- 1" where the length is used.
constexpr char kMagic[] = "QuilloraRecovery ";

struct EncodingName
{
    TextFormat::Encoding encoding;
    const char *name;
};
// These names are stored in entries: renaming one makes parse report entries already on disk as
// damaged. The first one doubles as the fallback of encodingName.
constexpr std::array<EncodingName, 6> kEncodings{{
    {TextFormat::Encoding::Utf8, "utf-8"},
    {TextFormat::Encoding::Utf16LE, "utf-16le"},
    {TextFormat::Encoding::Utf16BE, "utf-16be"},
    {TextFormat::Encoding::Utf32LE, "utf-32le"},
    {TextFormat::Encoding::Utf32BE, "utf-32be"},
    {TextFormat::Encoding::Windows1252, "windows-1252"},
}};
// In the order of TextFormat::LineEnd.
constexpr std::array<const char *, 6> kLineEnds{"lf", "crlf", "cr", "u+2029", "u+fdd0", "u+fdd1"};

QByteArray encodingName(TextFormat::Encoding encoding)
{
    for (const EncodingName &e : kEncodings)
        if (e.encoding == encoding)
            return e.name;
    return kEncodings[0].name;
}

// The value is not escaped, so it must hold no newline. An '=' in it does no harm, since parse
// splits at the first one.
QByteArray field(const char *key, const QByteArray &value)
{
    return QByteArray(key) + '=' + value + '\n';
}

} // namespace

QByteArray serialize(const RecoveryEntry &entry)
{
    // The kinds are small numbers, with LF as 0. Shifting them to digits keeps the header readable
    // text: the bytes 1, 0, 2 become "102".
    QByteArray kinds = entry.lineEnds;
    for (char &k : kinds)
        k = char('0' + k);
    QByteArray out = kMagic + QByteArray::number(kVersion) + '\n';
    // Percent-encoding turns a newline in a title or path into %0A, so neither can end its line
    // early or forge the empty line that closes the header.
    out += field("title", QUrl::toPercentEncoding(entry.title));
    out += field("path", QUrl::toPercentEncoding(entry.path));
    out += field("type", QByteArray::number(entry.type));
    out += field("encoding", encodingName(entry.format.encoding));
    out += field("mark", entry.format.byteOrderMark ? "1" : "0");
    out += field("line-end", kLineEnds[size_t(entry.format.lineEnd)]);
    out += field("line-ends", kinds);
    out += field("trailing", entry.format.trailing.toHex());
    out += field("content", entry.type == 1 ? "utf-16le" : "rtf");
    // Length and hash cover the content alone, not the header lines.
    out += field("length", QByteArray::number(entry.content.size()));
    out += field("sha1", QCryptographicHash::hash(entry.content, QCryptographicHash::Sha1).toHex());
    // The last field already ended in a newline; this second one makes the "\n\n" that parse
    // searches for.
    out += '\n';
    out += entry.content;
    return out;
}

std::optional<int> version(const QByteArray &head)
{
    if (!head.startsWith(kMagic))
        return std::nullopt;
    // The whole first line has to be in head; a head cut off before its newline names no version.
    const qsizetype end = head.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    bool ok = false;
    // For "QuilloraRecovery 1" the magic takes 17 characters, sizeof is 18 and the newline sits at
    // 18, so this reads 18 - 18 + 1 = 1 character from offset 17.
    const int v = head.mid(qsizetype(sizeof kMagic) - 1, end - qsizetype(sizeof kMagic) + 1).toInt(&ok);
    return ok && v > 0 ? std::optional<int>(v) : std::nullopt;
}

Parsed parse(const QByteArray &bytes, RecoveryEntry &entry)
{
    const std::optional<int> v = version(bytes);
    if (!v)
        return Parsed::Damaged;
    // Decided before any field is looked at, because a newer layout may have other fields and must
    // not pass for damaged.
    if (*v > kVersion)
        return Parsed::Newer;
    // The content may hold an empty line too, but the first one in the file is the header's.
    const qsizetype headerEnd = bytes.indexOf("\n\n");
    if (headerEnd < 0)
        return Parsed::Damaged;
    QHash<QByteArray, QByteArray> fields;
    const QList<QByteArray> lines = bytes.left(headerEnd).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf('=');
        // Rejects a line without '=' as well as one with an empty key. When a key comes twice, the
        // later value replaces the earlier.
        if (eq <= 0)
            return Parsed::Damaged;
        fields.insert(lines[i].left(eq), lines[i].mid(eq + 1));
    }
    // Every key written by serialize is required; an unknown extra key is ignored.
    for (const char *key : {"title", "path", "type", "encoding", "mark", "line-end", "line-ends", "trailing",
                            "content", "length", "sha1"})
        if (!fields.contains(key))
            return Parsed::Damaged;

    // Filled apart from the caller's entry, which stays untouched unless all checks pass.
    RecoveryEntry e;
    e.title = QUrl::fromPercentEncoding(fields.value("title"));
    e.path = QUrl::fromPercentEncoding(fields.value("path"));
    bool ok = false;
    e.type = fields.value("type").toInt(&ok);
    if (!ok || (e.type != 0 && e.type != 1))
        return Parsed::Damaged;
    bool known = false;
    for (const EncodingName &n : kEncodings)
        if (fields.value("encoding") == n.name) {
            e.format.encoding = n.encoding;
            known = true;
        }
    if (!known)
        return Parsed::Damaged;
    const QByteArray mark = fields.value("mark");
    if (mark != "0" && mark != "1")
        return Parsed::Damaged;
    e.format.byteOrderMark = mark == "1";
    known = false;
    for (size_t i = 0; i < kLineEnds.size(); ++i)
        if (fields.value("line-end") == kLineEnds[i]) {
            // The index is the enum value, so the table must keep the order of
            // TextFormat::LineEnd.
            e.format.lineEnd = TextFormat::LineEnd(i);
            known = true;
        }
    if (!known)
        return Parsed::Damaged;
    e.lineEnds = fields.value("line-ends");
    for (char &k : e.lineEnds) {
        // With six kinds the digits '0' to '5' pass. TextCodec later casts these bytes to LineEnd
        // without a check of its own.
        if (k < '0' || k >= char('0' + kLineEnds.size()))
            return Parsed::Damaged;
        k = char(k - '0');
    }
    const QByteArray trailing = fields.value("trailing");
    e.format.trailing = QByteArray::fromHex(trailing);
    // fromHex skips characters that are not hexadecimal, so encoding the result again is what
    // exposes a bad value. An odd count such as "abc" comes back as "0abc" and is rejected too.
    if (e.format.trailing.toHex() != trailing.toLower())
        return Parsed::Damaged;
    if (fields.value("content") != (e.type == 1 ? "utf-16le" : "rtf"))
        return Parsed::Damaged;
    const qint64 length = fields.value("length").toLongLong(&ok);
    // headerEnd + 2 steps over both newlines. A file cut short or with bytes added fails here,
    // before anything is hashed.
    if (!ok || length != bytes.size() - (headerEnd + 2) || (e.type == 1 && length % 2 != 0))
        return Parsed::Damaged;
    e.content = bytes.mid(headerEnd + 2);
    if (QCryptographicHash::hash(e.content, QCryptographicHash::Sha1).toHex() != fields.value("sha1"))
        return Parsed::Damaged;
    entry = std::move(e);
    return Parsed::Ok;
}

} // namespace RecoveryFormat

// ---- processes ----

namespace {

// Reads a fixed amount because files under /proc report a size of 0. A file that cannot be opened
// gives an empty array, like an empty one.
QByteArray readSmallFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return QByteArray();
    return f.read(4096);
}

// Field 22 of /proc/<pid>/stat, counted after the command name in parentheses, which may hold spaces.
std::optional<quint64> startTimeOf(qint64 pid)
{
    const QByteArray stat = readSmallFile(QStringLiteral("/proc/%1/stat").arg(pid));
    // The last parenthesis is taken because the command name may itself contain one.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // Skipping ") " makes field 3 the first of the list, so field 22 is at index 19 and at least
    // 20 fields are needed.
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 20)
        return std::nullopt;
    bool ok = false;
    const quint64 start = fields.at(19).toULongLong(&ok);
    return ok ? std::optional<quint64>(start) : std::nullopt;
}

QByteArray bootId()
{
    QByteArray id = readSmallFile(QStringLiteral("/proc/sys/kernel/random/boot_id")).trimmed();
    // '-' separates the parts of an entry name, and ownerOf expects exactly eight characters here,
    // so the dashes go and the fallback is eight long too.
    id.replace('-', QByteArray());
    return id.isEmpty() ? QByteArray("00000000") : id.left(8).toLower();
}

} // namespace

ProcessIdentity ProcessIdentity::current()
{
    const qint64 pid = ::getpid();
    return ProcessIdentity{bootId(), pid, startTimeOf(pid).value_or(0)};
}

std::optional<ProcessIdentity> ProcessIdentity::of(qint64 pid)
{
    const std::optional<quint64> start = startTimeOf(pid);
    if (!start)
        return std::nullopt;
    return ProcessIdentity{bootId(), pid, *start};
}

bool ProcessIdentity::isRunning() const
{
    // An entry from another boot cannot have a living owner. The pid must be positive because kill
    // takes 0 and negative numbers as process groups.
    if (pid <= 0 || boot != bootId())
        return false;
    if (const std::optional<quint64> start = startTimeOf(pid))
        return *start == startTime;
    // Without /proc/<pid>/stat the process id is all there is to go by.
    if (QFileInfo::exists(QStringLiteral("/proc/self/stat")))
        return false;
    // Signal 0 only tests for existence; EPERM means the process exists but belongs to someone
    // else.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// ---- the journal ----

namespace {

constexpr char kSuffix[] = ".entry";
constexpr qint64 kKeepAsideDays = 30;

// Makes missing parents first, each with mode 0700. After a failure callers read errno, so nothing
// that changes it may come in between.
bool makeFolders(const QString &path)
{
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).absolutePath();
    // The root is its own parent, which ends the recursion.
    if (parent != path && !makeFolders(parent))
        return false;
    // EEXIST counts as success, since another process may have made the folder since the check
    // above.
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0 || errno == EEXIST;
}

} // namespace

QString RecoveryJournal::defaultFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/Quillora/recovery");
}

int RecoveryJournal::defaultIdleMilliseconds()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("QUILLORA_RECOVERY_IDLE_MS", &ok);
    // "5000" gives 5000; "0", "-1" and "abc" all give 30000.
    return ok && ms > 0 ? ms : 30000;
}

RecoveryJournal::RecoveryJournal(const QString &folder, QObject *parent)
    : QObject(parent), m_folder(folder), m_self(ProcessIdentity::current()),
      m_idleMilliseconds(defaultIdleMilliseconds())
{
    // One writer: entries are written in the order asked for, and a removal comes after the write before it.
    m_writer.setMaxThreadCount(1);
    // A negative timeout keeps the thread alive between writes.
    m_writer.setExpiryTimeout(-1);
}

RecoveryJournal::~RecoveryJournal()
{
    // Queued writes use this object's mutex and generations, so they must end before the members
    // go. Results still waiting in the event queue are dropped with the object, and their done
    // callbacks do not run.
    m_writer.waitForDone();
}

QString RecoveryJournal::entryPath(const QString &name) const
{
    return m_folder + QLatin1Char('/') + name;
}

bool RecoveryJournal::prepare()
{
    // Once off, recovery stays off; the folder is not tried again.
    if (!m_enabled)
        return false;
    const QByteArray path = QFile::encodeName(m_folder);
    errno = 0;
    // AT_EACCESS: the effective ids and capabilities decide, as they do for the writes.
    if (!makeFolders(m_folder) || ::faccessat(AT_FDCWD, path.constData(), W_OK | X_OK, AT_EACCESS) != 0) {
        // Saved at once, before building the message can change errno.
        const int err = errno;
        m_enabled = false;
        reportFailure(m_folder + QCoreApplication::translate("RecoveryJournal", " cannot be written (")
                      + AppError::fromErrno(err).description()
                      + QLatin1Char(')'));
        return false;
    }
    return true;
}

QString RecoveryJournal::ownerPart(const ProcessIdentity &identity)
{
    return QString::fromLatin1(identity.boot) + QLatin1Char('-') + QString::number(identity.pid) + QLatin1Char('-')
        + QString::number(identity.startTime);
}

QString RecoveryJournal::newEntryName() const
{
    // Padded to eight digits, as ownerOf demands: 42 becomes "0000002a".
    const quint32 id = QRandomGenerator::global()->generate();
    return ownerPart(m_self) + QLatin1Char('-') + QStringLiteral("%1").arg(id, 8, 16, QLatin1Char('0'))
        + QLatin1String(kSuffix);
}

std::optional<ProcessIdentity> RecoveryJournal::ownerOf(const QString &name)
{
    if (!name.endsWith(QLatin1String(kSuffix)))
        return std::nullopt;
    // "1a2b3c4d-4711-98765-0000002a.entry" loses its 6-character suffix and splits into boot, pid
    // 4711, start time 98765 and the random id.
    const QStringList parts = name.chopped(int(sizeof kSuffix) - 1).split(QLatin1Char('-'));
    if (parts.size() != 4 || parts[0].size() != 8 || parts[3].size() != 8)
        return std::nullopt;
    bool pidOk = false, startOk = false, idOk = false;
    ProcessIdentity owner{parts[0].toLatin1(), parts[1].toLongLong(&pidOk), parts[2].toULongLong(&startOk)};
    parts[3].toUInt(&idOk, 16);
    if (!pidOk || !startOk || !idOk || owner.pid <= 0)
        return std::nullopt;
    return owner;
}

quint64 RecoveryJournal::supersede(const QString &name)
{
    QMutexLocker lock(&m_mutex);
    // Numbers start at 1, so the 0 that isCurrent looks up for an unknown name matches no
    // generation.
    const quint64 generation = ++m_lastGeneration;
    m_generations.insert(name, generation);
    return generation;
}

bool RecoveryJournal::isCurrent(const QString &name, quint64 generation)
{
    QMutexLocker lock(&m_mutex);
    return m_generations.value(name) == generation;
}

void RecoveryJournal::reportFailure(const QString &reason)
{
    if (m_reported)
        return;
    m_reported = true;
    Q_EMIT unavailable(reason);
}

void RecoveryJournal::write(const QString &name, Encoder encode, std::function<void(bool)> done)
{
    // Taken when the write is asked for, not when it runs, so a later request outdates this one
    // while it still waits.
    const quint64 generation = supersede(name);
    const QString path = entryPath(name);
    const QString folder = m_folder;
    m_writer.start([this, name, path, folder, generation, encode = std::move(encode),
                    done = std::move(done)]() mutable {
        // A skipped write leaves both as they are: done gets false, but no failure is reported.
        bool written = false;
        QString failure;
        // Checked once. A write already under way is completed, and a removal asked for meanwhile
        // deletes its file afterwards on the same thread.
        if (isCurrent(name, generation)) {
            try {
                // The encoder runs on the writer thread, so it must work on data of its own, not
                // on the live document.
                const QByteArray bytes = RecoveryFormat::serialize(encode());
                // The folder may have been removed while the editor ran.
                if (!makeFolders(folder))
                    throw AppError::fromErrno(errno);
                FileIO::writeAtomic(path, bytes);
                written = true;
            } catch (const AppError &error) {
                failure = path + QCoreApplication::translate("RecoveryJournal", " cannot be written (") + error.description()
                    + QLatin1Char(')');
            } catch (const std::exception &error) {
                failure = path + QCoreApplication::translate("RecoveryJournal", " cannot be written (")
                    + QString::fromLocal8Bit(error.what())
                    + QLatin1Char(')');
            }
        }
        // What the encoder holds (a copy of the document) is let go on this object's thread, where it was made.
        QMetaObject::invokeMethod(
            this,
            [this, written, failure, encode = std::move(encode), done = std::move(done)] {
                if (!failure.isEmpty())
                    reportFailure(failure);
                if (done)
                    done(written);
            },
            Qt::QueuedConnection);
    });
}

void RecoveryJournal::remove(const QString &name)
{
    // Makes writes of this name that are still queued skip themselves; the number itself is not
    // needed.
    supersede(name);
    const QString path = entryPath(name);
    m_writer.start([path] { QFile::remove(path); });
}

void RecoveryJournal::waitForWrites()
{
    // Waits for the pool only; the done callbacks still need the event loop to deliver them.
    m_writer.waitForDone();
}

void RecoveryJournal::moveAside(const QString &name, const QString &folder, const QString &asName)
{
    // Where it cannot be moved it stays, and is found again at the next start.
    const QString aside = m_folder + QLatin1Char('/') + folder;
    if (makeFolders(aside))
        QFile::rename(entryPath(name), aside + QLatin1Char('/') + asName);
}

// Temporaries of a write that was killed (no process holds their lock), and what was put aside long ago.
void RecoveryJournal::tidy()
{
    const QByteArray folder = QFile::encodeName(m_folder);
    if (DIR *d = ::opendir(folder.constData())) {
        const int dfd = ::dirfd(d);
        while (const dirent *e = ::readdir(d)) {
            if (std::strncmp(e->d_name, ".~ql", 4) != 0)
                continue;
            // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps a FIFO of that name from
            // hanging the open.
            const int fd = ::openat(dfd, e->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
            if (fd < 0)
                continue;
            // A writer that still holds its lock makes this fail at once, and its temporary stays.
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                ::unlinkat(dfd, e->d_name, 0);
            ::close(fd);
        }
        ::closedir(d);
    }
    const QDateTime limit = QDateTime::currentDateTime().addDays(-kKeepAsideDays);
    for (const char *aside : {"damaged", "declined"}) {
        QDir dir(m_folder + QLatin1Char('/') + QLatin1String(aside));
        for (const QFileInfo &f : dir.entryInfoList(QDir::Files | QDir::Hidden))
            if (f.lastModified() < limit)
                QFile::remove(f.absoluteFilePath());
    }
}

QList<RecoveryJournal::Found> RecoveryJournal::claimStale()
{
    QList<Found> found;
    if (!QFileInfo(m_folder).isDir())
        return found;
    tidy();
    const QStringList names = QDir(m_folder).entryList({QStringLiteral("*") + QLatin1String(kSuffix)},
                                                       QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : names) {
        const std::optional<ProcessIdentity> owner = ownerOf(name);
        // Also passes over this process's own entries, since it is running.
        if (!owner || owner->isRunning())
            continue;
        QFile head(entryPath(name));
        if (head.open(QIODevice::ReadOnly)) {
            // The first line is enough, and it is read before the rename so that a newer entry
            // keeps its name.
            const std::optional<int> v = RecoveryFormat::version(head.read(64));
            if (v && *v > RecoveryFormat::kVersion)
                continue;
        }
        head.close();
        // Whoever renames it first has it; an editor starting at the same time then finds it gone.
        const QString claimed = newEntryName();
        if (::rename(QFile::encodeName(entryPath(name)).constData(),
                     QFile::encodeName(entryPath(claimed)).constData())
            != 0)
            continue;
        RecoveryEntry entry;
        RecoveryFormat::Parsed parsed = RecoveryFormat::Parsed::Damaged;
        try {
            parsed = RecoveryFormat::parse(FileIO::readAll(entryPath(claimed)), entry);
        } catch (const AppError &) {
        }
        if (parsed == RecoveryFormat::Parsed::Ok)
            found.append(Found{claimed, std::move(entry)});
        else
            moveAside(claimed, QStringLiteral("damaged"), name);
    }
    return found;
}

void RecoveryJournal::decline(const QString &name)
{
    moveAside(name, QStringLiteral("declined"), name);
}

void RecoveryJournal::setDamaged(const QString &name)
{
    moveAside(name, QStringLiteral("damaged"), name);
}

bool RecoveryJournal::adopt(const QString &claimed, const QString &name)
{
    // Runs at once rather than on the writer thread, and replaces a file already stored under
    // name. On failure the entry keeps its claimed name.
    return ::rename(QFile::encodeName(entryPath(claimed)).constData(), QFile::encodeName(entryPath(name)).constData())
        == 0;
}
