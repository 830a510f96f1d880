#pragma once

#include <QObject>
#include <QPointer>
#include <QTextFormat>

#include <vector>

class QTextBlock;
class QTextDocument;

// A plain text file of very many short lines holds several lines in one block, a group, with U+2028
// between them: Qt creates every block at a cost of microseconds, so a block per line would keep a file
// of millions of lines from being editable for seconds. U+2028 counts one document position, as a block
// break does, so document positions stay those of one block per line, and Qt's layout breaks a line at
// it. In a grouped document every U+2028 is a line end: the text, saving, searching, counting and the
// line questions read it as one (a file that holds a U+2028 of its own is never grouped).
//
// The grouping is a child object of the document (Counts), which keeps how many separators each block
// holds as the document changes, so that a position or a line is mapped with a sum over a tree.
namespace LineGroups {

constexpr char16_t Separator = 0x2028;

// int on a separator's char format: its line end (a TextFormat::LineEnd) where it is not the file's main one.
constexpr int LineEndProperty = QTextFormat::UserProperty + 0x5310;

// The separators of every block of a grouped document, by block number.
class Counts : public QObject
{
    Q_OBJECT

public:
    // Reads every block of document, which becomes its parent.
    explicit Counts(QTextDocument *document);

    // Separators in the blocks numbered 0 to block - 1, and in all of them.
    int before(int block);
    int total();
    // Separators in the block numbered block.
    int in(int block);

private:
    void contentsChange(int from, int removed, int added);
    void follow();
    void sum();

    QTextDocument *m_document;
    std::vector<int> m_counts;
    std::vector<int> m_tree; // Fenwick tree of m_counts while m_summed
    bool m_summed = false;
    int m_total = 0;
};

// The grouping of document, or none when it holds no groups (nothing to map then).
Counts *of(const QTextDocument *document);
inline bool grouped(const QTextDocument *document)
{
    return of(document) != nullptr;
}
// Makes document grouped from now on (every U+2028 in it a line end); a document grouped already stays so.
Counts *group(QTextDocument *document);

// Appends the line end kind of each separator of block (main where it has none of its own); own turns
// true when one has.
void appendLineEnds(const QTextBlock &block, char main, QByteArray &kinds, bool &own);

// Separators in text.
int separators(QStringView text);
// Where in text, counted with two positions for each separator (a line end as CR LF), the document offset
// lies; a position between the two halves of a line end maps to the separator, the end of its line.
int offsetOfText(QStringView text, int textOffset);

} // namespace LineGroups
