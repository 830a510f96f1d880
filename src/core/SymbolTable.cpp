#include "SymbolTable.h"

#include "TextCodec.h"

namespace SymbolTable {

QChar Character(int code)
{
    return QChar(TextCodec::decodeCp1252Byte(static_cast<unsigned char>(code)));
}

QChar Shown(int code)
{
    if (code < 32)
        return QChar(char16_t(0x2400 + code));
    if (code == 127)
        return QChar(char16_t(0x2421));
    const QChar c = Character(code);
    // An undefined code decodes to the C1 control of its own value.
    if (c.unicode() >= 0x80 && c.unicode() < 0xA0)
        return QChar(QChar::ReplacementCharacter);
    return c;
}

QString Entry(int code)
{
    const char *separator = code < 10 ? "     -  " : code < 100 ? "   -  " : " -  ";
    return QString::number(code) + QLatin1String(separator) + Shown(code);
}

} // namespace SymbolTable
