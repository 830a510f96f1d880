#include "rtf/RtfWriter.h"

#include "ParagraphPieces.h"
#include "rtf/RtfProperties.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <array>
#include <bit>
#include <charconv>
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

// Windows-1252 bytes for the characters it has beyond Latin-1's printable range; 0 where none.
unsigned char cp1252Byte(char16_t c)
{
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

char16_t bulletChar(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListCircle: return 0x25E6;
    case QTextListFormat::ListSquare: return 0x25AA;
    default: return 0x2022;
    }
}

// The output: a byte buffer appended through a raw pointer, since a few control words per run of a few
// words each make the per-call cost of QByteArray's appends and number formatting the writer's main cost.
class Out
{
public:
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
        char *p = reserve(12);
        m_pos = std::to_chars(p, p + 12, value).ptr;
    }
    // Room for n more bytes at the returned position; the caller moves past what it wrote with advance.
    char *reserve(qsizetype n)
    {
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
    qsizetype size() const { return m_pos ? m_pos - m_bytes.constData() : 0; }
    QByteArray bytesFrom(qsizetype start) const { return QByteArray(m_bytes.constData() + start, size() - start); }
    QByteArray take()
    {
        m_bytes.truncate(size());
        m_pos = m_end = nullptr;
        return std::move(m_bytes);
    }

private:
    void grow(qsizetype n)
    {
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
    int font = 0, size = 24, fg = 0, bg = 0, offset = 0;
    int bold = 0, italic = 0, underline = 0, strike = 0, valign = 0, caps = 0;
    bool operator==(const RunProps &) const = default;
};

// What a run's character format means to the writer, worked out once per format of the document.
struct RunFormat
{
    RunProps props;
    QString link; // the anchor's target; empty outside links
    bool image = false;
    bool known = false;
};

// A paragraph format as written for one table level, up to the list text that depends on the paragraph.
struct ParagraphFormat
{
    QByteArray bytes;
    bool list = false;
};

class Writer
{
public:
    Writer(const QTextDocument *document, int from, int to, bool whole)
        : m_doc(document), m_from(from), m_to(to), m_whole(whole)
    {
    }
    QByteArray run();

private:
    int listIndex(QTextList *list);
    int fontIndex(const QString &family);
    int colorIndex(const QColor &color);
    RunProps props(const QTextCharFormat &f);
    const RunFormat &formatFor(const QTextFragment &fragment);

    void writeFrame(QTextFrame *frame, int level);
    void writeFrameItems(QTextFrame::iterator it, int level, bool cellContent, bool rootFrame);
    void writeTable(QTextTable *table, int level);
    void writeRowDefinition(QTextTable *table);
    // A piece that goes on with the paragraph before it writes no paragraph properties, and a block the
    // next piece goes on from ends with nothing.
    void writeBlock(const QTextBlock &block, int level, std::string_view end, bool continued, bool goesOn);
    void writeParagraphProps(const QTextBlock &block, int level);
    void writeParagraphFormat(const QTextBlock &block, int level);
    void writeRuns(const QTextBlock &block);
    void writeRunProps(const RunProps &p);
    void writeImage(const QTextImageFormat &f);
    void writeText(QStringView text);
    void writeListText(const QTextBlock &block, QTextList *list);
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
    Out m_out;
    QString m_defaultFamily;
    double m_defaultSize = 12;
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    std::vector<QRgb> m_colors;
    QHash<QRgb, int> m_colorIndex;
    std::vector<QTextList *> m_lists;
    QHash<QTextList *, int> m_listIndex;
    std::vector<RunFormat> m_runFormats; // by the document's format index
    QHash<quint64, ParagraphFormat> m_paragraphFormats; // by table level and the document's format index
    RunProps m_current;
    bool m_currentValid = false;
};

int Writer::fontIndex(const QString &family)
{
    const auto it = m_fontIndex.constFind(family);
    if (it != m_fontIndex.constEnd())
        return *it;
    m_fonts.append(family);
    m_fontIndex.insert(family, int(m_fonts.size()) - 1);
    return int(m_fonts.size()) - 1;
}

int Writer::colorIndex(const QColor &color)
{
    const QRgb rgb = color.rgb();
    const auto it = m_colorIndex.constFind(rgb);
    if (it != m_colorIndex.constEnd())
        return *it;
    m_colors.push_back(rgb);
    m_colorIndex.insert(rgb, int(m_colors.size())); // index 0 is the automatic colour
    return int(m_colors.size());
}

RunProps Writer::props(const QTextCharFormat &f)
{
    RunProps p;
    const QStringList families = f.fontFamilies().toStringList();
    p.font = fontIndex(families.isEmpty() || families.first().isEmpty() ? m_defaultFamily : families.first());
    const double size = f.fontPointSize() > 0 ? f.fontPointSize() : m_defaultSize;
    p.size = std::max(1, int(std::lround(size * 2)));
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        p.fg = colorIndex(f.foreground().color());
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        p.bg = colorIndex(f.background().color());
    if (f.hasProperty(CharOffsetProperty))
        p.offset = f.intProperty(CharOffsetProperty);
    p.bold = f.fontWeight() >= QFont::DemiBold;
    p.italic = f.fontItalic();
    p.underline = f.underlineStyle();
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
        format.link = f.isAnchor() ? f.anchorHref() : QString();
        format.image = f.isImageFormat();
        format.known = true;
    }
    return format;
}

int Writer::listIndex(QTextList *list)
{
    const auto it = m_listIndex.constFind(list);
    if (it != m_listIndex.constEnd())
        return *it;
    m_listIndex.insert(list, int(m_lists.size()));
    m_lists.push_back(list);
    return int(m_lists.size()) - 1;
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
    fontIndex(m_defaultFamily);
    m_out.reserveTotal(kHeaderRoom + std::min<qsizetype>(m_doc->characterCount(), qsizetype(m_to) - m_from + 1) * 2 + 1024);
    m_out.advance(kHeaderRoom);
    writeFrame(m_doc->rootFrame(), 0);
    m_out.append("}\n");
    Out body;
    std::swap(body, m_out);

    m_out.append("{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl");
    for (int i = 0; i < m_fonts.size(); ++i) {
        m_out.append("{\\f");
        m_out.number(i);
        m_out.append("\\fnil\\fcharset0 ");
        writeText(m_fonts.at(i));
        m_out.append(";}");
    }
    m_out.append("}\n{\\colortbl ;");
    for (QRgb c : m_colors) {
        word("\\red", qRed(c));
        word("\\green", qGreen(c));
        word("\\blue", qBlue(c));
        m_out.append(';');
    }
    m_out.append("}\n{\\*\\generator Quillora ");
    m_out.number(QUILLORA_VERSION_MAJOR);
    m_out.append('.');
    m_out.number(QUILLORA_VERSION_MINOR);
    m_out.append('.');
    m_out.number(QUILLORA_VERSION_PATCH);
    m_out.append(";}\n");
    const QString title = m_whole ? m_doc->metaInformation(QTextDocument::DocumentTitle) : QString();
    const QString author = m_whole ? m_doc->property("author").toString() : QString();
    if (!title.isEmpty() || !author.isEmpty()) {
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
    if (!m_lists.empty()) {
        m_out.append("{\\*\\listtable");
        for (std::size_t i = 0; i < m_lists.size(); ++i) {
            const QTextListFormat f = m_lists[i]->format();
            const int nfc = levelNfc(f.style());
            const int levels = std::clamp(f.indent(), 1, 9);
            m_out.append("\n{\\list\\listtemplateid");
            m_out.number(int(i) + 1);
            m_out.append("\\listsimple");
            for (int l = 0; l < levels; ++l) {
                word("{\\listlevel\\levelnfc", nfc);
                word("\\levelnfcn", nfc);
                m_out.append("\\leveljc0\\levelfollow0\\levelstartat1");
                if (nfc == 23) {
                    m_out.append("{\\leveltext\\'01");
                    word("\\u", bulletChar(f.style()));
                    m_out.append(" ?;}{\\levelnumbers;}");
                } else {
                    m_out.append("{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}");
                }
                word("\\fi-360\\li", 720 * (l + 1));
                m_out.append('}');
            }
            word("\\listid", int(i) + 1);
            m_out.append('}');
        }
        m_out.append("}\n{\\*\\listoverridetable");
        for (std::size_t i = 0; i < m_lists.size(); ++i) {
            word("{\\listoverride\\listid", int(i) + 1);
            word("\\listoverridecount0\\ls", int(i) + 1);
            m_out.append('}');
        }
        m_out.append("}\n");
    }
    m_out.append("\\viewkind4\\uc1\n");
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
        if (cellContent && last)
            writeBlock(block, level, level > 1 ? "\\nestcell" : "\\cell", continued, goesOn);
        else
            writeBlock(block, level, "\\par", continued, goesOn);
    }
}

void Writer::writeRowDefinition(QTextTable *table)
{
    m_out.append("\\trowd\\trgaph108\\trleft0");
    const auto widths = table->format().columnWidthConstraints();
    const int columns = table->columns();
    int x = 0;
    for (int c = 0; c < columns; ++c) {
        int w = kDefaultTableWidth / columns;
        if (c < widths.size() && widths[c].type() == QTextLength::FixedLength)
            w = std::max(1, twips(widths[c].rawValue()));
        else if (c < widths.size() && widths[c].type() == QTextLength::PercentageLength)
            w = std::max(1, int(kDefaultTableWidth * widths[c].rawValue() / 100.0));
        x += w;
        word("\\cellx", x);
    }
}

void Writer::writeTable(QTextTable *table, int level)
{
    for (int r = 0; r < table->rows(); ++r) {
        if (level == 1) {
            writeRowDefinition(table);
            m_out.append('\n');
        }
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c) {
                // A position covered by a merged cell: an empty cell keeps the grid.
                m_out.append("\\pard\\intbl");
                if (level > 1)
                    word("\\itap", level);
                m_out.append(std::string_view(level > 1 ? "\\nestcell\n" : "\\cell\n"));
                continue;
            }
            writeFrameItems(cell.begin(), level, true, false);
        }
        if (level == 1) {
            m_out.append("\\row\n");
        } else {
            m_out.append("{\\*\\nesttableprops");
            writeRowDefinition(table);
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
    if (it->list)
        writeListText(block, block.textList());
}

void Writer::writeParagraphFormat(const QTextBlock &block, int level)
{
    const QTextBlockFormat f = block.blockFormat();
    m_out.append("\\pard");
    if (level > 0) {
        m_out.append("\\intbl");
        word("\\itap", level);
    }
    switch (f.alignment() & Qt::AlignHorizontal_Mask) {
    case Qt::AlignRight: m_out.append("\\qr"); break;
    case Qt::AlignHCenter: m_out.append("\\qc"); break;
    case Qt::AlignJustify: m_out.append("\\qj"); break;
    default: break;
    }
    QTextList *list = block.textList();
    if (list) {
        const int indent = std::clamp(list->format().indent(), 1, 9);
        word("\\fi-360\\li", twips(f.leftMargin() + indent * m_doc->indentWidth()));
        word("\\ls", listIndex(list) + 1);
        word("\\ilvl", indent - 1);
    } else {
        if (const int li = twips(f.leftMargin()))
            word("\\li", li);
        if (const int fi = twips(f.textIndent()))
            word("\\fi", fi);
    }
    if (const int ri = twips(f.rightMargin()))
        word("\\ri", ri);
    if (const int sb = twips(f.topMargin()))
        word("\\sb", sb);
    if (const int sa = twips(f.bottomMargin()))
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
    default: break;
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
    // The number or bullet as text plus an old-style \pn description, for readers without list tables.
    const QTextListFormat f = list->format();
    const bool bullet = levelNfc(f.style()) == 23;
    m_out.append("{\\pntext\\f0 ");
    if (bullet)
        writeText(QString(QChar(bulletChar(f.style()))));
    else
        writeText(list->itemText(block));
    m_out.append("\\tab}{\\*\\pn");
    if (bullet) {
        m_out.append("\\pnlvlblt\\pnindent0{\\pntxtb ");
        writeText(QString(QChar(bulletChar(f.style()))));
        m_out.append('}');
    } else {
        m_out.append("\\pnlvlbody");
        switch (f.style()) {
        case QTextListFormat::ListUpperRoman: m_out.append("\\pnucrm"); break;
        case QTextListFormat::ListLowerRoman: m_out.append("\\pnlcrm"); break;
        case QTextListFormat::ListUpperAlpha: m_out.append("\\pnucltr"); break;
        case QTextListFormat::ListLowerAlpha: m_out.append("\\pnlcltr"); break;
        default: m_out.append("\\pndec"); break;
        }
        m_out.append("\\pnstart1\\pnindent0{\\pntxta .}");
    }
    m_out.append('}');
}

void Writer::writeBlock(const QTextBlock &block, int level, std::string_view end, bool continued, bool goesOn)
{
    if (!continued) {
        writeParagraphProps(block, level);
        m_currentValid = false;
    }
    writeRuns(block);
    if (!goesOn) {
        m_out.append(end);
        m_out.append('\n');
    }
}

void Writer::writeRunProps(const RunProps &p)
{
    if (m_currentValid && p == m_current)
        return;
    m_out.append("\\plain");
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
    if (p.bg)
        word("\\highlight", p.bg);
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
    space();
    m_current = p;
    m_currentValid = true;
}

void Writer::writeRuns(const QTextBlock &block)
{
    QString openLink;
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
        const QString &link = format.link;
        if (link != openLink) {
            if (!openLink.isEmpty())
                m_out.append("}}}");
            if (!link.isEmpty()) {
                m_out.append("{\\field{\\*\\fldinst{HYPERLINK ");
                QString target = link;
                if (target.startsWith(QLatin1Char('#'))) {
                    m_out.append("\\\\l ");
                    target.remove(0, 1);
                }
                m_out.append('"');
                target.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
                target.replace(QLatin1Char('"'), QLatin1String("\\\""));
                writeText(target);
                m_out.append("\"}}{\\fldrslt{");
            }
            openLink = link;
            m_currentValid = false;
        }
        if (format.image) {
            // Equal pictures side by side share one fragment: one picture per character.
            const QTextImageFormat image = fragment.charFormat().toImageFormat();
            for (int i = from; i < to; ++i)
                writeImage(image);
            continue;
        }
        writeRunProps(format.props);
        writeText(QStringView(text).mid(from - blockStart, to - from));
    }
    if (!openLink.isEmpty()) {
        m_out.append("}}}");
        m_currentValid = false;
    }
}

// ASCII characters that stand for themselves in RTF text.
constexpr auto kPlain = [] {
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
        case 0x2028: m_out.append("\\line "); continue;
        case 0x00A0: m_out.append("\\~"); continue;
        case 0x00AD: m_out.append("\\-"); continue;
        case 0x2011: m_out.append("\\_"); continue;
        default: break;
        }
        word("\\u", qint16(c));
        const unsigned char fallback = cp1252Byte(c);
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
    word("\\picwgoal", twips(w));
    word("\\pichgoal", twips(h));
    m_out.append('\n');
    const QByteArray hexData = data.toHex();
    for (qsizetype i = 0; i < hexData.size(); i += 128) {
        m_out.append(hexData.constData() + i, std::min<qsizetype>(128, hexData.size() - i));
        m_out.append('\n');
    }
    m_out.append('}');
    m_currentValid = false;
}

} // namespace

QByteArray write(const QTextDocument *document)
{
    return Writer(document, 0, std::numeric_limits<int>::max(), true).run();
}

QByteArray write(const QTextDocument *document, int from, int to)
{
    return Writer(document, from, to, false).run();
}

} // namespace rtf
