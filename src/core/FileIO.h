#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reads and atomic writes. Failures are thrown as AppError with the errno mapped to the
// classic numbering (53 file not found, 70 permission denied, 61 disk full, 75 for a folder, ...).
namespace FileIO {

QByteArray readAll(const QString &path);

// Writes a temporary file in the target's folder and renames it over the target, keeping the target's
// permissions; on any failure the old file is left whole and the temporary file removed.
void writeAtomic(const QString &path, const QByteArray &bytes);

} // namespace FileIO
