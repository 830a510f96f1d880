#pragma once

#include <QByteArray>

#include <functional>

class QTextDocument;

namespace rtf {

// Bytes of the input read so far and its size; false stops the read.
using Progress = std::function<bool(qint64 done, qint64 size)>;

// Replaces the document's content with the RTF read from bytes. Throws AppError 321 when the bytes do
// not start with "{\rtf"; a damaged or truncated file loads what can be read. progress, when given, is
// called every few thousand tokens; when it stops the read, read returns false and the document holds
// part of the file.
bool read(const QByteArray &bytes, QTextDocument *document, const Progress &progress = {});

} // namespace rtf
