#pragma once

#include <QByteArray>
#include <QColor>
#include <QMetaType>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QTextDocument;

namespace rtf {

// What an RTF file held around its text that the editor neither shows nor edits, as the file's own
// bytes, so that a save writes it back. The bytes are never read as anything but RTF to write again.
// The tables keep the file's numbering, so that the kept groups (which name fonts and colours by
// number) still find theirs, in the document and beside its text.
struct KeptDocument
{
    int codePage = 1252; // \ansicpg, or the code page of \mac, \pc, \pca
    int deff = 0;
    QByteArray fontTable;  // what stood between "{\fonttbl" and its "}"
    std::vector<std::pair<int, QString>> fonts; // number and name of each entry, in the table's order
    QByteArray colorTable; // what stood between "{\colortbl" and its "}"
    std::vector<QColor> colors; // by index; invalid for the automatic colour
    QByteArray styleSheet; // the whole group
    // The list table and the list override table, whole, with the list ids and \ls numbers they
    // define: the writer adds lists of its own after them under numbers they leave free. Only the
    // \ls numbers whose list the kept list table defines (listed) still name a list when read again.
    QByteArray listTable, listOverrideTable;
    std::vector<int> listIds, overrides, listed;
    // What each paragraph style sets of its characters, so that a run that does not take it says so.
    struct StyleChars
    {
        int number = 0;
        bool bold = false, italic = false, underline = false, strike = false, caps = false, raised = false;
        bool color = false;
        bool list = false; // it makes its paragraphs list items
    };
    std::vector<StyleChars> paragraphStyles;
    QByteArray info;       // the whole group
    QString title, author; // as read from it
    // Document and first-section properties, headers, footers and other groups that stood before the
    // text, in their order.
    QByteArray prolog;

    qsizetype byteSize() const;
};

using KeptDocumentPtr = std::shared_ptr<const KeptDocument>;

// The kept part of the file the document was read from; null for a document that was not read from RTF.
KeptDocumentPtr keptDocument(const QTextDocument *document);
void setKeptDocument(QTextDocument *document, KeptDocumentPtr kept);

// A number for kept bytes that no other kept bytes of this process have had (nor will for two thousand
// million more). An int, which Qt's format collection hashes by value: formats told apart only by
// their kept bytes would all share one hash and make every insertion compare them all.
int newKeptId();

} // namespace rtf

Q_DECLARE_METATYPE(rtf::KeptDocumentPtr)
