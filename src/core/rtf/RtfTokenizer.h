#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rtf {

// Splits RTF bytes into tokens without allocating: every view points into the input, which must outlive
// the tokenizer. Parameters are clamped to the int32 range, \bin data is returned whole and never read as
// tokens, and line ends between tokens are dropped as RTF requires.
class RtfTokenizer
{
public:
    enum class Type : std::uint8_t { End, GroupOpen, GroupClose, ControlWord, ControlSymbol, Text, HexByte, Binary };

    struct Token
    {
        Type type = Type::End;
        bool hasParam = false;
        unsigned char symbol = 0; // the control symbol, or the value of a hex byte
        std::int32_t param = 0;
        std::string_view text; // control word name, text run or binary data
    };

    RtfTokenizer(const char *data, std::size_t size) : m_begin(data), m_p(data), m_end(data + size), m_start(data) {}

    Token next();

    // Moves past the end of the group whose opening brace was the last group token read, without
    // tokenizing its content. Returns false when the input ends first.
    bool skipGroup();

    std::size_t position() const { return std::size_t(m_p - m_begin); }
    // Where the last token read began: a control word's backslash, a group's brace.
    std::size_t tokenStart() const { return std::size_t(m_start - m_begin); }
    const char *data() const { return m_begin; }
    std::size_t size() const { return std::size_t(m_end - m_begin); }

private:
    void readParam(Token &t);

    const char *m_begin;
    const char *m_p;
    const char *m_end;
    const char *m_start = nullptr;
};

} // namespace rtf
