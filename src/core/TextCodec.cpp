#include "TextCodec.h"

#include "AppError.h"

#include <bit>
#include <cstring>
#include <optional>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef __linux__
#include <sys/mman.h>

#include <QCoreApplication>
#endif

namespace {

// Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves undefined map to the C1 control
// characters of the same value, so that every byte of a file survives a load and a save.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte for c, or -1 when the code page has none.
int encodeCp1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == c)
            return 0x80 + i;
    }
    return -1;
}

// Characters the document turns into a break: each is kept as a line end of its own kind.
constexpr bool isBreakCharacter(char16_t c)
{
    return c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

TextFormat::LineEnd breakKind(char16_t c)
{
    return c == 0x2029 ? TextFormat::LineEnd::ParagraphSeparator
        : c == 0xFDD0  ? TextFormat::LineEnd::BeginOfFrame
                       : TextFormat::LineEnd::EndOfFrame;
}

// A large text's fresh memory is paid for page by page on its first write; asking for huge pages
// makes that a few hundred faults instead of one per 4 KiB.
void preferHugePages(QString &s)
{
#ifdef __linux__
    constexpr quintptr huge = quintptr(2) << 20;
    const auto begin = reinterpret_cast<quintptr>(s.data());
    const quintptr from = (begin + huge - 1) & ~(huge - 1);
    const quintptr to = (begin + quintptr(s.size()) * sizeof(QChar)) & ~(huge - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#else
    Q_UNUSED(s);
#endif
}

// Widens bytes known to be ASCII; sixteen at a time where the vector unit allows. Returns whether
// any of them is a CR, so that text with none skips the line end pass.
bool widenAscii(const unsigned char *p, qsizetype n, char16_t *out)
{
    qsizetype i = 0;
    bool cr = false;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i crs = _mm_set1_epi8('\r');
    __m128i seen = zero;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        seen = _mm_or_si128(seen, _mm_cmpeq_epi8(v, crs));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 8), _mm_unpackhi_epi8(v, zero));
    }
    cr = _mm_movemask_epi8(seen) != 0;
#endif
    for (; i < n; ++i) {
        out[i] = p[i];
        cr |= p[i] == '\r';
    }
    return cr;
}

// Length of the run of ASCII bytes at p, looked at sixteen (or eight) bytes at a time.
qsizetype asciiRun(const unsigned char *p, qsizetype n)
{
    qsizetype i = 0;
#ifdef __SSE2__
    for (; i + 16 <= n; i += 16) {
        const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i)));
        if (high)
            return i + std::countr_zero(unsigned(high));
    }
#endif
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ULL)
            break;
    }
    while (i < n && p[i] < 0x80)
        ++i;
    return i;
}

// Decodes strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF) in one pass that
// checks as it goes; no value when the bytes are not UTF-8. sawCr tells whether the text holds a CR or
// another character that the line end pass looks at.
std::optional<QString> decodeUtf8(const unsigned char *p, qsizetype n, bool &sawCr)
{
    QString s(n, Qt::Uninitialized);
    preferHugePages(s);
    char16_t *out = reinterpret_cast<char16_t *>(s.data());
    qsizetype w = 0;
    const unsigned char *end = p + n;
    sawCr = false;
    while (p < end) {
        const qsizetype run = asciiRun(p, end - p);
        if (run > 0) {
            sawCr |= widenAscii(p, run, out + w);
            w += run;
            p += run;
            if (p >= end)
                break;
        }
        // Every sequence takes at least as many bytes as it gives UTF-16 units, so out never overflows.
        const unsigned char c = *p;
        int extra;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else {
            return std::nullopt;
        }
        if (end - p <= extra)
            return std::nullopt;
        if (p[1] < lo || p[1] > hi)
            return std::nullopt;
        for (int i = 2; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return std::nullopt;
        }
        if (extra == 1) {
            out[w++] = char16_t(((c & 0x1F) << 6) | (p[1] & 0x3F));
        } else if (extra == 2) {
            const char16_t u = char16_t(((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            out[w++] = u;
            sawCr |= isBreakCharacter(u);
        } else {
            const char32_t cp = (char32_t(c & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            out[w++] = QChar::highSurrogate(cp);
            out[w++] = QChar::lowSurrogate(cp);
        }
        p += extra + 1;
    }
    s.truncate(w);
    return s;
}

QString decodeCp1252(const char *p, qsizetype n)
{
    QString s(n, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(s.data());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        out[i] = (c >= 0x80 && c < 0xA0) ? kCp1252High[c - 0x80] : char16_t(c);
    }
    return s;
}

QString decodeUtf16(const char *p, qsizetype n, bool bigEndian)
{
    const qsizetype units = n / 2;
    QString s(units, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(s.data());
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    // Lone surrogates are kept as they are: they go back out unchanged.
    if (bigEndian) {
        for (qsizetype i = 0; i < units; ++i)
            out[i] = char16_t((b[2 * i] << 8) | b[2 * i + 1]);
    } else {
        for (qsizetype i = 0; i < units; ++i)
            out[i] = char16_t(b[2 * i] | (b[2 * i + 1] << 8));
    }
    return s;
}

// UTF-32 units, or no value when a unit is no character (above U+10FFFF or a surrogate): such a file is
// read another way rather than losing those units.
std::optional<QString> decodeUtf32(const char *p, qsizetype n, bool bigEndian)
{
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    const qsizetype units = n / 4;
    QString s(units * 2, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(s.data());
    qsizetype w = 0;
    for (qsizetype i = 0; i < units; ++i) {
        const unsigned char *u = b + 4 * i;
        const quint32 cp = bigEndian ? (quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | u[3])
                                     : (quint32(u[3]) << 24 | quint32(u[2]) << 16 | quint32(u[1]) << 8 | u[0]);
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        if (cp >= 0x10000) {
            out[w++] = QChar::highSurrogate(cp);
            out[w++] = QChar::lowSurrogate(cp);
        } else {
            out[w++] = char16_t(cp);
        }
    }
    s.truncate(w);
    return s;
}

// UTF-16 without a mark, told by its zero bytes as editors tell it: in text of mostly Latin letters every
// other byte is zero. Looks at the start of the file; 0 for none, 1 for little endian, 2 for big endian.
// Whatever it answers, the file comes back byte for byte.
int unmarkedUtf16(const unsigned char *p, qsizetype n)
{
    if (n < 4 || n % 2 != 0)
        return 0;
    const qsizetype units = std::min<qsizetype>(n / 2, 4096);
    qsizetype zeroLow = 0, zeroHigh = 0; // zero bytes at even and at odd offsets
    for (qsizetype i = 0; i < units; ++i) {
        zeroLow += p[2 * i] == 0;
        zeroHigh += p[2 * i + 1] == 0;
    }
    // Most units have one zero byte on the same side, and almost none on the other.
    if (zeroHigh * 10 >= units * 6 && zeroLow * 20 <= units)
        return 1;
    if (zeroLow * 10 >= units * 6 && zeroHigh * 20 <= units)
        return 2;
    return 0;
}

// Turns every CR LF, CR and LF, and every character the document would take for a break, into '\n', and
// returns the kind the text uses most (of LF, CR LF and CR); when the text mixes kinds or holds such a
// character, ends receives the kind of each break.
TextFormat::LineEnd normalizeLineEnds(QString &text, QByteArray &ends)
{
    const char16_t *begin = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    qsizetype crlf = 0, lf = 0, cr = 0, other = 0;
    qsizetype first = -1; // the first break that is not a LF
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = begin[i];
        if (c == u'\n') {
            ++lf;
        } else if (c == u'\r') {
            if (first < 0)
                first = i;
            if (i + 1 < n && begin[i + 1] == u'\n') {
                ++crlf;
                ++i;
            } else {
                ++cr;
            }
        } else if (isBreakCharacter(c)) {
            if (first < 0)
                first = i;
            ++other;
        }
    }
    const int kinds = (crlf > 0) + (lf > 0) + (cr > 0);
    if (first >= 0) {
        const bool mixed = kinds > 1 || other > 0;
        if (mixed) {
            ends.reserve(crlf + lf + cr + other);
            // Before the first other break every break is a LF.
            for (qsizetype i = 0; i < first; ++i)
                if (begin[i] == u'\n')
                    ends.append(char(TextFormat::LineEnd::LF));
        }
        char16_t *d = reinterpret_cast<char16_t *>(text.data());
        qsizetype w = first;
        for (qsizetype r = first; r < n; ++r) {
            const char16_t c = d[r];
            if (c == u'\r') {
                d[w++] = u'\n';
                const bool pair = r + 1 < n && d[r + 1] == u'\n';
                if (mixed)
                    ends.append(char(pair ? TextFormat::LineEnd::CRLF : TextFormat::LineEnd::CR));
                if (pair)
                    ++r;
            } else if (isBreakCharacter(c)) {
                d[w++] = u'\n';
                ends.append(char(breakKind(c)));
            } else {
                if (mixed && c == u'\n')
                    ends.append(char(TextFormat::LineEnd::LF));
                d[w++] = c;
            }
        }
        text.truncate(w);
    }
    if (crlf > 0 && crlf >= lf && crlf >= cr)
        return TextFormat::LineEnd::CRLF;
    if (cr > lf)
        return TextFormat::LineEnd::CR;
    return TextFormat::LineEnd::LF;
}

// The line end of each '\n' in turn: the recorded kind while there is one, then the file's main kind.
class LineEnds
{
public:
    LineEnds(TextFormat::LineEnd main, const QByteArray &kinds) : m_main(main), m_kinds(kinds) {}
    TextFormat::LineEnd next()
    {
        return m_next < m_kinds.size() ? TextFormat::LineEnd(m_kinds.at(m_next++)) : m_main;
    }

private:
    TextFormat::LineEnd m_main;
    const QByteArray &m_kinds;
    qsizetype m_next = 0;
};

template <typename Put>
void putLineEnd(TextFormat::LineEnd lineEnd, Put &put)
{
    switch (lineEnd) {
    case TextFormat::LineEnd::LF: put(u'\n'); break;
    case TextFormat::LineEnd::CRLF: put(u'\r'); put(u'\n'); break;
    case TextFormat::LineEnd::CR: put(u'\r'); break;
    case TextFormat::LineEnd::ParagraphSeparator: put(char16_t(0x2029)); break;
    case TextFormat::LineEnd::BeginOfFrame: put(char16_t(0xFDD0)); break;
    case TextFormat::LineEnd::EndOfFrame: put(char16_t(0xFDD1)); break;
    }
}

// Walks the text once in UTF-16 units, writing each '\n' as its line end.
template <typename Put>
void forEachUnit(const char16_t *s, qsizetype n, LineEnds ends, Put put)
{
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c != u'\n')
            put(c);
        else
            putLineEnd(ends.next(), put);
    }
}

// The same in code points; a lone surrogate, which no UTF-8 or UTF-32 file can hold, becomes U+FFFD.
template <typename Put>
void forEachCodePoint(const char16_t *s, qsizetype n, LineEnds ends, Put put)
{
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = s[i];
        if (c < 0x80) {
            if (c != u'\n')
                put(c);
            else
                putLineEnd(ends.next(), put);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
            put(QChar::surrogateToUcs4(char16_t(c), s[i + 1]));
            ++i;
        } else {
            put(QChar::isSurrogate(c) ? char32_t(0xFFFD) : c);
        }
    }
}

void finish(QByteArray &out, qsizetype used)
{
    out.truncate(used);
    if (out.capacity() - used > used / 4)
        out.squeeze();
}

} // namespace

namespace TextCodec {

DecodedText decode(const QByteArray &bytes)
{
    DecodedText result;
    TextFormat &f = result.format;
    const char *p = bytes.constData();
    const qsizetype n = bytes.size();
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(p[i]); };

    // A mark decides the encoding whatever follows it, so that a second load of a saved file never
    // reads it differently. The UTF-32 LE mark begins with the UTF-16 LE one: a file that starts with it
    // and holds no whole UTF-32 text is UTF-16 whose text begins with U+0000; likewise a UTF-32 BE mark
    // before anything but UTF-32 is UTF-16 BE text without a mark. Bytes after the last whole unit
    // are kept aside and written back.
    using E = TextFormat::Encoding;
    const auto utf16 = [&](qsizetype from, bool bigEndian, bool mark) {
        result.text = decodeUtf16(p + from, n - from, bigEndian);
        f = {bigEndian ? E::Utf16BE : E::Utf16LE, mark, {}};
        if ((n - from) % 2)
            f.trailing = bytes.right(1);
    };
    const auto utf32 = [&](bool bigEndian) {
        if ((n - 4) % 4)
            return false;
        std::optional<QString> text = decodeUtf32(p + 4, n - 4, bigEndian);
        if (!text)
            return false;
        result.text = std::move(*text);
        f = {bigEndian ? E::Utf32BE : E::Utf32LE, true, {}};
        return true;
    };
    bool done = true;
    if (n >= 4 && at(0) == 0xFF && at(1) == 0xFE && at(2) == 0 && at(3) == 0) {
        if (!utf32(false))
            utf16(2, false, true);
    } else if (n >= 4 && at(0) == 0 && at(1) == 0 && at(2) == 0xFE && at(3) == 0xFF) {
        if (!utf32(true))
            utf16(0, true, false);
    } else if (n >= 2 && at(0) == 0xFF && at(1) == 0xFE) {
        utf16(2, false, true);
    } else if (n >= 2 && at(0) == 0xFE && at(1) == 0xFF) {
        utf16(2, true, true);
    } else if (const int unmarked = unmarkedUtf16(reinterpret_cast<const unsigned char *>(p), n)) {
        utf16(0, unmarked == 2, false);
    } else {
        done = false;
    }
    bool mayHaveCr = true;
    if (!done) {
        const bool mark = n >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF;
        const qsizetype skip = mark ? 3 : 0;
        if (std::optional<QString> text = decodeUtf8(reinterpret_cast<const unsigned char *>(p) + skip, n - skip, mayHaveCr)) {
            result.text = std::move(*text);
            f = {TextFormat::Encoding::Utf8, mark, {}};
            done = true;
        } else {
            mayHaveCr = true;
        }
    }
    if (!done) {
        result.text = decodeCp1252(p, n);
        f = {TextFormat::Encoding::Windows1252, false, {}};
    }
    // Without a CR every line ends in LF and the text is already as the document wants it.
    f.lineEnd = mayHaveCr ? normalizeLineEnds(result.text, result.lineEnds) : TextFormat::LineEnd::LF;
    return result;
}

std::optional<Unfit> firstUnfit(const QString &text, const TextFormat &format)
{
    if (format.encoding != TextFormat::Encoding::Windows1252)
        return std::nullopt;
    const char16_t *s = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    qsizetype line = 1;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c == u'\n') {
            ++line;
        } else if (encodeCp1252(c) < 0) {
            char32_t cp = c;
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1]))
                cp = QChar::surrogateToUcs4(c, s[i + 1]);
            return Unfit{cp, line};
        }
    }
    return std::nullopt;
}

QByteArray encode(const QString &text, const TextFormat &format, const QByteArray &lineEnds)
{
    const char16_t *s = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    const bool mayPair = format.lineEnd == TextFormat::LineEnd::CRLF || !lineEnds.isEmpty();
    const qsizetype units = n + (mayPair ? text.count(u'\n') : 0);
    const LineEnds ends(format.lineEnd, lineEnds);
    QByteArray out;
    qsizetype w = 0;

    switch (format.encoding) {
    case TextFormat::Encoding::Utf8: {
        out.resize(3 + 3 * units);
        auto *d = reinterpret_cast<unsigned char *>(out.data());
        if (format.byteOrderMark) {
            d[w++] = 0xEF;
            d[w++] = 0xBB;
            d[w++] = 0xBF;
        }
        forEachCodePoint(s, n, ends, [&](char32_t c) {
            if (c < 0x80) {
                d[w++] = static_cast<unsigned char>(c);
            } else if (c < 0x800) {
                d[w++] = static_cast<unsigned char>(0xC0 | (c >> 6));
                d[w++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                d[w++] = static_cast<unsigned char>(0xE0 | (c >> 12));
                d[w++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
                d[w++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            } else {
                d[w++] = static_cast<unsigned char>(0xF0 | (c >> 18));
                d[w++] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
                d[w++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
                d[w++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            }
        });
        break;
    }
    case TextFormat::Encoding::Windows1252: {
        out.resize(units);
        char *d = out.data();
        forEachUnit(s, n, ends, [&](char16_t c) {
            const int b = encodeCp1252(c);
            if (b < 0)
                throw AppError(AppError::InvalidArgument,
                               QCoreApplication::translate("TextCodec", "The text holds characters that Windows-1252 "
                                                                        "cannot hold"));
            d[w++] = char(b);
        });
        break;
    }
    case TextFormat::Encoding::Utf16LE:
    case TextFormat::Encoding::Utf16BE: {
        const int hi = format.encoding == TextFormat::Encoding::Utf16BE ? 0 : 1;
        out.resize(2 + 2 * units);
        auto *d = reinterpret_cast<unsigned char *>(out.data());
        auto put = [&](char16_t c) {
            d[w + hi] = static_cast<unsigned char>(c >> 8);
            d[w + 1 - hi] = static_cast<unsigned char>(c & 0xFF);
            w += 2;
        };
        if (format.byteOrderMark)
            put(0xFEFF);
        forEachUnit(s, n, ends, put);
        break;
    }
    case TextFormat::Encoding::Utf32LE:
    case TextFormat::Encoding::Utf32BE: {
        const bool be = format.encoding == TextFormat::Encoding::Utf32BE;
        out.resize(4 + 4 * units);
        auto *d = reinterpret_cast<unsigned char *>(out.data());
        auto put = [&](char32_t c) {
            for (int k = 0; k < 4; ++k)
                d[w + (be ? 3 - k : k)] = static_cast<unsigned char>(c >> (8 * k));
            w += 4;
        };
        if (format.byteOrderMark)
            put(0xFEFF);
        forEachCodePoint(s, n, ends, put);
        break;
    }
    }
    finish(out, w);
    out += format.trailing;
    return out;
}

char16_t decodeCp1252Byte(unsigned char byte)
{
    return (byte >= 0x80 && byte < 0xA0) ? kCp1252High[byte - 0x80] : char16_t(byte);
}

} // namespace TextCodec
