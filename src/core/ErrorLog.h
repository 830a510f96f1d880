#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>

class AppError;

namespace ErrorLog {

// The seven-line record, each line ended by CR LF, as appended to ErrorLog.log.
QByteArray formatRecord(const AppError &error, const QString &source, const QDateTime &when);
QByteArray formatRecord(const AppError &error, const QString &source, const QDateTime &when, const QLocale &locale);

// The general date format: short date, a space, long time; the time is left out at exactly 00:00:00.
QString generalDate(const QDateTime &when);
QString generalDate(const QDateTime &when, const QLocale &locale);

// ErrorLog.log beside the executable when that folder is writable, else in the per-user data folder.
QString logPath();
// The same choice for a given executable folder.
QString logPathFor(const QString &executableDir);

// Appends one record in one write; returns false when the log could not be written.
bool append(const AppError &error, const QString &source);
// Appends bytes to a file in one write (O_APPEND), creating it when missing.
bool appendTo(const QString &path, const QByteArray &record);

} // namespace ErrorLog
