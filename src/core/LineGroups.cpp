/*
 * Keeps, for a grouped document, the number of U+2028 separators in each block and answers sums
 * over them. A content change recounts just the blocks it touched; while the Fenwick tree is
 * current it is corrected in step, but a change in the number of blocks marks it stale. The
 * queries go through follow() first, which recounts the whole document if the block count no
 * longer fits and rebuilds a stale tree. The free functions attach the counts to a document as its
 * child, and read line ends and offsets from text.
 */
#include "LineGroups.h"

#include "Fenwick.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace LineGroups {

namespace {

int countIn(const QTextBlock &block)
{
    return block.length() > 1 ? separators(block.text()) : 0;
}

} // namespace

Counts::Counts(QTextDocument *document) : QObject(document), m_document(document)
{
    m_counts.reserve(size_t(document->blockCount()));
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
        m_counts.push_back(countIn(b));
    connect(document, &QTextDocument::contentsChange, this, &Counts::contentsChange);
}

void Counts::contentsChange(int from, int removed, int added)
{
    const int blocks = m_document->blockCount();
    // A new layout hears of the whole text as added (Qt's notice when a document gets a layout): with
    // the blocks as they were, nothing changed. (Text inserted into a document would have made blocks;
    // a document of one block costs one block's count anyway.)
    if (from == 0 && removed == 0 && added == m_document->characterCount() && blocks > 1 && blocks == int(m_counts.size()))
        return;
    // The reported end of a change can lie past the last valid position, so both ends are clamped
    // before a block is looked up.
    const int lastPosition = m_document->characterCount() - 1;
    const int first = m_document->findBlock(std::clamp(from, 0, lastPosition)).blockNumber();
    const int last = m_document->findBlock(std::clamp(from + added, 0, lastPosition)).blockNumber();
    const int delta = blocks - int(m_counts.size());
    // Blocks appear or vanish right after the first one touched, and the entries behind them
    // shift. With first 3, a delta of 2 inserts zeros at 4 and 5 for the loop below to fill; a
    // delta of -2 erases 4 and 5.
    if (delta != 0) {
        m_summed = false;
        if (delta > 0) {
            m_counts.insert(m_counts.begin() + first + 1, size_t(delta), 0);
        } else {
            const int end = std::min(int(m_counts.size()), first + 1 - delta);
            m_counts.erase(m_counts.begin() + first + 1, m_counts.begin() + end);
        }
    }
    QTextBlock b = m_document->findBlockByNumber(first);
    for (int i = first; i <= last && b.isValid(); ++i, b = b.next()) {
        const int n = countIn(b);
        if (n == m_counts[size_t(i)])
            continue;
        // A stale tree is left alone, since sum() rebuilds it from m_counts; a current one takes
        // just the difference.
        if (m_summed) {
            fenwick::add(m_tree, size_t(i), n - m_counts[size_t(i)]);
            m_total += n - m_counts[size_t(i)];
        }
        m_counts[size_t(i)] = n;
    }
}

void Counts::follow()
{
    // A change made inside an edit block is told at its end; a question asked meanwhile meets the new
    // block count first.
    if (int(m_counts.size()) != m_document->blockCount()) {
        m_counts.clear();
        for (QTextBlock b = m_document->begin(); b.isValid(); b = b.next())
            m_counts.push_back(countIn(b));
        m_summed = false;
    }
    if (!m_summed)
        sum();
}

void Counts::sum()
{
    // The tree counts from 1: block i goes to slot i + 1, and slot 0 holds no block.
    m_tree.assign(m_counts.size() + 1, 0);
    m_total = 0;
    for (size_t i = 0; i < m_counts.size(); ++i) {
        m_tree[i + 1] = m_counts[i];
        m_total += m_counts[i];
    }
    fenwick::build(m_tree);
    m_summed = true;
}

int Counts::before(int block)
{
    follow();
    // A number past the last block gives the total, a negative one 0.
    return fenwick::prefix(m_tree, size_t(std::clamp(block, 0, int(m_counts.size()))));
}

int Counts::total()
{
    follow();
    return m_total;
}

int Counts::in(int block)
{
    follow();
    return block >= 0 && block < int(m_counts.size()) ? m_counts[size_t(block)] : 0;
}

Counts *of(const QTextDocument *document)
{
    return document ? document->findChild<Counts *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

Counts *group(QTextDocument *document)
{
    if (Counts *counts = of(document))
        return counts;
    return new Counts(document);
}

void appendLineEnds(const QTextBlock &block, char main, QByteArray &kinds, bool &own)
{
    if (block.length() <= 1)
        return;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const qsizetype n = f.text().count(QChar(Separator));
        if (n == 0)
            continue;
        const QTextCharFormat format = f.charFormat();
        const bool marked = format.hasProperty(LineEndProperty);
        own |= marked;
        // A fragment has a single char format, so all its separators share one kind.
        kinds.append(n, marked ? char(format.intProperty(LineEndProperty)) : main);
    }
}

int separators(QStringView text)
{
    return int(text.count(QChar(Separator)));
}

int offsetOfText(QStringView text, int textOffset)
{
    int counted = 0;
    int i = 0;
    const int n = int(text.size());
    while (i < n && counted < textOffset) {
        const int step = text.at(i) == QChar(Separator) ? 2 : 1;
        // For "ab", a separator and "cd", offset 4 gives 3, the "c"; offset 3 stops here and gives
        // 2, the separator itself.
        if (counted + step > textOffset)
            break; // on the second half of a line end
        counted += step;
        ++i;
    }
    return i;
}

} // namespace LineGroups
