#pragma once

#include <QTextFormat>

class QString;
class QTextBlock;
class QTextDocument;

// A paragraph too long for Qt's layout is held as several blocks, its pieces, of at most kPieceLength
// characters each. Qt lays out and shapes a block whole on every change to it, and wraps a run without
// a break opportunity in time growing with the square of its length, so a paragraph of megabytes in
// one block would not be shown for minutes. Every block but the first of a paragraph carries
// ContinuesProperty in its char format (the format of the break before it), which Qt keeps through
// editing, undo, redo and fragments; everything that reads the document as text (the control's
// positions and Text, saving, searching, counting) treats the break before such a block as no break.
namespace ParagraphPieces {

// bool on a block's char format: the block goes on with the paragraph of the block before it.
constexpr int ContinuesProperty = QTextFormat::UserProperty + 0x5300;

// The longest piece, and the longest paragraph kept whole while it has a break opportunity at least
// every kPieceLength characters.
constexpr int kPieceLength = 2048;
constexpr int kLongParagraph = 65536;

// Whether the block is a piece after the first of its paragraph: it is so marked and a plain paragraph
// break (not the start of a table cell or frame) comes before it.
bool continues(const QTextBlock &block);

// Whether a paragraph of this text has to be held in pieces.
bool needsPieces(QStringView text);

// Splits every paragraph of the document that needs it into pieces, from the block holding from to the
// one holding to (-1: the end). Each piece takes its paragraph's formats; the user state of the last
// piece is the paragraph's. Returns the number of pieces added.
int split(QTextDocument *document, int from = 0, int to = -1);

// Joins every paragraph's pieces back into one block; the opposite of split. Returns the number of
// breaks removed.
int join(QTextDocument *document);

} // namespace ParagraphPieces
