#pragma once

#include <QString>

namespace modFileOperations {

// 0 (RTF) when the last three characters of the name, upper-cased, are "RTF"; 1 (plain text) otherwise.
int GetFileType(const QString &name);

// The display name of a path: the name without its folder ("Document 3" gives itself back).
QString GetFTitle(const QString &path);

// The short size text: "0 bytes", "1023 bytes", "1.00 KB", "12.3 MB", three significant digits.
QString FormatByteSize(qint64 size);

} // namespace modFileOperations
