#include "TextSearch.h"

#include "AppError.h"
#include "LineGroups.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <bit>
#include <climits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The text is copied into the search buffer a slice at a time: small first, as the next occurrence is
// often near, then growing to a size that keeps the copying cheap and the buffer small.
constexpr qsizetype kFirstSlice = qsizetype(1) << 10;
constexpr qsizetype kSlice = qsizetype(1) << 16;

// A document holds fewer characters than a QString can.
constexpr qint64 kMaxDocumentLength = qint64(INT_MAX) / 2;

// Simple case folding of every UTF-16 unit, built once. Surrogates fold to themselves, so letters
// outside the Basic Multilingual Plane match only in their own case.
const std::array<char16_t, 65536> &foldTable()
{
    static const std::array<char16_t, 65536> table = [] {
        std::array<char16_t, 65536> t{};
        for (char32_t c = 0; c < 65536; ++c)
            t[c] = QChar::isSurrogate(c) ? char16_t(c) : char16_t(QChar::toCaseFolded(c));
        return t;
    }();
    return table;
}

} // namespace

TextSearch::TextSearch(const QString &text, int options)
    : m_needle(toParagraphBreaks(text)),
      m_matchCase(options & MatchCase),
      m_wholeWord(options & WholeWord)
{
    if (m_needle.isEmpty())
        return;
    if (!m_matchCase) {
        m_fold = foldTable().data();
        for (QChar &c : m_needle)
            c = QChar(m_fold[c.unicode()]);
    }
    // Every character that stands for the first and for the last one of the search text.
    auto variants = [this](char16_t c, std::array<char16_t, kVariants> &out) {
        int n = 0;
        if (!m_fold) {
            out[n++] = c;
        } else {
            for (char32_t x = 0; x < 65536; ++x) {
                if (m_fold[x] == c) {
                    if (n == kVariants)
                        return false;
                    out[n++] = char16_t(x);
                }
            }
        }
        for (int k = n; k < kVariants; ++k)
            out[k] = out[0];
        return true;
    };
    m_filter = variants(m_needle.front().unicode(), m_first) && variants(m_needle.back().unicode(), m_last);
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

bool TextSearch::matchesAt(const char16_t *hay) const
{
    const char16_t *p = reinterpret_cast<const char16_t *>(m_needle.utf16());
    const qsizetype m = m_needle.size();
    if (!m_fold)
        return std::equal(p, p + m, hay);
    for (qsizetype j = 0; j < m; ++j)
        if (m_fold[hay[j]] != p[j])
            return false;
    return true;
}

qsizetype TextSearch::indexIn(QStringView hay, qsizetype from) const
{
    const qsizetype m = m_needle.size();
    from = std::max<qsizetype>(from, 0);
    if (m == 0 || from > hay.size() - m)
        return -1;
    const char16_t *h = hay.utf16();
    const qsizetype last = hay.size() - m; // the last place an occurrence can start
    qsizetype i = from;
#ifdef __SSE2__
    // Eight places at a time: those whose first and last characters could match, then the rest of
    // those few compared one by one.
    if (m_filter) {
        const __m128i f0 = _mm_set1_epi16(short(m_first[0])), f1 = _mm_set1_epi16(short(m_first[1]));
        const __m128i f2 = _mm_set1_epi16(short(m_first[2])), f3 = _mm_set1_epi16(short(m_first[3]));
        const __m128i l0 = _mm_set1_epi16(short(m_last[0])), l1 = _mm_set1_epi16(short(m_last[1]));
        const __m128i l2 = _mm_set1_epi16(short(m_last[2])), l3 = _mm_set1_epi16(short(m_last[3]));
        for (; i + 7 <= last; i += 8) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i + m - 1));
            const __m128i firstOk = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(a, f0), _mm_cmpeq_epi16(a, f1)),
                                                 _mm_or_si128(_mm_cmpeq_epi16(a, f2), _mm_cmpeq_epi16(a, f3)));
            const __m128i lastOk = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(b, l0), _mm_cmpeq_epi16(b, l1)),
                                                _mm_or_si128(_mm_cmpeq_epi16(b, l2), _mm_cmpeq_epi16(b, l3)));
            unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(firstOk, lastOk)));
            while (mask) {
                const int k = std::countr_zero(mask) / 2;
                if (matchesAt(h + i + k))
                    return i + k;
                mask &= ~(3u << (2 * k));
            }
        }
    }
#endif
    for (; i <= last; ++i)
        if (matchesAt(h + i))
            return i;
    return -1;
}

namespace {

// Reads a document's text forward from a position, a fragment at a time, with U+2029 for every
// paragraph break. Nothing is laid out (a cursor would lay the text out up to where it moves), only
// the fragment being read is held, and positions are counted along the way rather than asked of the
// document, which costs a walk of its tree each time.
class TextReader
{
public:
    TextReader(const QTextDocument &doc, int from)
        : m_block(doc.findBlock(from)), m_blockStart(m_block.position()), m_position(from),
          m_grouped(LineGroups::grouped(&doc))
    {
        enterBlock();
    }

    // Appends up to n characters from where the last read ended; fewer at the end of the text. The lines
    // of a group end in paragraph breaks as well.
    void read(QString &out, qsizetype n)
    {
        const qsizetype start = out.size();
        readText(out, n);
        if (m_grouped)
            std::replace(out.begin() + start, out.end(), QChar(LineGroups::Separator), QChar(QChar::ParagraphSeparator));
    }

private:
    void readText(QString &out, qsizetype n)
    {
        while (n > 0 && m_block.isValid()) {
            const int blockLength = m_block.length();
            const int breakAt = m_blockStart + blockLength - 1;
            if (m_position >= breakAt) {
                m_block = m_block.next();
                if (!m_block.isValid())
                    return; // the last paragraph's break is not text
                out += QChar(QChar::ParagraphSeparator);
                --n;
                ++m_position;
                m_blockStart += blockLength;
                enterBlock();
                continue;
            }
            if (m_position >= m_textStart + m_text.size() && !nextFragment()) {
                // A paragraph's fragments cover its text; should they not, go on with its break.
                m_position = breakAt;
                continue;
            }
            const qsizetype take = std::min<qsizetype>(n, m_textStart + m_text.size() - m_position);
            out += QStringView(m_text).mid(m_position - m_textStart, take);
            m_position += int(take);
            n -= take;
        }
    }

    void enterBlock()
    {
        m_fragment = m_block.begin();
        m_fragmentStart = m_blockStart;
        m_text.clear();
        m_textStart = m_blockStart;
    }

    // Takes the text of the fragment that holds the position; false when the paragraph has none.
    bool nextFragment()
    {
        while (!m_fragment.atEnd()) {
            const QTextFragment fragment = m_fragment.fragment();
            const int start = m_fragmentStart;
            m_fragmentStart += fragment.length();
            ++m_fragment;
            if (m_fragmentStart > m_position) {
                m_text = fragment.text();
                m_textStart = start;
                return true;
            }
        }
        return false;
    }

    QTextBlock m_block;
    int m_blockStart;
    int m_position;
    QTextBlock::iterator m_fragment;
    int m_fragmentStart = 0;
    QString m_text; // the fragment being read
    int m_textStart = 0;
    bool m_grouped;
};

// What a search reads: a document, or a text already gathered, whose end is the end of the text.
struct DocumentInput
{
    const QTextDocument &doc;
    int end() const { return doc.characterCount() - 1; } // the last paragraph's break is not text
    TextReader reader(int from) const { return TextReader(doc, from); }
};

struct StringInput
{
    QStringView text;
    struct Reader
    {
        QStringView text;
        qsizetype position;
        void read(QString &out, qsizetype n)
        {
            n = std::min(n, text.size() - position);
            out += text.mid(position, n);
            position += n;
        }
    };
    int end() const { return int(text.size()); }
    Reader reader(int from) const { return Reader{text, from}; }
};

} // namespace

// Calls visit(position, character before, character after) for every occurrence at or after from that
// ends at or before to, in order, without the whole-word rule; a null character stands for the start
// or the end of the text. visit returns where to go on searching, or -1 to stop.
template<typename Source, typename Visit>
void TextSearch::scan(const Source &source, int from, int to, Visit visit) const
{
    const int m = length();
    const int textEnd = source.end();
    to = std::min(to, textEnd);
    from = std::max(from, 0);
    if (m == 0 || from > to - m)
        return;
    // One character past to, for the whole-word rule.
    const int limit = std::min(textEnd, to + 1);

    QString buffer;
    buffer.reserve(kFirstSlice + 2 * m);
    // buffer[0] is the character at base; it starts one before from, for the whole-word rule.
    int base = std::max(from - 1, 0);
    int readTo = base;
    auto reader = source.reader(base);
    int next = from; // the first position not tried yet
    qsizetype slice = kFirstSlice;
    for (;;) {
        // A slice more each time, and at least a search text's length, so that every round moves on.
        const int sliceEnd = int(std::min<qint64>(limit, qint64(std::max(next, readTo)) + std::max<qsizetype>(slice, m)));
        slice = std::min(slice * 2, kSlice);
        if (sliceEnd > readTo) {
            reader.read(buffer, sliceEnd - readTo);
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
    return findInSource(DocumentInput{doc}, from, to);
}

int TextSearch::findIn(QStringView text, int from, int to) const
{
    return findInSource(StringInput{text}, from, to);
}

std::vector<int> TextSearch::replaceAllHits(const QTextDocument &doc, const QString &replacement) const
{
    return replaceAllHitsIn(DocumentInput{doc}, replacement);
}

std::vector<int> TextSearch::replaceAllHits(QStringView text, const QString &replacement) const
{
    return replaceAllHitsIn(StringInput{text}, replacement);
}

template<typename Source>
int TextSearch::findInSource(const Source &source, int from, int to) const
{
    int found = -1;
    scan(source, from, to, [&](int position, QChar before, QChar after) {
        if (m_wholeWord && (isWordChar(before) || isWordChar(after)))
            return position + 1;
        found = position;
        return -1;
    });
    return found;
}

template<typename Source>
std::vector<int> TextSearch::replaceAllHitsIn(const Source &source, const QString &replacement) const
{
    const QString inserted = toParagraphBreaks(replacement);
    const int m = length();
    std::vector<int> hits;
    int previousEnd = -1;
    QChar tail; // the character before previousEnd once the replacements so far are made
    scan(source, 0, INT_MAX, [&](int position, QChar before, QChar after) {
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
