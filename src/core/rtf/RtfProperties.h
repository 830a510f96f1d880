#pragma once

#include <QTextFormat>

namespace rtf {

// Format properties the codec keeps beyond what Qt models, so that a document read from RTF writes back
// what it was read from.
enum Property : int {
    // int, twips: the baseline offset of \up (positive) and \dn (negative); the control's SelCharOffset.
    CharOffsetProperty = QTextFormat::UserProperty + 0x5200,
    // QByteArray on an image format: the picture's bytes as the file held them.
    PictureDataProperty,
    // int (PictureKind) on an image format: what those bytes are.
    PictureKindProperty,
    // int on an image format: the \wmetafile mapping mode or the bitmap's bits per pixel.
    PictureModeProperty,
    // QSize on an image format: \picw and \pich as read.
    PictureExtentProperty,
};

enum class PictureKind : int { None = 0, Png, Jpeg, Dib, WBitmap, Wmf, Emf, MacPict };

// Pixels of the document's formats (margins, indents, image sizes) per twip: Qt lays text out at 96
// dots per inch, so a pixel is 15 twips.
constexpr double kTwipsPerPixel = 15.0;

} // namespace rtf
