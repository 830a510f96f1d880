#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Whole-file reads and safe writes. Failures are thrown as AppError with the errno mapped to the
// classic numbering (53 file not found, 70 permission denied, 61 disk full, 75 for a folder, ...), their
// description naming the file ("File not found: /home/me/notes.txt").
namespace FileIO {

// One version of a file on disk: which file it is and its size and modification time. An empty stamp
// (size -1) stands for no file.
struct FileStamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;

    bool exists() const { return size >= 0; }
    bool operator==(const FileStamp &) const = default;
};

// A read in steps, for a large file: admit is given the file's size once it is open and before anything is
// read (it throws to refuse the file); progress is given the bytes read so far and the size after each
// step of a few megabytes, and stops the read by returning false, which gives no bytes. lineBreaks, when
// given, receives the number of LF bytes and CR bytes read, counted as the read goes.
struct ReadSteps
{
    std::function<void(qint64 size)> admit;
    std::function<bool(qint64 done, qint64 size)> progress;
    qint64 *lineBreaks = nullptr;
    // When given, receives the version that was opened, as it was before it was read.
    FileStamp *stamp = nullptr;
};
std::optional<QByteArray> readAll(const QString &path, const ReadSteps &steps);


// The stamp of the file that path names (through symbolic links), or an empty one.
FileStamp stampOf(const QString &path);

// stamp, when given, receives the version that was opened, as it was before it was read.
QByteArray readAll(const QString &path, FileStamp *stamp = nullptr);

// Writes the file so that at every moment one whole version of it is on disk, and on any failure the old
// one is left as it was. A symbolic link, dangling or not, is written through: the file it leads to is
// written and the link stays. Normally a temporary file in the target's folder (unnamed, O_TMPFILE,
// where the file system allows it; otherwise under the short name below) gets the target's owner,
// permissions and extended attributes (ACLs included) and is renamed over the target. Where the rename
// cannot keep the file as it was (another owner, more than one hard link, attributes that cannot be
// copied, a folder that refuses the temporary file or the rename), the file is written in place: its
// old content is first copied aside and synced, then the file is overwritten, synced, and the copy
// removed; a failure puts the old content back from the copy. stamp, when given, receives the version
// written.
void writeAtomic(const QString &path, const QByteArray &bytes, FileStamp *stamp = nullptr);

// Where the old content of a file written in place is kept meanwhile when its own folder cannot take it.
QString keptCopiesFolder();

// ".~ql" and eight hexadecimal digits of a hash of the file name, then ".". A temporary file is this and
// six random characters, short enough beside a name of 255 bytes; it is locked while it lives, and a
// save first removes the unlocked temporaries of the same target that a killed save left behind. The
// copy aside of a write in place is this, "old" and six random characters, and is never removed by
// anyone but its own save: after a crash it may be the only whole version.
QByteArray temporaryPrefix(const QString &fileName);

} // namespace FileIO
