#pragma once

#include <QDateTime>
#include <QString>

// What the Document Properties dialog shows of a file, read in one look-up. A file that cannot be
// looked up gives the record of zeros: not found, size 0, no attributes and no times.
struct FileFacts
{
    bool found = false;
    qint64 size = 0;
    // Invalid where unknown: a file system that keeps no birth time leaves created invalid.
    QDateTime created;
    QDateTime modified;
    QDateTime accessed;
    // The four attributes, mapped to Linux: Hidden is a name starting with a dot; Read Only, that this
    // user may not write the file; System, that a system account (user id below 1000) other than this
    // user owns it; Archive is never set, Linux file systems keeping no such flag.
    bool hidden = false;
    bool readOnly = false;
    bool system = false;
    bool archive = false;

    // Only an absolute path is looked up: a relative name (an untitled document's caption) names no file.
    static FileFacts lookUp(const QString &path);

    // d/m/yyyy h:n:s without leading zeros, in local time ("5/3/2004 9:7:5"), or the date alone. An
    // invalid time is the record's zero time, 1/1/1601 0:0:0.
    static QString timeText(const QDateTime &time, bool withTime);
};
