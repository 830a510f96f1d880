#include "TextSearch.h"

#include "AppError.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <climits>

namespace {

// The text is copied into the search buffer a slice at a time: small first, as the next occurrence is
// often near, then growing to a size that keeps the copying cheap and the buffer small.
constexpr qsizetype kFirstSlice = qsizetype(1) << 10;
constexpr qsizetype kSlice = qsizetype(1) << 16;

// A document holds fewer characters than a QString can.
constexpr qint64 kMaxDocumentLength = qint64(INT_MAX) / 2;

struct SameCase
{
    char16_t operator()(char16_t c) const { return c; }
};

// Simple case folding of one UTF-16 unit, ASCII through a table. Surrogates fold to themselves, so
// letters outside the Basic Multilingual Plane match only in their own case.
struct FoldCase
{
    static constexpr std::array<char16_t, 128> kAscii = [] {
        std::array<char16_t, 128> t{};
        for (char16_t c = 0; c < 128; ++c)
            t[c] = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
        return t;
    }();

    char16_t operator()(char16_t c) const
    {
        if (c < 128)
            return kAscii[c];
        if (QChar::isSurrogate(c))
            return c;
        return char16_t(QChar::toCaseFolded(char32_t(c)));
    }
};

} // namespace

TextSearch::TextSearch(const QString &text, int options)
    : m_needle(toParagraphBreaks(text)),
      m_matchCase(options & MatchCase),
      m_wholeWord(options & WholeWord)
{
    if (!m_matchCase) {
        const FoldCase fold;
        for (QChar &c : m_needle)
            c = QChar(fold(c.unicode()));
    }
    // Horspool's shifts, by the low byte of a character: characters that share a byte take the
    // smallest shift of any of them, which is never too far.
    const int m = int(m_needle.size());
    m_shift.fill(std::max(m, 1));
    for (int k = 0; k + 1 < m; ++k)
        m_shift[m_needle.at(k).unicode() & 0xFF] = m - 1 - k;
}

bool TextSearch::isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

QString TextSearch::toParagraphBreaks(const QString &text)
{
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out += QChar::ParagraphSeparator;
        } else {
            out += c;
        }
    }
    return out;
}

template<typename Fold>
qsizetype TextSearch::horspool(const char16_t *hay, qsizetype n, qsizetype from, Fold fold) const
{
    const char16_t *p = reinterpret_cast<const char16_t *>(m_needle.utf16());
    const qsizetype m = m_needle.size();
    const qsizetype last = m - 1;
    const char16_t lastChar = p[last];
    for (qsizetype i = from; i <= n - m;) {
        const char16_t c = fold(hay[i + last]);
        if (c == lastChar) {
            qsizetype j = last - 1;
            while (j >= 0 && fold(hay[i + j]) == p[j])
                --j;
            if (j < 0)
                return i;
        }
        i += m_shift[c & 0xFF];
    }
    return -1;
}

qsizetype TextSearch::indexIn(QStringView hay, qsizetype from) const
{
    const qsizetype m = m_needle.size();
    from = std::max<qsizetype>(from, 0);
    if (m == 0 || from > hay.size() - m)
        return -1;
    const char16_t *h = hay.utf16();
    if (m_matchCase) {
        // One character: the library's vectorised scan.
        if (m == 1)
            return hay.indexOf(m_needle.at(0), from);
        return horspool(h, hay.size(), from, SameCase());
    }
    return horspool(h, hay.size(), from, FoldCase());
}

// Calls visit(position, character before, character after) for every occurrence at or after from that
// ends at or before to, in order, without the whole-word rule; a null character stands for the start
// or the end of the text. visit returns where to go on searching, or -1 to stop.
//
// The text is read a slice at a time through a cursor's selection, which copies only the characters
// asked for, however long their paragraph.
template<typename Visit>
void TextSearch::scan(const QTextDocument &doc, int from, int to, Visit visit) const
{
    const int m = length();
    const int textEnd = doc.characterCount() - 1; // the last paragraph's break is not text
    to = std::min(to, textEnd);
    from = std::max(from, 0);
    if (m == 0 || from > to - m)
        return;
    // One character past to, for the whole-word rule.
    const int limit = std::min(textEnd, to + 1);

    // Reading through a cursor changes nothing in the document.
    QTextCursor reader(const_cast<QTextDocument *>(&doc));
    QString buffer;
    buffer.reserve(kFirstSlice + 2 * m);
    // buffer[0] is the character at base; it starts one before from, for the whole-word rule.
    int base = std::max(from - 1, 0);
    int readTo = base;
    int next = from; // the first position not tried yet
    qsizetype slice = kFirstSlice;
    for (;;) {
        // A slice more each time, and at least a search text's length, so that every round moves on.
        const int sliceEnd = int(std::min<qint64>(limit, qint64(std::max(next, readTo)) + std::max<qsizetype>(slice, m)));
        slice = std::min(slice * 2, kSlice);
        if (sliceEnd > readTo) {
            reader.setPosition(readTo);
            reader.setPosition(sliceEnd, QTextCursor::KeepAnchor);
            buffer += reader.selectedText();
            readTo = sliceEnd;
        }
        const bool complete = readTo >= limit;
        const qsizetype filled = buffer.size();
        for (;;) {
            const qsizetype i = indexIn(buffer, next - base);
            if (i < 0) {
                next = int(std::max<qsizetype>(next, base + filled - m + 1));
                break;
            }
            const int position = base + int(i);
            if (position + m > to)
                return;
            // The character after the occurrence is still to be read.
            if (!complete && i + m >= filled) {
                next = position;
                break;
            }
            const QChar before = i > 0 ? buffer.at(i - 1) : QChar();
            const QChar after = i + m < filled ? buffer.at(i + m) : QChar();
            next = visit(position, before, after);
            if (next < 0)
                return;
        }
        if (complete)
            return;
        // Keep the character before next for the whole-word rule; drop what has been searched.
        const qsizetype keep = std::max<qsizetype>(0, next - base - 1);
        buffer.remove(0, keep);
        base += int(keep);
    }
}

int TextSearch::findIn(const QTextDocument &doc, int from, int to) const
{
    int found = -1;
    scan(doc, from, to, [&](int position, QChar before, QChar after) {
        if (m_wholeWord && (isWordChar(before) || isWordChar(after)))
            return position + 1;
        found = position;
        return -1;
    });
    return found;
}

std::vector<int> TextSearch::replaceAllHits(const QTextDocument &doc, const QString &replacement) const
{
    const QString inserted = toParagraphBreaks(replacement);
    const int m = length();
    std::vector<int> hits;
    int previousEnd = -1;
    QChar tail; // the character before previousEnd once the replacements so far are made
    scan(doc, 0, INT_MAX, [&](int position, QChar before, QChar after) {
        const QChar left = position == previousEnd ? tail : before;
        if (m_wholeWord && (isWordChar(left) || isWordChar(after)))
            return position + 1;
        hits.push_back(position);
        tail = inserted.isEmpty() ? left : inserted.back();
        previousEnd = position + m;
        return previousEnd;
    });
    return hits;
}

int ReplaceRanges(QTextDocument &doc, const std::vector<int> &hits, int length, const QString &replacement)
{
    if (hits.empty())
        return -1;
    const QString inserted = TextSearch::toParagraphBreaks(replacement);
    const qint64 delta = qint64(inserted.size()) - length;
    if (doc.characterCount() + delta * qint64(hits.size()) > kMaxDocumentLength)
        throw AppError(AppError::OutOfMemory);
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    qint64 shift = 0;
    for (const int hit : hits) {
        cursor.setPosition(int(hit + shift));
        cursor.setPosition(int(hit + shift + length), QTextCursor::KeepAnchor);
        if (inserted.isEmpty())
            cursor.removeSelectedText();
        else
            cursor.insertText(inserted);
        shift += delta;
    }
    cursor.endEditBlock();
    return cursor.position();
}
