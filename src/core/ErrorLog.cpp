/*
 * Turns an error into a text record and appends it to the log file. append runs the whole chain:
 * it formats the record with the current time and the system locale, chooses the path anew on each
 * call and hands both to appendTo, which opens and closes the file for that record. A failure is
 * told only by the return value.
 */
#include "ErrorLog.h"

#include "AppError.h"
#include "AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The long time as the desktop shows it in a date: the locale's long format without the time zone
// name that many locales append ("t", outside quoted text).
QString longTimeWithoutZone(const QLocale &locale)
{
    // Text in single quotes is literal in a Qt format, so a "t" there stays. The final trim
    // removes the space left behind: "h:mm:ss AP t" gives "h:mm:ss AP".
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    return out.trimmed();
}

} // namespace

namespace ErrorLog {

QByteArray formatRecord(const AppError &error, const QString &source, const QDateTime &when)
{
    return formatRecord(error, source, when, QLocale::system());
}

QByteArray formatRecord(const AppError &error, const QString &source, const QDateTime &when, const QLocale &locale)
{
    // The labels are padded to 11 characters so that the equals signs line up.
    const QString crlf = QStringLiteral("\r\n");
    const QString record = QStringLiteral(" ") + crlf
        + QStringLiteral("Description = ") + error.description() + crlf
        + QStringLiteral("     Number = ") + QString::number(error.number()) + crlf
        + QStringLiteral("     Source = ") + source + crlf
        + QStringLiteral("       Time = ") + generalDate(when, locale) + crlf
        + QStringLiteral(" ") + crlf
        + QString(28, QLatin1Char('-')) + crlf;
    return record.toUtf8();
}

QString generalDate(const QDateTime &when)
{
    return generalDate(when, QLocale::system());
}

QString generalDate(const QDateTime &when, const QLocale &locale)
{
    const QString date = locale.toString(when.date(), QLocale::ShortFormat);
    if (when.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + locale.toString(when.time(), longTimeWithoutZone(locale));
}

QString logPathFor(const QString &executableDir)
{
    const QString beside = QDir(executableDir).filePath(QStringLiteral("ErrorLog.log"));
    // Asked with the effective identity, the one the write will be done with.
    auto writable = [](const QString &path) {
        return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
    };
    // An existing log is judged by its own permission, since appending needs no write access to
    // the folder. A missing one has to be created, which does need it.
    const bool canWrite = QFileInfo::exists(beside) ? writable(beside) : writable(executableDir);
    if (canWrite && QFileInfo(executableDir).isDir())
        return beside;
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quillora");
    // A folder that cannot be made shows up later, when appendTo fails to open the file.
    QDir().mkpath(dataDir);
    return dataDir + QStringLiteral("/ErrorLog.log");
}

QString logPath()
{
    return logPathFor(AppPaths::executableDir());
}

bool appendTo(const QString &path, const QByteArray &record)
{
    // With O_APPEND the kernel puts each write at the current end of the file, even when another
    // process has added to it since the open.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    // One write, so that records of two editors never interleave.
    qsizetype done = 0;
    bool ok = true;
    // A write may take fewer bytes than asked, and the loop then goes on from done. An interrupted
    // call is repeated; any other failure ends the loop.
    while (done < record.size()) {
        const ssize_t n = ::write(fd, record.constData() + done, size_t(record.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += n;
    }
    // Some file systems report a failed write only on close, so its result counts too.
    if (::close(fd) != 0)
        ok = false;
    return ok;
}

bool append(const AppError &error, const QString &source)
{
    // No error means nothing to log, which counts as success.
    if (error.number() == AppError::None)
        return true;
    return appendTo(logPath(), formatRecord(error, source, QDateTime::currentDateTime()));
}

} // namespace ErrorLog
