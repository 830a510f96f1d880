#include "ErrorLog.h"
// Implementation pending.
#include "AppError.h"
namespace ErrorLog {
QByteArray formatRecord(const AppError &, const QString &, const QDateTime &) { return {}; }
QString generalDate(const QDateTime &) { return {}; }
QString logPath() { return {}; }
bool append(const AppError &, const QString &) { return false; }
}
