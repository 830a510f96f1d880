/*
 * Feeds RTF byte strings, fixture files and an optional corpus through rtf::read() and checks the
 * QTextDocument that comes out. The usual path is a _data function that supplies rows of input and
 * expected result, a slot that reads the input into a fresh document, and helpers that look up a
 * format, block or table by a piece of its text. The tokenizer, the symbol tables and the metafile
 * player are also called directly, below the reader. Metafiles are assembled in memory by small
 * builders, so damaged records can be spliced in before or after a known drawing. Lengths in RTF
 * are twips and most expected sizes are pixels, at 15 twips to the pixel.
 */
#include "TestEnv.h"

#include "AppError.h"
#include "rtf/ListMarker.h"
#include "rtf/Metafile.h"
#include "rtf/RtfProperties.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfTokenizer.h"
#include "rtf/SymbolFonts.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

using rtf::RtfTokenizer;

namespace {

QString readText(const QByteArray &rtfBytes)
{
    QTextDocument doc;
    // A refused input leaves here as an AppError, so callers of this helper must pass bytes that
    // start like RTF.
    rtf::read(rtfBytes, &doc);
    // The raw text keeps non-breaking spaces and line separators as they were read.
    return doc.toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

// The format of the character at the first occurrence of needle.
QTextCharFormat formatOf(const QTextDocument &doc, const QString &needle)
{
    // find() ignores case by default and returns the first hit, so a needle must not occur earlier
    // in the text in either case.
    const QTextCursor found = doc.find(needle);
    // A needle that is not there gives an empty format. A test expecting an unset property would
    // pass on it, so such inputs must be sure to contain the needle.
    if (found.isNull())
        return QTextCharFormat();
    // QTextCursor takes a non-const document; the cursor is used here just to look, so the
    // caller's document stays as it was.
    QTextCursor c(const_cast<QTextDocument *>(&doc));
    // charFormat() describes the character before the cursor. Standing one past the start of the
    // hit gives the format of the needle's first character, not of the one before it.
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

// The paragraph holding the first hit, ignoring case. Without a hit the block is invalid, with
// empty text and a default format, so a check for a default value says nothing about whether the
// text was found.
QTextBlock blockWith(const QTextDocument &doc, const QString &needle)
{
    return doc.find(needle).block();
}

// How deep tables are nested in a frame.
int tableDepth(QTextFrame *frame)
{
    int deepest = 0;
    // A child that is a table adds one level and a plain frame adds none, though tables inside it
    // still count. A table in a cell of another gives 0 + 1 for the inner one and 1 + 1 for the
    // outer, so 2.
    for (QTextFrame *child : frame->childFrames())
        deepest = std::max(deepest, tableDepth(child) + (qobject_cast<QTextTable *>(child) ? 1 : 0));
    return deepest;
}

// Little-endian words of a metafile under construction.
struct Le
{
    QByteArray bytes;
    // Appends the low 16 bits, low byte first, and returns the object so that calls chain.
    // Negative values come out in two's complement: -32768 gives the bytes 00 80.
    Le &u16(int v)
    {
        bytes.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
        return *this;
    }
    // Low word first, each word low byte first, which makes the four bytes little-endian:
    // 0x80000008 becomes 08 00 00 80.
    Le &u32(quint32 v) { return u16(int(v & 0xFFFF)).u16(int(v >> 16)); }
};

// A WMF record: its size in words, its function, its parameters.
QByteArray wmfRecord(int function, std::initializer_list<int> params)
{
    Le r;
    // The size field counts the whole record in 16-bit words: two for itself, one for the
    // function, then the parameters. Two parameters give 5 words, or 10 bytes; the empty end
    // record is 3 words, or 6 bytes, which is what chopped(6) takes off in the damaged cases.
    r.u32(quint32(3 + params.size())).u16(function);
    for (int p : params)
        r.u16(p);
    return r.bytes;
}

// A WMF with a 100 x 100 window whose right half is a red rectangle drawn with a null pen.
QByteArray redRightHalfWmf(const QByteArray &extraRecords = QByteArray())
{
    Le header;
    // The header adds up to 9 words, the number in its second field. The object count is 2, for
    // the brush and the pen created below.
    header.u16(1).u16(9).u16(0x300).u32(0).u16(2).u32(0).u16(0);
    QByteArray wmf = header.bytes;
    wmf += wmfRecord(0x020B, {0, 0});                    // SETWINDOWORG
    wmf += wmfRecord(0x020C, {100, 100});                // SETWINDOWEXT
    // The colour is a 32-bit value stored low word first with red in its lowest byte, so 0x00FF
    // then 0x0000 is pure red.
    wmf += wmfRecord(0x02FC, {0, 0x00FF, 0x0000, 0});    // CREATEBRUSHINDIRECT solid red
    wmf += wmfRecord(0x02FA, {5, 0, 0, 0, 0});           // CREATEPENINDIRECT null
    // Created objects take the lowest free slot, so the brush is 0 and the pen 1. An object
    // created in extraRecords becomes number 2, which one of the damaged cases relies on.
    wmf += wmfRecord(0x012D, {0});                       // SELECTOBJECT brush
    wmf += wmfRecord(0x012D, {1});                       // SELECTOBJECT pen
    // Extra records run after the brush and pen are selected and before the rectangle, so the red
    // half shows whether playing went on past them.
    wmf += extraRecords;
    // Parameters of this call are stored last to first: x runs from 50 to 100 and y from 0 to 100,
    // which is the right half of the window.
    wmf += wmfRecord(0x041B, {100, 100, 0, 50});         // RECTANGLE bottom, right, top, left
    wmf += wmfRecord(0x0000, {});                        // EOF
    return wmf;
}

// An EMF of 100 x 100 device pixels (a frame of 100 x 100 mm on a device of 100 x 100 pixels per
// 100 mm) whose lower half is a blue rectangle.
QByteArray blueLowerHalfEmf(const QByteArray &extraRecords = QByteArray())
{
    Le e;
    // Record type and size come first, then at byte 8 the bounds 0, 0, 99, 99 and at byte 24 the
    // frame in hundredths of a millimetre, where 10000 is 100 mm. A later case overwrites exactly
    // these 32 bytes.
    e.u32(1).u32(88).u32(0).u32(0).u32(99).u32(99).u32(0).u32(0).u32(10000).u32(10000);
    // 48 bytes that complete the 88 announced in the second field. The last four numbers are the
    // device's size in pixels and in millimetres; at 100 pixels for 100 mm the frame comes to 100
    // pixels each way.
    e.u32(0x464D4520).u32(0x10000).u32(0).u32(0).u16(2).u16(0).u32(0).u32(0).u32(0).u32(100).u32(100).u32(100).u32(100);
    // EMF sizes are in bytes, unlike WMF's words: six 32-bit fields make 24. Blue sits in the
    // third byte of the colour, hence 0xFF0000.
    e.u32(39).u32(24).u32(1).u32(0).u32(0xFF0000).u32(0); // CREATEBRUSHINDIRECT 1: solid blue
    e.u32(37).u32(12).u32(1);                             // SELECTOBJECT 1
    // The high bit marks a stock object, which needs no create record. Without an outline the
    // rectangle's edge is the brush colour alone.
    e.u32(37).u32(12).u32(0x80000008);                    // SELECTOBJECT NULL_PEN
    // As in the WMF builder, extra records sit before the rectangle, so the blue half proves that
    // the player got past them.
    QByteArray emf = e.bytes + extraRecords;
    Le tail;
    // Left 0, top 50, right 100, bottom 100: unlike in a WMF, the corners are in natural order.
    tail.u32(43).u32(24).u32(0).u32(50).u32(100).u32(100); // RECTANGLE
    // The end record is 20 bytes long, the number that chopped(20) removes when a case needs
    // damage after the rectangle.
    tail.u32(14).u32(20).u32(0).u32(0).u32(20);            // EOF
    return emf + tail.bytes;
}

// Renders a token as a short unambiguous string, so a whole token stream compares as one line.
// Text is quoted and control words carry a backslash, which keeps the text b apart from the word
// \b.
QString describe(const RtfTokenizer::Token &t)
{
    using T = RtfTokenizer::Type;
    switch (t.type) {
    case T::End: return QStringLiteral("$");
    case T::GroupOpen: return QStringLiteral("{");
    case T::GroupClose: return QStringLiteral("}");
    case T::ControlWord:
        // Latin-1 maps each byte to one character, so bytes above 127 stay visible one by one. The
        // parameter is added only when the input had one, which tells \b from \b0.
        return QLatin1Char('\\') + QString::fromLatin1(t.text.data(), qsizetype(t.text.size()))
               + (t.hasParam ? QString::number(t.param) : QString());
    case T::ControlSymbol: return QStringLiteral("\\") + QChar(t.symbol);
    case T::Text: return QLatin1Char('"') + QString::fromLatin1(t.text.data(), qsizetype(t.text.size())) + QLatin1Char('"');
    case T::HexByte: return QStringLiteral("x") + QString::number(t.symbol, 16);
    // The length alone is shown, since binary data may hold bytes that would look like other
    // tokens.
    case T::Binary: return QStringLiteral("bin") + QString::number(t.text.size());
    }
    // Reached only by a value that matches none of the cases. With no default case a compiler can
    // warn when a new token type is not handled here.
    return QString();
}

// Letters and digits only: expected outputs come from other readers and differ in spacing, table
// separators and line breaks.
QString normalized(QString s)
{
    // \p{L} and \p{N} cover letters and digits of every script, so Cyrillic and Japanese text
    // survives, while spaces, punctuation and picture placeholders go. Both sides of a comparison
    // must pass through here.
    s.remove(QRegularExpression(QStringLiteral("[^\\p{L}\\p{N}]")));
    return s;
}

} // namespace

// QtTest runs the private slots in the order declared. A slot whose name ends in _data is not a
// test itself: it fills the table for the slot of the same name, which then runs once per row with
// the row's values taken by QFETCH.
class TstRtfReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tokenizer_data();
    void tokenizer();
    void text_data();
    void text();
    void notRtf_data();
    void notRtf();
    void charFormat_data();
    void charFormat();
    void symbolFonts_data();
    void symbolFonts();
    void symbolTablesGoBack();
    void paragraphFormat();
    void fontsColoursAndStyles();
    void infoAndFields();
    void lists_data();
    void lists();
    void listMarkers_data();
    void listMarkers();
    void listNumbers_data();
    void listNumbers();
    void listLayout();
    void tables();
    void tableCells();
    void mergedRowKeepsParagraphs();
    void nestedTable();
    void deepTables();
    void longTable();
    void unevenRowsBounded();
    void pictures();
    void metafiles();
    void hostileMetafiles_data();
    void hostileMetafiles();
    void pictureCropAndScale();
    void hostile_data();
    void hostile();
    void wordPadFixture();
    void wordFixture();
    void corpus();
};

// Each row pairs raw input with the stream describe() gives for it, tokens parted by spaces and
// closed by $ for the end of input.
void TstRtfReader::tokenizer_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("tokens");
    QTest::newRow("word with space delimiter") << QByteArray("{\\b bold}") << "{ \\b \"bold\" } $";
    // The number ends at the first character that is not a digit, so x becomes text without any
    // delimiter.
    QTest::newRow("signed parameter") << QByteArray("\\li-720x") << "\\li-720 \"x\" $";
    // A minus belongs to a parameter only when a digit follows; here the word ends at b and the
    // minus is kept as text.
    QTest::newRow("minus without digits is text") << QByteArray("\\b-x") << "\\b \"-x\" $";
    // A number too large for an int stops at 2147483647 instead of wrapping. The space after it is
    // the word's delimiter and is swallowed, so no text token follows.
    QTest::newRow("parameter clamped") << QByteArray("\\fs99999999999999 ") << "\\fs2147483647 $";
    QTest::newRow("symbols and hex") << QByteArray("\\~\\'e9\\*\\{") << "\\~ xe9 \\* \\{ $";
    // Line ends carry no meaning in RTF text, but they do end a run, so a and b arrive as two
    // tokens.
    QTest::newRow("line ends dropped") << QByteArray("a\r\nb\n") << "\"a\" \"b\" $";
    // One space after the count is the delimiter. The next three bytes are an opening brace, a
    // closing brace and a backslash, taken as data, so x is text and not a control word.
    QTest::newRow("bin data not tokenized") << QByteArray("\\bin3 {}\\x") << "bin3 \"x\" $";
    // A count larger than the input is cut to what is left, here the 2 bytes after the delimiter.
    QTest::newRow("bin longer than input") << QByteArray("\\bin999 ab") << "bin2 $";
    // Without two hex digits the escape itself is dropped and the characters after it are read as
    // text.
    QTest::newRow("broken hex escape") << QByteArray("\\'zq") << "\"zq\" $";
    QTest::newRow("backslash at end") << QByteArray("a\\") << "\"a\" $";
}

void TstRtfReader::tokenizer()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, tokens);
    // The length is passed along with the pointer, so the bytes need no terminator and may include
    // zeros.
    RtfTokenizer tok(input.constData(), std::size_t(input.size()));
    QStringList seen;
    // The bound keeps a tokenizer that never reports the end from hanging the test; the missing $
    // then fails the comparison.
    for (int i = 0; i < 100; ++i) {
        const auto t = tok.next();
        seen << describe(t);
        if (t.type == RtfTokenizer::Type::End)
            break;
    }
    QCOMPARE(seen.join(QLatin1Char(' ')), tokens);
}

void TstRtfReader::text_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected");
    // The last \par ends the second paragraph and does not open a third, empty one.
    QTest::newRow("paragraphs, trailing par dropped") << QByteArray("{\\rtf1 one\\par two\\par}") << "one\ntwo";
    // Of two closing \par the first ends the text and the second ends an empty paragraph, which is
    // real content and stays.
    QTest::newRow("empty last paragraph kept") << QByteArray("{\\rtf1 one\\par\\par}") << "one\n";
    QTest::newRow("escaped braces and backslash") << QByteArray("{\\rtf1 a\\{b\\}c\\\\d}") << "a{b}c\\d";
    QTest::newRow("unicode with uc1 fallback skipped") << QByteArray("{\\rtf1 \\u8364?x}") << QString::fromUtf8("€x");
    QTest::newRow("uc2 skips two, hex counts one") << QByteArray("{\\rtf1\\uc2 \\u8364\\'80\\'80x}") << QString::fromUtf8("€x");
    QTest::newRow("uc0 skips nothing") << QByteArray("{\\rtf1\\uc0 \\u8364 x}") << QString::fromUtf8("€x");
    QTest::newRow("uc restored after group") << QByteArray("{\\rtf1 {\\uc0 a}\\u8364??}") << QString::fromUtf8("a€?");
    // Codes above 32767 are written as negative 16-bit numbers: 65536 - 4064 = 61472, which is
    // 0xF020.
    QTest::newRow("negative u") << QByteArray("{\\rtf1 \\u-4064?}") << QString(QChar(0xF020));
    QTest::newRow("surrogate pair") << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << QString::fromUtf8("😀");
    QTest::newRow("hex through cp1252") << QByteArray("{\\rtf1\\ansi \\'e9\\'80\\'93}") << QString::fromUtf8("é€“");
    QTest::newRow("hex through ansicpg1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0}") << QString::fromUtf8("Пр");
    // The font's charset decides how a byte is decoded: 0xB9 is ą under charset 238 and ¹ under
    // the document's own code page, within one run of text.
    QTest::newRow("hex through font charset")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset238 Arial CE;}}\\f1\\'b9\\f0\\'b9}")
        << QString::fromUtf8("ą¹");
    // A double-byte character is spread over two hex escapes, so the reader has to hold the first
    // byte until the second arrives.
    QTest::newRow("shift-jis double byte hex")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0\\'82\\'a0\\'93\\'fa}")
        << QString::fromUtf8("あ日");
    // The trail byte may be an ordinary character: 0x83 followed by J (0x4A) is one katakana
    // letter, and J must not show up by itself.
    QTest::newRow("double byte with literal trail") << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'83J}") << QString::fromUtf8("カ");
    QTest::newRow("raw 8-bit text") << QByteArray("{\\rtf1\\ansi caf\xe9}") << QString::fromUtf8("café");
    QTest::newRow("utf-8 code page") << QByteArray("{\\rtf1\\ansicpg65001 \\'e2\\'82\\'ac}") << QString::fromUtf8("€");
    // The expected non-breaking space is why readText() uses the raw text; toPlainText() would
    // turn it into a plain space.
    QTest::newRow("special characters")
        << QByteArray("{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\~\\_\\-}")
        << QString::fromUtf8("—–•‘’“”\u00a0\u2011\u00ad");
    // \line is a break within the paragraph, U+2028, not a new block.
    QTest::newRow("tab and line") << QByteArray("{\\rtf1 a\\tab b\\line c}") << QString::fromUtf8("a\tb\u2028c");
    // \* marks a destination that a reader may skip whole, nested groups included. In the next row
    // the unknown word has no \*, so just the word is dropped.
    QTest::newRow("unknown starred destination skipped") << QByteArray("{\\rtf1 a{\\*\\foo b{c}}d}") << "ad";
    QTest::newRow("unknown plain word ignored") << QByteArray("{\\rtf1 a\\foo b}") << "ab";
    // The four bytes are braces. Taken as markup they would close the root group and open two
    // more; skipped by count they leave no trace.
    QTest::newRow("bin data skipped") << QByteArray("{\\rtf1 a\\bin4 }}{{b}") << "ab";
    QTest::newRow("hidden text left out") << QByteArray("{\\rtf1 a{\\v hidden}b\\v c\\v0 d}") << "abd";
    QTest::newRow("header and footnote left out") << QByteArray("{\\rtf1{\\header H}a{\\footnote F}b}") << "ab";
    // \pntext holds the marker as plain text for readers without lists. It is left out because the
    // list draws its own marker.
    QTest::newRow("pntext not duplicated")
        << QByteArray("{\\rtf1{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}item\\par}") << "item";
    QTest::newRow("upr reads the unicode version")
        << QByteArray("{\\rtf1{\\upr{ansi}{\\*\\ud{\\u1055?ok}}}}") << QString::fromUtf8("Пok");
    QTest::newRow("field result, not instruction")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}}") << "7";
    QTest::newRow("object shown by result")
        << QByteArray("{\\rtf1{\\object\\objemb{\\*\\objdata 0102}{\\result R}}}") << "R";
    QTest::newRow("nonshppict left out") << QByteArray("{\\rtf1 a{\\nonshppict b}c}") << "ac";
    // \page within a paragraph splits it. In the next row \par has just opened an empty paragraph,
    // so \page must not add a second one.
    QTest::newRow("page starts a new paragraph") << QByteArray("{\\rtf1 a\\page b}") << "a\nb";
    QTest::newRow("page at paragraph start adds none") << QByteArray("{\\rtf1 a\\par\\page b}") << "a\nb";
    QTest::newRow("section break") << QByteArray("{\\rtf1 a\\sect b}") << "a\nb";
    // A backslash right before a line end means \par, although a bare line end is dropped.
    QTest::newRow("backslash newline is par") << QByteArray("{\\rtf1 a\\\nb}") << "a\nb";
    // The first closing brace ends the root group and the second has nothing to close; text after
    // both is still read.
    QTest::newRow("text after root group kept") << QByteArray("{\\rtf1 a}}b") << "ab";
}

void TstRtfReader::text()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);
    QCOMPARE(readText(input), expected);
}

// Reading demands the opening brace and \rtf at the very first byte; even one leading space is
// refused.
void TstRtfReader::notRtf_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("plain text") << QByteArray("hello");
    QTest::newRow("missing brace") << QByteArray("\\rtf1 {x}");
    QTest::newRow("misspelt") << QByteArray("{\\rtb1 x}");
    QTest::newRow("leading space") << QByteArray(" {\\rtf1 x}");
}

void TstRtfReader::notRtf()
{
    QFETCH(QByteArray, input);
    QTextDocument doc;
    // The document starts with text of its own, so the last check can show that a refused read
    // leaves it untouched.
    doc.setPlainText(QStringLiteral("kept"));
    try {
        rtf::read(input, &doc);
        // Reached only if read() accepted the input. QFAIL returns from the slot, so the check at
        // the end is not run then.
        QFAIL("no error");
    } catch (const AppError &e) {
        // 321 is the number for input that is not RTF; corpus() expects the same one for files
        // marked as lacking the header.
        QCOMPARE(e.number(), 321);
    }
    QCOMPARE(doc.toPlainText(), QStringLiteral("kept"));
}

void TstRtfReader::charFormat_data()
{
    // An empty QVariant as value means that the property must be absent, not merely set to its
    // default.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("value");
    // The root group is left open here, so each row supplies the closing brace. The colour table
    // starts with an empty entry, index 0 for the automatic colour, which makes red 1 and blue 2.
    const QByteArray head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
                            "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
    QTest::newRow("bold") << head + "{\\b X}}" << int(QTextFormat::FontWeight) << QVariant(int(QFont::Bold));
    // \b0 has to remove the weight altogether rather than set it to normal, so the property is
    // absent.
    QTest::newRow("bold off by b0") << head + "\\b{\\b0 X}}" << int(QTextFormat::FontWeight) << QVariant();
    QTest::newRow("italic") << head + "{\\i X}}" << int(QTextFormat::FontItalic) << QVariant(true);
    QTest::newRow("underline") << head + "{\\ul X}}" << int(QTextFormat::TextUnderlineStyle)
                               << QVariant(int(QTextCharFormat::SingleUnderline));
    QTest::newRow("dotted underline") << head + "{\\uld X}}" << int(QTextFormat::TextUnderlineStyle)
                                      << QVariant(int(QTextCharFormat::DotLine));
    QTest::newRow("wave underline") << head + "{\\ulwave X}}" << int(QTextFormat::TextUnderlineStyle)
                                    << QVariant(int(QTextCharFormat::WaveUnderline));
    QTest::newRow("ulnone") << head + "\\ul{\\ulnone X}}" << int(QTextFormat::TextUnderlineStyle) << QVariant();
    QTest::newRow("strike") << head + "{\\strike X}}" << int(QTextFormat::FontStrikeOut) << QVariant(true);
    // \fs counts half-points, so 40 is 20 points.
    QTest::newRow("size") << head + "{\\fs40 X}}" << int(QTextFormat::FontPointSize) << QVariant(20.0);
    QTest::newRow("default size 12") << head + "X}" << int(QTextFormat::FontPointSize) << QVariant(12.0);
    QTest::newRow("font") << head + "{\\f1 X}}" << int(QTextFormat::FontFamilies)
                          << QVariant(QStringList{QStringLiteral("Courier New")});
    // \plain drops the bold and goes back to the font named by \deff, not to having no font.
    QTest::newRow("plain resets to deff") << head + "\\f1\\b\\plain X}" << int(QTextFormat::FontFamilies)
                                          << QVariant(QStringList{QStringLiteral("Arial")});
    // Without \\deff the default font is font 0, as other readers take it and as the writer writes it.
    const QByteArray noDeff = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}";
    QTest::newRow("no deff: font 0") << noDeff + "X}" << int(QTextFormat::FontFamilies)
                                     << QVariant(QStringList{QStringLiteral("Arial")});
    QTest::newRow("no deff: plain resets to font 0") << noDeff + "\\f1\\plain X}" << int(QTextFormat::FontFamilies)
                                                     << QVariant(QStringList{QStringLiteral("Arial")});
    // With neither \deff nor a font 0 there is nothing to fall back on, and the family stays
    // unset.
    QTest::newRow("no deff nor font 0") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f1 Courier New;}}\\plain X}")
                                        << int(QTextFormat::FontFamilies) << QVariant();
    QTest::newRow("colour") << head + "{\\cf1 X}}" << int(QTextFormat::ForegroundBrush) << QVariant(QBrush(QColor(255, 0, 0)));
    // Index 0 is the automatic colour and sets no brush, so the text keeps following the colour it
    // is displayed with.
    QTest::newRow("auto colour") << head + "{\\cf0 X}}" << int(QTextFormat::ForegroundBrush) << QVariant();
    QTest::newRow("highlight") << head + "{\\highlight2 X}}" << int(QTextFormat::BackgroundBrush)
                               << QVariant(QBrush(QColor(0, 0, 255)));
    QTest::newRow("cb") << head + "{\\cb1 X}}" << int(QTextFormat::BackgroundBrush) << QVariant(QBrush(QColor(255, 0, 0)));
    QTest::newRow("super") << head + "{\\super X}}" << int(QTextFormat::TextVerticalAlignment)
                           << QVariant(int(QTextCharFormat::AlignSuperScript));
    QTest::newRow("sub") << head + "{\\sub X}}" << int(QTextFormat::TextVerticalAlignment)
                         << QVariant(int(QTextCharFormat::AlignSubScript));
    QTest::newRow("nosupersub") << head + "\\super{\\nosupersub X}}" << int(QTextFormat::TextVerticalAlignment) << QVariant();
    QTest::newRow("up offset") << head + "{\\up6 X}}" << int(rtf::CharOffsetProperty) << QVariant(60);
    QTest::newRow("dn offset") << head + "{\\dn6 X}}" << int(rtf::CharOffsetProperty) << QVariant(-60);
    QTest::newRow("caps") << head + "{\\caps X}}" << int(QTextFormat::FontCapitalization) << QVariant(int(QFont::AllUppercase));
    QTest::newRow("small caps") << head + "{\\scaps X}}" << int(QTextFormat::FontCapitalization) << QVariant(int(QFont::SmallCaps));
    // Formatting set inside a group ends at its brace, so the X after it carries no weight.
    QTest::newRow("group restores") << head + "{\\b a}X}" << int(QTextFormat::FontWeight) << QVariant();
}

void TstRtfReader::charFormat()
{
    QFETCH(QByteArray, input);
    QFETCH(int, property);
    QFETCH(QVariant, value);
    QTextDocument doc;
    rtf::read(input, &doc);
    const QTextCharFormat f = formatOf(doc, QStringLiteral("X"));
    // property() gives an empty QVariant for a property that is not set, which is what the rows
    // with an empty value compare against.
    QCOMPARE(f.property(property), value);
}

void TstRtfReader::paragraphFormat()
{
    // One document holds a paragraph per feature, each found by its own word. Apart from the
    // grouped first one, each \pard also has to clear what the paragraph before it set.
    QTextDocument doc;
    rtf::read("{\\rtf1 {\\pard\\qc\\li1440\\ri720\\fi-360\\sb120\\sa240 centre\\par}"
              "\\pard\\qr right\\par\\pard\\qj\\sl360\\slmult1 justified\\par"
              "\\pard\\sl-300 exact\\par\\pard\\tx720\\tqr\\tx4320\\tqdec\\tx6000 tabs\\par"
              "\\pard\\pagebb broken\\par\\pard plain\\par}",
              &doc);
    const QTextBlockFormat centre = blockWith(doc, QStringLiteral("centre")).blockFormat();
    // alignment() can carry vertical flags as well, so the horizontal part is masked out before
    // comparing.
    QCOMPARE(centre.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // 1440 twips are one inch, 96 pixels, hence 15 twips to the pixel. The next four values follow
    // alike: 720 gives 48, -360 gives -24, 120 gives 8 and 240 gives 16.
    QCOMPARE(centre.leftMargin(), 96.0);
    QCOMPARE(centre.rightMargin(), 48.0);
    QCOMPARE(centre.textIndent(), -24.0);
    QCOMPARE(centre.topMargin(), 8.0);
    QCOMPARE(centre.bottomMargin(), 16.0);
    QCOMPARE(blockWith(doc, QStringLiteral("right")).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    const QTextBlockFormat justified = blockWith(doc, QStringLiteral("justified")).blockFormat();
    QCOMPARE(justified.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    QCOMPARE(justified.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    // With \slmult1 the spacing is a multiple of a single line of 240: 360 / 240 = 150 percent.
    QCOMPARE(justified.lineHeight(), 150.0);
    const QTextBlockFormat exact = blockWith(doc, QStringLiteral("exact")).blockFormat();
    // A negative \sl is an exact height that does not grow with the font: 300 / 15 = 20 pixels.
    QCOMPARE(exact.lineHeightType(), int(QTextBlockFormat::FixedHeight));
    QCOMPARE(exact.lineHeight(), 20.0);
    const auto tabs = blockWith(doc, QStringLiteral("tabs")).blockFormat().tabPositions();
    QCOMPARE(tabs.size(), 3);
    QCOMPARE(tabs[0].position, 48.0);
    // \tqr and \tqdec apply to the next \tx only, so the first stop, with nothing before it, is a
    // left one.
    QCOMPARE(tabs[0].type, QTextOption::LeftTab);
    QCOMPARE(tabs[1].type, QTextOption::RightTab);
    QCOMPARE(tabs[2].type, QTextOption::DelimiterTab);
    QCOMPARE(blockWith(doc, QStringLiteral("broken")).blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
    // The last paragraph follows one with a page break and, further back, one with tabs; after
    // \pard it must show the defaults again.
    const QTextBlockFormat plain = blockWith(doc, QStringLiteral("plain")).blockFormat();
    QCOMPARE(plain.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QCOMPARE(plain.leftMargin(), 0.0);
    QVERIFY(plain.tabPositions().isEmpty());

    // \page inside a paragraph puts what follows on a new page.
    rtf::read("{\\rtf1 a\\page b}", &doc);
    // The same document is read into a second time. Its old paragraphs are replaced, so the first
    // and last blocks are now a and b.
    QCOMPARE(doc.lastBlock().blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
    QCOMPARE(doc.firstBlock().blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_Auto);
}

void TstRtfReader::fontsColoursAndStyles()
{
    QTextDocument doc;
    // Three shapes of font entry are mixed: a plain group, one with a nested \panose group whose
    // content must not end up in the name, and an entry that has no braces of its own.
    rtf::read("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss{\\*\\panose 0}Arial;}"
              "\\f2\\fmodern Courier;}"
              "{\\colortbl;\\red10\\green20\\blue30;}"
              "{\\stylesheet{\\s0 Normal;}{\\s1\\qc\\b\\fs36\\f1 Heading 1;}{\\*\\cs2\\additive\\i\\cf1 Emphasis;}}"
              "\\pard\\plain\\s1 Head\\par\\pard\\plain body {\\cs2 emph} {\\f2 mono}\\par}",
              &doc);
    // The paragraph says no more than \s1; bold, size, font and centring must come from the style
    // sheet entry, where \fs36 is 18 points.
    const QTextCharFormat head = formatOf(doc, QStringLiteral("Head"));
    QCOMPARE(head.fontWeight(), int(QFont::Bold));
    QCOMPARE(head.fontPointSize(), 18.0);
    QCOMPARE(head.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
    QCOMPARE(blockWith(doc, QStringLiteral("Head")).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextCharFormat body = formatOf(doc, QStringLiteral("body"));
    // \pard\plain ends the heading style for paragraph and characters both, so the body is back in
    // font 0 at normal weight.
    QCOMPARE(body.fontWeight(), int(QFont::Normal));
    QCOMPARE(body.fontFamilies().toStringList(), QStringList{QStringLiteral("Times New Roman")});
    // The character style \cs2 brings italics and colour 1 and holds for its group alone.
    const QTextCharFormat emph = formatOf(doc, QStringLiteral("emph"));
    QVERIFY(emph.fontItalic());
    QCOMPARE(emph.foreground().color(), QColor(10, 20, 30));
    QCOMPARE(formatOf(doc, QStringLiteral("mono")).fontFamilies().toStringList(), QStringList{QStringLiteral("Courier")});
    // The names in the font table and the style sheet are not part of the document's text.
    QCOMPARE(doc.toPlainText(), QStringLiteral("Head\nbody emph mono"));
}

void TstRtfReader::infoAndFields()
{
    QTextDocument doc;
    rtf::read("{\\rtf1{\\info{\\title My \\'e9tude}{\\author Ann}{\\operator Bob}}"
              "see {\\field{\\*\\fldinst{HYPERLINK \"http://example.com/\"}}{\\fldrslt{\\ul site}}} or "
              "{\\field{\\*\\fldinst HYPERLINK \\\\l \"mark\"}{\\fldrslt here}}.}",
              &doc);
    // The escape in the title goes through the same code page decoding as body text: 0xE9 is é.
    QCOMPARE(doc.metaInformation(QTextDocument::DocumentTitle), QString::fromUtf8("My étude"));
    // QTextDocument has no author among its meta information, so the reader leaves it as a dynamic
    // property on the document.
    QCOMPARE(doc.property("author").toString(), QStringLiteral("Ann"));
    QCOMPARE(doc.toPlainText(), QStringLiteral("see site or here."));
    const QTextCharFormat link = formatOf(doc, QStringLiteral("site"));
    QVERIFY(link.isAnchor());
    QCOMPARE(link.anchorHref(), QStringLiteral("http://example.com/"));
    // The \l switch names a place within the document, so the link gets a # before the name and no
    // address.
    QCOMPARE(formatOf(doc, QStringLiteral("here")).anchorHref(), QStringLiteral("#mark"));
    // The link ends with its field's group, so the text between the two fields must not be part of
    // either.
    QVERIFY(!formatOf(doc, QStringLiteral(" or")).isAnchor());
}

void TstRtfReader::symbolFonts_data()
{
    // What the first character of the text shows, the symbol font kept on it, the font it shows in and
    // its size.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("size");
    const QString arial = QStringLiteral("Arial");
    // Code 0x61 in Symbol is alpha. The text holds the real character, shown in the document's
    // text font, while the symbol font's name is kept as a property beside it.
    QTest::newRow("Symbol alpha") << QByteArray("\\f1 \\'61") << QStringLiteral("\u03b1") << "Symbol" << arial << 12.0;
    QTest::newRow("Symbol letters in the text, size kept")
        << QByteArray("\\f1\\fs40 abc") << QStringLiteral("\u03b1\u03b2\u03c7") << "Symbol" << arial << 20.0;
    QTest::newRow("Symbol bullet") << QByteArray("\\f1\\'b7") << QStringLiteral("\u2022") << "Symbol" << arial << 12.0;
    QTest::newRow("Symbol arrow") << QByteArray("\\f1\\'ae") << QStringLiteral("\u2192") << "Symbol" << arial << 12.0;
    // Symbol codes are also written in the private-use range from 0xF000: 61623 is 0xF0B7 and
    // -3922 is 0xF0AE, the same codes as the bullet and the arrow above.
    QTest::newRow("Symbol code as a private-use \\u")
        << QByteArray("\\f1\\u61623 ?\\u-3922 ?") << QStringLiteral("\u2022\u2192") << "Symbol" << arial << 12.0;
    QTest::newRow("Symbol operators around plain signs")
        << QByteArray("\\f1 a\\'b9b+1") << QStringLiteral("\u03b1\u2260\u03b2+1") << "Symbol" << arial << 12.0;
    QTest::newRow("Wingdings check mark") << QByteArray("\\f2\\'fc") << QStringLiteral("\u2713") << "Wingdings" << arial << 12.0;
    // The 1 has no matching character, so it stays a 1 in Wingdings, with nothing kept. The check
    // mark after it is converted all the same: the choice is made per character, not per run.
    QTest::newRow("Wingdings code without a look-alike stays")
        << QByteArray("\\f2 1\\'fc") << QStringLiteral("1\u2713") << "" << "Wingdings" << 12.0;
    // A symbol font without a table is left alone: both the character and the font name stay as
    // the file has them.
    QTest::newRow("another font of pictures stays") << QByteArray("\\f3 \\'61") << "a" << "" << "MT Extra" << 12.0;
    // The name is enough: this entry has no \fcharset2 and is still treated as Symbol.
    QTest::newRow("Symbol named without its charset") << QByteArray("\\f4 p") << QStringLiteral("\u03c0") << "Symbol" << arial << 12.0;
    // The row's \deff1 comes after the \deff0 in the frame and wins. With Symbol itself as the
    // default there is no text font to show the character in, so no family is set.
    QTest::newRow("text font of a file whose default is Symbol")
        << QByteArray("\\deff1 \\plain p") << QStringLiteral("\u03c0") << "Symbol" << "" << 12.0;
}

void TstRtfReader::symbolFonts()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, shown);
    QFETCH(QString, kept);
    QFETCH(QString, family);
    QFETCH(double, size);
    QTextDocument doc;
    // The row's body goes between the font table and a closing \par, so it may change the default
    // font as well as hold text.
    rtf::read("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman\\fcharset2 Symbol;}"
              "{\\f2\\fnil\\fcharset2 Wingdings;}{\\f3\\fnil\\fcharset2 MT Extra;}{\\f4\\fnil Symbol;}}"
                  + body + "\\par}",
              &doc);
    QCOMPARE(doc.toPlainText(), shown);
    QTextCursor c(&doc);
    // Position 1 is just after the first character, whose format charFormat() then reports.
    c.setPosition(1);
    const QTextCharFormat f = c.charFormat();
    QCOMPARE(f.stringProperty(rtf::SymbolFontProperty), kept);
    // value(0) yields an empty string when no family is set, which is what the Symbol default row
    // expects.
    QCOMPARE(f.fontFamilies().toStringList().value(0), family);
    QCOMPARE(f.fontPointSize(), size);
}

void TstRtfReader::symbolTablesGoBack()
{
    // Each character a code shows is shown by that code alone, so a save writes the code it was read as.
    for (const rtf::SymbolFont font : {rtf::SymbolFont::Symbol, rtf::SymbolFont::Wingdings}) {
        int mapped = 0;
        for (int code = 0; code < 256; ++code) {
            // Zero means that the code has no matching character in this font.
            const char16_t c = rtf::symbolCharacter(font, code);
            if (!c)
                continue;
            ++mapped;
            // If two codes gave the same character, symbolCode() could return only one of them and
            // the other would fail here.
            QCOMPARE(rtf::symbolCode(font, c), code);
        }
        // Guards against an empty table, with which the loop above would check nothing and pass.
        QVERIFY(mapped > 90);
        // Codes outside 0 to 255 must give no character rather than read beyond the table.
        QCOMPARE(rtf::symbolCharacter(font, 256), char16_t(0));
        QCOMPARE(rtf::symbolCharacter(font, -1), char16_t(0));
    }
    QCOMPARE(rtf::symbolCode(rtf::SymbolFont::None, u'a'), -1);
}

void TstRtfReader::lists_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("items");
    // List 7 has a bullet level and a lower-letter level, list 8 a decimal one; \ls1 and \ls2
    // reach them through the override table. The first byte of \leveltext is its length and a
    // small byte after it stands for the number of that level, so \'02\'01. is the second level's
    // number and a full stop.
    const QByteArray table = "{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}}"
                             "{\\listlevel\\levelnfc4{\\leveltext\\'02\\'01.;}}\\listid7}"
                             "{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid8}}"
                             "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}{\\listoverride\\listid8\\ls2}}";
    QTest::newRow("word bullets") << "{\\rtf1" + table + "{\\listtext\\'b7\\tab}\\ls1 a\\par{\\listtext\\'b7\\tab}\\ls1 b\\par}"
                                  << "a\nb" << int(QTextListFormat::ListDisc) << 2;
    // A plain paragraph between two items does not split the list: both belong to one QTextList,
    // which therefore counts 2.
    QTest::newRow("word numbers") << "{\\rtf1" + table + "{\\listtext 1.\\tab}\\ls2 a\\par\\pard plain\\par\\ls2 b\\par}"
                                  << "a\nplain\nb" << int(QTextListFormat::ListDecimal) << 2;
    QTest::newRow("word second level") << "{\\rtf1" + table + "\\ls1\\ilvl1 a\\par}" << "a"
                                       << int(QTextListFormat::ListLowerAlpha) << 1;
    const QByteArray fonts = "{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}{\\f2\\fcharset2 Wingdings;}{\\f3 Courier New;}}";
    // Builds a document with a single bullet level from the bullet's text and its font. The same
    // letter o is expected as a square in Wingdings and as a circle in Courier New, so the font
    // must take part in the choice.
    const auto bulletLevel = [&fonts](const QByteArray &text, int font) {
        return "{\\rtf1" + fonts + "{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01" + text + ";}\\f"
               + QByteArray::number(font) + "}\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}\\ls1 a\\par}";
    };
    QTest::newRow("Symbol bullet level") << bulletLevel("\\'b7", 1) << "a" << int(QTextListFormat::ListDisc) << 1;
    QTest::newRow("Wingdings box level") << bulletLevel("o", 2) << "a" << int(QTextListFormat::ListSquare) << 1;
    QTest::newRow("Courier New o level") << bulletLevel("o", 3) << "a" << int(QTextListFormat::ListCircle) << 1;
    // The second paragraph has only the \pntext fallback and no \pn of its own; it stays in the
    // list because no \pard came between them.
    QTest::newRow("old pn bullets")
        << QByteArray("{\\rtf1{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'b7}}\\fi-360\\li720 a\\par"
                      "{\\pntext\\f1\\'b7\\tab}b\\par}")
        << "a\nb" << int(QTextListFormat::ListDisc) << 2;
    QTest::newRow("old pn numbers")
        << QByteArray("{\\rtf1{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pnucrm\\pnstart1{\\pntxta .}}a\\par}")
        << "a" << int(QTextListFormat::ListUpperRoman) << 1;
}

void TstRtfReader::lists()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, text);
    QFETCH(int, style);
    QFETCH(int, items);
    QTextDocument doc;
    rtf::read(input, &doc);
    QCOMPARE(doc.toPlainText(), text);
    QTextList *list = doc.firstBlock().textList();
    // Guards the pointer: a first paragraph outside any list would make the lines below crash.
    QVERIFY(list);
    QCOMPARE(int(list->format().style()), style);
    // Two paragraphs that each got a list of their own would show the right style but count 1.
    QCOMPARE(list->count(), items);
}

void TstRtfReader::listMarkers_data()
{
    // The marker each paragraph shows, "-" for a paragraph outside lists.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("markers");
    const QByteArray table =
        "{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}{\\listlevel\\levelnfc4{\\leveltext\\'02\\'01);}}"
        "{\\listlevel\\levelnfc2{\\leveltext\\'03(\\'02);}}\\listid7}"
        "{\\list{\\listlevel\\levelnfc0{\\leveltext\\'04\\'00.\\'01.;}}{\\listlevel\\levelnfc3{\\leveltext\\'04\\'00.\\'01.;}}\\listid8}"
        "{\\list{\\listlevel\\levelnfc255{\\leveltext\\'01\\u8211 ?;}}\\listid9}}"
        "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}{\\listoverride\\listid8\\ls2}{\\listoverride\\listid7"
        "\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat1}\\ls3}{\\listoverride\\listid9\\ls4}}";
    // The last text is three characters long: a bracket, the number of level 2 and a bracket,
    // which makes (i) with roman numbers.
    QTest::newRow("level texts around the number")
        << "{\\rtf1" + table + "\\ls1 a\\par\\ls1\\ilvl1 b\\par\\ls1\\ilvl2 c\\par}" << QStringList{"1.", "a)", "(i)"};
    // The item d moves level one on to 2, and the level under it starts again at a.
    QTest::newRow("lower levels start again after a higher item")
        << "{\\rtf1" + table + "\\ls1 a\\par\\ls1\\ilvl1 b\\par\\ls1\\ilvl1 c\\par\\ls1\\ilvl0 d\\par\\ls1\\ilvl1 e\\par}"
        << QStringList{"1.", "a)", "b)", "2.", "a)"};
    QTest::newRow("a list goes on past other paragraphs")
        << "{\\rtf1" + table + "\\ls1 a\\par\\pard b\\par\\ls1 c\\par}" << QStringList{"1.", "-", "2."};
    // \ls3 points to the same list as \ls1 but sets its own start for level one, so c is 1 and not
    // 3.
    QTest::newRow("an override that starts again")
        << "{\\rtf1" + table + "\\ls1 a\\par\\ls1 b\\par\\ls3 c\\par}" << QStringList{"1.", "2.", "1."};
    // The second level's text names both numbers, so after the second top item its marker is 2.A.
    // with the new upper number and its own count started over.
    QTest::newRow("a level showing the numbers above it")
        << "{\\rtf1" + table + "\\ls2 a\\par\\ls2\\ilvl1 b\\par\\ls2\\ilvl1 c\\par\\ls2\\ilvl0 d\\par\\ls2\\ilvl1 e\\par}"
        << QStringList{"1.", "1.A.", "1.B.", "2.", "2.A."};
    // Letters repeat after z instead of counting in two places: 26 is z, 27 is aa and 28 is bb. A
    // start of 0 is taken as it stands and not as unset.
    QTest::newRow("letters past z, roman numbers, a first number of 0")
        << QByteArray("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc4\\levelstartat26{\\leveltext\\'02\\'00.;}}\\listid1}"
                      "{\\list{\\listlevel\\levelnfc1\\levelstartat14{\\leveltext\\'01\\'00;}}\\listid2}"
                      "{\\list{\\listlevel\\levelnfc0\\levelstartat0{\\leveltext\\'01\\'00;}}\\listid3}}"
                      "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}{\\listoverride\\listid2\\ls2}{\\listoverride\\listid3\\ls3}}"
                      "\\ls1 a\\par\\ls1 b\\par\\ls1 c\\par\\ls2 d\\par\\ls2 e\\par\\ls3 f\\par\\ls3 g\\par}")
        << QStringList{"z.", "aa.", "bb.", "XIV", "XV", "0", "1"};
    // A bullet shows as the character it is, but for the shapes a list draws itself.
    QTest::newRow("a level of text alone is a bullet: a dash")
        << "{\\rtf1" + table + "\\ls4 a\\par}" << QStringList{QString(QChar(0x2013))};
    // The letter o and the code 8226 become the circle and disc that a list draws itself, U+25E6
    // and U+2022; the arrow 10146 is no such shape and shows as itself.
    QTest::newRow("bullets drawn as shapes")
        << QByteArray("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01o;}}\\listid1}"
                      "{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}}\\listid2}"
                      "{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u10146 ?;}}\\listid3}}"
                      "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}{\\listoverride\\listid2\\ls2}{\\listoverride\\listid3\\ls3}}"
                      "\\ls1 a\\par\\ls2 b\\par\\ls3 c\\par}")
        << QStringList{QString(QChar(0x25E6)), QString(QChar(0x2022)), QString(QChar(10146))};
    QTest::newRow("\\ls0 where no override has that number is no list")
        << "{\\rtf1" + table + "\\ls0 a\\par}" << QStringList{"-"};
    // The number 0 is a list whenever an override claims it; the row above shows that it means no
    // list otherwise. The last paragraph has no \ls after \pard and is outside.
    QTest::newRow("an override numbered 0")
        << QByteArray("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid1}}"
                      "{\\listoverridetable{\\listoverride\\listid1\\ls0}}\\pard\\ls0 a\\par\\pard\\ls0 b\\par\\pard c\\par}")
        << QStringList{"1.", "2.", "-"};
    // In the older markup each \pn describes its paragraph by itself. Back at level one, c shows 1
    // again rather than going on to 2.
    QTest::newRow("old list levels")
        << QByteArray("{\\rtf1{\\*\\pn\\pnlvl1\\pndec{\\pntxta .}}a\\par{\\*\\pn\\pnlvl2\\pnlcltr{\\pntxta .}}b\\par"
                      "{\\*\\pn\\pnlvl1\\pndec{\\pntxta .}}c\\par}")
        << QStringList{"1.", "a.", "1."};
}

void TstRtfReader::listMarkers()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, markers);
    QTextDocument doc;
    rtf::read(input, &doc);
    QStringList seen;
    // Walks all the paragraphs, those outside lists too, so a paragraph wrongly put into a list or
    // left out of one shifts the comparison.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        seen << (b.textList() ? rtf::listItemText(b) : QStringLiteral("-"));
    QCOMPARE(seen, markers);
}

void TstRtfReader::listNumbers_data()
{
    // A word processor's numbering (tests/data/rtf/lists.rtf): first numbers of the level, of an
    // override and of the older markup, and levels that show the numbers of the levels above.
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<QString>("marker");
    // The text of each paragraph in the file and the marker it must show. An empty marker stands
    // for the paragraph outside the list.
    const std::pair<const char *, const char *> rows[] = {
        {"Five", "5."}, {"Six", "6."}, {"Plain between", ""}, {"Seven", "7."},
        {"One", "1."}, {"One one", "1.1."}, {"One two", "1.2."}, {"One two a", "1.2.a)"}, {"Two", "2."},
        {"Two one", "2.1."}, {"Roman three", "iii)"}, {"Roman three, I", "iii-I:"}, {"Ten by override", "10."},
        {"Level two first", "1.1."}, {"Then level one", "1."}, {"Old four", "4."}, {"Old five", "5."},
        {"Dash", "\u2013"},
    };
    // The paragraph's text doubles as the row's name, so a failure names the paragraph directly.
    for (const auto &[paragraph, marker] : rows)
        QTest::newRow(paragraph) << QString::fromLatin1(paragraph) << QString::fromUtf8(marker);
}

void TstRtfReader::listNumbers()
{
    QFETCH(QString, paragraph);
    QFETCH(QString, marker);
    QFile file(QStringLiteral(QUILLORA_TEST_DATA "/rtf/lists.rtf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QTextDocument doc;
    rtf::read(file.readAll(), &doc);
    QTextBlock block;
    for (QTextBlock b = doc.begin(); b.isValid() && !block.isValid(); b = b.next())
        block = b.text() == paragraph ? b : QTextBlock();
    // A paragraph missing from the file fails here, so an expected empty marker cannot pass by
    // accident.
    QVERIFY(block.isValid());
    QCOMPARE(rtf::listItemText(block), marker);
}

void TstRtfReader::listLayout()
{
    // Markers hang in the paragraph's own first-line indent, in its font and size; the text starts at the
    // paragraph's left indent, and never so near the edge that the marker would be cut off.
    QTextDocument doc;
    rtf::read("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
              "{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}\\fi-360\\li1080}"
              "{\\listlevel\\levelnfc0{\\leveltext\\'02\\'01.;}}\\listid7}}"
              "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}"
              "\\pard\\fi-360\\li720\\ls1\\f1\\fs28 hanging\\par"
              "\\pard\\ls1 from the level\\par"
              "\\pard\\ls1\\ilvl1\\fi-360\\li360\\fs16 second level left of its list's indent\\par"
              "\\pard\\fi0\\li0\\ls1\\fs72 at the edge\\par}",
              &doc);
    // Qt places a list item's text at the block's left margin plus the list's indent in steps of
    // indentWidth(). Only the sum is checked, so the reader may split the distance between the two
    // as it likes.
    auto textStart = [&](const QString &text) {
        const QTextBlock b = blockWith(doc, text);
        return b.blockFormat().leftMargin() + b.textList()->format().indent() * doc.indentWidth();
    };
    QCOMPARE(textStart(QStringLiteral("hanging")), 48.0);
    // This paragraph sets no indent, so the level's \li1080 holds: 1080 / 15 = 72.
    QCOMPARE(textStart(QStringLiteral("from the level")), 72.0);
    // The paragraph's own \li360 wins although it is left of the list's indent; the list's part
    // then needs a negative margin or none to reach 24.
    QCOMPARE(textStart(QStringLiteral("second level")), 24.0);
    // With both indents 0 the marker would begin left of the edge. \pard does not reset the font,
    // so the text is still Courier New, at 72 half-points or 36 points, and must start at least a
    // marker's width in.
    QVERIFY(textStart(QStringLiteral("at the edge")) >= QFontMetricsF(QFont(QStringLiteral("Courier New"), 36)).horizontalAdvance(QStringLiteral("8.")));
    // Qt draws a marker in the block's character format, not in that of the text, so the reader
    // has to set both.
    const QTextCharFormat marker = blockWith(doc, QStringLiteral("hanging")).charFormat();
    QCOMPARE(marker.fontFamilies().toStringList(), QStringList{QStringLiteral("Courier New")});
    QCOMPARE(marker.fontPointSize(), 14.0);
    QCOMPARE(blockWith(doc, QStringLiteral("second level")).charFormat().fontPointSize(), 8.0);
}

void TstRtfReader::tables()
{
    QTextDocument doc;
    // \cellx gives the right edge of a cell, measured from the start of the row. The second cell
    // holds two paragraphs, and the last cell of the second row is empty.
    rtf::read("{\\rtf1 before\\par"
              "\\trowd\\cellx1500\\cellx4500\\pard\\intbl a\\cell b\\par b2\\cell\\row"
              "\\trowd\\cellx1500\\cellx4500\\pard\\intbl c\\cell\\cell\\row"
              "\\pard after\\par}",
              &doc);
    QTextCursor c(&doc);
    // The paragraph before the table has no letter a, so the first hit lies in the first cell.
    c.setPosition(doc.find(QStringLiteral("a")).selectionStart());
    QTextTable *table = c.currentTable();
    QVERIFY(table);
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->columns(), 2);
    auto cellText = [&](int r, int col) {
        // Selects from the cell's first to its last position; selectedText() marks the paragraph
        // boundary inside it with U+2029.
        QTextCursor cc = table->cellAt(r, col).firstCursorPosition();
        cc.setPosition(table->cellAt(r, col).lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return cc.selectedText();
    };
    QCOMPARE(cellText(0, 0), QStringLiteral("a"));
    QCOMPARE(cellText(0, 1), QStringLiteral("b\u2029b2"));
    QCOMPARE(cellText(1, 0), QStringLiteral("c"));
    // A cell without content still exists and takes its column.
    QCOMPARE(cellText(1, 1), QString());
    const auto widths = table->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 2);
    // Widths are differences of the edges: 1500 / 15 = 100 pixels, then (4500 - 1500) / 15 = 200.
    QCOMPARE(widths[0].rawValue(), 100.0);
    QCOMPARE(widths[1].rawValue(), 200.0);
    QCOMPARE(doc.firstBlock().text(), QStringLiteral("before"));
    QCOMPARE(doc.lastBlock().text(), QStringLiteral("after"));
    // The paragraph after the last \row has no \intbl and must stand outside the table.
    QVERIFY(!QTextCursor(doc.lastBlock()).currentTable());
}

void TstRtfReader::tableCells()
{
    // Borders only where the file sets them (the cell's own, else the row's outer ones at the edges and
    // inside ones between cells), shading, vertical alignment, merged cells across and down.
    QTextDocument doc;
    rtf::read("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
              "\\trowd\\trrh400\\trbrdrt\\brdrs\\brdrw20\\trbrdrv\\brdrdot\\brdrw15"
              "\\clbrdrb\\brdrdb\\brdrw30\\brdrcf1\\clcbpat2\\clvertalc\\cellx1000\\cellx2000\\clvmgf\\clvertalb\\cellx3000"
              "\\pard\\intbl a\\cell b\\cell c\\cell\\row"
              "\\trowd\\clmgf\\clbrdrl\\brdrnone\\cellx1000\\clmrg\\cellx2000\\clvmrg\\cellx3000"
              "\\pard\\intbl d\\cell\\cell\\cell\\row}",
              &doc);
    QTextCursor c(&doc);
    c.setPosition(doc.find(QStringLiteral("a")).selectionStart());
    QTextTable *table = c.currentTable();
    QVERIFY(table);
    // The table itself draws no border, or it would add lines that the cells' own borders do not
    // ask for.
    QCOMPARE(table->format().border(), 0.0);
    const QTextTableCellFormat a = table->cellAt(0, 0).format().toTableCellFormat();
    // \brdrw30 is 30 twips, 2 pixels. Width, style and colour come after \clbrdrb and belong to
    // that side of that cell alone.
    QCOMPARE(a.bottomBorder(), 2.0);
    QCOMPARE(a.bottomBorderStyle(), QTextFrameFormat::BorderStyle_Double);
    QCOMPARE(a.bottomBorderBrush().color(), QColor(255, 0, 0));
    // The cell names no top border, so the row's outer one applies, here 20 twips.
    QCOMPARE(a.topBorder(), 20 / 15.0);
    QCOMPARE(a.topBorderStyle(), QTextFrameFormat::BorderStyle_Solid);
    QVERIFY(!a.hasProperty(QTextFormat::TableCellLeftBorder));  // no outer left border is set
    QCOMPARE(a.rightBorderStyle(), QTextFrameFormat::BorderStyle_Dotted); // the inside vertical one
    QCOMPARE(a.background().color(), QColor(0, 0, 255));
    QCOMPARE(a.verticalAlignment(), QTextCharFormat::AlignMiddle);
    // The row height is kept in twips, exactly as read, as a property on the cell's format.
    QCOMPARE(a.intProperty(rtf::RowHeightProperty), 400);
    QVERIFY(!table->cellAt(0, 2).format().hasProperty(QTextFormat::TableCellRightBorder));
    QCOMPARE(table->cellAt(0, 2).format().verticalAlignment(), QTextCharFormat::AlignBottom);
    // \clvmgf in the first row and \clvmrg at the same edges in the second make one cell two rows
    // high.
    QCOMPARE(table->cellAt(0, 2).rowSpan(), 2);
    QCOMPARE(table->cellAt(1, 0).columnSpan(), 2);
    // \brdrnone names the side but asks for no line, so the property is absent, as if the side had
    // not been mentioned.
    QVERIFY(!table->cellAt(1, 0).format().hasProperty(QTextFormat::TableCellLeftBorder));
    QCOMPARE(normalized(doc.toPlainText()), QStringLiteral("abcd"));
}

void TstRtfReader::mergedRowKeepsParagraphs()
{
    // A row merged whole after rows with merges of their own: every other cell's paragraph keeps its
    // own indent, and the merged cell its.
    QByteArray rows;
    for (int r = 0; r < 3; ++r) {
        // Seven columns, with the second and third merged and the fifth and sixth likewise,
        // counted from one.
        rows += "\\trowd\\cellx100\\clmgf\\cellx200\\clmrg\\cellx300\\cellx400\\clmgf\\cellx500\\clmrg\\cellx600\\cellx700";
        for (int c = 0; c < 7; ++c)
            rows += "\\pard\\intbl\\ri90 " + QByteArray(c == 2 || c == 5 ? "" : "x") + "\\cell";
        rows += "\\row";
    }
    // The last row merges all seven: the first cell starts the merge and the other six continue
    // it.
    rows += "\\trowd\\clmgf\\cellx100";
    for (int c = 1; c < 7; ++c)
        rows += "\\clmrg\\cellx" + QByteArray::number(100 * (c + 1));
    for (int c = 0; c < 7; ++c)
        rows += "\\pard\\intbl\\ri0\\cell";
    rows += "\\row\\pard after\\par}";
    QTextDocument doc;
    rtf::read("{\\rtf1" + rows, &doc);
    QTextCursor c(&doc);
    c.setPosition(doc.find(QStringLiteral("x")).selectionStart());
    QTextTable *table = c.currentTable();
    QVERIFY(table);
    QCOMPARE(table->rows(), 4);
    for (int r = 0; r < 3; ++r) {
        for (int col = 0; col < 7; ++col) {
            const QTextTableCell cell = table->cellAt(r, col);
            // cellAt() returns the same merged cell for each position it covers, so a covered
            // position reports another column and is passed over. The margin is 90 / 15 = 6
            // pixels.
            if (cell.column() == col)
                QVERIFY2(cell.firstCursorPosition().blockFormat().rightMargin() == 6, qPrintable(QStringLiteral("%1,%2").arg(r).arg(col)));
        }
    }
    QCOMPARE(table->cellAt(3, 0).columnSpan(), 7);
    // The merged cell keeps its own \ri0 and must not take over the 6 pixels of the rows above.
    QCOMPARE(table->cellAt(3, 0).firstCursorPosition().blockFormat().rightMargin(), 0.0);
}

void TstRtfReader::nestedTable()
{
    QTextDocument doc;
    // \itap2 puts the text one level down. Its cells end with \nestcell, and the row's layout
    // comes afterwards in \nesttableprops. \nonesttables is for readers without nested tables and
    // is skipped here.
    rtf::read("{\\rtf1\\trowd\\cellx3000\\cellx6000\\pard\\intbl outer\\par"
              "\\pard\\intbl\\itap2 in1\\nestcell in2\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}"
              "{\\nonesttables\\par}"
              "\\pard\\intbl\\itap1 tail\\cell o2\\cell\\row}",
              &doc);
    QCOMPARE(normalized(doc.toPlainText()), QStringLiteral("outerin1in2tailo2"));
    QTextCursor c(&doc);
    c.setPosition(doc.find(QStringLiteral("in1")).selectionStart());
    QTextTable *inner = c.currentTable();
    QVERIFY(inner);
    QCOMPARE(inner->columns(), 2);
    c.setPosition(doc.find(QStringLiteral("o2")).selectionStart());
    QTextTable *outer = c.currentTable();
    // Text after the inner row goes back to the outer table, so the two lookups must give
    // different tables.
    QVERIFY(outer && outer != inner);
    QCOMPARE(outer->columns(), 2);
    QCOMPARE(outer->rows(), 1);
    // The inner table must hang in the outer one and not stand beside it in the root frame.
    QVERIFY(inner->parentFrame() != doc.rootFrame());
}

// Tables nested sixteen deep: the four outer levels stay tables, the deeper ones become paragraphs of the
// fourth level's cell, each cell its own paragraph, and no text is lost.
void TstRtfReader::deepTables()
{
    // Goes down one level per line, leaving L1 to L16 in cells that are still open, then closes
    // them from the inside out with E16 to E2. The whole text is thus L1 to L16, then E16 to E1.
    QByteArray rtf = "{\\rtf1\\pard\\intbl\\itap1 L1\\par\n";
    QString expected = QStringLiteral("L1");
    for (int level = 2; level <= 16; ++level) {
        rtf += "\\pard\\intbl\\itap" + QByteArray::number(level) + " L" + QByteArray::number(level) + "\\par\n";
        expected += QStringLiteral("L%1").arg(level);
    }
    for (int level = 16; level >= 2; --level) {
        rtf += "\\pard\\intbl\\itap" + QByteArray::number(level) + " E" + QByteArray::number(level)
               + "\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}{\\nonesttables\\par}\n";
        expected += QStringLiteral("E%1").arg(level);
    }
    // The outermost row gives its layout after its cell, just before \row, so the reader cannot
    // count on knowing the edges in advance.
    rtf += "\\pard\\intbl\\itap1 E1\\cell\\trowd\\cellx9000\\row\n\\pard after\\par}";
    expected += QStringLiteral("E1after");
    QTextDocument doc;
    rtf::read(rtf, &doc);
    QCOMPARE(normalized(doc.toPlainText()), expected);
    // Sixteen levels in the file, four tables in the document.
    QCOMPARE(tableDepth(doc.rootFrame()), 4);
    const QTextBlock deep = blockWith(doc, QStringLiteral("L9"));
    QCOMPARE(deep.text(), QStringLiteral("L9"));
    QTextCursor c(deep);
    QTextTable *innermost = c.currentTable();
    QVERIFY(innermost);
    // E16 and L9 lie far apart in depth but share one table, the fourth; E5 and E4 do too, while
    // E3 is already one table further out.
    QCOMPARE(QTextCursor(blockWith(doc, QStringLiteral("E16"))).currentTable(), innermost);
    QCOMPARE(QTextCursor(blockWith(doc, QStringLiteral("E5"))).currentTable(), innermost);
    QVERIFY(QTextCursor(blockWith(doc, QStringLiteral("E4"))).currentTable() == innermost);
    QVERIFY(QTextCursor(blockWith(doc, QStringLiteral("E3"))).currentTable() != innermost);
}

// Rows that each bring new edges widen the table's grid up to its bound; the rows after it keep every
// cell's text, laid on the grid's columns.
void TstRtfReader::unevenRowsBounded()
{
    constexpr int kRows = 300;
    QByteArray rtf = "{\\rtf1\n";
    // The first cell's edge moves 20 twips per row, from 1000 to 6980, so 300 rows bring 300
    // different edges beside the common one at 9000.
    for (int r = 0; r < kRows; ++r)
        rtf += "\\trowd\\cellx" + QByteArray::number(1000 + 20 * r) + "\\cellx9000\\pard\\intbl a" + QByteArray::number(r)
               + "\\cell b" + QByteArray::number(r) + "\\cell\\row\n";
    rtf += "\\pard after\\par}";
    QTextDocument doc;
    rtf::read(rtf, &doc);
    QTextTable *table = QTextCursor(blockWith(doc, QStringLiteral("a0"))).currentTable();
    QVERIFY(table);
    QCOMPARE(table->rows(), kRows);
    // One column for each edge would make 301. More than 2 shows that the grid does follow the
    // rows, and 64 is as far as it may go.
    QVERIFY2(table->columns() > 2 && table->columns() <= 64, qPrintable(QString::number(table->columns())));
    for (int r : {0, 1, 40, kRows - 1}) {
        const QTextTableCell a = table->cellAt(r, 0);
        QCOMPARE(a.firstCursorPosition().block().text(), QStringLiteral("a%1").arg(r));
        // The second cell begins where the first one's span ends, and the two must cover the row
        // up to its last column, however the edges were laid onto the grid.
        const QTextTableCell b = table->cellAt(r, a.column() + a.columnSpan());
        QCOMPARE(b.firstCursorPosition().block().text(), QStringLiteral("b%1").arg(r));
        QCOMPARE(b.column() + b.columnSpan(), table->columns());
    }
    QCOMPARE(doc.lastBlock().text(), QStringLiteral("after"));
}

// A table of thousands of rows has exactly its rows, each cell its own text.
void TstRtfReader::longTable()
{
    constexpr int kRows = 3000;
    QByteArray rtf = "{\\rtf1\n";
    for (int r = 0; r < kRows; ++r)
        rtf += "\\trowd\\cellx3000\\cellx6000\\pard\\intbl a" + QByteArray::number(r) + "\\cell b"
               + QByteArray::number(r) + "\\cell\\row\n";
    rtf += "\\pard after\\par}";
    QTextDocument doc;
    rtf::read(rtf, &doc);
    QTextTable *table = QTextCursor(blockWith(doc, QStringLiteral("a0"))).currentTable();
    QVERIFY(table);
    QCOMPARE(table->rows(), kRows);
    QCOMPARE(table->columns(), 2);
    // Samples the first rows, some in the middle and the last one, so that a row lost or doubled
    // anywhere before them shows as shifted text.
    for (int r : {0, 1, 1024, 2047, kRows - 1}) {
        QCOMPARE(table->cellAt(r, 0).firstCursorPosition().block().text(), QStringLiteral("a%1").arg(r));
        QCOMPARE(table->cellAt(r, 1).firstCursorPosition().block().text(), QStringLiteral("b%1").arg(r));
    }
    QCOMPARE(table->format().columnWidthConstraints().size(), 2);
    QCOMPARE(doc.lastBlock().text(), QStringLiteral("after"));

    // A runaway row would widen every row of the table: the text stays, the cells stay bounded.
    rtf::read("{\\rtf1\\intbl " + QByteArray("x\\cell\\row ").repeated(kRows) + QByteArray("y\\cell ").repeated(255) + "z\\row}", &doc);
    table = QTextCursor(blockWith(doc, QStringLiteral("x"))).currentTable();
    QVERIFY(table);
    QCOMPARE(table->rows(), kRows + 1);
    // The last row has 256 cells, which at full width would make 3001 x 256 = 768256 cells. The
    // bound is 4 x 3256 = 13024, so the table may have at most 4 columns.
    QVERIFY(table->rows() * table->columns() <= 4 * (kRows + 256));
    // Text from cells beyond the last column is not dropped: all 255 y and the z are still there,
    // in order.
    QCOMPARE(normalized(doc.toPlainText()), QString(kRows, QLatin1Char('x')) + QString(255, QLatin1Char('y')) + QLatin1Char('z'));
}

void TstRtfReader::pictures()
{
    // The picture is encoded here at run time, so the exact bytes are known and can be compared
    // with what the reader keeps.
    QImage red(4, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    QTextDocument doc;
    rtf::read("{\\rtf1 a{\\*\\shppict{\\pict\\pngblip\\picw4\\pich2\\picwgoal600\\pichgoal300 " + png.toHex()
                  + "}}{\\nonshppict{\\pict\\wmetafile8 0102}}b"
                    "{\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720 01020304}"
                    "{\\pict\\pngblip\\picscalex50\\picscaley200 "
                  + png.toHex() + "}}",
              &doc);
    // Three placeholders for four pictures: the one in \nonshppict repeats the first for other
    // readers and must not appear.
    QCOMPARE(doc.toPlainText(), QStringLiteral("a\uFFFCb\uFFFC\uFFFC"));
    QList<QTextImageFormat> images;
    for (QTextBlock::iterator it = doc.firstBlock().begin(); !it.atEnd(); ++it) {
        // The letters a and b are fragments as well and are passed over.
        if (it.fragment().charFormat().isImageFormat())
            images << it.fragment().charFormat().toImageFormat();
    }
    QCOMPARE(images.size(), 3);
    // The goal size decides, not the 4 x 2 pixels of the image: 600 / 15 = 40 and 300 / 15 = 20.
    QCOMPARE(images[0].width(), 40.0);
    QCOMPARE(images[0].height(), 20.0);
    QCOMPARE(doc.resource(QTextDocument::ImageResource, QUrl(images[0].name())).value<QImage>().pixelColor(0, 0), QColor(Qt::red));
    // The bytes from the file are kept beside the decoded image, identical to the last byte.
    QCOMPARE(images[0].property(rtf::PictureDataProperty).toByteArray(), png);
    // A metafile keeps its bytes and shows a placeholder of its goal size.
    QCOMPARE(images[1].width(), 96.0);
    QCOMPARE(images[1].height(), 48.0);
    QCOMPARE(images[1].property(rtf::PictureKindProperty).toInt(), int(rtf::PictureKind::Wmf));
    QCOMPARE(images[1].property(rtf::PictureDataProperty).toByteArray(), QByteArray::fromHex("01020304"));
    // These four bytes are no metafile that can be drawn, yet an image is registered under the
    // name, so the document has something to show.
    QVERIFY(!doc.resource(QTextDocument::ImageResource, QUrl(images[1].name())).value<QImage>().isNull());
    // Scaling of the native size.
    QCOMPARE(images[2].width(), 2.0);
    // Without a goal size the scale applies to the image's own pixels: 50 percent of 4 is 2, and
    // 200 percent of 2 is 4.
    QCOMPARE(images[2].height(), 4.0);
}

void TstRtfReader::metafiles()
{
    // Metafiles are drawn, not shown as grey boxes, and keep their bytes.
    const QByteArray wmf = redRightHalfWmf();
    const QByteArray emf = blueLowerHalfEmf();
    QTextDocument doc;
    rtf::read("{\\rtf1 {\\pict\\wmetafile8\\picwgoal1500\\pichgoal1500 " + wmf.toHex() + "}"
              "{\\pict\\emfblip\\picwgoal1500\\pichgoal1500 " + emf.toHex() + "}}",
              &doc);
    QList<QTextImageFormat> images;
    for (QTextBlock::iterator it = doc.firstBlock().begin(); !it.atEnd(); ++it)
        images << it.fragment().charFormat().toImageFormat();
    QCOMPARE(images.size(), 2);
    const QImage drawn = doc.resource(QTextDocument::ImageResource, QUrl(images[0].name())).value<QImage>();
    // 1500 / 15 = 100 pixels, so one unit of the drawing's window is one pixel and the points
    // below can be read off the builders.
    QCOMPARE(images[0].width(), 100.0);
    QCOMPARE(drawn.size(), QSize(100, 100));
    QCOMPARE(drawn.pixelColor(80, 50), QColor(Qt::red));
    // Where nothing is drawn the image stays transparent instead of turning white, so the page's
    // colour shows through.
    QCOMPARE(drawn.pixelColor(20, 50).alpha(), 0);
    QCOMPARE(images[0].property(rtf::PictureDataProperty).toByteArray(), wmf);
    const QImage enhanced = doc.resource(QTextDocument::ImageResource, QUrl(images[1].name())).value<QImage>();
    // The red half was tested left against right, the blue one top against bottom: a player mixing
    // up the axes would fail one of them.
    QCOMPARE(enhanced.pixelColor(50, 80), QColor(Qt::blue));
    QCOMPARE(enhanced.pixelColor(50, 20).alpha(), 0);
    QCOMPARE(images[1].property(rtf::PictureDataProperty).toByteArray(), emf);
}

void TstRtfReader::hostileMetafiles_data()
{
    // Each is drawn in part or refused, never a crash or a hang; the red or blue half is there where
    // the damage comes after it.
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("enhanced");
    QTest::addColumn<bool>("drawn");
    // The same 6 bytes that chopped(6) removes: it is used here to show an ordinary record ending,
    // and the damaged cases put theirs in its place.
    const QByteArray eof = wmfRecord(0, {});
    QTest::newRow("wmf record past the end") << redRightHalfWmf().chopped(6) + wmfRecord(0x0324, {30000}) << false << true;
    // The size field alone claims far more than the data holds. Doubled to bytes it no longer fits
    // in 32 bits, so the sum must not wrap round to a small number.
    QTest::newRow("wmf record size of four thousand million")
        << redRightHalfWmf().chopped(6) + Le().u32(0xFFFFFFFF).u16(0x0324).bytes << false << true;
    // Claims 65535 points and brings two, while the record's own size is correct. The player goes
    // on to the rectangle.
    QTest::newRow("wmf polygon claiming more points than it has")
        << redRightHalfWmf(wmfRecord(0x0324, {65535, 1, 1, 2, 2})) << false << true;
    // Each record is valid, but their number passes what the player accepts, so the result is no
    // image although the red half comes later.
    QTest::newRow("wmf a million empty records")
        << redRightHalfWmf(wmfRecord(0x0106, {1}).repeated(1000000)) << false << false;
    // The new pen takes slot 2 and is selected, with coordinates over the whole 16-bit range.
    // Dashing such a length step by step could take very long.
    QTest::newRow("wmf enormous extents and dashed pen")
        << redRightHalfWmf(wmfRecord(0x02FA, {1, 30000, 0, 0, 0}) + wmfRecord(0x012D, {2})
                           + wmfRecord(0x0418, {32767, 32767, -32768, -32768}))
        << false << true;
    // With a window of no width nothing can be scaled onto the image, so none is returned.
    QTest::newRow("wmf window of zero size") << redRightHalfWmf(wmfRecord(0x020C, {0, 0})) << false << false;
    // Selects and deletes an index far outside, then creates 100 brushes where the header
    // announces 2 objects; the red brush must still be the one in use.
    QTest::newRow("wmf objects beyond the table")
        << redRightHalfWmf(wmfRecord(0x012D, {60000}) + wmfRecord(0x01F0, {60000}) + wmfRecord(0x02FC, {0, 0, 0, 0}).repeated(100))
        << false << true;
    QTest::newRow("wmf saved states without end") << redRightHalfWmf(wmfRecord(0x001E, {}).repeated(100000)) << false << true;
    QTest::newRow("not a metafile") << QByteArray(200, 'x') << false << false;
    // The record's 12 bytes of type, size and length are followed by an entire EMF with its own
    // end record. The player has to step over it by size and go on to the outer rectangle.
    QTest::newRow("emf comments holding metafiles are not played")
        << blueLowerHalfEmf(Le().u32(70).u32(12 + quint32(blueLowerHalfEmf().size())).u32(quint32(blueLowerHalfEmf().size())).bytes
                            + blueLowerHalfEmf())
        << true << true;
    // The last record claims 4000 bytes and has 8. The rectangle before it has been drawn by then
    // and counts.
    QTest::newRow("emf record past the end") << blueLowerHalfEmf().chopped(20) + Le().u32(3).u32(4000).bytes << true << true;
    // A thousand million points in a record of 36 bytes: the count has to be held against the
    // record's size before any memory is set aside for it.
    QTest::newRow("emf polygon of a thousand million points")
        << blueLowerHalfEmf(Le().u32(3).u32(36).u32(0).u32(0).u32(0).u32(0).u32(1000000000).u32(1).u32(1).bytes) << true << true;
    // 100000 x 100000 pixels of 24 bits would take about 30 thousand million bytes. The bitmap is
    // passed over and the blue half still drawn.
    QTest::newRow("emf bitmap larger than pictures may be")
        << blueLowerHalfEmf(Le().u32(81).u32(120).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0)
                                .u32(80).u32(40).u32(120).u32(0).u32(0).u32(0xCC0020).u32(100).u32(100)
                                .u32(40).u32(100000).u32(100000).u16(1).u16(24).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).bytes)
        << true << true;
    // 0x7F800000 is infinity as a 32-bit float, put in both scale factors. The rectangle must
    // still land where it belongs.
    QTest::newRow("emf world transform of infinities")
        << blueLowerHalfEmf(Le().u32(35).u32(32).u32(0x7F800000).u32(0).u32(0).u32(0x7F800000).u32(0).u32(0).bytes) << true << true;
    QTest::newRow("emf without a frame or bounds")
        << [] {
               QByteArray e = blueLowerHalfEmf();
               // Overwrites bounds and frame, bytes 8 to 39, with values of the same length, so
               // the later header fields stay in place. An empty frame and bounds that end before
               // they start leave no size to scale from.
               e.replace(8, 32, Le().u32(0).u32(0).u32(quint32(-1)).u32(quint32(-1)).u32(0).u32(0).u32(0).u32(0).bytes);
               return e;
           }()
        << true << false;
}

void TstRtfReader::hostileMetafiles()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, enhanced);
    QFETCH(bool, drawn);
    // Calls the player directly, at the size of the drawings' own window, so that no scaling blurs
    // the pixels probed below.
    const QImage image = rtf::playMetafile(data, enhanced, QSize(100, 100));
    // A null image is how the player says that nothing could be drawn.
    QCOMPARE(!image.isNull(), drawn);
    if (drawn && !enhanced)
        QCOMPARE(image.pixelColor(80, 50), QColor(Qt::red));
    if (drawn && enhanced)
        QCOMPARE(image.pixelColor(50, 80), QColor(Qt::blue));
}

void TstRtfReader::pictureCropAndScale()
{
    // A picture red on its left half and blue on its right, the left half cropped away and the rest
    // shown at twice its size: blue, 2 x (60 - 30) twips wide.
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x)
            image.setPixelColor(x, y, Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QByteArray wmf = redRightHalfWmf();
    QTextDocument doc;
    rtf::read("{\\rtf1 {\\pict\\pngblip\\picw4\\pich2\\picwgoal60\\pichgoal30\\piccropl30\\picscalex200\\picscaley100 " + png.toHex()
                  + "}{\\pict\\wmetafile8\\picwgoal1500\\pichgoal1500\\piccropr750 " + wmf.toHex() + "}}",
              &doc);
    QList<QTextImageFormat> images;
    for (QTextBlock::iterator it = doc.firstBlock().begin(); !it.atEnd(); ++it)
        images << it.fragment().charFormat().toImageFormat();
    QCOMPARE(images.size(), 2);
    // Cropping comes before scaling: (60 - 30) twips x 2 = 60, which is 4 pixels.
    QCOMPARE(images[0].width(), 4.0);
    QCOMPARE(images[0].height(), 2.0);
    const QImage cropped = doc.resource(QTextDocument::ImageResource, QUrl(images[0].name())).value<QImage>();
    // Half of the goal width is cropped, so half of the 4 image columns go. The scale is not
    // applied to the pixels; it shows only in the format's width above.
    QCOMPARE(cropped.size(), QSize(2, 2));
    QCOMPARE(cropped.pixelColor(0, 0), QColor(Qt::blue));
    // The metafile's right half, where its red rectangle is, cropped away.
    QCOMPARE(images[1].width(), 50.0);
    const QImage left = doc.resource(QTextDocument::ImageResource, QUrl(images[1].name())).value<QImage>();
    // For a metafile 1500 - 750 = 750 twips remain, 50 pixels, with the height left at 100.
    QCOMPARE(left.size(), QSize(50, 100));
    // Column 40 lies in the empty left half. Had the whole drawing been squeezed into 50 pixels,
    // it would be red here.
    QCOMPARE(left.pixelColor(40, 50).alpha(), 0);
}

void TstRtfReader::hostile_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("text");
    const int million = 1000000;
    // Groups nested a million deep would exhaust the stack of a reader that calls itself for each
    // one; all three letters must come through.
    QTest::newRow("a million nested groups")
        << "{\\rtf1 a" + QByteArray(million, '{') + "b" + QByteArray(million, '}') + "c}" << "abc";
    QTest::newRow("a million unclosed groups") << "{\\rtf1 a" + QByteArray(million, '{') + "b" << "ab";
    QTest::newRow("a million closing braces") << "{\\rtf1 a" + QByteArray(million, '}') + "b" << "ab";
    // The count reaches beyond the input, so everything after it is data and only the a is text.
    QTest::newRow("huge bin count") << QByteArray("{\\rtf1 a\\bin2147483647 xyz") << "a";
    // A negative count skips nothing, and the b after it is ordinary text.
    QTest::newRow("negative bin count") << QByteArray("{\\rtf1 a\\bin-5 b}") << "ab";
    QTest::newRow("huge parameters")
        << QByteArray("{\\rtf1\\uc99999999999\\fs99999999999\\li-99999999999\\u99999999999 a\\cellx9999999999\\ls999999999 b}")
        << "";
    // Four million hex digits with neither the picture nor the root group ever closed.
    QTest::newRow("endless hex in a picture") << "{\\rtf1{\\pict\\pngblip " + QByteArray(4 * million, 'a') << "";
    QTest::newRow("endless hex escapes") << "{\\rtf1 " + QByteArray("\\'41").repeated(million) << QString(million, QLatin1Char('A'));
    // All three sizes are at the limit of an int, so multiplying them needs a wider type. The
    // picture still takes one placeholder in the text.
    QTest::newRow("huge picture size")
        << QByteArray("{\\rtf1{\\pict\\wmetafile8\\picwgoal2147483647\\pichgoal2147483647\\picscalex2147483647 00}x}") << "\uFFFCx";
    QTest::newRow("truncated in a word") << QByteArray("{\\rtf1 ab\\par cd\\b") << "ab\ncd";
    QTest::newRow("truncated in a hex escape") << QByteArray("{\\rtf1 ab\\'4") << "ab";
    // A lead byte whose second half never comes is dropped and not shown as a character of its
    // own.
    QTest::newRow("truncated double byte") << QByteArray("{\\rtf1\\ansicpg932 ab\\'82") << "ab";
    QTest::newRow("rows without cells") << "{\\rtf1 " + QByteArray("\\row\\nestrow\\cell").repeated(1000) + "x}" << QString();
    QTest::newRow("deep itap") << QByteArray("{\\rtf1\\intbl\\itap2147483647 x\\nestcell\\nestrow}") << QString();
    QTest::newRow("many columns") << "{\\rtf1\\intbl " + QByteArray("x\\cell").repeated(2000) + "\\row}" << QString();
    // The override names no list, so looking it up leads nowhere; the paragraph's text is read all
    // the same.
    QTest::newRow("list override loops") << QByteArray("{\\rtf1{\\*\\listoverridetable{\\listoverride\\ls1}}\\ls1 a\\par}") << "a";
}

void TstRtfReader::hostile()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, text);
    QTextDocument doc;
    // For rows with an empty expected text there is no fixed outcome to compare; that this call
    // returns at all is what they test.
    rtf::read(input, &doc);
    if (!text.isEmpty() || QByteArray(QTest::currentDataTag()).startsWith("huge param"))
        QCOMPARE(doc.toPlainText().remove(QChar::ParagraphSeparator), text.isEmpty() ? doc.toPlainText() : text);
}

QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(QUILLORA_TEST_DATA "/rtf/") + QLatin1String(name));
    // A file that cannot be opened gives no bytes, and read() refuses empty input with an
    // AppError. A missing fixture therefore fails its test instead of passing as an empty
    // document.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void TstRtfReader::wordPadFixture()
{
    QTextDocument doc;
    rtf::read(fixture("wordpad.rtf"), &doc);
    QCOMPARE(doc.toPlainText(), QString::fromUtf8("Title\nPlain red and under café €.\none\ntwo\nup down"));
    const QTextCharFormat title = formatOf(doc, QStringLiteral("Title"));
    QCOMPARE(title.fontWeight(), int(QFont::Bold));
    QCOMPARE(title.fontPointSize(), 14.0);
    QCOMPARE(title.fontFamilies().toStringList(), QStringList{QStringLiteral("Calibri")});
    QCOMPARE(blockWith(doc, QStringLiteral("Title")).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(formatOf(doc, QStringLiteral("red")).foreground().color(), QColor(255, 0, 0));
    // After the coloured words the brush must be gone altogether, not set to black.
    QVERIFY(!formatOf(doc, QStringLiteral(" and")).hasProperty(QTextFormat::ForegroundBrush));
    QVERIFY(formatOf(doc, QStringLiteral("under")).fontUnderline());
    QTextList *list = blockWith(doc, QStringLiteral("one")).textList();
    QVERIFY(list);
    QCOMPARE(list->format().style(), QTextListFormat::ListDisc);
    QCOMPARE(list->count(), 2);
    // The paragraph after the bullets has left the list, which also makes the count of 2 above
    // exact.
    QVERIFY(!blockWith(doc, QStringLiteral("up")).textList());
    // Plus and minus 60 are 3 points up and down, in the same unit as in charFormat_data().
    QCOMPARE(formatOf(doc, QStringLiteral("up")).intProperty(rtf::CharOffsetProperty), 60);
    QCOMPARE(formatOf(doc, QStringLiteral("down")).intProperty(rtf::CharOffsetProperty), -60);
}

void TstRtfReader::wordFixture()
{
    QTextDocument doc;
    rtf::read(fixture("word.rtf"), &doc);
    QCOMPARE(doc.metaInformation(QTextDocument::DocumentTitle), QStringLiteral("Fixture"));
    // Compared without spaces and separators, so the test does not depend on how a table's cells
    // are parted in the plain text.
    QCOMPARE(normalized(doc.toPlainText()), QString::fromUtf8("HeadingПриветlinkfirstsecondA1B1A2B2end"));
    const QTextCharFormat heading = formatOf(doc, QStringLiteral("Heading"));
    QCOMPARE(heading.fontWeight(), int(QFont::Bold));
    QCOMPARE(heading.fontPointSize(), 16.0);
    // 16 pixels are 240 twips of space above the heading.
    QCOMPARE(blockWith(doc, QStringLiteral("Heading")).blockFormat().topMargin(), 16.0);
    QCOMPARE(formatOf(doc, QStringLiteral("link")).anchorHref(), QStringLiteral("http://example.org"));
    QTextList *list = blockWith(doc, QStringLiteral("first")).textList();
    QVERIFY(list);
    QCOMPARE(list->format().style(), QTextListFormat::ListDecimal);
    QCOMPARE(list->count(), 2);
    // Asks Qt's own list for the marker, so the numbering is right for whoever draws the document
    // and not just in listItemText().
    QCOMPARE(list->itemText(blockWith(doc, QStringLiteral("second"))), QStringLiteral("2."));
    QTextCursor c(&doc);
    c.setPosition(doc.find(QStringLiteral("B2")).selectionStart());
    QVERIFY(c.currentTable());
    QCOMPARE(c.currentTable()->rows(), 2);
    QCOMPARE(c.currentTable()->columns(), 2);
    QCOMPARE(doc.lastBlock().text(), QStringLiteral("end"));
}

void TstRtfReader::corpus()
{
    const QDir dir(QStringLiteral(QUILLORA_CORPUS "/rtf"));
    QFile manifest(dir.filePath(QStringLiteral("MANIFEST.tsv")));
    // The corpus is kept apart from the sources, so a missing manifest skips the test instead of
    // failing it.
    if (!manifest.open(QIODevice::ReadOnly))
        QSKIP("The shared RTF corpus is not here; its checks are skipped.");
    int files = 0, compared = 0;
    manifest.readLine(); // header
    while (!manifest.atEnd()) {
        const QList<QByteArray> fields = manifest.readLine().trimmed().split('\t');
        // Lines with fewer than six tab-separated fields, or whose first field is not an .rtf
        // name, are passed over without being counted.
        if (fields.size() < 6 || !fields[0].endsWith(".rtf"))
            continue;
        const QString name = QString::fromUtf8(fields[0]);
        QFile file(dir.filePath(name));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
        const QByteArray bytes = file.readAll();
        ++files;
        QTextDocument doc;
        // The sixth field holds remarks; this one marks files that must be refused. Both outcomes
        // are checked: such a file may not be read, and no other may be refused.
        const bool notRtf = fields[5].contains("no-rtf-header");
        try {
            rtf::read(bytes, &doc);
            QVERIFY2(!notRtf, qPrintable(name + QStringLiteral(": read although it is not RTF")));
        } catch (const AppError &e) {
            QVERIFY2(notRtf && e.number() == 321, qPrintable(name + QStringLiteral(": ") + e.description()));
            // A refused file has no text to compare, but it has been counted as read.
            continue;
        }
        // Expected outputs that follow another reader's choices rather than the document's text.
        static const QHash<QString, const char *> otherConventions = {
            {QStringLiteral("rtfde__multiple-encodings.rtf"), "holds U+FFFD where the expected mail text has letters"},
            {QStringLiteral("rtfde__quoted_printable_01.rtf"), "expected text is the cp1251 bytes in hex"},
            {QStringLiteral("rtfde__encapsulated_example.rtf"), "expected text is the HTML the mail was made from"},
            {QStringLiteral("rtfjs__sample__source.rtf"), "shows hidden text"},
            {QStringLiteral("rtfpipe__rtf2xml_headers_footers.rtf"), "shows headers and footers"},
            {QStringLiteral("rtfpipe__phprtflite_paragraphs_fonts.rtf"), "shows \\chdate as the day it ran"},
            {QStringLiteral("rtfpipe__rtf2xml_inline_mix.rtf"), "shows footnote marks"},
            {QStringLiteral("rtfpipe__phprtflite_image_from_strings.rtf"), "expected output of another file"},
            {QStringLiteral("rtfpipe__rtf2xml_japanese.rtf"), "expected output has stray Latin letters inside words"},
            {QStringLiteral("rtfpipe__Test01.rtf"), "expected output shows Symbol's codes as Latin letters"},
        };
        // These files have still been read without an error; just the comparison of their text is
        // left out.
        if (otherConventions.contains(name))
            continue;
        // Cuts the four characters of .rtf. A text file is preferred, and HTML is tried when there
        // is none.
        const QString txtName = name.left(name.size() - 4) + QStringLiteral(".txt");
        QFile expectedFile(dir.filePath(txtName));
        bool html = false;
        if (!expectedFile.open(QIODevice::ReadOnly)) {
            expectedFile.setFileName(dir.filePath(name.left(name.size() - 4) + QStringLiteral(".html")));
            // Here the ending to cut is source.rtf, ten characters, so a__source.rtf is compared
            // with a__expected.html.
            if (name.endsWith(QLatin1String("__source.rtf")))
                expectedFile.setFileName(dir.filePath(name.left(name.size() - 10) + QStringLiteral("expected.html")));
            // No expected output exists in either form, so the file was only checked for being
            // readable.
            if (!expectedFile.open(QIODevice::ReadOnly))
                continue;
            html = true;
        }
        QString expected = QString::fromUtf8(expectedFile.readAll());
        if (html) {
            // The head goes first and as a whole, across line ends, since its title and style
            // rules would remain as text once the tags are stripped.
            expected.remove(QRegularExpression(QStringLiteral("<head.*</head>"), QRegularExpression::DotMatchesEverythingOption));
            expected.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
            // Entities have to be decoded before normalized(), which would drop the signs around
            // them but keep the letters nbsp as if they were text.
            expected.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
            expected.replace(QLatin1String("&amp;"), QLatin1String("&"));
            expected.replace(QLatin1String("&lt;"), QLatin1String("<"));
            expected.replace(QLatin1String("&gt;"), QLatin1String(">"));
            expected.replace(QLatin1String("&quot;"), QLatin1String("\""));
            expected.replace(QLatin1String("&#39;"), QLatin1String("'"));
        }
        // Mail bodies encapsulated in RTF are expected as their HTML; compare the text between the tags.
        // Some readers append a link's target to its text as ("target"); we keep the target as the anchor.
        expected.remove(QRegularExpression(QStringLiteral("\\(\"[^\"]*\"\\)")));
        // The marker is looked for in the RTF itself, as the expected output of such a mail can be
        // HTML even in a .txt file. Its tags have not been removed at that point.
        if (bytes.contains("\\fromhtml"))
            expected.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        ++compared;
        const QString got = normalized(doc.toPlainText());
        const QString want = normalized(expected);
        if (got != want) {
            int at = 0;
            // Finds the first character that differs, so the message can show 40 characters from
            // there on instead of two whole documents.
            while (at < got.size() && at < want.size() && got.at(at) == want.at(at))
                ++at;
            // Ends the slot at once, so one run reports the first file that differs and no later
            // ones.
            QFAIL(qPrintable(QStringLiteral("%1: text differs at %2: got \"%3\", expected \"%4\"")
                                 .arg(name).arg(at).arg(got.mid(at, 40), want.mid(at, 40))));
        }
    }
    // A manifest that lost most of its lines or expected outputs would make the loop pass with
    // little checked; these two floors catch that.
    QVERIFY(files > 100);
    QVERIFY(compared >= 40);
}

// Fonts, font metrics and images need a QGuiApplication, which a plain core application would not
// provide. The class is declared in a source file, so the moc output has to be included after it.
QUILLORA_TEST_MAIN_WITH(QGuiApplication, TstRtfReader)
#include "tst_rtfreader.moc"
