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

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Qt's layout computes in 1/64 pixel; so does this one, so that its widths, and so its line breaks, are
// the same to the last bit, and sums of heights stay exact.
// A text this short is laid out whole whenever it is laid out again.
constexpr int EagerChars = 16 * 1024;

qreal fx(qreal v)
{
    return std::round(v * 64) / 64;
}

Qt::Alignment visualAlignment(Qt::LayoutDirection direction, Qt::Alignment alignment)
{
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
    if (!(alignment & Qt::AlignAbsolute) && (alignment & (Qt::AlignLeft | Qt::AlignRight))) {
        if (direction == Qt::RightToLeft)
            alignment ^= (Qt::AlignLeft | Qt::AlignRight);
        alignment |= Qt::AlignAbsolute;
    }
    return alignment;
}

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

    QSizeF intrinsicSize(QTextDocument *doc, int, const QTextFormat &format) override
    {
        const QTextImageFormat f = format.toImageFormat();
        const bool hasWidth = f.hasProperty(QTextFormat::ImageWidth);
        const bool hasHeight = f.hasProperty(QTextFormat::ImageHeight);
        QSize size(qRound(f.width()), qRound(f.height()));
        QImage image;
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

    bool fits(const QTextDocument *doc) const
    {
        return doc->revision() == revision && doc->blockCount() == qsizetype(lengths.size())
               && doc->characterCount() == characters;
    }

    int revision = 0;
    int characters = 0;
    std::vector<int> lengths;
    std::vector<int> separators; // of each line group, when the document has them
    std::vector<float> margins;
};

} // namespace

struct ParagraphLayout::Geometry
{
    qreal left = 0;     // where paragraphs start: the root frame's margin, border and padding
    qreal right = 0;    // where they end
    qreal top = 0;      // where the first starts
    qreal below = 0;    // after the last
    qreal margins = 0;  // left and right together
    qreal contentsWidth = 0;
    qreal lineHeight = 1; // of the default font, for estimates
    qreal charWidth = 1;
    bool wraps = true;
    bool null = false; // no page size: nothing is laid out
};

ParagraphLayout::ParagraphLayout(QTextDocument *document, QAbstractScrollArea *view)
    : QAbstractTextDocumentLayout(document), m_view(view), m_pictures(std::make_unique<PictureObjects>())
{
    registerHandler(QTextFormat::ImageObject, m_pictures.get());
    m_sizeNotice.setSingleShot(true);
    m_sizeNotice.setInterval(0);
    connect(&m_sizeNotice, &QTimer::timeout, this, [this] { noticeSize(); });
}

ParagraphLayout::~ParagraphLayout() = default;

bool ParagraphLayout::wanted()
{
    static const bool on = qgetenv("QUILLORA_PARAGRAPH_LAYOUT") != "0";
    return on;
}

bool ParagraphLayout::suits(const QTextDocument *document)
{
    return document->rootFrame()->childFrames().isEmpty();
}

bool ParagraphLayout::install(QTextDocument *document, QAbstractScrollArea *view)
{
    // The layout the document has, if it has one yet: asking documentLayout() would make one.
    const auto *current = document->findChild<QAbstractTextDocumentLayout *>(QString(), Qt::FindDirectChildrenOnly);
    if (!wanted() || !suits(document) || qobject_cast<const ParagraphLayout *>(current))
        return false;
    auto *layout = new ParagraphLayout(document, view);
    layout->setPaintDevice(current ? current->paintDevice() : nullptr);
    document->setDocumentLayout(layout);
    return true;
}

void ParagraphLayout::prepare(QTextDocument *document)
{
    delete document->findChild<ParagraphOutline *>(QString(), Qt::FindDirectChildrenOnly);
    auto *outline = new ParagraphOutline(document);
    outline->revision = document->revision();
    outline->characters = document->characterCount();
    outline->lengths.reserve(size_t(document->blockCount()));
    LineGroups::Counts *groups = LineGroups::of(document);
    if (groups && groups->total() > 0) {
        outline->separators.resize(size_t(document->blockCount()));
        for (int i = 0; i < document->blockCount(); ++i)
            outline->separators[size_t(i)] = groups->in(i);
    }
    qreal bottomMargin = -1;
    int formatIndex = -1;
    qreal top = 0, bottom = 0;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        if (const int index = b.blockFormatIndex(); index != formatIndex) {
            const QTextBlockFormat format = b.blockFormat();
            formatIndex = index;
            top = format.topMargin();
            bottom = format.bottomMargin();
        }
        const bool visible = b.isVisible();
        const qreal margin = visible && bottomMargin >= 0 ? std::max(top, bottomMargin) : 0;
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
    g.wraps = doc->defaultTextOption().wrapMode() != QTextOption::NoWrap && page.width() >= 0;
    const QFontMetricsF metrics(doc->defaultFont(), paintDevice());
    g.lineHeight = fx(metrics.lineSpacing());
    g.charWidth = std::max<qreal>(1, metrics.averageCharWidth());
    return g;
}

qreal ParagraphLayout::gapAbove(const QTextBlock &block) const
{
    const QTextBlock previous = block.previous();
    if (!previous.isValid() || !block.isVisible())
        return 0;
    qreal margin = std::max(block.blockFormat().topMargin(), previous.blockFormat().bottomMargin());
    if (margin > 0 && paintDevice())
        margin *= deviceScale(paintDevice());
    return fx(margin);
}

qreal ParagraphLayout::estimate(const QTextBlock &block, const Geometry &g) const
{
    const int separators = block.length() > 1 && LineGroups::grouped(document()) ? LineGroups::separators(block.text()) : 0;
    return estimate(block.isVisible() ? block.length() : -1, g, separators);
}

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
    const QTextLayout *layout = block.layout();
    return layout && layout->lineCount() > 0;
}

// ---- the tree of heights ----

void ParagraphLayout::sum() const
{
    fenwick::build(m_heights);
    m_summed = true;
    m_total = prefix(int(paragraphs()));
}

void ParagraphLayout::unsum() const
{
    if (!m_summed)
        return;
    fenwick::unbuild(m_heights);
    m_summed = false;
}

qreal ParagraphLayout::height(int index) const
{
    return m_summed ? fenwick::value(m_heights, size_t(index)) : m_heights[size_t(index) + 1];
}

qreal ParagraphLayout::setHeight(int index, qreal height) const
{
    const qreal delta = height - this->height(index);
    if (delta == 0)
        return 0;
    if (!m_summed) {
        m_heights[size_t(index) + 1] = height;
        return delta;
    }
    m_total += delta;
    fenwick::add(m_heights, size_t(index), delta);
    return delta;
}

qreal ParagraphLayout::prefix(int count) const
{
    if (!m_summed)
        sum();
    return fenwick::prefix(m_heights, size_t(count));
}

int ParagraphLayout::indexAt(qreal y) const
{
    if (!m_summed)
        sum();
    const size_t n = paragraphs();
    if (n == 0)
        return 0;
    return int(std::min(fenwick::countUpTo(m_heights, y), n - 1));
}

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
    return paragraphs() != 0 && paragraphs() == size_t(document()->blockCount());
}

void ParagraphLayout::reset() const
{
    QTextDocument *doc = document();
    const Geometry g = geometry();
    const size_t n = size_t(doc->blockCount());
    m_heights.assign(n + 1, 0);
    m_summed = false;
    m_gaps.clear();
    m_lines.assign(n, 0);
    m_contentsWidth = 0;
    // Read ahead for a document no layout has seen yet: no paragraph has lines to clear.
    if (auto *outline = doc->findChild<ParagraphOutline *>(QString(), Qt::FindDirectChildrenOnly)) {
        const std::unique_ptr<ParagraphOutline> once(outline);
        if (outline->fits(doc)) {
            const qreal scale = paintDevice() ? deviceScale(paintDevice()) : 1.0;
            for (size_t i = 0; i < n; ++i) {
                if (!outline->margins.empty()) {
                    const qreal margin = outline->margins[i];
                    setGap(int(i), fx(margin > 0 ? margin * scale : margin));
                }
                const int separators = outline->separators.empty() ? 0 : outline->separators[i];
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
        if (b.isVisible() && bottomMargin >= 0) {
            qreal margin = std::max(top, bottomMargin);
            if (margin > 0 && paintDevice())
                margin *= deviceScale(paintDevice());
            setGap(int(i), fx(margin));
        }
        bottomMargin = bottom;
        m_heights[i + 1] = gap(int(i)) + estimate(b.isVisible() ? b.length() : -1, g, groups ? groups->in(int(i)) : 0);
    }
}

void ParagraphLayout::resize(int first, int delta)
{
    // The paragraphs after first move: the heights come out of the tree, which is made again when next
    // asked, as it would be anyway.
    unsum();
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

qreal ParagraphLayout::layBlock(const QTextBlock &block, QTextLayout *tl, const Geometry &g) const
{
    const QTextDocument *doc = document();
    const QTextBlockFormat format = block.blockFormat();
    const Qt::LayoutDirection dir = block.textDirection();
    const qreal scale = deviceScale(paintDevice());

    qreal extraMargin = 0;
    if (doc->defaultTextOption().flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        extraMargin = fx(QFontMetricsF(block.charFormat().font()).horizontalAdvance(QChar(0x21B5)));
    qreal indent = format.indent();
    if (const QTextList *list = block.textList())
        indent += list->format().indent();
    indent = qFuzzyIsNull(indent) ? 0 : fx(indent * scale * doc->indentWidth());
    const qreal totalLeft = fx(format.leftMargin()) + (dir == Qt::RightToLeft ? extraMargin : indent);
    const qreal totalRight = fx(format.rightMargin()) + (dir == Qt::RightToLeft ? indent : extraMargin);

    QTextOption option = doc->defaultTextOption();
    option.setTextDirection(dir);
    option.setTabs(format.tabPositions());
    Qt::Alignment align = doc->defaultTextOption().alignment();
    if (format.hasProperty(QTextFormat::BlockAlignment))
        align = format.alignment();
    option.setAlignment(visualAlignment(dir, align));
    if (format.nonBreakableLines() || doc->pageSize().width() < 0)
        option.setWrapMode(QTextOption::ManualWrap);
    tl->setTextOption(option);
    const bool wordOrAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;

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
        qreal adjustment = 0;
        qreal lineBottom = height;
        if (format.lineHeightType() == QTextBlockFormat::FixedHeight)
            adjustment = fx(line.ascent() + std::max(line.leading(), qreal(0))) - fx(height * 4 / 5);
        else if (format.lineHeightType() == QTextBlockFormat::MinimumHeight)
            adjustment = fx(line.height()) - height;
        else
            lineBottom = fx(line.height());
        line.setPosition(QPointF(left - g.left, y - adjustment));
        bottom = y + lineBottom;
        y += height;
        m_contentsWidth = std::max(m_contentsWidth, fx(line.x() + line.naturalTextWidth()) + totalRight);
    }
    tl->endLayout();
    return std::max(y, bottom);
}

qreal ParagraphLayout::ensure(const QTextBlock &block, int index, const Geometry &g) const
{
    if (g.null || laidOut(block) || !block.isVisible())
        return 0;
    QTextLayout *tl = block.layout();
    const qreal grown = setHeight(index, gap(index) + layBlock(block, tl, g));
    m_lines[size_t(index)] = std::max(1, tl->lineCount());
    return grown;
}

qreal ParagraphLayout::measure(const QTextBlock &block, int index, const Geometry &g) const
{
    if (g.null || m_lines[size_t(index)] > 0 || !block.isVisible())
        return 0;
    // The layout the block would make itself, gone once read.
    QTextLayout aside(block);
    const qreal grown = setHeight(index, gap(index) + layBlock(block, &aside, g));
    m_lines[size_t(index)] = std::max(1, aside.lineCount());
    return grown;
}

int ParagraphLayout::lineCount(const QTextBlock &block, int index) const
{
    settle();
    const Geometry g = geometry();
    if (g.null || !inStep() || index < 0 || size_t(index) >= m_lines.size())
        return 0;
    if (measure(block, index, g) != 0)
        m_sizeNotice.start();
    return m_lines[size_t(index)];
}

void ParagraphLayout::place(const QTextBlock &block, int index, const Geometry &g) const
{
    block.layout()->setPosition(QPointF(g.left, g.top + prefix(index) + gap(index)));
}

void ParagraphLayout::layOut(int first, int last)
{
    settle();
    const Geometry g = geometry();
    if (g.null || !inStep())
        return;
    last = std::min(last, int(paragraphs()) - 1);
    // What lies wholly above the view's top as it is now keeps the view where it is when it grows.
    const qreal viewTop = m_view ? m_view->verticalScrollBar()->value() : -1;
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

void ParagraphLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument *doc = document();
    if (!m_leaving && !suits(doc))
        leaveForQtLayout();
    const int length = doc->characterCount();
    const int blocks = doc->blockCount();
    // Laid out again from scratch (a new width, font or document) when next asked, however many times
    // that is asked for meanwhile: a document shown gets a new layout, options and width in a row.
    if (m_leaving || m_resetPending || (from == 0 && charsRemoved == 0 && charsAdded == length)) {
        m_resetPending = true;
        m_sizeNotice.start();
        Q_EMIT update(QRectF(0, 0, INT_MAX, INT_MAX));
        return;
    }
    const int lastPosition = length - 1;
    const int first = doc->findBlock(std::clamp(from, 0, lastPosition)).blockNumber();
    const int last = doc->findBlock(std::clamp(from + charsAdded, 0, lastPosition)).blockNumber();
    if (const int delta = blocks - int(paragraphs()))
        resize(first, delta);
    const Geometry g = geometry();
    QTextBlock b = doc->findBlockByNumber(first);
    for (int i = first; i <= last && b.isValid(); ++i, b = b.next()) {
        b.clearLayout();
        m_lines[size_t(i)] = 0;
        setGap(i, gapAbove(b));
        setHeight(i, gap(i) + estimate(b, g));
        ensure(b, i, g);
    }
    // The margin above the next paragraph follows this one's.
    if (b.isValid()) {
        const int next = last + 1;
        const qreal above = gapAbove(b);
        if (float(above) != gap(next)) {
            setHeight(next, height(next) - gap(next) + float(above));
            setGap(next, above);
        }
    }
    noticeSize();
    Q_EMIT update(QRectF(0, g.top + prefix(first), INT_MAX, INT_MAX));
}

void ParagraphLayout::leaveForQtLayout()
{
    m_leaving = true;
    // Not from inside a change: the document deletes its layout when it gets another.
    QMetaObject::invokeMethod(
        document(), [doc = document()] { doc->setDocumentLayout(nullptr); }, Qt::QueuedConnection);
}

void ParagraphLayout::noticeSize() const
{
    const QSizeF size = documentSize();
    if (size != m_reportedSize) {
        m_reportedSize = size;
        Q_EMIT const_cast<ParagraphLayout *>(this)->documentSizeChanged(size);
    }
    // The view's range has grown with what lies above it: now it can keep its place.
    if (m_view && std::abs(m_pendingAbove) >= 0.5) {
        QScrollBar *bar = m_view->verticalScrollBar();
        bar->setValue(bar->value() + qRound(m_pendingAbove));
    }
    m_pendingAbove = 0;
}

// ---- questions ----

QSizeF ParagraphLayout::documentSize() const
{
    settle();
    const Geometry g = geometry();
    if (g.null)
        return QSizeF(g.margins, g.top + g.below);
    if (!m_summed)
        sum();
    return QSizeF(std::max(g.contentsWidth, m_contentsWidth) + g.margins, g.top + m_total + g.below);
}

int ParagraphLayout::pageCount() const
{
    const qreal pageHeight = document()->pageSize().height();
    if (pageHeight <= 0)
        return 1;
    return std::max(1, int(std::ceil(documentSize().height() / pageHeight)));
}

QRectF ParagraphLayout::frameBoundingRect(QTextFrame *frame) const
{
    if (frame != document()->rootFrame() || document()->pageSize().isNull())
        return QRectF();
    return QRectF(QPointF(0, 0), documentSize());
}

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
    for (int tries = 0; tries < 64; ++tries) {
        index = indexAt(point.y() - g.top);
        block = doc->findBlockByNumber(index);
        if (ensure(block, index, g) == 0)
            break;
        grew = true;
    }
    if (grew)
        m_sizeNotice.start();
    place(block, index, g);
    const QTextLayout *tl = block.layout();
    const QPointF pos = point - tl->position();
    if (pos.y() < 0)
        return accuracy == Qt::ExactHit ? -1 : block.position();
    if (pos.y() > tl->boundingRect().bottom() && !block.next().isValid())
        return accuracy == Qt::ExactHit ? -1 : std::min(lastPosition, block.position() + block.length() - 1);
    bool exact = false;
    int offset = 0;
    for (int i = 0; i < tl->lineCount(); ++i) {
        const QTextLine line = tl->lineAt(i);
        const QRectF rect = line.naturalTextRect();
        if (rect.top() > pos.y()) {
            offset = std::min(offset, line.textStart());
        } else if (rect.bottom() <= pos.y()) {
            offset = std::max(offset, line.textStart() + line.textLength());
        } else {
            exact = rect.left() <= pos.x() && rect.right() >= pos.x();
            offset = line.xToCursor(pos.x(), accuracy == Qt::ExactHit ? QTextLine::CursorOnCharacter
                                                                       : QTextLine::CursorBetweenCharacters);
            break;
        }
    }
    if (accuracy == Qt::ExactHit && !exact)
        return -1;
    return std::clamp(block.position() + offset, 0, lastPosition);
}

// ---- painting ----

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
    qreal y = g.top + prefix(index);
    bool grew = false;
    for (QTextBlock b = doc->findBlockByNumber(index); b.isValid() && y <= clip.bottom(); b = b.next(), ++index) {
        grew |= ensure(b, index, g) != 0;
        if (b.isVisible()) {
            b.layout()->setPosition(QPointF(g.left, y + gap(index)));
            drawBlock(painter, context, b);
        }
        y += height(index);
    }
    if (grew)
        m_sizeNotice.start();
}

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
        const int selStart = range.cursor.selectionStart() - start;
        const int selEnd = range.cursor.selectionEnd() - start;
        if (selStart < length && selEnd > 0 && selEnd > selStart) {
            selections.append({selStart, selEnd - selStart, range.format});
        } else if (!range.cursor.hasSelection() && range.format.hasProperty(QTextFormat::FullWidthSelection)
                   && block.contains(range.cursor.position())) {
            const QTextLine line = tl->lineForTextPosition(range.cursor.position() - start);
            QTextLayout::FormatRange o{line.textStart(), line.textLength(), range.format};
            if (o.start + o.length == length - 1)
                ++o.length;
            selections.append(o);
        }
        if (selStart < 0 && selEnd >= 1)
            markerSelection = &range.format;
    }
    if (const QTextList *list = block.textList(); list && list->format().style() != QTextListFormat::ListStyleUndefined)
        drawListMarker(painter, context, block, markerSelection);

    const QPen pen = painter->pen();
    painter->setPen(context.palette.color(QPalette::Text));
    tl->draw(painter, QPointF(), selections, context.clip.isValid() ? context.clip : QRectF());
    const int cursor = context.cursorPosition;
    if ((cursor >= start && cursor < start + length) || (cursor < -1 && !tl->preeditAreaText().isEmpty())) {
        bool ok = false;
        int width = property("cursorWidth").toInt(&ok);
        if (!ok)
            width = 1;
        tl->drawCursor(painter, QPointF(), cursor < -1 ? tl->preeditAreaPosition() - (cursor + 2) : cursor - start, width);
    }
    if (format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
        const qreal width = format.lengthProperty(QTextFormat::BlockTrailingHorizontalRulerWidth).value(r.width());
        painter->setPen(format.hasProperty(QTextFormat::BackgroundBrush) ? format.background().color()
                                                                         : context.palette.color(QPalette::Inactive, QPalette::WindowText));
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
    if (block.blockFormat().hasProperty(QTextFormat::ListStyle))
        style = block.blockFormat().intProperty(QTextFormat::ListStyle);
    paintListMarker(painter, block, block.layout()->position(), style, rtf::listMarkerText(block), paintDevice(),
                    context.palette.text(), selection);
}

#include "ParagraphLayout.moc"
