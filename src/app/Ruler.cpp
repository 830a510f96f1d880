/*
 * Paints a centimetre scale from the widget's palette, font and logical DPI, recomputing it on
 * each paint.
 */
#include "Ruler.h"

#include <QPainter>

Ruler::Ruler(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Ruler"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize Ruler::sizeHint() const
{
    return QSize(800, 22);
}

void Ruler::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const QRect strip = rect().adjusted(4, 3, -4, -3);
    p.fillRect(strip, palette().base());
    p.setPen(palette().color(QPalette::Mid));
    // A one-pixel outline extends one pixel past the rectangle's width and height, hence the
    // shrinking.
    p.drawRect(strip.adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::Text));
    QFont small = font();
    small.setPointSizeF(6.5);
    p.setFont(small);
    const double pixelsPerMm = logicalDpiX() / 25.4;
    for (int mm = 0;; ++mm) {
        // Rounding from the full distance keeps errors from adding up: at 96 dpi, 10 mm is 37.8,
        // so 38 pixels.
        const int x = strip.left() + qRound(mm * pixelsPerMm);
        if (x > strip.right())
            break;
        if (mm % 10 == 0) {
            if (mm > 0)
                p.drawText(QRect(x - 10, strip.top(), 20, strip.height()), Qt::AlignCenter, QString::number(mm / 10));
        } else {
            // With a 16-pixel strip, ticks are 5 pixels at half centimetres and 2 elsewhere.
            const int tick = (mm % 5 == 0) ? strip.height() / 3 : strip.height() / 6;
            p.drawLine(x, strip.bottom() - tick, x, strip.bottom());
        }
    }
}
