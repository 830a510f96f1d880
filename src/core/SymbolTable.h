#pragma once

#include <QString>

// The entries of the Symbols dialog: the codes 1 to 255 of the ANSI code page (Windows-1252).
namespace SymbolTable {

constexpr int FirstCode = 1;
constexpr int LastCode = 255;

// The character the code stands for: what inserting the entry puts into the document.
QChar Character(int code);

// How the list shows that character. A control character (1-31 and 127) has no glyph of its own, so it
// shows as its ASCII name in angle brackets ("<TAB>", "<LF>", "<DEL>"), which every font can draw; the
// five codes Windows-1252 leaves undefined (129, 141, 143, 144, 157) show as "<undefined>". Every other
// code shows as its character.
QString Shown(int code);

// "65   -  A": the number, a separator that keeps the hyphens in one column, and the shown form.
QString Entry(int code);

} // namespace SymbolTable
