/*
 * Draws a millimetre scale over the text of a RichTextBox and lets the user drag markers to change
 * paragraph indents. Positions are worked out afresh from the document, the scroll bar and the
 * viewport on each call, so painting, hit testing and dragging agree. A press picks a marker,
 * moves change just m_dragX, and the release turns that position into a distance that applyDrag
 * adds to the indents of the selected paragraphs. setText connects the signals of the text that
 * call for a repaint, while event filters on the widgets around text and ruler catch changes of
 * layout.
 */
#include "Ruler.h"

#include "RichTextBox.h"
#include "rtf/RtfProperties.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kHeight = 26;
constexpr int kStripTop = 3;
constexpr int kStripBottom = 20;
// The first-line marker hangs from the top; the left and right markers stand on the bottom, the left one on
// the box that moves both left markers together.
constexpr int kUpperZone = 11;
constexpr int kBoxTop = 19;
// Pixels to either side of a marker's centre that still take hold of it.
constexpr int kGripReach = 5;
// The document lays text out at 15 twips per pixel.
constexpr double kTwipsPerPixel = rtf::kTwipsPerPixel;
// 1440 twips to the inch over 25.4 mm and 15 twips per pixel gives about 3.78 pixels per
// millimetre.
constexpr double kPixelsPerMm = 1440.0 / 25.4 / kTwipsPerPixel;
// Between the left indents and the right one at least a centimetre of line stays.
constexpr double kMinimumLine = 10 * kPixelsPerMm;

// Whole millimetres from the text's left edge, held as whole twips.
double snappedToMm(double pixels)
{
    // The inner rounding picks the millimetre, the outer one the twip: 20 pixels are 5.29 mm, so 5
    // mm, which is 283.46 twips and is held as 283, or 18.87 pixels.
    const double twips = std::round(std::round(pixels / kPixelsPerMm) * kPixelsPerMm * kTwipsPerPixel);
    return twips / kTwipsPerPixel;
}

double wholeTwips(double pixels)
{
    return std::round(pixels * kTwipsPerPixel) / kTwipsPerPixel;
}

double clampedTo(double value, double low, double high)
{
    // When the range is empty because high lies below low, low wins; std::clamp would be undefined
    // there. This happens when a page is too narrow for the indents and the minimum line.
    return std::max(low, std::min(value, std::max(low, high)));
}

// The document pixels by which a paragraph's list and its own indent level move its text in.
double levelIndent(const QTextBlock &block)
{
    const QTextDocument *doc = block.document();
    int levels = block.blockFormat().indent();
    if (const QTextList *list = block.textList())
        levels += list->format().indent();
    // An indent of 1 on the block and 1 on its list, at an indent width of 40, moves the text in
    // by 80 pixels.
    return levels * doc->indentWidth();
}

} // namespace

Ruler::Ruler(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(tr("Ruler"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    watchGeometry();
}

QSize Ruler::sizeHint() const
{
    return QSize(800, kHeight);
}

void Ruler::setText(RichTextBox *text)
{
    if (text == m_text)
        return;
    if (m_text) {
        // The scroll bar is a sender of its own, so it needs its own disconnect, or the old text
        // would go on repainting the ruler.
        disconnect(m_text, nullptr, this, nullptr);
        disconnect(m_text->horizontalScrollBar(), nullptr, this, nullptr);
    }
    m_text = text;
    // A drag under way was measured against the former text and must not be applied to the new
    // one.
    m_drag = NoMarker;
    followDocument();
    if (m_text) {
        auto repaint = [this] { update(); };
        connect(m_text, &RichTextBox::Change, this, [this] {
            followDocument();
            update();
        });
        connect(m_text, &QTextEdit::cursorPositionChanged, this, repaint);
        connect(m_text, &QTextEdit::selectionChanged, this, repaint);
        connect(m_text, &QTextEdit::textChanged, this, repaint);
        // m_text is a QPointer and turns null when the text is destroyed; the repaint then clears
        // the scale and markers.
        connect(m_text, &QObject::destroyed, this, repaint);
        connect(m_text->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    }
    // The new text may sit under other parents than the old one, so the chain of watched widgets
    // is built again.
    watchGeometry();
    update();
}

RichTextBox *Ruler::text() const
{
    return m_text;
}

// The control replaces its document when it loads a file: the ruler follows the layout of the one it has,
// whose width changes with the view mode.
void Ruler::followDocument()
{
    QTextDocument *doc = m_text ? m_text->document() : nullptr;
    // Called on each Change, so an unchanged document returns at once and its layout is not
    // connected a second time.
    if (doc == m_document)
        return;
    if (m_document)
        disconnect(m_document->documentLayout(), nullptr, this, nullptr);
    m_document = doc;
    if (doc)
        connect(doc->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] { update(); });
}

void Ruler::watchGeometry()
{
    // The entries are QPointers, since a watched widget may have been destroyed since the last
    // call.
    for (const QPointer<QWidget> &w : std::as_const(m_watched))
        if (w)
            w->removeEventFilter(this);
    m_watched.clear();
    auto watchUp = [this](QWidget *from) {
        // The walk stops below the window: moving the whole window carries text and ruler along
        // together, so their offset stays the same. An ancestor shared by both chains is listed
        // twice, but Qt keeps a filter object just once per widget, so it is called once per
        // event.
        for (QWidget *w = from; w && !w->isWindow(); w = w->parentWidget()) {
            w->installEventFilter(this);
            m_watched.append(w);
        }
    };
    if (m_text)
        watchUp(m_text->viewport());
    watchUp(parentWidget());
}

bool Ruler::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        update();
        break;
    default:
        break;
    }
    // The base class returns false, so the watched widgets still receive their events.
    return QWidget::eventFilter(watched, event);
}

int Ruler::zeroX() const
{
    if (!m_text)
        return 0;
    // With a margin of 4 and the text scrolled by 10, the left edge lies at -6 in the viewport.
    // Going through global coordinates then works whatever parents the two widgets have.
    const int x = int(std::lround(m_text->document()->documentMargin())) - m_text->horizontalScrollBar()->value();
    return mapFromGlobal(m_text->viewport()->mapToGlobal(QPoint(x, 0))).x();
}

int Ruler::edgeX() const
{
    if (!m_text)
        return 0;
    const QTextDocument *doc = m_text->document();
    // Without wrapping the text has no width of its own: the window's is the page.
    const double page = doc->textWidth() > 0 ? doc->textWidth() : m_text->viewport()->width();
    // The text width includes the document margin on both sides, so both come off: 600 with a
    // margin of 4 leaves 592. A page narrower than its margins counts as 0.
    return zeroX() + int(std::lround(std::max(0.0, page - 2 * doc->documentMargin())));
}

Ruler::Indents Ruler::currentIndents() const
{
    Indents indents;
    if (!m_text)
        return indents;
    // With several paragraphs selected, the one holding the start of the selection stands for all
    // of them; applyDrag measures its distance on the same one.
    const QTextBlock block = m_text->document()->findBlock(m_text->textCursor().selectionStart());
    const QTextBlockFormat f = block.blockFormat();
    indents.left = f.leftMargin() + levelIndent(block);
    // The text indent counts from the left margin and may be negative: a left of 40 with -20
    // starts the first line at 20, a hanging indent.
    indents.firstLine = indents.left + f.textIndent();
    indents.right = f.rightMargin();
    return indents;
}

int Ruler::markerX(Marker marker) const
{
    const Indents indents = currentIndents();
    switch (marker) {
    case FirstLine: return zeroX() + int(std::lround(indents.firstLine));
    case Hanging:
    case LeftIndent: return zeroX() + int(std::lround(indents.left));
    // The right indent is measured inwards from the right edge, hence the subtraction.
    case RightIndent: return edgeX() - int(std::lround(indents.right));
    case NoMarker: break;
    }
    return 0;
}

QList<int> Ruler::tabStopsX() const
{
    QList<int> stops;
    if (!m_text)
        return stops;
    const int zero = zeroX();
    const QTextBlock block = m_text->document()->findBlock(m_text->textCursor().selectionStart());
    for (const QTextOption::Tab &tab : block.blockFormat().tabPositions())
        stops << zero + int(std::lround(tab.position));
    return stops;
}

QPoint Ruler::grip(Marker marker) const
{
    // Each height falls inside the zone markerAt tests for that marker: 6 is above 11, 15 lies
    // between 11 and 19, and 22 is on the box. Changing a zone constant means checking these
    // offsets.
    switch (marker) {
    case FirstLine: return QPoint(markerX(marker), kStripTop + 3);
    case Hanging: return QPoint(markerX(marker), kUpperZone + 4);
    case LeftIndent: return QPoint(markerX(marker), kBoxTop + 3);
    case RightIndent: return QPoint(markerX(marker), kUpperZone + 4);
    case NoMarker: break;
    }
    return QPoint();
}

Ruler::Marker Ruler::markerAt(const QPoint &pos) const
{
    if (!m_text)
        return NoMarker;
    auto near = [&pos](int x) { return std::abs(pos.x() - x) <= kGripReach; };
    if (pos.y() < kUpperZone)
        return near(markerX(FirstLine)) ? FirstLine : NoMarker;
    // The left markers are tested before the right one and so win where they overlap. They share
    // one x; the height alone tells the box, which moves both, from the triangle, which moves the
    // hanging lines.
    if (near(markerX(Hanging)))
        return pos.y() >= kBoxTop ? LeftIndent : Hanging;
    if (near(markerX(RightIndent)))
        return RightIndent;
    return NoMarker;
}

// A marker stays between the page's edges and leaves the line a centimetre at least.
int Ruler::clampedDragX(int x) const
{
    const Indents indents = currentIndents();
    const double zero = zeroX();
    const double edge = edgeX();
    const double leftLimit = edge - indents.right - kMinimumLine;
    switch (m_drag) {
    case FirstLine:
    case Hanging: return int(std::lround(clampedTo(x, zero, leftLimit)));
    case LeftIndent: {
        const double firstOffset = indents.firstLine - indents.left;
        return int(std::lround(clampedTo(x, zero - std::min(0.0, firstOffset), leftLimit - std::max(0.0, firstOffset))));
    }
    case RightIndent:
        // The line must keep its minimum beyond whichever starts further right, the first line or
        // the others.
        return int(std::lround(clampedTo(x, zero + std::max(indents.firstLine, indents.left) + kMinimumLine, edge)));
    case NoMarker: break;
    }
    return x;
}

void Ruler::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    m_drag = event->button() == Qt::LeftButton ? markerAt(pos) : NoMarker;
    if (m_drag == NoMarker)
        return QWidget::mousePressEvent(event);
    // Keeps the distance between pointer and marker, so that a marker grabbed off its centre does
    // not jump to the pointer.
    m_dragOffset = pos.x() - markerX(m_drag);
    m_dragX = markerX(m_drag);
    update();
}

void Ruler::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag == NoMarker)
        return QWidget::mouseMoveEvent(event);
    // The document is left alone until the release; meanwhile paintEvent draws the marker from
    // m_dragX.
    m_dragX = clampedDragX(event->position().toPoint().x() - m_dragOffset);
    update();
}

void Ruler::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_drag == NoMarker || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_dragX = clampedDragX(event->position().toPoint().x() - m_dragOffset);
    applyDrag();
    // Cleared after applyDrag, which reads m_drag to know which indent to change.
    m_drag = NoMarker;
    update();
}

// Every selected paragraph moves by the distance the marker moved on the current one, each kept between the
// page's edges, in one edit that one Undo takes back.
void Ruler::applyDrag()
{
    if (!m_text)
        return;
    QTextDocument *doc = m_text->document();
    const double zero = zeroX();
    const double width = edgeX() - zero;
    const Indents now = currentIndents();
    // How far the marker moved to the right, to whole millimetres from the edge it counts from.
    const double delta = m_drag == FirstLine     ? snappedToMm(m_dragX - zero) - now.firstLine
                         : m_drag == RightIndent ? now.right - snappedToMm(zero + width - m_dragX)
                                                 : snappedToMm(m_dragX - zero) - now.left;
    // Less than half a twip would round away, so the text is not edited and no undo step is made.
    if (std::abs(delta) < 0.5 / kTwipsPerPixel)
        return;
    QTextCursor edit(doc);
    edit.beginEditBlock();
    // Runs inside the edit block, and the selection and its blocks are looked up afterwards, so
    // the loop works on the paragraphs as this call leaves them.
    m_text->splitLineGroups();
    const QTextCursor selection = m_text->textCursor();
    const QTextBlock last = doc->findBlock(selection.selectionEnd());
    for (QTextBlock block = doc->findBlock(selection.selectionStart()); block.isValid(); block = block.next()) {
        QTextBlockFormat f = block.blockFormat();
        // The margins themselves, without the indent of a list, which stays as it is.
        double left = f.leftMargin();
        double first = left + f.textIndent();
        double right = f.rightMargin();
        // The margins count from behind the list's indent, so the limit gives up that indent along
        // with the right margin and the minimum line.
        const double limit = width - levelIndent(block) - right - kMinimumLine;
        switch (m_drag) {
        case FirstLine:
            first = clampedTo(first + delta, 0, limit);
            break;
        case Hanging:
            // The first line keeps its place, so the text indent set below absorbs the change:
            // moving left from 0 to 38 gives an indent of -38.
            left = clampedTo(left + delta, 0, limit);
            break;
        case LeftIndent: {
            // One shift for both keeps their distance. With left 40 and first 20, a delta of -30
            // is cut to -20, giving left 20 and first 0.
            const double shift = clampedTo(delta, -std::min(left, first), limit - std::max(left, first));
            left += shift;
            first += shift;
            break;
        }
        case RightIndent:
            right = clampedTo(right - delta, 0, width - levelIndent(block) - std::max(left, first) - kMinimumLine);
            break;
        case NoMarker:
            break;
        }
        f.setLeftMargin(wholeTwips(left));
        // Both ends are rounded before subtracting, so margin plus indent lands exactly on the
        // first line's whole twip.
        f.setTextIndent(wholeTwips(first) - wholeTwips(left));
        f.setRightMargin(wholeTwips(right));
        // The format started as a copy of the block's own, so alignment, tabs and the rest
        // survive. The cursor has no selection and touches this block alone.
        QTextCursor(block).setBlockFormat(f);
        // Tested after the edit so that the last paragraph is changed too, including one the
        // selection merely ends at the start of.
        if (block == last)
            break;
    }
    edit.endEditBlock();
}

void Ruler::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!m_text)
        return;
    const int zero = zeroX();
    const int edge = edgeX();
    const QRect strip = QRect(QPoint(zero, kStripTop), QPoint(edge, kStripBottom)).intersected(rect());
    p.fillRect(strip, palette().base());
    p.setPen(palette().color(QPalette::Mid));
    // drawRect with a one pixel pen covers one pixel more than the rectangle's width and height.
    p.drawRect(strip.adjusted(0, 0, -1, -1));

    // Millimetres, half centimetres and numbered centimetres from the text's left edge.
    p.setPen(palette().color(QPalette::Text));
    QFont small = font();
    small.setPointSizeF(6.5);
    p.setFont(small);
    const int middle = (kStripTop + kStripBottom) / 2;
    for (int mm = 1;; ++mm) {
        const int x = zero + int(std::lround(mm * kPixelsPerMm));
        // The loop's one way out: past the text's edge or the ruler's own, whichever comes first.
        // Marks scrolled off to the left are skipped, not ended at.
        if (x > std::min(edge, width()))
            break;
        if (x < 0)
            continue;
        if (mm % 10 == 0)
            p.drawText(QRect(x - 10, kStripTop, 20, kStripBottom - kStripTop), Qt::AlignCenter, QString::number(mm / 10));
        else if (mm % 5 == 0)
            p.drawLine(x, middle - 3, x, middle + 3);
        else
            p.drawLine(x, middle - 1, x, middle + 1);
    }

    // Tab stops: a small L on the bottom edge.
    for (int x : tabStopsX()) {
        if (x < zero || x > edge)
            continue;
        p.drawLine(x, kStripBottom - 6, x, kStripBottom - 2);
        p.drawLine(x, kStripBottom - 2, x + 4, kStripBottom - 2);
    }

    // The markers, where a drag has them meanwhile.
    int first = markerX(FirstLine);
    int left = markerX(Hanging);
    int right = markerX(RightIndent);
    switch (m_drag) {
    case FirstLine: first = m_dragX; break;
    case Hanging: left = m_dragX; break;
    case LeftIndent:
        // Must come before left is overwritten: with first 60, left 40 and the drag at 50, first
        // becomes 70 and keeps its 20 pixels.
        first += m_dragX - left;
        left = m_dragX;
        break;
    case RightIndent: right = m_dragX; break;
    case NoMarker: break;
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(palette().color(QPalette::Text));
    p.setBrush(palette().color(QPalette::Button));
    // The tip may lie below or above the base, so one shape serves the marker hanging from the top
    // and those standing at the bottom.
    auto triangle = [&p](int x, int baseY, int tipY) {
        QPainterPath path;
        path.moveTo(x - 4.5, baseY);
        path.lineTo(x + 4.5, baseY);
        path.lineTo(x, tipY);
        path.closeSubpath();
        p.drawPath(path);
    };
    triangle(first, kStripTop, kStripTop + 6);
    triangle(left, kBoxTop, kUpperZone + 2);
    p.drawRect(QRectF(left - 4.5, kBoxTop, 9, 5));
    triangle(right, kBoxTop, kUpperZone + 2);
    if (m_drag != NoMarker) {
        // A dotted guide over the ruler's full height shows where the dragged marker stands.
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.drawLine(m_drag == LeftIndent ? left : m_dragX, 0, m_drag == LeftIndent ? left : m_dragX, height());
    }
}
