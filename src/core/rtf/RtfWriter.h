#pragma once

#include <QByteArray>

class QTextDocument;

namespace rtf {

// The whole document as RTF; deterministic for a given document.
QByteArray write(const QTextDocument *document);

} // namespace rtf
