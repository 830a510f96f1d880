#include "TextCodec.h"

#include <cstring>

namespace {

// Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves undefined map to the C1 control
// characters of the same value, so that every byte of a file survives a load and a save.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char encodeCp1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == c)
            return char(0x80 + i);
    }
    return '?';
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(const unsigned char *p, qsizetype n)
{
    const unsigned char *end = p + n;
    while (p < end) {
        // Runs of ASCII are the common case; check eight bytes at a time.
        while (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p >= end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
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
            return false;
        }
        if (end - p <= extra)
            return false;
        if (p[1] < lo || p[1] > hi)
            return false;
        for (int i = 2; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
        }
        p += extra + 1;
    }
    return true;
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

// UTF-32 that holds a unit no character can have is not taken for UTF-32.
bool decodeUtf32(const char *p, qsizetype n, bool bigEndian, QString *result)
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
            return false;
        if (cp >= 0x10000) {
            out[w++] = QChar::highSurrogate(cp);
            out[w++] = QChar::lowSurrogate(cp);
        } else {
            out[w++] = char16_t(cp);
        }
    }
    s.truncate(w);
    *result = std::move(s);
    return true;
}

// Turns every CR LF, CR and LF into '\n' and returns the kind the text uses most.
TextFormat::LineEnd normalizeLineEnds(QString &text)
{
    const char16_t *begin = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    qsizetype crlf = 0, lf = 0, cr = 0;
    qsizetype firstCr = -1;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = begin[i];
        if (c == u'\n') {
            ++lf;
        } else if (c == u'\r') {
            if (firstCr < 0)
                firstCr = i;
            if (i + 1 < n && begin[i + 1] == u'\n') {
                ++crlf;
                ++i;
            } else {
                ++cr;
            }
        }
    }
    if (firstCr >= 0) {
        char16_t *d = reinterpret_cast<char16_t *>(text.data());
        qsizetype w = firstCr;
        for (qsizetype r = firstCr; r < n; ++r) {
            const char16_t c = d[r];
            if (c == u'\r') {
                d[w++] = u'\n';
                if (r + 1 < n && d[r + 1] == u'\n')
                    ++r;
            } else {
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

QString withLineEnds(const QString &text, TextFormat::LineEnd lineEnd)
{
    if (lineEnd == TextFormat::LineEnd::LF)
        return text;
    if (lineEnd == TextFormat::LineEnd::CR) {
        QString s = text;
        s.replace(u'\n', u'\r');
        return s;
    }
    const qsizetype breaks = text.count(u'\n');
    if (breaks == 0)
        return text;
    QString s;
    s.reserve(text.size() + breaks);
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(u'\n', from);
        if (at < 0)
            break;
        s.append(QStringView(text).mid(from, at - from));
        s.append(QLatin1String("\r\n"));
        from = at + 1;
    }
    s.append(QStringView(text).mid(from));
    return s;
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

    bool done = false;
    // A mark whose encoding the rest of the file does not fit is taken for ordinary text, so that
    // such a file still loads and saves byte for byte.
    if (n >= 4 && n % 4 == 0 && at(0) == 0xFF && at(1) == 0xFE && at(2) == 0 && at(3) == 0) {
        if (decodeUtf32(p + 4, n - 4, false, &result.text)) {
            f = {TextFormat::Encoding::Utf32LE, true, {}};
            done = true;
        }
    } else if (n >= 4 && n % 4 == 0 && at(0) == 0 && at(1) == 0 && at(2) == 0xFE && at(3) == 0xFF) {
        if (decodeUtf32(p + 4, n - 4, true, &result.text)) {
            f = {TextFormat::Encoding::Utf32BE, true, {}};
            done = true;
        }
    }
    if (!done && n >= 2 && n % 2 == 0 && at(0) == 0xFF && at(1) == 0xFE) {
        result.text = decodeUtf16(p + 2, n - 2, false);
        f = {TextFormat::Encoding::Utf16LE, true, {}};
        done = true;
    } else if (!done && n >= 2 && n % 2 == 0 && at(0) == 0xFE && at(1) == 0xFF) {
        result.text = decodeUtf16(p + 2, n - 2, true);
        f = {TextFormat::Encoding::Utf16BE, true, {}};
        done = true;
    }
    if (!done && isValidUtf8(reinterpret_cast<const unsigned char *>(p), n)) {
        const bool mark = n >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF;
        const qsizetype skip = mark ? 3 : 0;
        result.text = QString::fromUtf8(p + skip, n - skip);
        f = {TextFormat::Encoding::Utf8, mark, {}};
        done = true;
    }
    if (!done) {
        result.text = decodeCp1252(p, n);
        f = {TextFormat::Encoding::Windows1252, false, {}};
    }
    f.lineEnd = normalizeLineEnds(result.text);
    return result;
}

QByteArray encode(const QString &input, const TextFormat &format)
{
    const QString text = withLineEnds(input, format.lineEnd);
    const char16_t *s = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    QByteArray out;

    switch (format.encoding) {
    case TextFormat::Encoding::Utf8:
        out = text.toUtf8();
        if (format.byteOrderMark)
            out.prepend("\xEF\xBB\xBF");
        return out;
    case TextFormat::Encoding::Windows1252: {
        out.resize(n);
        char *d = out.data();
        for (qsizetype i = 0; i < n; ++i)
            d[i] = encodeCp1252(s[i]);
        return out;
    }
    case TextFormat::Encoding::Utf16LE:
    case TextFormat::Encoding::Utf16BE: {
        const bool be = format.encoding == TextFormat::Encoding::Utf16BE;
        const qsizetype mark = format.byteOrderMark ? 2 : 0;
        out.resize(mark + 2 * n);
        auto *d = reinterpret_cast<unsigned char *>(out.data());
        auto put = [be](unsigned char *w, char16_t c) {
            w[be ? 0 : 1] = static_cast<unsigned char>(c >> 8);
            w[be ? 1 : 0] = static_cast<unsigned char>(c & 0xFF);
        };
        if (mark)
            put(d, 0xFEFF);
        for (qsizetype i = 0; i < n; ++i)
            put(d + mark + 2 * i, s[i]);
        return out;
    }
    case TextFormat::Encoding::Utf32LE:
    case TextFormat::Encoding::Utf32BE: {
        const bool be = format.encoding == TextFormat::Encoding::Utf32BE;
        const qsizetype mark = format.byteOrderMark ? 4 : 0;
        out.resize(mark + 4 * n);
        auto *d = reinterpret_cast<unsigned char *>(out.data());
        auto put = [be](unsigned char *w, quint32 cp) {
            for (int k = 0; k < 4; ++k)
                w[be ? 3 - k : k] = static_cast<unsigned char>(cp >> (8 * k));
        };
        if (mark)
            put(d, 0xFEFF);
        qsizetype w = mark;
        for (qsizetype i = 0; i < n; ++i) {
            quint32 cp = s[i];
            if (QChar::isHighSurrogate(cp) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
                cp = QChar::surrogateToUcs4(s[i], s[i + 1]);
                ++i;
            } else if (QChar::isSurrogate(cp)) {
                cp = 0xFFFD;
            }
            put(d + w, cp);
            w += 4;
        }
        out.truncate(w);
        return out;
    }
    }
    return out;
}

} // namespace TextCodec
