#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

class AppError;

namespace ErrorLog {

// The seven-line record, each line ended by CR LF, as appended to ErrorLog.log.
QByteArray formatRecord(const AppError &error, const QString &source, const QDateTime &when);

// The general date format: short date, a space, long time; the time is left out at exactly 00:00:00.
QString generalDate(const QDateTime &when);

// ErrorLog.log beside the executable when that folder is writable, else in the per-user data folder.
QString logPath();

// Appends one record in one write; returns false when the log could not be written.
bool append(const AppError &error, const QString &source);

} // namespace ErrorLog
