#include "RichTextPieces.h"

#include "ParagraphPieces.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

RichTextPieces::RichTextPieces(QTextEdit *edit)
    : QObject(edit), m_edit(edit)
{
}

void RichTextPieces::follow()
{
    if (m_edit->document() != m_document)
        rebuild();
}

// Whether the document has a char format that marks a piece; formats are never dropped from a
// document's collection, so only the ones added since the last look are read.
bool RichTextPieces::mayHavePieces()
{
    if (m_pieceFormat)
        return true;
    const QList<QTextFormat> formats = m_document->allFormats();
    for (qsizetype i = m_formatsSeen; i < formats.size(); ++i) {
        if (formats.at(i).hasProperty(ParagraphPieces::ContinuesProperty)) {
            m_pieceFormat = true;
            break;
        }
    }
    m_formatsSeen = formats.size();
    return m_pieceFormat;
}

void RichTextPieces::rebuild()
{
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = m_edit->document();
    m_pieces.clear();
    m_formatsSeen = 0;
    m_pieceFormat = false;
    m_following = true;
    if (!m_document)
        return;
    connect(m_document, &QTextDocument::contentsChange, this, &RichTextPieces::contentsChange);
    m_blocks = m_document->blockCount();
    if (mayHavePieces())
        scan(0, m_blocks - 1);
}

void RichTextPieces::suspend()
{
    follow();
    m_following = false;
}

void RichTextPieces::scan(int first, int last)
{
    std::vector<int> found;
    QTextBlock b = m_document->findBlockByNumber(first);
    for (int i = first; i <= last && b.isValid(); ++i, b = b.next()) {
        if (ParagraphPieces::continues(b))
            found.push_back(i);
    }
    const auto at = std::lower_bound(m_pieces.begin(), m_pieces.end(), first);
    m_pieces.insert(at, found.begin(), found.end());
}

void RichTextPieces::contentsChange(int from, int /*removed*/, int added)
{
    if (!m_following || !m_document)
        return;
    const int blocks = m_document->blockCount();
    const int delta = blocks - m_blocks;
    m_blocks = blocks;
    if (!mayHavePieces())
        return;
    const int lastPosition = m_document->characterCount() - 1;
    const int first = m_document->findBlock(std::clamp(from, 0, lastPosition)).blockNumber();
    const int last = m_document->findBlock(std::clamp(from + added, 0, lastPosition)).blockNumber();
    // The blocks from first to last were first to last - delta before the change.
    const auto begin = std::lower_bound(m_pieces.begin(), m_pieces.end(), first);
    const auto end = std::upper_bound(begin, m_pieces.end(), last - delta);
    const auto rest = m_pieces.erase(begin, end);
    for (auto it = rest; it != m_pieces.end(); ++it)
        *it += delta;
    scan(first, last);
}

bool RichTextPieces::empty()
{
    follow();
    return m_pieces.empty();
}

int RichTextPieces::count()
{
    follow();
    return int(m_pieces.size());
}

int RichTextPieces::upTo(int block)
{
    follow();
    return int(std::upper_bound(m_pieces.begin(), m_pieces.end(), block) - m_pieces.begin());
}

int RichTextPieces::paragraphBlock(int paragraph)
{
    follow();
    if (paragraph < 0 || !m_document)
        return -1;
    // Paragraph n starts at the block k with k - upTo(k) == n that is not a piece: the first such k.
    int lo = 0;
    int hi = m_document->blockCount();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (mid - upTo(mid) >= paragraph)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo < m_document->blockCount() && lo - upTo(lo) == paragraph ? lo : -1;
}
