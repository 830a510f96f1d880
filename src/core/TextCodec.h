#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Plain text files: how a file's bytes were written, so that a save gives the same bytes back.
struct TextFormat
{
    enum class Encoding { Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE, Windows1252 };
    // A file's main line end is LF, CR LF or CR. The last three kinds are characters that the document
    // cannot hold inside a paragraph (it takes each for a paragraph or frame break): they end a line of
    // their own, and only the per-line list (DecodedText::lineEnds) names them, so they are written back.
    enum class LineEnd { LF, CRLF, CR, ParagraphSeparator, BeginOfFrame, EndOfFrame };

    TextFormat(Encoding encoding_ = Encoding::Utf8, bool byteOrderMark_ = false, LineEnd lineEnd_ = LineEnd::LF,
               QByteArray trailing_ = {})
        : encoding(encoding_), byteOrderMark(byteOrderMark_), lineEnd(lineEnd_), trailing(std::move(trailing_))
    {
    }

    Encoding encoding = Encoding::Utf8;
    bool byteOrderMark = false;
    LineEnd lineEnd = LineEnd::LF;
    // Bytes after the last whole unit of a UTF-16 or UTF-32 file, written back after the text.
    QByteArray trailing;

    bool operator==(const TextFormat &) const = default;
};

struct DecodedText
{
    QString text; // paragraphs separated by '\n', every other character kept (NUL included)
    TextFormat format;
    // When the file mixes line ends: the kind (a TextFormat::LineEnd) of each '\n' of text, in order.
    // Empty when every line ends in format.lineEnd.
    QByteArray lineEnds;
};

namespace TextCodec {

// Picks the encoding (a mark; else UTF-16 recognised by its zero bytes; else valid UTF-8; else
// Windows-1252) and the line end the file uses most. Every byte is kept: encode gives the same bytes back.
DecodedText decode(const QByteArray &bytes);

// The first character of the text that the format's encoding cannot hold (only Windows-1252 lacks
// characters), with its line counted from 1.
struct Unfit
{
    char32_t character = 0;
    qsizetype line = 0;
};
std::optional<Unfit> firstUnfit(const QString &text, const TextFormat &format);

// Writes text whose paragraphs are separated by '\n' in the given encoding, mark and line end. Text that
// does not fit the encoding (see firstUnfit) is not written: AppError 5, nothing is replaced by '?'.
// lineEnds gives the kind of each '\n' as decode reports them; a '\n' beyond its end takes format.lineEnd.
QByteArray encode(const QString &text, const TextFormat &format, const QByteArray &lineEnds = {});

// The character a Windows-1252 byte stands for; the five undefined bytes give the C1 control of their value.
char16_t decodeCp1252Byte(unsigned char byte);

} // namespace TextCodec
