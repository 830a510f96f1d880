#include "ParagraphPieces.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <vector>

namespace ParagraphPieces {

namespace {

// The last grapheme boundary at or before end and after from, so that no cut separates a character
// from its marks or a surrogate from its pair; end itself when a cluster runs on longer than that.
int boundaryBefore(QStringView text, int from, int end)
{
    constexpr int kWindow = 64;
    const int lo = std::max(from, end - kWindow);
    const int hi = std::min(int(text.size()), end + kWindow);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData() + lo, hi - lo);
    finder.setPosition(end - lo);
    if (finder.isAtBoundary())
        return end;
    const qsizetype previous = finder.toPreviousBoundary();
    if (previous > 0)
        return lo + int(previous);
    if (text.at(end - 1).isHighSurrogate() && text.at(end).isLowSurrogate())
        return end - 1;
    return end;
}

// Where the pieces after the first start: after the last space of the second half of a full piece,
// or where the piece is full.
std::vector<int> cutsOf(QStringView text)
{
    std::vector<int> cuts;
    const int n = int(text.size());
    int start = 0;
    while (n - start > kPieceLength) {
        const int full = start + kPieceLength;
        int cut = -1;
        for (int i = full - 1; i >= start + kPieceLength / 2; --i) {
            if (text.at(i).isSpace()) {
                cut = i + 1;
                break;
            }
        }
        if (cut < 0)
            cut = boundaryBefore(text, start + 1, full);
        cuts.push_back(cut);
        start = cut;
    }
    return cuts;
}

} // namespace

bool continues(const QTextBlock &block)
{
    return block.position() > 0 && block.charFormat().boolProperty(ContinuesProperty)
           && block.document()->characterAt(block.position() - 1) == QChar::ParagraphSeparator;
}

bool needsPieces(QStringView text)
{
    if (text.size() <= kPieceLength)
        return false;
    if (text.size() > kLongParagraph)
        return true;
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > kPieceLength)
            return true;
    }
    return false;
}

int split(QTextDocument *document, int from, int to)
{
    // Inside an edit block a cursor does not lay its block out to find where it stands, which on a
    // paragraph of megabytes would cost more than everything else here.
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    int added = 0;
    const int last = to < 0 ? document->characterCount() - 1 : to;
    QTextBlock block = document->findBlock(std::max(from, 0));
    int end = document->findBlock(std::clamp(last, 0, document->characterCount() - 1)).blockNumber();
    // Counted along rather than asked of each block, which walks the document's tree.
    for (int number = block.blockNumber(); block.isValid() && number <= end; block = block.next(), ++number) {
        if (block.length() - 1 <= kPieceLength)
            continue;
        const QString text = block.text();
        if (!needsPieces(text))
            continue;
        const std::vector<int> cuts = cutsOf(text);
        const int state = block.userState();
        const QTextBlockFormat format = block.blockFormat();
        QTextCharFormat joint = block.charFormat();
        joint.setProperty(ContinuesProperty, true);
        // From the end, so that the positions still to cut stay where they were.
        for (auto it = cuts.rbegin(); it != cuts.rend(); ++it) {
            cursor.setPosition(block.position() + *it);
            cursor.insertBlock(format, joint);
        }
        const int pieces = int(cuts.size());
        added += pieces;
        end += pieces;
        number += pieces;
        // The break after the paragraph comes after its last piece.
        block.setUserState(-1);
        for (int i = 0; i < pieces; ++i)
            block = block.next();
        block.setUserState(state);
    }
    cursor.endEditBlock();
    return added;
}

int join(QTextDocument *document)
{
    int removed = 0;
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (int number = document->blockCount() - 1; number > 0; --number) {
        const QTextBlock block = document->findBlockByNumber(number);
        if (!continues(block))
            continue;
        cursor.setPosition(block.position() - 1);
        cursor.setPosition(block.position(), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        ++removed;
    }
    cursor.endEditBlock();
    return removed;
}

} // namespace ParagraphPieces
