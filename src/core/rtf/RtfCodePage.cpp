/*
 * Decodes code page bytes by opening one iconv converter per object and trying each byte from 0x80
 * up on its own in the constructor. The results fill two 256-entry tables, which then answer
 * single-byte lookups and tell which bytes start a longer sequence. Such sequences go through
 * appendSequence to convert, which resets the shared converter at each call, so calls on one
 * object must not overlap.
 */
#include "rtf/RtfCodePage.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace rtf {

namespace {

// Numbers not listed, 0 included, give CP1252. For the ISO family the part number is the distance
// from 28590, so 28592 becomes ISO-8859-2.
QByteArray iconvName(int cp)
{
    switch (cp) {
    case 437: case 737: case 775: case 850: case 852: case 855: case 857: case 860: case 861: case 862:
    case 863: case 864: case 865: case 866: case 869: case 874: case 932: case 936: case 949: case 950:
    case 1250: case 1251: case 1252: case 1253: case 1254: case 1255: case 1256: case 1257: case 1258:
        return "CP" + QByteArray::number(cp);
    case 1361: return "JOHAB";
    case 10000: return "MACINTOSH";
    case 10001: return "SHIFT_JIS";
    case 10002: return "BIG5";
    case 10003: return "EUC-KR";
    case 10007: return "MAC-CYRILLIC";
    case 10008: return "EUC-CN";
    case 10029: return "MAC-CENTRALEUROPE";
    case 20127: return "ASCII";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 28591: case 28592: case 28593: case 28594: case 28595: case 28596: case 28597: case 28598:
    case 28599:
        return "ISO-8859-" + QByteArray::number(cp - 28590);
    case 28605: return "ISO-8859-15";
    case 51932: return "EUC-JP";
    case 51936: return "EUC-CN";
    case 51949: return "EUC-KR";
    case 54936: return "GB18030";
    case 65001: return "UTF-8";
    default: return "CP1252";
    }
}

} // namespace

// Charset 0 is a real answer, 1252; the result 0 comes only from values not listed, such as 1.
int RtfCodePage::codePageForCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 2: return 1252; // symbol fonts: the bytes are glyph numbers, shown as Latin-1
    case 77: return 10000;
    case 78: return 10001;
    case 79: return 10003;
    case 80: return 10008;
    case 81: return 10002;
    case 89: return 10007;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
    }
}

RtfCodePage::RtfCodePage(int codePage) : m_codePage(codePage)
{
    // The LE form is named because a plain UTF-16 target may put a byte order mark before the
    // text, which would count as a character.
    iconv_t cd = iconv_open("UTF-16LE", iconvName(codePage).constData());
    if (cd == iconv_t(-1))
        cd = iconv_open("UTF-16LE", "CP1252");
    // iconv_open reports failure as -1, not null; storing nullptr lets later code test the pointer
    // alone.
    m_iconv = cd == iconv_t(-1) ? nullptr : cd;
    for (int b = 0; b < 256; ++b) {
        m_table[b] = char16_t(b);
        m_kind[b] = Single;
        if (b < 0x80 || !m_iconv)
            continue;
        const unsigned char byte = static_cast<unsigned char>(b);
        char16_t out[4];
        // One unit means a complete character, -2 means more bytes must follow. In code page 932,
        // 0xB1 alone gives U+FF71, while 0x82 alone is incomplete and becomes a lead byte.
        const int n = convert(&byte, 1, out, 4);
        if (n == 1) {
            m_table[b] = out[0];
        } else if (n == -2) {
            m_kind[b] = Lead;
            m_multiByte = true;
        }
        // Bytes the code page leaves undefined keep their Latin-1 value, as Windows shows them.
    }
}

RtfCodePage::~RtfCodePage()
{
    if (m_iconv)
        iconv_close(static_cast<iconv_t>(m_iconv));
}

// Returns the number of UTF-16 units written, -1 for an invalid sequence, -2 for an incomplete one.
int RtfCodePage::convert(const unsigned char *bytes, int n, char16_t *out, int outMax)
{
    iconv_t cd = static_cast<iconv_t>(m_iconv);
    // Returns the converter to its initial state, so an earlier failed or incomplete sequence
    // cannot affect this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *in = reinterpret_cast<char *>(const_cast<unsigned char *>(bytes));
    std::size_t inLeft = std::size_t(n);
    char buffer[16];
    char *o = buffer;
    std::size_t outLeft = std::size_t(outMax) * 2 < sizeof buffer ? std::size_t(outMax) * 2 : sizeof buffer;
    const std::size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    if (r == std::size_t(-1)) {
        if (errno == EINVAL)
            return -2;
        // A full output buffer is accepted when something was written; the units produced so far
        // are returned.
        if (errno != E2BIG || o == buffer)
            return -1;
    }
    if (inLeft != 0 && o == buffer)
        return -1;
    const int units = int((o - buffer) / 2);
    std::memcpy(out, buffer, std::size_t(units) * 2);
    return units;
}

bool RtfCodePage::appendSequence(const unsigned char *bytes, int n, QString &out)
{
    char16_t units[4];
    const int count = m_iconv ? convert(bytes, n, units, 4) : -1;
    // At four bytes an incomplete sequence stops asking for more and becomes U+FFFD, so a caller
    // adding one byte at a time always ends.
    if (count == -2 && n < 4)
        return false;
    if (count <= 0)
        out.append(QChar(0xFFFD));
    else
        out.append(reinterpret_cast<const QChar *>(units), count);
    return true;
}

} // namespace rtf
