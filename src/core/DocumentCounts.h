#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

namespace DocumentCounts {

// The word count of the Document Properties dialog, for a text whose line breaks are CR LF: the pieces
// of the text between spaces that are not empty, plus the pieces between line feeds that are not empty,
// less one (an empty text counts 0). A carriage return is an ordinary character here, so an empty line
// counts as a word. One pass, nothing built.
qint64 CountWords(QStringView text);

// The same count over a text handed over in pieces (a document's paragraphs and the CR LF between them),
// so that the whole text never has to be built.
class WordCounter
{
public:
    void add(QStringView piece);
    qint64 count() const;

private:
    qint64 m_spacePieces = 0;
    qint64 m_linePieces = 0;
    bool m_inSpacePiece = false;
    bool m_inLinePiece = false;
};

// A count grouped in threes with the locale's thousands separator; 0 gives an empty text.
QString FormatCount(qint64 count, const QLocale &locale = QLocale());

} // namespace DocumentCounts
