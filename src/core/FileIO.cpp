#include "FileIO.h"
// Implementation pending.
#include "AppError.h"
namespace FileIO {
QByteArray readAll(const QString &) { throw AppError(AppError::DeviceIO); }
void writeAtomic(const QString &, const QByteArray &) { throw AppError(AppError::DeviceIO); }
}
