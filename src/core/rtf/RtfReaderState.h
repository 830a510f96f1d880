#pragma once

#include <cstdint>
#include <type_traits>

namespace rtf {

// The formatting state that every RTF group inherits from its parent and drops at its end. Every member
// is an int32 so that the structs hash and compare as plain memory, and so that a style's differences
// from the defaults can be laid over a state field by field.
struct CharProps
{
    std::int32_t font = -1;
    std::int32_t size = 24; // half points
    std::int32_t fg = -1;   // colour table index
    std::int32_t bg = -1;
    std::int32_t offset = 0; // twips, \up positive
    std::int32_t link = -1;  // index of the hyperlink target
    std::int32_t fields = -1; // index of the chain of fields whose result this is
    std::int32_t bold = 0;
    std::int32_t italic = 0;
    std::int32_t underline = 0; // QTextCharFormat::UnderlineStyle
    std::int32_t strike = 0;
    std::int32_t valign = 0; // 0 normal, 1 superscript, 2 subscript
    std::int32_t caps = 0;   // 0 none, 1 all caps, 2 small caps
    std::int32_t hidden = 0;

    bool operator==(const CharProps &) const = default;
};

struct ParaProps
{
    static constexpr int kMaxTabs = 24;

    std::int32_t align = 0; // 0 left, 1 right, 2 centre, 3 justify
    std::int32_t li = 0, ri = 0, fi = 0, sb = 0, sa = 0; // twips
    std::int32_t indentSet = 0; // \li or \fi given: a list level's indents do not replace them
    std::int32_t sl = 0;
    std::int32_t slmult = 0;
    std::int32_t intbl = 0;
    std::int32_t itap = 1;
    std::int32_t ls = -1; // none; \ls0 names a list only where the override table defines one of that number
    std::int32_t ilvl = 0;
    std::int32_t pagebb = 0;
    std::int32_t pnKind = 0;  // 0 none, 1 bullet, 2 numbered, 3 continued without a number
    std::int32_t pnStyle = 0; // QTextListFormat::Style
    std::int32_t pnLevel = 0;
    std::int32_t pnStart = 1;
    std::int32_t style = 0;
    std::int32_t nextTabType = 0; // 0 left, 1 right, 2 centre, 3 decimal
    std::int32_t tabCount = 0;
    std::int32_t tabPos[kMaxTabs] = {};
    std::int32_t tabType[kMaxTabs] = {};

    bool operator==(const ParaProps &) const = default;
};

static_assert(std::is_trivially_copyable_v<CharProps> && sizeof(CharProps) % 4 == 0);
static_assert(std::is_trivially_copyable_v<ParaProps> && sizeof(ParaProps) % 4 == 0);

// Copies every field of src that differs from the default onto dst (applying a style).
template<typename Props>
void overlayNonDefault(Props &dst, const Props &src)
{
    static const Props defaults{};
    auto *d = reinterpret_cast<std::int32_t *>(&dst);
    const auto *s = reinterpret_cast<const std::int32_t *>(&src);
    const auto *z = reinterpret_cast<const std::int32_t *>(&defaults);
    for (std::size_t i = 0; i < sizeof(Props) / 4; ++i) {
        if (s[i] != z[i])
            d[i] = s[i];
    }
}

} // namespace rtf
