#include "DocumentCounts.h"

namespace DocumentCounts {

qint64 CountWords(QStringView text)
{
    qint64 spacePieces = 0;
    qint64 linePieces = 0;
    bool inSpacePiece = false;
    bool inLinePiece = false;
    for (const QChar c : text) {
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
    spacePieces += inSpacePiece;
    linePieces += inLinePiece;
    return std::max<qint64>(0, spacePieces + linePieces - 1);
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
