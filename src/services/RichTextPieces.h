#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class QTextDocument;
class QTextEdit;

// Which blocks of a QTextEdit's document are pieces that go on with the paragraph before them (see
// ParagraphPieces), by block number, kept as the document changes, so that mapping a position or a
// line costs a lookup. A document that has never held a piece costs nothing: pieces need a format of
// their own, and until the document has one no change is looked at.
class RichTextPieces : public QObject
{
public:
    explicit RichTextPieces(QTextEdit *edit);

    // Reads the edit's document afresh (after it got a new document or a large edit).
    void rebuild();
    // Stops following changes until the next rebuild, for an edit of many changes at once.
    void suspend();

    bool empty();
    int count();
    // Pieces among the blocks numbered 0 to block.
    int upTo(int block);
    // The first block of the paragraph with this number (paragraphs counted from 0), or -1.
    int paragraphBlock(int paragraph);

private:
    void follow();
    bool mayHavePieces();
    void contentsChange(int from, int removed, int added);
    void scan(int first, int last);

    QTextEdit *m_edit;
    QPointer<QTextDocument> m_document;
    std::vector<int> m_pieces; // ascending block numbers
    int m_blocks = 0;
    qsizetype m_formatsSeen = 0;
    bool m_pieceFormat = false;
    bool m_following = true;
};
