#pragma once

#include "TextCodec.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <optional>

// What the crash journal keeps of one document with unsaved changes: enough to open it again as it was.
struct RecoveryEntry
{
    QString title;      // the window's caption
    QString path;       // the file Save writes to; empty for an untitled document
    int type = 0;       // how Save writes it: 0 RTF, 1 plain text
    TextFormat format;  // encoding, mark and main line end of a plain text file
    QByteArray lineEnds; // the kind of each line end, as DecodedText::lineEnds (empty when all are the main one)
    QByteArray content; // type 0: RTF of our writer; type 1: the exact text, UTF-16 little endian

    // The text of a plain text entry, and the content that holds a text.
    QString text() const;
    static QByteArray textContent(const QString &text);
};

// The file layout of an entry: a text header of "key=value" lines after a first line naming the layout's
// version, an empty line, then the content, whose length and SHA-1 the header gives.
namespace RecoveryFormat {

constexpr int kVersion = 1;

enum class Parsed { Ok, Damaged, Newer };

QByteArray serialize(const RecoveryEntry &entry);
Parsed parse(const QByteArray &bytes, RecoveryEntry &entry);
// The layout version named by the first line of an entry, or nullopt when it names none.
std::optional<int> version(const QByteArray &head);

} // namespace RecoveryFormat

// A running process as the journal names it: the boot, the process id and the time the process started
// after boot, so that a process id the system gave again later is not taken for the editor that wrote.
struct ProcessIdentity
{
    QByteArray boot; // the first eight hexadecimal digits of the kernel's boot id
    qint64 pid = 0;
    quint64 startTime = 0; // clock ticks after boot, from /proc/<pid>/stat

    static ProcessIdentity current();
    // The identity of a running process, or nullopt when there is none with that id.
    static std::optional<ProcessIdentity> of(qint64 pid);
    bool isRunning() const;
    bool operator==(const ProcessIdentity &) const = default;
};

// The crash journal: one file per document with unsaved changes in the recovery folder, named after the
// process that writes it ("<boot>-<pid>-<start time>-<eight hexadecimal digits>.entry"). Entries are encoded
// and written atomically on a writer thread of its own, in the order asked for, so typing never waits for
// them. A folder that cannot be written turns recovery off for this process; that is announced once.
class RecoveryJournal : public QObject
{
    Q_OBJECT

public:
    // $XDG_STATE_HOME/Quillora/recovery, with ~/.local/state when the variable is unset or not absolute.
    static QString defaultFolder();
    // After how long without a change a document is written: 30 s, or QUILLORA_RECOVERY_IDLE_MS.
    static int defaultIdleMilliseconds();

    explicit RecoveryJournal(const QString &folder = defaultFolder(), QObject *parent = nullptr);
    // Waits for the writes and removals asked for.
    ~RecoveryJournal() override;

    QString folder() const { return m_folder; }
    QString entryPath(const QString &name) const;
    int idleMilliseconds() const { return m_idleMilliseconds; }
    void setIdleMilliseconds(int milliseconds) { m_idleMilliseconds = milliseconds; }
    // False once the folder turned out not to be writable.
    bool enabled() const { return m_enabled; }

    // Makes the folder (mode 0700) and checks that this process may write it; when it may not, recovery
    // is off and unavailable is emitted. Returns enabled().
    bool prepare();

    // A name for a new entry of this process.
    QString newEntryName() const;

    // Encodes an entry on the writer thread and writes it under name; done follows on this object's
    // thread with whether it was written. A write that a later write or removal of the same name
    // overtook before it began is skipped.
    using Encoder = std::function<RecoveryEntry()>;
    void write(const QString &name, Encoder encode, std::function<void(bool written)> done = {});
    // Removes the entry after what was asked for before.
    void remove(const QString &name);
    // Blocks until every write and removal asked for is done (for tests and benchmarks).
    void waitForWrites();

    // Entries left by processes that no longer run, claimed for this process: each is renamed to a name
    // of this process before it is read, so that an editor starting at the same time cannot take it too.
    // An entry that cannot be read or is damaged is moved to damaged/; one written by a newer layout is
    // left where it is; entries of running editors are not touched.
    struct Found
    {
        QString name;
        RecoveryEntry entry;
    };
    QList<Found> claimStale();
    // A claimed entry the user did not want: moved to declined/, where it is kept for 30 days.
    void decline(const QString &name);
    // A claimed entry that could not be opened: moved to damaged/, where it is kept for 30 days.
    void setDamaged(const QString &name);
    // A claimed entry becomes the entry of the document that was restored from it.
    bool adopt(const QString &claimed, const QString &name);

    static QString ownerPart(const ProcessIdentity &identity);
    // The process that wrote an entry, read from its name; nullopt for a name that is not an entry's.
    static std::optional<ProcessIdentity> ownerOf(const QString &name);

Q_SIGNALS:
    // Once per journal: recovery is off, or an entry could not be written; reason is "<path> cannot be
    // written (<the system's reason>)".
    void unavailable(const QString &reason);

private:
    quint64 supersede(const QString &name);
    bool isCurrent(const QString &name, quint64 generation);
    void reportFailure(const QString &reason);
    void moveAside(const QString &name, const QString &folder, const QString &asName);
    void tidy();

    QString m_folder;
    ProcessIdentity m_self;
    int m_idleMilliseconds;
    bool m_enabled = true;
    bool m_reported = false;
    QMutex m_mutex;
    QHash<QString, quint64> m_generations; // guarded by m_mutex
    quint64 m_lastGeneration = 0;          // guarded by m_mutex
    QThreadPool m_writer;
};
