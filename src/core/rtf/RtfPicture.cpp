/*
 * Decodes the bytes of one RTF picture, works out its size and registers it as an image resource
 * of a document. imageFormat drives the rest: it decodes by kind, derives the size in twips, draws
 * metafiles, applies the crop and falls back to a placeholder, so a format with a usable size
 * comes out even for damaged data. The original bytes and measures travel on the format as
 * properties, apart from the decoded image. Sizes must be taken before cropping, because they may
 * depend on the uncropped pixel count.
 */
#include "rtf/RtfPicture.h"

#include "rtf/Metafile.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace rtf {

namespace {

// Pictures larger than this many pixels are shown as a placeholder rather than decoded.
constexpr qint64 kMaxPixels = 40'000'000;
constexpr double kMaxDisplayPixels = 20000.0;
// Metafiles are drawn at their displayed size up to this many pixels a side; the layout scales the rest.
constexpr double kMaxMetafileSide = 2048.0;

// Asks for the size before decoding, so an oversized picture is refused before its pixels are
// allocated. An unknown size counts as a failure. The product is taken in 64 bits: 50000 by 50000
// would overflow an int.
QImage decodeChecked(const QByteArray &data, const char *format)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxPixels)
        return QImage();
    return reader.read();
}

} // namespace

// A DIB is a BMP file without its 14-byte file header.
QImage decodeDib(const QByteArray &dib)
{
    // The reads below reach up to byte 36, so this check must come first.
    if (dib.size() < 40)
        return QImage();
    const auto *p = reinterpret_cast<const uchar *>(dib.constData());
    const quint32 headerSize = qFromLittleEndian<quint32>(p);
    if (headerSize < 12 || headerSize > quint32(dib.size()))
        return QImage();
    quint32 paletteEntries = 0;
    if (headerSize >= 40) {
        const quint16 bits = qFromLittleEndian<quint16>(p + 14);
        const quint32 used = qFromLittleEndian<quint32>(p + 32);
        const quint32 compression = qFromLittleEndian<quint32>(p + 16);
        // A count of 0 means the full palette for the depth: 8 bits give 256 entries, so the bits
        // start at 14 + 40 + 1024 = 1078. At 24 bits there is none and they start at 54.
        paletteEntries = used ? std::min<quint32>(used, 256) : (bits <= 8 ? 1u << bits : 0);
        // Only the 40-byte header has its masks behind it; longer headers contain them.
        if (compression == 3 && headerSize == 40)
            paletteEntries = 3; // the three colour masks of BI_BITFIELDS
    }
    QByteArray bmp;
    bmp.reserve(dib.size() + 14);
    const quint32 offset = 14 + headerSize + paletteEntries * 4;
    // The bytes not set below stay zero, as the reserved fields require.
    uchar fileHeader[14] = {'B', 'M'};
    qToLittleEndian<quint32>(quint32(dib.size() + 14), fileHeader + 2);
    qToLittleEndian<quint32>(offset, fileHeader + 10);
    bmp.append(reinterpret_cast<const char *>(fileHeader), 14);
    bmp.append(dib);
    return decodeChecked(bmp, "BMP");
}

namespace {

// A device-dependent bitmap: rows of raw bits, top row first, each row padded to widthBytes.
QImage decodeDdb(const QByteArray &bits, int width, int height, int bpp, int widthBytes)
{
    if (width <= 0 || height <= 0 || qint64(width) * height > kMaxPixels)
        return QImage();
    QImage::Format format;
    switch (bpp) {
    case 1: format = QImage::Format_Mono; break;
    case 24: format = QImage::Format_BGR888; break;
    case 32: format = QImage::Format_RGB32; break;
    default: return QImage();
    }
    const qint64 rowBytes = (qint64(width) * bpp + 7) / 8;
    // Without a given width, rows are padded to an even number of bytes: 3 pixels at 24 bits take
    // 9, padded to 10.
    const qint64 stride = widthBytes > 0 ? widthBytes : ((rowBytes + 1) / 2) * 2;
    // Keeps every memcpy below inside the data, down to the last row.
    if (stride < rowBytes || stride * height > bits.size())
        return QImage();
    QImage image(width, height, format);
    if (image.isNull())
        return QImage();
    if (bpp == 1) {
        image.setColorCount(2);
        image.setColor(0, qRgb(0, 0, 0));
        image.setColor(1, qRgb(255, 255, 255));
    }
    // Row by row, because QImage pads its lines to 4 bytes and the source may not.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), bits.constData() + stride * y, std::size_t(rowBytes));
    return image;
}

} // namespace

// Each axis falls back on its own: goal, then extent, then decoded pixels. A metafile extent of
// 2540 (one inch) gives 1440 twips; a bitmap extent of 100 pixels gives 1500. A null image's size
// of -1 ends at the lower limit of 15 twips, one pixel.
QSizeF RtfPicture::goalTwips(const QSize &pixels) const
{
    double w = goalw > 0 ? goalw : 0;
    double h = goalh > 0 ? goalh : 0;
    const bool metafile = kind == PictureKind::Wmf || kind == PictureKind::Emf || kind == PictureKind::MacPict;
    if (w <= 0)
        w = picw > 0 ? (metafile ? picw * 1440.0 / 2540.0 : picw * kTwipsPerPixel) : pixels.width() * kTwipsPerPixel;
    if (h <= 0)
        h = pich > 0 ? (metafile ? pich * 1440.0 / 2540.0 : pich * kTwipsPerPixel) : pixels.height() * kTwipsPerPixel;
    return QSizeF(std::clamp(w, 15.0, kMaxDisplayPixels * kTwipsPerPixel),
                  std::clamp(h, 15.0, kMaxDisplayPixels * kTwipsPerPixel));
}

// A goal of 3000 twips cropped by 300 on both sides at 50 percent gives 1200 twips, or 80 pixels.
// A scale of 0 or less is ignored, and crops that eat up the whole goal end at one pixel.
QSizeF RtfPicture::displayTwips(const QSize &pixels) const
{
    const QSizeF goal = goalTwips(pixels);
    double w = goal.width() - cropl - double(cropr);
    double h = goal.height() - cropt - double(cropb);
    if (scalex > 0)
        w = w * scalex / 100.0;
    if (scaley > 0)
        h = h * scaley / 100.0;
    return QSizeF(std::clamp(w, 15.0, kMaxDisplayPixels * kTwipsPerPixel),
                  std::clamp(h, 15.0, kMaxDisplayPixels * kTwipsPerPixel));
}

QImage RtfPicture::placeholder(const QSizeF &pixels)
{
    // Drawn small and stretched by the format's size; a hostile size costs nothing.
    const QSize size(std::clamp(int(pixels.width()), 2, 256), std::clamp(int(pixels.height()), 2, 256));
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0xe8, 0xe8, 0xe8));
    QPainter painter(&image);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    painter.drawLine(0, 0, size.width() - 1, size.height() - 1);
    painter.drawLine(0, size.height() - 1, size.width() - 1, 0);
    return image;
}

QString uniquePictureName()
{
    static std::atomic<quint64> counter{0};
    return QStringLiteral("rtfpict%1").arg(++counter);
}

QTextImageFormat RtfPicture::imageFormat(QTextDocument *document, const QString &name) const
{
    QImage image;
    // Metafiles stay null here and are drawn below, once their size is known; the kinds left to
    // default end as the placeholder.
    switch (kind) {
    case PictureKind::Png: image = decodeChecked(data, "PNG"); break;
    case PictureKind::Jpeg: image = decodeChecked(data, "JPEG"); break;
    case PictureKind::Dib: image = decodeDib(data); break;
    case PictureKind::WBitmap: image = decodeDdb(data, picw, pich, bpp, widthBytes); break;
    default: break;
    }
    const QSizeF twips = displayTwips(image.isNull() ? QSize() : image.size());
    const QSizeF pixels(twips.width() / kTwipsPerPixel, twips.height() / kTwipsPerPixel);
    const QSizeF goal = goalTwips(image.isNull() ? QSize() : image.size());
    if (kind == PictureKind::Wmf || kind == PictureKind::Emf) {
        // Drawn at the size it shows at before cropping (scaled, at most kMaxMetafileSide a side), and
        // cropped like a bitmap.
        QSizeF full(goal.width() / kTwipsPerPixel * (scalex > 0 ? scalex : 100) / 100.0,
                    goal.height() / kTwipsPerPixel * (scaley > 0 ? scaley : 100) / 100.0);
        // One factor for both sides keeps the proportions: 4096 by 1024 is drawn at 2048 by 512.
        const double shrink = std::min(1.0, kMaxMetafileSide / std::max(full.width(), full.height()));
        const QSize size(std::max(1, int(std::lround(full.width() * shrink))),
                         std::max(1, int(std::lround(full.height() * shrink))));
        image = playMetafile(data, kind == PictureKind::Emf, size);
    }
    if (!image.isNull() && (cropl || cropt || cropr || cropb)) {
        // The crop margins are twips of the goal size; negative ones would add a border, which is not
        // drawn.
        const double sx = image.width() / goal.width(), sy = image.height() / goal.height();
        // With a goal of 3000 twips and an image 400 pixels wide, a left crop of 300 twips cuts 40
        // pixels.
        const QPointF topLeft(std::max(0, cropl) * sx, std::max(0, cropt) * sy);
        const QPointF bottomRight(image.width() - std::max(0, cropr) * sx, image.height() - std::max(0, cropb) * sy);
        const QRect visible = QRectF(topLeft, bottomRight).toAlignedRect().intersected(image.rect());
        // Crops that meet or cross leave nothing visible. The test is needed because copy() with a
        // null rectangle returns the whole image.
        image = visible.isEmpty() ? QImage() : image.copy(visible);
    }
    if (image.isNull())
        image = placeholder(pixels);
    document->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.setName(name);
    // Taken from the twips, not from the image, which may be a shrunken metafile or a small
    // placeholder.
    f.setWidth(pixels.width());
    f.setHeight(pixels.height());
    f.setProperty(PictureDataProperty, data);
    f.setProperty(PictureKindProperty, int(kind));
    if (kind == PictureKind::Wmf)
        f.setProperty(PictureModeProperty, mode);
    else if (kind == PictureKind::WBitmap)
        f.setProperty(PictureModeProperty, bpp);
    f.setProperty(PictureExtentProperty, QSize(picw, pich));
    // How the file sized and cropped the picture, written back while it shows at the size they give.
    if (goalw > 0 || goalh > 0 || scalex != 100 || scaley != 100 || cropl || cropt || cropr || cropb) {
        f.setProperty(PictureGoalProperty, QSize(goalw, goalh));
        f.setProperty(PictureScaleProperty, QSize(scalex, scaley));
        // QRect serves as a carrier of two corners here; its width and height mean nothing.
        f.setProperty(PictureCropProperty, QRect(QPoint(cropl, cropt), QPoint(cropr, cropb)));
    }
    return f;
}

} // namespace rtf
