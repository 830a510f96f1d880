#pragma once

#include <QtGlobal>
#include <memory>

class QBrush;
class QPainter;
class QRectF;
class QTextBlock;
class QTextDocument;
class RichTextBox;

// Pictures live in a document's resources, which a copied fragment does not carry: adds to `to` those of
// `from` that the text of shownIn shows.
void copyPictureResources(const QTextDocument *from, QTextDocument *to, const QTextDocument *shownIn);

// Range formatting of a RichTextBox: lays out the pages of a print job and draws them on the device.
//
// The text is laid out at the screen's resolution, as the control shows it, and scaled to the device, so a
// page holds what the same width holds on screen. It is laid out one slice at a time: a copy of a run of
// whole paragraphs around the page being formatted (tables and other frames are never cut), long enough for
// many pages, replaced when the job moves past it. Memory thus stays bounded by the slice, not the document,
// and coordinates stay small: laying a very long document out in one piece overflows the layout's fixed
// point coordinates in Qt 6.4, which then silently draws one empty page.
class RichTextPages
{
public:
    explicit RichTextPages(const RichTextBox &box);
    ~RichTextPages();

    // See RichTextBox::FormatRange. revision identifies the content; a new one drops the slice.
    int formatRange(QPainter *painter, const QRectF &pageRect, int cpMin, int cpMax, bool render, quint64 revision);
    void clear();

    // How many characters a slice takes at least (the page being formatted always fits whole).
    int sliceLength() const { return m_sliceLength; }
    void setSliceLength(int characters);

    // How many slices were laid out since the last clear (for tests and benchmarks).
    int slicesBuilt() const { return m_slicesBuilt; }

private:
    struct Page
    {
        bool complete = false; // false: the page runs past the end of the slice
        int next = 0;          // first source character not on the page (CR LF counting)
        qreal top = 0;         // in slice layout units
        qreal bottom = 0;
    };

    void build(int sourcePosition, int length, qreal width);
    Page measure(int sourcePosition, qreal height, int end) const;
    // Draws the markers of the list items between the slice's positions from and to whose first line
    // lies on the page (in slice layout units), ink the colour of text without one of its own.
    void drawListMarkers(QPainter *painter, const QBrush &ink, int from, int to, const QRectF &page) const;

    const RichTextBox &m_box;
    std::unique_ptr<QTextDocument> m_doc;
    int m_start = 0; // source position of the slice's first character
    int m_stop = 0;  // source position of the end of its last paragraph
    bool m_reachesEnd = false;
    quint64 m_revision = 0;
    qreal m_width = -1;
    int m_sliceLength = 200000;
    int m_slicesBuilt = 0;
};
