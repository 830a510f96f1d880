#include "RichTextPages.h"

#include "ListMarkerPainter.h"
#include "RichTextBox.h"
#include "rtf/ListMarker.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>

#include <algorithm>
#include <cmath>

namespace {

// The frame directly under the root that holds the block, or nullptr for a paragraph of the root frame.
QTextFrame *topLevelFrame(const QTextBlock &block)
{
    const QTextFrame *root = block.document()->rootFrame();
    QTextFrame *frame = QTextCursor(block).currentFrame();
    if (!frame || frame == root)
        return nullptr;
    while (frame->parentFrame() && frame->parentFrame() != root)
        frame = frame->parentFrame();
    return frame;
}

// The nearest paragraph of the root frame at or before the block: a slice starts outside any table.
QTextBlock topLevelBefore(QTextBlock block)
{
    while (QTextFrame *frame = topLevelFrame(block)) {
        const QTextBlock before = block.document()->findBlock(frame->firstPosition() - 1);
        if (!before.isValid() || before == block)
            break;
        block = before;
    }
    return block;
}

// The nearest paragraph of the root frame at or after the block: a slice ends outside any table.
QTextBlock topLevelAfter(QTextBlock block)
{
    while (QTextFrame *frame = topLevelFrame(block)) {
        const QTextBlock after = block.document()->findBlock(frame->lastPosition() + 1);
        if (!after.isValid() || after == block)
            break;
        block = after;
    }
    return block;
}

// On a list format of a slice: the style the list shows (QTextListFormat::Style), which the slice's own
// layout does not see.
constexpr int ShownListStyleProperty = QTextFormat::UserProperty + 0x5400;

// Qt's layout draws its own count of a list's items, from 1 and without the numbers of the levels above;
// the pages draw the markers the screen shows instead (RichTextPages::drawListMarkers). Each list of the
// slice keeps its style aside and shows none, which Qt's layout lays out as before (a list's indent is the
// same whatever its style) without a marker. No character is added, so positions stay those of the
// document.
void hideListMarkers(QTextDocument *doc)
{
    QSet<QTextList *> seen;
    QTextList *last = nullptr;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        QTextList *list = b.textList();
        if (!list || list == last)
            continue;
        last = list;
        if (seen.contains(list))
            continue;
        seen.insert(list);
        QTextListFormat format = list->format();
        if (format.style() == QTextListFormat::ListStyleUndefined)
            continue;
        format.setProperty(ShownListStyleProperty, int(format.style()));
        format.setStyle(QTextListFormat::ListStyleUndefined);
        list->setFormat(format);
    }
}

void prepare(QTextDocument *doc, const QTextDocument *source, qreal width)
{
    hideListMarkers(doc);
    doc->setUndoRedoEnabled(false);
    doc->setDocumentMargin(0);
    QTextOption option = doc->defaultTextOption();
    option.setTextDirection(source->defaultTextOption().textDirection());
    doc->setDefaultTextOption(option);
    doc->setTextWidth(width);
}

} // namespace

void copyPictureResources(const QTextDocument *from, QTextDocument *to, const QTextDocument *shownIn)
{
    for (QTextBlock b = shownIn->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QUrl name(format.toImageFormat().name());
            const QVariant picture = from->resource(QTextDocument::ImageResource, name);
            if (picture.isValid())
                to->addResource(QTextDocument::ImageResource, name, picture);
        }
    }
}

RichTextPages::RichTextPages(const RichTextBox &box) : m_box(box) {}

RichTextPages::~RichTextPages() = default;

void RichTextPages::clear()
{
    m_doc.reset();
    m_width = -1;
    m_slicesBuilt = 0;
}

void RichTextPages::setSliceLength(int characters)
{
    m_sliceLength = std::max(1, characters);
    m_doc.reset();
}

void RichTextPages::build(int sourcePosition, int length, qreal width)
{
    const QTextDocument *source = m_box.document();
    // List markers are the document's (drawListMarkers), so a slice may start inside a list.
    const QTextBlock first = topLevelBefore(source->findBlock(sourcePosition));
    QTextBlock last = source->findBlock(std::max(first.position() + length, sourcePosition));
    if (!last.isValid())
        last = source->lastBlock();
    last = topLevelAfter(last);
    m_start = first.position();
    m_stop = last.position() + last.length() - 1;
    m_reachesEnd = !last.next().isValid();
    ++m_slicesBuilt;

    // Owned by the control, so a picture the document does not hold is asked of the control, which refuses
    // to load it from anywhere else.
    auto *owner = const_cast<RichTextBox *>(&m_box);
    if (m_start == 0 && m_reachesEnd) {
        m_doc.reset(source->clone(owner));
        prepare(m_doc.get(), source, width);
        return;
    }
    auto doc = std::make_unique<QTextDocument>(owner);
    doc->setDefaultFont(source->defaultFont());
    doc->setIndentWidth(source->indentWidth());
    QTextCursor selection(const_cast<QTextDocument *>(source));
    selection.setPosition(m_start);
    selection.setPosition(m_stop, QTextCursor::KeepAnchor);
    QTextCursor(doc.get()).insertFragment(QTextDocumentFragment(selection));
    // A fragment that starts at a list item brings an empty paragraph before it; without it the copy's
    // positions are the document's.
    if (doc->characterCount() == m_stop - m_start + 2 && doc->begin().length() == 1) {
        QTextCursor extra(doc.get());
        extra.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        extra.removeSelectedText();
    }
    // The first paragraph of a fragment takes the default formats (its indents, margins, alignment and
    // the font of an empty line or a list marker are lost) and leaves its list behind: give it its own
    // formats again and put it back beside its fellow items.
    QTextBlockFormat firstFormat = first.blockFormat();
    firstFormat.clearProperty(QTextFormat::ObjectIndex);
    QTextCursor head(doc->begin());
    head.setBlockFormat(firstFormat);
    head.setBlockCharFormat(first.charFormat());
    if (const QTextList *list = first.textList(); list && !doc->begin().textList()) {
        const QTextBlock second = doc->begin().next();
        if (second.isValid() && second.textList() && first.next().textList() == list)
            second.textList()->add(doc->begin());
        else
            QTextCursor(doc->begin()).createList(list->format());
    }
    copyPictureResources(source, doc.get(), doc.get());
    if (doc->characterCount() != m_stop - m_start + 1) {
        // Positions in the copy must be those of the source shifted by the slice's start; a structure the
        // fragment does not reproduce falls back to a copy of the whole document.
        doc.reset(source->clone(owner));
        m_start = 0;
        m_stop = source->characterCount() - 1;
        m_reachesEnd = true;
    }
    prepare(doc.get(), source, width);
    m_doc = std::move(doc);
}

void RichTextPages::drawListMarkers(QPainter *painter, const QBrush &ink, int from, int to, const QRectF &page) const
{
    const QTextDocument *source = m_box.document();
    QAbstractTextDocumentLayout *layout = m_doc->documentLayout();
    for (QTextBlock b = m_doc->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        const QTextList *list = b.textList();
        if (!list || !b.isVisible() || b.layout()->lineCount() == 0)
            continue;
        const QTextListFormat format = list->format();
        if (!format.hasProperty(ShownListStyleProperty))
            continue;
        // A marker stands beside its item's first line, on the page of that line only.
        const QRectF block = layout->blockBoundingRect(b);
        const QTextLine line = b.layout()->lineAt(0);
        const qreal middle = block.top() + line.y() + line.height() / 2;
        if (middle < page.top() || middle > page.bottom())
            continue;
        int style = format.intProperty(ShownListStyleProperty);
        if (b.blockFormat().hasProperty(QTextFormat::ListStyle))
            style = b.blockFormat().intProperty(QTextFormat::ListStyle);
        // The slice's blocks are the document's at the same positions less the slice's start; the
        // document's block knows the items before the slice and the levels above.
        const QString text = rtf::listMarkerText(source->findBlock(m_start + b.position()));
        paintListMarker(painter, b, block.topLeft(), style, text, layout->paintDevice(), ink, nullptr);
    }
}

RichTextPages::Page RichTextPages::measure(int sourcePosition, qreal height, int end) const
{
    QTextDocument *doc = m_doc.get();
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    const int startPos = sourcePosition - m_start;
    const QTextBlock startBlock = doc->findBlock(startPos);
    const qreal startBlockTop = layout->blockBoundingRect(startBlock).top(); // lays the block out
    const QTextLine startLine = startBlock.layout()->lineForTextPosition(startPos - startBlock.position());
    Page page;
    page.top = startBlockTop + (startLine.isValid() ? startLine.y() : 0);
    page.bottom = page.top;
    page.next = end;
    const qreal limit = page.top + height;
    bool first = true;
    for (QTextBlock b = startBlock; b.isValid(); b = b.next()) {
        const qreal blockTop = layout->blockBoundingRect(b).top();
        QTextLayout *tl = b.layout();
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            if (b == startBlock && startLine.isValid() && line.lineNumber() < startLine.lineNumber())
                continue;
            const int linePos = m_start + b.position() + line.textStart();
            const qreal lineBottom = blockTop + line.y() + line.height();
            if (lineBottom > limit && !first) {
                page.next = std::min(end, m_box.fromDocumentPosition(linePos));
                page.complete = true;
                return page;
            }
            first = false;
            page.bottom = lineBottom;
            if (m_box.fromDocumentPosition(linePos + line.textLength()) >= end) {
                page.complete = true;
                return page;
            }
        }
    }
    // The slice ran out before the page was full.
    page.complete = m_reachesEnd;
    return page;
}

int RichTextPages::formatRange(QPainter *painter, const QRectF &pageRect, int cpMin, int cpMax, bool render,
                               quint64 revision)
{
    if (!painter) {
        clear();
        return 0;
    }
    const int length = m_box.TextLength();
    const int end = cpMax < 0 ? length : std::min(cpMax, length);
    if (cpMin >= end)
        return end;
    const double scale = painter->device()->logicalDpiY() / double(m_box.logicalDpiY());
    // Whole screen pixels, as the WYSIWYG view rounds the same width, so both break lines alike.
    const qreal width = std::max(1.0, std::floor(pageRect.width() / scale + 1e-6));
    const qreal height = pageRect.height() / scale;
    if (revision != m_revision || width != m_width) {
        m_doc.reset();
        m_revision = revision;
        m_width = width;
    }
    const int position = m_box.toDocumentPosition(cpMin);
    if (!m_doc || position < m_start || (position > m_stop && !m_reachesEnd))
        build(position, m_sliceLength, width);
    Page page = measure(position, height, end);
    for (int length2 = m_sliceLength; !page.complete;) {
        // A page longer than what is left of the slice: start a longer one at this page.
        length2 = std::max(2 * length2, 2 * (m_stop - position));
        build(position, length2, width);
        page = measure(position, height, end);
    }
    if (render) {
        painter->save();
        painter->translate(pageRect.topLeft());
        painter->scale(scale, scale);
        painter->translate(0, -page.top);
        // A line taller than the page (a large picture) is cut at the page's foot.
        const QRectF clip(0, page.top, width, std::min(page.bottom, page.top + height) - page.top);
        painter->setClipRect(clip);
        QAbstractTextDocumentLayout::PaintContext ctx;
        // The layout draws every line that touches its clip, the last line of the page before and the first
        // of the next included; the painter's clip hides them, but a PDF would still hold their text. A
        // slightly smaller clip leaves them out.
        constexpr qreal edge = 0.25;
        ctx.clip = clip.height() > 4 * edge ? clip.adjusted(0, edge, 0, -edge) : clip;
        ctx.palette.setColor(QPalette::Text, Qt::black);
        m_doc->documentLayout()->draw(painter, ctx);
        drawListMarkers(painter, ctx.palette.text(), position - m_start,
                        m_box.toDocumentPosition(page.next) - m_start, clip);
        painter->restore();
    }
    return page.next;
}
