#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Whole-file reads and atomic writes. Failures are thrown as AppError with the errno mapped to the
// classic numbering (53 file not found, 70 permission denied, 61 disk full, 75 for a folder, ...).
namespace FileIO {

QByteArray readAll(const QString &path);

// A read in steps, for a large file: admit is given the file's size once it is open and before anything is
// read (it throws to refuse the file); progress is given the bytes read so far and the size after each
// step of a few megabytes, and stops the read by returning false, which gives no bytes. lineBreaks, when
// given, receives the number of LF bytes and CR bytes read, counted as the read goes.
struct ReadSteps
{
    std::function<void(qint64 size)> admit;
    std::function<bool(qint64 done, qint64 size)> progress;
    qint64 *lineBreaks = nullptr;
};
std::optional<QByteArray> readAll(const QString &path, const ReadSteps &steps);

// Writes a temporary file in the target's folder and renames it over the target, keeping the target's
// permissions; on any failure the old file is left whole and the temporary file removed.
// The temporary file is named by the target's name's prefix below and six random characters, short enough
// beside a name of 255 bytes. It is locked while it lives; a save first removes the unlocked temporaries of
// the same target that a killed save left behind.
void writeAtomic(const QString &path, const QByteArray &bytes);

// ".~ql" and eight hexadecimal digits of a hash of the file name, then ".".
QByteArray temporaryPrefix(const QString &fileName);

} // namespace FileIO
