/*
 * Counts words in one pass with two independent tallies, one of runs between spaces and one of
 * runs between line feeds, whose state carries over from one add to the next.
 */
#include "DocumentCounts.h"

namespace DocumentCounts {

void WordCounter::add(QStringView piece)
{
    qint64 spacePieces = m_spacePieces;
    qint64 linePieces = m_linePieces;
    bool inSpacePiece = m_inSpacePiece;
    bool inLinePiece = m_inLinePiece;
    for (const QChar c : piece) {
        const char16_t u = c.unicode();
        if (u == u' ') {
            spacePieces += inSpacePiece;
            inSpacePiece = false;
        } else {
            inSpacePiece = true;
        }
        if (u == u'\n') {
            linePieces += inLinePiece;
            inLinePiece = false;
        } else {
            inLinePiece = true;
        }
    }
    m_spacePieces = spacePieces;
    m_linePieces = linePieces;
    m_inSpacePiece = inSpacePiece;
    m_inLinePiece = inLinePiece;
}

qint64 WordCounter::count() const
{
    // The two flags add the runs still open at the end. For "a b\r\n" the spaces give 2 ("a" and
    // the open "b\r\n"), the line feeds give 1, and 2 + 1 - 1 is 2.
    return std::max<qint64>(0, m_spacePieces + m_inSpacePiece + m_linePieces + m_inLinePiece - 1);
}

qint64 CountWords(QStringView text)
{
    WordCounter counter;
    counter.add(text);
    return counter.count();
}

QString FormatCount(qint64 count, const QLocale &locale)
{
    if (count == 0)
        return QString();
    QLocale grouped = locale;
    grouped.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouped.toString(count);
}

} // namespace DocumentCounts
