#include "RichTextLines.h"

#include "Fenwick.h"
#include "LineGroups.h"
#include "ParagraphPieces.h"
#include "ParagraphLayout.h"

#include "RichTextPieces.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>

namespace {

// Below this many characters and paragraphs left to read, the counts are read through at once (a few
// milliseconds).
constexpr int SynchronousChars = 32 * 1024;
constexpr int SynchronousParagraphs = 2048;
constexpr int SynchronousTableParagraphs = 256;
// The background's steps: characters asked for at a time (Qt's layout goes on to its next check
// point, some 2000 pixels further; a few milliseconds of work either way), and the time steps may
// start in one timer call. Time, not text, bounds a call: a step's cost depends on the text, the fonts and the machine's
// load, and a key must wait for at most one call.
constexpr int StepChars = 2 * 1024;
// And paragraphs at a time: each costs its layout's set-up whatever its length, so a step through
// thousands of empty lines would outlast any budget.
constexpr int StepParagraphs = 128;
constexpr qint64 SliceBudgetNs = 4'000'000;
// How often the view hears of the growing size meanwhile.
constexpr qint64 SizeNoticeMs = 100;
// The background gives way to the user: it rests until this long after the last key, click or wheel
// turn in the edit, so typing does not share the thread (and the processor) with it.
constexpr int InputRestMs = 300;

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

// The paragraph layout counts the lines of what it laid out without keeping them; Qt's layout keeps
// every paragraph's.
int laidOutLines(const QTextBlock &b, int index, const ParagraphLayout *paragraphs)
{
    if (paragraphs)
        return std::max(1, paragraphs->lineCount(b, index));
    const QTextLayout *layout = b.layout();
    return std::max(1, layout ? layout->lineCount() : 0);
}

// The block's own layout with its lines, which the paragraph layout keeps only for what it showed or
// was asked about.
const QTextLayout *linesOf(const QTextBlock &b)
{
    if (auto *paragraphs = qobject_cast<ParagraphLayout *>(b.document()->documentLayout()))
        paragraphs->blockBoundingRect(b);
    return b.layout();
}

} // namespace

RichTextLines::RichTextLines(QTextEdit *edit, RichTextPieces *pieces)
    : QObject(edit), m_edit(edit), m_pieces(pieces)
{
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &RichTextLines::tick);
    m_rest.setSingleShot(true);
    connect(&m_rest, &QTimer::timeout, this, [this] {
        if (!layoutDone())
            m_timer.start();
    });
    edit->installEventFilter(this);
    edit->viewport()->installEventFilter(this);
    m_viewport = edit->viewport();
}

void RichTextLines::attach(QTextDocument *document)
{
    if (m_document) {
        disconnect(m_document, nullptr, this, nullptr);
        m_document->documentLayout()->removeEventFilter(this);
    }
    m_document = document;
    m_counts.clear();
    m_wrapMode = -1; // forces a fresh start on the next question
    ++m_revision;
    if (document) {
        connect(document, &QTextDocument::contentsChange, this, &RichTextLines::contentsChange);
        document->documentLayout()->installEventFilter(this);
        // Another layout lays everything out again: count again.
        connect(document, &QTextDocument::documentLayoutChanged, this, [this] {
            m_document->documentLayout()->installEventFilter(this);
            m_counts.clear();
            m_wrapMode = -1;
            ++m_revision;
        });
    }
}

bool RichTextLines::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: the edit sends events on its way out too, when it is no text edit any longer.
    if (isUserInput(event->type()) && (watched == m_edit || watched == m_viewport)) {
        m_lastInput.start();
        return false;
    }
    if (event->type() == QEvent::Timer && m_document && watched == m_document->documentLayout()
        && !m_counts.empty() && !layoutDone()) {
        if (!m_timer.isActive())
            m_timer.start();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Also true for an empty list, so callers that need real counts test for emptiness first.
bool RichTextLines::layoutDone() const
{
    return m_verifiedUpTo >= int(m_counts.size());
}

bool RichTextLines::wraps() const
{
    return m_edit->lineWrapMode() != QTextEdit::NoWrap;
}

// Compares and stores in one step, so a change is reported only to the first caller.
bool RichTextLines::layoutChanged()
{
    const int mode = int(m_edit->lineWrapMode());
    const qreal width = m_document->pageSize().width();
    const QString fontKey = m_document->defaultFont().key();
    if (mode == m_wrapMode && width == m_width && fontKey == m_fontKey)
        return false;
    m_wrapMode = mode;
    m_width = width;
    m_fontKey = fontKey;
    return true;
}

void RichTextLines::followDocument()
{
    if (m_edit->document() != m_document)
        attach(m_edit->document());
}

quint64 RichTextLines::revision()
{
    // A swapped document raises the number in attach, so it has to be noticed before the number is
    // returned.
    followDocument();
    return m_revision;
}

// Only keeps the list aligned with the paragraphs and widens the dirty range; no layout is read
// until refresh.
void RichTextLines::contentsChange(int from, int /*removed*/, int added)
{
    ++m_revision;
    if (!m_document || m_counts.empty())
        return;
    const int blocks = m_document->blockCount();
    const int lastPosition = m_document->characterCount() - 1;
    const int first = m_document->findBlock(std::clamp(from, 0, lastPosition)).blockNumber();
    const int last = m_document->findBlock(std::clamp(from + added, 0, lastPosition)).blockNumber();
    const int delta = blocks - int(m_counts.size());
    if (delta > 0) {
        m_counts.insert(m_counts.begin() + first + 1, size_t(delta), 1);
    } else if (delta < 0) {
        // With 10 counts, first 2 and delta -3, end is 6 and entries 3 to 5 go; the paragraph
        // holding the change keeps its entry.
        const int end = std::min(int(m_counts.size()), first + 1 - delta);
        m_counts.erase(m_counts.begin() + first + 1, m_counts.begin() + end);
    }
    if (delta != 0) {
        m_treeDirty = true;
        // The verified mark moves with the paragraphs behind the edit but never below first + 1:
        // 10 becomes 7 for first 2 and delta -3, while 4 becomes 3.
        if (m_verifiedUpTo > first + 1)
            m_verifiedUpTo = std::max(first + 1, m_verifiedUpTo + delta);
        if (m_dirtyLast > first)
            m_dirtyLast = std::max(first, m_dirtyLast + delta);
    }
    m_dirtyFirst = m_dirtyFirst < 0 ? first : std::min(m_dirtyFirst, first);
    m_dirtyLast = std::min(blocks - 1, std::max(m_dirtyLast, last));
}

void RichTextLines::refresh()
{
    followDocument();
    if (!m_document)
        return;
    const int blocks = m_document->blockCount();
    if (layoutChanged() || int(m_counts.size()) != blocks) {
        m_counts.assign(size_t(blocks), 1);
        // A group not laid out yet counts its own lines.
        if (LineGroups::Counts *groups = LineGroups::of(m_document); groups && groups->total() > 0) {
            for (int i = 0; i < blocks; ++i)
                m_counts[size_t(i)] += groups->in(i);
        }
        m_treeDirty = true;
        m_verifiedUpTo = 0;
        m_dirtyFirst = m_dirtyLast = -1;
    }
    if (m_dirtyFirst >= 0) {
        // The layout has just laid out the paragraphs the edit touched.
        readRange(m_dirtyFirst, m_dirtyLast);
        m_dirtyFirst = m_dirtyLast = -1;
    }
    if (!layoutDone()) {
        const int from = m_document->findBlockByNumber(m_verifiedUpTo).position();
        // A table's paragraphs cost several times what paragraphs of text cost (2,000 of a table's
        // paragraphs took 26 ms read at once), so fewer of them are read at once.
        // And the lines of a group count as paragraphs (the last 30,000 characters of empty lines took
        // 18 ms).
        const bool tables = !m_document->rootFrame()->childFrames().isEmpty();
        qint64 left = int(m_counts.size()) - m_verifiedUpTo;
        if (LineGroups::Counts *groups = LineGroups::of(m_document))
            left += groups->total() - groups->before(m_verifiedUpTo);
        if (m_document->characterCount() - from <= SynchronousChars
            && left <= (tables ? SynchronousTableParagraphs : SynchronousParagraphs)) {
            verifySlice(SynchronousChars);
            if (auto *paragraphs = qobject_cast<ParagraphLayout *>(m_document->documentLayout()))
                paragraphs->noticeSize();
        } else if (!m_timer.isActive()) {
            m_timer.start();
        }
    }
    if (m_treeDirty)
        rebuildTree();
}

void RichTextLines::readRange(int first, int last)
{
    const auto *paragraphs = qobject_cast<const ParagraphLayout *>(m_document->documentLayout());
    QTextBlock b = m_document->findBlockByNumber(first);
    for (int i = first; i <= last && b.isValid(); ++i, b = b.next()) {
        const int n = laidOutLines(b, i, paragraphs);
        if (n == m_counts[size_t(i)])
            continue;
        if (!m_treeDirty)
            add(i, n - m_counts[size_t(i)]);
        m_counts[size_t(i)] = n;
    }
}

void RichTextLines::verifySlice(int maxChars, int maxParagraphs)
{
    const int blocks = int(m_counts.size());
    if (m_verifiedUpTo >= blocks)
        return;
    QTextBlock b = m_document->findBlockByNumber(m_verifiedUpTo);
    const int end = int(std::min<qint64>(qint64(b.position()) + maxChars, m_document->characterCount() - 1));
    QTextBlock lastBlock = m_document->findBlock(end);
    if (lastBlock.blockNumber() - m_verifiedUpTo >= maxParagraphs)
        lastBlock = m_document->findBlockByNumber(m_verifiedUpTo + maxParagraphs - 1);
    const int last = lastBlock.blockNumber();
    if (auto *paragraphs = qobject_cast<ParagraphLayout *>(m_document->documentLayout()))
        paragraphs->layOut(m_verifiedUpTo, last);
    else // asking for the last paragraph's place lays the lazy layout out up to it
        m_laidOutHeight = m_document->documentLayout()->blockBoundingRect(lastBlock).bottom();
    readRange(m_verifiedUpTo, last);
    m_verifiedUpTo = last + 1;
}

void RichTextLines::tick()
{
    followDocument();
    if (!m_document) {
        m_timer.stop();
        return;
    }
    if (m_counts.empty() || layoutChanged() || int(m_counts.size()) != m_document->blockCount()) {
        refresh();
        return;
    }
    if (m_lastInput.isValid() && m_lastInput.elapsed() < InputRestMs) {
        m_timer.stop();
        m_rest.start(int(InputRestMs - m_lastInput.elapsed()));
        return;
    }
    QElapsedTimer clock;
    clock.start();
    do
        verifySlice(StepChars, StepParagraphs);
    while (!layoutDone() && clock.nsecsElapsed() < SliceBudgetNs);
    if (layoutDone())
        m_timer.stop();
    // The view's scroll range follows the growing layout, a few times a second (a size change costs the
    // view a repaint of its scroll bars).
    auto *paragraphs = qobject_cast<ParagraphLayout *>(m_document->documentLayout());
    if (!layoutDone() && m_sizeClock.isValid() && m_sizeClock.elapsed() < SizeNoticeMs)
        return;
    m_sizeClock.start();
    if (paragraphs)
        paragraphs->noticeSize();
    else if (!layoutDone()) // the finished layout says so itself
        Q_EMIT m_document->documentLayout()->documentSizeChanged(QSizeF(m_document->textWidth(), m_laidOutHeight));
}

// Reports the present state without starting any reading. Without wrapping, a paragraph is one
// line and nothing needs reading.
bool RichTextLines::complete()
{
    followDocument();
    return !wraps() || (!m_counts.empty() && layoutDone());
}

int RichTextLines::lineCount()
{
    refresh();
    if (!m_document)
        return 1;
    if (!wraps()) {
        LineGroups::Counts *groups = LineGroups::of(m_document);
        return m_document->blockCount() - m_pieces->count() + (groups ? groups->total() : 0);
    }
    return std::max(1, m_total);
}

int RichTextLines::lineFromPosition(int documentPosition)
{
    refresh();
    if (!m_document)
        return 0;
    const QTextBlock b = m_document->findBlock(documentPosition);
    if (!b.isValid())
        return 0;
    const int index = b.blockNumber();
    if (!wraps()) {
        int separators = 0;
        if (LineGroups::Counts *groups = LineGroups::of(m_document); groups && groups->total() > 0) {
            separators = groups->before(index);
            if (groups->in(index) > 0)
                separators += LineGroups::separators(QStringView(b.text()).first(documentPosition - b.position()));
        }
        return index - m_pieces->upTo(index) + separators;
    }
    int inBlock = 0;
    if (m_counts[size_t(index)] > 1) {
        const QTextLine line = linesOf(b)->lineForTextPosition(documentPosition - b.position());
        inBlock = std::clamp(line.isValid() ? line.lineNumber() : 0, 0, m_counts[size_t(index)] - 1);
    }
    return prefix(index) + inBlock;
}

int RichTextLines::lineStart(int line)
{
    refresh();
    if (!m_document || line < 0)
        return -1;
    if (!wraps()) {
        if (LineGroups::Counts *groups = LineGroups::of(m_document); groups && groups->total() > 0)
            return groupedLineStart(groups, line);
        const QTextBlock b = m_document->findBlockByNumber(m_pieces->empty() ? line : m_pieces->paragraphBlock(line));
        return b.isValid() ? b.position() : -1;
    }
    if (line >= m_total)
        return -1;
    const int index = findLine(line);
    const int inBlock = line - prefix(index);
    const QTextBlock b = m_document->findBlockByNumber(index);
    const QTextLayout *layout = inBlock > 0 ? linesOf(b) : nullptr;
    if (layout && inBlock < layout->lineCount())
        return b.position() + layout->lineAt(inBlock).textStart();
    return b.position();
}

int RichTextLines::groupedLineStart(LineGroups::Counts *groups, int line)
{
    // The last block whose lines before it are at most line: paragraphs and separators before it.
    const auto linesBefore = [&](int k) { return k - m_pieces->upTo(k) + groups->before(k); };
    int lo = 0;
    int hi = m_document->blockCount() - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (linesBefore(mid) <= line)
            lo = mid;
        else
            hi = mid - 1;
    }
    // A piece that holds no line start of its own belongs to the paragraph before it.
    QTextBlock b = m_document->findBlockByNumber(lo);
    while (lo > 0 && ParagraphPieces::continues(b) && linesBefore(lo - 1) == linesBefore(lo)) {
        --lo;
        b = b.previous();
    }
    const int inBlock = line - linesBefore(lo);
    if (inBlock == 0)
        return b.position();
    if (inBlock > groups->in(lo))
        return -1;
    const QString text = b.text();
    qsizetype at = -1;
    for (int i = 0; i < inBlock; ++i)
        at = text.indexOf(QChar(LineGroups::Separator), at + 1);
    return b.position() + int(at) + 1;
}

// ---- Fenwick tree ----

void RichTextLines::rebuildTree()
{
    const size_t n = m_counts.size();
    m_tree.assign(n + 1, 0);
    m_total = 0;
    for (size_t i = 1; i <= n; ++i) {
        m_tree[i] = m_counts[i - 1];
        m_total += m_counts[i - 1];
    }
    fenwick::build(m_tree);
    m_treeDirty = false;
}

void RichTextLines::add(int index, int delta)
{
    m_total += delta;
    fenwick::add(m_tree, size_t(index), delta);
}

int RichTextLines::prefix(int count) const
{
    return fenwick::prefix(m_tree, size_t(count));
}

int RichTextLines::findLine(int line) const
{
    return int(fenwick::countUpTo(m_tree, line));
}
