/*
 * Finds the place and size of a list item's marker from the first laid-out line of its paragraph,
 * then draws it as a filled shape, an outline or a small text layout. The place is worked out
 * first and the painter's state is saved only once there is something to draw, so the early
 * returns leave the painter untouched.
 */
#include "ListMarkerPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextListFormat>

bool isNumberedListStyle(int style)
{
    // The enum runs downwards, from ListDecimal at -4 to ListUpperRoman at -8, so the upper bound
    // is the decimal style.
    return style <= QTextListFormat::ListDecimal && style >= QTextListFormat::ListUpperRoman;
}

void paintListMarker(QPainter *painter, const QTextBlock &block, const QPointF &origin, int style,
                     const QString &text, QPaintDevice *device, const QBrush &textBrush,
                     const QTextCharFormat *selection)
{
    const QTextLayout *layout = block.layout();
    // The marker hangs on the first line, so the paragraph must have been laid out before.
    if (!layout || layout->lineCount() == 0)
        return;
    const QTextCharFormat charFormat = block.charFormat();
    QFont font = charFormat.font();
    if (device)
        font = QFont(font, device);
    const QFontMetrics metrics(font);

    const Qt::LayoutDirection dir = block.textDirection();
    QPointF pos = origin.toPoint();
    const QRectF firstLine = layout->lineAt(0).naturalTextRect();
    pos += firstLine.topLeft().toPoint();
    if (dir == Qt::RightToLeft)
        pos.rx() += firstLine.width();

    QSizeF size;
    const bool bullet = style >= QTextListFormat::ListSquare && style <= QTextListFormat::ListDisc;
    if (!text.isEmpty() && (isNumberedListStyle(style) || bullet)) {
        // Changing style sends a bullet with its own text to the default branch of the switch
        // below.
        style = QTextListFormat::ListDecimal; // a number, or a bullet of its own: drawn as text
        size = QSizeF(metrics.horizontalAdvance(text), metrics.height());
    } else if (bullet) {
        // The division is of integers: a line spacing of 16 gives a shape 5 pixels wide and high.
        size = QSizeF(metrics.lineSpacing() / 3, metrics.lineSpacing() / 3);
    } else {
        return;
    }
    QRectF r(pos, size);
    qreal xoff = metrics.horizontalAdvance(u' ');
    if (dir == Qt::LeftToRight)
        xoff = -xoff - size.width();
    // Centres a shape in the font's height: height 15 and size 5 move it down 5. Text is as high
    // as the font, so it does not move.
    r.translate(xoff, metrics.height() / 2.0 - size.height() / 2);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (selection) {
        painter->setPen(QPen(selection->foreground(), 0));
        painter->fillRect(r, selection->background());
    } else {
        QBrush foreground = charFormat.foreground();
        if (foreground == Qt::NoBrush)
            foreground = textBrush;
        painter->setPen(QPen(foreground, 0));
    }
    switch (style) {
    case QTextListFormat::ListDisc:
        painter->setBrush(painter->pen().brush());
        // Without a pen the disc has no outline to make it larger than r.
        painter->setPen(Qt::NoPen);
        painter->drawEllipse(r);
        break;
    case QTextListFormat::ListCircle:
        painter->setPen(QPen(painter->pen().brush(), 0));
        painter->drawEllipse(r.translated(0.5, 0.5));
        break;
    case QTextListFormat::ListSquare:
        painter->fillRect(r, painter->pen().brush());
        break;
    default: {
        // Laid out at the layout's resolution as the block's text is, so that a painter of another
        // resolution (a printer) or scale draws it at the size of the text beside it.
        QTextLayout marker(text, font, device);
        QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setTextDirection(dir);
        marker.setTextOption(option);
        marker.beginLayout();
        QTextLine line = marker.createLine();
        if (line.isValid())
            line.setLeadingIncluded(true);
        marker.endLayout();
        marker.draw(painter, QPointF(r.left(), pos.y()));
        break;
    }
    }
    painter->restore();
}
