#include "rtf/RtfWriter.h"

#include <QTextBlock>
#include <QTextDocument>

namespace rtf {

QByteArray write(const QTextDocument *document)
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\n";
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        for (const QChar ch : b.text()) {
            if (ch.unicode() < 0x80 && ch != QLatin1Char('\\') && ch != QLatin1Char('{') && ch != QLatin1Char('}'))
                out.append(char(ch.unicode()));
            else
                out.append("\\u" + QByteArray::number(qint16(ch.unicode())) + "?");
        }
        out.append("\\par\n");
    }
    out.append("}\n");
    return out;
}

} // namespace rtf
