#pragma once

#include <QAbstractTextDocumentLayout>
#include <QPointer>
#include <QTextBlock>
#include <QTimer>

#include <memory>
#include <vector>

class QAbstractScrollArea;
class QTextLayout;
class QTextTable;
class QTextTableCell;

// A layout of a document's paragraphs (the root frame's blocks) that lays out only what it must: the
// paragraphs an edit touches, those painted or asked about, and those a background pass asks for
// (RichTextLines). Each paragraph's height, with the margin above it, is kept in a Fenwick tree, so a
// paragraph's place is a sum over the tree and an edit moves nothing after it; a paragraph not laid out
// yet counts an estimate from its length and the default font until it is. What the background pass
// lays out keeps its height and line count only, not its layout (some 300 bytes a paragraph, and its
// lines): that is laid out again when the paragraph is painted or asked about.
//
// Lines break as Qt's own document layout breaks them (the same widths from the same margins, indents
// and options), so line counts, WYSIWYG and printing agree with it. It draws paragraph backgrounds, list
// markers, selections, the cursor and pictures.
//
// Tables in the root frame are laid out row by row: a table's column widths are decided once (from its
// column constraints and, as Qt's layout has it, its cells' narrowest and widest content), and each row's
// height is kept in the tree against the first paragraph of the row's first cell, the other paragraphs
// of the row counting 0; rows joined by a cell spanning them are laid out together. An edit in a cell
// lays out its row again; a change to a table's shape or format, or one reaching over its cells, lays
// the document out again. Other frames, and tables inside cells, are left to Qt's layout: a document
// that holds one (suits() false) keeps Qt's layout, and one that gains one goes back to it.
//
// A switch keeps Qt's layout at hand while this one is new: wanted() is false when the environment
// holds QUILLORA_PARAGRAPH_LAYOUT=0.
class ParagraphLayout : public QAbstractTextDocumentLayout
{
    Q_OBJECT

public:
    // view, if given, keeps its place when paragraphs above what it shows get their real height.
    explicit ParagraphLayout(QTextDocument *document, QAbstractScrollArea *view = nullptr);
    ~ParagraphLayout() override;

    static bool wanted();
    static bool suits(const QTextDocument *document);
    // Gives document this layout when wanted and suitable; whether it did.
    static bool install(QTextDocument *document, QAbstractScrollArea *view);
    // Reads ahead, on the thread document lives in, what the first estimate of every paragraph needs, so
    // that the layout the document gets next skips its walk of the paragraphs (about 40 ns each) if the
    // text is unchanged by then. For a large document built aside, before it is handed over.
    static void prepare(QTextDocument *document);

    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override;
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;

    // Lays out the paragraphs numbered first to last that are not laid out yet, aside: each keeps its
    // height and line count, its own layout stays as it is. Tells nobody: the caller calls noticeSize()
    // when the view should follow (its size, and its place where paragraphs above it grew).
    void layOut(int first, int last);
    void noticeSize() const;
    // The lines of block, numbered index, laid out aside first if it is not laid out yet; 0 for a hidden
    // paragraph or while nothing can be laid out.
    int lineCount(const QTextBlock &block, int index) const;
    // How many paragraphs have been laid out since the layout was made (each paragraph of a row counts
    // when its row is laid out): what an edit costs, to be counted rather than timed.
    int blockLayouts() const { return m_blockLayouts; }

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    struct Geometry;
    Geometry geometry() const;
    void settle() const; // the pending reset, if any
    bool inStep() const;
    void reset() const;
    void resize(int first, int delta);
    qreal estimate(const QTextBlock &block, const Geometry &g) const;
    // length -1: hidden; separators: the lines of a line group after its first
    static qreal estimate(int length, const Geometry &g, int separators = 0);
    qreal gapAbove(const QTextBlock &block) const;
    bool laidOut(const QTextBlock &block) const;
    // Lays block out if it is not; its height changes in the tree. Returns the change.
    qreal ensure(const QTextBlock &block, int index, const Geometry &g) const;
    // Lays block out aside for its height and line count, leaving its own layout as it is. Returns the
    // change of its height.
    qreal measure(const QTextBlock &block, int index, const Geometry &g) const;
    qreal layBlock(const QTextBlock &block, QTextLayout *tl, const Geometry &g) const;
    void place(const QTextBlock &block, int index, const Geometry &g) const;
    // The heights: how many, one, one set (returning the change), the sum of the first count, the
    // paragraph at a height; the tree made of the heights and the heights taken back from it.
    size_t paragraphs() const { return m_heights.empty() ? 0 : m_heights.size() - 1; }
    qreal height(int index) const;
    qreal setHeight(int index, qreal height) const;
    qreal prefix(int count) const;
    int indexAt(qreal y) const;
    void sum() const;
    void unsum() const;
    // The margins above the paragraphs.
    qreal gap(int index) const { return m_gaps.empty() ? 0 : m_gaps[size_t(index)]; }
    void setGap(int index, qreal gap) const;
    void drawBlock(QPainter *painter, const PaintContext &context, const QTextBlock &block) const;
    void drawListMarker(QPainter *painter, const PaintContext &context, const QTextBlock &block,
                        const QTextCharFormat *selection) const;
    void leaveForQtLayout();

    // ---- tables ----
    struct Table;
    struct Edge;
    void buildTables(const Geometry &g) const;
    void buildTable(Table &t, const Geometry &g) const;
    void columnWidths(Table &t, const Geometry &g) const;
    qreal estimateRows(Table &t, const Geometry &g) const;
    Table *tableOf(const QTextBlock &block) const;
    Table *tableOf(const QTextTable *table) const;
    // Whether a change of the text at from reaches over a table's cells or edges, or changes its shape.
    bool changesTables(int from, int charsRemoved, int charsAdded) const;
    int anchorBlock(const Table &t, int row) const;
    qreal rowSlot(const Table &t, int row) const;
    // The rows that start at row anchor (it and those its cells span down into) into the tree, as one
    // height against the anchor's block; the change.
    qreal storeRows(const Table &t, int anchor) const;
    qreal tableTop(const Table &t) const;
    qreal rowTop(const Table &t, int row) const; // where the row's cells start
    qreal cellPadding(const Table &t, const QTextTableCell &cell, int edge) const;
    Edge axisEdge(const Table &t, const QTextTableCell &cell, int edge) const;
    Edge cellEdge(const Table &t, const QTextTableCell &cell, int edge) const;
    QRectF cellRect(const Table &t, const QTextTableCell &cell) const;
    // Lays the band of rows holding row out (keeping each paragraph's layout or only its height and
    // lines); returns the change of the height.
    qreal layBand(Table &t, int row, bool keep, const Geometry &g) const;
    qreal ensureRow(Table &t, int row, const Geometry &g) const;
    void placeBand(Table &t, int row) const;
    int blockRow(const Table &t, const QTextBlock &block) const;
    // The height a root paragraph counts: none for an empty one right after a table, only its margin for an
    // empty one right before a table, as Qt's layout hides them in the table's edges.
    qreal rootHeight(const QTextBlock &block, int index, qreal laidOut) const;
    int hitTable(Table &t, int row, const QPointF &point, Qt::HitTestAccuracy accuracy, const Geometry &g) const;
    int hitBlock(const QTextBlock &block, const QPointF &point, Qt::HitTestAccuracy accuracy, bool *exact) const;
    qreal drawTable(QPainter *painter, const PaintContext &context, Table &t, int fromRow, const Geometry &g) const;
    void drawCellBorders(QPainter *painter, const Table &t, const QTextTableCell &cell, const QRectF &rect) const;

    QPointer<QAbstractScrollArea> m_view;
    std::unique_ptr<QObject> m_pictures;
    // Per paragraph, from 1: its height with the margin above it, in a Fenwick tree when m_summed (a
    // height is read from the tree, a sum over it), else the heights themselves, as they are while
    // paragraphs come and go; the tree is made again when next asked. Heights are multiples of 1/64
    // and their sums exact.
    mutable std::vector<qreal> m_heights;
    mutable bool m_summed = false;
    mutable qreal m_total = 0; // while m_summed
    // The margin above each paragraph, that its height includes; none while every one is 0.
    mutable std::vector<float> m_gaps;
    // Its lines once laid out (kept by its own layout or not), 0 while estimated.
    mutable std::vector<int> m_lines;
    mutable qreal m_contentsWidth = 0;
    mutable QSizeF m_reportedSize;
    mutable qreal m_pendingAbove = 0; // growth above the view not yet made up for
    mutable QTimer m_sizeNotice;
    // The paragraphs of long lines (lines far wider than a view, as without word wrap) that the last
    // paint drew: they keep their shaped glyphs from one paint to the next, as shaping a line is most of
    // what drawing it costs and Qt shapes a line whole, however little of it shows. A paragraph the paint
    // no longer draws gives its glyphs back.
    mutable std::vector<QTextBlock> m_glyphsKept;
    mutable bool m_resetPending = true;
    bool m_leaving = false;
    mutable std::vector<std::unique_ptr<Table>> m_tables; // the root frame's, in their order
    mutable qreal m_tablesWidth = 0;
    mutable int m_wrapOverride = -1; // the wrap mode Qt's layout takes while it finds narrowest widths
    mutable int m_blockLayouts = 0;
};
