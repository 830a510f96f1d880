#pragma once

#include <QString>

#include <array>
#include <vector>

class QTextDocument;

// A search text prepared once for the find and replace commands: matched with or without regard to
// case, as a whole word or anywhere, a line break in it matching a paragraph break. Positions are the
// document's own (one character per paragraph break).
//
// A document is searched paragraph by paragraph through a small buffer that is refilled as the search
// moves on, so a search costs time in proportion to the text it passes over and leaves no copy of the
// text behind.
class TextSearch
{
public:
    enum Option { WholeWord = 2, MatchCase = 4 };

    TextSearch(const QString &text, int options);

    bool isEmpty() const { return m_needle.isEmpty(); }
    // The length of an occurrence in document positions.
    int length() const { return int(m_needle.size()); }

    // The first occurrence in hay at or after from, or -1; the whole-word rule is not applied here.
    qsizetype indexIn(QStringView hay, qsizetype from) const;

    // The first occurrence that starts at or after from and ends at or before to, or -1.
    int findIn(const QTextDocument &doc, int from, int to) const;
    // The same in a text gathered already, with U+2029 for each paragraph break; positions are its own.
    int findIn(QStringView text, int from, int to) const;

    // Where replacing every occurrence from the top with replacement replaces, in order. After each
    // replacement the search goes on behind it, so inserted text is never searched, and the whole-word
    // rule sees the replacement as the character before an occurrence that follows it directly.
    std::vector<int> replaceAllHits(const QTextDocument &doc, const QString &replacement) const;
    std::vector<int> replaceAllHits(QStringView text, const QString &replacement) const;

    static bool isWordChar(QChar c);
    // Line breaks written as CR LF, CR or LF become paragraph separators.
    static QString toParagraphBreaks(const QString &text);

private:
    template<typename Source, typename Visit>
    void scan(const Source &source, int from, int to, Visit visit) const;
    template<typename Source>
    int findInSource(const Source &source, int from, int to) const;
    template<typename Source>
    std::vector<int> replaceAllHitsIn(const Source &source, const QString &replacement) const;
    bool matchesAt(const char16_t *hay) const;

    static constexpr int kVariants = 4;

    QString m_needle; // case-folded unless the case must match
    bool m_matchCase;
    bool m_wholeWord;
    const char16_t *m_fold = nullptr; // the folding table unless the case must match
    // The characters that match the first and the last one of the needle, for a fast first pass.
    bool m_filter = false;
    std::array<char16_t, kVariants> m_first{};
    std::array<char16_t, kVariants> m_last{};
};

// Replaces the range [hit, hit + length) at every position of hits (ascending, not overlapping) with
// replacement, whose line breaks become paragraph breaks, as one undoable edit. The inserted text takes
// the format of the text it replaces. Returns the position just after the last replacement, or -1 when
// hits is empty. A result too large for a document throws AppError (out of memory) and changes nothing.
int ReplaceRanges(QTextDocument &doc, const std::vector<int> &hits, int length, const QString &replacement);
