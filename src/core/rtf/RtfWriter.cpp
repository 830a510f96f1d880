#include "rtf/RtfWriter.h"

#include "LineGroups.h"
#include "ParagraphPieces.h"
#include "rtf/ListMarker.h"
#include "rtf/RtfKept.h"
#include "rtf/RtfPicture.h"
#include "rtf/RtfProperties.h"
#include "rtf/SymbolFonts.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace rtf {

namespace {

constexpr int kDefaultTableWidth = 9360; // twips: a letter page between one-inch margins
constexpr int kMaxCellWidth = 1 << 21;    // twips: what the reader's cell edges can part at most

// Windows-1252 bytes for the characters it has beyond Latin-1's printable range; 0 where none.
unsigned char cp1252Byte(char16_t c)
{
    // Windows-1252 and Latin-1 agree from 0xA0 to 0xFF, so these code units are their own byte
    // value. A result of 0 makes writeText fall back to a question mark.
    if (c >= 0xA0 && c <= 0xFF)
        return static_cast<unsigned char>(c);
    switch (c) {
    case 0x20AC: return 0x80;
    case 0x201A: return 0x82;
    case 0x0192: return 0x83;
    case 0x201E: return 0x84;
    case 0x2026: return 0x85;
    case 0x2020: return 0x86;
    case 0x2021: return 0x87;
    case 0x02C6: return 0x88;
    case 0x2030: return 0x89;
    case 0x0160: return 0x8A;
    case 0x2039: return 0x8B;
    case 0x0152: return 0x8C;
    case 0x017D: return 0x8E;
    case 0x2018: return 0x91;
    case 0x2019: return 0x92;
    case 0x201C: return 0x93;
    case 0x201D: return 0x94;
    case 0x2022: return 0x95;
    case 0x2013: return 0x96;
    case 0x2014: return 0x97;
    case 0x02DC: return 0x98;
    case 0x2122: return 0x99;
    case 0x0161: return 0x9A;
    case 0x203A: return 0x9B;
    case 0x0153: return 0x9C;
    case 0x017E: return 0x9E;
    case 0x0178: return 0x9F;
    default: return 0;
    }
}

int twips(double pixels)
{
    return int(std::lround(pixels * kTwipsPerPixel));
}

// The number format code for \levelnfc. Bullets and unlisted styles get 23, the value that run()
// and writeListText test to choose between a bullet and a number.
int levelNfc(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDecimal: return 0;
    case QTextListFormat::ListUpperRoman: return 1;
    case QTextListFormat::ListLowerRoman: return 2;
    case QTextListFormat::ListUpperAlpha: return 3;
    case QTextListFormat::ListLowerAlpha: return 4;
    default: return 23;
    }
}

// The output: a byte buffer appended through a raw pointer, since a few control words per run of a few
// words each make the per-call cost of QByteArray's appends and number formatting the writer's main cost.
class Out
{
public:
    // Takes string literals and drops their terminating NUL. A char array that is only partly
    // filled would be written in full, so such buffers need the overload with a length.
    template<std::size_t N>
    void append(const char (&text)[N])
    {
        append(text, qsizetype(N - 1));
    }
    void append(std::string_view text) { append(text.data(), qsizetype(text.size())); }
    void append(const QByteArray &bytes) { append(bytes.constData(), bytes.size()); }
    void append(const char *data, qsizetype n)
    {
        char *p = reserve(n);
        std::memcpy(p, data, std::size_t(n));
        m_pos = p + n;
    }
    void append(char c)
    {
        if (m_pos == m_end)
            grow(1);
        *m_pos++ = c;
    }
    void number(int value)
    {
        // The longest int, -2147483648, takes 11 characters, so 12 bytes are enough and the result
        // of to_chars needs no check.
        char *p = reserve(12);
        m_pos = std::to_chars(p, p + 12, value).ptr;
    }
    // Room for n more bytes at the returned position; the caller moves past what it wrote with advance.
    char *reserve(qsizetype n)
    {
        // An empty buffer has two null pointers, whose difference of 0 sends the first request to
        // grow. The returned position holds only until the next call that may grow the buffer.
        if (m_end - m_pos < n)
            grow(n);
        return m_pos;
    }
    void advance(qsizetype n) { m_pos += n; }
    void reserveTotal(qsizetype n)
    {
        if (m_bytes.size() < n)
            grow(n - size());
    }
    // The bytes written so far. m_bytes.size() is the allocated room instead and is usually
    // larger, which is why take() truncates.
    qsizetype size() const { return m_pos ? m_pos - m_bytes.constData() : 0; }
    QByteArray bytesFrom(qsizetype start) const { return QByteArray(m_bytes.constData() + start, size() - start); }
    QByteArray take()
    {
        m_bytes.truncate(size());
        // Both pointers lead into the array that is being handed out. Cleared, they make size()
        // return 0 and the next append allocate afresh.
        m_pos = m_end = nullptr;
        return std::move(m_bytes);
    }

private:
    void grow(qsizetype n)
    {
        // The fill level is taken before resize, which may move the memory and leave m_pos
        // dangling. Doubling keeps repeated small appends cheap: the first byte allocates 4096,
        // and 5000 more bytes after 4000 give max(9000, 8192) = 9000.
        const qsizetype used = size();
        m_bytes.resize(std::max(used + n, std::max<qsizetype>(m_bytes.size() * 2, 4096)));
        m_pos = m_bytes.data() + used;
        m_end = m_bytes.data() + m_bytes.size();
    }

    QByteArray m_bytes;
    char *m_pos = nullptr;
    char *m_end = nullptr;
};

// The character formatting as written, to emit only changes between runs.
struct RunProps
{
    // size is in half points, so 24 is 12 points. fg and bg are colour table numbers, where 0
    // means no colour is written. font is an index into the font table.
    int font = 0, size = 24, fg = 0, bg = 0, offset = 0;
    // valign is 1 for superscript and 2 for subscript; caps is 1 for all capitals and 2 for small
    // capitals. underline holds a QTextCharFormat::UnderlineStyle.
    int bold = 0, italic = 0, underline = 0, strike = 0, valign = 0, caps = 0;
    bool operator==(const RunProps &) const = default;
};

// What a run's character format means to the writer, worked out once per format of the document.
struct RunFormat
{
    RunProps props;
    // The fields the run is the result of, outermost first: their bytes up to the end of \fldinst, and
    // an identity for each (kept fields carry theirs; a bare hyperlink has one by its target).
    QByteArrayList fieldKeys;
    QList<int> fieldIds;
    QByteArray keptBefore;
    QByteArray footnote;
    bool mark = false;
    int markLength = 0;
    QByteArray keptObject;
    int keptId = 0;
    bool image = false;
    bool known = false;
    // A run read in a symbol font: the font, and the run's formatting in it.
    SymbolFont symbol = SymbolFont::None;
    RunProps symbolProps;
};

// A paragraph format as written for one table level, up to the list text that depends on the paragraph.
struct ParagraphFormat
{
    QByteArray bytes;
    bool list = false;
};

struct OpenField
{
    int id;
    quint64 block; // the paragraph it was opened in
};

class Writer
{
public:
    Writer(const QTextDocument *document, int from, int to, bool whole)
        : m_doc(document), m_from(from), m_to(to), m_whole(whole), m_kept(keptDocument(document))
    {
    }
    QByteArray run();

private:
    int listNumber(QTextList *list);
    void writeOwnLists(bool overrides);
    int fontIndex(const QString &family);
    int symbolFontIndex(const QString &name, int number);
    int colorIndex(const QColor &color);
    void seedTables();
    RunProps props(const QTextCharFormat &f);
    const RunFormat &formatFor(const QTextFragment &fragment);
    const RunFormat *firstFormat(const QTextBlock &block);

    void writeHeader();
    void writeFrame(QTextFrame *frame, int level);
    void writeFrameItems(QTextFrame::iterator it, int level, bool cellContent, bool rootFrame);
    void writeTable(QTextTable *table, int level);
    void writeRowDefinition(QTextTable *table, int row);
    void writeCellProps(const QTextTable *table, const QTextTableCell &cell);
    // A piece that goes on with the paragraph before it writes no paragraph properties, and a block the
    // next piece goes on from ends with nothing.
    void writeBlock(const QTextBlock &block, int level, std::string_view end, const QTextBlock &next, bool continued,
                    bool goesOn);
    void writeParagraphProps(const QTextBlock &block, int level);
    void writeParagraphFormat(const QTextBlock &block, int level);
    void writeRuns(const QTextBlock &block);
    void writeRunProps(const RunProps &p);
    void writeRun(const RunProps &p, QStringView text);
    void writeSymbolRun(const RunFormat &format, QStringView text);
    void writeImage(const QTextImageFormat &f);
    void writeText(QStringView text);
    void writeListText(const QTextBlock &block, QTextList *list);
    void syncFields(const RunFormat &format);
    void closeFields(std::size_t keep);
    void closeFieldsInParagraph(std::size_t keep);
    template<std::size_t N>
    void word(const char (&name)[N], int param)
    {
        m_out.append(name);
        m_out.number(param);
    }
    void space() { m_out.append(' '); }

    const QTextDocument *m_doc;
    // The range written, in document positions.
    int m_from;
    int m_to;
    bool m_whole;
    KeptDocumentPtr m_kept;
    Out m_out;
    QString m_defaultFamily;
    double m_defaultSize = 12;
    // Fonts and colours: those of the file the document was read from keep their numbers; others follow.
    QHash<QString, int> m_fontIndex;
    std::vector<std::pair<int, QString>> m_newFonts;
    int m_nextFont = 0;
    QSet<int> m_takenFonts; // the numbers the kept font table and the new fonts have
    std::vector<QRgb> m_newColors;
    QHash<QRgb, int> m_colorIndex;
    int m_nextColor = 1; // index 0 is the automatic colour
    // Lists of the file keep their \ls; the writer's own get numbers the file left free.
    // A file's multi-level list (ListGroupProperty) is one of them, its levels the lists of the group.
    struct OwnList
    {
        QTextList *list;
        int id, ls;
        std::array<const QTextList *, 9> levels{};
    };
    std::vector<OwnList> m_lists;
    QHash<QTextList *, int> m_listNumbers;
    QHash<int, std::size_t> m_groupLists; // group -> its own list in m_lists
    bool m_keptLists = false;
    int m_nextListId = 1, m_nextLs = 1;
    std::vector<RunFormat> m_runFormats; // by the document's format index
    QHash<quint64, ParagraphFormat> m_paragraphFormats; // by table level and the document's format index
    QHash<QString, int> m_linkIds;
    std::vector<OpenField> m_openFields;
    quint64 m_blockSerial = 0;
    QByteArray m_paragraphBytes; // the properties of the paragraph being written
    // The carrier of the kept bytes last written, so that characters that took its format beside it
    // do not write them again.
    int m_lastBefore = 0;
    int m_lastMark = 0;
    int m_markLeft = 0;
    bool m_explicitSpacing = false;
    // The kept paragraph style of the paragraph being written, whose character formatting the runs that
    // do not take it turn off.
    const KeptDocument::StyleChars *m_style = nullptr;
    const KeptDocument::StyleChars *styleOf(const QTextBlock &block) const;
    bool m_cp1252 = !m_kept || m_kept->codePage == 1252;
    // A U+2028 of a plain text file's line group ends a line: a paragraph of its own in RTF.
    std::string_view m_lineSeparator = LineGroups::grouped(m_doc) ? "\\par " : "\\line ";
};

void Writer::seedTables()
{
    if (!m_kept)
        return;
    // Each kept table is written back whole, with or without the other: its numbers are taken.
    if (!m_kept->fontTable.isNull()) {
        for (const auto &[number, name] : m_kept->fonts) {
            if (!name.isEmpty() && !m_fontIndex.contains(name))
                m_fontIndex.insert(name, number);
            m_takenFonts.insert(number);
            if (number < INT_MAX)
                m_nextFont = std::max(m_nextFont, number + 1);
        }
    }
    if (m_kept->colorTable.isNull())
        return;
    for (std::size_t i = 1; i < m_kept->colors.size(); ++i) {
        const QColor &c = m_kept->colors[i];
        if (c.isValid() && !m_colorIndex.contains(c.rgb()))
            m_colorIndex.insert(c.rgb(), int(i));
    }
    m_nextColor = std::max(1, int(m_kept->colors.size()));
}

int Writer::fontIndex(const QString &family)
{
    const auto it = m_fontIndex.constFind(family);
    if (it != m_fontIndex.constEnd())
        return *it;
    // After the kept table's highest number; a table that takes the highest there is leaves the lowest
    // free ones.
    while (m_takenFonts.contains(m_nextFont))
        m_nextFont = m_nextFont < INT_MAX ? m_nextFont + 1 : 0;
    const int number = m_nextFont;
    m_nextFont = number < INT_MAX ? number + 1 : 0;
    m_takenFonts.insert(number);
    m_newFonts.emplace_back(number, family);
    m_fontIndex.insert(family, number);
    return number;
}

// The symbol font a run was read in: its own number while the kept font table still names it so, else
// the number of a font of that name.
int Writer::symbolFontIndex(const QString &name, int number)
{
    if (m_kept && !m_kept->fontTable.isNull()
        && std::find(m_kept->fonts.begin(), m_kept->fonts.end(), std::make_pair(number, name)) != m_kept->fonts.end())
        return number;
    return fontIndex(name);
}

int Writer::colorIndex(const QColor &color)
{
    const QRgb rgb = color.rgb();
    const auto it = m_colorIndex.constFind(rgb);
    if (it != m_colorIndex.constEnd())
        return *it;
    m_newColors.push_back(rgb);
    m_colorIndex.insert(rgb, m_nextColor);
    return m_nextColor++;
}

RunProps Writer::props(const QTextCharFormat &f)
{
    RunProps p;
    const QStringList families = f.fontFamilies().toStringList();
    p.font = fontIndex(families.isEmpty() || families.first().isEmpty() ? m_defaultFamily : families.first());
    const double size = f.fontPointSize() > 0 ? f.fontPointSize() : m_defaultSize;
    // RTF counts font sizes in half points: 10.5 points become 21. The lower bound keeps tiny
    // sizes from rounding to 0.
    p.size = std::max(1, int(std::lround(size * 2)));
    // A format without the property, or with an empty brush, keeps colour 0. Asking for the colour
    // anyway would put a needless entry into the table.
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        p.fg = colorIndex(f.foreground().color());
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        p.bg = colorIndex(f.background().color());
    if (f.hasProperty(CharOffsetProperty))
        p.offset = f.intProperty(CharOffsetProperty);
    p.bold = f.fontWeight() >= QFont::DemiBold;
    p.italic = f.fontItalic();
    p.underline = f.underlineStyle();
    // A format can ask for an underline through its font flag without naming a style; it is then
    // written as a single line.
    if (f.fontUnderline() && p.underline == QTextCharFormat::NoUnderline)
        p.underline = QTextCharFormat::SingleUnderline;
    p.strike = f.fontStrikeOut();
    p.valign = f.verticalAlignment() == QTextCharFormat::AlignSuperScript ? 1
               : f.verticalAlignment() == QTextCharFormat::AlignSubScript ? 2 : 0;
    p.caps = f.fontCapitalization() == QFont::AllUppercase ? 1 : f.fontCapitalization() == QFont::SmallCaps ? 2 : 0;
    return p;
}

const RunFormat &Writer::formatFor(const QTextFragment &fragment)
{
    const auto index = std::size_t(std::max(0, fragment.charFormatIndex()));
    if (index >= m_runFormats.size())
        m_runFormats.resize(index + 1);
    RunFormat &format = m_runFormats[index];
    if (!format.known) {
        const QTextCharFormat f = fragment.charFormat();
        format.props = props(f);
        format.image = f.isImageFormat();
        format.fieldKeys = f.property(FieldsProperty).value<QByteArrayList>();
        for (const QStringView id : QStringView(f.stringProperty(FieldIdsProperty)).split(u' ', Qt::SkipEmptyParts))
            format.fieldIds.append(id.toInt());
        if (format.fieldIds.size() != format.fieldKeys.size()) {
            format.fieldKeys.clear();
            format.fieldIds.clear();
        }
        const QString link = f.isAnchor() ? f.anchorHref() : QString();
        if (format.fieldKeys.isEmpty() && !link.isEmpty()) {
            // A hyperlink the editor made (or one from HTML): written as a field of our own.
            Out key;
            key.append("{\\*\\fldinst{HYPERLINK ");
            QString target = link;
            if (target.startsWith(QLatin1Char('#'))) {
                key.append("\\\\l ");
                target.remove(0, 1);
            }
            key.append('"');
            target.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
            target.replace(QLatin1Char('"'), QLatin1String("\\\""));
            std::swap(key, m_out);
            writeText(target);
            std::swap(key, m_out);
            key.append("\"}}");
            format.fieldKeys.append(key.take());
            auto id = m_linkIds.constFind(link);
            if (id == m_linkIds.constEnd())
                id = m_linkIds.insert(link, -int(m_linkIds.size()) - 1);
            format.fieldIds.append(*id);
        }
        format.keptId = f.intProperty(KeptIdProperty);
        format.keptBefore = f.property(KeptBeforeProperty).toByteArray();
        format.mark = f.hasProperty(FootnoteProperty) && !format.image;
        format.footnote = f.property(FootnoteProperty).toByteArray();
        format.markLength = f.intProperty(MarkLengthProperty);
        if (format.image)
            format.keptObject = f.property(KeptObjectProperty).toByteArray();
        if (!format.image && f.hasProperty(SymbolFontProperty)) {
            const QString name = f.stringProperty(SymbolFontProperty);
            format.symbol = symbolFontNamed(name);
            if (format.symbol != SymbolFont::None) {
                format.symbolProps = format.props;
                format.symbolProps.font = symbolFontIndex(name, f.intProperty(SymbolFontNumberProperty));
            }
        }
        format.known = true;
    }
    return format;
}

const RunFormat *Writer::firstFormat(const QTextBlock &block)
{
    if (!block.isValid())
        return nullptr;
    const QTextBlock::iterator it = block.begin();
    if (it.atEnd())
        return nullptr;
    return &formatFor(it.fragment());
}

int Writer::listNumber(QTextList *list)
{
    const auto it = m_listNumbers.constFind(list);
    if (it != m_listNumbers.constEnd())
        return *it;
    const QTextListFormat f = list->format();
    const int ls = f.intProperty(ListOverrideProperty);
    if (m_keptLists && f.hasProperty(ListOverrideProperty) && f.intProperty(ListFileStyleProperty) == int(f.style())
        && std::find(m_kept->listed.begin(), m_kept->listed.end(), ls) != m_kept->listed.end()) {
        m_listNumbers.insert(list, ls);
        return ls;
    }
    auto freeNumber = [](int &next, const std::vector<int> &used) {
        while (std::find(used.begin(), used.end(), next) != used.end())
            ++next;
        return next++;
    };
    const int level = std::clamp(f.indent(), 1, 9) - 1;
    const bool grouped = f.hasProperty(ListGroupProperty);
    const auto group = m_groupLists.constFind(f.intProperty(ListGroupProperty));
    if (grouped && group != m_groupLists.constEnd()) {
        OwnList &own = m_lists[*group];
        if (!own.levels[std::size_t(level)])
            own.levels[std::size_t(level)] = list;
        m_listNumbers.insert(list, own.ls);
        return own.ls;
    }
    static const std::vector<int> none;
    OwnList own{list, freeNumber(m_nextListId, m_keptLists ? m_kept->listIds : none),
                freeNumber(m_nextLs, m_keptLists ? m_kept->overrides : none), {}};
    if (grouped) {
        own.levels[std::size_t(level)] = list;
        m_groupLists.insert(f.intProperty(ListGroupProperty), m_lists.size());
    }
    m_lists.push_back(own);
    m_listNumbers.insert(list, own.ls);
    return own.ls;
}

void Writer::writeOwnLists(bool overrides)
{
    if (overrides) {
        for (const OwnList &own : m_lists) {
            word("{\\listoverride\\listid", own.id);
            word("\\listoverridecount0\\ls", own.ls);
            m_out.append('}');
        }
        return;
    }
    static const char hex[] = "0123456789abcdef";
    const auto hexByte = [this](int value) {
        m_out.append(hex[(value >> 4) & 15]);
        m_out.append(hex[value & 15]);
    };
    for (const OwnList &own : m_lists) {
        const QTextListFormat base = own.list->format();
        const bool grouped = base.hasProperty(ListGroupProperty);
        int levels = std::clamp(base.indent(), 1, 9);
        QStringList upper; // the levels above the deepest level that shows them, for levels no list is of
        for (int l = 0; l < 9; ++l) {
            if (const QTextList *member = own.levels[std::size_t(l)]) {
                levels = std::max(levels, l + 1);
                if (member->format().hasProperty(ListUpperLevelsProperty))
                    upper = member->format().stringProperty(ListUpperLevelsProperty).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            }
        }
        word("\n{\\list\\listtemplateid", own.id);
        m_out.append(grouped && levels > 1 ? "\\listhybrid" : "\\listsimple");
        for (int l = 0; l < levels; ++l) {
            // A group's level takes its own list's style, first number and text; a level of it no list is
            // of takes its style and first number from the levels above a deeper one. A list of the
            // editor's gives each level its own style.
            const QTextList *member = grouped ? own.levels[std::size_t(l)] : own.list;
            QTextListFormat f = member ? member->format() : QTextListFormat();
            int first = f.hasProperty(ListFirstNumberProperty) ? f.intProperty(ListFirstNumberProperty) : 1;
            if (!member) {
                const qsizetype at = 2 * qsizetype(l);
                f.setStyle(at + 1 < upper.size() ? QTextListFormat::Style(upper.at(at).toInt()) : base.style());
                first = at + 1 < upper.size() ? upper.at(at + 1).toInt() : 1;
            }
            const int nfc = levelNfc(f.style());
            word("{\\listlevel\\levelnfc", nfc);
            word("\\levelnfcn", nfc);
            word("\\leveljc0\\levelfollow0\\levelstartat", first);
            if (nfc == 23) {
                m_out.append("{\\leveltext\\'01");
                word("\\u", int(qint16(listBulletText(f).at(0).unicode())));
                m_out.append(" ?;}{\\levelnumbers;}");
            } else {
                // The level's text: its length, then its text with the levels' numbers as the characters
                // 0 to 8; the numbers' places follow.
                QString text = f.stringProperty(ListLevelTextProperty).left(255);
                if (text.isEmpty()) {
                    const QString suffix = f.hasProperty(QTextFormat::ListNumberSuffix) ? f.numberSuffix() : QStringLiteral(".");
                    text = (f.numberPrefix() + QChar(char16_t(l)) + suffix).left(255);
                }
                m_out.append("{\\leveltext\\'");
                hexByte(int(text.size()));
                QByteArray places;
                qsizetype from = 0;
                for (qsizetype i = 0; i <= text.size(); ++i) {
                    if (i < text.size() && text.at(i).unicode() >= 9)
                        continue;
                    writeText(QStringView(text).mid(from, i - from));
                    if (i < text.size()) {
                        m_out.append("\\'");
                        hexByte(text.at(i).unicode());
                        places.append(char(i + 1));
                    }
                    from = i + 1;
                }
                m_out.append(";}{\\levelnumbers");
                for (const char place : places) {
                    m_out.append("\\'");
                    hexByte(place);
                }
                m_out.append(";}");
            }
            word("\\fi-360\\li", 720 * (l + 1));
            m_out.append('}');
        }
        word("\\listid", own.id);
        m_out.append('}');
    }
}

// Bytes that follow a control word as they followed it in the file, after the word's delimiter: a space,
// letter or digit they start with would otherwise be read as part of the word.
void appendAfterWord(Out &out, const QByteArray &bytes)
{
    if (!bytes.isEmpty()) {
        const char c = bytes.front();
        if (c == ' ' || c == '-' || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'))
            out.append(' ');
    }
    out.append(bytes);
}

QByteArray Writer::run()
{
    // The body first: it numbers fonts, colours and lists in the order the text first uses them, which
    // keeps the output deterministic, and the tables that go before it are known only then. It is
    // written after room for them, so that the whole file is never copied: fresh memory is what
    // large documents cost most.
    constexpr qsizetype kHeaderRoom = 64 * 1024;
    m_defaultFamily = m_doc->defaultFont().family();
    if (m_doc->defaultFont().pointSizeF() > 0)
        m_defaultSize = m_doc->defaultFont().pointSizeF();
    seedTables();
    // A file of our own makes the document's font the first; one read from elsewhere keeps its \deff.
    if (!m_kept || m_kept->fontTable.isNull())
        fontIndex(m_defaultFamily);
    m_explicitSpacing = m_kept && !m_kept->styleSheet.isEmpty();
    m_keptLists = m_kept && !m_kept->listTable.isEmpty() && !m_kept->listOverrideTable.isEmpty();
    const qsizetype characters = std::min<qsizetype>(m_doc->characterCount(), qsizetype(m_to) - m_from + 1);
    m_out.reserveTotal(kHeaderRoom + characters * 2 + 1024);
    m_out.advance(kHeaderRoom);
    writeFrame(m_doc->rootFrame(), 0);
    closeFields(0);
    m_out.append("}\n");
    Out body;
    std::swap(body, m_out);

    writeHeader();
    const QByteArray header = m_out.take();
    QByteArray bytes = body.take();
    if (header.size() > kHeaderRoom) {
        QByteArray all = header;
        all.append(QByteArrayView(bytes).sliced(kHeaderRoom));
        return all;
    }
    const qsizetype start = kHeaderRoom - header.size();
    std::memcpy(bytes.data() + start, header.constData(), std::size_t(header.size()));
    bytes.remove(0, start);
    return bytes;
}

void Writer::writeHeader()
{
    const bool kept = m_kept && !m_kept->fontTable.isNull();
    m_out.append("{\\rtf1\\ansi");
    word("\\ansicpg", m_kept ? m_kept->codePage : 1252);
    word("\\deff", kept ? m_kept->deff : 0);
    m_out.append("{\\fonttbl");
    if (kept)
        appendAfterWord(m_out, m_kept->fontTable);
    for (const auto &[number, family] : m_newFonts) {
        word("{\\f", number);
        m_out.append(symbolFontNamed(family) == SymbolFont::None ? "\\fnil\\fcharset0 " : "\\fnil\\fcharset2 ");
        writeText(family);
        m_out.append(";}");
    }
    m_out.append("}\n{\\colortbl");
    // Index 0 is the automatic colour: a kept table that defines no entry gets it before the writer's.
    if (m_kept && !m_kept->colorTable.isNull())
        appendAfterWord(m_out, m_kept->colorTable);
    if (!m_kept || m_kept->colorTable.isNull() || (m_kept->colors.empty() && !m_newColors.empty()))
        m_out.append(';');
    for (QRgb c : m_newColors) {
        word("\\red", qRed(c));
        word("\\green", qGreen(c));
        word("\\blue", qBlue(c));
        m_out.append(';');
    }
    m_out.append("}\n");
    if (m_whole && m_kept && !m_kept->styleSheet.isEmpty()) {
        m_out.append(m_kept->styleSheet);
        m_out.append('\n');
    }
    if (m_keptLists) {
        // The file's tables whole, with the writer's own lists before their closing braces.
        m_out.append(m_kept->listTable.constData(), m_kept->listTable.size() - 1);
        writeOwnLists(false);
        m_out.append("}\n");
        m_out.append(m_kept->listOverrideTable.constData(), m_kept->listOverrideTable.size() - 1);
        writeOwnLists(true);
        m_out.append("}\n");
    } else if (!m_lists.empty()) {
        m_out.append("{\\*\\listtable");
        writeOwnLists(false);
        m_out.append("}\n{\\*\\listoverridetable");
        writeOwnLists(true);
        m_out.append("}\n");
    }
    m_out.append("{\\*\\generator Quillora ");
    m_out.number(QUILLORA_VERSION_MAJOR);
    m_out.append('.');
    m_out.number(QUILLORA_VERSION_MINOR);
    m_out.append('.');
    m_out.number(QUILLORA_VERSION_PATCH);
    m_out.append(";}\n");
    const QString title = m_whole ? m_doc->metaInformation(QTextDocument::DocumentTitle) : QString();
    const QString author = m_whole ? m_doc->property("author").toString() : QString();
    if (m_whole && m_kept && !m_kept->info.isEmpty() && m_kept->title == title && m_kept->author == author) {
        m_out.append(m_kept->info);
        m_out.append('\n');
    } else if (!title.isEmpty() || !author.isEmpty()) {
        m_out.append("{\\info");
        if (!title.isEmpty()) {
            m_out.append("{\\title ");
            writeText(title);
            m_out.append('}');
        }
        if (!author.isEmpty()) {
            m_out.append("{\\author ");
            writeText(author);
            m_out.append('}');
        }
        m_out.append("}\n");
    }
    if (m_whole && m_kept && !m_kept->prolog.isEmpty()) {
        m_out.append(m_kept->prolog);
        m_out.append('\n');
    }
    // What the kept part set for characters is the editor's no more: the runs say what they are.
    m_out.append("\\viewkind4\\uc1\\plain\n");
}

void Writer::writeFrame(QTextFrame *frame, int level)
{
    writeFrameItems(frame->begin(), level, false, frame == m_doc->rootFrame());
}

void Writer::writeFrameItems(QTextFrame::iterator it, int level, bool cellContent, bool rootFrame)
{
    bool afterTable = false;
    for (; !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            if (child->lastPosition() < m_from || child->firstPosition() > m_to)
                continue;
            closeFields(0);
            if (auto *table = qobject_cast<QTextTable *>(child))
                writeTable(table, level + 1);
            else
                writeFrameItems(child->begin(), level, cellContent, false);
            afterTable = true;
            continue;
        }
        const QTextBlock block = it.currentBlock();
        // A paragraph belongs to the range when its text or its break does; the one that starts where
        // the range ends is there when the break before it is, as the empty paragraph that break began.
        const auto inRange = [this](const QTextBlock &b) {
            const int start = b.position();
            return !(start + b.length() - 1 < m_from || start > m_to || (start == m_to && start == m_from));
        };
        if (!inRange(block))
            continue;
        QTextFrame::iterator next = it;
        ++next;
        const bool last = next.atEnd();
        // Qt keeps a block after every table; the empty one that ends the document is not content.
        if (last && rootFrame && afterTable && block.length() <= 1 && block.blockFormat() == QTextBlockFormat())
            break;
        afterTable = false;
        const bool continued = block.position() > m_from && ParagraphPieces::continues(block);
        const bool goesOn = !last && !next.currentFrame() && ParagraphPieces::continues(next.currentBlock())
                            && inRange(next.currentBlock());
        // The paragraph that follows in this frame, if it is written next: a field may go on into it.
        QTextBlock following;
        if (!last && !next.currentFrame()) {
            following = next.currentBlock();
            if (following.position() > m_to)
                following = QTextBlock();
        }
        if (cellContent && last)
            writeBlock(block, level, level > 1 ? "\\nestcell" : "\\cell", following, continued, goesOn);
        else
            writeBlock(block, level, "\\par", following, continued, goesOn);
    }
    closeFields(0);
}

void Writer::writeCellProps(const QTextTable *table, const QTextTableCell &cell)
{
    // A side without a border of its own has the table's, as Qt draws it.
    const QTextTableCellFormat f = cell.format().toTableCellFormat();
    const QTextTableFormat tf = table->format();
    struct Side
    {
        const char *word;
        int width, style, brush;
    };
    using F = QTextFormat;
    static constexpr Side sides[] = {
        {"\\clbrdrt", F::TableCellTopBorder, F::TableCellTopBorderStyle, F::TableCellTopBorderBrush},
        {"\\clbrdrl", F::TableCellLeftBorder, F::TableCellLeftBorderStyle, F::TableCellLeftBorderBrush},
        {"\\clbrdrb", F::TableCellBottomBorder, F::TableCellBottomBorderStyle, F::TableCellBottomBorderBrush},
        {"\\clbrdrr", F::TableCellRightBorder, F::TableCellRightBorderStyle, F::TableCellRightBorderBrush},
    };
    if (f.verticalAlignment() == QTextCharFormat::AlignMiddle)
        m_out.append("\\clvertalc");
    else if (f.verticalAlignment() == QTextCharFormat::AlignBottom)
        m_out.append("\\clvertalb");
    for (const Side &side : sides) {
        const bool own = f.hasProperty(side.width);
        const double width = own ? f.doubleProperty(side.width) : tf.border();
        const int ownStyle
            = f.hasProperty(side.style) ? f.intProperty(side.style) : int(QTextFrameFormat::BorderStyle_Solid);
        const int style = own ? ownStyle : int(tf.borderStyle());
        const QBrush brush = own ? f.brushProperty(side.brush) : tf.borderBrush();
        if (width <= 0 || style == QTextFrameFormat::BorderStyle_None)
            continue;
        m_out.append(std::string_view(side.word));
        switch (style) {
        case QTextFrameFormat::BorderStyle_Double: m_out.append("\\brdrdb"); break;
        case QTextFrameFormat::BorderStyle_Dotted: m_out.append("\\brdrdot"); break;
        case QTextFrameFormat::BorderStyle_Dashed:
        case QTextFrameFormat::BorderStyle_DotDash:
        case QTextFrameFormat::BorderStyle_DotDotDash: m_out.append("\\brdrdash"); break;
        case QTextFrameFormat::BorderStyle_Outset: m_out.append("\\brdroutset"); break;
        case QTextFrameFormat::BorderStyle_Inset: m_out.append("\\brdrinset"); break;
        case QTextFrameFormat::BorderStyle_Groove: m_out.append("\\brdrengrave"); break;
        case QTextFrameFormat::BorderStyle_Ridge: m_out.append("\\brdremboss"); break;
        default: m_out.append("\\brdrs"); break;
        }
        word("\\brdrw", std::clamp(twips(width), 1, 1440));
        if (brush.style() != Qt::NoBrush)
            word("\\brdrcf", colorIndex(brush.color()));
    }
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        word("\\clcbpat", colorIndex(f.background().color()));
}

// A cell over the grid's columns between its own edges, written as one cell. One merged down over a
// whole row is written as merged cells at each of its columns' edges: read as one cell, the columns a
// later row's edges split it into could not be added (Qt puts a column appended beside such a cell
// before it).
bool gridSpan(const QTextTable *table, const QTextTableCell &cell)
{
    return cell.columnSpan() > 1 && cell.format().boolProperty(GridSpanProperty)
           && !(cell.rowSpan() > 1 && cell.column() == 0 && cell.columnSpan() == table->columns());
}

// A place past a shorter row's end, while nothing has been put in it.
bool gridFiller(const QTextTableCell &cell)
{
    return cell.format().boolProperty(GridFillerProperty) && cell.firstPosition() == cell.lastPosition();
}

void Writer::writeRowDefinition(QTextTable *table, int row)
{
    const qint64 left = std::clamp(table->format().intProperty(TableLeftProperty), -kMaxCellWidth, kMaxCellWidth);
    m_out.append("\\trowd\\trgaph108");
    const QTextTableCellFormat first = table->cellAt(row, 0).format().toTableCellFormat();
    word("\\trleft", first.hasProperty(RowLeftProperty)
                          ? std::clamp(first.intProperty(RowLeftProperty), -kMaxCellWidth, kMaxCellWidth)
                          : int(left));
    const auto widths = table->format().columnWidthConstraints();
    const int columns = table->columns();
    int height = 0;
    for (int c = 0; c < columns; ++c) {
        const QTextTableCell cell = table->cellAt(row, c);
        if (cell.row() == row && cell.column() == c)
            height = std::max(height, cell.format().intProperty(RowHeightProperty));
    }
    if (height)
        word("\\trrh", height);
    qint64 x = left;
    for (int c = 0; c < columns; ++c) {
        int w = kDefaultTableWidth / columns;
        if (c < widths.size() && widths[c].type() == QTextLength::FixedLength)
            w = twips(std::clamp(widths[c].rawValue(), 0.0, kMaxCellWidth / kTwipsPerPixel));
        else if (c < widths.size() && widths[c].type() == QTextLength::PercentageLength)
            w = int(kDefaultTableWidth * std::clamp(widths[c].rawValue(), 0.0, 100.0) / 100.0);
        w = std::clamp(w, 1, kMaxCellWidth);
        x += w;
        // Merged cells: the first of them and those merged into it, across and down. A cell over the
        // columns up to its own edge is one cell, ending at its last column; the places past a shorter
        // row's end are not cells of the row.
        const QTextTableCell cell = table->cellAt(row, c);
        if (gridFiller(cell) || (gridSpan(table, cell) && c < cell.column() + cell.columnSpan() - 1))
            continue;
        if (cell.rowSpan() > 1)
            m_out.append(std::string_view(cell.row() == row ? "\\clvmgf" : "\\clvmrg"));
        if (cell.columnSpan() > 1 && !gridSpan(table, cell))
            m_out.append(std::string_view(cell.column() == c ? "\\clmgf" : "\\clmrg"));
        writeCellProps(table, cell);
        word("\\cellx", int(std::min<qint64>(x, std::numeric_limits<int>::max())));
    }
}

void Writer::writeTable(QTextTable *table, int level)
{
    for (int r = 0; r < table->rows(); ++r) {
        if (level == 1) {
            writeRowDefinition(table, r);
            m_out.append('\n');
        }
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (gridFiller(cell) || (gridSpan(table, cell) && c != cell.column()))
                continue;
            if (cell.row() != r || cell.column() != c) {
                // A position covered by a merged cell: an empty cell keeps the grid, with the merged
                // cell's paragraph properties, which its paragraph may be read with after the merge.
                writeParagraphFormat(cell.firstCursorPosition().block(), level);
                m_out.append(std::string_view(level > 1 ? "\\nestcell\n" : "\\cell\n"));
                continue;
            }
            writeFrameItems(cell.begin(), level, true, false);
        }
        if (level == 1) {
            m_out.append("\\row\n");
        } else {
            m_out.append("{\\*\\nesttableprops");
            writeRowDefinition(table, r);
            m_out.append("\\nestrow}{\\nonesttables\\par}\n");
        }
    }
}

void Writer::writeParagraphProps(const QTextBlock &block, int level)
{
    // Documents use few paragraph formats, so their bytes are worked out once; the list they belong to
    // is part of the format.
    const quint64 key = quint64(quint32(level)) << 32 | quint32(block.blockFormatIndex());
    auto it = m_paragraphFormats.constFind(key);
    if (it == m_paragraphFormats.constEnd()) {
        const qsizetype start = m_out.size();
        writeParagraphFormat(block, level);
        it = m_paragraphFormats.insert(key, {m_out.bytesFrom(start), block.textList() != nullptr});
    } else {
        m_out.append(it->bytes);
    }
    m_paragraphBytes = it->bytes;
    if (it->list)
        writeListText(block, block.textList());
}

const KeptDocument::StyleChars *Writer::styleOf(const QTextBlock &block) const
{
    if (!m_explicitSpacing || !m_whole)
        return nullptr;
    const int number = block.blockFormat().intProperty(ParagraphStyleProperty);
    if (number <= 0)
        return nullptr;
    const auto &styles = m_kept->paragraphStyles;
    const auto it = std::lower_bound(styles.begin(), styles.end(), number,
                                     [](const KeptDocument::StyleChars &s, int n) { return s.number < n; });
    return it != styles.end() && it->number == number ? &*it : nullptr;
}

void Writer::writeParagraphFormat(const QTextBlock &block, int level)
{
    const QTextBlockFormat f = block.blockFormat();
    m_out.append("\\pard");
    // The paragraph's style beside the kept stylesheet; everything it sets is written after it. A style
    // sets the characters too, and what the one before set would stay without \plain.
    if (m_explicitSpacing)
        m_out.append("\\plain");
    if (const KeptDocument::StyleChars *style = styleOf(block))
        word("\\s", style->number);
    if (level > 0) {
        m_out.append("\\intbl");
        word("\\itap", level);
    }
    // Beside a kept stylesheet, values the paragraph does not set would come from its default style in
    // other programs: every one is written.
    const bool all = m_explicitSpacing;
    switch (f.alignment() & Qt::AlignHorizontal_Mask) {
    case Qt::AlignRight: m_out.append("\\qr"); break;
    case Qt::AlignHCenter: m_out.append("\\qc"); break;
    case Qt::AlignJustify: m_out.append("\\qj"); break;
    default:
        if (all)
            m_out.append("\\ql");
        break;
    }
    QTextList *list = block.textList();
    if (list) {
        // The indents as read while the text still starts where they put it.
        const int indent = std::clamp(list->format().indent(), 1, 9);
        const int start = twips(f.leftMargin() + indent * m_doc->indentWidth());
        if (f.hasProperty(ListStartProperty) && f.intProperty(ListStartProperty) == start) {
            word("\\fi", f.intProperty(ListFiProperty));
            word("\\li", f.intProperty(ListLiProperty));
        } else {
            word("\\fi-360\\li", start);
        }
        word("\\ls", listNumber(list));
        word("\\ilvl", indent - 1);
    } else {
        // A style that makes list items names a list by the file's numbers, which our own lists may
        // have taken: this paragraph is none.
        const auto zero = [this] {
            return m_keptLists && std::find(m_kept->overrides.begin(), m_kept->overrides.end(), 0) != m_kept->overrides.end();
        };
        if (const KeptDocument::StyleChars *style = styleOf(block); style && style->list && !zero())
            m_out.append("\\ls0");
        if (const int li = twips(f.leftMargin()); li || all)
            word("\\li", li);
        if (const int fi = twips(f.textIndent()); fi || all)
            word("\\fi", fi);
    }
    if (const int ri = twips(f.rightMargin()); ri || all)
        word("\\ri", ri);
    if (const int sb = twips(f.topMargin()); sb || all)
        word("\\sb", sb);
    if (const int sa = twips(f.bottomMargin()); sa || all)
        word("\\sa", sa);
    switch (f.lineHeightType()) {
    case QTextBlockFormat::FixedHeight: word("\\sl", -twips(f.lineHeight())); break;
    case QTextBlockFormat::MinimumHeight:
        word("\\sl", twips(f.lineHeight()));
        m_out.append("\\slmult0");
        break;
    case QTextBlockFormat::ProportionalHeight:
        word("\\sl", int(std::lround(f.lineHeight() * 240.0 / 100.0)));
        m_out.append("\\slmult1");
        break;
    default:
        if (all)
            m_out.append("\\sl0\\slmult0");
        break;
    }
    for (const QTextOption::Tab &tab : f.tabPositions()) {
        switch (tab.type) {
        case QTextOption::RightTab: m_out.append("\\tqr"); break;
        case QTextOption::CenterTab: m_out.append("\\tqc"); break;
        case QTextOption::DelimiterTab: m_out.append("\\tqdec"); break;
        default: break;
        }
        word("\\tx", twips(tab.position));
    }
    if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        m_out.append("\\pagebb");
}

void Writer::writeListText(const QTextBlock &block, QTextList *list)
{
    // The number or bullet as text, for readers without list tables, in the paragraph's first font.
    // The older \pn description is not written beside \ls: readers that know both take it over the
    // list table and then mix up numbered and bulleted lists.
    const QTextListFormat f = list->format();
    const bool bullet = levelNfc(f.style()) == 23;
    m_out.append("{\\listtext\\pard\\plain");
    const RunFormat *first = firstFormat(block);
    const RunProps marker = first && !first->image ? first->props : props(block.charFormat());
    word("\\f", marker.font);
    word("\\fs", marker.size);
    space();
    if (bullet)
        writeText(listBulletText(f));
    else
        writeText(listItemText(block));
    m_out.append("\\tab}");
}

// The first block of the paragraph that block is a piece of (block itself for a whole paragraph).
QTextBlock paragraphStart(QTextBlock block)
{
    while (block.isValid() && ParagraphPieces::continues(block) && block.previous().isValid())
        block = block.previous();
    return block;
}

void Writer::writeBlock(const QTextBlock &block, int level, std::string_view end, const QTextBlock &next, bool continued,
                        bool goesOn)
{
    ++m_blockSerial;
    m_style = styleOf(block);
    if (!continued)
        writeParagraphProps(block, level);
    writeRuns(block);
    // A piece that the next one goes on from ends with nothing: the paragraph, and its fields, go on.
    if (goesOn)
        return;

    // Fields that go on into the next paragraph stay open across the break. A field that began in this
    // paragraph ends before its break; one that began before it ends after the break, which must be
    // read with the paragraph's own properties, given inside the field.
    std::size_t keep = 0;
    if (const RunFormat *following = firstFormat(next)) {
        while (keep < m_openFields.size() && keep < std::size_t(following->fieldIds.size())
               && m_openFields[keep].id == following->fieldIds[qsizetype(keep)])
            ++keep;
    }
    std::size_t before = m_openFields.size();
    while (before > keep && m_openFields[before - 1].block == m_blockSerial)
        --before;
    closeFields(before);

    const QTextBlockFormat f = block.blockFormat();
    const int id = f.intProperty(KeptIdProperty);
    // A paragraph added by Enter takes the format of the one it came from: the bytes kept at a
    // paragraph's end go with the first of them, a section break with the last.
    if (f.hasProperty(KeptEndProperty)
        && (id == 0 || paragraphStart(block).previous().blockFormat().intProperty(KeptIdProperty) != id))
        m_out.append(f.property(KeptEndProperty).toByteArray());
    QByteArray sectionBreak;
    if (m_whole && level == 0 && f.hasProperty(SectionBreakProperty)
        && (id == 0 || !next.isValid() || next.blockFormat().intProperty(KeptIdProperty) != id))
        sectionBreak = f.property(SectionBreakProperty).toByteArray();
    if (!sectionBreak.isEmpty()) {
        m_out.append(sectionBreak);
    } else if (block.textList() && block.length() <= 1) {
        // An empty list item's marker takes the format its paragraph's end is read with.
        m_out.append('{');
        writeRunProps(props(block.charFormat()));
        m_out.append(end);
        m_out.append('}');
    } else {
        m_out.append(end);
    }
    m_out.append('\n');
    closeFields(keep);
}

void Writer::writeRunProps(const RunProps &p)
{
    word("\\f", p.font);
    word("\\fs", p.size);
    if (p.bold)
        m_out.append("\\b");
    if (p.italic)
        m_out.append("\\i");
    switch (p.underline) {
    case QTextCharFormat::NoUnderline: break;
    case QTextCharFormat::DotLine: m_out.append("\\uld"); break;
    case QTextCharFormat::DashUnderline: m_out.append("\\uldash"); break;
    case QTextCharFormat::DashDotLine: m_out.append("\\uldashd"); break;
    case QTextCharFormat::DashDotDotLine: m_out.append("\\uldashdd"); break;
    case QTextCharFormat::WaveUnderline: m_out.append("\\ulwave"); break;
    default: m_out.append("\\ul"); break;
    }
    if (p.strike)
        m_out.append("\\strike");
    if (p.fg)
        word("\\cf", p.fg);
    if (p.bg) {
        // Word shows \highlight, other readers \cb.
        word("\\highlight", p.bg);
        word("\\cb", p.bg);
    }
    if (p.valign == 1)
        m_out.append("\\super");
    else if (p.valign == 2)
        m_out.append("\\sub");
    if (p.offset > 0)
        word("\\up", (p.offset + 5) / 10);
    else if (p.offset < 0)
        word("\\dn", (-p.offset + 5) / 10);
    if (p.caps == 1)
        m_out.append("\\caps");
    else if (p.caps == 2)
        m_out.append("\\scaps");
    // What the paragraph's style sets and the run does not take.
    if (const KeptDocument::StyleChars *s = m_style) {
        if (s->bold && !p.bold)
            m_out.append("\\b0");
        if (s->italic && !p.italic)
            m_out.append("\\i0");
        if (s->underline && !p.underline)
            m_out.append("\\ulnone");
        if (s->strike && !p.strike)
            m_out.append("\\strike0");
        if (s->caps && !p.caps)
            m_out.append("\\caps0\\scaps0");
        if (s->raised && !p.valign && !p.offset)
            m_out.append("\\nosupersub");
        if (s->color && !p.fg)
            m_out.append("\\cf0");
    }
}

// Every run is a group of its own with all its formatting: nothing a run sets reaches the next, which
// readers get wrong when a raised run is ended by \plain alone.
void Writer::writeRun(const RunProps &p, QStringView text)
{
    if (text.isEmpty())
        return;
    m_out.append('{');
    writeRunProps(p);
    space();
    writeText(text);
    m_out.append('}');
}

// A run read in a symbol font: the characters that are the font's codes go back as those codes in that
// font, the rest (typed into the run) as text in the font the run shows.
void Writer::writeSymbolRun(const RunFormat &format, QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    const auto code = [&format](QChar c) { return symbolCode(format.symbol, c.unicode()); };
    while (!text.isEmpty()) {
        const bool codes = code(text.front()) >= 0;
        qsizetype n = 1;
        while (n < text.size() && (code(text[n]) >= 0) == codes)
            ++n;
        if (!codes) {
            writeRun(format.props, text.first(n));
        } else {
            m_out.append('{');
            writeRunProps(format.symbolProps);
            space();
            for (const QChar c : text.first(n)) {
                const int b = code(c);
                if (b >= 0x80) {
                    m_out.append("\\'");
                    m_out.append(hex[b >> 4]);
                    m_out.append(hex[b & 15]);
                } else {
                    if (b == '\\' || b == '{' || b == '}')
                        m_out.append('\\');
                    m_out.append(char(b));
                }
            }
            m_out.append('}');
        }
        text = text.sliced(n);
    }
}

void Writer::closeFields(std::size_t keep)
{
    while (m_openFields.size() > keep) {
        m_out.append("}}");
        m_openFields.pop_back();
    }
}

// A field that began in an earlier paragraph and ends inside this one took the paragraph's properties
// with it: they are given again after it.
void Writer::closeFieldsInParagraph(std::size_t keep)
{
    bool spanned = false;
    for (std::size_t i = keep; i < m_openFields.size(); ++i)
        spanned |= m_openFields[i].block != m_blockSerial;
    closeFields(keep);
    if (spanned)
        m_out.append(m_paragraphBytes);
}

void Writer::syncFields(const RunFormat &format)
{
    std::size_t common = 0;
    while (common < m_openFields.size() && common < std::size_t(format.fieldIds.size())
           && m_openFields[common].id == format.fieldIds[qsizetype(common)])
        ++common;
    closeFieldsInParagraph(common);
    for (qsizetype i = qsizetype(common); i < format.fieldIds.size(); ++i) {
        m_out.append("{\\field");
        appendAfterWord(m_out, format.fieldKeys[i]);
        m_out.append("{\\fldrslt ");
        m_openFields.push_back({format.fieldIds[i], m_blockSerial});
    }
}

void Writer::writeRuns(const QTextBlock &block)
{
    // The block's text once, rather than a copy per run.
    const QString text = block.text();
    const int blockStart = block.position();
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int from = std::max(fragment.position(), m_from);
        const int to = std::min(fragment.position() + fragment.length(), m_to);
        if (from >= to)
            continue;
        const RunFormat &format = formatFor(fragment);
        if (format.keptBefore.isEmpty()) {
            m_lastBefore = 0;
        } else if (format.keptId == 0 || format.keptId != m_lastBefore) {
            std::size_t common = 0;
            while (common < m_openFields.size() && common < std::size_t(format.fieldIds.size())
                   && m_openFields[common].id == format.fieldIds[qsizetype(common)])
                ++common;
            closeFieldsInParagraph(common);
            m_out.append(format.keptBefore);
            m_lastBefore = format.keptId;
        }
        syncFields(format);
        if (format.image) {
            // Equal pictures side by side share one fragment: one picture per character.
            const QTextImageFormat image = fragment.charFormat().toImageFormat();
            for (int i = from; i < to; ++i) {
                if (!format.keptObject.isEmpty())
                    m_out.append(format.keptObject);
                else
                    writeImage(image);
            }
            continue;
        }
        QStringView run = QStringView(text).mid(from - blockStart, to - from);
        if (format.mark) {
            // The reference mark is the reader's to number: \chftn stands for its characters.
            if (format.keptId == 0 || format.keptId != m_lastMark) {
                m_out.append('{');
                writeRunProps(format.props);
                m_out.append("\\chftn}");
                m_out.append(format.footnote);
                m_lastMark = format.keptId;
                m_markLeft = std::max(format.markLength, 1);
            }
            const int skip = std::min<int>(m_markLeft, int(run.size()));
            m_markLeft -= skip;
            run = run.mid(skip);
        } else {
            m_lastMark = 0;
        }
        if (format.symbol != SymbolFont::None)
            writeSymbolRun(format, run);
        else
            writeRun(format.props, run);
    }
}

// ASCII characters that stand for themselves in RTF text.
constexpr auto kPlain = [] {
    // Control characters stay false. The SSE2 test in writeText covers the same set, so a further
    // special character has to be added in both places.
    std::array<bool, 128> plain{};
    for (int c = 0x20; c < 0x80; ++c)
        plain[std::size_t(c)] = c != '\\' && c != '{' && c != '}';
    return plain;
}();

void Writer::writeText(QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    const QChar *p = text.data();
    const QChar *end = p + text.size();
    while (p < end) {
        // Plain ASCII goes in whole stretches.
        char *const out = m_out.reserve(end - p);
        char *o = out;
#ifdef __SSE2__
        // Eight characters at a time: narrowed to bytes (anything beyond Latin-1 saturates to a byte that
        // is not plain), written, and kept up to the first that is not plain.
        while (end - p >= 8) {
            const __m128i wide = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const __m128i bytes = _mm_packus_epi16(wide, wide);
            // As signed bytes, controls and everything from 0x80 up compare below 0x20.
            const __m128i special = _mm_or_si128(
                _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))),
                _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('{')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('}'))));
            _mm_storel_epi64(reinterpret_cast<__m128i *>(o), bytes);
            const unsigned mask = unsigned(_mm_movemask_epi8(special)) & 0xFFu;
            const int plain = mask ? std::countr_zero(mask) : 8;
            o += plain;
            p += plain;
            if (mask)
                break;
        }
#endif
        while (p < end && p->unicode() < 0x80 && kPlain[p->unicode()])
            *o++ = char((p++)->unicode());
        m_out.advance(o - out);
        if (p == end)
            break;
        const char16_t c = p->unicode();
        ++p;
        if (c >= 0x20 && c < 0x80) {
            m_out.append('\\');
            m_out.append(char(c));
            continue;
        }
        switch (c) {
        case '\t': m_out.append("\\tab "); continue;
        case 0x2028: m_out.append(m_lineSeparator); continue;
        case 0x00A0: m_out.append("\\~"); continue;
        case 0x00AD: m_out.append("\\-"); continue;
        case 0x2011: m_out.append("\\_"); continue;
        default: break;
        }
        word("\\u", qint16(c));
        // Under another code page of a kept file the Windows-1252 byte would stand for another letter.
        const unsigned char fallback = m_cp1252 ? cp1252Byte(c) : 0;
        if (fallback) {
            m_out.append("\\'");
            m_out.append(hex[fallback >> 4]);
            m_out.append(hex[fallback & 15]);
        } else {
            m_out.append('?');
        }
    }
}

void Writer::writeImage(const QTextImageFormat &f)
{
    QByteArray data = f.property(PictureDataProperty).toByteArray();
    auto kind = PictureKind(f.intProperty(PictureKindProperty));
    QSize extent = f.property(PictureExtentProperty).toSize();
    QSize pixels;
    if (data.isEmpty() || kind == PictureKind::None) {
        const QVariant resource = m_doc->resource(QTextDocument::ImageResource, QUrl(f.name()));
        QImage image;
        if (resource.canConvert<QImage>())
            image = resource.value<QImage>();
        else if (resource.canConvert<QPixmap>())
            image = resource.value<QPixmap>().toImage();
        else if (resource.typeId() == QMetaType::QByteArray)
            image = QImage::fromData(resource.toByteArray());
        if (image.isNull())
            return;
        data.clear();
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        kind = PictureKind::Png;
        extent = image.size();
        pixels = image.size();
    }
    const double w = f.width() > 0 ? f.width() : (pixels.isValid() ? pixels.width() : extent.width());
    const double h = f.height() > 0 ? f.height() : (pixels.isValid() ? pixels.height() : extent.height());
    m_out.append("{\\pict");
    switch (kind) {
    case PictureKind::Png: m_out.append("\\pngblip"); break;
    case PictureKind::Jpeg: m_out.append("\\jpegblip"); break;
    case PictureKind::Dib: m_out.append("\\dibitmap0"); break;
    case PictureKind::WBitmap: word("\\wbitmap0\\wbmbitspixel", f.intProperty(PictureModeProperty)); break;
    case PictureKind::Wmf: word("\\wmetafile", f.intProperty(PictureModeProperty)); break;
    case PictureKind::Emf: m_out.append("\\emfblip"); break;
    case PictureKind::MacPict: m_out.append("\\macpict"); break;
    case PictureKind::None: break;
    }
    word("\\picw", extent.width());
    word("\\pich", extent.height());
    // The file's goal size, scaling and cropping while the picture shows at the size they give; else the
    // size it shows at.
    RtfPicture read;
    read.kind = kind;
    read.picw = extent.width();
    read.pich = extent.height();
    const QSize goal = f.property(PictureGoalProperty).toSize(), scale = f.property(PictureScaleProperty).toSize();
    const QRect crop = f.property(PictureCropProperty).toRect();
    read.goalw = goal.width();
    read.goalh = goal.height();
    read.scalex = scale.width();
    read.scaley = scale.height();
    read.cropl = crop.left();
    read.cropt = crop.top();
    read.cropr = crop.right();
    read.cropb = crop.bottom();
    const QSizeF shown = read.displayTwips(QSize());
    if (f.hasProperty(PictureGoalProperty) && std::abs(shown.width() - w * kTwipsPerPixel) < 1.5
        && std::abs(shown.height() - h * kTwipsPerPixel) < 1.5) {
        if (read.goalw > 0)
            word("\\picwgoal", read.goalw);
        if (read.goalh > 0)
            word("\\pichgoal", read.goalh);
        if (read.scalex != 100)
            word("\\picscalex", read.scalex);
        if (read.scaley != 100)
            word("\\picscaley", read.scaley);
        if (read.cropl)
            word("\\piccropl", read.cropl);
        if (read.cropt)
            word("\\piccropt", read.cropt);
        if (read.cropr)
            word("\\piccropr", read.cropr);
        if (read.cropb)
            word("\\piccropb", read.cropb);
    } else {
        word("\\picwgoal", twips(w));
        word("\\pichgoal", twips(h));
    }
    m_out.append('\n');
    const QByteArray hexData = data.toHex();
    for (qsizetype i = 0; i < hexData.size(); i += 128) {
        m_out.append(hexData.constData() + i, std::min<qsizetype>(128, hexData.size() - i));
        m_out.append('\n');
    }
    m_out.append('}');
}

} // namespace

QByteArray write(const QTextDocument *document)
{
    // The largest int as the end puts every block and fragment inside the range, so nothing is
    // clipped.
    return Writer(document, 0, std::numeric_limits<int>::max(), true).run();
}

QByteArray write(const QTextDocument *document, int from, int to)
{
    return Writer(document, from, to, false).run();
}

} // namespace rtf
