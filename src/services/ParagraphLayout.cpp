/*
 * Lays out a text document paragraph by paragraph, and only when a paragraph is asked about, drawn
 * or measured. Until then a paragraph counts with an estimated height; the heights stand in a tree
 * whose prefix sums give each paragraph's top. Changes arrive in documentChanged(), which either
 * lays out the touched paragraphs again or leaves a full reset to settle(), which the questions
 * and draw() call first. Tables directly in the root frame are laid out in bands of rows, whose
 * heights stand in the same tree on the rows' first paragraphs. Growth is reported later through
 * noticeSize().
 */
#include "ParagraphLayout.h"

#include "Fenwick.h"
#include "LineGroups.h"
#include "ListMarkerPainter.h"
#include "rtf/ListMarker.h"

#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace {

// Qt's layout computes in 1/64 pixel; so does this one, so that its widths, and so its line breaks, are
// the same to the last bit, and sums of heights stay exact.
// A text this short is laid out whole whenever it is laid out again.
constexpr int EagerChars = 16 * 1024;

// Rounds to the nearest 1/64: 10.01 becomes 641/64, that is 10.015625. Sums of such values have no
// rounding error of their own, so heights can be added to and taken from the tree again and
// compared with zero.
qreal fx(qreal v)
{
    return std::round(v * 64) / 64;
}

// Turns an alignment that depends on the text direction into one that does not. Left in
// right-to-left text comes back as right with AlignAbsolute set; centred and justified text passes
// unchanged, and no horizontal alignment at all counts as left.
Qt::Alignment visualAlignment(Qt::LayoutDirection direction, Qt::Alignment alignment)
{
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
    if (!(alignment & Qt::AlignAbsolute) && (alignment & (Qt::AlignLeft | Qt::AlignRight))) {
        // Exactly one of the two bits is normally set here, so flipping both swaps left and right.
        if (direction == Qt::RightToLeft)
            alignment ^= (Qt::AlignLeft | Qt::AlignRight);
        alignment |= Qt::AlignAbsolute;
    }
    return alignment;
}

// Sizes in formats are meant for 96 dots per inch: a device of 192 gives 2, and no device leaves
// them as they are.
qreal deviceScale(const QPaintDevice *device)
{
    return device ? qreal(device->logicalDpiY()) / 96.0 : 1.0;
}

// Pictures (QTextImageFormat) drawn from the document's resources, sized as the format says, else as
// the picture is.
class PictureObjects : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using QObject::QObject;

    // A size missing from the format is taken from the picture. With only one given, the other
    // follows the picture's proportions: a 400 by 200 picture with a width of 100 becomes 50 high,
    // and at least 1, so that a very flat picture does not vanish.
    QSizeF intrinsicSize(QTextDocument *doc, int, const QTextFormat &format) override
    {
        const QTextImageFormat f = format.toImageFormat();
        const bool hasWidth = f.hasProperty(QTextFormat::ImageWidth);
        const bool hasHeight = f.hasProperty(QTextFormat::ImageHeight);
        QSize size(qRound(f.width()), qRound(f.height()));
        QImage image;
        // The picture is looked up and perhaps decoded here, so this is skipped when the format
        // names both sizes.
        if (!hasWidth || !hasHeight) {
            image = picture(doc, f);
            const QSizeF natural = image.deviceIndependentSize();
            if (!hasWidth)
                size.setWidth(!hasHeight || natural.height() <= 0
                                  ? qRound(natural.width())
                                  : std::max(1, qRound(size.height() * natural.width() / natural.height())));
            if (!hasHeight)
                size.setHeight(!hasWidth || natural.width() <= 0
                                   ? qRound(natural.height())
                                   : std::max(1, qRound(size.width() * natural.height() / natural.width())));
        }
        // With a paint device the size is scaled to its resolution, but only for a picture that
        // can be read; that is why one not loaded above is loaded here even when both sizes are
        // given.
        if (const QPaintDevice *device = doc->documentLayout()->paintDevice()) {
            if (image.isNull())
                image = picture(doc, f);
            if (!image.isNull())
                size *= deviceScale(device);
        }
        return size;
    }

    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int, const QTextFormat &format) override
    {
        const QImage image = picture(doc, format.toImageFormat());
        if (!image.isNull())
            painter->drawImage(rect, image, image.rect());
    }

private:
    // A resource may be held as an image, a pixmap or the undecoded bytes of a picture file.
    // Anything else, also a name without a resource, gives a null image, which both callers test
    // for.
    static QImage picture(QTextDocument *doc, const QTextImageFormat &format)
    {
        const QVariant data = doc->resource(QTextDocument::ImageResource, QUrl(format.name()));
        switch (data.userType()) {
        case QMetaType::QImage:
            return data.value<QImage>();
        case QMetaType::QPixmap:
            return data.value<QPixmap>().toImage();
        case QMetaType::QByteArray:
            return QImage::fromData(data.toByteArray());
        default:
            return {};
        }
    }
};

// What reset() reads of every paragraph, read ahead by prepare() for an unlaid document: its length
// (-1 when hidden) and the larger of its top margin and the bottom margin of the one before (none when
// every one is 0). Valid for the text it was read from.
class ParagraphOutline : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The outline is of use only if nothing has changed since prepare(). The revision tells of
    // edits; the two counts must match as well, since reset() uses the lengths by paragraph
    // number.
    bool fits(const QTextDocument *doc) const
    {
        return doc->revision() == revision && doc->blockCount() == qsizetype(lengths.size())
               && doc->characterCount() == characters;
    }

    int revision = 0;
    int characters = 0;
    std::vector<int> lengths;
    std::vector<int> separators; // of each line group, when the document has them
    // Empty as long as no margin is other than 0; otherwise it has an entry for each paragraph, in
    // device-independent units that reset() scales.
    std::vector<float> margins;
};

} // namespace

// The measures one layout pass works with, made anew by geometry() because page size, root frame
// format and font can change between calls. Cells are laid out with a copy whose left, right and
// contentsWidth are those of the cell.
struct ParagraphLayout::Geometry
{
    qreal left = 0;     // where paragraphs start: the root frame's margin, border and padding
    qreal right = 0;    // where they end
    qreal top = 0;      // where the first starts
    qreal below = 0;    // after the last
    qreal margins = 0;  // left and right together
    // Can be negative when the margins are wider than the page, so estimate() tests it before
    // dividing by it.
    qreal contentsWidth = 0;
    qreal lineHeight = 1; // of the default font, for estimates
    qreal charWidth = 1;
    bool wraps = true;
    bool null = false; // no page size: nothing is laid out
    bool cell = false; // a table cell's: its lines do not widen the document
};

// ---- tables ----

namespace {

// The order goes round the cell and must stay so: opposite() adds 2, and the property tables below
// and the arrays of four in columnWidths() and drawCellBorders() are indexed by it.
enum CellEdge { TopEdge, RightEdge, BottomEdge, LeftEdge };

// Qt's layout rounds these sizes to whole pixels.
qreal whole(qreal v)
{
    // Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give
    // -3.
    return std::floor(v + 0.5);
}

// The entries stand in the order of CellEdge, as in the two functions after this one.
QTextFormat::Property borderProperty(int edge)
{
    static const QTextFormat::Property properties[] = {QTextFormat::TableCellTopBorder, QTextFormat::TableCellRightBorder,
                                                        QTextFormat::TableCellBottomBorder, QTextFormat::TableCellLeftBorder};
    return properties[edge];
}

QTextFormat::Property borderStyleProperty(int edge)
{
    static const QTextFormat::Property properties[] = {
        QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellRightBorderStyle,
        QTextFormat::TableCellBottomBorderStyle, QTextFormat::TableCellLeftBorderStyle};
    return properties[edge];
}

QTextFormat::Property paddingProperty(int edge)
{
    static const QTextFormat::Property properties[] = {
        QTextFormat::TableCellTopPadding, QTextFormat::TableCellRightPadding, QTextFormat::TableCellBottomPadding,
        QTextFormat::TableCellLeftPadding};
    return properties[edge];
}

int opposite(int edge)
{
    // Top (0) and bottom (2) change places, as do right (1) and left (3): (3 + 2) % 4 is 1.
    return (edge + 2) % 4;
}

bool vertical(int edge)
{
    return edge == LeftEdge || edge == RightEdge;
}

// The cell across the given edge, next to this cell's first row or column. Right and bottom step
// over the whole span: from column 1 with a span of 2 the right neighbour is looked up in column
// 3. Beyond the table's border the result is an invalid cell, which cellEdge() accepts.
QTextTableCell adjacentCell(const QTextTable *table, const QTextTableCell &cell, int edge)
{
    int row = cell.row();
    int column = cell.column();
    switch (edge) {
    case LeftEdge: --column; break;
    case RightEdge: column += cell.columnSpan(); break;
    case TopEdge: --row; break;
    default: row += cell.rowSpan(); break;
    }
    if (row < 0 || column < 0 || row >= table->rows() || column >= table->columns())
        return {};
    return table->cellAt(row, column);
}

// Whether the edges of two cells lie on one line across the table.
bool sharesAxis(const QTextTableCell &cell, int edge, const QTextTableCell &other, int otherEdge)
{
    switch (edge) {
    case TopEdge: return cell.row() == other.row() + (otherEdge == BottomEdge ? other.rowSpan() : 0);
    case BottomEdge: return cell.row() + cell.rowSpan() == other.row() + (otherEdge == TopEdge ? 0 : other.rowSpan());
    case LeftEdge: return cell.column() == other.column() + (otherEdge == RightEdge ? other.columnSpan() : 0);
    default: return cell.column() + cell.columnSpan() == other.column() + (otherEdge == LeftEdge ? 0 : other.columnSpan());
    }
}

} // namespace

// A border edge of a cell: the wider wins, then the one of the stronger kind.
struct ParagraphLayout::Edge
{
    // The order is the ranking used between edges of equal width, the later the stronger. Invalid
    // stands for a cell outside the table and is lowest, so that it loses even to a cell without a
    // border.
    enum Kind { Invalid, None, Grid, TableBorder, Explicit };
    qreal width = 0;
    Kind kind = Invalid;
    int edge = TopEdge;
    QTextTableCell cell;

    bool operator<(const Edge &o) const
    {
        if (width != o.width)
            return width < o.width;
        if (kind != o.kind)
            return kind < o.kind;
        // With all else equal the bottom edge beats the top one and the right edge the left one.
        // Both cells at a shared line thus find the same winner, whichever of them asks, and draw
        // the same border.
        return (edge == TopEdge && o.edge == BottomEdge) || (edge == LeftEdge && o.edge == RightEdge);
    }
};

// What is known of one table: a copy of its shape and format, its columns in document coordinates
// and its rows' heights. The copy lets changesTables() see that the table itself has changed, upon
// which all tables are built again by a reset.
struct ParagraphLayout::Table
{
    // Becomes null when the document deletes the table, which can happen before the reset that
    // drops this entry; tableOf() and changesTables() test for it.
    QPointer<QTextTable> table;
    QTextTableFormat format;
    int rows = 0;
    int columns = 0;
    bool collapse = false;
    bool grid = false;
    qreal scale = 1;
    qreal border = 0;     // the table's own, drawn around it where the borders do not collapse
    qreal cellBorder = 0; // between cells, where they do not collapse
    qreal spacing = 0;
    qreal padding = 0;     // the frame's
    qreal cellPadding = 0; // a cell's unless it has its own
    qreal x = 0;           // the table's left edge in the document
    qreal width = 0;
    qreal lead = 0;  // from the table's top to its first row
    qreal trail = 0; // from its last row to its bottom
    std::vector<qreal> columnX; // in the document
    std::vector<qreal> columnWidth;
    std::vector<qreal> heights;   // per row, once laid out or estimated
    std::vector<char> state;      // per row: 0 estimated, 1 measured, 2 laid out with its paragraphs' layouts
    std::vector<int> bandStart;   // per row: the first of the rows laid out with it
    std::vector<int> bandEnd;
    std::vector<int> anchorRow;   // per row: the row whose first paragraph holds its height in the tree
    std::vector<qreal> placedAt;  // per band start: the top its layouts were placed for

    // From the bottom of one row's cells to the top of the next: the lower border of one, the
    // spacing and the upper border of the other. A border of 1 and a spacing of 2 give 4;
    // collapsed borders give 0.
    qreal between() const { return 2 * cellBorder + spacing; }
};


// The timer of no duration joins the size changes found while answering questions or painting into
// one notice from the event loop, so that the view is not told of a new size in the middle of its
// own call.
ParagraphLayout::ParagraphLayout(QTextDocument *document, QAbstractScrollArea *view)
    : QAbstractTextDocumentLayout(document), m_view(view), m_pictures(std::make_unique<PictureObjects>())
{
    registerHandler(QTextFormat::ImageObject, m_pictures.get());
    m_sizeNotice.setSingleShot(true);
    m_sizeNotice.setInterval(0);
    connect(&m_sizeNotice, &QTimer::timeout, this, [this] { noticeSize(); });
}

// Defined here because destroying m_tables needs the complete Table, which only this file has.
ParagraphLayout::~ParagraphLayout() = default;

// The environment is read once, at the first call. Only the value "0" turns the layout off;
// without the variable it is on.
bool ParagraphLayout::wanted()
{
    static const bool on = qgetenv("QUILLORA_PARAGRAPH_LAYOUT") != "0";
    return on;
}

// Only tables directly in the root frame that hold no frames and do not float can be laid out
// here. A document without frames passes, as all_of is true of an empty list.
bool ParagraphLayout::suits(const QTextDocument *document)
{
    const QList<QTextFrame *> frames = document->rootFrame()->childFrames();
    return std::all_of(frames.begin(), frames.end(), [](const QTextFrame *frame) {
        return qobject_cast<const QTextTable *>(frame) && frame->childFrames().isEmpty()
               && frame->frameFormat().position() == QTextFrameFormat::InFlow;
    });
}

// Returns whether a new layout was put in; false also when the document has this kind already.
bool ParagraphLayout::install(QTextDocument *document, QAbstractScrollArea *view)
{
    // The layout the document has, if it has one yet: asking documentLayout() would make one.
    const auto *current = document->findChild<QAbstractTextDocumentLayout *>(QString(), Qt::FindDirectChildrenOnly);
    if (!wanted() || !suits(document) || qobject_cast<const ParagraphLayout *>(current))
        return false;
    auto *layout = new ParagraphLayout(document, view);
    // The paint device has to be read before setDocumentLayout(), which deletes the layout it
    // comes from.
    layout->setPaintDevice(current ? current->paintDevice() : nullptr);
    document->setDocumentLayout(layout);
    return true;
}

// Reads all paragraphs once and hangs the result on the document as a child object, where reset()
// finds it and uses it up. An outline from an earlier call is deleted first, so there is never
// more than one.
void ParagraphLayout::prepare(QTextDocument *document)
{
    delete document->findChild<ParagraphOutline *>(QString(), Qt::FindDirectChildrenOnly);
    auto *outline = new ParagraphOutline(document);
    outline->revision = document->revision();
    outline->characters = document->characterCount();
    outline->lengths.reserve(size_t(document->blockCount()));
    LineGroups::Counts *groups = LineGroups::of(document);
    if (groups && groups->total() > 0) {
        // Left empty when no paragraph has line groups; reset() then counts 0 separators for each.
        outline->separators.resize(size_t(document->blockCount()));
        for (int i = 0; i < document->blockCount(); ++i)
            outline->separators[size_t(i)] = groups->in(i);
    }
    // -1 says that no paragraph came before, so that the first one gets no margin above it.
    qreal bottomMargin = -1;
    int formatIndex = -1;
    qreal top = 0, bottom = 0;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        // The format is fetched only when its index changes; neighbours mostly share one, and
        // fetching it for each paragraph would cost far more than comparing a number.
        if (const int index = b.blockFormatIndex(); index != formatIndex) {
            const QTextBlockFormat format = b.blockFormat();
            formatIndex = index;
            top = format.topMargin();
            bottom = format.bottomMargin();
        }
        const bool visible = b.isVisible();
        // Adjoining margins do not add up, the larger one counts: 10 below the one before and 6
        // above this one give 10.
        const qreal margin = visible && bottomMargin >= 0 ? std::max(top, bottomMargin) : 0;
        // Made at the first margin that is not 0, with zeros for the paragraphs before. If that is
        // the third, lengths holds 2 entries, and the push below adds the third. This paragraph's
        // length must therefore be appended only afterwards.
        if (margin != 0 && outline->margins.empty())
            outline->margins.assign(outline->lengths.size(), 0);
        if (!outline->margins.empty())
            outline->margins.push_back(float(margin));
        outline->lengths.push_back(visible ? b.length() : -1);
        bottomMargin = bottom;
    }
}

// ---- geometry and estimates ----

ParagraphLayout::Geometry ParagraphLayout::geometry() const
{
    // A page 600 wide with margins of 4 and neither border nor padding gives left 4, contentsWidth
    // 592 and right 596.
    const QTextDocument *doc = document();
    Geometry g;
    const QSizeF page = doc->pageSize();
    g.null = page.isNull();
    const QTextFrameFormat f = doc->rootFrame()->frameFormat();
    const qreal edge = fx(f.border()) + fx(f.padding());
    g.left = fx(f.leftMargin()) + edge;
    g.top = fx(f.topMargin()) + edge;
    g.below = edge + fx(f.bottomMargin());
    g.margins = 2 * edge + fx(f.leftMargin()) + fx(f.rightMargin());
    g.contentsWidth = fx(std::max<qreal>(0, page.width())) - g.margins;
    g.right = g.left + g.contentsWidth;
    // A negative page width stands for a page without limit, on which lines are not wrapped.
    g.wraps = doc->defaultTextOption().wrapMode() != QTextOption::NoWrap && page.width() >= 0;
    const QFontMetricsF metrics(doc->defaultFont(), paintDevice());
    g.lineHeight = fx(metrics.lineSpacing());
    g.charWidth = std::max<qreal>(1, metrics.averageCharWidth());
    return g;
}

// The space between this paragraph and the one before, already scaled to the device. The first
// paragraph and hidden ones have none. reset() and prepare() work out the same margin in their
// loops, so the three have to agree.
qreal ParagraphLayout::gapAbove(const QTextBlock &block) const
{
    const QTextBlock previous = block.previous();
    if (!previous.isValid() || !block.isVisible())
        return 0;
    // A cell's paragraphs are placed by their row; the paragraph after a table has no margin above it.
    if (!m_tables.empty()) {
        const QTextDocument *doc = document();
        if (doc->frameAt(block.position()) != doc->rootFrame() || doc->frameAt(previous.position()) != doc->rootFrame())
            return 0;
    }
    qreal margin = std::max(block.blockFormat().topMargin(), previous.blockFormat().bottomMargin());
    // Only a positive margin is scaled; a negative one is used as it stands.
    if (margin > 0 && paintDevice())
        margin *= deviceScale(paintDevice());
    return fx(margin);
}

qreal ParagraphLayout::estimate(const QTextBlock &block, const Geometry &g) const
{
    // The text is searched for separators only in a document known to have line groups, and not in
    // an empty paragraph, whose length of 1 is the paragraph's end alone.
    const int separators = block.length() > 1 && LineGroups::grouped(document()) ? LineGroups::separators(block.text()) : 0;
    return estimate(block.isVisible() ? block.length() : -1, g, separators);
}

// Guesses a height without laying anything out. A length of 201 at 7 pixels a character and a
// width of 592 makes 1400 / 592, rounded up to 3 lines; at 16 pixels a line that is 48. Hidden
// paragraphs, passed as -1, have no height.
qreal ParagraphLayout::estimate(int length, const Geometry &g, int separators)
{
    if (length < 0)
        return 0;
    // A line group has a line for each of its lines at least.
    qreal lines = 1 + separators;
    if (g.wraps && g.contentsWidth > 0)
        lines = std::max<qreal>(lines, std::ceil((length - 1) * g.charWidth / g.contentsWidth));
    return lines * g.lineHeight;
}

bool ParagraphLayout::laidOut(const QTextBlock &block) const
{
    // The number of lines is the test, because a layout that was cleared or given a new text still
    // exists but has none.
    const QTextLayout *layout = block.layout();
    return layout && layout->lineCount() > 0;
}

// ---- the tree of heights ----

void ParagraphLayout::sum() const
{
    // The tree is built in the same vector: from here on m_heights no longer holds plain heights,
    // and height() and setHeight() look at m_summed to know which form they have before them.
    fenwick::build(m_heights);
    // Has to be set before prefix(), which would otherwise call sum() again.
    m_summed = true;
    m_total = prefix(int(paragraphs()));
}

// Turns the tree back into plain heights. resize() needs this, since entries cannot be inserted
// into or erased from the tree itself.
void ParagraphLayout::unsum() const
{
    if (!m_summed)
        return;
    fenwick::unbuild(m_heights);
    m_summed = false;
}

// Paragraph i stands at i + 1 in the plain form; the first entry is not a paragraph's.
qreal ParagraphLayout::height(int index) const
{
    return m_summed ? fenwick::value(m_heights, size_t(index)) : m_heights[size_t(index) + 1];
}

// Returns by how much the paragraph grew, negative when it shrank. Callers pass this up to learn
// whether anything below has moved and the size needs a new notice.
qreal ParagraphLayout::setHeight(int index, qreal height) const
{
    const qreal delta = height - this->height(index);
    if (delta == 0)
        return 0;
    // Without the tree m_total is out of date anyway; sum() works it out afresh.
    if (!m_summed) {
        m_heights[size_t(index) + 1] = height;
        return delta;
    }
    m_total += delta;
    fenwick::add(m_heights, size_t(index), delta);
    return delta;
}

// The height of the first count paragraphs together, so prefix(i) is the top of paragraph i below
// g.top. Each height includes the gap above its paragraph. The tree is built here if it is not
// there yet.
qreal ParagraphLayout::prefix(int count) const
{
    if (!m_summed)
        sum();
    return fenwick::prefix(m_heights, size_t(count));
}

// The paragraph at the height y, counted from the top of the first. A y beyond the end gives the
// last paragraph, so the result can be looked up unless there are no paragraphs.
int ParagraphLayout::indexAt(qreal y) const
{
    if (!m_summed)
        sum();
    const size_t n = paragraphs();
    if (n == 0)
        return 0;
    return int(std::min(fenwick::countUpTo(m_heights, y), n - 1));
}

// The vector stays empty while all gaps are 0, which spares large documents without margins the
// memory. The values are kept as float, so a gap compared with a stored one must be made float
// first, as documentChanged() does.
void ParagraphLayout::setGap(int index, qreal gap) const
{
    if (m_gaps.empty() && gap == 0)
        return;
    if (m_gaps.empty())
        m_gaps.assign(paragraphs(), 0);
    m_gaps[size_t(index)] = float(gap);
}

// ---- laying out ----

void ParagraphLayout::settle() const
{
    // Without a page nothing is laid out: the reset waits for the page, which a view sets right after
    // it takes the document; done meanwhile, it would walk every paragraph once more for nothing.
    if (!m_resetPending || document()->pageSize().isNull())
        return;
    // Cleared before the work, because layOut() below calls settle() again.
    m_resetPending = false;
    reset();
    // A short text is laid out at once, as it would be within a few events anyway.
    if (document()->characterCount() <= EagerChars)
        const_cast<ParagraphLayout *>(this)->layOut(0, int(paragraphs()) - 1);
}

// Whether the paragraphs kept here are the document's: within an edit block that another edit block holds
// (a drop: the text control removes the dragged text and inserts it in one), the document has changed and
// tells its layout only when the outer block ends; meanwhile nothing is laid out, placed or drawn.
bool ParagraphLayout::inStep() const
{
    // A layout that has not been reset yet holds no paragraphs and so is not in step either.
    return paragraphs() != 0 && paragraphs() == size_t(document()->blockCount());
}

// Starts over with an estimate for each paragraph and no lines. Nothing is laid out here, so the
// cost is one walk over the paragraphs, or just over the outline's numbers when prepare() has read
// them ahead.
void ParagraphLayout::reset() const
{
    QTextDocument *doc = document();
    const Geometry g = geometry();
    const size_t n = size_t(doc->blockCount());
    // One entry more than there are paragraphs, as they start at index 1.
    m_heights.assign(n + 1, 0);
    m_summed = false;
    m_gaps.clear();
    m_lines.assign(n, 0);
    m_contentsWidth = 0;
    // Read ahead for a document no layout has seen yet: no paragraph has lines to clear.
    m_tables.clear();
    m_tablesWidth = 0;
    const bool tables = !doc->rootFrame()->childFrames().isEmpty();
    if (auto *outline = doc->findChild<ParagraphOutline *>(QString(), Qt::FindDirectChildrenOnly)) {
        // The outline is used at most once: it is deleted on leaving this block, also when it does
        // not fit.
        const std::unique_ptr<ParagraphOutline> once(outline);
        // A document with tables takes the long way, because buildTables() gives the paragraphs in
        // cells other heights.
        if (outline->fits(doc) && !tables) {
            const qreal scale = paintDevice() ? deviceScale(paintDevice()) : 1.0;
            for (size_t i = 0; i < n; ++i) {
                if (!outline->margins.empty()) {
                    const qreal margin = outline->margins[i];
                    setGap(int(i), fx(margin > 0 ? margin * scale : margin));
                }
                const int separators = outline->separators.empty() ? 0 : outline->separators[i];
                // Written straight into the vector, which is possible only because m_summed was
                // set to false above.
                m_heights[i + 1] = gap(int(i)) + estimate(outline->lengths[i], g, separators);
            }
            return;
        }
    }
    LineGroups::Counts *groups = LineGroups::of(doc);
    if (groups && groups->total() == 0)
        groups = nullptr;
    qreal bottomMargin = -1;
    // The margins of the format the paragraph before had: most documents give every paragraph the
    // same, and a large one has millions.
    int formatIndex = -1;
    qreal top = 0, bottom = 0;
    size_t i = 0;
    for (QTextBlock b = doc->begin(); b.isValid() && i < n; b = b.next(), ++i) {
        b.clearLayout();
        if (const int index = b.blockFormatIndex(); index != formatIndex) {
            const QTextBlockFormat format = b.blockFormat();
            formatIndex = index;
            top = format.topMargin();
            bottom = format.bottomMargin();
        }
        // The same rule as in gapAbove(), with the margins at hand instead of two format lookups
        // for each paragraph.
        if (b.isVisible() && bottomMargin >= 0) {
            qreal margin = std::max(top, bottomMargin);
            if (margin > 0 && paintDevice())
                margin *= deviceScale(paintDevice());
            setGap(int(i), fx(margin));
        }
        bottomMargin = bottom;
        m_heights[i + 1] = gap(int(i)) + estimate(b.isVisible() ? b.length() : -1, g, groups ? groups->in(int(i)) : 0);
    }
    // Comes last: finding a row's top builds the tree, after which the loop above could no longer
    // write plain heights.
    if (tables)
        buildTables(g);
}

// Makes room for, or drops, delta paragraphs after first in each of the arrays kept by paragraph.
// first itself keeps its entry. The new entries are 0, and documentChanged() fills them in right
// after.
void ParagraphLayout::resize(int first, int delta)
{
    // The paragraphs after first move: the heights come out of the tree, which is made again when next
    // asked, as it would be anyway.
    unsum();
    // With first 3 and delta 2 the new paragraphs are 4 and 5: they go in at 4 in m_gaps and
    // m_lines, and at 5 in m_heights, which is one ahead. With delta -2 the same two are taken
    // out.
    const auto at = size_t(first + 1);
    if (delta > 0) {
        m_heights.insert(m_heights.begin() + ptrdiff_t(at + 1), size_t(delta), 0);
        if (!m_gaps.empty())
            m_gaps.insert(m_gaps.begin() + ptrdiff_t(at), size_t(delta), 0);
        m_lines.insert(m_lines.begin() + ptrdiff_t(at), size_t(delta), 0);
    } else {
        const size_t end = std::min(m_lines.size(), at + size_t(-delta));
        m_heights.erase(m_heights.begin() + ptrdiff_t(at + 1), m_heights.begin() + ptrdiff_t(end + 1));
        if (!m_gaps.empty())
            m_gaps.erase(m_gaps.begin() + ptrdiff_t(at), m_gaps.begin() + ptrdiff_t(end));
        m_lines.erase(m_lines.begin() + ptrdiff_t(at), m_lines.begin() + ptrdiff_t(end));
    }
}

// Breaks a paragraph into lines in tl, which is either the block's own layout or a temporary one
// for measuring, and returns the height of the lines without the gap above. It neither positions
// the layout nor stores the height; that is left to the caller. The lines stand relative to
// g.left.
qreal ParagraphLayout::layBlock(const QTextBlock &block, QTextLayout *tl, const Geometry &g) const
{
    const QTextDocument *doc = document();
    const QTextBlockFormat format = block.blockFormat();
    const Qt::LayoutDirection dir = block.textDirection();
    const qreal scale = deviceScale(paintDevice());

    qreal extraMargin = 0;
    // Room for the sign that marks the end of a line or paragraph when such signs are shown.
    if (doc->defaultTextOption().flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        extraMargin = fx(QFontMetricsF(block.charFormat().font()).horizontalAdvance(QChar(0x21B5)));
    qreal indent = format.indent();
    if (const QTextList *list = block.textList())
        indent += list->format().indent();
    // The paragraph's and its list's levels add up: level 1 in each with an indent width of 40
    // gives 80 at a scale of 1.
    indent = qFuzzyIsNull(indent) ? 0 : fx(indent * scale * doc->indentWidth());
    // In right-to-left text the indent belongs to the right side and the room for the sign to the
    // left.
    const qreal totalLeft = fx(format.leftMargin()) + (dir == Qt::RightToLeft ? extraMargin : indent);
    const qreal totalRight = fx(format.rightMargin()) + (dir == Qt::RightToLeft ? indent : extraMargin);

    QTextOption option = doc->defaultTextOption();
    option.setTextDirection(dir);
    option.setTabs(format.tabPositions());
    Qt::Alignment align = doc->defaultTextOption().alignment();
    if (format.hasProperty(QTextFormat::BlockAlignment))
        align = format.alignment();
    option.setAlignment(visualAlignment(dir, align));
    // Lines then break only where the text itself has a line separator.
    if (format.nonBreakableLines() || doc->pageSize().width() < 0)
        option.setWrapMode(QTextOption::ManualWrap);
    // Set by columnWidths() while it looks for narrower columns. Text that breaks by hand only is
    // left alone.
    if (m_wrapOverride >= 0 && option.wrapMode() != QTextOption::ManualWrap)
        option.setWrapMode(QTextOption::WrapMode(m_wrapOverride));
    tl->setTextOption(option);
    const bool wordOrAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
    ++m_blockLayouts;

    const qreal l = g.left + totalLeft;
    const qreal r = g.right - totalRight;
    const qreal lineScale = (paintDevice() && scale != 1) ? scale : 1;
    qreal y = 0;
    qreal bottom = 0;
    bool firstLine = true;
    tl->beginLayout();
    for (;;) {
        QTextLine line = tl->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        qreal left = l;
        qreal right = r;
        if (firstLine) {
            // Applies to the first line only, at the side where the text starts; a negative one
            // lets the line begin further out.
            const qreal textIndent = fx(format.textIndent());
            if (dir == Qt::LeftToRight)
                left += textIndent;
            else
                right -= textIndent;
            firstLine = false;
        }
        line.setLineWidth(right - left);
        // A line that cannot be as narrow as asked (its first glyph or word is wider) breaks anywhere
        // and takes the width it needs, as Qt's layout has it.
        if (fx(line.naturalTextWidth()) > right - left) {
            line.setLineWidth(right - left);
            if (fx(line.naturalTextWidth()) > right - left) {
                if (wordOrAnywhere) {
                    // Only this line may break inside a word. The lines after it go on with
                    // WordWrap, and since wordOrAnywhere keeps its value, a later line that is too
                    // wide is treated in the same way.
                    option.setWrapMode(QTextOption::WrapAnywhere);
                    tl->setTextOption(option);
                }
                line.setLineWidth(std::max(line.naturalTextWidth(), right - left));
                if (wordOrAnywhere) {
                    option.setWrapMode(QTextOption::WordWrap);
                    tl->setTextOption(option);
                }
            }
        }

        const qreal height = fx(format.lineHeight(line.height(), lineScale));
        // How far the line is raised from y. A fixed height puts the baseline at four fifths of
        // it: ascent 12, no leading and height 20 give 12 - 16 = -4, so the line goes down 4 and
        // its baseline lies at 16. A minimum height puts the extra space above: a line of 15 in a
        // minimum of 20 goes down 5.
        qreal adjustment = 0;
        qreal lineBottom = height;
        if (format.lineHeightType() == QTextBlockFormat::FixedHeight)
            adjustment = fx(line.ascent() + std::max(line.leading(), qreal(0))) - fx(height * 4 / 5);
        else if (format.lineHeightType() == QTextBlockFormat::MinimumHeight)
            adjustment = fx(line.height()) - height;
        else
            lineBottom = fx(line.height());
        // Relative to g.left, because that is where place() puts the whole layout.
        line.setPosition(QPointF(left - g.left, y - adjustment));
        bottom = y + lineBottom;
        y += height;
        // A cell's lines count in the width of their table, which documentSize() takes from
        // m_tablesWidth.
        if (!g.cell)
            m_contentsWidth = std::max(m_contentsWidth, fx(line.x() + line.naturalTextWidth()) + totalRight);
    }
    tl->endLayout();
    // With lines closer than their own height the last one reaches below the sum: two lines of 16
    // at half the distance end at y = 16, but the second reaches down to 24.
    return std::max(y, bottom);
}

// Makes sure that the paragraph has its lines in its own layout, as drawing and hit testing need,
// and returns the growth over the height known before. A paragraph in a cell brings in all the
// rows its row is joined to. Hidden paragraphs stay without lines.
qreal ParagraphLayout::ensure(const QTextBlock &block, int index, const Geometry &g) const
{
    if (g.null)
        return 0;
    if (Table *t = tableOf(block))
        return ensureRow(*t, blockRow(*t, block), g);
    if (laidOut(block) || !block.isVisible())
        return 0;
    QTextLayout *tl = block.layout();
    const qreal grown = setHeight(index, rootHeight(block, index, layBlock(block, tl, g)));
    // At least 1, because 0 means that the paragraph has not been measured.
    m_lines[size_t(index)] = std::max(1, tl->lineCount());
    return grown;
}

// Finds the true height like ensure(), but throws the lines away, so that the paragraphs out of
// view do not hold on to theirs. What has a line count already is not measured again.
qreal ParagraphLayout::measure(const QTextBlock &block, int index, const Geometry &g) const
{
    if (g.null || m_lines[size_t(index)] > 0 || !block.isVisible())
        return 0;
    if (Table *t = tableOf(block)) {
        const int row = blockRow(*t, block);
        // Any state but 0 means that the rows' heights are already true ones.
        return t->state[size_t(row)] ? 0 : layBand(*t, row, false, g);
    }
    // The layout the block would make itself, gone once read.
    QTextLayout aside(block);
    const qreal grown = setHeight(index, rootHeight(block, index, layBlock(block, &aside, g)));
    m_lines[size_t(index)] = std::max(1, aside.lineCount());
    return grown;
}

int ParagraphLayout::lineCount(const QTextBlock &block, int index) const
{
    settle();
    const Geometry g = geometry();
    if (g.null || !inStep() || index < 0 || size_t(index) >= m_lines.size())
        return 0;
    // This is a question from outside, so the new size is reported from the event loop and not
    // from within the call.
    if (measure(block, index, g) != 0)
        m_sizeNotice.start();
    return m_lines[size_t(index)];
}

// Moves a laid-out paragraph to where the tree has it now. Positions go out of date whenever
// something above changes its height, and nobody corrects them then; so this has to be called
// after ensure() and before each use of the position.
void ParagraphLayout::place(const QTextBlock &block, int index, const Geometry &g) const
{
    if (Table *t = tableOf(block)) {
        placeBand(*t, blockRow(*t, block));
        return;
    }
    QTextLayout *tl = block.layout();
    // An empty paragraph after a table stands at the table's bottom right corner, as in Qt's layout.
    if (const QTextBlock previous = block.previous(); !m_tables.empty() && previous.isValid() && block.length() == 1) {
        if (const Table *t = tableOf(previous); t && t->table->lastPosition() == block.position() - 1) {
            // prefix(index) is the table's bottom here; taking off the layout's own height makes
            // the paragraph end there.
            tl->setPosition(QPointF(t->x + t->width, g.top + prefix(index) - tl->boundingRect().height()));
            return;
        }
    }
    // The gap is part of the paragraph's height in the tree, so the text starts that much below
    // prefix(index).
    tl->setPosition(QPointF(g.left, g.top + prefix(index) + gap(index)));
}

// Measures a range of paragraphs ahead of their being shown, and notes how much of the growth lies
// above the view. The scroll bar is not touched here; noticeSize() moves it once the new size has
// been announced.
void ParagraphLayout::layOut(int first, int last)
{
    settle();
    const Geometry g = geometry();
    if (g.null || !inStep())
        return;
    last = std::min(last, int(paragraphs()) - 1);
    // What lies wholly above the view's top as it is now keeps the view where it is when it grows.
    const qreal viewTop = m_view ? m_view->verticalScrollBar()->value() : -1;
    // Goes down along the old heights, as the view still shows them. With the view's top at 500, a
    // paragraph that ended at 480 and grows by 30 adds 30 to above; one that ended at 520 is
    // partly in view and adds nothing.
    qreal shownBelow = g.top + prefix(first);
    qreal above = 0;
    QTextBlock b = document()->findBlockByNumber(first);
    for (int i = first; i <= last && b.isValid(); ++i, b = b.next()) {
        const qreal before = height(i);
        const qreal grown = measure(b, i, g);
        shownBelow += before;
        if (shownBelow <= viewTop)
            above += grown;
    }
    m_pendingAbove += above;
}

// Called by the document after each change. An edit within the text lays out the paragraphs it
// touched and corrects the one after; a change of everything or of a table's shape only marks a
// reset. The arrays are brought to the new number of paragraphs before anything is looked up in
// them.
void ParagraphLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument *doc = document();
    if (!m_leaving && !suits(doc))
        leaveForQtLayout();
    const int length = doc->characterCount();
    const int blocks = doc->blockCount();
    // Laid out again from scratch (a new width, font or document) when next asked, however many times
    // that is asked for meanwhile: a document shown gets a new layout, options and width in a row.
    if (m_leaving || m_resetPending || (from == 0 && charsRemoved == 0 && charsAdded == length)
        || changesTables(from, charsRemoved, charsAdded)) {
        // The reset itself is done by settle(), at the latest when the timer asks for the
        // document's size.
        m_resetPending = true;
        m_sizeNotice.start();
        Q_EMIT update(QRectF(0, 0, INT_MAX, INT_MAX));
        return;
    }
    const int lastPosition = length - 1;
    // A removal at the very end can leave from behind the last position, so both ends are held
    // within the text.
    const int first = doc->findBlock(std::clamp(from, 0, lastPosition)).blockNumber();
    const int last = doc->findBlock(std::clamp(from + charsAdded, 0, lastPosition)).blockNumber();
    // Paragraphs were added or removed after the first touched one, which exists before and after
    // the change.
    if (const int delta = blocks - int(paragraphs()))
        resize(first, delta);
    const Geometry g = geometry();
    QTextBlock b = doc->findBlockByNumber(first);
    // The rows an edit in cells touched, each laid out again once.
    std::vector<std::pair<Table *, int>> rows;
    for (int i = first; i <= last && b.isValid(); ++i, b = b.next()) {
        b.clearLayout();
        m_lines[size_t(i)] = 0;
        if (Table *t = tableOf(b)) {
            const int row = blockRow(*t, b);
            const int band = t->bandStart[size_t(row)];
            // Cells of one band follow each other in the text, so comparing with the last entry is
            // enough to note a band once.
            if (rows.empty() || rows.back() != std::pair(t, band))
                rows.emplace_back(t, band);
            continue;
        }
        setGap(i, gapAbove(b));
        // The estimate comes first because ensure() does nothing for a hidden paragraph, whose
        // height has to become 0. The gap is set before, since rootHeight() adds it in.
        setHeight(i, rootHeight(b, i, estimate(b, g)));
        ensure(b, i, g);
    }
    for (const auto &[t, band] : rows) {
        // State 0 marks the rows as no longer laid out; their paragraphs' layouts were cleared
        // above.
        t->state[size_t(band)] = 0;
        layBand(*t, band, true, g);
    }
    // The margin above the next paragraph follows this one's.
    if (b.isValid() && !tableOf(b)) {
        const int next = last + 1;
        const qreal above = gapAbove(b);
        // Compared as float, the way gaps are stored, or a margin that float cannot hold exactly
        // would look changed each time.
        if (float(above) != gap(next)) {
            // Swaps the old gap for the new within the height: 26 with a gap of 10 becomes 22 with
            // a gap of 6. The height has to go first, as it reads the old gap.
            setHeight(next, height(next) - gap(next) + float(above));
            setGap(next, above);
        }
    }
    noticeSize();
    Q_EMIT update(QRectF(0, g.top + prefix(first), INT_MAX, INT_MAX));
}

void ParagraphLayout::leaveForQtLayout()
{
    // Stays set, so that further changes before the queued call neither ask for it again nor lay
    // anything out here.
    m_leaving = true;
    // Not from inside a change: the document deletes its layout when it gets another.
    QMetaObject::invokeMethod(
        document(), [doc = document()] { doc->setDocumentLayout(nullptr); }, Qt::QueuedConnection);
}

// Tells the view about a new size, if it is one, and then makes up for what grew above the visible
// part.
void ParagraphLayout::noticeSize() const
{
    const QSizeF size = documentSize();
    if (size != m_reportedSize) {
        // Stored before the signal, so that a slot that leads back here does not report the same
        // size again.
        m_reportedSize = size;
        Q_EMIT const_cast<ParagraphLayout *>(this)->documentSizeChanged(size);
    }
    // The view's range has grown with what lies above it: now it can keep its place.
    if (m_view && std::abs(m_pendingAbove) >= 0.5) {
        QScrollBar *bar = m_view->verticalScrollBar();
        bar->setValue(bar->value() + qRound(m_pendingAbove));
    }
    // Cleared also when it was less than half a pixel, which would round to no movement.
    m_pendingAbove = 0;
}

// ---- questions ----

QSizeF ParagraphLayout::documentSize() const
{
    settle();
    const Geometry g = geometry();
    // Without a page only the root frame's margins count.
    if (g.null)
        return QSizeF(g.margins, g.top + g.below);
    if (!m_summed)
        sum();
    // A line or table wider than the page widens the document; otherwise it is as wide as the
    // page's contents. Both widths only grow until the next reset clears them.
    return QSizeF(std::max({g.contentsWidth, m_contentsWidth, m_tablesWidth}) + g.margins, g.top + m_total + g.below);
}

int ParagraphLayout::pageCount() const
{
    const qreal pageHeight = document()->pageSize().height();
    if (pageHeight <= 0)
        return 1;
    // A height of 2500 on pages of 1000 makes 3 pages. A page without a height is taken above as a
    // single endless one.
    return std::max(1, int(std::ceil(documentSize().height() / pageHeight)));
}

QRectF ParagraphLayout::frameBoundingRect(QTextFrame *frame) const
{
    if (document()->pageSize().isNull())
        return QRectF();
    if (frame == document()->rootFrame())
        return QRectF(QPointF(0, 0), documentSize());
    settle();
    const Table *t = tableOf(qobject_cast<const QTextTable *>(frame));
    if (!t || !inStep())
        return QRectF();
    const Geometry g = geometry();
    const qreal top = tableTop(*t);
    // The table ends where the paragraph after it begins, and the tree knows that place without
    // the rows being laid out.
    const int after = document()->findBlock(t->table->lastPosition() + 1).blockNumber();
    const QSizeF size(t->width, g.top + prefix(after) - top);
    // As Qt's layout has it, the rectangle starts where the first cell's text does.
    const QTextBlock first = document()->findBlock(t->table->firstPosition());
    ensureRow(*const_cast<Table *>(t), 0, g);
    placeBand(*const_cast<Table *>(t), 0);
    return QRectF(first.layout()->position(), size);
}

// Lays the paragraph out if need be, so a question about a far-off one can change the document's
// height. An empty rectangle is the answer for hidden paragraphs, without a page, and while the
// document is in the middle of a change.
QRectF ParagraphLayout::blockBoundingRect(const QTextBlock &block) const
{
    settle();
    const Geometry g = geometry();
    if (g.null || !block.isValid() || !block.isVisible() || !inStep())
        return QRectF();
    const int index = block.blockNumber();
    if (ensure(block, index, g) != 0)
        m_sizeNotice.start();
    place(block, index, g);
    const QTextLayout *layout = block.layout();
    return QRectF(layout->position(), layout->boundingRect().size());
}

int ParagraphLayout::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    settle();
    const QTextDocument *doc = document();
    const Geometry g = geometry();
    const int lastPosition = doc->rootFrame()->lastPosition();
    if (g.null || !inStep())
        return accuracy == Qt::ExactHit ? -1 : 0;
    // Laying a paragraph out can move the ones after it: look again until the point lies on one.
    int index = 0;
    QTextBlock block;
    bool grew = false;
    // For instance a paragraph estimated at 60 turns out to be 20 high, and the point at 40 now
    // lies on the next one. The search ends when the paragraph found needed no change; the number
    // of tries is limited so that it ends in any case.
    for (int tries = 0; tries < 64; ++tries) {
        index = indexAt(point.y() - g.top);
        block = doc->findBlockByNumber(index);
        if (ensure(block, index, g) == 0)
            break;
        grew = true;
    }
    if (grew)
        m_sizeNotice.start();
    // Positions inside a table depend on columns as well as on height.
    if (Table *t = tableOf(block))
        return hitTable(*t, blockRow(*t, block), point, accuracy, g);
    place(block, index, g);
    const QTextLayout *tl = block.layout();
    const QPointF pos = point - tl->position();
    // In the gap above the paragraph: nothing is hit exactly, and the nearest place is the
    // paragraph's start.
    if (pos.y() < 0)
        return accuracy == Qt::ExactHit ? -1 : block.position();
    // Only below the last paragraph; elsewhere the point is in the gap of the next one or in a
    // rounding remainder, and hitBlock() gives the end of the lines.
    if (pos.y() > tl->boundingRect().bottom() && !block.next().isValid())
        return accuracy == Qt::ExactHit ? -1 : std::min(lastPosition, block.position() + block.length() - 1);
    bool exact = false;
    const int hit = hitBlock(block, point, accuracy, &exact);
    if (accuracy == Qt::ExactHit && !exact)
        return -1;
    return std::clamp(hit, 0, lastPosition);
}

// Finds the position nearest to a point in a paragraph that is laid out and placed. exact is
// written only when a line lies at the point's height, so the caller has to set it to false
// before.
int ParagraphLayout::hitBlock(const QTextBlock &block, const QPointF &point, Qt::HitTestAccuracy accuracy, bool *exact) const
{
    const QTextLayout *tl = block.layout();
    const QPointF pos = point - tl->position();
    int offset = 0;
    for (int i = 0; i < tl->lineCount(); ++i) {
        const QTextLine line = tl->lineAt(i);
        const QRectF rect = line.naturalTextRect();
        if (rect.top() > pos.y()) {
            // The point lies above this line, so the place found so far, the end of the line
            // before, must not go past the line's start.
            offset = std::min(offset, line.textStart());
        } else if (rect.bottom() <= pos.y()) {
            // The point lies below this line: its end is the best place until a later line fits
            // better.
            offset = std::max(offset, line.textStart() + line.textLength());
        } else {
            *exact = rect.left() <= pos.x() && rect.right() >= pos.x();
            offset = line.xToCursor(pos.x(), accuracy == Qt::ExactHit ? QTextLine::CursorOnCharacter
                                                                       : QTextLine::CursorBetweenCharacters);
            break;
        }
    }
    return block.position() + offset;
}

// ---- painting ----

namespace {
// A paragraph of more characters than this whose lines average as many keeps its glyphs while shown.
constexpr int LongLine = 512;
} // namespace

// Paints from the paragraph at the top of the clip down to its bottom, laying out on the way what
// has no lines yet. Heights can change while it paints, but only from the current paragraph on, so
// what is already painted stays right; the new size is reported afterwards.
void ParagraphLayout::draw(QPainter *painter, const PaintContext &context)
{
    settle();
    const QTextDocument *doc = document();
    const Geometry g = geometry();
    if (g.null || !inStep())
        return;
    const QRectF clip = context.clip.isValid() ? context.clip : QRectF(0, 0, INT_MAX, INT_MAX);
    const QBrush background = doc->rootFrame()->frameFormat().background();
    if (background != Qt::NoBrush)
        painter->fillRect(QRectF(QPointF(0, 0), documentSize()) & clip, background);
    int index = indexAt(clip.top() - g.top);
    bool grew = false;
    std::vector<QTextBlock> kept;
    for (QTextBlock b = doc->findBlockByNumber(index); b.isValid(); b = b.next(), ++index) {
        if (Table *t = tableOf(b)) {
            grew |= drawTable(painter, context, *t, blockRow(*t, b), g) != 0;
            // The table has been drawn as a whole. Going to its last paragraph lets the loop's own
            // step lead to the one after it.
            b = doc->findBlock(t->table->lastPosition());
            index = b.blockNumber();
            continue;
        }
        if (g.top + prefix(index) > clip.bottom())
            break;
        grew |= ensure(b, index, g) != 0;
        if (b.isVisible()) {
            place(b, index, g);
            PaintContext plain;
            const bool afterTable = !m_tables.empty() && b.length() == 1 && b.previous().isValid() && tableOf(b.previous());
            if (afterTable) {
                plain = context;
                // The empty paragraph after a table is placed at the table's corner, where a
                // selection's colour would cover part of the last row.
                plain.selections.clear();
            }
            // The second test asks for more than 512 characters a line on average: 5000 characters
            // in 4 lines qualify, in 100 lines they do not. Shaping such long lines again for each
            // painting would be slow.
            if (QTextLayout *tl = b.layout(); b.length() > LongLine && b.length() > LongLine * tl->lineCount()) {
                tl->setCacheEnabled(true);
                kept.push_back(b);
            }
            drawBlock(painter, afterTable ? plain : context, b);
        }
    }
    // Paragraphs kept at the last painting that were not kept now give their glyphs back. A block
    // may have been deleted in the meantime, hence the test.
    for (const QTextBlock &b : m_glyphsKept) {
        if (!b.isValid() || std::find(kept.begin(), kept.end(), b) != kept.end())
            continue;
        // Laid out again (with its lines) when next drawn or asked about; its height stays as it is.
        QTextLayout *tl = b.layout();
        tl->setCacheEnabled(false);
        tl->setText(tl->text());
    }
    // Holds the paragraphs of this painting only, so the memory stays bound to what is shown.
    m_glyphsKept = std::move(kept);
    if (grew)
        m_sizeNotice.start();
}

// Draws one paragraph that is laid out and placed: background, list marker, text with its
// selections, text cursor and a ruler below. drawTable() uses it for the paragraphs in cells too,
// with the selections already fitted to the cell.
void ParagraphLayout::drawBlock(QPainter *painter, const PaintContext &context, const QTextBlock &block) const
{
    const QTextLayout *tl = block.layout();
    const QRectF r = tl->boundingRect().translated(tl->position());
    if (context.clip.isValid() && (r.bottom() < context.clip.y() || r.top() > context.clip.bottom()))
        return;
    const QTextBlockFormat format = block.blockFormat();
    const QBrush background = format.background();
    if (background != Qt::NoBrush)
        painter->fillRect(r, background);

    QList<QTextLayout::FormatRange> selections;
    const int start = block.position();
    const int length = block.length();
    const QTextCharFormat *markerSelection = nullptr;
    for (const Selection &range : context.selections) {
        // Relative to the paragraph and not cut to it: for a paragraph at 100, a selection from 90
        // to 105 gives -10 and 5.
        const int selStart = range.cursor.selectionStart() - start;
        const int selEnd = range.cursor.selectionEnd() - start;
        if (selStart < length && selEnd > 0 && selEnd > selStart) {
            selections.append({selStart, selEnd - selStart, range.format});
        } else if (!range.cursor.hasSelection() && range.format.hasProperty(QTextFormat::FullWidthSelection)
                   && block.contains(range.cursor.position())) {
            // A cursor without a selection whose format asks for the full width marks the line it
            // stands in, as editors do for the current line.
            const QTextLine line = tl->lineForTextPosition(range.cursor.position() - start);
            QTextLayout::FormatRange o{line.textStart(), line.textLength(), range.format};
            // On the last line the paragraph's end is included, so that the colour reaches beyond
            // the text.
            if (o.start + o.length == length - 1)
                ++o.length;
            selections.append(o);
        }
        // The marker counts as selected when the selection comes in from before the paragraph; one
        // that starts at its first character leaves the marker plain.
        if (selStart < 0 && selEnd >= 1)
            markerSelection = &range.format;
    }
    if (const QTextList *list = block.textList(); list && list->format().style() != QTextListFormat::ListStyleUndefined)
        drawListMarker(painter, context, block, markerSelection);

    const QPen pen = painter->pen();
    painter->setPen(context.palette.color(QPalette::Text));
    // Drawn at the origin, because the layout carries its own position.
    tl->draw(painter, QPointF(), selections, context.clip.isValid() ? context.clip : QRectF());
    const int cursor = context.cursorPosition;
    if ((cursor >= start && cursor < start + length) || (cursor < -1 && !tl->preeditAreaText().isEmpty())) {
        bool ok = false;
        int width = property("cursorWidth").toInt(&ok);
        if (!ok)
            width = 1;
        // A cursor below -1 stands within the text being composed: -2 is its start and -5 is 3
        // characters further, as 0 - (-5 + 2) is 3.
        tl->drawCursor(painter, QPointF(), cursor < -1 ? tl->preeditAreaPosition() - (cursor + 2) : cursor - start, width);
    }
    if (format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
        const qreal width = format.lengthProperty(QTextFormat::BlockTrailingHorizontalRulerWidth).value(r.width());
        painter->setPen(format.hasProperty(QTextFormat::BackgroundBrush) ? format.background().color()
                                                                         : context.palette.color(QPalette::Inactive, QPalette::WindowText));
        // An empty paragraph has the line through its middle, so that it serves as a ruler by
        // itself; after text the line runs along the bottom.
        const qreal y = length == 1 ? r.top() + r.height() / 2 : r.bottom();
        const qreal middle = r.left() + r.width() / 2;
        painter->drawLine(QLineF(middle - width / 2, y, middle + width / 2, y));
    }
    painter->setPen(pen);
}

void ParagraphLayout::drawListMarker(QPainter *painter, const PaintContext &context, const QTextBlock &block,
                                     const QTextCharFormat *selection) const
{
    int style = block.textList()->format().style();
    // The paragraph's own style goes before that of the list it belongs to.
    if (block.blockFormat().hasProperty(QTextFormat::ListStyle))
        style = block.blockFormat().intProperty(QTextFormat::ListStyle);
    paintListMarker(painter, block, block.layout()->position(), style, rtf::listMarkerText(block), paintDevice(),
                    context.palette.text(), selection);
}

ParagraphLayout::Table *ParagraphLayout::tableOf(const QTextTable *table) const
{
    if (!table)
        return nullptr;
    const int first = table->firstPosition();
    // A binary search by position, which counts on m_tables being in document order. An entry
    // whose table is gone does not compare as smaller, and the comparison with the table itself
    // afterwards rules out a wrong hit.
    auto it = std::lower_bound(m_tables.begin(), m_tables.end(), first, [](const std::unique_ptr<Table> &t, int position) {
        return t->table && t->table->firstPosition() < position;
    });
    return it != m_tables.end() && (*it)->table == table ? it->get() : nullptr;
}

ParagraphLayout::Table *ParagraphLayout::tableOf(const QTextBlock &block) const
{
    if (m_tables.empty())
        return nullptr;
    // For a paragraph outside any table the frame is the root frame, the cast gives null, and so
    // does the search.
    return tableOf(qobject_cast<const QTextTable *>(document()->frameAt(block.position())));
}

// Whether an edit touches the shape or format of a table instead of just the text within one cell.
// If so, documentChanged() starts over with a reset, because bands, anchors and columns are worked
// out only there.
bool ParagraphLayout::changesTables(int from, int charsRemoved, int charsAdded) const
{
    const QTextDocument *doc = document();
    const QList<QTextFrame *> frames = doc->rootFrame()->childFrames();
    if (frames.size() != qsizetype(m_tables.size()))
        return frames.size() != 0 || !m_tables.empty();
    const int to = from + std::max(charsAdded, 0);
    for (const auto &t : m_tables) {
        const QTextTable *table = t->table;
        if (!table || table->rows() != t->rows || table->columns() != t->columns || table->format() != t->format)
            return true;
        // The characters that begin and end the table and its cells are its shape.
        if (to < table->firstPosition() - 1 || from > table->lastPosition())
            continue;
        // The whole edit has to lie in the cell at its start. Reaching beyond the cell's last
        // position means that cell boundaries were touched.
        const QTextTableCell cell = table->cellAt(from);
        if (!cell.isValid() || from < table->firstPosition() || to > cell.lastPosition()
            || (charsRemoved > 0 && charsAdded == 0 && from == cell.lastPosition() && charsRemoved > 0
                && table->cellAt(from + 1) != cell))
            return true;
    }
    return false;
}

int ParagraphLayout::blockRow(const Table &t, const QTextBlock &block) const
{
    // For a cell spanning rows this is its first row. The limits hold a position without a cell,
    // whose row is -1, within the table.
    return std::clamp(t.table->cellAt(block.position()).row(), 0, t.rows - 1);
}

// The number of the first paragraph of the first cell that begins in this row; the height of the
// row stands on it in the tree. A row covered entirely by cells from above has no such cell and
// gives -1, so callers pass anchor rows only.
int ParagraphLayout::anchorBlock(const Table &t, int row) const
{
    for (int c = 0; c < t.columns; ++c) {
        const QTextTableCell cell = t.table->cellAt(row, c);
        if (cell.row() == row && cell.column() == c)
            return document()->findBlock(cell.firstPosition()).blockNumber();
    }
    return -1;
}

// Puts the heights of an anchor row, and of the rows without cells of their own after it, on the
// anchor's first paragraph. The other paragraphs of the table stay at 0, so the tree's sum over
// the table is its full height.
qreal ParagraphLayout::storeRows(const Table &t, int anchor) const
{
    qreal slot = 0;
    for (int k = anchor; k < t.rows && t.anchorRow[size_t(k)] == anchor; ++k)
        slot += rowSlot(t, k);
    return setHeight(anchorBlock(t, anchor), slot);
}

// A row's share of the table's height: the space above it, the row, and after the last row the
// table's end. With lead 5, between 4, trail 5 and two rows of 20 the shares are 25 and 29,
// together 54.
qreal ParagraphLayout::rowSlot(const Table &t, int row) const
{
    return (row == 0 ? t.lead : t.between()) + t.heights[size_t(row)] + (row == t.rows - 1 ? t.trail : 0);
}

qreal ParagraphLayout::tableTop(const Table &t) const
{
    return geometry().top + prefix(anchorBlock(t, 0));
}

// The top of the row's cells, after the space above them. Rows that share an anchor have one entry
// in the tree, so their shares are added up from the anchor on.
qreal ParagraphLayout::rowTop(const Table &t, int row) const
{
    const int anchor = t.anchorRow[size_t(row)];
    qreal y = geometry().top + prefix(anchorBlock(t, anchor));
    for (int r = anchor; r < row; ++r)
        y += rowSlot(t, r);
    return y + (row == 0 ? t.lead : t.between());
}

// The border a cell itself has at one edge, before its neighbours are asked. The cell's own
// setting comes first, then the grid that a table with collapsed borders draws.
ParagraphLayout::Edge ParagraphLayout::cellEdge(const Table &t, const QTextTableCell &cell, int edge) const
{
    Edge e;
    e.edge = edge;
    e.cell = cell;
    if (!cell.isValid())
        return e;
    const QTextTableCellFormat f = cell.format().toTableCellFormat();
    if (f.hasProperty(borderStyleProperty(edge))) {
        // A style without a width counts as 3 wide.
        e.width = f.hasProperty(borderProperty(edge)) ? f.doubleProperty(borderProperty(edge)) : 3;
        e.kind = Edge::Explicit;
    } else if (t.grid) {
        const bool outermost = (edge == LeftEdge && cell.column() == 0) || (edge == TopEdge && cell.row() == 0)
                               || (edge == RightEdge && cell.column() + cell.columnSpan() >= t.columns)
                               || (edge == BottomEdge && cell.row() + cell.rowSpan() >= t.rows);
        // A table border of 2 gives 2 at the outside of the table and 1 between the cells.
        e.width = outermost && t.format.border() > 1 ? t.format.border() : 1;
        e.kind = outermost && t.format.border() > 1 ? Edge::TableBorder : Edge::Grid;
    } else {
        e.kind = Edge::None;
    }
    return e;
}

// The border that counts at an edge. Collapsed borders share one line between cells, so the
// strongest of all edges on that line wins; otherwise each cell keeps its own.
ParagraphLayout::Edge ParagraphLayout::axisEdge(const Table &t, const QTextTableCell &cell, int edge) const
{
    Edge result = cellEdge(t, cell, edge);
    if (!t.collapse)
        return result;
    const QTextTableCell next = adjacentCell(t.table, cell, edge);
    result = std::max(result, cellEdge(t, next, opposite(edge)));
    if (next.isValid()) {
        const int across = vertical(edge) ? TopEdge : LeftEdge;
        // The neighbour begins in another row or column than this cell. Then the cell beside its
        // beginning also borders on the line and takes part: to the right of a cell in row 1, a
        // neighbour spanning rows 0 and 1 brings in the cell of row 0 on this side.
        if (!sharesAxis(cell, across, next, across))
            result = std::max(result, cellEdge(t, adjacentCell(t.table, next, opposite(edge)), edge));
    }
    return result;
}

// The distance from the cell's edge to its text: the padding, the cell's own if it has one, and
// the border. Of a collapsed border only half lies in this cell: padding 4 and a border of 1 give
// 4.5.
qreal ParagraphLayout::cellPadding(const Table &t, const QTextTableCell &cell, int edge) const
{
    const QVariant own = cell.format().property(paddingProperty(edge));
    const qreal padding = own.isNull() ? t.cellPadding : fx(own.toReal() * t.scale);
    const qreal border = axisEdge(t, cell, edge).width / (t.collapse ? 2 : 1);
    return padding + fx(border * t.scale);
}

// The area of a cell over all the rows and columns it spans, with the space between them but
// without borders drawn outside it. It reads the tree, so it holds only until a height above
// changes.
QRectF ParagraphLayout::cellRect(const Table &t, const QTextTableCell &cell) const
{
    const int row = cell.row();
    const int column = cell.column();
    const int lastRow = row + cell.rowSpan() - 1;
    const int lastColumn = column + cell.columnSpan() - 1;
    const qreal top = rowTop(t, row);
    return QRectF(t.columnX[size_t(column)], top,
                  t.columnX[size_t(lastColumn)] + t.columnWidth[size_t(lastColumn)] - t.columnX[size_t(column)],
                  rowTop(t, lastRow) + t.heights[size_t(lastRow)] - top);
}

void ParagraphLayout::buildTables(const Geometry &g) const
{
    for (QTextFrame *frame : document()->rootFrame()->childFrames()) {
        auto t = std::make_unique<Table>();
        t->table = qobject_cast<QTextTable *>(frame);
        if (!t->table)
            continue;
        // Added before it is built, because rootHeight() looks at m_tables to see whether there
        // are tables at all.
        m_tables.push_back(std::move(t));
        buildTable(*m_tables.back(), g);
    }
}

// Works out all that does not need the rows laid out: first the bands and anchors, then the
// columns, and with these the estimated heights of the rows. The true heights come later from
// layBand().
void ParagraphLayout::buildTable(Table &t, const Geometry &g) const
{
    QTextTable *table = t.table;
    t.format = table->format();
    t.rows = table->rows();
    t.columns = table->columns();
    t.scale = deviceScale(paintDevice());
    t.collapse = t.format.borderCollapse();
    t.border = whole(t.format.border() * t.scale);
    // Collapsed borders take no room between cells; they are drawn across the line that the cells
    // share.
    t.cellBorder = t.collapse ? 0 : t.border;
    t.spacing = whole(fx(t.scale * (t.collapse ? 0 : t.format.cellSpacing())));
    t.grid = t.collapse && t.format.border() >= 1;
    t.padding = whole(t.format.padding() * t.scale);
    t.cellPadding = fx(t.format.cellPadding() * t.scale);
    const size_t rows = size_t(t.rows);
    t.heights.assign(rows, 0);
    t.state.assign(rows, 0);
    t.placedAt.assign(rows, 0);
    t.bandStart.assign(rows, 0);
    t.bandEnd.assign(rows, 0);
    t.anchorRow.assign(rows, 0);
    // Bands: rows joined by cells spanning them; anchors: the rows with a cell of their own.
    int start = 0;
    int end = 0;
    int anchor = 0;
    for (int r = 0; r < t.rows; ++r) {
        // A new band begins once no cell from above reaches into this row. In a table of three
        // rows whose first has a cell spanning two, rows 0 and 1 form a band and row 2 one of its
        // own.
        if (r > end)
            start = r;
        bool own = false;
        for (int c = 0; c < t.columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() == r && cell.column() == c) {
                own = true;
                end = std::max(end, r + cell.rowSpan() - 1);
            }
        }
        end = std::max(end, r);
        if (own)
            anchor = r;
        t.bandStart[size_t(r)] = start;
        t.anchorRow[size_t(r)] = anchor;
    }
    // Goes backwards, since the last row of a band is known only when the next band begins.
    for (int r = t.rows - 1, last = t.rows - 1; r >= 0; --r) {
        t.bandEnd[size_t(r)] = last;
        if (t.bandStart[size_t(r)] == r)
            last = r - 1;
    }
    columnWidths(t, g);
    // The cells' paragraphs count nothing of their own: their rows' heights stand on the first ones.
    const QTextDocument *doc = document();
    const QTextBlock first = doc->findBlock(table->firstPosition());
    const int last = doc->findBlock(table->lastPosition()).blockNumber();
    for (int i = first.blockNumber(); i <= last; ++i) {
        setGap(i, 0);
        // Clears the single estimates reset() gave these paragraphs, which would otherwise count
        // besides the rows.
        setHeight(i, 0);
    }
    estimateRows(t, g);
    // The paragraphs beside the table: one after it has no margin above it; empty ones are hidden.
    if (const QTextBlock after = doc->findBlock(table->lastPosition() + 1); after.isValid()) {
        const int index = after.blockNumber();
        setGap(index, 0);
        setHeight(index, rootHeight(after, index, estimate(after, g)));
    }
    if (const QTextBlock before = first.previous(); before.isValid())
        setHeight(before.blockNumber(), rootHeight(before, before.blockNumber(), estimate(before, g)));
}

// Divides the table's width among its columns: fixed widths first, then percentages, then the rest
// by what the contents need. It also sets the space above and below the rows and the table's place
// across the page.
void ParagraphLayout::columnWidths(Table &t, const Geometry &g) const
{
    QTextTable *table = t.table;
    const QTextTableFormat &fmt = t.format;
    // The outermost borders where they collapse: half the widest of each side.
    qreal outer[4] = {0, 0, 0, 0};
    if (t.collapse) {
        for (int r = 0; r < t.rows; ++r) {
            for (int c = 0; c < t.columns && (r == 0 || r == t.rows - 1); ++c) {
                if (r == 0)
                    outer[TopEdge] = std::max(outer[TopEdge], cellEdge(t, table->cellAt(r, c), TopEdge).width);
                if (r == t.rows - 1)
                    outer[BottomEdge] = std::max(outer[BottomEdge], cellEdge(t, table->cellAt(r, c), BottomEdge).width);
            }
            outer[LeftEdge] = std::max(outer[LeftEdge], cellEdge(t, table->cellAt(r, 0), LeftEdge).width);
            outer[RightEdge] = std::max(outer[RightEdge], cellEdge(t, table->cellAt(r, t.columns - 1), RightEdge).width);
        }
    }
    qreal effective[4];
    for (int e = 0; e < 4; ++e)
        effective[e] = t.collapse ? whole(fx(t.scale * outer[e] / 2)) : t.border;
    const qreal leftMargin = whole(fmt.leftMargin() * t.scale);
    const qreal rightMargin = whole(fmt.rightMargin() * t.scale);
    const qreal topMargin = whole(fmt.topMargin() * t.scale);
    const qreal bottomMargin = whole(fmt.bottomMargin() * t.scale);
    const qreal left = leftMargin + t.padding + effective[LeftEdge];
    const qreal right = rightMargin + t.padding + effective[RightEdge];
    t.lead = topMargin + t.padding + effective[TopEdge] + t.spacing + t.border;
    t.trail = t.padding + t.border + t.spacing + bottomMargin + effective[BottomEdge] + t.padding;

    qreal frameWidth = fx(fmt.width().value(std::max<qreal>(0, g.contentsWidth)));
    if (fmt.width().type() == QTextLength::FixedLength)
        frameWidth = fx(frameWidth * t.scale);
    const qreal available = frameWidth - 2 * (t.border + t.padding) - leftMargin - rightMargin;

    QList<QTextLength> constraints = fmt.columnWidthConstraints();
    // Columns without a constraint of their own get a default length, which is a variable one.
    constraints.resize(t.columns);
    const size_t n = size_t(t.columns);
    std::vector<qreal> widths(n), minWidths(n), maxWidths(n);
    constexpr qreal none = -1; // no widest content
    Geometry wide = g;
    wide.cell = true;
    wide.left = 0;
    // Far wider than any page, so that lines break only where the text demands it and the widest
    // content shows.
    wide.right = 1 << 24;
    const QTextOption::WrapMode wrap = document()->defaultTextOption().wrapMode();
    // Runs once or twice: the second time, with breaks allowed anywhere, only if the words make
    // the table too wide.
    for (bool anywhere = false;; anywhere = true) {
        m_wrapOverride = anywhere ? int(QTextOption::WrapAnywhere) : -1;
        // What is left for the cells themselves. Three columns with borders of 1 and a spacing of
        // 2 lose 6 for the borders, 4 between the columns and 4 at the two ends.
        qreal remaining = available - t.columns * 2 * t.cellBorder - (t.columns - 1) * t.spacing - 2 * t.spacing;
        if (t.collapse)
            remaining -= effective[LeftEdge] + effective[RightEdge];
        const qreal total = remaining;
        std::fill(widths.begin(), widths.end(), 0);
        std::fill(minWidths.begin(), minWidths.end(), 1);
        std::fill(maxWidths.begin(), maxWidths.end(), none);
        // Each cell laid out as wide as it likes: its narrowest and widest content.
        for (int r = 0; r < t.rows; ++r) {
            for (int c = 0; c < t.columns; ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (cell.row() != r || cell.column() != c)
                    continue;
                const int span = cell.columnSpan();
                qreal narrowest = 0;
                qreal widest = none;
                for (QTextBlock b = document()->findBlock(cell.firstPosition()); b.isValid() && b.position() <= cell.lastPosition();
                     b = b.next()) {
                    if (!b.isVisible())
                        continue;
                    QTextLayout aside(b);
                    layBlock(b, &aside, wide);
                    const QTextBlockFormat f = b.blockFormat();
                    qreal indent = f.indent();
                    if (const QTextList *list = b.textList())
                        indent += list->format().indent();
                    indent = qFuzzyIsNull(indent) ? 0 : fx(indent * t.scale * document()->indentWidth());
                    const qreal margins = fx(f.leftMargin()) + fx(f.rightMargin()) + indent;
                    narrowest = std::max(narrowest, fx(aside.minimumWidth()) + margins);
                    if (const qreal w = fx(aside.maximumWidth()) + margins; w > 0)
                        widest = std::max(widest, w);
                }
                const qreal padding = cellPadding(t, cell, LeftEdge) + cellPadding(t, cell, RightEdge);
                qreal share = narrowest + padding;
                for (int k = 0; k < span; ++k) {
                    const size_t col = size_t(c + k);
                    // A cell over several columns spreads its need among them. For 100 over two
                    // columns the first takes 50, or its own 70 if it already needs that, and the
                    // second the remaining 30.
                    minWidths[col] = std::ceil(std::max(minWidths[col], fx(share / (span - k))));
                    share -= minWidths[col];
                    if (share <= 0)
                        break;
                }
                // Neither this cell nor those above it have content with a width, so the column
                // keeps the mark that leaves it out of the sharing below.
                if (widest == none && maxWidths[size_t(c)] == none)
                    continue;
                qreal most = widest == none ? maxWidths[size_t(c)] : std::max(maxWidths[size_t(c)], widest + padding);
                most = std::ceil(most);
                for (int k = 0; k < span; ++k) {
                    const size_t col = size_t(c + k);
                    const qreal w = fx(most / (span - k));
                    // Never below the narrowest width, which also keeps the sharing below from
                    // taking away width.
                    maxWidths[col] = std::max(minWidths[col], w);
                    most -= maxWidths[col];
                    if (most <= 0)
                        break;
                }
            }
        }
        qreal percentage = 0;
        int variable = 0;
        qreal totalMin = 0;
        for (size_t i = 0; i < n; ++i) {
            const QTextLength &length = constraints[qsizetype(i)];
            if (length.type() == QTextLength::FixedLength) {
                // A fixed column still grows to its narrowest content: 50 asked for and 60 needed
                // gives 60.
                minWidths[i] = widths[i] = std::max(fx(length.rawValue() * t.scale), minWidths[i]);
                remaining -= widths[i];
            } else if (length.type() == QTextLength::PercentageLength) {
                percentage += fx(length.rawValue());
            } else {
                ++variable;
                widths[i] = minWidths[i];
                remaining -= minWidths[i];
            }
            totalMin += minWidths[i];
        }
        // The percentages share this part by their proportion: 20 and 30 of a total of 500 make
        // 250 together, of which the first gets 100.
        const qreal percentWidth = percentage > 0 ? fx(total * percentage / 100) : 0;
        qreal minLeft = totalMin;
        for (size_t i = 0; i < n; ++i) {
            // What the columns after this one need at least; a percentage may not take it from
            // them.
            minLeft -= minWidths[i];
            if (constraints[qsizetype(i)].type() != QTextLength::PercentageLength)
                continue;
            const qreal w = fx(percentWidth * fx(constraints[qsizetype(i)].rawValue()) / percentage);
            widths[i] = w >= minWidths[i] ? std::clamp(w, minWidths[i], std::max(minWidths[i], remaining - minLeft)) : minWidths[i];
            remaining -= widths[i];
        }
        if (variable > 0 && remaining > 0) {
            std::vector<size_t> sized;
            for (size_t i = 0; i < n; ++i)
                if (constraints[qsizetype(i)].type() == QTextLength::VariableLength && maxWidths[i] != none)
                    sized.push_back(i);
            for (qreal last = remaining; remaining > 0;) {
                // Each column takes an equal part of the rest but no more than its widest content.
                // With 100 left and wants of 20 and 200, the first takes 20 and the second the
                // remaining 80.
                for (size_t k = 0; k < sized.size(); ++k) {
                    const size_t col = sized[k];
                    const qreal w = std::min(maxWidths[col] - widths[col], fx(remaining / qreal(sized.size() - k)));
                    widths[col] += w;
                    remaining -= w;
                }
                // Nothing was taken in this round, as all columns have their widest content.
                if (remaining == last)
                    break;
                last = remaining;
            }
            // Only a table with a set width is filled up; one of variable width stays as narrow as
            // its contents allow.
            if (remaining > 0 && fmt.width().type() != QTextLength::VariableLength) {
                const qreal each = fx(remaining / variable);
                for (size_t i = 0; i < n; ++i)
                    if (constraints[qsizetype(i)].type() == QTextLength::VariableLength)
                        widths[i] += each;
            }
        }
        qreal error = 0;
        for (size_t i = 0; i < n; ++i) {
            const qreal original = widths[i];
            // The rounding error goes over to the next column, so that it does not add up: three
            // widths of 33.4 become 33, 34 and 33.
            widths[i] = whole(widths[i] - error);
            error = widths[i] - original;
        }
        t.columnX.assign(n, 0);
        t.columnX[0] = left + t.spacing + t.border;
        for (size_t i = 1; i < n; ++i)
            t.columnX[i] = t.columnX[i - 1] + widths[i - 1] + 2 * t.cellBorder + t.spacing;
        const qreal contents = t.columnX[n - 1] + widths[n - 1] + t.padding + t.border + t.spacing - left;
        if (!anywhere && wrap == QTextOption::WrapAtWordBoundaryOrAnywhere && contents > available)
            continue;
        // Has to be put back, or each paragraph laid out later would break inside its words.
        m_wrapOverride = -1;
        t.width = left + contents + right;
        break;
    }
    t.columnWidth = widths;
    // Placed in the root frame: at its left, or aligned where there is room.
    t.x = g.left;
    const Qt::Alignment align = fmt.alignment() & Qt::AlignHorizontal_Mask;
    if (g.contentsWidth > t.width) {
        if (align & Qt::AlignRight)
            t.x += g.right - t.width;
        else if (align & Qt::AlignHCenter)
            t.x += fx((g.right - t.width) / 2);
    }
    // Until here the columns were counted from the table's own left edge.
    for (qreal &x : t.columnX)
        x += t.x;
    m_tablesWidth = std::max(m_tablesWidth, t.width);
}

// Guesses each row's height from the text in its cells and puts it in the tree. A cell spanning
// rows counts fully in its first row; layBand() later spreads it properly.
qreal ParagraphLayout::estimateRows(Table &t, const Geometry &g) const
{
    const QTextDocument *doc = document();
    std::vector<qreal> rows(size_t(t.rows), 0);
    for (int r = 0; r < t.rows; ++r) {
        for (int c = 0; c < t.columns; ++c) {
            const QTextTableCell cell = t.table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            Geometry inCell = g;
            inCell.contentsWidth = std::max<qreal>(1, cellRect(t, cell).width() - 2 * t.cellPadding);
            qreal h = 2 * t.cellPadding;
            for (QTextBlock b = doc->findBlock(cell.firstPosition()); b.isValid() && b.position() <= cell.lastPosition(); b = b.next())
                h += estimate(b, inCell);
            rows[size_t(r)] = std::max(rows[size_t(r)], whole(h));
        }
    }
    qreal change = 0;
    for (int r = 0; r < t.rows; ++r)
        t.heights[size_t(r)] = rows[size_t(r)];
    for (int r = 0; r < t.rows; ++r)
        if (t.anchorRow[size_t(r)] == r)
            change += storeRows(t, r);
    return change;
}

// Lays out the rows joined by spanning cells together, as none of their heights is settled without
// the others. With keep the lines stay in the paragraphs' own layouts and are placed; without it
// only heights and line counts remain. Returns the growth of the table.
qreal ParagraphLayout::layBand(Table &t, int row, bool keep, const Geometry &g) const
{
    const QTextDocument *doc = document();
    const int first = t.bandStart[size_t(row)];
    const int last = t.bandEnd[size_t(row)];
    const int columns = t.columns;
    struct Laid
    {
        QTextTableCell cell;
        qreal height;  // of its paragraphs
        std::vector<std::pair<QTextBlock, qreal>> blocks; // and where each starts in it
    };
    std::vector<Laid> laid;
    std::vector<qreal> spread(size_t(columns), 0); // what a cell spanning rows leaves to its last row
    bool spans = false;
    for (int r = first; r <= last; ++r) {
        qreal &height = t.heights[size_t(r)];
        height = 0;
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = t.table->cellAt(r, c);
            const int rowSpan = cell.rowSpan();
            const int columnSpan = cell.columnSpan();
            if (columnSpan > 1 && cell.column() != c)
                continue;
            if (rowSpan > 1) {
                spans = true;
                if (cell.row() != r) {
                    // The last row a cell reaches must hold what the rows before left over. A cell
                    // of 60 over two rows, the first 20 high with 4 between them, leaves 36 for
                    // the second.
                    if (cell.row() + rowSpan - 1 == r)
                        height = whole(std::max(height, spread[size_t(c)]));
                    continue;
                }
            }
            const qreal top = cellPadding(t, cell, TopEdge);
            const qreal bottom = cellPadding(t, cell, BottomEdge);
            const qreal leftPad = cellPadding(t, cell, LeftEdge);
            const qreal rightPad = cellPadding(t, cell, RightEdge);
            Geometry inCell = g;
            inCell.cell = true;
            inCell.left = t.columnX[size_t(c)] + leftPad;
            const size_t lastColumn = size_t(c + columnSpan - 1);
            inCell.contentsWidth = t.columnX[lastColumn] + t.columnWidth[lastColumn] - t.columnX[size_t(c)] - leftPad - rightPad;
            inCell.right = inCell.left + inCell.contentsWidth;
            Laid l{cell, 0, {}};
            qreal y = 0;
            QTextBlockFormat previous;
            bool firstBlock = true;
            for (QTextBlock b = doc->findBlock(cell.firstPosition()); b.isValid() && b.position() <= cell.lastPosition(); b = b.next()) {
                const int index = b.blockNumber();
                if (!b.isVisible()) {
                    m_lines[size_t(index)] = 0;
                    continue;
                }
                const QTextBlockFormat f = b.blockFormat();
                if (!firstBlock) {
                    // Between paragraphs in a cell the larger margin counts, as outside tables.
                    // The margin above the first and that below the last have no effect.
                    qreal margin = std::max(f.topMargin(), previous.bottomMargin());
                    if (margin > 0 && paintDevice())
                        margin *= t.scale;
                    y += fx(margin);
                }
                firstBlock = false;
                previous = f;
                l.blocks.emplace_back(b, y);
                if (keep) {
                    y += layBlock(b, b.layout(), inCell);
                    m_lines[size_t(index)] = std::max(1, b.layout()->lineCount());
                } else {
                    QTextLayout aside(b);
                    y += layBlock(b, &aside, inCell);
                    m_lines[size_t(index)] = std::max(1, aside.lineCount());
                }
            }
            l.height = y;
            const qreal cellHeight = whole(y + top + bottom);
            if (rowSpan > 1)
                spread[size_t(c)] = cellHeight;
            else
                height = std::max(height, cellHeight);
            laid.push_back(std::move(l));
        }
        if (spans) {
            const qreal taken = height + t.between();
            for (qreal &s : spread)
                s = std::max<qreal>(s - taken, 0);
        }
    }
    qreal change = 0;
    for (int r = first; r <= last; ++r) {
        // Measuring alone does not lower the state of rows that are already laid out.
        t.state[size_t(r)] = char(keep ? 2 : std::max<int>(t.state[size_t(r)], 1));
        if (t.anchorRow[size_t(r)] == r)
            change += storeRows(t, r);
    }
    if (keep) {
        // Placed where the band's rows are now, each cell's paragraphs aligned in the rows it spans.
        for (const Laid &l : laid) {
            // Only now can the place be asked for, as the heights of all the band's rows are in
            // the tree.
            const QRectF rect = cellRect(t, l.cell);
            const qreal top = cellPadding(t, l.cell, TopEdge);
            const qreal used = l.height + top + cellPadding(t, l.cell, BottomEdge);
            qreal offset = 0;
            // In a cell 60 high whose text and padding take 40, centred text moves down 10 and
            // text at the bottom 20.
            switch (l.cell.format().verticalAlignment()) {
            case QTextCharFormat::AlignMiddle: offset = fx((rect.height() - used) / 2); break;
            case QTextCharFormat::AlignBottom: offset = rect.height() - used; break;
            default: break;
            }
            const qreal x = rect.left() + cellPadding(t, l.cell, LeftEdge);
            for (const auto &[b, y] : l.blocks)
                b.layout()->setPosition(QPointF(x, rect.top() + top + offset + y));
        }
        // Remembered so that placeBand() can tell later how far the rows have moved since.
        t.placedAt[size_t(first)] = rowTop(t, first);
    }
    return change;
}

// The counterpart of ensure() for rows: lays out the whole band of the row unless its lines are
// still there, and returns the growth.
qreal ParagraphLayout::ensureRow(Table &t, int row, const Geometry &g) const
{
    const int first = t.bandStart[size_t(row)];
    bool laid = t.state[size_t(first)] == 2;
    // Qt drops a block's layout when its text changes: what is kept may have gone meanwhile.
    for (int r = first; laid && r <= t.bandEnd[size_t(row)]; ++r) {
        if (t.anchorRow[size_t(r)] == r)
            laid = laidOut(document()->findBlockByNumber(anchorBlock(t, r)));
    }
    return laid ? 0 : layBand(t, first, true, g);
}

// Brings the layouts of a band to where the tree has it now, by moving them instead of laying them
// out. If the band was placed at 200 and the rows above grew by 12, each of its paragraphs moves
// down 12.
void ParagraphLayout::placeBand(Table &t, int row) const
{
    const int first = t.bandStart[size_t(row)];
    if (t.state[size_t(first)] != 2)
        return;
    const qreal top = rowTop(t, first);
    const qreal delta = top - t.placedAt[size_t(first)];
    if (delta == 0)
        return;
    const QTextDocument *doc = document();
    // No cell from above reaches into a band's first row, so the cell in its first column begins
    // there, and the band's paragraphs follow one another from it.
    const int from = t.table->cellAt(first, 0).firstPosition();
    const int lastRow = t.bandEnd[size_t(row)];
    const QTextTableCell lastCell = t.table->cellAt(lastRow, t.columns - 1);
    for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() <= lastCell.lastPosition(); b = b.next()) {
        if (QTextLayout *tl = b.layout(); tl->lineCount() > 0)
            tl->setPosition(tl->position() + QPointF(0, delta));
    }
    t.placedAt[size_t(first)] = top;
}

// The height a paragraph outside tables has in the tree, with the gap above it. Empty paragraphs
// that only stand beside a table take no room: the one before keeps its gap, unless it has a ruler
// or a background to show, and the one after has no height at all.
qreal ParagraphLayout::rootHeight(const QTextBlock &block, int index, qreal laidOut) const
{
    if (!m_tables.empty() && block.length() == 1 && block.isVisible()) {
        const QTextDocument *doc = document();
        const QTextBlock next = block.next();
        const QTextBlockFormat f = block.blockFormat();
        if (next.isValid() && !f.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)
            && !f.hasProperty(QTextFormat::BackgroundBrush)) {
            if (const auto *table = qobject_cast<const QTextTable *>(doc->frameAt(next.position()));
                table && table->firstPosition() == block.position() + 1)
                return gap(index);
        }
        if (const QTextBlock previous = block.previous(); previous.isValid()) {
            if (const auto *table = qobject_cast<const QTextTable *>(doc->frameAt(previous.position()));
                table && table->lastPosition() == block.position() - 1)
                return 0;
        }
    }
    return gap(index) + laidOut;
}

// Finds the text position at a point within a table. The caller has the row only as the tree knows
// it, so the rows sharing its anchor are searched first, then the columns, then the cell's
// paragraphs.
int ParagraphLayout::hitTable(Table &t, int row, const QPointF &point, Qt::HitTestAccuracy accuracy, const Geometry &g) const
{
    const int lastPosition = document()->rootFrame()->lastPosition();
    // The row of the point among those its row's height counts in.
    int r = t.anchorRow[size_t(row)];
    while (r + 1 < t.rows && t.anchorRow[size_t(r + 1)] == t.anchorRow[size_t(row)] && rowTop(t, r + 1) <= point.y())
        ++r;
    ensureRow(t, r, g);
    placeBand(t, r);
    int c = 0;
    // The last column that begins at or before the point. A point left of the table goes to the
    // first column, one in the space between two columns to the left one.
    while (c + 1 < t.columns && t.columnX[size_t(c + 1)] <= point.x())
        ++c;
    const QTextTableCell cell = t.table->cellAt(r, c);
    if (!cell.isValid())
        return accuracy == Qt::ExactHit ? -1 : 0;
    const QTextDocument *doc = document();
    QTextBlock hit;
    for (QTextBlock b = doc->findBlock(cell.firstPosition()); b.isValid() && b.position() <= cell.lastPosition(); b = b.next()) {
        if (!b.isVisible())
            continue;
        const QTextLayout *tl = b.layout();
        // In the padding or in the margin above this paragraph, so its start is the nearest place.
        if (point.y() < tl->position().y())
            return accuracy == Qt::ExactHit ? -1 : std::clamp(b.position(), 0, lastPosition);
        hit = b;
        if (point.y() <= tl->position().y() + tl->boundingRect().bottom())
            break;
        // The point is below this paragraph. If no later one takes it, hit stays invalid and the
        // end of the cell is the answer.
        hit = QTextBlock();
    }
    if (!hit.isValid())
        return accuracy == Qt::ExactHit ? -1 : std::clamp(cell.lastPosition(), 0, lastPosition);
    bool exact = false;
    const int position = hitBlock(hit, point, accuracy, &exact);
    if (accuracy == Qt::ExactHit && !exact)
        return -1;
    return std::clamp(position, 0, lastPosition);
}

// Draws the rows of a table that the clip touches, laying them out on the way, and returns how
// much the table grew by it.
qreal ParagraphLayout::drawTable(QPainter *painter, const PaintContext &context, Table &t, int fromRow, const Geometry &g) const
{
    const QRectF clip = context.clip.isValid() ? context.clip : QRectF(0, 0, INT_MAX, INT_MAX);
    qreal grown = 0;
    // Cells spanning down from rows above are drawn from their first row.
    int first = t.bandStart[size_t(fromRow)];
    // Qt's layout draws a table from a whole pixel, so that the borders of adjacent cells meet.
    const qreal top = tableTop(t);
    // At a top of 100.4 everything is drawn 0.4 higher. Comparisons with the clip below have to
    // add this shift.
    const qreal shift = std::round(top) - top;
    painter->save();
    painter->translate(0, shift);
    if (!t.collapse && t.border > 0 && first == 0) {
        const QBrush brush = t.format.borderBrush().style() == Qt::NoBrush ? QBrush(Qt::darkGray) : t.format.borderBrush();
        const QRectF outer(t.x + whole(t.format.leftMargin() * t.scale), top + whole(t.format.topMargin() * t.scale),
                           t.width - whole(t.format.leftMargin() * t.scale) - whole(t.format.rightMargin() * t.scale),
                           0);
        const int after = document()->findBlock(t.table->lastPosition() + 1).blockNumber();
        QRectF frame = outer;
        frame.setBottom(g.top + prefix(after) - whole(t.format.bottomMargin() * t.scale));
        const qreal b = t.border;
        painter->fillRect(QRectF(frame.left(), frame.top(), b, frame.height()), brush);
        painter->fillRect(QRectF(frame.right() - b, frame.top(), b, frame.height()), brush);
        painter->fillRect(QRectF(frame.left(), frame.top(), frame.width(), b), brush);
        painter->fillRect(QRectF(frame.left(), frame.bottom() - b, frame.width(), b), brush);
    }
    // The selections of cells (a selection over several cells selects whole cells), per selection.
    std::vector<std::array<int, 4>> cellRanges;
    for (const Selection &s : context.selections) {
        // First row, first column, number of rows, number of columns: {1, 0, 2, 3} means rows 1
        // and 2 with columns 0 to 2. A first row of -1 means that the selection is not one of
        // cells.
        std::array<int, 4> range{-1, -1, -1, -1};
        if (s.cursor.currentTable() == t.table)
            s.cursor.selectedTableCells(&range[0], &range[2], &range[1], &range[3]);
        cellRanges.push_back(range);
    }
    for (int r = first; r < t.rows; ++r) {
        if (t.bandStart[size_t(r)] == r) {
            // Done at the first row of each band, before its place is read, since laying it out
            // can change the heights.
            grown += ensureRow(t, r, g);
            placeBand(t, r);
        }
        // The borders and the spacing above a row are visible before the row itself, so they count
        // for the end of the drawing.
        if (rowTop(t, r) - t.between() + shift > clip.bottom())
            break;
        for (int c = 0; c < t.columns; ++c) {
            const QTextTableCell cell = t.table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            const QRectF rect = cellRect(t, cell);
            // Borders can reach below the cell's rectangle, hence the few pixels more.
            if (rect.bottom() + shift + 8 < clip.top())
                continue;
            if (!t.collapse && t.border > 0) {
                const QBrush brush = t.format.borderBrush().style() == Qt::NoBrush ? QBrush(Qt::darkGray) : t.format.borderBrush();
                const qreal w = t.border;
                // These four borders lie outside the rectangle, in the room that between() and the
                // columns leave for them.
                painter->fillRect(QRectF(rect.left() - w, rect.top() - w, rect.width() + 2 * w, w), brush);
                painter->fillRect(QRectF(rect.left() - w, rect.bottom(), rect.width() + 2 * w, w), brush);
                painter->fillRect(QRectF(rect.left() - w, rect.top(), w, rect.height()), brush);
                painter->fillRect(QRectF(rect.right(), rect.top(), w, rect.height()), brush);
            }
            if (const QBrush bg = cell.format().background(); bg.style() != Qt::NoBrush)
                painter->fillRect(rect, bg);
            drawCellBorders(painter, t, cell, rect);
            PaintContext inCell = context;
            for (qsizetype i = 0; i < inCell.selections.size(); ++i) {
                const std::array<int, 4> &range = cellRanges[size_t(i)];
                Selection &s = inCell.selections[i];
                if (range[0] != -1) {
                    if (r >= range[0] && r < range[0] + range[2] && c >= range[1] && c < range[1] + range[3]) {
                        const int from = cell.firstPosition();
                        // An empty cell has equal first and last positions. One more makes the
                        // selection non-empty, so that the cell shows as selected.
                        const int to = cell.lastPosition() == from ? from + 1 : cell.lastPosition();
                        s.cursor.setPosition(from);
                        s.cursor.setPosition(to, QTextCursor::KeepAnchor);
                    } else {
                        // The selection's range in the text also covers cells outside the selected
                        // block, and these must not be coloured.
                        s.cursor.clearSelection();
                    }
                }
                s.format.clearProperty(QTextFormat::FullWidthSelection);
            }
            for (QTextBlock b = document()->findBlock(cell.firstPosition()); b.isValid() && b.position() <= cell.lastPosition(); b = b.next())
                if (b.isVisible() && b.layout()->lineCount() > 0)
                    drawBlock(painter, inCell, b);
        }
    }
    painter->restore();
    return grown;
}

// Draws the borders that cellEdge() and its neighbours yield for one cell. All four are worked out
// before the first is drawn, because the horizontal ones need the widths of the vertical ones to
// fill the corners.
void ParagraphLayout::drawCellBorders(QPainter *painter, const Table &t, const QTextTableCell &cell, const QRectF &rect) const
{
    qreal widths[4];
    Edge edges[4];
    for (int e = 0; e < 4; ++e) {
        edges[e] = axisEdge(t, cell, e);
        widths[e] = edges[e].width * t.scale;
    }
    for (int e = 0; e < 4; ++e) {
        const Edge &edge = edges[e];
        if (edge.width == 0)
            continue;
        QTextFrameFormat::BorderStyle style = QTextFrameFormat::BorderStyle_None;
        QBrush brush;
        if (edge.kind != Edge::Explicit && t.grid) {
            style = QTextFrameFormat::BorderStyle_Solid;
            brush = t.format.borderBrush();
        } else {
            // Style and colour come from the cell and edge that won, which may be the neighbour's:
            // at the right edge of a cell this can be the left edge of the next.
            const QTextTableCellFormat f = edge.cell.format().toTableCellFormat();
            switch (edge.edge) {
            case TopEdge: style = f.topBorderStyle(); brush = f.topBorderBrush(); break;
            case BottomEdge: style = f.bottomBorderStyle(); brush = f.bottomBorderBrush(); break;
            case LeftEdge: style = f.leftBorderStyle(); brush = f.leftBorderBrush(); break;
            default: style = f.rightBorderStyle(); brush = f.rightBorderBrush(); break;
            }
        }
        if (style == QTextFrameFormat::BorderStyle_None)
            continue;
        if (brush.style() == Qt::NoBrush)
            brush = Qt::black;
        const qreal w = widths[e];
        // Where borders collapse an edge lies across the line between two cells, half on each side.
        const qreal before = t.collapse ? std::ceil(w / 2) : 0;
        const qreal after = t.collapse ? std::floor(w / 2) : 0;
        QRectF line;
        switch (e) {
        case TopEdge:
            line = QRectF(rect.left() - (t.collapse ? std::ceil(widths[LeftEdge] / 2) : 0), rect.top() - before, 0, w);
            line.setRight(rect.right() + (t.collapse ? std::floor(widths[RightEdge] / 2) : 0));
            break;
        case BottomEdge:
            // Ends after pixels below the cell. Without collapsing, after is 0 and the border lies
            // wholly inside the cell.
            line = QRectF(rect.left() - (t.collapse ? std::ceil(widths[LeftEdge] / 2) : 0), rect.bottom() + after - w, 0, w);
            line.setRight(rect.right() + (t.collapse ? std::floor(widths[RightEdge] / 2) : 0));
            break;
        case LeftEdge:
            line = QRectF(rect.left() - before, rect.top(), w, rect.height());
            break;
        default:
            line = QRectF(rect.right() + after - w, rect.top(), w, rect.height());
            break;
        }
        if (style == QTextFrameFormat::BorderStyle_Dotted || style == QTextFrameFormat::BorderStyle_Dashed
            || style == QTextFrameFormat::BorderStyle_DotDash || style == QTextFrameFormat::BorderStyle_DotDotDash) {
            // A pen draws along the middle of its line, so the patterned borders go through the
            // centre of the rectangle that the others fill.
            QPen pen(brush, std::max<qreal>(1, w));
            pen.setStyle(style == QTextFrameFormat::BorderStyle_Dotted   ? Qt::DotLine
                         : style == QTextFrameFormat::BorderStyle_Dashed ? Qt::DashLine
                         : style == QTextFrameFormat::BorderStyle_DotDash ? Qt::DashDotLine
                                                                          : Qt::DashDotDotLine);
            pen.setCapStyle(Qt::FlatCap);
            painter->save();
            painter->setPen(pen);
            if (vertical(e))
                painter->drawLine(QLineF(line.center().x(), line.top(), line.center().x(), line.bottom()));
            else
                painter->drawLine(QLineF(line.left(), line.center().y(), line.right(), line.center().y()));
            painter->restore();
        } else if (style == QTextFrameFormat::BorderStyle_Double && w >= 3) {
            // Two lines with a gap of the same width between them. Below a width of 3 there is no
            // room for that, and the border is filled as a single line.
            const qreal third = w / 3;
            if (vertical(e)) {
                painter->fillRect(QRectF(line.left(), line.top(), third, line.height()), brush);
                painter->fillRect(QRectF(line.right() - third, line.top(), third, line.height()), brush);
            } else {
                painter->fillRect(QRectF(line.left(), line.top(), line.width(), third), brush);
                painter->fillRect(QRectF(line.left(), line.bottom() - third, line.width(), third), brush);
            }
        } else {
            painter->fillRect(line, brush);
        }
    }
}

#include "ParagraphLayout.moc"
