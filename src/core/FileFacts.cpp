/*
 * Gathers a file's size, times and attributes through one statx call plus a separate access check,
 * and writes times as plain text. lookUp returns the default record when the path is not absolute
 * or statx fails.
 */
#include "FileFacts.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first user id Debian gives to people rather than to system accounts.
constexpr uid_t kFirstUserId = 1000;

QDateTime localTime(const struct statx_timestamp &t)
{
    // Nanoseconds are cut to milliseconds: 2 s and 345678901 ns give 2345.
    return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000);
}

} // namespace

FileFacts FileFacts::lookUp(const QString &path)
{
    FileFacts facts;
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return facts;
    const QByteArray name = QFile::encodeName(path);
    struct statx st {};
    if (statx(AT_FDCWD, name.constData(), AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
        return facts;
    facts.found = true;
    facts.size = qint64(st.stx_size);
    // The mask tells which fields were filled in; without this test a missing birth time would
    // show as 1970.
    if (st.stx_mask & STATX_BTIME)
        facts.created = localTime(st.stx_btime);
    facts.modified = localTime(st.stx_mtime);
    facts.accessed = localTime(st.stx_atime);
    facts.hidden = QFileInfo(path).fileName().startsWith(u'.');
    // Asking the kernel, rather than reading the mode bits, also takes in access lists and
    // read-only mounts.
    facts.readOnly = faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0;
    // A file of user 0 is a system file for user 1000, but not when the program itself runs as
    // user 0.
    facts.system = st.stx_uid < kFirstUserId && st.stx_uid != geteuid();
    facts.archive = false;
    return facts;
}

QString FileFacts::timeText(const QDateTime &time, bool withTime)
{
    int day = 1, month = 1, year = 1601, hour = 0, minute = 0, second = 0;
    if (time.isValid()) {
        const QDateTime local = time.toLocalTime();
        day = local.date().day();
        month = local.date().month();
        year = local.date().year();
        hour = local.time().hour();
        minute = local.time().minute();
        second = local.time().second();
    }
    QString text = QString::number(day) + u'/' + QString::number(month) + u'/' + QString::number(year);
    if (withTime)
        text += u' ' + QString::number(hour) + u':' + QString::number(minute) + u':' + QString::number(second);
    return text;
}
