#pragma once

class QBrush;
class QPaintDevice;
class QPainter;
class QPointF;
class QString;
class QTextBlock;
class QTextCharFormat;

// Whether a QTextListFormat::Style shows a number (drawn as text) rather than a bullet shape.
bool isNumberedListStyle(int style);

// Draws the marker of block's list item beside its first line, where the screen's and the printed pages'
// layouts put it: a space's width before the start of the text (after its end in right-to-left text), in
// the font, size and colour of the block's character format, at the top of the line. origin is where the
// block's layout stands in the painter's coordinates (QTextLayout::position() plus the offsets of the
// frames around the block). style is the QTextListFormat::Style to draw: a numbered style draws text, the
// bullet styles their shapes or, given a text (a bullet character of its own), that text; any other
// nothing. device is the layout's paint device (the font's
// resolution) or nullptr; textBrush the colour of text without one of its own; selection the format of a
// selection over the marker, or nullptr.
void paintListMarker(QPainter *painter, const QTextBlock &block, const QPointF &origin, int style,
                     const QString &text, QPaintDevice *device, const QBrush &textBrush,
                     const QTextCharFormat *selection);
