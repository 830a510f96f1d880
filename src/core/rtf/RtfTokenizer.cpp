/*
 * Turns a flat run of RTF bytes into tokens with one forward cursor, keeping no group stack:
 * braces come out as tokens and nesting is left to the caller. Control words share one parameter
 * parser, which also eats the delimiting space, so the cursor then stands on the first byte of
 * text or binary data. Skipping a group is a separate, cheaper scan over the same cursor that only
 * balances braces, and it must step over escapes and binary data just as tokenizing does, or the
 * two would disagree on where a group ends.
 */
#include "rtf/RtfTokenizer.h"

#include <array>
#include <limits>

namespace rtf {

namespace {

// Bytes that end a text run: the three syntax characters, line ends (ignored by RTF) and NUL.
constexpr std::array<bool, 256> makeStopTable()
{
    std::array<bool, 256> t{};
    t[static_cast<unsigned char>('\\')] = true;
    t[static_cast<unsigned char>('{')] = true;
    t[static_cast<unsigned char>('}')] = true;
    t[static_cast<unsigned char>('\r')] = true;
    t[static_cast<unsigned char>('\n')] = true;
    t[0] = true;
    return t;
}
constexpr std::array<bool, 256> kStop = makeStopTable();

// Setting bit 0x20 folds upper case onto lower; bytes from 0x80 up stay above 'z', so they never
// count as letters.
inline bool isLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
inline bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

inline int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c |= 0x20;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Control word names are at most 32 letters; longer runs of letters are still consumed as one word,
// which no table knows.
constexpr std::int64_t kParamMax = std::numeric_limits<std::int32_t>::max();

} // namespace

void RtfTokenizer::readParam(Token &t)
{
    const char *p = m_p;
    bool negative = false;
    // A minus belongs to the parameter only when a digit follows; otherwise it stays in the input
    // as text.
    if (p < m_end && *p == '-' && p + 1 < m_end && isDigit(static_cast<unsigned char>(p[1]))) {
        negative = true;
        ++p;
    }
    if (p < m_end && isDigit(static_cast<unsigned char>(*p))) {
        std::int64_t value = 0;
        while (p < m_end && isDigit(static_cast<unsigned char>(*p))) {
            // Growth stops once the value passes the limit, so int64 cannot overflow, while the
            // remaining digits are still consumed: 2147483648 becomes 2147483647.
            if (value <= kParamMax)
                value = value * 10 + (*p - '0');
            ++p;
        }
        if (value > kParamMax)
            value = kParamMax;
        t.hasParam = true;
        t.param = static_cast<std::int32_t>(negative ? -value : value);
    }
    m_p = p;
    // Just one space is the delimiter; a second one is text.
    if (m_p < m_end && *m_p == ' ')
        ++m_p;
}

RtfTokenizer::Token RtfTokenizer::next()
{
    Token t;
    for (;;) {
        if (m_p >= m_end)
            return t;
        const unsigned char c = static_cast<unsigned char>(*m_p);
        if (c == '\r' || c == '\n' || c == 0) {
            ++m_p;
            continue;
        }
        // Set after dropped bytes are passed, so tokenStart() names the token itself.
        m_start = m_p;
        if (c == '{') {
            ++m_p;
            t.type = Type::GroupOpen;
            return t;
        }
        if (c == '}') {
            ++m_p;
            t.type = Type::GroupClose;
            return t;
        }
        if (c != '\\') {
            const char *start = m_p;
            const char *p = m_p + 1;
            while (p < m_end && !kStop[static_cast<unsigned char>(*p)])
                ++p;
            m_p = p;
            t.type = Type::Text;
            t.text = std::string_view(start, std::size_t(p - start));
            return t;
        }
        // Backslash.
        ++m_p;
        // A lone backslash at the end of input yields End.
        if (m_p >= m_end)
            return t;
        const unsigned char s = static_cast<unsigned char>(*m_p);
        if (isLetter(s)) {
            const char *start = m_p;
            while (m_p < m_end && isLetter(static_cast<unsigned char>(*m_p)))
                ++m_p;
            t.type = Type::ControlWord;
            t.text = std::string_view(start, std::size_t(m_p - start));
            readParam(t);
            if (t.text == "bin") {
                const std::size_t left = std::size_t(m_end - m_p);
                std::size_t n = t.hasParam && t.param > 0 ? std::size_t(t.param) : 0;
                // A length beyond the input is cut to what is left, so the view never passes the
                // end.
                if (n > left)
                    n = left;
                t.type = Type::Binary;
                t.text = std::string_view(m_p, n);
                m_p += n;
            }
            return t;
        }
        ++m_p;
        if (s == '\'') {
            const int hi = m_p < m_end ? hexValue(static_cast<unsigned char>(*m_p)) : -1;
            const int lo = m_p + 1 < m_end ? hexValue(static_cast<unsigned char>(m_p[1])) : -1;
            if (hi >= 0 && lo >= 0) {
                m_p += 2;
                t.type = Type::HexByte;
                // For example, \'e9 gives 14 * 16 + 9 = 233.
                t.symbol = static_cast<unsigned char>(hi * 16 + lo);
                return t;
            }
            // A broken escape: drop the digits it has and go on.
            if (hi >= 0)
                ++m_p;
            continue;
        }
        // No space is eaten after a symbol, and a line end right after a backslash arrives here as
        // a symbol instead of being dropped.
        t.type = Type::ControlSymbol;
        t.symbol = s;
        return t;
    }
}

bool RtfTokenizer::skipGroup()
{
    // Starts at one because the group's opening brace has already been read.
    int depth = 1;
    const char *p = m_p;
    while (p < m_end) {
        const char c = *p;
        if (c == '{') {
            ++depth;
            ++p;
        } else if (c == '}') {
            ++p;
            if (--depth == 0) {
                m_p = p;
                return true;
            }
        } else if (c == '\\') {
            ++p;
            if (p >= m_end)
                break;
            // Raw data may hold brace bytes that must not be counted. The test on the fourth byte
            // keeps longer words starting with "bin" out.
            if (*p == 'b' && m_end - p > 3 && p[1] == 'i' && p[2] == 'n' && !isLetter(static_cast<unsigned char>(p[3]))) {
                // readParam works on the member cursor, so it is moved there first and the scan
                // resumes from it.
                m_p = p + 3;
                Token t;
                readParam(t);
                const std::size_t left = std::size_t(m_end - m_p);
                std::size_t n = t.hasParam && t.param > 0 ? std::size_t(t.param) : 0;
                p = m_p + (n > left ? left : n);
            } else {
                ++p; // the escaped character, whatever it is
            }
        } else {
            // Plain bytes: jump to the next byte that matters.
            ++p;
            while (p < m_end && *p != '{' && *p != '}' && *p != '\\')
                ++p;
        }
    }
    m_p = m_end;
    return false;
}

} // namespace rtf
