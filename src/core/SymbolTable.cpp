/*
 * Builds the rows of a symbol list from character codes, each row joining the number to a visible
 * form of its character.
 */
#include "SymbolTable.h"

#include "TextCodec.h"

#include <QCoreApplication>

namespace SymbolTable {

QChar Character(int code)
{
    // The cast keeps the low eight bits, so 321 would give the character of 65.
    return QChar(TextCodec::decodeCp1252Byte(static_cast<unsigned char>(code)));
}

QString Shown(int code)
{
    static const char *const names[32] = {
        "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "TAB", "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
        "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US",
    };
    if (code >= 0 && code < 32)
        return QLatin1Char('<') + QLatin1String(names[code]) + QLatin1Char('>');
    if (code == 127)
        return QCoreApplication::translate("SymbolTable", "<DEL>");
    const QChar c = Character(code);
    // An undefined code decodes to the C1 control of its own value.
    if (c.unicode() >= 0x80 && c.unicode() < 0xA0)
        return QCoreApplication::translate("SymbolTable", "<undefined>");
    return QString(c);
}

QString Entry(int code)
{
    // Counting a digit as two spaces wide, the hyphen follows 2 + 5, 4 + 3 or 6 + 1, always 7.
    const char *separator = code < 10 ? "     -  " : code < 100 ? "   -  " : " -  ";
    return QString::number(code) + QLatin1String(separator) + Shown(code);
}

} // namespace SymbolTable
