#pragma once

#include <QStringView>

#include <cstdint>

namespace rtf {

// Fonts whose characters are pictures numbered 32 to 255 rather than letters of a code page. Their codes
// stand for other characters than the same bytes in a text font: Symbol's 'a' is an alpha, Wingdings'
// 0xFC a check mark. Linux has no such fonts under those names, so the reader shows each code as the
// character it draws, in a text font, and the writer writes it back as the code in its own font.
enum class SymbolFont : std::uint8_t { None, Symbol, Wingdings };

// The symbol font a font table's name stands for ("Symbol", "Wingdings", in any case); None for others.
SymbolFont symbolFontNamed(QStringView name);

// The character code shows in font, or 0 where it draws nothing with a look-alike in Unicode (a code
// outside 0-255 included).
char16_t symbolCharacter(SymbolFont font, int code);

// The code that shows c in font, or -1 where none does.
int symbolCode(SymbolFont font, char16_t c);

// The code that a character read in a symbol font stands for: the bytes of the file decoded as
// Windows-1252 (ASCII, Latin-1, the code page's own characters at 0x80-0x9F), or U+F020-U+F0FF, where
// Windows puts a symbol font's codes and where writers' \u words name them; -1 for any other.
int symbolCodeOfRead(char16_t c);

} // namespace rtf
