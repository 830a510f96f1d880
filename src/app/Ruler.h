#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QTextDocument;
class RichTextBox;

// The ruler under the toolbars. It stands over the active document's text: its scale starts at the text's
// left edge and moves with it as the window moves or the text scrolls, and it marks the current paragraph's
// first-line, left and right indents and its tab stops. Dragging a marker sets the indents of every selected
// paragraph, each moved by the same distance and kept between the page's edges, as one undo step.
class Ruler : public QWidget
{
    Q_OBJECT

public:
    enum Marker { NoMarker, FirstLine, Hanging, LeftIndent, RightIndent };

    explicit Ruler(QWidget *parent = nullptr);
    QSize sizeHint() const override;

    // The text the ruler stands over: the active document's, or none.
    void setText(RichTextBox *text);
    RichTextBox *text() const;

    // In the ruler's own pixels: the text's left edge (the scale's 0), its right edge (the width the text
    // is laid out in), where a marker stands for the current paragraph, and its tab stops.
    int zeroX() const;
    int edgeX() const;
    int markerX(Marker marker) const;
    QList<int> tabStopsX() const;
    // Where a marker is taken hold of, in the ruler's pixels.
    QPoint grip(Marker marker) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Indents
    {
        double firstLine = 0; // where the first line starts, in document pixels from the text's left edge
        double left = 0;      // where the other lines start
        double right = 0;     // how far the lines end before the right edge
    };
    Indents currentIndents() const;
    Marker markerAt(const QPoint &pos) const;
    int clampedDragX(int x) const;
    void applyDrag();
    // Repaints whenever anything between the text and the main window moves or changes size.
    void watchGeometry();
    void followDocument();

    QPointer<RichTextBox> m_text;
    QPointer<QTextDocument> m_document;
    QList<QPointer<QWidget>> m_watched;
    Marker m_drag = NoMarker;
    int m_dragX = 0;
    int m_dragOffset = 0;
};
