#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace rtf {

// Plays the common records of a Windows metafile (WMF, with or without its placeable header) or an
// enhanced metafile (EMF) onto a transparent image of the given size: lines, curves, polygons, shapes,
// text, bitmaps, fills, clipping and the coordinate mappings. The data is never trusted: every record
// is read within its own bounds and the file's, and records, points drawn, bitmap pixels, objects and
// saved states are counted against fixed limits, so a hostile file is drawn in part or not at all,
// within bounded time and memory. Comments (which can hold whole metafiles) are skipped, never played.
// Returns a null image when the data is not a metafile of that kind or draws nothing.
QImage playMetafile(const QByteArray &data, bool enhanced, QSize size);

} // namespace rtf
