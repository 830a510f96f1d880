/*
 * Replays the records of a Windows metafile, WMF or EMF, through a QPainter onto a transparent
 * image. Both record loops feed the same Player: a record changes the device state, makes or
 * selects an object, or draws with the state as it stands. Coordinates stay in logical units until
 * the moment of drawing, when the mapping is worked out from the current state, so a change of
 * mapping affects what comes later and not what is already painted. Shapes pass through one place
 * that either paints them or, while an EMF path is open, collects them. Running totals of points,
 * characters and bitmap pixels bound the work for the whole picture, and a picture that drew
 * nothing comes back as a null image.
 */
#include "rtf/Metafile.h"

#include "rtf/RtfCodePage.h"
#include "rtf/RtfPicture.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace rtf {

namespace {

// What one picture may cost to draw.
constexpr int kMaxRecords = 500000;
// Summed over the whole picture by spendPoints, not per record. Once it is passed, shapes that ask
// are left out while the other records are still played.
constexpr qint64 kMaxPoints = 4'000'000;
// Counted by the decoded bitmap's own size, however small it is drawn. Four bitmaps of 4000 by
// 4000 make exactly 64 million and are drawn; a fifth is not.
constexpr qint64 kMaxBitmapPixels = 64'000'000;
// An EMF handle must be below this to be stored. A WMF's table size is a 16-bit number and fits as
// it is.
constexpr int kMaxObjects = 65536;
// A save beyond this depth is ignored, which bounds the memory taken by state copies.
constexpr int kMaxSavedStates = 256;
// Counted in UTF-16 units, over the whole picture.
constexpr qint64 kMaxTextChars = 1'000'000;
// Coordinates beyond this many image sizes off the picture are not drawn: dashing or stroking a shape
// millions of pixels long would take minutes.
constexpr double kMaxOvershoot = 64.0;

// Bounds-checked little-endian reads of a record; a read past its end gives 0.
class Bytes
{
public:
    // Keeps the pointer without copying, so the data must outlive this object and whatever sub()
    // makes from it.
    Bytes(const uchar *data, qsizetype size) : m_data(data), m_size(size) {}
    qsizetype size() const { return m_size; }
    // Compares n with m_size - at instead of adding at and n, so that a huge n read from a record
    // cannot overflow the sum. With a size of 10, has(10, 0) is true and has(9, 2) is false.
    bool has(qsizetype at, qsizetype n) const { return at >= 0 && n >= 0 && at <= m_size && n <= m_size - at; }
    quint16 u16(qsizetype at) const { return has(at, 2) ? qFromLittleEndian<quint16>(m_data + at) : 0; }
    qint16 s16(qsizetype at) const { return qint16(u16(at)); }
    quint32 u32(qsizetype at) const { return has(at, 4) ? qFromLittleEndian<quint32>(m_data + at) : 0; }
    qint32 s32(qsizetype at) const { return qint32(u32(at)); }
    // The bits go through memcpy because reading them through a float pointer would break the
    // aliasing rules. Infinity and NaN become 0, which keeps them out of the world transform's
    // entries.
    float f32(qsizetype at) const
    {
        const quint32 bits = u32(at);
        float f;
        std::memcpy(&f, &bits, 4);
        return std::isfinite(f) ? f : 0.0f;
    }
    // Not checked, unlike the reads above: call has() for the bytes before using the pointer.
    const uchar *at(qsizetype offset) const { return m_data + offset; }
    // A range that does not fit gives an empty view, on which the checked reads give 0.
    Bytes sub(qsizetype at, qsizetype n) const { return has(at, n) ? Bytes(m_data + at, n) : Bytes(m_data, 0); }

private:
    const uchar *m_data;
    qsizetype m_size;
};

// Red is in the lowest byte and the top byte is ignored: 0x000080FF is red 255, green 128, blue 0.
QColor colorRef(quint32 c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// One entry of an object table. kind says which of the other fields count; None marks a free slot
// of the WMF table, and Other an object that is kept but has no effect when selected.
struct GdiObject
{
    enum Kind { None, Pen, Brush, Font, Other } kind = None;
    QPen pen;
    QBrush brush;
    // Family and style without a size. text() sets the pixel size from fontHeight when it draws,
    // since the mapping can change between two strings.
    QFont font;
    double fontHeight = 0; // logical units; negative: the characters' height, positive: the cell's
    // Chooses the code page for byte strings in ansiText; 2 is a symbol font.
    int charset = 1;
    double escapement = 0; // degrees
};

// What a save record copies and a restore brings back. The object tables, the running totals and
// the path being recorded lie outside it, in Player, and are not touched by a restore.
struct DcState
{
    QPen pen = QPen(Qt::black, 0);
    QBrush brush = QBrush(Qt::white);
    // The whole object and not just its QFont, because text() also needs the height, the character
    // set and the escapement.
    GdiObject font;
    QColor textColor = Qt::black;
    QColor bkColor = Qt::white;
    bool opaque = true;
    int textAlign = 0;
    Qt::FillRule fillRule = Qt::OddEvenFill;
    // 1 is MM_TEXT, one logical unit to one device unit; logicalToImage names the others.
    int mapMode = 1;
    QPointF windowOrg, viewportOrg;
    QSizeF windowExt = QSizeF(1, 1), viewportExt = QSizeF(1, 1);
    // For a WMF: until a window extent has been given, the placeable header's box serves as the
    // window. Setting the window's origin alone does not change this.
    bool windowSet = false;
    QTransform world;
    // The current position in logical units, so a later change of mapping also moves the spot in
    // the image it stands for.
    QPointF current;
    // Tells an empty clip from no clip at all, which the path alone could not do.
    bool clipped = false;
    QPainterPath clip; // in image coordinates
};

// Plays a single metafile: the totals, the saved states and the clip are not reset between calls,
// so a second picture needs a new Player. It refers to the painter without owning it, and the
// painter must outlive it.
class Player
{
public:
    Player(QPainter &painter, QSize size, bool enhanced) : m_p(painter), m_size(size), m_enhanced(enhanced)
    {
        m_state.font.kind = GdiObject::Font;
        // Text drawn before a font is selected is 12 logical units high. The negative sign makes
        // this the characters' height, which text() takes without its 0.85 factor.
        m_state.font.fontHeight = -12;
        m_p.setRenderHint(QPainter::Antialiasing);
        m_p.setRenderHint(QPainter::SmoothPixmapTransform);
    }

    bool playWmf(const QByteArray &data);
    bool playEmf(const QByteArray &data);
    bool drewSomething() const { return m_drew; }

private:
    // Coordinates.
    QTransform logicalToImage() const;
    void apply();
    bool reasonable(const QRectF &logicalBounds) const;
    QPointF wmfPoint(const Bytes &r, qsizetype at) const { return QPointF(r.s16(at + 2), r.s16(at)); }
    // Charges the picture's budget and says whether the shape may still be drawn. A record without
    // points costs 1, so empty ones use the budget up too. The total does not go down, so after
    // the first false the answer stays false.
    bool spendPoints(qint64 n)
    {
        m_points += std::max<qint64>(n, 1);
        return m_points <= kMaxPoints;
    }

    // Drawing with the current pen and brush.
    void strokeAndFill(const QPainterPath &path, bool fill);
    void polygon(const QPolygonF &points, bool closed);
    void polyPolygon(const std::vector<QPolygonF> &polygons);
    void arc(const QRectF &box, QPointF start, QPointF end, int kind); // 0 arc, 1 chord, 2 pie
    // dx: the advance of each character in logical units, where the record gives them.
    void text(QPointF at, const QString &string, const std::vector<double> &dx = {});
    void segments(QPainterPath &path, const QPolygonF &points, int from, bool bezier);
    void bitmap(const QRectF &dest, const QByteArray &dib, QRectF source);
    void fillRect(const QRectF &rect, const QBrush &brush);
    void intersectClip(const QRectF &logical);
    void setClip(const QPainterPath &imagePath);
    void save();
    void restore(int relative);

    // Objects.
    GdiObject pen(int style, double width, QColor color) const;
    GdiObject brush(int style, QColor color, int hatch) const;
    void select(const GdiObject &object);
    void selectStock(quint32 index);

    QPainter &m_p;
    QSize m_size;
    bool m_enhanced;
    DcState m_state;
    std::vector<DcState> m_saved;
    // The index is the number by which records select an object. playWmf sizes the table from the
    // header and it does not grow afterwards.
    std::vector<GdiObject> m_wmfObjects;
    // Keyed by the handle written in the record, so gaps between handles take no room.
    std::map<quint32, GdiObject> m_emfObjects;
    QRectF m_placeable;   // WMF: the placeable header's box, in logical units
    QRectF m_deviceFrame; // EMF: the picture's frame in reference device units
    // Horizontal and vertical. 96 dots to the inch, until an EMF header gives a usable size for
    // its reference device.
    double m_pixelsPerMm[2] = {96 / 25.4, 96 / 25.4};
    qint64 m_points = 0;
    qint64 m_bitmapPixels = 0;
    qint64 m_textChars = 0;
    // Set once something has been handed to the painter, even if the clip hides it, and not
    // cleared again. It decides whether the caller gets an image.
    bool m_drew = false;
    // An EMF path being recorded, in logical units.
    bool m_inPath = false;
    // Outlives the end of recording, which clears only m_inPath: the fill, stroke or clip record
    // that follows uses the path up and empties it.
    QPainterPath m_path;
};

// --- Coordinates -------------------------------------------------------------------------------------

QTransform Player::logicalToImage() const
{
    // Worked out afresh from the state on each call. Qt's A * B applies A first, so the products
    // below read in the order in which a point passes through them.
    const DcState &s = m_state;
    if (!m_enhanced) {
        // A WMF has no device: its window (or the placeable header's box) is the picture.
        QRectF window = s.windowSet ? QRectF(s.windowOrg, s.windowExt) : m_placeable;
        // The all-zero transform has determinant 0, which reasonable() turns down, so an empty
        // window draws nothing instead of dividing by zero.
        if (window.width() == 0 || window.height() == 0)
            return QTransform(0, 0, 0, 0, 0, 0);
        // With the window at (100, 50), 200 by 100 units, and an image of 400 by 300, the point
        // (200, 100) moves to (100, 50) and scales by 2 and 3 to (200, 150), the middle. A
        // negative extent makes its factor negative, which turns that axis round.
        return QTransform::fromTranslate(-window.left(), -window.top())
               * QTransform::fromScale(m_size.width() / window.width(), m_size.height() / window.height());
    }
    // EMF: world transform, then the mapping mode to the reference device, then its frame to the image.
    double sx = 1, sy = 1;
    // The modes with a fixed unit count y upwards, hence the negative sy. At 4 pixels to the
    // millimetre, 100 units of MM_LOMETRIC, 0.1 mm each, are 40 pixels.
    switch (s.mapMode) {
    case 2: sx = 0.1 * m_pixelsPerMm[0]; sy = -0.1 * m_pixelsPerMm[1]; break;       // MM_LOMETRIC
    case 3: sx = 0.01 * m_pixelsPerMm[0]; sy = -0.01 * m_pixelsPerMm[1]; break;     // MM_HIMETRIC
    case 4: sx = 0.254 * m_pixelsPerMm[0]; sy = -0.254 * m_pixelsPerMm[1]; break;   // MM_LOENGLISH
    case 5: sx = 0.0254 * m_pixelsPerMm[0]; sy = -0.0254 * m_pixelsPerMm[1]; break; // MM_HIENGLISH
    case 6: sx = 25.4 / 1440 * m_pixelsPerMm[0]; sy = -25.4 / 1440 * m_pixelsPerMm[1]; break; // MM_TWIPS
    case 7: // MM_ISOTROPIC
    case 8: // MM_ANISOTROPIC
        // A zero window extent would divide by zero; the scale stays 1 then.
        if (s.windowExt.width() != 0 && s.windowExt.height() != 0) {
            sx = s.viewportExt.width() / s.windowExt.width();
            sy = s.viewportExt.height() / s.windowExt.height();
            // An isotropic mapping uses the smaller scale on both axes but keeps each axis's own
            // direction: 2 and -3 become 2 and -2.
            if (s.mapMode == 7) {
                const double m = std::min(std::abs(sx), std::abs(sy));
                sx = std::copysign(m, sx);
                sy = std::copysign(m, sy);
            }
        }
        break;
    default: break; // MM_TEXT
    }
    // The window's origin is taken off before scaling and the viewport's added after it. With a
    // window origin of 10, a scale of 2 and a viewport origin of 5, a logical x of 20 becomes (20
    // - 10) * 2 + 5 = 25.
    const QTransform toDevice = QTransform::fromTranslate(-s.windowOrg.x(), -s.windowOrg.y())
                                * QTransform::fromScale(sx, sy)
                                * QTransform::fromTranslate(s.viewportOrg.x(), s.viewportOrg.y());
    const QRectF &frame = m_deviceFrame;
    if (frame.width() <= 0 || frame.height() <= 0)
        return QTransform(0, 0, 0, 0, 0, 0);
    // The frame fills the image on both axes separately, so an image of other proportions than the
    // frame stretches the picture.
    const QTransform toImage
        = QTransform::fromTranslate(-frame.left(), -frame.top())
          * QTransform::fromScale(m_size.width() / frame.width(), m_size.height() / frame.height());
    return s.world * toDevice * toImage;
}

// Called right before painting, not when the mapping changes: text and clipping reset the
// painter's transform in between, so whatever it held before cannot be relied on.
void Player::apply()
{
    m_p.setTransform(logicalToImage());
}

// Asked before painting, with bounds in logical units. For an image of 200 by 100 the limit is 64
// * 200 = 12,800 pixels: the mapped box must reach into the area within that distance of the
// image's origin and be less than 25,600 pixels wide and high.
bool Player::reasonable(const QRectF &logicalBounds) const
{
    // A mapping that folds the picture flat draws nothing.
    const QTransform t = logicalToImage();
    const double det = t.determinant();
    if (!std::isfinite(det) || std::abs(det) < 1e-12)
        return false;
    const QRectF r = t.mapRect(logicalBounds);
    const double limit = kMaxOvershoot * std::max(m_size.width(), m_size.height());
    // Width and height have an upper limit but no lower one. Horizontal and vertical lines have a
    // flat box and must pass here.
    return std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.width()) && std::isfinite(r.height())
           && r.right() > -limit && r.bottom() > -limit && r.left() < limit && r.top() < limit && r.width() < 2 * limit
           && r.height() < 2 * limit;
}

// --- Drawing -----------------------------------------------------------------------------------------

void Player::strokeAndFill(const QPainterPath &path, bool fill)
{
    // While a path is recorded the shape is added in logical units and fill is dropped; the record
    // that uses the path decides about stroke and fill.
    if (m_inPath) {
        m_path.addPath(path);
        return;
    }
    // The box of the control points contains the curve and is cheaper to get than the exact
    // bounds.
    if (path.isEmpty() || !reasonable(path.controlPointRect()))
        return;
    apply();
    // Qt keeps the fill rule in the path, GDI in the device state, so a copy of the path takes the
    // rule in force now.
    QPainterPath p = path;
    p.setFillRule(m_state.fillRule);
    m_p.setPen(m_state.pen);
    m_p.setBrush(fill ? m_state.brush : QBrush(Qt::NoBrush));
    m_p.drawPath(p);
    m_drew = true;
}

// closed decides two things, whether the last point is joined to the first and whether the inside
// is filled. Fewer than two points draw nothing.
void Player::polygon(const QPolygonF &points, bool closed)
{
    if (points.size() < 2)
        return;
    QPainterPath path;
    path.addPolygon(points);
    if (closed)
        path.closeSubpath();
    strokeAndFill(path, closed);
}

// The polygons share one path so that the fill rule sees them together: under the odd-even rule a
// square inside another is a hole. Painted one after the other, the inner one would be filled in.
void Player::polyPolygon(const std::vector<QPolygonF> &polygons)
{
    QPainterPath path;
    for (const QPolygonF &points : polygons) {
        if (points.size() < 2)
            continue;
        path.addPolygon(points);
        path.closeSubpath();
    }
    strokeAndFill(path, true);
}

// start and end need not lie on the ellipse; just their directions from its centre count. A box
// without width or height draws nothing.
void Player::arc(const QRectF &box, QPointF start, QPointF end, int kind)
{
    const QRectF r = box.normalized();
    if (r.width() <= 0 || r.height() <= 0)
        return;
    // Angles of the radials through the two points, drawn counter-clockwise as GDI does by default.
    const QPointF c = r.center();
    // Weighting y by the width and x by the height measures the angle as if the ellipse were a
    // circle, as Qt's arcs do; the minus allows for y growing downwards. In a box 200 by 100
    // around the origin, (100, -50) gives atan2(10000, 10000), or 45 degrees, though the line to
    // it rises by about 27.
    auto angle = [&](QPointF pt) {
        return std::atan2(-(pt.y() - c.y()) * r.width(), (pt.x() - c.x()) * r.height()) * 180.0 / M_PI;
    };
    const double a0 = angle(start);
    double sweep = angle(end) - a0;
    // Keeps the arc counter-clockwise: from 170 to -170 degrees the difference of -340 becomes 20.
    // Equal directions give 0 and so the full 360.
    if (sweep <= 0)
        sweep += 360;
    QPainterPath path;
    // arcTo draws the line from the centre to the arc's start by itself, and closing the figure
    // adds the second radial. A chord is closed straight from end to start.
    if (kind == 2) {
        path.moveTo(c);
        path.arcTo(r, a0, sweep);
        path.closeSubpath();
    } else {
        path.arcMoveTo(r, a0);
        path.arcTo(r, a0, sweep);
        if (kind == 1)
            path.closeSubpath();
    }
    strokeAndFill(path, kind != 0);
}

// Strings are not added to a path, so while one is being recorded they are left out.
void Player::text(QPointF at, const QString &string, const std::vector<double> &dx)
{
    if (string.isEmpty() || m_inPath)
        return;
    // Charged before the checks below, so strings that end up not being drawn count too.
    m_textChars += string.size();
    const QTransform t = logicalToImage();
    if (m_textChars > kMaxTextChars || !reasonable(QRectF(at, QSizeF(1, 1))))
        return;
    // Text stands upright whichever way the mapping turns the axes: it is laid out in the image's
    // pixels, its height scaled as the picture is.
    const GdiObject &f = m_state.font;
    // The determinant is the scale of areas, its root the mean scale of lengths: factors of 2 and
    // 8 give 4.
    const double scale = std::sqrt(std::abs(t.determinant()));
    // A cell is taller than its characters, so a positive height is reduced: at scale 2, -20 gives
    // 40 pixels and 20 gives 34. A height of 0 counts as 12 units.
    const double height = std::abs(f.fontHeight ? f.fontHeight : 12) * scale * (f.fontHeight > 0 ? 0.85 : 1.0);
    // Written as a negated comparison so that a height that is not a number is turned down as
    // well.
    if (!(height >= 0.5) || height > 4 * std::max(m_size.width(), m_size.height()))
        return;
    QFont font = f.font;
    font.setPixelSize(std::max(1, int(std::lround(height))));
    const QFontMetricsF metrics(font);
    // The file's own advances place the characters where its font put them, whatever font stands in.
    const bool placed = dx.size() >= std::size_t(string.size());
    // Pixels to a logical unit along the x axis. Where that axis maps straight onto the vertical,
    // m11 is 0 and the mean scale replaces it; otherwise the characters would pile up at one
    // point.
    const double unit = std::abs(t.m11()) > 0 ? std::abs(t.m11()) : scale;
    double width = 0;
    if (placed) {
        for (qsizetype i = 0; i < string.size(); ++i)
            width += dx[std::size_t(i)] * unit;
    } else {
        width = metrics.horizontalAdvance(string);
    }
    QPointF origin = t.map((m_state.textAlign & 1) ? m_state.current : at); // TA_UPDATECP
    // TA_CENTER, 6, contains the bit of TA_RIGHT, 2, so the field is compared as a whole and not
    // bit by bit. The vertical field below is alike, with 24 for the baseline and 8 for the
    // bottom.
    switch (m_state.textAlign & 6) {
    case 6: origin.rx() -= width / 2; break; // TA_CENTER
    case 2: origin.rx() -= width; break;     // TA_RIGHT
    default: break;
    }
    switch (m_state.textAlign & 24) {
    case 24: break;                                // TA_BASELINE
    case 8: origin.ry() -= metrics.descent(); break; // TA_BOTTOM
    // drawText takes the baseline, so text hung from its top edge moves down by the ascent.
    default: origin.ry() += metrics.ascent(); break; // TA_TOP
    }
    // width is in pixels and the current position in logical units, hence the division: 60 pixels
    // at a scale of 2 move it by 30. This has to follow the calculation of origin, which starts
    // from the old position.
    if ((m_state.textAlign & 1) && scale > 0)
        m_state.current += QPointF(width / std::abs(t.m11() ? t.m11() : scale), 0);
    // From here on coordinates are image pixels. The restore at the end brings back the painter's
    // transform, font and pen.
    m_p.save();
    m_p.resetTransform();
    // Escapement counts counter-clockwise, while Qt turns clockwise for positive angles where y
    // grows downwards, hence the minus.
    if (f.escapement != 0) {
        const QPointF pivot = t.map(at);
        m_p.translate(pivot);
        m_p.rotate(-f.escapement);
        m_p.translate(-pivot);
    }
    m_p.setFont(font);
    // Painted before the characters, which it would otherwise cover, and inside the rotation, so
    // that it turns with them.
    if (m_state.opaque)
        m_p.fillRect(QRectF(origin.x(), origin.y() - metrics.ascent(), width, metrics.height()), m_state.bkColor);
    m_p.setPen(m_state.textColor);
    if (placed) {
        double x = origin.x();
        // dx has one entry for each UTF-16 unit. The two halves of a surrogate pair must go into
        // one drawText call to form a character, and both of their advances are then added.
        for (qsizetype i = 0; i < string.size(); ++i) {
            const bool pair = string.at(i).isHighSurrogate() && i + 1 < string.size();
            m_p.drawText(QPointF(x, origin.y()), string.mid(i, pair ? 2 : 1));
            x += dx[std::size_t(i)] * unit;
            if (pair) {
                ++i;
                x += dx[std::size_t(i)] * unit;
            }
        }
    } else {
        m_p.drawText(origin, string);
    }
    m_p.restore();
    m_drew = true;
}

// from is the first point to use: 0 when the path stands at the current position, 1 when points[0]
// was already its start. Curves take three points at a time and leave a remainder out: with 6
// points and from 1, points 1 to 3 make a curve and 4 and 5 are ignored.
void Player::segments(QPainterPath &path, const QPolygonF &points, int from, bool bezier)
{
    if (bezier) {
        for (int i = from; i + 2 < points.size(); i += 3)
            path.cubicTo(points[i], points[i + 1], points[i + 2]);
    } else {
        for (int i = from; i < points.size(); ++i)
            path.lineTo(points[i]);
    }
}

void Player::bitmap(const QRectF &dest, const QByteArray &dib, QRectF source)
{
    if (m_inPath || dest.isEmpty() || !reasonable(dest))
        return;
    QImage image = decodeDib(dib);
    if (image.isNull())
        return;
    // Widened before the multiplication: 50,000 by 50,000 does not fit an int.
    m_bitmapPixels += qint64(image.width()) * image.height();
    if (m_bitmapPixels > kMaxBitmapPixels)
        return;
    // An empty source stands for the whole bitmap.
    if (source.isEmpty())
        source = QRectF(QPointF(0, 0), image.size());
    apply();
    m_p.drawImage(dest, image, source);
    m_drew = true;
}

// Paints the area without an outline and, unlike strokeAndFill, adds nothing to a path being
// recorded. A null brush returns before m_drew is set, so it does not count as drawing.
void Player::fillRect(const QRectF &rect, const QBrush &brush)
{
    if (m_inPath || rect.isEmpty() || !reasonable(rect) || brush.style() == Qt::NoBrush)
        return;
    apply();
    m_p.fillRect(rect, brush);
    m_drew = true;
}

// Takes the path in image coordinates. Qt passes a clip path through the painter's current
// transform, so that is reset first; a mapping left from the last shape would be applied a second
// time. The copy in the state lets restore() set the clip again.
void Player::setClip(const QPainterPath &imagePath)
{
    m_state.clipped = true;
    m_state.clip = imagePath;
    m_p.resetTransform();
    m_p.setClipPath(imagePath);
}

// Mapped as a path and not as a rectangle, because a world transform can turn or slant it. Being
// stored in image coordinates, the result stays put when the mapping changes later.
void Player::intersectClip(const QRectF &logical)
{
    const QPainterPath rect = logicalToImage().map([&] {
        QPainterPath p;
        p.addRect(logical.normalized());
        return p;
    }());
    setClip(m_state.clipped ? m_state.clip.intersected(rect) : rect);
}

void Player::save()
{
    if (int(m_saved.size()) < kMaxSavedStates)
        m_saved.push_back(m_state);
}

void Player::restore(int relative)
{
    // -1 is the state saved last; a positive number counts from the first.
    const int n = int(m_saved.size());
    // With three states saved, -1 gives index 2, -2 index 1, and 1 index 0. A relative of 0 gives
    // -1 and is ignored, like other numbers outside the stack.
    const int index = relative < 0 ? n + relative : relative - 1;
    if (index < 0 || index >= n)
        return;
    m_state = m_saved[std::size_t(index)];
    // Drops the restored state itself and those saved after it.
    m_saved.resize(std::size_t(index));
    // The painter holds a clip of its own, which must be set to match the restored state. Pen,
    // brush, font and mapping need nothing here, as they are handed over when something is drawn.
    m_p.resetTransform();
    if (m_state.clipped)
        m_p.setClipPath(m_state.clip);
    else
        m_p.setClipping(false);
}

// --- Objects -----------------------------------------------------------------------------------------

GdiObject Player::pen(int style, double width, QColor color) const
{
    // style packs three fields: the dash pattern in the low four bits, the cap in 0xF00 and the
    // join in 0xF000. So 0x2201 is a dashed line with flat caps and mitred joins. Patterns without
    // a case here are drawn solid.
    GdiObject o;
    o.kind = GdiObject::Pen;
    if ((style & 0xF) == 5) { // PS_NULL
        o.pen = QPen(Qt::NoPen);
        return o;
    }
    // Width 0 is one pixel wide whatever the scale.
    o.pen = QPen(color, width > 0 ? std::min(width, 1e6) : 0);
    switch (style & 0xF) {
    case 1: o.pen.setStyle(Qt::DashLine); break;
    case 2: o.pen.setStyle(Qt::DotLine); break;
    case 3: o.pen.setStyle(Qt::DashDotLine); break;
    case 4: o.pen.setStyle(Qt::DashDotDotLine); break;
    default: break;
    }
    switch (style & 0xF00) {
    case 0x100: o.pen.setCapStyle(Qt::SquareCap); break;
    case 0x200: o.pen.setCapStyle(Qt::FlatCap); break;
    default: o.pen.setCapStyle(Qt::RoundCap); break;
    }
    switch (style & 0xF000) {
    case 0x1000: o.pen.setJoinStyle(Qt::BevelJoin); break;
    case 0x2000: o.pen.setJoinStyle(Qt::MiterJoin); break;
    default: o.pen.setJoinStyle(Qt::RoundJoin); break;
    }
    return o;
}

GdiObject Player::brush(int style, QColor color, int hatch) const
{
    GdiObject o;
    o.kind = GdiObject::Brush;
    switch (style) {
    case 0: o.brush = QBrush(color); break; // BS_SOLID
    case 1: o.brush = QBrush(Qt::NoBrush); break; // BS_NULL
    case 2: { // BS_HATCHED
        // Indexed by GDI's hatch numbers 0 to 5. A number outside them gives a solid fill of the
        // same colour instead of reading past the table.
        static constexpr Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                     Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        o.brush = QBrush(color, hatch >= 0 && hatch < 6 ? hatches[hatch] : Qt::SolidPattern);
        break;
    }
    default: o.brush = QBrush(QColor(0xC0, 0xC0, 0xC0)); break; // patterns: a plain grey stands for them
    }
    return o;
}

// The state takes a copy, so an object deleted from its table while selected goes on being used. A
// free slot or an object of kind Other changes nothing.
void Player::select(const GdiObject &object)
{
    switch (object.kind) {
    case GdiObject::Pen: m_state.pen = object.pen; break;
    case GdiObject::Brush: m_state.brush = object.brush; break;
    case GdiObject::Font: m_state.font = object; break;
    default: break;
    }
}

void Player::selectStock(quint32 index)
{
    // The top bit only marks the handle as a stock object and is masked off to leave its number.
    switch (index & 0x7FFFFFFF) {
    case 0: m_state.brush = QBrush(Qt::white); break;
    case 1: m_state.brush = QBrush(QColor(0xC0, 0xC0, 0xC0)); break;
    case 2: m_state.brush = QBrush(QColor(0x80, 0x80, 0x80)); break;
    case 3: m_state.brush = QBrush(QColor(0x40, 0x40, 0x40)); break;
    case 4: m_state.brush = QBrush(Qt::black); break;
    case 5: m_state.brush = QBrush(Qt::NoBrush); break;
    case 6: m_state.pen = QPen(Qt::white, 0); break;
    case 7: m_state.pen = QPen(Qt::black, 0); break;
    case 8: m_state.pen = QPen(Qt::NoPen); break;
    default: break; // fonts and palettes: the current font stays
    }
}

// --- WMF ---------------------------------------------------------------------------------------------

QString ansiText(const uchar *bytes, qsizetype n, int charset)
{
    // A code page is built the first time it is needed and kept for later strings.
    static std::map<int, std::unique_ptr<RtfCodePage>> pages;
    const int forCharset = RtfCodePage::codePageForCharset(charset);
    // Symbol text, and character sets for which no code page is known, are read as Windows-1252.
    const int cp = charset == 2 || !forCharset ? 1252 : forCharset;
    auto &page = pages[cp];
    if (!page)
        page = std::make_unique<RtfCodePage>(cp);
    QString out;
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        // A lead byte takes the next byte with it; one at the very end is converted alone. The
        // result can therefore be shorter than n, which matters to a caller that has one advance
        // per byte.
        if (page->isLead(bytes[i]) && i + 1 < n) {
            page->appendSequence(bytes + i, 2, out);
            ++i;
        } else {
            out.append(QChar(page->single(bytes[i])));
        }
    }
    if (charset == 2) {
        // Symbol fonts: their characters sit at U+F000 and up, where the fonts have them.
        for (QChar &c : out)
            if (c.unicode() >= 0x20 && c.unicode() < 0x100)
                c = QChar(char16_t(0xF000 + c.unicode()));
    }
    return out;
}

bool Player::playWmf(const QByteArray &data)
{
    // Returns false when the header is not a WMF's. Data that stops without an end record, or at a
    // record with an impossible size, still gives what was drawn up to there.
    Bytes all(reinterpret_cast<const uchar *>(data.constData()), data.size());
    qsizetype pos = 0;
    if (all.u32(0) == 0x9AC6CDD7) {
        // The placeable header: the picture's box in logical units.
        const double l = all.s16(6), t = all.s16(8), r = all.s16(10), b = all.s16(12);
        // Not normalized on purpose of the mapping: a bottom smaller than the top gives a negative
        // height, and logicalToImage then turns the y axis round.
        m_placeable = QRectF(QPointF(l, t), QPointF(r, b));
        pos = 22;
    }
    const quint16 type = all.u16(pos), headerWords = all.u16(pos + 2);
    if ((type != 1 && type != 2) || headerWords != 9)
        return false;
    const int objects = std::min<int>(all.u16(pos + 10), kMaxObjects);
    // The slots are made beforehand because a WMF does not write an object's number into the
    // record that creates it; the number follows from the slot taken.
    m_wmfObjects.assign(std::size_t(objects), GdiObject());
    // The header is nine 16-bit words long.
    pos += 18;
    for (int n = 0; n < kMaxRecords && all.has(pos, 6); ++n) {
        const quint32 words = all.u32(pos);
        // Sizes are in words, and the smallest record has three: two for the size, one for the
        // function. A size of 0 would keep the loop in place. The doubling is done in 64 bits
        // because 0x80000000 words would wrap round to 0 bytes in 32.
        if (words < 3 || qint64(words) * 2 > all.size() - pos)
            break; // a record past the end: the file ends here
        const Bytes r = all.sub(pos, qsizetype(words) * 2);
        // Moved on before the switch, so that leaving a case early still leads to the next record.
        pos += qsizetype(words) * 2;
        const quint16 function = r.u16(4);
        // Parameters are 16-bit words from offset 6; most are given last to first.
        auto w = [&](int i) { return double(r.s16(6 + 2 * i)); };
        // The words from i on are bottom, right, top, left. The corners may be the other way
        // round, so the result is normalized before it is used as a shape or a clip.
        auto rectAt = [&](int i) { return QRectF(QPointF(w(i + 3), w(i + 2)), QPointF(w(i + 1), w(i))); };
        switch (function) {
        case 0x0000: return m_drew; // META_EOF
        case 0x020B: m_state.windowOrg = QPointF(w(1), w(0)); break; // SETWINDOWORG
        case 0x020C:                                                   // SETWINDOWEXT
            m_state.windowExt = QSizeF(w(1), w(0));
            m_state.windowSet = true;
            break;
        case 0x0103: m_state.mapMode = int(w(0)); break;
        case 0x0102: m_state.opaque = w(0) == 2; break;
        case 0x0201: m_state.bkColor = colorRef(r.u32(6)); break;
        case 0x0209: m_state.textColor = colorRef(r.u32(6)); break;
        case 0x012E: m_state.textAlign = int(r.u16(6)); break;
        case 0x0106: m_state.fillRule = w(0) == 2 ? Qt::WindingFill : Qt::OddEvenFill; break;
        case 0x001E: save(); break;
        case 0x0127: restore(int(w(0))); break;
        case 0x02FA: // CREATEPENINDIRECT
        case 0x02FC: // CREATEBRUSHINDIRECT
        case 0x02FB: // CREATEFONTINDIRECT
        case 0x00F7: // CREATEPALETTE
        case 0x01F9: // CREATEPATTERNBRUSH
        case 0x0142: // DIBCREATEPATTERNBRUSH
        case 0x06FF: { // CREATEREGION
            GdiObject o;
            if (function == 0x02FA) {
                // The width is a point whose y is not used, so the colour starts at 12 and not at
                // 10.
                o = pen(r.u16(6), r.s16(8), colorRef(r.u32(12)));
            } else if (function == 0x02FC) {
                o = brush(r.u16(6), colorRef(r.u32(8)), r.u16(12));
            } else if (function == 0x02FB) {
                o.kind = GdiObject::Font;
                o.fontHeight = r.s16(6);
                // Stored in tenths of a degree: 900 is 90 degrees.
                o.escapement = r.s16(10) / 10.0;
                // Reduced to two weights: 700 is bold, 500 normal.
                const int weight = r.s16(14);
                o.font.setWeight(weight >= 600 ? QFont::Bold : QFont::Normal);
                o.font.setItalic(r.has(16, 1) && *r.at(16));
                o.font.setUnderline(r.has(17, 1) && *r.at(17));
                o.font.setStrikeOut(r.has(18, 1) && *r.at(18));
                o.charset = r.has(19, 1) ? *r.at(19) : 1;
                QByteArray face;
                // The name ends at its first zero byte, after 32 bytes or with the record,
                // whichever comes first.
                for (qsizetype i = 24; i < r.size() && i < 24 + 32 && *r.at(i); ++i)
                    face.append(char(*r.at(i)));
                if (!face.isEmpty())
                    o.font.setFamilies({QString::fromLatin1(face)});
            } else if (function == 0x0142) {
                // Style 3 leads to the plain grey in brush(); the pattern's bitmap is not decoded
                // and the colour given here has no effect.
                o = brush(3, Qt::gray, 0);
            } else {
                // Palettes, regions and the like draw nothing but must take a slot. Without that,
                // the objects created after them would get lower numbers than the file's select
                // records use.
                o.kind = GdiObject::Other;
            }
            // The object takes the first free slot of the table.
            for (GdiObject &slot : m_wmfObjects) {
                // Deleting sets a slot back to None, so its number is given out again: with 0 to 3
                // in use and 1 deleted, the next object becomes 1. When the table is full the
                // object is dropped.
                if (slot.kind == GdiObject::None) {
                    slot = o;
                    break;
                }
            }
            break;
        }
        case 0x012D: { // SELECTOBJECT
            const quint16 i = r.u16(6);
            if (i < m_wmfObjects.size())
                select(m_wmfObjects[i]);
            break;
        }
        case 0x01F0: { // DELETEOBJECT
            const quint16 i = r.u16(6);
            if (i < m_wmfObjects.size())
                m_wmfObjects[i] = GdiObject();
            break;
        }
        case 0x0214: m_state.current = QPointF(w(1), w(0)); break; // MOVETO
        case 0x0213: {                                               // LINETO
            const QPointF to(w(1), w(0));
            if (spendPoints(2))
                polygon(QPolygonF{m_state.current, to}, false);
            // Moves on even when the line was not drawn, because the next line starts here.
            m_state.current = to;
            break;
        }
        case 0x041B: // RECTANGLE
            if (spendPoints(4)) {
                QPainterPath path;
                path.addRect(rectAt(0).normalized());
                strokeAndFill(path, true);
            }
            break;
        case 0x061C: // ROUNDRECT
            if (spendPoints(16)) {
                QPainterPath path;
                // The record gives the full width and height of the corner's ellipse, Qt wants the
                // radii: 20 by 10 becomes 10 and 5.
                path.addRoundedRect(rectAt(2).normalized(), std::abs(w(1)) / 2, std::abs(w(0)) / 2);
                strokeAndFill(path, true);
            }
            break;
        case 0x0418: // ELLIPSE
            if (spendPoints(16)) {
                QPainterPath path;
                path.addEllipse(rectAt(0).normalized());
                strokeAndFill(path, true);
            }
            break;
        case 0x0817: // ARC
        case 0x081A: // PIE
        case 0x0830: // CHORD
            // Last to first again: the end point comes before the start point, and the box after
            // both.
            if (spendPoints(16))
                arc(rectAt(4), QPointF(w(3), w(2)), QPointF(w(1), w(0)),
                    function == 0x0817 ? 0 : function == 0x0830 ? 1 : 2);
            break;
        case 0x0324: // POLYGON
        case 0x0325: { // POLYLINE
            const int count = r.u16(6);
            // The points must fit in the record before they are charged or read, so a false count
            // costs nothing.
            if (!r.has(8, qsizetype(count) * 4) || !spendPoints(count))
                break;
            QPolygonF points;
            points.reserve(count);
            for (int i = 0; i < count; ++i)
                points << QPointF(r.s16(8 + 4 * i), r.s16(10 + 4 * i));
            polygon(points, function == 0x0324);
            break;
        }
        case 0x0538: { // POLYPOLYGON
            const int polys = r.u16(6);
            // The counts of the polygons come first, then their points without gaps, so at has to
            // move on by each polygon's length.
            qsizetype at = 8 + qsizetype(polys) * 2;
            if (!r.has(8, qsizetype(polys) * 2))
                break;
            std::vector<QPolygonF> polygons;
            for (int k = 0; k < polys; ++k) {
                const int count = r.u16(8 + 2 * k);
                // Leaves just the inner loop: the polygons read before a bad one are still drawn.
                if (!r.has(at, qsizetype(count) * 4) || !spendPoints(count))
                    break;
                QPolygonF points;
                for (int i = 0; i < count; ++i)
                    points << QPointF(r.s16(at + 4 * i), r.s16(at + 2 + 4 * i));
                at += qsizetype(count) * 4;
                polygons.push_back(std::move(points));
            }
            polyPolygon(polygons);
            break;
        }
        case 0x0521: { // TEXTOUT
            const int count = r.u16(6);
            if (!r.has(8, count))
                break;
            // The string is padded to an even length, so 5 characters take 6 bytes. The position
            // follows it, y before x.
            const qsizetype after = 8 + ((count + 1) & ~1);
            text(QPointF(r.s16(after + 2), r.s16(after)), ansiText(r.at(8), count, m_state.font.charset));
            break;
        }
        case 0x0A32: { // EXTTEXTOUT
            const QPointF at(w(1), w(0));
            const int count = r.u16(10);
            const int options = r.u16(12);
            qsizetype textAt = 14;
            QRectF opaque;
            // The rectangle is present for opaque as well as for clipped text, so its 8 bytes are
            // skipped in both cases, though just the opaque one is filled.
            if (options & 0x0006) {
                if (options & 0x0002) // ETO_OPAQUE
                    opaque = QRectF(QPointF(r.s16(14), r.s16(16)), QPointF(r.s16(18), r.s16(20))).normalized();
                textAt += 8;
            }
            if (!r.has(textAt, count))
                break;
            if (!opaque.isNull() && reasonable(opaque)) {
                apply();
                m_p.fillRect(opaque, m_state.bkColor);
            }
            const QString string = ansiText(r.at(textAt), count, m_state.font.charset);
            // The advances follow the (padded) string, one per byte.
            std::vector<double> dx;
            const qsizetype dxAt = textAt + ((count + 1) & ~1);
            // When double-byte characters have made the string shorter than its bytes, the
            // advances no longer match the characters and the font's widths are used.
            if (r.has(dxAt, qsizetype(count) * 2) && string.size() == count) {
                for (int i = 0; i < count; ++i)
                    dx.push_back(r.s16(dxAt + 2 * i));
            }
            text(at, string, dx);
            break;
        }
        case 0x0B41:   // DIBSTRETCHBLT
        case 0x0F43:   // STRETCHDIB
        case 0x0940: { // DIBBITBLT
            // Parameters: the raster operation, then source and destination boxes, then the DIB.
            const int first = function == 0x0F43 ? 3 : 2;
            QRectF source, dest;
            qsizetype dibAt;
            // This record has one size for both boxes, as it copies without scaling; the other two
            // give source and destination a size each.
            if (function == 0x0940) {
                const double h = w(first + 2), wd = w(first + 3);
                source = QRectF(w(first + 1), w(first), wd, h);
                dest = QRectF(w(first + 5), w(first + 4), wd, h);
                dibAt = 6 + 2 * (first + 6);
            } else {
                source = QRectF(w(first + 3), w(first + 2), w(first + 1), w(first));
                dest = QRectF(w(first + 7), w(first + 6), w(first + 5), w(first + 4));
                dibAt = 6 + 2 * (first + 8);
            }
            // Needs more than the 40 bytes of a bitmap header. A record that carries no bitmap
            // ends here too.
            if (r.size() > dibAt + 40)
                bitmap(dest.normalized(), QByteArray(reinterpret_cast<const char *>(r.at(dibAt)), r.size() - dibAt),
                       source);
            break;
        }
        case 0x061D: // PATBLT
            // The raster operation in the first two words is not looked at; the current brush
            // fills the box.
            fillRect(QRectF(w(5), w(4), w(3), w(2)).normalized(), m_state.brush);
            break;
        case 0x0416: intersectClip(rectAt(0)); break; // INTERSECTCLIPRECT
        default: break; // escapes, palettes, raster modes, regions: nothing to draw
        }
    }
    return m_drew;
}

// --- EMF ---------------------------------------------------------------------------------------------

bool Player::playEmf(const QByteArray &data)
{
    Bytes all(reinterpret_cast<const uchar *>(data.constData()), data.size());
    if (all.u32(0) != 1 || all.u32(40) != 0x464D4520) // EMR_HEADER and " EMF"
        return false;
    // The right and bottom edges are inclusive, hence the 1: from 0 to 99 is 100 units wide.
    const QRectF bounds(QPointF(all.s32(8), all.s32(12)), QPointF(all.s32(16) + 1, all.s32(20) + 1));
    const QRectF frame(QPointF(all.s32(24), all.s32(28)), QPointF(all.s32(32), all.s32(36))); // 0.01 mm
    const double devW = all.s32(72), devH = all.s32(76), mmW = all.s32(80), mmH = all.s32(84);
    // Sizes that are zero or negative leave the 96 dots to the inch in place.
    if (devW > 0 && devH > 0 && mmW > 0 && mmH > 0) {
        m_pixelsPerMm[0] = devW / mmW;
        m_pixelsPerMm[1] = devH / mmH;
    }
    // Hundredths of a millimetre to device pixels: at 4 pixels to the millimetre, 5000 is 50 mm or
    // 200 pixels.
    m_deviceFrame = QRectF(QPointF(frame.left() * 0.01 * m_pixelsPerMm[0], frame.top() * 0.01 * m_pixelsPerMm[1]),
                           QPointF(frame.right() * 0.01 * m_pixelsPerMm[0], frame.bottom() * 0.01 * m_pixelsPerMm[1]));
    // The bounds are in device units already and need no conversion. If they are empty too,
    // logicalToImage gives its all-zero transform and nothing is drawn.
    if (m_deviceFrame.width() <= 0 || m_deviceFrame.height() <= 0)
        m_deviceFrame = bounds.normalized();
    // The header is itself the first record, so the walk starts at 0 and passes over it in the
    // default case.
    qsizetype pos = 0;
    for (int n = 0; n < kMaxRecords && all.has(pos, 8); ++n) {
        const quint32 type = all.u32(pos), size = all.u32(pos + 4);
        // Sizes are in bytes here, multiples of 4, and include the 8 bytes of type and size. A
        // size of 0 would keep the loop in place.
        if (size < 8 || size % 4 || qint64(size) > all.size() - pos)
            break;
        const Bytes r = all.sub(pos, qsizetype(size));
        pos += qsizetype(size);
        auto pointl = [&](qsizetype at) { return QPointF(r.s32(at), r.s32(at + 4)); };
        auto rectl = [&](qsizetype at) { return QRectF(pointl(at), pointl(at + 8)); };
        // The polygons of a record with 32-bit points or 16-bit ones, at offset 28 after bounds and count.
        auto points = [&](qsizetype at, bool small, qint64 count, QPolygonF &out) {
            const qsizetype each = small ? 4 : 8;
            // The bytes are checked before the budget, so a count the record cannot hold is not
            // charged, and the reserve below stays within the size of the data.
            if (count < 0 || !r.has(at, count * each) || !spendPoints(count))
                return false;
            out.reserve(qsizetype(count));
            for (qint64 i = 0; i < count; ++i) {
                const qsizetype p = at + qsizetype(i) * each;
                out << (small ? QPointF(r.s16(p), r.s16(p + 2)) : pointl(p));
            }
            return true;
        };
        switch (type) {
        case 14: return m_drew; // EMR_EOF
        case 9: m_state.windowExt = QSizeF(r.s32(8), r.s32(12)); break;
        case 10: m_state.windowOrg = pointl(8); break;
        case 11: m_state.viewportExt = QSizeF(r.s32(8), r.s32(12)); break;
        case 12: m_state.viewportOrg = pointl(8); break;
        case 17: m_state.mapMode = int(r.u32(8)); break;
        case 18: m_state.opaque = r.u32(8) == 2; break;
        case 19: m_state.fillRule = r.u32(8) == 2 ? Qt::WindingFill : Qt::OddEvenFill; break;
        case 22: m_state.textAlign = int(r.u32(8)); break;
        case 24: m_state.textColor = colorRef(r.u32(8)); break;
        case 25: m_state.bkColor = colorRef(r.u32(8)); break;
        case 33: save(); break;
        case 34: restore(r.s32(8)); break;
        case 35: // SETWORLDTRANSFORM
        case 36: { // MODIFYWORLDTRANSFORM
            const QTransform x(r.f32(8), r.f32(12), r.f32(16), r.f32(20), r.f32(24), r.f32(28));
            // SETWORLDTRANSFORM has no mode of its own and acts as mode 4, replace. Mode 1 resets
            // to the identity and ignores the matrix, which is why the check below leaves it out.
            const quint32 mode = type == 35 ? 4 : r.u32(32);
            if (mode != 1 && (!std::isfinite(x.determinant()) || std::abs(x.determinant()) < 1e-12))
                break; // one that folds the picture flat is not taken
            // Mode 2 applies the new matrix before the existing one, mode 3 after it. With a world
            // that shifts by 10 and a new scale of 2, an x of 5 becomes 5 * 2 + 10 = 20 in mode 2
            // and (5 + 10) * 2 = 30 in mode 3.
            if (mode == 1)
                m_state.world = QTransform();
            else if (mode == 2)
                m_state.world = x * m_state.world;
            else if (mode == 3)
                m_state.world = m_state.world * x;
            else if (mode == 4)
                m_state.world = x;
            break;
        }
        case 37: { // SELECTOBJECT
            const quint32 i = r.u32(8);
            // The top bit marks a stock object, which is in no table.
            if (i & 0x80000000) {
                selectStock(i);
            } else {
                const auto it = m_emfObjects.find(i);
                if (it != m_emfObjects.end())
                    select(it->second);
            }
            break;
        }
        case 40: m_emfObjects.erase(r.u32(8)); break; // DELETEOBJECT
        case 38:   // CREATEPEN
        case 95:   // EXTCREATEPEN
        case 39:   // CREATEBRUSHINDIRECT
        case 82:   // EXTCREATEFONTINDIRECTW
        case 94:   // CREATEDIBPATTERNBRUSHPT
        case 93: { // CREATEMONOBRUSH
            const quint32 handle = r.u32(8);
            if (handle >= quint32(kMaxObjects))
                break;
            GdiObject o;
            if (type == 38) {
                o = pen(int(r.u32(12)), r.s32(16), colorRef(r.u32(24)));
            } else if (type == 95) {
                // The pen's description starts at 28, after the offsets and sizes of a pattern
                // bitmap, which is not used. The word at 36, between width and colour, is the
                // brush style.
                o = pen(int(r.u32(28)), r.u32(32), colorRef(r.u32(40)));
                if ((r.u32(28) & 0xF0000) == 0) // a cosmetic pen is one pixel wide
                    o.pen.setWidthF(0);
            } else if (type == 39) {
                o = brush(int(r.u32(12)), colorRef(r.u32(16)), int(r.u32(20)));
            } else if (type == 82) {
                o.kind = GdiObject::Font;
                o.fontHeight = r.s32(12);
                o.escapement = r.s32(20) / 10.0;
                o.font.setWeight(r.s32(28) >= 600 ? QFont::Bold : QFont::Normal);
                o.font.setItalic(r.has(32, 1) && *r.at(32));
                o.font.setUnderline(r.has(33, 1) && *r.at(33));
                o.font.setStrikeOut(r.has(34, 1) && *r.at(34));
                o.charset = r.has(35, 1) ? *r.at(35) : 1;
                QString face;
                // At most 32 UTF-16 units, ended by a zero or by the end of the record.
                for (qsizetype i = 0; i < 32 && r.has(40 + 2 * i, 2) && r.u16(40 + 2 * i); ++i)
                    face.append(QChar(char16_t(r.u16(40 + 2 * i))));
                if (!face.isEmpty())
                    o.font.setFamilies({face});
            } else {
                o = brush(3, Qt::gray, 0);
            }
            // Takes the place of an object still held under the same handle.
            m_emfObjects[handle] = o;
            break;
        }
        case 27: // MOVETOEX
            m_state.current = pointl(8);
            if (m_inPath)
                m_path.moveTo(m_state.current);
            break;
        case 54: { // LINETO
            const QPointF to = pointl(8);
            if (m_inPath) {
                // Qt would start a line in an empty path at (0, 0), so the current position is put
                // in first.
                if (m_path.elementCount() == 0)
                    m_path.moveTo(m_state.current);
                m_path.lineTo(to);
            } else if (spendPoints(2)) {
                polygon(QPolygonF{m_state.current, to}, false);
            }
            m_state.current = to;
            break;
        }
        case 43: // RECTANGLE
        case 42: // ELLIPSE
        case 44: // ROUNDRECT
            if (spendPoints(16)) {
                QPainterPath path;
                const QRectF box = rectl(8).normalized();
                if (type == 43)
                    path.addRect(box);
                else if (type == 42)
                    path.addEllipse(box);
                else
                    path.addRoundedRect(box, std::abs(r.s32(24)) / 2.0, std::abs(r.s32(28)) / 2.0);
                strokeAndFill(path, true);
            }
            break;
        case 45: // ARC
        case 46: // CHORD
        case 47: // PIE
            if (spendPoints(16))
                arc(rectl(8), pointl(24), pointl(32), type == 45 ? 0 : type == 46 ? 1 : 2);
            break;
        case 3:  // POLYGON
        case 4:  // POLYLINE
        case 2:  // POLYBEZIER
        case 5:  // POLYBEZIERTO
        case 6:  // POLYLINETO
        case 86: // POLYGON16
        case 87: // POLYLINE16
        case 85: // POLYBEZIER16
        case 88: // POLYBEZIERTO16
        case 89: { // POLYLINETO16
            const bool small = type >= 85;
            // 2 bezier, 3 polygon, 4 polyline, 5 bezier to, 6 line to
            const int kind = small ? int(type) - 83 : int(type);
            QPolygonF pts;
            if (!points(28, small, r.u32(24), pts) || pts.isEmpty())
                break;
            const bool from = kind == 5 || kind == 6; // the figure goes on from the current point
            const bool bezier = kind == 2 || kind == 5;
            if (m_inPath) {
                // A record that goes on from the current position extends the open figure, the
                // others begin a new one. An empty path needs a start in either case.
                if (!from || m_path.elementCount() == 0)
                    m_path.moveTo(from ? m_state.current : pts.first());
                segments(m_path, pts, from ? 0 : 1, bezier);
                if (kind == 3)
                    m_path.closeSubpath();
            } else {
                QPainterPath path;
                path.moveTo(from ? m_state.current : pts.first());
                segments(path, pts, from ? 0 : 1, bezier);
                if (kind == 3)
                    path.closeSubpath();
                strokeAndFill(path, kind == 3);
            }
            // The other kinds leave the current position where it was.
            if (from)
                m_state.current = pts.last();
            break;
        }
        case 7:    // POLYPOLYLINE
        case 8:    // POLYPOLYGON
        case 90:   // POLYPOLYLINE16
        case 91: { // POLYPOLYGON16
            const bool small = type >= 90;
            const quint32 polys = r.u32(24);
            if (!r.has(32, qsizetype(polys) * 4))
                break;
            qsizetype at = 32 + qsizetype(polys) * 4;
            std::vector<QPolygonF> polygons;
            for (quint32 k = 0; k < polys; ++k) {
                QPolygonF pts;
                const quint32 count = r.u32(32 + 4 * qsizetype(k));
                if (!points(at, small, count, pts))
                    break;
                at += qsizetype(count) * (small ? 4 : 8);
                polygons.push_back(std::move(pts));
            }
            // Polygons are drawn as one shape so that holes come out; polylines stay open and are
            // stroked one by one.
            if (type == 8 || type == 91) {
                polyPolygon(polygons);
            } else {
                for (const QPolygonF &pts : polygons)
                    polygon(pts, false);
            }
            break;
        }
        case 59: m_inPath = true; m_path = QPainterPath(); break; // BEGINPATH
        case 60: m_inPath = false; break;                          // ENDPATH
        case 61: m_path.closeSubpath(); break;                     // CLOSEFIGURE
        case 68: m_inPath = false; m_path = QPainterPath(); break; // ABORTPATH
        case 62: // FILLPATH
        case 63: // STROKEANDFILLPATH
        case 64: { // STROKEPATH
            // Recording must be off before strokeAndFill is called, or it would add the path to
            // itself instead of painting it.
            m_inPath = false;
            const QPen pen = m_state.pen;
            // FILLPATH draws no outline, so the pen is swapped out for this one call and put back
            // after it.
            if (type == 62)
                m_state.pen = QPen(Qt::NoPen);
            strokeAndFill(m_path, type != 64);
            m_state.pen = pen;
            m_path = QPainterPath();
            break;
        }
        case 67: // SELECTCLIPPATH
            // The path is mapped with the transform in force now; later changes of the mapping
            // leave the clip where it is.
            m_inPath = false;
            if (!m_path.isEmpty())
                setClip(logicalToImage().map(m_path));
            m_path = QPainterPath();
            break;
        case 30: intersectClip(rectl(8)); break; // INTERSECTCLIPRECT
        case 75: { // EXTSELECTCLIPRGN
            const quint32 bytes = r.u32(8), mode = r.u32(12);
            if (mode == 5 && bytes == 0) { // RGN_COPY with no region: no clipping
                m_state.clipped = false;
                m_p.setClipping(false);
                break;
            }
            // The region's rectangles are in device units.
            const quint32 count = r.u32(16 + 8);
            if (!r.has(16 + 32, qsizetype(std::min<quint32>(count, 4096)) * 16))
                break;
            QPainterPath region;
            // With an identity world, MM_TEXT and zero origins in the state, logicalToImage is
            // left with just the step from device units to the image. The real state is put back
            // before anything else reads it.
            const QTransform toImage = [&] {
                DcState saved = m_state;
                m_state.world = QTransform();
                m_state.mapMode = 1;
                m_state.windowOrg = m_state.viewportOrg = QPointF();
                const QTransform t = logicalToImage();
                m_state = saved;
                return t;
            }();
            for (quint32 i = 0; i < std::min<quint32>(count, 4096); ++i)
                region.addRect(toImage.mapRect(rectl(48 + 16 * qsizetype(i))));
            // Intersecting with no clip at all gives the region itself, so mode 1 without a clip
            // ends in the branch for a copy.
            if (mode == 1 && m_state.clipped) // RGN_AND
                setClip(m_state.clip.intersected(region));
            else if (mode == 5 || mode == 1)
                setClip(region);
            break;
        }
        case 83:   // EXTTEXTOUTA
        case 84: { // EXTTEXTOUTW
            const QPointF at = pointl(36);
            const quint32 count = r.u32(44), offset = r.u32(48), options = r.u32(52);
            const bool wide = type == 84;
            // Offsets in this record count from its start. The limit on count comes first, which
            // also keeps the product small.
            if (count > quint32(kMaxTextChars) || !r.has(offset, qsizetype(count) * (wide ? 2 : 1)))
                break;
            QString string;
            if (wide) {
                string.reserve(count);
                for (quint32 i = 0; i < count; ++i)
                    string.append(QChar(char16_t(r.u16(offset + 2 * i))));
            } else {
                string = ansiText(r.at(offset), count, m_state.font.charset);
            }
            QRectF opaque;
            if (options & 0x0002)
                opaque = rectl(56).normalized();
            if (!opaque.isNull() && reasonable(opaque)) {
                apply();
                m_p.fillRect(opaque, m_state.bkColor);
            }
            // The advances, one per character (two with ETO_PDY, the second for y), in logical units.
            std::vector<double> dx;
            const quint32 offDx = r.u32(72);
            // With ETO_PDY the entries are pairs, so the x advance of character 3 is at offDx +
            // 24; the y part is not used.
            const qsizetype step = (options & 0x2000) ? 8 : 4;
            if (offDx && r.has(offDx, qsizetype(count) * step) && (!wide || string.size() == qsizetype(count))) {
                for (quint32 i = 0; i < count; ++i)
                    dx.push_back(r.s32(offDx + step * i));
            }
            text(at, string, dx);
            break;
        }
        case 76:   // BITBLT
        case 77: { // STRETCHBLT
            const QRectF dest(r.s32(24), r.s32(28), r.s32(32), r.s32(36));
            const quint32 offBmi = r.u32(84), cbBmi = r.u32(88), offBits = r.u32(92), cbBits = r.u32(96);
            if (cbBmi == 0) {
                // No source: a fill with the brush (PATCOPY) or with black or white.
                const quint32 rop = r.u32(40);
                fillRect(dest.normalized(), rop == 0x00000042   ? QBrush(Qt::black)
                                            : rop == 0x00FF0062 ? QBrush(Qt::white)
                                                                : m_state.brush);
                break;
            }
            if (!r.has(offBmi, cbBmi) || !r.has(offBits, cbBits))
                break;
            // Header and pixels may lie apart in the record, while decodeDib takes one block, so
            // they are joined with the header first.
            QByteArray dib(reinterpret_cast<const char *>(r.at(offBmi)), cbBmi);
            dib.append(reinterpret_cast<const char *>(r.at(offBits)), cbBits);
            QRectF source(r.s32(44), r.s32(48), 0, 0);
            // BITBLT has no source size and copies one to one, so it takes the destination's.
            if (type == 77)
                source.setSize(QSizeF(r.s32(100), r.s32(104)));
            else
                source.setSize(dest.size());
            bitmap(dest.normalized(), dib, source.normalized());
            break;
        }
        case 81:   // STRETCHDIBITS
        case 80: { // SETDIBITSTODEVICE
            const quint32 offBmi = r.u32(48), cbBmi = r.u32(52), offBits = r.u32(56), cbBits = r.u32(60);
            if (!r.has(offBmi, cbBmi) || !r.has(offBits, cbBits) || cbBmi < 40)
                break;
            QByteArray dib(reinterpret_cast<const char *>(r.at(offBmi)), cbBmi);
            dib.append(reinterpret_cast<const char *>(r.at(offBits)), cbBits);
            const QRectF source(r.s32(32), r.s32(36), r.s32(40), r.s32(44));
            // SETDIBITSTODEVICE does not scale and has no destination size; the source's width and
            // height at 40 and 44 serve for it.
            const QRectF dest = type == 81 ? QRectF(r.s32(24), r.s32(28), r.s32(72), r.s32(76))
                                           : QRectF(r.s32(24), r.s32(28), r.s32(40), r.s32(44));
            bitmap(dest.normalized(), dib, type == 81 ? source.normalized() : QRectF());
            break;
        }
        default: break; // comments (never played), palettes, modes the drawing does not need
        }
    }
    return m_drew;
}

} // namespace

// Gives a null image when the size is not positive, the data is shorter than a WMF header's 18
// bytes, the image cannot be allocated, the header is not recognised or nothing was drawn. Callers
// can take null to mean that there is no picture to show.
QImage playMetafile(const QByteArray &data, bool enhanced, QSize size)
{
    if (size.width() <= 0 || size.height() <= 0 || data.size() < 18)
        return QImage();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return QImage();
    // A new QImage holds undefined pixels, so it must be cleared before painting; what the
    // metafile leaves bare stays transparent.
    image.fill(Qt::transparent);
    bool drew;
    {
        // The inner block ends the painter before the image is returned. The painter comes before
        // the player, which holds a reference to it, and so is destroyed after it.
        QPainter painter(&image);
        Player player(painter, size, enhanced);
        drew = enhanced ? player.playEmf(data) : player.playWmf(data);
    }
    return drew ? image : QImage();
}

} // namespace rtf
