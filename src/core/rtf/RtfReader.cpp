#include "rtf/RtfReader.h"

#include "AppError.h"
#include "rtf/RtfCodePage.h"
#include "rtf/RtfKeyword.h"
#include "rtf/RtfKept.h"
#include "rtf/RtfPicture.h"
#include "rtf/RtfProperties.h"
#include "rtf/RtfReaderState.h"
#include "rtf/RtfTokenizer.h"
#include "rtf/SymbolFonts.h"

#include <QColor>
#include <QFontMetricsF>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace rtf {

namespace {

// Deeper groups than this share their parent's state; a million nested braces then cost a counter, not
// a million copies of the state.
constexpr int kMaxGroupDepth = 1000;
constexpr int kMaxTableDepth = 16;
// Tables nested deeper than this are read as paragraphs of the deepest cell that is kept: Qt's layout
// lays every cell out twice per table (once to measure it), so each level of nesting doubles the time
// the innermost text takes to lay out.
constexpr int kMaxShownTableDepth = 4;
// A table grows by this many rows at most at a time; the rows left over are removed when it ends.
// Qt rebuilds a table's cell grid after every change of its shape, so a row at a time would cost time
// growing with the square of the rows.
constexpr int kMaxRowGrowth = 1024;
// A row with more cells than the table has columns widens the whole table, but only while the table
// holds at most about twice the cells the file wrote: a runaway row of a long table keeps the rest of
// its text in its last cell, rather than a few bytes making thousands of empty cells to lay out.
constexpr int kSpareCells = 1024;
// More fonts, colours, styles or lists than any real document declares are read but not kept.
constexpr int kMaxTableEntries = 32768;
// Cell edges and the row's left edge, in twips: far beyond any page (728 inches), so that widths and
// their sums stay within an int.
constexpr int kMaxCellEdge = 1 << 20;
// The shared grid of a table: at most this many columns, made by inserting columns only while the
// table has at most kMaxGridCells cells; edges closer than kEdgeSlack (twips) to one of the grid are
// read as that one. Past these, a row's edges are laid on the nearest columns of the grid.
constexpr int kMaxGridColumns = 64;
constexpr qint64 kMaxGridCells = 4096;
constexpr int kEdgeSlack = 20;
// Kept groups beyond these are dropped whole: each place that carries kept bytes costs a format of
// its own in the document.
constexpr int kMaxKeptCarriers = 100000;
constexpr qsizetype kMaxKeptBytes = qsizetype(1) << 30;

enum class Dest : std::uint8_t {
    Normal,
    FontTable,
    ColorTable,
    StyleSheet,
    StyleEntry,
    Info,
    Title,
    Author,
    Pict,
    FieldInst,
    ListTable,
    ListOverrideTable,
    Pn,
    LevelText,
    Upr,
    // A table that is not the document's (inside another destination or deep in the text): its content
    // is read for nothing.
    Foreign,
};

struct GroupState
{
    CharProps chr;
    ParaProps para;
    Dest dest = Dest::Normal;
    Dest uprOuter = Dest::Normal;
    bool ownsDest = false;
    bool ownsField = false;
    // Inside a group (\object, \shp) whose result is shown and whose bytes are kept whole.
    bool inRegion = false;
    bool ownsRegion = false;
    bool inUpr = false; // inside \upr, whose groups hold the document's tables a level deeper
    std::int32_t uc = 1;
    std::int32_t field = -1;
    std::uint32_t openAt = 0;       // where the group's brace stands in the input
    std::uint32_t tableFrom = 0;    // where the font or colour table the group opens begins
    bool wholeGroup = false;        // the destination opens the group: its bytes are the group's
    std::uint64_t regionSerial = 0; // the content count when the region began
};

struct FontEntry
{
    QString name;
    int codePage = 0; // 0: the document's
    SymbolFont symbol = SymbolFont::None; // a symbol font whose codes are shown as the characters they draw
    bool glyphs = false; // \fcharset2: its bytes are pictures, not letters (of a symbol font or another)
};

// The properties in force when a style's group closed, for \s and \cs to lay over the current
// state.
struct StyleDef
{
    CharProps chr;
    ParaProps para;
};

struct ListLevelDef
{
    int nfc = 0;
    int start = 1;
    int bullet = 0; // the character of a bullet level
    QString prefix, suffix; // the level's text around its own number
    // The level's text whole where it shows the numbers of levels above its own, the characters 0 to 8
    // standing for them; empty otherwise.
    QString withUpper;
    int li = 0, fi = 0; // the level's indents, for paragraphs that give none
    int font = -1; // the font of the level's text
};

struct ListDef
{
    int id = 0;
    std::vector<ListLevelDef> levels;
};

struct FieldState
{
    QString inst;
    int link = -1;
    // The field's bytes from after \field to the end of its \fldinst group, once that has been read.
    QByteArray key;
    bool hasKey = false;
    bool instRead = false; // its \fldinst has begun
    bool atGroupStart = false;
    std::uint32_t openAt = 0;  // the field group's brace
    std::uint32_t keyFrom = 0; // just after \field
    std::uint64_t serial = 0;  // the content count when the field began
    qsizetype pendingKept = 0; // how much kept text waited for a place then
    qsizetype hiddenEnd = -1;  // and where a hidden group it ended with ended
    int id = 0;
    int chain = -1;
    bool plainLink = false; // HYPERLINK and its target alone: the anchor says it all
    // The link and fields its result's text took, once \fldrslt has been read (-2 before).
    int resultLink = -2;
    int resultFields = -2;
};

// The fields a run is the result of, outermost first.
struct FieldChain
{
    QByteArrayList keys;
    QString ids;
};

// A border as \brdr* words describe it: width in twips, 0 for none.
struct BorderDef
{
    int width = 0;
    int style = 0; // 0 none, 1 single, 2 double, 3 dotted, 4 dashed, 5 outset, 6 inset, 7 engraved, 8 embossed
    int color = -1;
    bool set = false;
};

// What the row definition says of one cell, up to its \cellx.
struct CellDef
{
    std::array<BorderDef, 4> border; // top, left, bottom, right
    int shading = -1;
    int valign = 0; // 0 top, 1 centre, 2 bottom
    int hmerge = 0; // 1 first of merged cells, 2 merged into the one before
    int vmerge = 0;
};

struct TableState
{
    QTextTable *table = nullptr;
    int row = 0;
    int col = 0;
    // The table's shape, kept here: asking the table rebuilds its grid after each change.
    int rows = 1;
    int columns = 1;
    qint64 cellsEnded = 0;
    bool cellEnded = false;
    bool rowEnded = false;
    std::vector<int> cellx;
    int left = 0;
    std::vector<int> mergedFrom; // by column: the row a vertical merge began in, or -1
    // Cells merged down: Qt's appendColumns then breaks the table's grid (rows appear, cells point
    // nowhere, and laying it out crashes), so the table is not widened any more.
    bool mergedDown = false;
    // The shared grid of a table whose rows have different \cellx edges: every row's right edges,
    // ascending (twips), one per column of the table; empty once a row does not fit it.
    std::vector<int> grid;
    bool gridOff = false;
    std::vector<int> ends; // the row's cells: the last column of each
    int cell = 0;          // the row's cell being read
};

QTextListFormat::Style styleForNfc(int nfc, int bullet)
{
    switch (nfc) {
    case 0: return QTextListFormat::ListDecimal;
    case 1: return QTextListFormat::ListUpperRoman;
    case 2: return QTextListFormat::ListLowerRoman;
    case 3: return QTextListFormat::ListUpperAlpha;
    case 4: return QTextListFormat::ListLowerAlpha;
    case 23: // bullet
    case 255: // no number: the level's text alone
        break;
    default: return QTextListFormat::ListDecimal; // ordinals, words, other scripts: numbers
    }
    switch (bullet) {
    case 'o': case 0x25CB: case 0x25E6: return QTextListFormat::ListCircle;
    case 0xA7: case 0xF0A7: case 0x25AA: case 0x25A0: case 0xF06E: return QTextListFormat::ListSquare;
    case 0x25A1: case 0x25FB: case 0x2751: case 0x2752: return QTextListFormat::ListSquare; // boxes
    default: return QTextListFormat::ListDisc;
    }
}

// A multi-level list's identity (ListGroupProperty), new for each one read, so that lists pasted from
// another file are not taken for levels of a list of the document.
int newListGroup()
{
    static std::atomic<int> last{0};
    return ++last;
}

// Tokens read between two calls of a progress.
constexpr int kTokensPerProgress = 16384;

class Reader
{
public:
    Reader(const QByteArray &bytes, QTextDocument *document)
        : m_tok(bytes.constData(), std::size_t(bytes.size())), m_data(bytes.constData()), m_doc(document),
          m_cursor(document)
    {
        m_stack.reserve(64);
        m_stack.emplace_back();
        m_runBuffer.reserve(256);
    }

    // Reads to the end; false when progress stopped it.
    bool run(const Progress &progress);

private:
    GroupState &st() { return m_stack.back(); }
    const GroupState &st() const { return m_stack.back(); }

    void openGroup();
    void closeGroup();
    void skipGroup();
    void skipDestination(Kw kw, bool keep);
    void onWord(Kw kw, const RtfTokenizer::Token &t);
    void onSymbol(unsigned char s);
    void onText(std::string_view text);
    void onHex(unsigned char b);
    void onBinary(std::string_view data);
    void setDest(Dest d)
    {
        st().dest = d;
        st().ownsDest = true;
    }

    RtfCodePage *codePage(int cp);
    RtfCodePage *currentCodePage();
    QString *textTarget();
    void decodeInto(const unsigned char *p, std::size_t n, QString &out, RtfCodePage *cp);
    void emitChar(char32_t c);
    void feedByte(unsigned char b, QString &out, RtfCodePage *cp);
    bool consumeSkip()
    {
        if (m_ucSkip <= 0)
            return false;
        --m_ucSkip;
        return true;
    }

    // Document building.
    int tableDepth() const
    {
        const ParaProps &p = m_stack.back().para;
        return p.intbl ? std::clamp(int(p.itap), 1, kMaxTableDepth) : 0;
    }
    void ensurePlace(int depth);
    void flushRun();
    void insertSymbolRun(SymbolFont symbol);
    SymbolFont symbolFont(int font);
    QTextCharFormat symbolFormat(const CharProps &c);
    int levelBullet(const ListLevelDef &level) const;
    void endParagraph();
    void applyBlockFormat();
    void attachList(const ListDef *def);
    const ListDef *listOf(const ParaProps &p) const;
    void finishLevelText(ListLevelDef &level, int own);
    int markerTwips(const QTextCharFormat &format, const QString &sample);
    void openTable();
    void closeTable();
    void moveToCell(TableState &t);
    void endCell(int level);
    void endRow(int level);
    void pageBreak();
    void finishPicture();
    void finishFont();
    void decodeFontName();
    int fontCodePage() const;
    void finishStyle(const GroupState &popped);
    void finishField(int index);
    void finishFieldKey(const GroupState &popped);
    void closeField(const GroupState &popped);
    void closeRegion(const GroupState &popped);
    int fieldChain(int outer, int field);
    void fieldResult(CharProps &c, bool body);
    void finish();

    // Keeping what the editor does not show.
    QByteArray slice(std::size_t from, std::size_t to) const
    {
        return to >= from ? QByteArray(m_data + from, qsizetype(to - from)) : QByteArray();
    }
    QByteArray lastToken() const { return slice(m_tok.tokenStart(), m_tok.position()); }
    bool mayKeep(qsizetype n);
    bool mayCarry();
    void keepWord(bool inline_);
    void keepGroup(const QByteArray &bytes, bool footnote);
    void takeKept(QTextFormat &format);
    void flushMark();
    void flushHidden();
    void closeSection();
    QByteArray hiddenIfAround(const QByteArray &group) const;
    void closePrologue(bool body)
    {
        if (body)
            m_prologOpen = false;
    }
    const QTextCharFormat &charFormat(const CharProps &c);
    QTextBlockFormat blockFormat(const ParaProps &p, bool inList, int listIndent) const;
    QColor color(int index) const
    {
        return index >= 0 && index < int(m_colors.size()) ? m_colors[std::size_t(index)] : QColor();
    }

    RtfTokenizer m_tok;
    const char *m_data;
    QTextDocument *m_doc;
    QTextCursor m_cursor;
    std::vector<GroupState> m_stack;
    int m_overflowDepth = 0;
    bool m_star = false;
    bool m_groupStart = false;
    bool m_destStart = false; // nothing but \* since the last group opened
    bool m_wordAtStart = false;
    int m_ucSkip = 0;
    // The bytes so far of a multi-byte character, kept between tokens because its bytes may arrive
    // as separate hex escapes.
    unsigned char m_pending[4] = {};
    int m_pendingCount = 0;

    // Document-wide tables.
    int m_docCodePage = 1252;
    int m_deff = -1;
    QHash<int, FontEntry> m_fonts;
    std::vector<int> m_fontOrder;
    std::map<int, std::unique_ptr<RtfCodePage>> m_codePages;
    int m_cpCacheFont = -2;
    int m_cpCacheDoc = 0;
    RtfCodePage *m_cpCache = nullptr;
    int m_symbolCacheFont = -2;
    SymbolFont m_symbolCache = SymbolFont::None;
    std::vector<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;
    QHash<int, StyleDef> m_paraStyles;
    QHash<int, StyleDef> m_charStyles;
    int m_styleNumber = 0;
    int m_styleKind = 0; // 0 paragraph, 1 character, 2 other
    std::vector<ListDef> m_lists;
    QHash<int, int> m_overrides; // \ls -> \listid
    std::vector<std::pair<int, int>> m_overrideList;
    // The first numbers that overrides set for their list's levels (\lfolevel\listoverridestartat), by
    // \ls, and those of the override being read, by level (kNoStart where it sets none).
    QHash<int, std::array<int, 9>> m_overrideStarts;
    std::array<int, 9> m_lfoStarts{};
    static constexpr int kNoStart = INT_MIN;
    int m_lfoLevel = -1;
    bool m_lfoStartAt = false;
    // The multi-level list each \ls of the file is, as its lists' ListGroupProperty.
    QHash<int, int> m_groups;
    QString m_title, m_author, m_levelText;
    std::vector<FieldState> m_fields;
    std::vector<FieldChain> m_chains;
    QStringList m_links;
    std::vector<int> m_linkFields; // the field of each link

    // What is kept: the document's part, the section break being read, and the groups that wait for the
    // next character of the text (or the paragraph's end) to carry them.
    KeptDocument m_kept;
    bool m_prologOpen = true; // nothing of the text read yet
    bool m_sectionOpen = false;
    QByteArray m_section;
    QByteArray m_pendingKept;
    qsizetype m_hiddenEnd = -1; // the size of m_pendingKept when it ended with a hidden group just kept
    // The paragraph whose kept end ends with a hidden group, while no text came after it.
    QTextBlock m_keptEndHidden;
    int m_keptCarriers = 0;
    qsizetype m_keptBytes = 0;
    // A footnote reference mark read but not yet placed: it waits for its \footnote group.
    struct Mark
    {
        bool pending = false;
        CharProps props;
        QByteArray footnote;
    } m_mark;
    int m_footnotes = 0, m_endnotes = 0;
    // Counts what went into the document, to tell whether a group showed anything.
    std::uint64_t m_contentSerial = 0;
    bool m_lastWasPicture = false;

    // Font table entry being read.
    int m_fontNumber = -1;
    int m_fontCharset = -1;
    int m_fontCpg = 0;
    QByteArray m_fontName; // bytes not yet decoded
    QString m_fontNameText;

    // Picture being read.
    RtfPicture m_pict;
    // The first hex digit of a byte whose second has not come yet, or -1. It lasts between tokens,
    // as a line break may split the pair.
    int m_pictNibble = -1;

    // The run of text not yet inserted and its format.
    QString m_runBuffer;
    CharProps m_runProps;
    // The run will carry kept bytes: it ends with the group it is in, as the writer writes it.
    bool m_runCarries = false;
    QString m_hidden; // hidden text not yet kept
    QHash<QByteArray, QTextCharFormat> m_formatCache;
    CharProps m_lastProps;
    const QTextCharFormat *m_lastFormat = nullptr;
    // The formats made so far name fonts and colours by the tables as they were: a change to a table
    // makes them anew.
    void forgetFormats()
    {
        m_formatCache.clear();
        m_lastFormat = nullptr;
    }

    // Where the next text goes.
    bool m_pendingBlock = false;   // the paragraph ended; the next content starts a new block
    bool m_blockTouched = false;   // the current block received content or a paragraph end
    bool m_breakBeforeNext = false;
    bool m_breakBeforeCurrent = false;
    std::vector<TableState> m_tables;
    struct RowDef
    {
        std::vector<int> cellx;
        int left = 0;
        std::vector<CellDef> cells; // by \cellx
        CellDef cell;                // the cell being described
        std::array<BorderDef, 6> rowBorders; // top, left, bottom, right, inside horizontal, inside vertical
        BorderDef *border = nullptr;          // the border the next \brdr* words describe
        int height = 0;
    };
    void applyRowCells(TableState &t, const RowDef &row);
    void layRow(TableState &t, int level);
    void mergeCells(QTextTable *table, int top, int left, int rows, int columns);
    static void spreadRowHeights(QTextTable *table);
    std::array<RowDef, kMaxTableDepth + 1> m_rows;
    // Qt deletes a list whose last paragraph leaves it (cells merged over it, for one): the lists being
    // continued are watched, not owned.
    std::map<std::pair<int, int>, QPointer<QTextList>> m_lsLists;
    QHash<QString, int> m_markerWidths;
    QPointer<QTextList> m_pnList;
    // The file's lists and the count of list and override tables begun before each: a list made before a
    // later table took the kept tables' place is not the one the kept tables define under its number.
    std::vector<std::pair<QPointer<QTextList>, int>> m_fileLists;
    int m_listTables = 0;
    std::array<int, 3> m_pnKey = {0, 0, 0};
};

// Makes a decoder on first use and keeps it. Once 65 are held, further unknown numbers share the
// one for 1252, which bounds the memory that a file full of odd numbers can take.
RtfCodePage *Reader::codePage(int cp)
{
    auto it = m_codePages.find(cp);
    if (it != m_codePages.end())
        return it->second.get();
    if (m_codePages.size() > 64) // every unknown number falls back to 1252 anyway
        cp = 1252;
    // The switch to 1252 may land on a decoder that exists already or on a new empty slot, hence
    // the test that follows.
    auto &slot = m_codePages[cp];
    if (!slot)
        slot = std::make_unique<RtfCodePage>(cp);
    return slot.get();
}

RtfCodePage *Reader::currentCodePage()
{
    const int font = st().chr.font;
    if (font == m_cpCacheFont && m_cpCacheDoc == m_docCodePage && m_cpCache)
        return m_cpCache;
    int cp = 0;
    const auto it = m_fonts.constFind(font);
    if (it != m_fonts.constEnd())
        cp = it->codePage;
    // A font without its own code page (0), or one not in the table, uses the document's.
    m_cpCache = codePage(cp ? cp : m_docCodePage);
    m_cpCacheFont = font;
    m_cpCacheDoc = m_docCodePage;
    return m_cpCache;
}

bool Reader::run(const Progress &progress)
{
    for (int untilProgress = kTokensPerProgress;;) {
        if (progress && --untilProgress == 0) {
            untilProgress = kTokensPerProgress;
            if (!progress(qint64(m_tok.position()), qint64(m_tok.size())))
                return false;
        }
        const RtfTokenizer::Token t = m_tok.next();
        const bool groupStart = t.type == RtfTokenizer::Type::GroupOpen;
        bool star = false;
        if (t.type != RtfTokenizer::Type::Text && t.type != RtfTokenizer::Type::HexByte)
            m_pendingCount = 0; // a multi-byte character cut by anything else is dropped
        switch (t.type) {
        case RtfTokenizer::Type::End:
            finish();
            return true;
        case RtfTokenizer::Type::GroupOpen:
            openGroup();
            break;
        case RtfTokenizer::Type::GroupClose:
            closeGroup();
            break;
        case RtfTokenizer::Type::ControlWord: {
            const Kw kw = lookupKeyword(t.text);
            const bool starred = m_star;
            m_star = false;
            m_wordAtStart = m_destStart;
            if (consumeSkip())
                break;
            if (kw == Kw::SkipDest || kw == Kw::Footnote || kw == Kw::DropDest) {
                skipDestination(kw, kw != Kw::DropDest);
                break;
            }
            if (starred && (kw == Kw::Unknown || kw == Kw::Generator)) {
                skipDestination(kw, kw == Kw::Unknown);
                break;
            }
            if (kw == Kw::Unknown) {
                keepWord(false);
                break;
            }
            onWord(kw, t);
            break;
        }
        case RtfTokenizer::Type::ControlSymbol:
            if (t.symbol == '*') {
                m_star = true;
                star = true;
                break;
            }
            m_star = false;
            if (consumeSkip())
                break;
            onSymbol(t.symbol);
            break;
        case RtfTokenizer::Type::Text:
            // Files that lost their backslashes start destinations with "{*\word"; nothing else puts a
            // lone star right after a brace and before a control word.
            if (m_groupStart && t.text == "*") {
                m_groupStart = false;
                m_star = true;
                star = true;
                break;
            }
            m_star = false;
            onText(t.text);
            break;
        case RtfTokenizer::Type::HexByte:
            m_star = false;
            if (consumeSkip())
                break;
            onHex(t.symbol);
            break;
        case RtfTokenizer::Type::Binary:
            m_star = false;
            if (consumeSkip())
                break;
            onBinary(t.text);
            break;
        }
        m_groupStart = groupStart;
        m_destStart = groupStart || (star && m_destStart);
    }
}

void Reader::openGroup()
{
    if (m_runCarries)
        flushRun();
    m_ucSkip = 0;
    m_star = false;
    if (int(m_stack.size()) >= kMaxGroupDepth || m_overflowDepth > 0) {
        ++m_overflowDepth;
        return;
    }
    m_stack.push_back(m_stack.back());
    GroupState &s = m_stack.back();
    s.ownsDest = false;
    s.ownsField = false;
    s.ownsRegion = false;
    s.openAt = std::uint32_t(m_tok.tokenStart());
    s.tableFrom = 0;
    s.wholeGroup = false;
    if (s.dest == Dest::StyleSheet) {
        s.chr = CharProps();
        s.chr.font = m_deff;
        s.para = ParaProps();
        s.dest = Dest::StyleEntry;
        s.ownsDest = true;
        m_styleNumber = 0;
        m_styleKind = 0;
    }
}

void Reader::closeGroup()
{
    if (m_runCarries)
        flushRun();
    m_ucSkip = 0;
    m_star = false;
    if (m_overflowDepth > 0) {
        --m_overflowDepth;
        return;
    }
    if (m_stack.size() <= 1)
        return; // a stray closing brace: go on reading
    const GroupState popped = m_stack.back();
    m_stack.pop_back();
    if (popped.ownsRegion)
        closeRegion(popped);
    if (popped.ownsField)
        closeField(popped);
    if (!popped.ownsDest)
        return;
    switch (popped.dest) {
    case Dest::FontTable:
        finishFont();
        // A file that names no default font (\deff) has font 0 as its default, as other readers take it
        // and as it is written back (\deff0).
        if (m_deff < 0 && m_fonts.contains(0)) {
            m_deff = 0;
            for (GroupState &g : m_stack) {
                if (g.chr.font < 0)
                    g.chr.font = 0;
            }
        }
        if (popped.tableFrom) {
            // The fonts as this table defines them, whatever a damaged file adds to them later.
            m_kept.fontTable = slice(popped.tableFrom, m_tok.tokenStart());
            m_kept.fonts.clear();
            // Only the numbers the kept bytes themselves define: a damaged file may have named others
            // while the table was open.
            QSet<int> defined;
            RtfTokenizer entries(m_kept.fontTable.constData(), std::size_t(m_kept.fontTable.size()));
            for (auto t = entries.next(); t.type != RtfTokenizer::Type::End; t = entries.next()) {
                if (t.type == RtfTokenizer::Type::ControlWord && t.hasParam && t.text == "f")
                    defined.insert(t.param);
            }
            for (int number : m_fontOrder) {
                if (defined.contains(number))
                    m_kept.fonts.emplace_back(number, m_fonts.value(number).name);
            }
        }
        break;
    case Dest::ColorTable:
        if (popped.tableFrom) {
            m_kept.colorTable = slice(popped.tableFrom, m_tok.tokenStart());
            m_kept.colors = m_colors;
        }
        break;
    case Dest::ListTable:
        if (popped.wholeGroup)
            m_kept.listTable = slice(popped.openAt, m_tok.position());
        break;
    case Dest::ListOverrideTable:
        if (popped.wholeGroup)
            m_kept.listOverrideTable = slice(popped.openAt, m_tok.position());
        break;
    case Dest::StyleSheet:
        if (popped.wholeGroup)
            m_kept.styleSheet = slice(popped.openAt, m_tok.position());
        break;
    case Dest::Info:
        // The title and author that the kept group holds, to tell later whether they are still the
        // document's.
        if (popped.wholeGroup) {
            m_kept.info = slice(popped.openAt, m_tok.position());
            m_kept.title = m_title.trimmed();
            m_kept.author = m_author.trimmed();
        }
        break;
    case Dest::StyleEntry:
        finishStyle(popped);
        break;
    case Dest::Title:
        m_title = m_title.trimmed();
        break;
    case Dest::Author:
        m_author = m_author.trimmed();
        break;
    case Dest::Pict:
        if (st().dest == Dest::Normal)
            finishPicture();
        break;
    case Dest::FieldInst:
        finishField(popped.field);
        finishFieldKey(popped);
        break;
    case Dest::Pn: {
        ParaProps &p = st().para;
        p.pnKind = popped.para.pnKind;
        p.pnStyle = popped.para.pnStyle;
        p.pnLevel = popped.para.pnLevel;
        p.pnStart = popped.para.pnStart;
        break;
    }
    case Dest::LevelText:
        if (!m_lists.empty() && !m_lists.back().levels.empty())
            finishLevelText(m_lists.back().levels.back(), int(m_lists.back().levels.size()) - 1);
        break;
    default:
        break;
    }
}

void Reader::skipGroup()
{
    if (m_stack.size() <= 1 && m_overflowDepth == 0)
        return; // never skip the document itself
    const bool whole = m_tok.skipGroup();
    m_ucSkip = 0;
    if (m_overflowDepth > 0) {
        --m_overflowDepth;
        return;
    }
    const GroupState popped = m_stack.back();
    m_stack.pop_back();
    // An \object or \shp whose rest is skipped is still kept whole, as it is where it ends as usual.
    if (popped.ownsRegion && whole)
        closeRegion(popped);
}

void Reader::skipDestination(Kw kw, bool keep)
{
    // Only a group that the destination opens is kept: its bytes hold nothing that was read already.
    const GroupState &s = st();
    keep = keep && m_wordAtStart && m_overflowDepth == 0 && m_stack.size() > 2 && s.dest == Dest::Normal
           && !s.inRegion;
    const std::size_t from = s.openAt;
    if (m_stack.size() <= 1 && m_overflowDepth == 0)
        return;
    const bool whole = m_tok.skipGroup();
    m_ucSkip = 0;
    if (m_overflowDepth > 0)
        --m_overflowDepth;
    else
        m_stack.pop_back();
    // A group the input ends inside is dropped whole, never kept in part.
    if (keep && whole)
        keepGroup(slice(from, m_tok.position()), kw == Kw::Footnote);
}

bool Reader::mayKeep(qsizetype n)
{
    if (m_keptBytes + n > kMaxKeptBytes)
        return false;
    m_keptBytes += n;
    return true;
}

bool Reader::mayCarry()
{
    if (m_keptCarriers >= kMaxKeptCarriers)
        return false;
    ++m_keptCarriers;
    return true;
}

void Reader::keepWord(bool inline_)
{
    // Control words the reader does not know are kept where they describe the document or a section;
    // inside paragraphs they would be character or paragraph properties that the editor does not have.
    // Most words are not kept: their bytes are taken only for those that are.
    const GroupState &s = st();
    if (m_overflowDepth > 0 || s.dest != Dest::Normal || s.inRegion)
        return;
    const bool prologue = m_prologOpen && m_stack.size() == 2;
    if (!prologue && !m_sectionOpen && !inline_)
        return;
    const QByteArray raw = lastToken();
    if (prologue) {
        if (mayKeep(raw.size()))
            m_kept.prolog += raw;
    } else if (m_sectionOpen) {
        if (mayKeep(raw.size()))
            m_section += raw;
    } else if (inline_) {
        flushRun();
        if ((!m_pendingKept.isEmpty() || mayCarry()) && mayKeep(raw.size()))
            m_pendingKept += raw;
    }
}

void Reader::keepGroup(const QByteArray &bytes, bool footnote)
{
    if (m_prologOpen && m_stack.size() == 2) {
        if (mayKeep(bytes.size()))
            m_kept.prolog += bytes;
        return;
    }
    if (m_sectionOpen) {
        if (mayKeep(bytes.size()))
            m_section += bytes;
        return;
    }
    // The note of a mark follows it: after text that follows the mark, a note is a group of its own.
    if (footnote && m_mark.pending && m_mark.footnote.isNull() && m_runBuffer.isEmpty()) {
        if (mayKeep(bytes.size()))
            m_mark.footnote = bytes;
        flushMark();
        return;
    }
    // The group stands after what was read before it.
    flushRun();
    if ((!m_pendingKept.isEmpty() || mayCarry()) && mayKeep(bytes.size()))
        m_pendingKept += bytes;
}

void Reader::takeKept(QTextFormat &format)
{
    if (m_pendingKept.isEmpty())
        return;
    format.setProperty(KeptBeforeProperty, m_pendingKept);
    if (!format.hasProperty(KeptIdProperty))
        format.setProperty(KeptIdProperty, newKeptId());
    m_pendingKept.clear();
    m_hiddenEnd = -1;
}

void Reader::flushMark()
{
    if (!m_mark.pending)
        return;
    m_mark.pending = false;
    ensurePlace(tableDepth());
    QTextCharFormat f = charFormat(m_mark.props);
    // Marks show raised unless the file raises or lowers them itself.
    if (m_mark.props.valign == 0 && m_mark.props.offset == 0)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    const bool endnote = m_mark.footnote.left(32).contains("\\ftnalt");
    const QString number = QString::number(endnote ? ++m_endnotes : ++m_footnotes);
    f.setProperty(FootnoteProperty, m_mark.footnote.isNull() ? QByteArray("") : m_mark.footnote);
    f.setProperty(MarkLengthProperty, int(number.size()));
    f.setProperty(KeptIdProperty, newKeptId());
    takeKept(f);
    m_cursor.insertText(number, f);
    ++m_contentSerial;
    m_lastWasPicture = false;
    m_mark.footnote = QByteArray();
}

QByteArray Reader::hiddenIfAround(const QByteArray &group) const
{
    // A group kept where the text around it is hidden hides its own text, as it is written back where
    // nothing else hides it: "\\v" after its first word (which must stay first, as it says what the
    // group is).
    if (!st().chr.hidden)
        return group;
    RtfTokenizer t(group.constData(), std::size_t(group.size()));
    RtfTokenizer::Token word = t.next();
    word = t.next();
    if (word.type == RtfTokenizer::Type::ControlSymbol && word.symbol == '*')
        word = t.next();
    if (word.type != RtfTokenizer::Type::ControlWord)
        return group;
    const qsizetype at = qsizetype(t.position());
    return group.left(at) + "\\v " + group.mid(at);
}

void Reader::closeSection()
{
    m_sectionOpen = false;
    QTextBlockFormat f = m_cursor.blockFormat();
    f.setProperty(SectionBreakProperty, m_section);
    if (!f.hasProperty(KeptIdProperty))
        f.setProperty(KeptIdProperty, newKeptId());
    m_cursor.setBlockFormat(f);
    m_section.clear();
}

void Reader::closeRegion(const GroupState &popped)
{
    flushRun();
    const QByteArray bytes = slice(popped.openAt, m_tok.position());
    if (m_contentSerial == popped.regionSerial) {
        // Nothing shown: the group is kept in its place.
        keepGroup(hiddenIfAround(bytes), false);
    } else if (m_contentSerial == popped.regionSerial + 1 && m_lastWasPicture && mayCarry() && mayKeep(bytes.size())) {
        // One picture shown: it stands for the whole group, which is written in its place.
        QTextCursor picture(m_cursor);
        picture.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setProperty(KeptObjectProperty, bytes);
        f.setProperty(KeptIdProperty, newKeptId());
        picture.mergeCharFormat(f);
    }
}

void Reader::onWord(Kw kw, const RtfTokenizer::Token &t)
{
    GroupState &s = st();
    CharProps &c = s.chr;
    ParaProps &p = s.para;
    const int param = t.param;
    const bool has = t.hasParam;
    const int on = has ? (param != 0) : 1; // toggles: \b on, \b0 off
    const bool body = s.dest == Dest::Normal;
    // The document's tables stand in the document's group (or \upr's), not inside another destination
    // or deeper in the text.
    const bool documentLevel = !s.inRegion
                               && ((body && m_stack.size() <= 3)
                                   || ((s.dest == Dest::Upr || (body && s.inUpr)) && m_stack.size() <= 5));

    // Row definitions belong to the document's text: one inside another destination (a field's
    // instruction, a style) describes no row of it.
    switch (kw) {
    case Kw::TRowD:
    case Kw::TrLeft:
    case Kw::CellX:
    case Kw::TrRh:
    case Kw::ClBrdrT:
    case Kw::ClBrdrL:
    case Kw::ClBrdrB:
    case Kw::ClBrdrR:
    case Kw::TrBrdrT:
    case Kw::TrBrdrL:
    case Kw::TrBrdrB:
    case Kw::TrBrdrR:
    case Kw::TrBrdrH:
    case Kw::TrBrdrV:
    case Kw::ClCbPat:
    case Kw::ClVertAlT:
    case Kw::ClVertAlC:
    case Kw::ClVertAlB:
    case Kw::ClMgf:
    case Kw::ClMrg:
    case Kw::ClVmgf:
    case Kw::ClVmrg:
        if (!body)
            return;
        break;
    default: break;
    }

    switch (kw) {
    case Kw::Unknown:
    case Kw::Rtf:
    case Kw::SkipDest:
    case Kw::Footnote:
    case Kw::DropDest:
    case Kw::Generator:
    case Kw::Result:
    case Kw::ShpPict:
    case Kw::ViewKind:
        break;
    case Kw::Object:
    case Kw::Shp:
        if (body && !s.inRegion && m_wordAtStart && m_overflowDepth == 0) {
            flushRun();
            s.inRegion = true;
            s.ownsRegion = true;
            s.regionSerial = m_contentSerial;
        }
        break;
    case Kw::KeptWord:
        keepWord(true);
        break;
    case Kw::Chftn:
        if (body && !s.inRegion && mayCarry()) {
            flushRun();
            m_mark.pending = true;
            m_mark.props = c;
            m_mark.footnote = QByteArray();
        }
        break;

    case Kw::FontTable:
        if (!documentLevel) {
            setDest(Dest::Foreign); // another's, not the document's: neither shown nor kept
            break;
        }
        setDest(Dest::FontTable);
        s.tableFrom = m_wordAtStart && m_stack.size() > 2 ? std::uint32_t(m_tok.position()) : 0;
        // A later table (the Unicode one of \upr) takes the place of an earlier one, and of its bytes.
        m_kept.fontTable = QByteArray();
        m_fonts.clear();
        m_fontOrder.clear();
        m_cpCache = nullptr;
        m_symbolCacheFont = -2;
        forgetFormats();
        break;
    case Kw::ColorTable:
        if (!documentLevel) {
            setDest(Dest::Foreign); // another's, not the document's: neither shown nor kept
            break;
        }
        setDest(Dest::ColorTable);
        m_kept.colorTable = QByteArray();
        s.tableFrom = m_wordAtStart && m_stack.size() > 2 ? std::uint32_t(m_tok.position()) : 0;
        m_colors.clear();
        m_colorSet = false;
        m_red = m_green = m_blue = 0;
        forgetFormats();
        break;
    case Kw::StyleSheet:
        if (!documentLevel) {
            setDest(Dest::Foreign); // another's, not the document's: neither shown nor kept
            break;
        }
        // As with the other tables, a later stylesheet takes the place of an earlier one and its bytes.
        setDest(Dest::StyleSheet);
        s.wholeGroup = m_wordAtStart && m_stack.size() > 2;
        m_kept.styleSheet = QByteArray();
        m_paraStyles.clear();
        m_charStyles.clear();
        break;
    case Kw::Info:
        if (!documentLevel) {
            setDest(Dest::Foreign); // another's, not the document's: neither shown nor kept
            break;
        }
        setDest(Dest::Info);
        s.wholeGroup = m_wordAtStart && m_stack.size() > 2;
        break;
    case Kw::Title:
        if (s.dest == Dest::Info) {
            setDest(Dest::Title);
            m_title.clear();
        }
        break;
    case Kw::Author:
        if (s.dest == Dest::Info) {
            setDest(Dest::Author);
            m_author.clear();
        }
        break;
    case Kw::Pict:
        setDest(Dest::Pict);
        m_pict = RtfPicture();
        m_pictNibble = -1;
        break;
    case Kw::Field:
        if (m_fields.size() < std::size_t(kMaxTableEntries)) {
            if (body)
                flushRun();
            FieldState f;
            f.atGroupStart = m_wordAtStart;
            f.openAt = s.openAt;
            f.keyFrom = std::uint32_t(m_tok.position());
            f.serial = m_contentSerial;
            f.pendingKept = m_pendingKept.size();
            f.hiddenEnd = m_hiddenEnd;
            f.id = newKeptId();
            m_fields.push_back(std::move(f));
            s.field = int(m_fields.size()) - 1;
            s.ownsField = true;
        }
        break;
    case Kw::FldInst:
        if (s.field >= 0 && !m_fields[std::size_t(s.field)].instRead) {
            m_fields[std::size_t(s.field)].instRead = true;
            setDest(Dest::FieldInst);
            // Only an instruction that opens its group is kept: what stood before it was shown.
            s.wholeGroup = m_wordAtStart;
        } else if (s.field < 0 || m_wordAtStart) {
            // A field has one instruction: another in a group of its own (a damaged file) is dropped
            // whole, as the field's kept bytes and its link are the first one's.
            skipGroup();
        }
        break;
    case Kw::FldRslt:
        if (s.field >= 0 && body && m_fields[std::size_t(s.field)].resultLink != -2) {
            // A field has one result: another \fldrslt (a damaged file) reads as the first did, although
            // a field inside the first may since have made the link one to keep.
            c.link = m_fields[std::size_t(s.field)].resultLink;
            c.fields = m_fields[std::size_t(s.field)].resultFields;
        } else if (s.field >= 0) {
            fieldResult(c, body);
            if (body) {
                m_fields[std::size_t(s.field)].resultLink = c.link;
                m_fields[std::size_t(s.field)].resultFields = c.fields;
            }
        }
        break;
    case Kw::ListTable:
        if (!documentLevel) {
            setDest(Dest::Foreign); // another's, not the document's: neither shown nor kept
            break;
        }
        // As with fonts, a later table takes the place of an earlier one and of its bytes.
        setDest(Dest::ListTable);
        s.wholeGroup = m_wordAtStart && m_stack.size() > 2;
        ++m_listTables;
        m_kept.listTable = QByteArray();
        m_lists.clear();
        break;
    case Kw::List:
        if (s.dest == Dest::ListTable && m_lists.size() < std::size_t(kMaxTableEntries))
            m_lists.emplace_back();
        break;
    case Kw::ListLevel:
        if (s.dest == Dest::ListTable && !m_lists.empty() && m_lists.back().levels.size() < 9)
            m_lists.back().levels.emplace_back();
        break;
    case Kw::LevelText:
        if (s.dest == Dest::ListTable) {
            setDest(Dest::LevelText);
            m_levelText.clear();
        }
        break;
    case Kw::ListOverrideTable:
        if (!documentLevel) {
            setDest(Dest::Foreign); // another's, not the document's: neither shown nor kept
            break;
        }
        setDest(Dest::ListOverrideTable);
        s.wholeGroup = m_wordAtStart && m_stack.size() > 2;
        ++m_listTables;
        m_kept.listOverrideTable = QByteArray();
        m_overrides.clear();
        m_overrideList.clear();
        m_overrideStarts.clear();
        // Its numbers name other lists than the earlier table's: their items go on in lists of their own.
        m_groups.clear();
        m_lsLists.clear();
        break;
    case Kw::ListOverride:
        if (s.dest == Dest::ListOverrideTable && m_overrideList.size() < std::size_t(kMaxTableEntries))
            m_overrideList.emplace_back(-1, 0); // no \ls yet
        m_lfoStarts.fill(kNoStart);
        m_lfoLevel = -1;
        break;
    case Kw::LfoLevel:
        // The override's levels in order, each one changing the first number or the whole level.
        m_lfoLevel = std::min(m_lfoLevel + 1, 9);
        m_lfoStartAt = false;
        break;
    case Kw::ListOverrideStartAt:
        m_lfoStartAt = true;
        break;
    case Kw::ListId:
        if (s.dest == Dest::ListTable && !m_lists.empty()) {
            m_lists.back().id = param;
        } else if (s.dest == Dest::ListOverrideTable && !m_overrideList.empty()) {
            m_overrideList.back().second = param;
            if (m_overrideList.back().first >= 0)
                m_overrides.insert(m_overrideList.back().first, param);
        }
        break;
    case Kw::LevelNfc:
    case Kw::LevelNfcN:
        if (s.dest == Dest::ListTable && !m_lists.empty() && !m_lists.back().levels.empty())
            m_lists.back().levels.back().nfc = param;
        break;
    case Kw::LevelStartAt:
        if (s.dest == Dest::ListTable && !m_lists.empty() && !m_lists.back().levels.empty()) {
            m_lists.back().levels.back().start = param;
        } else if (s.dest == Dest::ListOverrideTable && m_lfoStartAt && m_lfoLevel >= 0 && m_lfoLevel < 9
                   && !m_overrideList.empty()) {
            m_lfoStarts[std::size_t(m_lfoLevel)] = param;
            if (const int ls = m_overrideList.back().first; ls >= 0)
                m_overrideStarts.insert(ls, m_lfoStarts);
        }
        break;
    case Kw::Pn:
        setDest(Dest::Pn);
        p.pnKind = 2;
        p.pnStyle = QTextListFormat::ListDecimal;
        p.pnLevel = 0;
        break;
    case Kw::PnLvlBlt:
        p.pnKind = 1;
        p.pnStyle = QTextListFormat::ListDisc;
        break;
    case Kw::PnLvlBody: p.pnKind = 2; break;
    case Kw::PnLvlCont: p.pnKind = 3; break;
    case Kw::PnLvl:
        p.pnKind = 2;
        p.pnLevel = std::clamp(param - 1, 0, 8);
        break;
    case Kw::PnDec: p.pnStyle = QTextListFormat::ListDecimal; break;
    case Kw::PnUcRm: p.pnStyle = QTextListFormat::ListUpperRoman; break;
    case Kw::PnLcRm: p.pnStyle = QTextListFormat::ListLowerRoman; break;
    case Kw::PnUcLtr: p.pnStyle = QTextListFormat::ListUpperAlpha; break;
    case Kw::PnLcLtr: p.pnStyle = QTextListFormat::ListLowerAlpha; break;
    case Kw::PnStart: p.pnStart = param; break;
    case Kw::PnTxtA:
    case Kw::PnTxtB: skipGroup(); break;
    case Kw::Upr:
        s.uprOuter = s.dest;
        s.dest = Dest::Upr;
        s.inUpr = true;
        break;
    case Kw::Ud:
        if (s.dest == Dest::Upr)
            s.dest = s.uprOuter;
        break;
    case Kw::NestTableProps:
        // Only row properties belong here, but some writers put the nested cells' text in it too.
        break;

    // The document's character set, in the text: one inside a table (fonts, colours) belongs to nothing,
    // and read there it would change with where the writer puts the table.
    case Kw::Ansi:
    case Kw::Mac:
    case Kw::Pc:
    case Kw::Pca:
    case Kw::AnsiCpg:
        if (body || s.dest == Dest::Upr) {
            if (kw == Kw::AnsiCpg)
                m_docCodePage = param > 0 ? param : m_docCodePage;
            else
                m_docCodePage = kw == Kw::Ansi ? 1252 : kw == Kw::Mac ? 10000 : kw == Kw::Pc ? 437 : 850;
        }
        break;
    case Kw::Deff:
        // The document's own, not one inside \info or another destination, which a save keeps as bytes.
        if (!body)
            break;
        m_deff = param;
        if (c.font < 0)
            c.font = param;
        break;

    case Kw::FCharset:
        if (s.dest == Dest::FontTable)
            m_fontCharset = param;
        break;
    case Kw::Cpg:
        if (s.dest == Dest::FontTable)
            m_fontCpg = param;
        break;

    case Kw::Red: m_red = std::clamp(param, 0, 255); m_colorSet = true; break;
    case Kw::Green: m_green = std::clamp(param, 0, 255); m_colorSet = true; break;
    case Kw::Blue: m_blue = std::clamp(param, 0, 255); m_colorSet = true; break;

    case Kw::S:
        if (s.dest == Dest::StyleEntry) {
            m_styleNumber = param;
            m_styleKind = 0;
        } else {
            p.style = param;
            const auto it = m_paraStyles.constFind(param);
            if (it != m_paraStyles.constEnd()) {
                // The style's tab stops are not added to the paragraph's: writers give them with the
                // paragraph.
                const ParaProps own = p;
                overlayNonDefault(p, it->para);
                p.tabCount = own.tabCount;
                std::copy(std::begin(own.tabPos), std::end(own.tabPos), std::begin(p.tabPos));
                std::copy(std::begin(own.tabType), std::end(own.tabType), std::begin(p.tabType));
                overlayNonDefault(c, it->chr);
            }
        }
        break;
    case Kw::Cs:
        if (s.dest == Dest::StyleEntry) {
            m_styleNumber = param;
            m_styleKind = 1;
        } else {
            const auto it = m_charStyles.constFind(param);
            if (it != m_charStyles.constEnd())
                overlayNonDefault(c, it->chr);
        }
        break;
    case Kw::Ds:
    case Kw::Ts:
        if (s.dest == Dest::StyleEntry)
            m_styleKind = 2;
        break;
    case Kw::SBasedOn:
    case Kw::SNext:
        break;

    case Kw::Plain: {
        const int link = c.link;
        const int fields = c.fields;
        c = CharProps();
        c.font = m_deff;
        c.link = link; // a field's result stays one across \plain
        c.fields = fields;
        break;
    }
    case Kw::B: c.bold = on; break;
    case Kw::I: c.italic = on; break;
    case Kw::Ul: c.underline = on ? QTextCharFormat::SingleUnderline : 0; break;
    case Kw::UlD: c.underline = on ? QTextCharFormat::DotLine : 0; break;
    case Kw::UlDash: c.underline = on ? QTextCharFormat::DashUnderline : 0; break;
    case Kw::UlDashD: c.underline = on ? QTextCharFormat::DashDotLine : 0; break;
    case Kw::UlDashDD: c.underline = on ? QTextCharFormat::DashDotDotLine : 0; break;
    case Kw::UlDb:
    case Kw::UlW:
    case Kw::UlTh: c.underline = on ? QTextCharFormat::SingleUnderline : 0; break;
    case Kw::UlWave: c.underline = on ? QTextCharFormat::WaveUnderline : 0; break;
    case Kw::UlNone: c.underline = 0; break;
    case Kw::Strike:
    case Kw::StrikeD: c.strike = on; break;
    case Kw::Fs: c.size = has && param > 0 ? std::min(param, 3276) : 24; break;
    case Kw::F:
        if (s.dest == Dest::FontTable) {
            finishFont();
            m_fontNumber = param;
        } else {
            c.font = param;
            if (s.dest == Dest::ListTable && !m_lists.empty() && !m_lists.back().levels.empty())
                m_lists.back().levels.back().font = param;
        }
        break;
    case Kw::Cf: c.fg = param; break;
    case Kw::Cb:
    case Kw::Highlight:
    case Kw::ChCbPat: c.bg = param; break;
    case Kw::Super: c.valign = on ? 1 : 0; break;
    case Kw::Sub: c.valign = on ? 2 : 0; break;
    case Kw::NoSuperSub:
        c.valign = 0;
        c.offset = 0;
        break;
    case Kw::Up: c.offset = std::clamp(has ? param : 6, -32767, 32767) * 10; break;
    case Kw::Dn: c.offset = -std::clamp(has ? param : 6, -32767, 32767) * 10; break;
    case Kw::Caps: c.caps = on ? 1 : 0; break;
    case Kw::SCaps: c.caps = on ? 2 : 0; break;
    case Kw::V: c.hidden = on; break;

    case Kw::Pard:
        p = ParaProps();
        if (body) {
            m_prologOpen = false;
            if (m_sectionOpen)
                closeSection();
        }
        break;
    case Kw::Ql: p.align = 0; break;
    case Kw::Qr: p.align = 1; break;
    case Kw::Qc: p.align = 2; break;
    case Kw::Qj: p.align = 3; break;
    case Kw::Li:
        p.li = std::clamp(param, -31680, 31680);
        p.indentSet = 1;
        if (s.dest == Dest::ListTable && !m_lists.empty() && !m_lists.back().levels.empty())
            m_lists.back().levels.back().li = p.li;
        break;
    case Kw::Ri: p.ri = std::clamp(param, -31680, 31680); break;
    case Kw::Fi:
        p.fi = std::clamp(param, -31680, 31680);
        p.indentSet = 1;
        if (s.dest == Dest::ListTable && !m_lists.empty() && !m_lists.back().levels.empty())
            m_lists.back().levels.back().fi = p.fi;
        break;
    case Kw::Sb: p.sb = std::clamp(param, 0, 31680); break;
    case Kw::Sa: p.sa = std::clamp(param, 0, 31680); break;
    case Kw::Sl: p.sl = std::clamp(param, -31680, 31680); break;
    case Kw::SlMult: p.slmult = on; break;
    case Kw::Tqr: p.nextTabType = 1; break;
    case Kw::Tqc: p.nextTabType = 2; break;
    case Kw::TqDec: p.nextTabType = 3; break;
    case Kw::Tx:
    case Kw::Tb:
        if (p.tabCount < ParaProps::kMaxTabs && param >= 0) {
            p.tabPos[p.tabCount] = std::min(param, 31680);
            p.tabType[p.tabCount] = p.nextTabType;
            ++p.tabCount;
        }
        p.nextTabType = 0;
        break;
    case Kw::InTbl: p.intbl = on; break;
    case Kw::Itap:
        p.itap = std::clamp(param, 0, kMaxTableDepth);
        if (p.itap == 0)
            p.intbl = 0;
        else
            p.intbl = 1;
        break;
    case Kw::Ls:
        if (s.dest == Dest::ListOverrideTable) {
            if (!m_overrideList.empty() && param >= 0) {
                // An override is what its last \ls and its own levels make it: a number it gave up, or
                // first numbers an earlier override of the same number set, are no longer there.
                const int old = std::exchange(m_overrideList.back().first, param);
                if (old >= 0 && old != param) {
                    m_overrides.remove(old);
                    m_overrideStarts.remove(old);
                }
                m_overrides.insert(param, m_overrideList.back().second);
                if (std::any_of(m_lfoStarts.begin(), m_lfoStarts.end(), [](int start) { return start != kNoStart; }))
                    m_overrideStarts.insert(param, m_lfoStarts);
                else
                    m_overrideStarts.remove(param);
            }
        } else {
            p.ls = std::max(param, 0);
        }
        break;
    case Kw::Ilvl: p.ilvl = std::clamp(param, 0, 8); break;
    case Kw::PageBb: p.pagebb = on; break;

    case Kw::Par:
        if (body)
            endParagraph();
        break;
    case Kw::Sect:
        if (body) {
            if (m_sectionOpen)
                closeSection();
            endParagraph();
            // The next section's properties, headers and footers follow until its text begins; they
            // are kept with the break. Sections inside tables are not.
            if (tableDepth() == 0 && !s.inRegion && mayCarry()) {
                m_sectionOpen = true;
                m_section = lastToken();
            }
        }
        break;
    case Kw::Page:
        if (body)
            pageBreak();
        break;
    case Kw::Line: emitChar(QChar::LineSeparator); break;
    case Kw::Tab: emitChar(U'\t'); break;
    case Kw::EmDash: emitChar(0x2014); break;
    case Kw::EnDash: emitChar(0x2013); break;
    case Kw::Bullet: emitChar(0x2022); break;
    case Kw::LQuote: emitChar(0x2018); break;
    case Kw::RQuote: emitChar(0x2019); break;
    case Kw::LDblQuote: emitChar(0x201C); break;
    case Kw::RDblQuote: emitChar(0x201D); break;
    case Kw::EmSpace: emitChar(0x2003); break;
    case Kw::EnSpace: emitChar(0x2002); break;
    case Kw::QmSpace: emitChar(0x2005); break;
    case Kw::Zwj: emitChar(0x200D); break;
    case Kw::Zwnj: emitChar(0x200C); break;
    case Kw::LtrMark: emitChar(0x200E); break;
    case Kw::RtlMark: emitChar(0x200F); break;
    case Kw::U: {
        int v = param;
        if (v < 0)
            v += 65536;
        if (v >= 0 && v <= 0xFFFF)
            emitChar(char32_t(v));
        m_ucSkip = s.uc;
        break;
    }
    case Kw::Uc: s.uc = std::clamp(param, 0, 16); break;

    case Kw::TRowD: {
        // A table's text begins: its row properties are not the document's or the section's.
        if (body) {
            m_prologOpen = false;
            if (m_sectionOpen)
                closeSection();
        }
        // Row definitions of nested tables come inside the outer row; each depth keeps its own.
        m_rows[std::size_t(std::max(tableDepth(), 1))] = RowDef();
        break;
    }
    case Kw::TrLeft:
        m_rows[std::size_t(std::max(tableDepth(), 1))].left = std::clamp(param, -kMaxCellEdge, kMaxCellEdge);
        break;
    case Kw::CellX: {
        RowDef &row = m_rows[std::size_t(std::max(tableDepth(), 1))];
        if (row.cellx.size() < 64) {
            row.cellx.push_back(std::clamp(param, -kMaxCellEdge, kMaxCellEdge));
            row.cells.push_back(row.cell);
        }
        row.cell = CellDef();
        row.border = nullptr;
        break;
    }
    case Kw::TrRh: m_rows[std::size_t(std::max(tableDepth(), 1))].height = std::clamp(param, -31680, 31680); break;
    case Kw::ClBrdrT:
    case Kw::ClBrdrL:
    case Kw::ClBrdrB:
    case Kw::ClBrdrR: {
        RowDef &row = m_rows[std::size_t(std::max(tableDepth(), 1))];
        row.border = &row.cell.border[std::size_t(int(kw) - int(Kw::ClBrdrT))];
        *row.border = BorderDef();
        row.border->set = true;
        break;
    }
    case Kw::TrBrdrT:
    case Kw::TrBrdrL:
    case Kw::TrBrdrB:
    case Kw::TrBrdrR:
    case Kw::TrBrdrH:
    case Kw::TrBrdrV: {
        RowDef &row = m_rows[std::size_t(std::max(tableDepth(), 1))];
        row.border = &row.rowBorders[std::size_t(int(kw) - int(Kw::TrBrdrT))];
        *row.border = BorderDef();
        row.border->set = true;
        break;
    }
    case Kw::ParaBorder: m_rows[std::size_t(std::max(tableDepth(), 1))].border = nullptr; break;
    case Kw::BrdrS:
    case Kw::BrdrDb:
    case Kw::BrdrDot:
    case Kw::BrdrDash:
    case Kw::BrdrOutset:
    case Kw::BrdrInset:
    case Kw::BrdrEngrave:
    case Kw::BrdrEmboss:
    case Kw::BrdrNone:
        if (BorderDef *b = m_rows[std::size_t(std::max(tableDepth(), 1))].border) {
            b->style = kw == Kw::BrdrNone ? 0 : int(kw) - int(Kw::BrdrS) + 1;
            if (b->style && !b->width)
                b->width = 15;
        }
        break;
    case Kw::BrdrW:
        if (BorderDef *b = m_rows[std::size_t(std::max(tableDepth(), 1))].border)
            b->width = std::clamp(param, 0, 1440);
        break;
    case Kw::BrdrCf:
        if (BorderDef *b = m_rows[std::size_t(std::max(tableDepth(), 1))].border)
            b->color = param;
        break;
    case Kw::ClCbPat: m_rows[std::size_t(std::max(tableDepth(), 1))].cell.shading = param; break;
    case Kw::ClVertAlT: m_rows[std::size_t(std::max(tableDepth(), 1))].cell.valign = 0; break;
    case Kw::ClVertAlC: m_rows[std::size_t(std::max(tableDepth(), 1))].cell.valign = 1; break;
    case Kw::ClVertAlB: m_rows[std::size_t(std::max(tableDepth(), 1))].cell.valign = 2; break;
    case Kw::ClMgf: m_rows[std::size_t(std::max(tableDepth(), 1))].cell.hmerge = 1; break;
    case Kw::ClMrg: m_rows[std::size_t(std::max(tableDepth(), 1))].cell.hmerge = 2; break;
    case Kw::ClVmgf: m_rows[std::size_t(std::max(tableDepth(), 1))].cell.vmerge = 1; break;
    case Kw::ClVmrg: m_rows[std::size_t(std::max(tableDepth(), 1))].cell.vmerge = 2; break;
    case Kw::Cell:
        if (body)
            endCell(1);
        break;
    case Kw::NestCell:
        if (body)
            endCell(std::max(tableDepth(), 2));
        break;
    case Kw::Row:
        if (body)
            endRow(1);
        break;
    case Kw::NestRow:
        if (body)
            endRow(std::max(tableDepth(), 2));
        break;

    case Kw::PngBlip: m_pict.kind = PictureKind::Png; break;
    case Kw::JpegBlip: m_pict.kind = PictureKind::Jpeg; break;
    case Kw::DiBitmap: m_pict.kind = PictureKind::Dib; break;
    case Kw::WBitmap: m_pict.kind = PictureKind::WBitmap; break;
    case Kw::WMetafile:
        m_pict.kind = PictureKind::Wmf;
        m_pict.mode = has ? param : 1;
        break;
    case Kw::EmfBlip: m_pict.kind = PictureKind::Emf; break;
    case Kw::MacPict: m_pict.kind = PictureKind::MacPict; break;
    case Kw::PmMetafile: m_pict.kind = PictureKind::Wmf; break;
    case Kw::PicW: m_pict.picw = param; break;
    case Kw::PicH: m_pict.pich = param; break;
    case Kw::PicWGoal: m_pict.goalw = param; break;
    case Kw::PicHGoal: m_pict.goalh = param; break;
    case Kw::PicScaleX: m_pict.scalex = param; break;
    case Kw::PicScaleY: m_pict.scaley = param; break;
    case Kw::WBmBitsPixel:
    case Kw::PicBpp: m_pict.bpp = param; break;
    case Kw::WBmPlanes: break;
    case Kw::WBmWidthBytes: m_pict.widthBytes = param; break;
    case Kw::PicCropL: m_pict.cropl = std::clamp(param, -31680, 31680); break;
    case Kw::PicCropT: m_pict.cropt = std::clamp(param, -31680, 31680); break;
    case Kw::PicCropR: m_pict.cropr = std::clamp(param, -31680, 31680); break;
    case Kw::PicCropB: m_pict.cropb = std::clamp(param, -31680, 31680); break;
    }
}

void Reader::onSymbol(unsigned char s)
{
    switch (s) {
    case '\\':
    case '{':
    case '}':
        // Font names are kept as raw bytes until their code page is known, so an escaped character
        // has to join those bytes to stay in order.
        if (st().dest == Dest::FontTable) {
            m_fontName.append(char(s));
            break;
        }
        emitChar(s);
        break;
    case '~': emitChar(0x00A0); break;
    case '-': emitChar(0x00AD); break;
    case '_': emitChar(0x2011); break;
    // A backslash before a line break means the same as \par.
    case '\n':
    case '\r':
        if (st().dest == Dest::Normal)
            endParagraph();
        break;
    case '\t': emitChar(U'\t'); break;
    default: break;
    }
}

QString *Reader::textTarget()
{
    GroupState &s = m_stack.back();
    switch (s.dest) {
    case Dest::Normal:
        if (s.chr.hidden) {
            // Hidden text is not shown but kept, as a group of its own where it stood.
            if (s.inRegion || m_overflowDepth > 0)
                return nullptr;
            if (m_hidden.isEmpty())
                flushRun();
            return &m_hidden;
        }
        flushHidden();
        if (m_runBuffer.isEmpty()) {
            ensurePlace(tableDepth());
            m_runProps = s.chr;
            m_runCarries = !m_pendingKept.isEmpty();
        } else if (!(m_runProps == s.chr)) {
            flushRun();
            m_runProps = s.chr;
        }
        return &m_runBuffer;
    case Dest::Title: return &m_title;
    case Dest::Author: return &m_author;
    case Dest::FieldInst:
        return s.field >= 0 ? &m_fields[std::size_t(s.field)].inst : nullptr;
    case Dest::LevelText: return &m_levelText;
    case Dest::FontTable:
        decodeFontName();
        return &m_fontNameText;
    default: return nullptr;
    }
}

void Reader::emitChar(char32_t ch)
{
    QString *out = textTarget();
    if (!out)
        return;
    if (ch > 0xFFFF) {
        const char16_t pair[2] = {QChar::highSurrogate(ch), QChar::lowSurrogate(ch)};
        out->append(reinterpret_cast<const QChar *>(pair), 2);
    } else {
        out->append(QChar(char16_t(ch)));
    }
}

// A lead byte waits in m_pending until appendSequence() reports the character done; a byte that is
// no lead is converted at once. In code page 932, for example, 0x83 is held back and joined with
// the 0x5C that follows.
void Reader::feedByte(unsigned char b, QString &out, RtfCodePage *cp)
{
    if (m_pendingCount > 0) {
        m_pending[m_pendingCount++] = b;
        if (cp->appendSequence(m_pending, m_pendingCount, out))
            m_pendingCount = 0;
        return;
    }
    if (b >= 0x80 && cp->isLead(b)) {
        m_pending[0] = b;
        m_pendingCount = 1;
        return;
    }
    out.append(QChar(cp->single(b)));
}

void Reader::decodeInto(const unsigned char *p, std::size_t n, QString &out, RtfCodePage *cp)
{
    std::size_t i = 0;
    while (i < n) {
        // The shortcut is barred while a character is incomplete, because a trail byte can lie in
        // the ASCII range, like the 0x5C after 0x83 in code page 932.
        if (m_pendingCount == 0) {
            // ASCII stretches go in whole.
            std::size_t j = i;
            while (j < n && p[j] < 0x80)
                ++j;
            if (j > i) {
                out.append(QLatin1StringView(reinterpret_cast<const char *>(p + i), qsizetype(j - i)));
                i = j;
                continue;
            }
        }
        feedByte(p[i], out, cp);
        ++i;
    }
}

void Reader::onText(std::string_view text)
{
    auto *p = reinterpret_cast<const unsigned char *>(text.data());
    std::size_t n = text.size();
    if (m_ucSkip > 0) {
        const std::size_t skip = std::min<std::size_t>(std::size_t(m_ucSkip), n);
        m_ucSkip -= int(skip);
        p += skip;
        n -= skip;
    }
    if (n == 0)
        return;
    GroupState &s = st();
    switch (s.dest) {
    case Dest::FontTable:
        for (std::size_t i = 0; i < n; ++i) {
            if (p[i] == ';')
                finishFont();
            else
                m_fontName.append(char(p[i]));
        }
        return;
    case Dest::ColorTable:
        for (std::size_t i = 0; i < n; ++i) {
            if (p[i] != ';')
                continue;
            if (m_colors.size() < std::size_t(kMaxTableEntries)) {
                m_colors.push_back(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
                forgetFormats();
            }
            m_red = m_green = m_blue = 0;
            m_colorSet = false;
        }
        return;
    case Dest::Pict:
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char ch = p[i];
            int v;
            if (ch >= '0' && ch <= '9')
                v = ch - '0';
            else if ((ch | 0x20) >= 'a' && (ch | 0x20) <= 'f')
                v = (ch | 0x20) - 'a' + 10;
            else
                continue;
            if (m_pictNibble < 0) {
                m_pictNibble = v;
            } else {
                m_pict.data.append(char(m_pictNibble * 16 + v));
                m_pictNibble = -1;
            }
        }
        return;
    default:
        break;
    }
    QString *out = textTarget();
    if (!out)
        return;
    decodeInto(p, n, *out, currentCodePage());
}

void Reader::onHex(unsigned char b)
{
    GroupState &s = st();
    if (s.dest == Dest::FontTable) {
        m_fontName.append(char(b));
        return;
    }
    QString *out = textTarget();
    if (!out)
        return;
    feedByte(b, *out, currentCodePage());
}

// Raw bytes matter to pictures alone; binary data in another destination is dropped.
void Reader::onBinary(std::string_view data)
{
    if (st().dest == Dest::Pict)
        m_pict.data.append(data.data(), qsizetype(data.size()));
}

// The font's code page, or 0 for the document's. An explicit \cpg outranks the character set, and
// set 1, the default one, says nothing about the encoding.
int Reader::fontCodePage() const
{
    if (m_fontCpg > 0)
        return m_fontCpg;
    if (m_fontCharset == 1 || m_fontCharset < 0)
        return 0;
    return RtfCodePage::codePageForCharset(m_fontCharset);
}

// Moves the gathered bytes into the decoded name and empties them, so a second call adds nothing.
// The pending count is cleared on both sides to keep a cut character from joining with bytes
// outside the name.
void Reader::decodeFontName()
{
    if (m_fontName.isEmpty())
        return;
    const int cp = fontCodePage();
    m_pendingCount = 0;
    decodeInto(reinterpret_cast<const unsigned char *>(m_fontName.constData()), std::size_t(m_fontName.size()),
               m_fontNameText, codePage(cp ? cp : m_docCodePage));
    m_pendingCount = 0;
    m_fontName.clear();
}

void Reader::finishFont()
{
    decodeFontName();
    if (m_fontNumber >= 0 && m_fonts.size() < kMaxTableEntries) {
        FontEntry f;
        f.codePage = fontCodePage();
        f.name = m_fontNameText.trimmed();
        f.symbol = symbolFontNamed(f.name);
        f.glyphs = m_fontCharset == 2;
        if (f.symbol != SymbolFont::None)
            f.codePage = 1252; // whatever charset the file gave it, its bytes are the font's codes
        if (!m_fonts.contains(m_fontNumber))
            m_fontOrder.push_back(m_fontNumber);
        m_fonts.insert(m_fontNumber, f);
        m_cpCache = nullptr;
        m_symbolCacheFont = -2;
        forgetFormats();
    }
    m_fontNumber = -1;
    m_fontCharset = -1;
    m_fontCpg = 0;
    m_fontName.clear();
    m_fontNameText.clear();
}

void Reader::finishStyle(const GroupState &popped)
{
    // Kind 2, set by \ds and \ts, is read but not kept.
    if (m_styleKind == 2 || m_paraStyles.size() + m_charStyles.size() >= kMaxTableEntries)
        return;
    StyleDef def{popped.chr, popped.para};
    def.para.style = 0;
    if (def.chr.font == m_deff)
        def.chr.font = -1; // the default font is no difference to lay over
    if (m_styleKind == 1)
        m_charStyles.insert(m_styleNumber, def);
    else
        m_paraStyles.insert(m_styleNumber, def);
}

void Reader::finishField(int index)
{
    if (index < 0)
        return;
    FieldState &f = m_fields[std::size_t(index)];
    const QString inst = f.inst.trimmed();
    if (!inst.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive))
        return;
    // HYPERLINK "target" or HYPERLINK \l "bookmark", switches in any order.
    QString target;
    bool local = false;
    bool extra = false;
    const QString rest = inst.mid(9);
    int i = 0;
    while (i < rest.size()) {
        const QChar ch = rest.at(i);
        if (ch.isSpace()) {
            ++i;
            continue;
        }
        if (ch == QLatin1Char('\\')) {
            if (i + 1 < rest.size() && rest.at(i + 1) == QLatin1Char('l'))
                local = true;
            else
                extra = true;
            i += 2;
            // Switches such as \o "tip" take an argument that is not the target.
            if (!local) {
                while (i < rest.size() && rest.at(i).isSpace())
                    ++i;
                if (i < rest.size() && rest.at(i) == QLatin1Char('"')) {
                    const int end = rest.indexOf(QLatin1Char('"'), i + 1);
                    i = end < 0 ? int(rest.size()) : end + 1;
                }
            }
            continue;
        }
        QString word;
        if (ch == QLatin1Char('"')) {
            // A quoted argument; \" and \\ stand for a quote and a backslash inside it.
            ++i;
            while (i < rest.size() && rest.at(i) != QLatin1Char('"')) {
                if (rest.at(i) == QLatin1Char('\\') && i + 1 < rest.size())
                    ++i;
                word.append(rest.at(i));
                ++i;
            }
            ++i;
        } else {
            int end = i;
            while (end < rest.size() && !rest.at(end).isSpace())
                ++end;
            word = rest.mid(i, end - i);
            i = end;
        }
        if (target.isEmpty()) {
            target = local ? QLatin1Char('#') + word : word;
            local = false;
        } else {
            extra = true;
        }
    }
    f.plainLink = !extra && !target.isEmpty();
    if (target.isEmpty() || m_links.size() >= kMaxTableEntries)
        return;
    m_links.append(target);
    m_linkFields.push_back(index);
    f.link = int(m_links.size()) - 1;
}

void Reader::finishFieldKey(const GroupState &popped)
{
    if (popped.field < 0 || !popped.wholeGroup)
        return;
    FieldState &f = m_fields[std::size_t(popped.field)];
    // From just after \field when nothing showed before the instruction (switches such as \fldlock
    // stand there), else the instruction's group alone.
    std::size_t from = popped.openAt;
    if (f.atGroupStart && f.serial == m_contentSerial && m_runBuffer.isEmpty() && f.keyFrom < popped.openAt)
        from = f.keyFrom;
    while (from < popped.openAt && (m_data[from] == ' ' || m_data[from] == '\r' || m_data[from] == '\n'))
        ++from;
    f.key = slice(from, m_tok.position());
    f.hasKey = !f.plainLink;
}

void Reader::fieldResult(CharProps &c, bool body)
{
    const int index = st().field;
    FieldState &f = m_fields[std::size_t(index)];
    if (f.link >= 0)
        c.link = f.link;
    if (!body)
        return;
    // The writer writes a run's kept fields in place of its link, so a link that the anchor alone would
    // say is a kept field too where it stands inside a kept field or holds one; where its bytes were not
    // kept, the run has no link, as it has none once written.
    if (!f.hasKey && f.plainLink && c.fields >= 0) {
        f.hasKey = !f.key.isEmpty();
        if (!f.hasKey)
            c.link = -1;
    }
    if (!f.hasKey)
        return;
    if (c.link >= 0 && c.link != f.link) {
        const int outer = m_linkFields[std::size_t(c.link)];
        FieldState &link = m_fields[std::size_t(outer)];
        if (!link.hasKey && link.plainLink)
            link.hasKey = !link.key.isEmpty();
        if (!link.hasKey)
            c.link = -1;
        else if (c.fields < 0 || !m_chains[std::size_t(c.fields)].ids.split(QLatin1Char(' ')).contains(QString::number(link.id)))
            c.fields = fieldChain(c.fields, outer);
    }
    c.fields = fieldChain(c.fields, index);
}

int Reader::fieldChain(int outer, int field)
{
    FieldState &f = m_fields[std::size_t(field)];
    if (f.chain < 0) {
        FieldChain chain;
        if (outer >= 0 && outer < int(m_chains.size()))
            chain = m_chains[std::size_t(outer)];
        chain.keys.append(f.key);
        if (!chain.ids.isEmpty())
            chain.ids.append(QLatin1Char(' '));
        chain.ids.append(QString::number(f.id));
        m_chains.push_back(std::move(chain));
        f.chain = int(m_chains.size()) - 1;
    }
    return f.chain;
}

void Reader::closeField(const GroupState &popped)
{
    const FieldState &f = m_fields[std::size_t(popped.field)];
    // A field that showed nothing (no result, or an empty one) is kept whole in its place, with the
    // groups inside it that were waiting for a place.
    if (popped.dest != Dest::Normal || popped.inRegion || !f.atGroupStart || f.serial != m_contentSerial
        || !m_runBuffer.isEmpty() || m_mark.pending || m_overflowDepth > 0)
        return;
    if (m_pendingKept.size() >= f.pendingKept) {
        m_pendingKept.truncate(f.pendingKept);
        // Hidden text of the field joined to a hidden group before it in place of that group's brace,
        // which comes back.
        if (f.hiddenEnd == f.pendingKept && f.pendingKept > 0) {
            m_pendingKept.back() = '}';
            m_hiddenEnd = f.hiddenEnd;
        }
    }
    if (m_hiddenEnd > m_pendingKept.size())
        m_hiddenEnd = -1;
    m_hidden.clear(); // hidden text of the result is in the field's bytes
    keepGroup(hiddenIfAround(slice(popped.openAt, m_tok.position())), false);
}

const QTextCharFormat &Reader::charFormat(const CharProps &c)
{
    if (m_lastFormat && c == m_lastProps)
        return *m_lastFormat;
    const QByteArray key(reinterpret_cast<const char *>(&c), sizeof c);
    auto it = m_formatCache.find(key);
    if (it == m_formatCache.end()) {
        QTextCharFormat f;
        const auto font = m_fonts.constFind(c.font);
        if (font != m_fonts.constEnd() && !font->name.isEmpty())
            f.setFontFamilies(QStringList{font->name});
        f.setFontPointSize(c.size / 2.0);
        if (c.bold)
            f.setFontWeight(QFont::Bold);
        if (c.italic)
            f.setFontItalic(true);
        if (c.underline)
            f.setUnderlineStyle(QTextCharFormat::UnderlineStyle(c.underline));
        if (c.strike)
            f.setFontStrikeOut(true);
        const QColor fg = color(c.fg);
        if (fg.isValid())
            f.setForeground(fg);
        const QColor bg = color(c.bg);
        if (bg.isValid())
            f.setBackground(bg);
        if (c.valign == 1)
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (c.valign == 2)
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        if (c.offset) {
            f.setProperty(CharOffsetProperty, int(c.offset));
            f.setBaselineOffset(c.offset * 100.0 / (std::max(int(c.size), 1) * 10.0));
        }
        if (c.caps)
            f.setFontCapitalization(c.caps == 1 ? QFont::AllUppercase : QFont::SmallCaps);
        if (c.link >= 0 && c.link < m_links.size()) {
            f.setAnchor(true);
            f.setAnchorHref(m_links.at(c.link));
        }
        if (c.fields >= 0 && c.fields < int(m_chains.size())) {
            f.setProperty(FieldsProperty, QVariant::fromValue(m_chains[std::size_t(c.fields)].keys));
            f.setProperty(FieldIdsProperty, m_chains[std::size_t(c.fields)].ids);
        }
        it = m_formatCache.insert(key, f);
    }
    m_lastProps = c;
    m_lastFormat = &it.value();
    return *m_lastFormat;
}

QTextBlockFormat Reader::blockFormat(const ParaProps &p, bool inList, int listIndent) const
{
    QTextBlockFormat f;
    switch (p.align) {
    case 1: f.setAlignment(Qt::AlignRight); break;
    case 2: f.setAlignment(Qt::AlignHCenter); break;
    case 3: f.setAlignment(Qt::AlignJustify); break;
    default: break;
    }
    if (inList) {
        // The list itself indents by its level; the paragraph's margin makes up the rest of the way to
        // where its text starts, less where the level goes past it.
        Q_UNUSED(listIndent);
    } else {
        if (p.li)
            f.setLeftMargin(p.li / kTwipsPerPixel);
        if (p.fi)
            f.setTextIndent(p.fi / kTwipsPerPixel);
    }
    if (p.ri)
        f.setRightMargin(p.ri / kTwipsPerPixel);
    if (p.sb)
        f.setTopMargin(p.sb / kTwipsPerPixel);
    if (p.sa)
        f.setBottomMargin(p.sa / kTwipsPerPixel);
    if (p.sl < 0)
        f.setLineHeight(-p.sl / kTwipsPerPixel, QTextBlockFormat::FixedHeight);
    else if (p.sl > 0 && p.slmult)
        f.setLineHeight(p.sl * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    else if (p.sl > 0)
        f.setLineHeight(p.sl / kTwipsPerPixel, QTextBlockFormat::MinimumHeight);
    if (p.tabCount > 0) {
        QList<QTextOption::Tab> tabs;
        tabs.reserve(p.tabCount);
        for (int i = 0; i < p.tabCount; ++i) {
            QTextOption::Tab tab;
            tab.position = p.tabPos[i] / kTwipsPerPixel;
            switch (p.tabType[i]) {
            case 1: tab.type = QTextOption::RightTab; break;
            case 2: tab.type = QTextOption::CenterTab; break;
            case 3:
                tab.type = QTextOption::DelimiterTab;
                tab.delimiter = QLatin1Char('.');
                break;
            default: tab.type = QTextOption::LeftTab; break;
            }
            tabs.append(tab);
        }
        f.setTabPositions(tabs);
    }
    if (p.pagebb)
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return f;
}

void Reader::flushHidden()
{
    if (m_hidden.isEmpty())
        return;
    QByteArray bytes("{\\v ");
    for (const QChar ch : std::as_const(m_hidden)) {
        const char16_t u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            bytes.append('\\').append(char(u));
        } else if (u == '\t') {
            bytes.append("\\tab ");
        } else if (u == 0x2028) {
            bytes.append("\\line ");
        } else if (u >= 0x20 && u < 0x80) {
            bytes.append(char(u));
        } else if (u >= 0x80) {
            bytes.append("\\u").append(QByteArray::number(qint16(u))).append('?');
        }
    }
    m_hidden.clear();
    if (bytes.size() == 4)
        return; // control characters only, which read as nothing
    bytes.append('}');
    if (m_hiddenEnd >= 0 && m_hiddenEnd == m_pendingKept.size()) {
        // Hidden text right after hidden text (a paragraph break between them is not kept) reads back
        // as one group: it is kept as one.
        if (mayKeep(bytes.size() - 4)) {
            m_pendingKept.chop(1);
            m_pendingKept.append(QByteArrayView(bytes).sliced(4));
            m_hiddenEnd = m_pendingKept.size();
        }
    } else if ((!m_pendingKept.isEmpty() || mayCarry()) && mayKeep(bytes.size())) {
        m_pendingKept += bytes;
        m_hiddenEnd = m_pendingKept.size();
    }
}

void Reader::flushRun()
{
    flushMark();
    flushHidden();
    if (m_runBuffer.isEmpty())
        return;
    if (const SymbolFont symbol = symbolFont(m_runProps.font); symbol != SymbolFont::None) {
        insertSymbolRun(symbol);
    } else if (m_pendingKept.isEmpty()) {
        m_cursor.insertText(m_runBuffer, charFormat(m_runProps));
    } else {
        QTextCharFormat f = charFormat(m_runProps);
        takeKept(f);
        m_cursor.insertText(m_runBuffer, f);
    }
    ++m_contentSerial;
    m_lastWasPicture = false;
    m_runCarries = false;
    m_runBuffer.resize(0);
}

SymbolFont Reader::symbolFont(int font)
{
    if (font != m_symbolCacheFont) {
        const auto it = m_fonts.constFind(font);
        m_symbolCache = it == m_fonts.constEnd() ? SymbolFont::None : it->symbol;
        m_symbolCacheFont = font;
    }
    return m_symbolCache;
}

// The format of a symbol font's codes shown as the characters they draw: the run's, in the text font the
// file names as its default (the document's where that is a font of pictures too), with the symbol font
// kept for the writer.
QTextCharFormat Reader::symbolFormat(const CharProps &c)
{
    QTextCharFormat f = charFormat(c);
    const auto text = m_fonts.constFind(m_deff);
    if (text != m_fonts.constEnd() && text->symbol == SymbolFont::None && !text->glyphs && !text->name.isEmpty())
        f.setFontFamilies(QStringList{text->name});
    else
        f.clearProperty(QTextFormat::FontFamilies);
    f.setProperty(SymbolFontProperty, m_fonts.value(c.font).name);
    f.setProperty(SymbolFontNumberProperty, int(c.font));
    return f;
}

// A run in a symbol font: the codes that draw a character with a look-alike show it, the others stay as
// they were read, in the symbol font. Kept bytes the run carries go with its first character.
void Reader::insertSymbolRun(SymbolFont symbol)
{
    QString &text = m_runBuffer;
    const auto shown = [symbol](QChar c) { return symbolCharacter(symbol, symbolCodeOfRead(c.unicode())); };
    bool carry = !m_pendingKept.isEmpty();
    for (qsizetype from = 0; from < text.size();) {
        const bool mapped = shown(text.at(from)) != 0;
        qsizetype to = from;
        for (; to < text.size(); ++to) {
            const char16_t c = shown(text.at(to));
            if ((c != 0) != mapped)
                break;
            if (mapped)
                text[to] = QChar(c);
        }
        QTextCharFormat f = mapped ? symbolFormat(m_runProps) : charFormat(m_runProps);
        if (carry) {
            takeKept(f);
            carry = false;
        }
        m_cursor.insertText(QStringView(text).mid(from, to - from).toString(), f);
        from = to;
    }
}

// The character of a bullet level as its font draws it: a symbol font's code as its look-alike.
int Reader::levelBullet(const ListLevelDef &level) const
{
    const auto font = m_fonts.constFind(level.font);
    if (font == m_fonts.constEnd() || font->symbol == SymbolFont::None || level.bullet <= 0 || level.bullet > 0xFFFF)
        return level.bullet;
    const char16_t c = symbolCharacter(font->symbol, symbolCodeOfRead(char16_t(level.bullet)));
    return c ? c : level.bullet;
}

void Reader::ensurePlace(int depth)
{
    m_keptEndHidden = QTextBlock();
    // Text begins: what came before it described the document or the section.
    m_prologOpen = false;
    if (m_sectionOpen)
        closeSection();
    depth = std::min(depth, kMaxShownTableDepth);
    while (int(m_tables.size()) > depth)
        closeTable();
    if (int(m_tables.size()) < depth) {
        // A table goes right after the paragraph that ended before it, not after an empty one.
        while (int(m_tables.size()) < depth)
            openTable();
        m_pendingBlock = false;
    } else if (depth > 0) {
        TableState &t = m_tables.back();
        if (t.rowEnded) {
            if (t.row + 1 >= t.rows) {
                const int more = std::clamp(t.rows, 1, kMaxRowGrowth);
                t.table->appendRows(more);
                t.rows += more;
            }
            ++t.row;
            t.col = 0;
            t.rowEnded = t.cellEnded = false;
            layRow(t, int(m_tables.size()));
            moveToCell(t);
        } else if (t.cellEnded) {
            t.cellEnded = false;
            if (++t.cell >= int(t.ends.size()) && !t.ends.empty())
                t.col = t.columns - 1; // past the row's edges: after its last cell, at the grid's end
            const qint64 widened = qint64(t.row + 1) * (t.columns + 1);
            if (t.cell < int(t.ends.size())) {
                t.col = t.ends[std::size_t(t.cell - 1)] + 1;
                moveToCell(t);
            } else if (!t.ends.empty() && t.ends.back() + 1 < t.columns) {
                // More cells than the row's edges, in a row shorter than the grid: they stay in its last.
                m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
                m_pendingBlock = false;
            } else if (t.col + 1 < t.columns
                || (!t.mergedDown && t.columns < 256 && widened <= 2 * t.cellsEnded + kSpareCells)) {
                if (++t.col == t.columns) {
                    t.table->appendColumns(1);
                    ++t.columns;
                    // More cells than the row's edges: the columns are no longer the grid's.
                    t.grid.clear();
                    t.gridOff = true;
                    if (!t.ends.empty())
                        t.ends.push_back(t.col);
                    // A row above that had ended before the grid's last column ends before this one too.
                    for (int rr = 0; rr < t.row; ++rr) {
                        QTextTableCell before = t.table->cellAt(rr, t.col - 1);
                        QTextTableCell added = t.table->cellAt(rr, t.col);
                        if (!before.format().boolProperty(GridFillerProperty) || added.row() != rr
                            || added.column() != t.col)
                            continue;
                        QTextTableCellFormat f = added.format().toTableCellFormat();
                        f.setProperty(GridFillerProperty, true);
                        added.setFormat(f);
                    }
                }
                moveToCell(t);
            } else {
                // A runaway row keeps the rest of its text in its last cell, a paragraph for each cell.
                m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
                m_pendingBlock = false;
            }
        } else if (m_pendingBlock) {
            m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
            m_pendingBlock = false;
        }
    } else if (m_pendingBlock) {
        m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        m_pendingBlock = false;
        m_breakBeforeCurrent = m_breakBeforeNext;
        m_breakBeforeNext = false;
    }
    m_blockTouched = true;
}

// The row and column must exist already, so callers append them first. A cell begins with a block
// of its own, hence none is pending.
void Reader::moveToCell(TableState &t)
{
    m_cursor = t.table->cellAt(t.row, t.col).firstCursorPosition();
    m_pendingBlock = false;
}

void Reader::openTable()
{
    QTextTableFormat format;
    format.setBorderCollapse(true);
    format.setBorder(0); // borders are the cells' own, where the file sets them
    format.setCellPadding(2);
    format.setCellSpacing(0);
    QTextTable *table = m_cursor.insertTable(1, 1, format);
    TableState t;
    t.table = table;
    m_tables.push_back(t);
    layRow(m_tables.back(), int(m_tables.size()));
    moveToCell(m_tables.back());
}

void Reader::closeTable()
{
    TableState &t = m_tables.back();
    if (t.rows > t.row + 1)
        t.table->removeRows(t.row + 1, t.rows - t.row - 1);
    spreadRowHeights(t.table);
    if (t.cellx.empty()) {
        t.cellx = m_rows[m_tables.size()].cellx;
        t.left = m_rows[m_tables.size()].left;
    }
    if (!t.grid.empty() && int(t.grid.size()) == t.columns)
        t.cellx = t.grid;
    if (!t.cellx.empty() && int(t.cellx.size()) == t.columns) {
        QList<QTextLength> widths;
        int left = t.left;
        for (int x : t.cellx) {
            widths.append(QTextLength(QTextLength::FixedLength, std::max(x - left, 1) / kTwipsPerPixel));
            left = x;
        }
        QTextTableFormat format = t.table->format();
        format.setColumnWidthConstraints(widths);
        t.table->setFormat(format);
    }
    if (t.left != 0) {
        QTextTableFormat format = t.table->format();
        format.setProperty(TableLeftProperty, t.left);
        if (t.left > 0)
            format.setLeftMargin(t.left / kTwipsPerPixel);
        t.table->setFormat(format);
    }
    m_cursor = t.table->lastCursorPosition();
    m_cursor.movePosition(QTextCursor::NextBlock);
    m_tables.pop_back();
    m_pendingBlock = false;
    m_blockTouched = false;
}

void Reader::endParagraph()
{
    // A paragraph break is something shown: a group holding one is not kept whole.
    ++m_contentSerial;
    flushRun();
    ensurePlace(tableDepth());
    applyBlockFormat();
    m_pendingBlock = true;
    m_blockTouched = false;
}

void Reader::pageBreak()
{
    // A break at the start of a paragraph starts that paragraph on a new page; one inside a paragraph
    // ends it there.
    ++m_contentSerial;
    if (m_pendingBlock) {
        m_breakBeforeNext = true;
    } else if (!m_blockTouched && m_runBuffer.isEmpty() && m_cursor.block().length() <= 1) {
        m_breakBeforeCurrent = true;
    } else {
        endParagraph();
        m_breakBeforeNext = true;
    }
}

void Reader::finishLevelText(ListLevelDef &level, int own)
{
    // The level text starts with its length; a bullet level's text is the bullet, a numbered one's
    // holds the numbers of the levels as the characters 0 to 8: the level's own number is shown with
    // the text that stands between it and the others.
    QString text = m_levelText;
    if (text.endsWith(QLatin1Char(';')))
        text.chop(1);
    level.bullet = text.size() > 1 ? text.at(1).unicode() : 0;
    if (text.isEmpty())
        return;
    const QStringView body = QStringView(text).mid(1, std::min<qsizetype>(text.at(0).unicode(), text.size() - 1));
    const auto placeholder = [](QChar c) { return c.unicode() < 9; };
    if (std::any_of(body.begin(), body.end(), [own](QChar c) { return c.unicode() < own; }))
        level.withUpper = body.toString();
    const qsizetype at = body.indexOf(QChar(char16_t(own)));
    if (at < 0)
        return;
    // Beside the whole text, the text around the level's own number alone, for Qt's layout (which shows
    // one number) and for lists the writer writes as its own.
    bool first = true;
    for (qsizetype i = 0; i < at; ++i)
        first = first && !placeholder(body.at(i));
    qsizetype to = at + 1;
    while (to < body.size() && !placeholder(body.at(to)))
        ++to;
    level.prefix = first ? body.left(at).toString() : QString();
    level.suffix = body.mid(at + 1, to - at - 1).toString();
}

const ListDef *Reader::listOf(const ParaProps &p) const
{
    if (p.ls < 0 || m_lists.empty() || (p.ls == 0 && !m_overrides.contains(0)))
        return nullptr;
    const int listId = m_overrides.value(p.ls, m_overrides.isEmpty() ? 0 : -1);
    for (const ListDef &d : m_lists) {
        if (d.id == listId || (listId == 0 && m_overrides.isEmpty()))
            return &d;
    }
    return nullptr;
}

int Reader::markerTwips(const QTextCharFormat &format, const QString &sample)
{
    // Room for the widest marker the list is likely to show, and the space the layout puts after it.
    const QFont font = format.font();
    const QString key = font.key() + sample;
    auto it = m_markerWidths.constFind(key);
    if (it == m_markerWidths.constEnd())
        it = m_markerWidths.insert(
            key, int(std::ceil(QFontMetricsF(font).horizontalAdvance(sample + QLatin1Char(' ')) * kTwipsPerPixel)));
    return *it;
}

void Reader::applyBlockFormat()
{
    const ParaProps &p = st().para;
    const ListDef *def = listOf(p);
    int listIndent = 0;
    if (def)
        listIndent = p.ilvl + 1;
    else if (p.pnKind == 1 || p.pnKind == 2)
        listIndent = p.pnLevel + 1;
    QTextBlockFormat f = blockFormat(p, listIndent > 0, listIndent);
    QTextCharFormat marker;
    if (listIndent > 0) {
        // The marker takes the font and size of the paragraph's text, and hangs before where the text
        // starts: at the left indent when the first line hangs, else after the marker and a tab.
        const QTextBlock block = m_cursor.block();
        const QTextCharFormat first
            = block.begin().atEnd() ? charFormat(st().chr) : block.begin().fragment().charFormat();
        if (first.hasProperty(QTextFormat::FontFamilies))
            marker.setFontFamilies(first.fontFamilies().toStringList());
        if (first.fontPointSize() > 0)
            marker.setFontPointSize(first.fontPointSize());
        if (first.hasProperty(QTextFormat::ForegroundBrush))
            marker.setForeground(first.foreground());
        int li = p.li, fi = p.fi;
        ListLevelDef level;
        if (def && std::size_t(p.ilvl) < def->levels.size())
            level = def->levels[std::size_t(p.ilvl)];
        if (def && !p.indentSet) {
            li = level.li;
            fi = level.fi;
        }
        const bool bullet = def ? styleForNfc(level.nfc, levelBullet(level)) > QTextListFormat::ListDecimal : p.pnKind == 1;
        QString sample = bullet ? QStringLiteral("\u2022") : level.prefix + QStringLiteral("8") + level.suffix;
        if (!bullet && !level.withUpper.isEmpty()) {
            sample.clear();
            for (const QChar c : level.withUpper)
                sample += c.unicode() < 9 ? (c.unicode() <= p.ilvl ? QStringLiteral("8") : QString()) : QString(c);
        }
        const int start = std::max(fi < 0 ? li : li + fi + 360, markerTwips(marker, sample));
        const double margin = start / kTwipsPerPixel - listIndent * m_doc->indentWidth();
        if (margin != 0)
            f.setLeftMargin(margin);
        f.setProperty(ListLiProperty, li);
        f.setProperty(ListFiProperty, fi);
        f.setProperty(ListStartProperty, start);
    }
    if (m_breakBeforeCurrent) {
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_breakBeforeCurrent = false;
    }
    if (p.style > 0 && m_paraStyles.contains(p.style))
        f.setProperty(ParagraphStyleProperty, int(p.style));
    m_keptEndHidden = !m_pendingKept.isEmpty() && m_hiddenEnd == m_pendingKept.size() ? m_cursor.block() : QTextBlock();
    if (!m_pendingKept.isEmpty()) {
        f.setProperty(KeptEndProperty, m_pendingKept);
        f.setProperty(KeptIdProperty, newKeptId());
        m_pendingKept.clear();
        m_hiddenEnd = -1;
    }
    m_cursor.setBlockFormat(f);
    attachList(def);
    if (listIndent > 0 && m_cursor.block().textList())
        m_cursor.setBlockCharFormat(marker);
}

void Reader::attachList(const ListDef *def)
{
    const ParaProps &p = st().para;
    QTextList *list = nullptr;
    if (p.ls > 0 || (p.ls == 0 && def)) {
        if (!def) {
            m_pnList = nullptr;
            return;
        }
        // An item of a level ends the numbering of the levels below it, as in an outline.
        m_lsLists.erase(m_lsLists.upper_bound(std::make_pair(int(p.ls), int(p.ilvl))),
                        m_lsLists.upper_bound(std::make_pair(int(p.ls), INT_MAX)));
        const auto key = std::make_pair(int(p.ls), int(p.ilvl));
        auto it = m_lsLists.find(key);
        if (it != m_lsLists.end() && it->second) {
            it->second->add(m_cursor.block());
        } else {
            const auto levelOf = [&](int at) {
                return std::size_t(at) < def->levels.size() ? def->levels[std::size_t(at)] : ListLevelDef();
            };
            const auto startOf = [&](int at) {
                const auto starts = m_overrideStarts.constFind(int(p.ls));
                if (starts != m_overrideStarts.constEnd() && (*starts)[std::size_t(at)] != kNoStart)
                    return (*starts)[std::size_t(at)];
                return levelOf(at).start;
            };
            const ListLevelDef level = levelOf(p.ilvl);
            QTextListFormat f;
            f.setStyle(styleForNfc(level.nfc, levelBullet(level)));
            f.setIndent(p.ilvl + 1);
            if (f.style() > QTextListFormat::ListDecimal) {
                // A bullet that is none of the style's shapes is drawn as the character it is.
                const int c = levelBullet(level);
                const bool disc = c == 0x2022 || c == 0xB7 || c == 0xF0B7 || c == 0x25CF;
                if (f.style() == QTextListFormat::ListDisc && !disc && c > 0x20 && c <= 0xFFFF
                    && !(c >= 0xE000 && c < 0xF900) && QChar(char16_t(c)).isPrint())
                    f.setProperty(ListBulletProperty, QString(QChar(char16_t(c))));
            }
            if (f.style() <= QTextListFormat::ListDecimal) { // the numbered styles
                f.setNumberPrefix(level.prefix);
                f.setNumberSuffix(level.suffix);
                if (const int start = startOf(p.ilvl); start != 1)
                    f.setProperty(ListFirstNumberProperty, start);
                if (!level.withUpper.isEmpty()) {
                    // The levels above as the list table defines them, for one that has no item before
                    // this list.
                    QString upper;
                    for (int above = 0; above < p.ilvl; ++above) {
                        const ListLevelDef &u = levelOf(above);
                        upper += QStringLiteral("%1 %2 ").arg(int(styleForNfc(u.nfc, u.bullet))).arg(startOf(above));
                    }
                    f.setProperty(ListLevelTextProperty, level.withUpper);
                    f.setProperty(ListUpperLevelsProperty, upper.trimmed());
                }
            }
            // The file's list, for the writer to name again while it is still the same kind, and the
            // multi-level list it is a level of.
            f.setProperty(ListOverrideProperty, int(p.ls));
            f.setProperty(ListFileStyleProperty, int(f.style()));
            auto group = m_groups.constFind(int(p.ls));
            if (group == m_groups.constEnd())
                group = m_groups.insert(int(p.ls), newListGroup());
            f.setProperty(ListGroupProperty, *group);
            list = m_cursor.createList(f);
            m_lsLists.insert_or_assign(key, list);
            if (m_fileLists.size() < std::size_t(kMaxTableEntries))
                m_fileLists.emplace_back(list, m_listTables);
        }
        m_pnList = nullptr;
        return;
    }
    if (p.pnKind == 1 || p.pnKind == 2) {
        const std::array<int, 3> key = {int(p.pnKind), int(p.pnStyle), int(p.pnLevel)};
        if (m_pnList && key == m_pnKey) {
            m_pnList->add(m_cursor.block());
        } else {
            QTextListFormat f;
            f.setStyle(QTextListFormat::Style(p.pnStyle));
            f.setIndent(p.pnLevel + 1);
            if (p.pnKind == 2 && p.pnStart != 1)
                f.setProperty(ListFirstNumberProperty, int(p.pnStart));
            m_pnList = m_cursor.createList(f);
            m_pnKey = key;
        }
        return;
    }
    if (p.pnKind != 3)
        m_pnList = nullptr;
}

void Reader::endCell(int level)
{
    ++m_contentSerial;
    level = std::clamp(level, 1, kMaxTableDepth);
    if (level > kMaxShownTableDepth) {
        // A cell of a table read as paragraphs ends its paragraph.
        endParagraph();
        return;
    }
    flushRun();
    ensurePlace(level);
    applyBlockFormat();
    m_tables.back().cellEnded = true;
    ++m_tables.back().cellsEnded;
    m_pendingBlock = false;
    m_blockTouched = false;
}

void Reader::endRow(int level)
{
    ++m_contentSerial;
    flushRun();
    level = std::clamp(level, 1, kMaxTableDepth);
    if (int(m_tables.size()) < level || level > kMaxShownTableDepth)
        return;
    while (int(m_tables.size()) > level)
        closeTable();
    TableState &t = m_tables.back();
    if (t.cellx.empty()) {
        t.cellx = m_rows[std::size_t(level)].cellx;
        t.left = m_rows[std::size_t(level)].left;
    }
    applyRowCells(t, m_rows[std::size_t(level)]);
    t.rowEnded = true;
    t.cellEnded = false;
    m_pendingBlock = false;
    m_blockTouched = false;
}

void Reader::applyRowCells(TableState &t, const RowDef &row)
{
    // The row definition's cells, laid over the cells the row's text made: borders (the cell's own, else
    // the row's, outer ones at the edges and inside ones between cells), shading, vertical alignment,
    // the row's height (kept for the writer), and merged cells.
    QTextTable *table = t.table;
    const int r = t.row;
    const bool grid = !t.ends.empty();
    const int n = std::min<int>(int(row.cells.size()), grid ? int(t.ends.size()) : table->columns());
    if (r >= table->rows() || n == 0)
        return;
    // The columns of the row's cells: one each, or on a shared grid those up to each cell's edge.
    const auto first = [&t, grid](int c) { return !grid ? c : c == 0 ? 0 : t.ends[std::size_t(c - 1)] + 1; };
    const auto last = [&t, grid](int c) { return grid ? t.ends[std::size_t(c)] : c; };
    static constexpr QTextFrameFormat::BorderStyle styles[] = {
        QTextFrameFormat::BorderStyle_None,   QTextFrameFormat::BorderStyle_Solid,
        QTextFrameFormat::BorderStyle_Double, QTextFrameFormat::BorderStyle_Dotted,
        QTextFrameFormat::BorderStyle_Dashed, QTextFrameFormat::BorderStyle_Outset,
        QTextFrameFormat::BorderStyle_Inset,  QTextFrameFormat::BorderStyle_Groove,
        QTextFrameFormat::BorderStyle_Ridge};
    for (int c = 0; c < n; ++c) {
        const CellDef &def = row.cells[std::size_t(c)];
        QTextTableCell cell = table->cellAt(r, first(c));
        if (cell.row() != r || cell.column() != first(c))
            continue; // covered by a merge of the rows above
        QTextTableCellFormat f = cell.format().toTableCellFormat();
        bool changed = false;
        for (int side = 0; side < 4; ++side) {
            BorderDef b = def.border[std::size_t(side)];
            if (!b.set) {
                const bool edge = side == 0 ? r == 0 : side == 1 ? c == 0 : side == 3 ? c == n - 1 : false;
                const int inside = side == 0 || side == 2 ? 4 : 5;
                b = row.rowBorders[std::size_t(edge || !row.rowBorders[std::size_t(inside)].set ? side : inside)];
            }
            if (!b.set || b.style == 0 || b.width == 0)
                continue;
            const double width = std::max(1.0, b.width / kTwipsPerPixel);
            changed = true;
            const QColor c2 = color(b.color);
            const QBrush brush(c2.isValid() ? c2 : QColor(Qt::black));
            const QTextFrameFormat::BorderStyle style = styles[b.style];
            switch (side) {
            case 0:
                f.setTopBorder(width);
                f.setTopBorderStyle(style);
                f.setTopBorderBrush(brush);
                break;
            case 1:
                f.setLeftBorder(width);
                f.setLeftBorderStyle(style);
                f.setLeftBorderBrush(brush);
                break;
            case 2:
                f.setBottomBorder(width);
                f.setBottomBorderStyle(style);
                f.setBottomBorderBrush(brush);
                break;
            default:
                f.setRightBorder(width);
                f.setRightBorderStyle(style);
                f.setRightBorderBrush(brush);
                break;
            }
        }
        if (const QColor shading = color(def.shading); def.shading >= 0 && shading.isValid()) {
            f.setBackground(shading);
            changed = true;
        }
        if (def.valign) {
            f.setVerticalAlignment(def.valign == 1 ? QTextCharFormat::AlignMiddle : QTextCharFormat::AlignBottom);
            changed = true;
        }
        if (changed)
            cell.setFormat(f);
    }
    for (int c = 0; row.height && c < table->columns(); ++c) {
        QTextTableCell cell = table->cellAt(r, c);
        if (cell.row() == r && cell.column() == c) {
            QTextTableCellFormat f = cell.format().toTableCellFormat();
            f.setProperty(RowHeightProperty, row.height);
            cell.setFormat(f);
        }
    }
    if (QTextTableCell cell = table->cellAt(r, 0); row.left != t.left && cell.row() == r && cell.column() == 0) {
        QTextTableCellFormat f = cell.format().toTableCellFormat();
        f.setProperty(RowLeftProperty, row.left);
        cell.setFormat(f);
    }
    for (int c = 0; c < n;) {
        int span = 1;
        while (row.cells[std::size_t(c)].hmerge == 1 && c + span < n && row.cells[std::size_t(c + span)].hmerge == 2)
            ++span;
        const int columns = last(c + span - 1) - first(c) + 1;
        if (columns > 1)
            mergeCells(table, r, first(c), 1, columns);
        if (span == 1 && columns > 1) {
            QTextTableCell cell = table->cellAt(r, first(c));
            QTextTableCellFormat f = cell.format().toTableCellFormat();
            f.setProperty(GridSpanProperty, true);
            cell.setFormat(f);
        }
        c += span;
    }
    // The places past a shorter row's last edge.
    for (int c = grid ? t.ends.back() + 1 : table->columns(); c < table->columns(); ++c) {
        QTextTableCell cell = table->cellAt(r, c);
        if (cell.row() == r && cell.column() == c) {
            QTextTableCellFormat f = cell.format().toTableCellFormat();
            f.setProperty(GridFillerProperty, true);
            cell.setFormat(f);
        }
    }
    if (int(t.mergedFrom.size()) < table->columns())
        t.mergedFrom.resize(std::size_t(table->columns()), -1);
    for (int c = 0; c < n; ++c) {
        int &top = t.mergedFrom[std::size_t(first(c))];
        const int v = row.cells[std::size_t(c)].vmerge;
        if (v == 1) {
            top = r;
        } else if (v == 2 && top >= 0) {
            const QTextTableCell anchor = table->cellAt(top, first(c));
            if (anchor.row() == top && anchor.column() == first(c)) {
                mergeCells(table, top, first(c), r - top + 1, anchor.columnSpan());
                t.mergedDown = true;
            }
        } else {
            top = -1;
        }
    }
}

void Reader::mergeCells(QTextTable *table, int top, int left, int rows, int columns)
{
    // Qt joins a merged cell's paragraph to the paragraph before it in the document and gives the
    // result the merged one's format: the formats of those paragraphs are given back afterwards, to the
    // cells that stay. They are found again by row and column: a cell that the merge removed no longer
    // knows its place, and asking it names another cell.
    struct Before
    {
        int row, column;
        QTextBlockFormat format;
    };
    std::vector<Before> before;
    for (int rr = top; rr < top + rows; ++rr) {
        for (int cc = left; cc < left + columns; ++cc) {
            if (rr == top && cc == left)
                continue;
            // The cell whose paragraph comes before this one's in the document, which need not be
            // the one to its left (a cell merged down from above starts in an earlier row).
            const QTextTableCell here = table->cellAt(rr, cc);
            if (here.row() != rr || here.column() != cc)
                continue;
            const QTextBlock above = here.firstCursorPosition().block().previous();
            const QTextTableCell prev = above.isValid() ? table->cellAt(above.position()) : QTextTableCell();
            const bool gone = prev.row() >= top && prev.row() < top + rows && prev.column() >= left
                              && prev.column() < left + columns && (prev.row() != top || prev.column() != left);
            if (prev.isValid() && !gone)
                before.push_back({prev.row(), prev.column(), prev.lastCursorPosition().blockFormat()});
        }
    }
    table->mergeCells(top, left, rows, columns);
    for (const Before &b : before) {
        const QTextTableCell now = table->cellAt(b.row, b.column);
        if (now.isValid())
            now.lastCursorPosition().setBlockFormat(b.format);
    }
    // A list item moved by the merge may be in a list Qt made again for it, the one continued before
    // having gone with its last paragraph: the list goes on in the new one.
    const QTextTableCell merged = table->cellAt(top, left);
    for (auto it = merged.begin(); !it.atEnd(); ++it) {
        QTextList *list = it.currentBlock().textList();
        if (!list || !list->format().hasProperty(ListOverrideProperty))
            continue;
        const auto key = std::make_pair(list->format().intProperty(ListOverrideProperty), list->format().indent() - 1);
        if (const auto found = m_lsLists.find(key); found != m_lsLists.end() && !found->second)
            found->second = list;
    }
}

// A row begins: its cells go on the table's shared grid of columns, the sorted union of the rows'
// \cellx edges, each over the columns between its left and right edge. An edge the grid lacks adds a
// column, which the cells of the rows above that lie over it take too; past the grid's bounds, and past
// the last column of a table with cells merged down (Qt breaks such a table's grid when it appends
// columns), the row's edges are laid on the grid's nearest ones. Nested tables, whose rows are
// described after their text, and rows whose edges do not ascend keep one column a cell.
void Reader::layRow(TableState &t, int level)
{
    t.cell = 0;
    t.ends.clear();
    const std::vector<int> &edges = m_rows[std::size_t(level)].cellx;
    bool usable = !t.gridOff && level == 1 && !edges.empty() && (t.row == 0 || !t.grid.empty());
    for (std::size_t i = 1; usable && i < edges.size(); ++i)
        usable = edges[i] > edges[i - 1];
    if (!usable) {
        t.gridOff = true;
        t.grid.clear();
        return;
    }
    QTextTable *table = t.table;
    if (t.grid.empty()) {
        t.grid = edges;
        if (int(edges.size()) > t.columns) {
            table->appendColumns(int(edges.size()) - t.columns);
            t.columns = int(edges.size());
        }
    }
    for (const int e : edges) {
        const auto at = std::lower_bound(t.grid.begin(), t.grid.end(), e);
        if ((at != t.grid.end() && *at - e <= kEdgeSlack) || (at != t.grid.begin() && e - at[-1] <= kEdgeSlack))
            continue;
        // The new column goes after the one the edge splits, which the cells above it take again.
        const int p = int(at - t.grid.begin());
        const bool past = p == t.columns;
        if ((past && t.mergedDown) || int(t.grid.size()) >= kMaxGridColumns
            || qint64(t.rows) * (t.columns + 1) > kMaxGridCells)
            continue;
        const int added = past ? p : p + 1;
        table->insertColumns(added, 1);
        t.grid.insert(at, e);
        ++t.columns;
        if (int(t.mergedFrom.size()) > added)
            t.mergedFrom.insert(t.mergedFrom.begin() + added, -1);
        for (int rr = 0; rr < t.row; ++rr) {
            QTextTableCell cell = table->cellAt(rr, added);
            if (cell.row() != rr || cell.column() != added)
                continue; // a cell over the column before took the new one
            if (!past) {
                cell = table->cellAt(rr, p);
                if (cell.row() != rr)
                    continue;
                const bool mark = cell.columnSpan() == 1 && !cell.format().boolProperty(GridFillerProperty);
                mergeCells(table, rr, cell.column(), cell.rowSpan(), cell.columnSpan() + 1);
                if (!mark)
                    continue;
                cell = table->cellAt(rr, p);
            }
            // A place past the row's last edge, or a cell now over two columns.
            QTextTableCellFormat f = cell.format().toTableCellFormat();
            f.setProperty(past ? GridFillerProperty : GridSpanProperty, true);
            cell.setFormat(f);
        }
    }
    // Each cell ends at the grid's edge nearest its own, leaving a column for each cell after it.
    int lastColumn = -1;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const int e = edges[i];
        int c = int(std::lower_bound(t.grid.begin(), t.grid.end(), e) - t.grid.begin());
        if (c > 0 && (c == t.columns || e - t.grid[std::size_t(c - 1)] < t.grid[std::size_t(c)] - e))
            --c;
        c = std::max(std::min(c, t.columns - int(edges.size() - i)), lastColumn + 1);
        if (c >= t.columns)
            break;
        t.ends.push_back(c);
        lastColumn = c;
    }
}

// Cells a later, longer row added to a row take that row's height too.
void Reader::spreadRowHeights(QTextTable *table)
{
    for (int r = 0; r < table->rows(); ++r) {
        int height = 0;
        for (int c = 0; c < table->columns(); ++c)
            height = std::max(height, table->cellAt(r, c).format().intProperty(RowHeightProperty));
        for (int c = 0; height && c < table->columns(); ++c) {
            QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() == r && cell.column() == c && cell.format().intProperty(RowHeightProperty) != height) {
                QTextTableCellFormat f = cell.format().toTableCellFormat();
                f.setProperty(RowHeightProperty, height);
                cell.setFormat(f);
            }
        }
    }
}

void Reader::finishPicture()
{
    m_pictNibble = -1;
    if (m_pict.kind == PictureKind::None)
        return;
    flushRun();
    ensurePlace(tableDepth());
    QTextImageFormat f = m_pict.imageFormat(m_doc, uniquePictureName());
    const CharProps &c = st().chr;
    if (c.link >= 0 && c.link < m_links.size()) {
        f.setAnchor(true);
        f.setAnchorHref(m_links.at(c.link));
    }
    if (c.fields >= 0 && c.fields < int(m_chains.size())) {
        f.setProperty(FieldsProperty, QVariant::fromValue(m_chains[std::size_t(c.fields)].keys));
        f.setProperty(FieldIdsProperty, m_chains[std::size_t(c.fields)].ids);
    }
    takeKept(f);
    m_cursor.insertImage(f);
    ++m_contentSerial;
    m_lastWasPicture = true;
    m_pict = RtfPicture();
}

void Reader::finish()
{
    flushRun();
    if (!m_pendingBlock && m_blockTouched)
        applyBlockFormat();
    if (!m_pendingKept.isEmpty()) {
        // Groups after the last text belong to the end of the last paragraph.
        QTextBlockFormat f = m_cursor.blockFormat();
        QByteArray end = f.property(KeptEndProperty).toByteArray();
        if (m_keptEndHidden == m_cursor.block() && m_pendingKept.startsWith("{\\v ")) {
            // Hidden text after hidden text, as flushHidden joins it; not where the paragraph that
            // ended with it was a cell's and the text went on after its table.
            end.chop(1);
            end.append(QByteArrayView(m_pendingKept).sliced(4));
        } else {
            end.append(m_pendingKept);
        }
        f.setProperty(KeptEndProperty, end);
        if (!f.hasProperty(KeptIdProperty))
            f.setProperty(KeptIdProperty, newKeptId());
        m_cursor.setBlockFormat(f);
        m_pendingKept.clear();
        m_hiddenEnd = -1;
    }
    if (m_sectionOpen)
        closeSection();
    while (!m_tables.empty())
        closeTable();
    // A truncated file may end inside \title or \author.
    m_title = m_title.trimmed();
    m_author = m_author.trimmed();
    if (!m_title.isEmpty())
        m_doc->setMetaInformation(QTextDocument::DocumentTitle, m_title);
    if (!m_author.isEmpty())
        m_doc->setProperty("author", m_author);

    // A later \info group the input ended in changed the title or author: the kept one is not the
    // document's.
    if (m_kept.title != m_title || m_kept.author != m_author)
        m_kept.info.clear();
    m_kept.codePage = m_docCodePage;
    m_kept.deff = std::max(m_deff, 0);
    if (m_kept.fontTable.isNull())
        m_kept.fonts.clear();
    if (m_kept.colorTable.isNull())
        m_kept.colors.clear();
    if (!m_kept.styleSheet.isEmpty()) {
        for (auto it = m_paraStyles.constBegin(); it != m_paraStyles.constEnd(); ++it) {
            const CharProps &c = it->chr;
            m_kept.paragraphStyles.push_back({it.key(), c.bold != 0, c.italic != 0, c.underline != 0, c.strike != 0,
                                              c.caps != 0, c.valign != 0 || c.offset != 0, c.fg > 0,
                                              it->para.ls >= 0});
        }
        std::sort(m_kept.paragraphStyles.begin(), m_kept.paragraphStyles.end(),
                  [](const auto &a, const auto &b) { return a.number < b.number; });
    }
    for (const auto &[list, tables] : m_fileLists) {
        if (list && tables != m_listTables) {
            QTextListFormat f = list->format();
            f.clearProperty(ListOverrideProperty);
            list->setFormat(f);
        }
    }
    if (m_kept.listTable.isNull() || m_kept.listOverrideTable.isNull()) {
        m_kept.listTable.clear();
        m_kept.listOverrideTable.clear();
    } else {
        for (const ListDef &d : m_lists)
            m_kept.listIds.push_back(d.id);
        for (const auto &[ls, id] : m_overrideList) {
            if (ls < 0)
                continue;
            m_kept.overrides.push_back(ls);
            const int named = m_overrides.value(ls);
            if (std::any_of(m_lists.begin(), m_lists.end(), [named](const ListDef &d) { return d.id == named; }))
                m_kept.listed.push_back(ls);
        }
    }
    setKeptDocument(m_doc, std::make_shared<const KeptDocument>(std::move(m_kept)));
}

} // namespace

bool read(const QByteArray &bytes, QTextDocument *document, const Progress &progress)
{
    if (!bytes.startsWith("{\\rtf"))
        throw AppError(AppError::InvalidFileFormat);
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->clear();
    document->setMetaInformation(QTextDocument::DocumentTitle, QString());
    document->setProperty("author", QVariant());
    setKeptDocument(document, nullptr);
    {
        QTextCursor editBlock(document);
        editBlock.beginEditBlock();
        Reader reader(bytes, document);
        if (!reader.run(progress))
            return false;
        editBlock.endEditBlock();
    }
    document->setUndoRedoEnabled(undo);
    document->setModified(false);
    return true;
}

} // namespace rtf
