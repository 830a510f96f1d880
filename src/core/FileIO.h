#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reads and atomic writes. Failures are thrown as AppError with the errno mapped to the
// classic numbering (53 file not found, 70 permission denied, 61 disk full, 75 for a folder, ...), their
// description naming the file ("File not found: /home/me/notes.txt").
namespace FileIO {

QByteArray readAll(const QString &path);

// Writes a temporary file in the target's folder and renames it over the target, keeping the target's
// permissions; on any failure the old file is left whole and the temporary file removed.
// The temporary file is named by the target's name's prefix below and six random characters, short enough
// beside a name of 255 bytes. It is locked while it lives; a save first removes the unlocked temporaries of
// the same target that a killed save left behind.
void writeAtomic(const QString &path, const QByteArray &bytes);

// ".~ql" and eight hexadecimal digits of a hash of the file name, then ".".
QByteArray temporaryPrefix(const QString &fileName);

} // namespace FileIO
