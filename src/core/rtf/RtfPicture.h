#pragma once

#include "rtf/RtfProperties.h"

#include <QByteArray>
#include <QString>
#include <QTextImageFormat>

class QTextDocument;

namespace rtf {

// One \pict group as read: its kind, sizes and bytes. Turns itself into an image resource of the
// document and the image format that shows it, keeping the original bytes for the writer.
class RtfPicture
{
public:
    PictureKind kind = PictureKind::None;
    QByteArray data;
    int picw = 0, pich = 0;   // pixels for bitmaps, 0.01 mm for metafiles
    int goalw = 0, goalh = 0; // twips
    int scalex = 100, scaley = 100;
    int cropl = 0, cropt = 0, cropr = 0, cropb = 0; // twips of the goal size; positive crops inwards
    int bpp = 1;
    int widthBytes = 0;
    int mode = 0; // \wmetafile mapping mode

    // Adds the picture to the document under name and returns the format to insert.
    QTextImageFormat imageFormat(QTextDocument *document, const QString &name) const;

    // The size in twips before cropping: the goal size when given, else the native size.
    QSizeF goalTwips(const QSize &pixels) const;
    // The displayed size in twips: the goal size less the cropping, scaled.
    QSizeF displayTwips(const QSize &pixels) const;

    // A grey box with a frame, for what Qt cannot draw (metafiles, damaged data).
    static QImage placeholder(const QSizeF &pixels);
};

// A DIB (a bitmap info header, its colours, then its bits) as an image; null when it is damaged or
// larger than pictures may be.
QImage decodeDib(const QByteArray &dib);

// A resource name that no other picture of this process has had. A picture carried from one document
// into another (paste, drag, the scratch control) must never meet a different picture of the same name.
QString uniquePictureName();

} // namespace rtf
