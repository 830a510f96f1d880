#pragma once

#include <QByteArray>

class QTextDocument;

namespace rtf {

// The whole document as RTF; deterministic for a given document.
QByteArray write(const QTextDocument *document);

// The part of the document from position from up to position to (the document's own positions), as the
// clipboard carries a selection: paragraphs may be cut anywhere, and a paragraph break inside the range
// ends its paragraph. A table the range touches is written whole, so the range must hold whole every
// table it touches. No \info group: the title belongs to the document, not to a part of it.
QByteArray write(const QTextDocument *document, int from, int to);

} // namespace rtf
