#pragma once

#include <QByteArray>

class QTextDocument;

namespace rtf {

// Replaces the document's content with the RTF read from bytes. Throws AppError 321 when the bytes do
// not start with "{\rtf"; a damaged or truncated file loads what can be read.
void read(const QByteArray &bytes, QTextDocument *document);

} // namespace rtf
