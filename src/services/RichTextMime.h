#pragma once

#include <QString>
#include <QTextDocumentFragment>
#include <QVariant>

class QMimeData;
class QTextCursor;
class QTextDocument;

// The rich text control's clipboard and drag data. What leaves is RTF written by our own codec (under
// text/rtf and application/rtf), with plain text and HTML for other programs; what comes in is read as
// RTF first, then HTML, then a bitmap, then plain text. Pictures travel with their own bytes, under
// names no other picture of the process has; nothing that the data only names (a file, a link) is
// ever loaded.
namespace RichTextMime {

// A copy of the selection, independent of later edits; each format is made when first asked for.
QMimeData *fromSelection(const QTextCursor &selection);

bool canInsert(const QMimeData *source);

// The best content source offers, ready to insert into target; the pictures it holds are added to
// target as resources. Empty when source offers nothing the control takes.
QTextDocumentFragment toFragment(const QMimeData *source, QTextDocument *target);

// The text of a plain text file or of the clipboard's plain text: paragraphs joined by separator (the
// pieces of one paragraph by nothing), pictures and other objects left out.
QString plainText(const QTextDocument *document, QStringView separator);
// The same for the document positions from up to to.
QString plainText(const QTextDocument *document, int from, int to, QStringView separator);

// What a shown document gets for a resource it does not hold, in place of loading it from where its
// name points: a visible placeholder for an image, so that the layout never falls back to reading
// the file itself, and empty data for anything else.
QVariant refusedResource(int type);

} // namespace RichTextMime
