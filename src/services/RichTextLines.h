#pragma once

#include <climits>

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <vector>

class QTextDocument;
class QTextEdit;
class RichTextPieces;
namespace LineGroups {
class Counts;
}

// The displayed line count of every paragraph of a wrapping QTextEdit, kept as the layout changes, so
// that the status bar's questions (line count, line of a position, first position of a line) cost a
// logarithmic lookup, not a walk over the paragraphs.
//
// Counts come from the layout: the paragraph layout's count of each paragraph (it keeps the lines only
// of what is shown or asked about, and lays a paragraph out again for its lines), or the lines of each
// paragraph's layout under Qt's. An edit re-reads only the paragraphs it touched (the layout
// lays them out at once); a paragraph the lazy layout has not reached yet counts one line. A slice timer
// drives the layout through the rest in short steps and reads it as it goes, so that the count of a large
// document becomes exact in the background; a small document is read through at once. A change of width,
// wrap mode or default font starts the reading over.
//
// The paragraph layout (ParagraphLayout) lays out what it is asked for; with Qt's layout, reading holds
// back the layout's own lazy-layout timer, whose steps grow to 200,000 characters (a tenth of a second
// and more on a large text) and would stall typing. Either way each of the timer calls here ends its
// steps after a few milliseconds of elapsed time, and the view hears of the size as it grows. The steps
// rest while the user types, clicks or scrolls in the edit, and go on a moment after.
class RichTextLines : public QObject
{
public:
    RichTextLines(QTextEdit *edit, RichTextPieces *pieces);

    // After the edit got a new document.
    void attach(QTextDocument *document);

    int lineCount();
    // The line holding the document position.
    int lineFromPosition(int documentPosition);
    // The document position where the line starts, or -1.
    int lineStart(int line);

    // Whether every paragraph's count has been read from a finished layout.
    bool complete();

    // Goes up with every change of the edit's document, and when the edit gets another document.
    quint64 revision();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool layoutDone() const;
    void contentsChange(int from, int removed, int added);
    void refresh();
    bool layoutChanged();
    void readRange(int first, int last);
    void verifySlice(int maxChars, int maxParagraphs = INT_MAX);
    void tick();
    bool wraps() const;
    void followDocument();
    int groupedLineStart(LineGroups::Counts *groups, int line);

    // Fenwick tree over counts.
    void rebuildTree();
    void add(int index, int delta);
    int prefix(int count) const; // sum of the first count paragraphs
    int findLine(int line) const; // paragraph holding the line

    QTextEdit *m_edit;

    const QObject *m_viewport = nullptr; // compared only, never called
    RichTextPieces *m_pieces;
    QPointer<QTextDocument> m_document;
    std::vector<int> m_counts;
    std::vector<int> m_tree;
    int m_total = 0;
    bool m_treeDirty = true;
    int m_verifiedUpTo = 0; // paragraphs before this index were read from a finished layout
    int m_dirtyFirst = -1;  // paragraphs an edit touched, to read again
    int m_dirtyLast = -1;
    // What the counts were read for.
    int m_wrapMode = -1;
    qreal m_width = -2;
    QString m_fontKey;
    QTimer m_timer;
    QTimer m_rest;             // the background's rest after user input
    QElapsedTimer m_lastInput;
    quint64 m_revision = 0;
    qreal m_laidOutHeight = 0;
    QElapsedTimer m_sizeClock; // since the view last heard of the size
};
