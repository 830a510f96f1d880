#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace rtf {

// Decodes the bytes of one Windows code page (single- or multi-byte) to UTF-16 through iconv. Single
// bytes go through a table built once, so plain 8-bit text costs a lookup per byte; only the sequences
// of multi-byte code pages reach iconv.
class RtfCodePage
{
public:
    explicit RtfCodePage(int codePage);
    ~RtfCodePage();
    RtfCodePage(const RtfCodePage &) = delete;
    RtfCodePage &operator=(const RtfCodePage &) = delete;

    int codePage() const { return m_codePage; }
    bool isMultiByte() const { return m_multiByte; }
    // True when b starts a sequence of more than one byte.
    bool isLead(unsigned char b) const { return m_kind[b] == Lead; }
    char16_t single(unsigned char b) const { return m_table[b]; }

    // Appends the character of a multi-byte sequence starting with a lead byte, or U+FFFD when it is not
    // one. Returns false, appending nothing, while the sequence lacks bytes (up to four).
    bool appendSequence(const unsigned char *bytes, int n, QString &out);

    // The code page that an \fcharset value stands for; 0 for "the document's code page".
    static int codePageForCharset(int charset);

private:
    enum Kind : std::uint8_t { Single, Lead };
    int convert(const unsigned char *bytes, int n, char16_t *out, int outMax);

    int m_codePage;
    void *m_iconv = nullptr;
    bool m_multiByte = false;
    std::array<char16_t, 256> m_table{};
    std::array<Kind, 256> m_kind{};
};

} // namespace rtf
