/*
 * Checks that rich text survives a trip through RTF: a document is built in code or read from RTF,
 * written to bytes, read into a second document and written again. Most tests then compare on two
 * levels, a text summary of both documents and the bytes of both writes. Helpers in the anonymous
 * namespace turn formats, tables and kept file parts into plain strings, so a failed comparison
 * shows what differs. Data slots supply the rows that the slot of the same name fetches one at a
 * time. Tests that edit a document between reading and writing check which bytes stay tied to the
 * file and which are made anew. The last two tests run the same cycle over directories of files.
 */
#include "TestEnv.h"

#include "AppError.h"
#include "rtf/ListMarker.h"
#include "rtf/RtfKept.h"
#include "rtf/RtfProperties.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

#include <functional>

namespace {

using Builder = std::function<void(QTextDocument &)>;

// Kept bytes by size and hash: equal when the bytes are.
QString keptSummary(const QTextFormat &f)
{
    // The parts are gathered in a fixed order, first the listed properties and then the field
    // keys, so two formats that hold the same bytes give the same string whatever order their
    // properties were set in.
    QStringList kept;
    for (const int property : {int(rtf::KeptBeforeProperty), int(rtf::FootnoteProperty), int(rtf::KeptObjectProperty),
                               int(rtf::KeptEndProperty), int(rtf::SectionBreakProperty)}) {
        // Presence is tested, not emptiness: a property that holds no bytes still adds an entry of
        // size 0 and so differs from a property that is not set.
        if (f.hasProperty(property)) {
            const QByteArray bytes = f.property(property).toByteArray();
            // The number after "k" is the property's distance from KeptBeforeProperty, which tells
            // the kinds apart. Kept bytes can be very long, so size and hash stand in for them.
            // The hashes are compared within one run and need not be stable between runs.
            kept << QStringLiteral("k%1:%2:%3").arg(property - rtf::KeptBeforeProperty).arg(bytes.size()).arg(qHash(bytes));
        }
    }
    // Keys are taken in list order, so the same fields in another nesting or sequence give another
    // string.
    for (const QByteArray &key : f.property(rtf::FieldsProperty).value<QByteArrayList>())
        kept << QStringLiteral("field:%1:%2").arg(key.size()).arg(qHash(key));
    return kept.join(QLatin1Char(' '));
}

// Describes one run of text or one picture. What a run leaves unset is filled from the document's
// default font, because a written file names a font and size even where the built document had
// none. The first document would otherwise show gaps where the second shows values.
QString charSummary(const QTextDocument &doc, const QTextCharFormat &f)
{
    if (f.isImageFormat()) {
        const QTextImageFormat img = f.toImageFormat();
        // The picture is fetched through its name, but the name is left out of the result: two
        // documents may name the same picture differently and still compare equal.
        const QImage image = doc.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>();
        // Pictures without their file bytes are written as PNG; those with them keep them, and what shows
        // for a metafile is a placeholder.
        const int kind = img.intProperty(rtf::PictureKindProperty);
        // Kinds up to Dib are compared by the colour of their first pixel, later kinds by their
        // own bytes in hex. Those later ones must come back byte for byte, while the image shown
        // for them is not compared.
        const bool bitmap = kind <= int(rtf::PictureKind::Dib);
        return QStringLiteral("img %1x%2 %3 %4 %5")
            .arg(img.width()).arg(img.height())
            .arg(bitmap ? QString() : QString::fromLatin1(img.property(rtf::PictureDataProperty).toByteArray().toHex()))
            .arg(bitmap && !image.isNull() ? image.pixelColor(0, 0).name() : QString(), keptSummary(f));
    }
    // Just the first family counts; fallback families after it are not part of the comparison.
    const QStringList families = f.fontFamilies().toStringList();
    // A missing property reads as 0, the same as no offset. Worked through: 55 gives (55 + 5) / 10
    // = 6, and the 60 twips of six half points give 65 / 10 = 6 as well. For -55 the nudge is -5,
    // giving -60 / 10 = -6; integer division cuts towards zero, so the nudge has to carry the
    // offset's sign.
    const int offset = f.intProperty(rtf::CharOffsetProperty);
    // Each attribute has its fixed place between commas and is left empty when off, so a lost
    // attribute can't be taken for its neighbour. Weight is cut down to bold or not bold. Colours
    // are listed only when the property is set, so text with an explicit black differs from text
    // with no colour of its own.
    return QStringList{
        families.isEmpty() ? doc.defaultFont().family() : families.first(),
        QString::number(f.fontPointSize() > 0 ? f.fontPointSize() : doc.defaultFont().pointSizeF()),
        f.fontWeight() >= QFont::DemiBold ? QStringLiteral("b") : QString(),
        f.fontItalic() ? QStringLiteral("i") : QString(),
        QString::number(f.underlineStyle()),
        f.fontStrikeOut() ? QStringLiteral("s") : QString(),
        f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name() : QString(),
        f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color().name() : QString(),
        QString::number(f.verticalAlignment()),
        // \up and \dn count half points: an offset comes back to within 5 twips, with its sign.
        offset ? QString::number((offset + (offset > 0 ? 5 : -5)) / 10) : QString(),
        QString::number(f.fontCapitalization()),
        f.anchorHref(),
        keptSummary(f),
        f.hasProperty(rtf::SymbolFontProperty)
            ? f.stringProperty(rtf::SymbolFontProperty) + QLatin1Char('#') + QString::number(f.intProperty(rtf::SymbolFontNumberProperty))
            : QString(),
    }.join(QLatin1Char(','));
}

// A cell's borders as drawn (its own, else the table's), shading, vertical alignment, span and row height.
QString cellSummary(const QTextTable &table, const QTextTableCell &cell)
{
    // Borders are resolved side by side: a cell may set one edge itself and take the other three
    // from the table, as a grid cell in a file often does.
    const QTextTableCellFormat f = cell.format().toTableCellFormat();
    QStringList sides;
    // One row per side, in the order top, left, bottom, right; each row holds the width, style and
    // brush property of that side.
    const int props[][3] = {{QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellTopBorderBrush},
                            {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle, QTextFormat::TableCellLeftBorderBrush},
                            {QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle, QTextFormat::TableCellBottomBorderBrush},
                            {QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle, QTextFormat::TableCellRightBorderBrush}};
    // A side of zero width and a side with the style None both become "-", since neither draws a
    // line. A border of 2 pixels is listed as 30, at fifteen twips to the pixel.
    for (const auto &side : props) {
        const bool own = f.hasProperty(side[0]);
        const double width = own ? f.doubleProperty(side[0]) : table.format().border();
        // A cell that gives a width but no style is counted as solid, so leaving the style out and
        // stating solid compare equal.
        const int style = own ? (f.hasProperty(side[1]) ? f.intProperty(side[1]) : int(QTextFrameFormat::BorderStyle_Solid))
                              : int(table.format().borderStyle());
        const QColor color = own ? f.brushProperty(side[2]).color() : table.format().borderBrush().color();
        // Widths go through whole twips: a thin border comes back within a fifteenth of a pixel.
        sides << (width > 0 && style != QTextFrameFormat::BorderStyle_None
                      ? QStringLiteral("%1/%2/%3").arg(qRound(width * 15)).arg(style).arg(color.name())
                      : QStringLiteral("-"));
    }
    // Spans are listed as rows by columns. The row height is a property of the cell format, 0 when
    // it is not set. The closing space separates this part from the paragraph part that summary()
    // adds.
    return QStringLiteral("[cell %1 bg %2 valign %3 span %4x%5 height %6] ")
        .arg(sides.join(QLatin1Char(' ')))
        .arg(f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color().name() : QString())
        .arg(int(f.verticalAlignment()))
        .arg(cell.rowSpan()).arg(cell.columnSpan())
        .arg(f.intProperty(rtf::RowHeightProperty));
}

// Everything a round trip must keep, one line per block.
QString summary(const QTextDocument &doc)
{
    // The result has one line per block, so corpus() can split it at line breaks and report the
    // first block that differs.
    QStringList lines;
    // Lists are numbered by first appearance. Two documents have different QTextList objects, so a
    // pointer can't be compared, but "list#0" and "list#1" still show which paragraphs belong
    // together.
    QList<QTextList *> lists;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QString line;
        QTextCursor c(b);
        // currentTable() gives the innermost table around the block, so a paragraph in a nested
        // table is described by the inner table's cell; the outer one shows only through the
        // depth.
        if (QTextTable *t = c.currentTable()) {
            const QTextTableCell cell = t->cellAt(c);
            QStringList widths;
            for (const QTextLength &w : t->format().columnWidthConstraints())
                widths << QString::number(w.rawValue());
            // Five values are filled in here and %6 is left open for the depth, which the arg()
            // call after the loop puts in. That call has to come before the cell and paragraph
            // parts are appended.
            line += QStringLiteral("[table %1x%2 widths %3 cell %4,%5 depth %6] ")
                        .arg(t->rows()).arg(t->columns())
                        .arg(widths.join(QLatin1Char('/')))
                        .arg(cell.row()).arg(cell.column());
            // Counts the tables from this one outwards to the root frame: 1 for a plain table, 2
            // for a table in another table's cell. Frames that are not tables are passed over
            // without counting.
            int depth = 0;
            for (QTextFrame *f = t; f && f != doc.rootFrame(); f = f->parentFrame())
                depth += qobject_cast<QTextTable *>(f) ? 1 : 0;
            line = line.arg(depth) + cellSummary(*t, cell);
        }
        const QTextBlockFormat bf = b.blockFormat();
        // The first-line indent of a list item is put down as 0, so it is not compared here. Tab
        // stops are only counted; their positions and kinds are covered by the comparison of
        // bytes, since a changed stop would change the second write.
        line += QStringLiteral("align=%1 l=%2 r=%3 ti=%4 t=%5 bm=%6 lh=%7/%8 tabs=%9 pb=%10 ")
                    .arg(int(bf.alignment() & Qt::AlignHorizontal_Mask))
                    .arg(bf.leftMargin()).arg(bf.rightMargin()).arg(b.textList() ? 0.0 : bf.textIndent())
                    .arg(bf.topMargin()).arg(bf.bottomMargin())
                    .arg(bf.lineHeightType()).arg(bf.lineHeight())
                    .arg(bf.tabPositions().size())
                    .arg(int(bf.pageBreakPolicy()))
              + keptSummary(bf) + QLatin1Char(' ');
        if (QTextList *list = b.textList()) {
            if (!lists.contains(list))
                lists.append(list);
            // Besides style and indent the marker is listed as shown, which covers what the style
            // alone does not tell, such as the first number or the text around a number.
            line += QStringLiteral("list#%1 style=%2 indent=%3 marker=%4 ")
                        .arg(lists.indexOf(list)).arg(int(list->format().style())).arg(list->format().indent())
                        .arg(rtf::listItemText(b));
        }
        // Each stretch of one character format becomes "<text|format>". Text that comes back the
        // same but cut into different runs therefore fails the comparison. An empty paragraph adds
        // nothing here and has only its paragraph part.
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it)
            line += QLatin1Char('<') + it.fragment().text() + QLatin1Char('|') + charSummary(doc, it.fragment().charFormat()) + QLatin1Char('>');
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

// Gives a test run an explicit font, Arial 11, so that rows differ only in the property under
// test. The callback runs last and can replace the base values, as the "big" and "mono" runs do
// with size and family.
QTextCharFormat fmt(const std::function<void(QTextCharFormat &)> &set)
{
    QTextCharFormat f;
    f.setFontFamilies(QStringList{QStringLiteral("Arial")});
    f.setFontPointSize(11);
    set(f);
    return f;
}

// What a round trip keeps of the file around its text: the same, but that the tables may have grown by
// the fonts and colours the writer adds after the file's own.
QString compareKept(const QTextDocument &first, const QTextDocument &second)
{
    // Returns an empty string on a match and otherwise the name of the first part that differs.
    // The arguments are not interchangeable: the first is the document read from the original
    // input, the second the one read from what was written.
    const rtf::KeptDocumentPtr a = rtf::keptDocument(&first), b = rtf::keptDocument(&second);
    // Both documents must carry kept data, so this suits documents that came out of the reader,
    // not ones built in code.
    if (!a || !b)
        return QStringLiteral("nothing kept");
    if (a->styleSheet != b->styleSheet)
        return QStringLiteral("stylesheet");
    // An info group is compared only if the first document had one; one that appears only in the
    // second is accepted.
    if (!a->info.isEmpty() && a->info != b->info)
        return QStringLiteral("info");
    // The message is cut to 200 bytes of each prolog, enough to see the place without flooding the
    // log.
    if (a->prolog != b->prolog)
        return QStringLiteral("prolog: %1 / %2").arg(QString::fromLatin1(a->prolog.left(200)), QString::fromLatin1(b->prolog.left(200)));
    if (a->codePage != b->codePage)
        return QStringLiteral("code page");
    // A prefix is asked for rather than equality. Colours are referred to by their position in the
    // table, so entries may be added at the end, but a change ahead of them would shift the
    // numbers that kept bytes use.
    if (!b->fontTable.startsWith(a->fontTable) || !b->colorTable.startsWith(a->colorTable))
        return QStringLiteral("tables");
    return QString();
}

// A table's rows as laid on its columns: each cell's text, first column and span ("A@0+2"), the
// places past a shorter row's end left out; rows joined by '|'.
QTextTable *firstTable(const QTextDocument &doc)
{
    // Null when no block lies in a table. The table belongs to the document, so the pointer is
    // good only while that document lives and keeps the table.
    QTextTable *table = nullptr;
    for (QTextBlock b = doc.begin(); b.isValid() && !table; b = b.next())
        table = QTextCursor(b).currentTable();
    return table;
}

// In "A@0+2 B@2+2" cell A starts in column 0 and covers two columns, and B starts in column 2 and
// covers two. Writing the start and the span shows how cells of different rows share one column
// grid.
QString tableLayout(const QTextDocument &doc)
{
    QTextTable *table = firstTable(doc);
    if (!table)
        return QStringLiteral("no table");
    QStringList rows;
    for (int r = 0; r < table->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // cellAt() gives the same cell for each place it covers, so only the place where it
            // starts is listed. With A over columns 0 and 1, the cell found at column 1 reports
            // column 0 and is skipped; the rows below a cell merged down are skipped the same way.
            // Filler cells stand for places that the row of the file does not have.
            if (cell.row() != r || cell.column() != c || cell.format().boolProperty(rtf::GridFillerProperty))
                continue;
            QString text;
            // The paragraphs of a cell are joined without a separator, as the tests give each cell
            // a single short text.
            for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it)
                text += it.currentBlock().text();
            cells << QStringLiteral("%1@%2+%3").arg(text).arg(c).arg(cell.columnSpan());
        }
        rows << cells.join(QLatin1Char(' '));
    }
    return rows.join(QLatin1Char('|'));
}

// The \cellx edges the writer gave each row, rows joined by '|'.
QString writtenEdges(const QByteArray &rtf)
{
    // Works on the written bytes, not on a document read back, so it shows what the file itself
    // says about each row.
    QStringList rows;
    // The lazy match ends at the nearest \\row, which keeps each row apart, and the word boundary
    // stops a longer control word that begins with "row" from ending it. The dot must match line
    // breaks because a written row can run over several lines.
    static const QRegularExpression row(QStringLiteral("\\\\trowd(.*?)\\\\row\\b"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression edge(QStringLiteral("\\\\cellx(\\d+)"));
    // The loop has no step of its own: next() in the body moves to the following row, and the same
    // pattern is used for the edges inside it.
    for (auto m = row.globalMatch(QString::fromLatin1(rtf)); m.hasNext();) {
        QStringList edges;
        for (auto e = edge.globalMatch(m.next().captured(1)); e.hasNext();)
            edges << e.next().captured(1);
        rows << edges.join(QLatin1Char(' '));
    }
    return rows.join(QLatin1Char('|'));
}

QByteArray pngOf(QColor color)
{
    // A small picture in a single colour, so the one pixel that charSummary() looks at stands for
    // the whole. Its 3 by 2 pixels differ from the size it is shown at, which keeps the two sizes
    // apart in the test.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(color);
    QByteArray png;
    // The buffer writes into the byte array it was given, so the array must outlive it; both are
    // local and the finished array is returned.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

// Lets a Builder travel in a QTest data column. The macro has to stand at global scope, which is
// why it comes after the anonymous namespace closes and before the column is added.
Q_DECLARE_METATYPE(Builder)

class TstRtfRoundTrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs the private slots as tests in the order of declaration. A slot ending in _data is
    // run first to fill the table, and the slot it is named after then runs once for each row.
    void roundTrip_data();
    void roundTrip();
    void writerOutput();
    void charOffsets();
    void keptGroups_data();
    void keptGroups();
    void editsBesideKeptGroups();
    void newFontBesideTheHighestNumber();
    void symbolRuns();
    void symbolRunsElsewhere();
    void fileLists();
    void listNumbers();
    void unevenRows_data();
    void unevenRows();
    void tableIndent_data();
    void tableIndent();
    void typedPastShortRow();
    void hostileKeptGroups_data();
    void hostileKeptGroups();
    void corpus();
    void fuzzFindings();
};

void TstRtfRoundTrip::roundTrip_data()
{
    // A row holds a function, not a document, so roundTrip() builds a fresh document for each row
    // and no state passes between them.
    QTest::addColumn<Builder>("build");

    // Even an empty document has one block, so its summary is one line and not an empty string.
    QTest::newRow("empty document") << Builder([](QTextDocument &) {});
    // The text makes four paragraphs, with an empty one in the middle and another after the last
    // line break. Both empty ones must come back, neither dropped nor doubled.
    QTest::newRow("paragraphs with empty ones") << Builder([](QTextDocument &d) {
        d.setPlainText(QStringLiteral("first\n\nthird\n"));
    });
    // Mixes characters that RTF must escape, characters inside and outside Windows-1252, one that
    // needs two UTF-16 units, and special spaces and hyphens. The line separator breaks the line
    // but not the paragraph, so it must not come back as a new block.
    QTest::newRow("awkward characters") << Builder([](QTextDocument &d) {
        QTextCursor c(&d);
        c.insertText(QString::fromUtf8("braces {x} back\\slash tab\there é€“ Ж 日本 😀 nbsp\u00a0soft\u00adnb\u2011 "));
        c.insertText(QString(QChar::LineSeparator) + QStringLiteral("after line"));
    });
    QTest::newRow("escaped characters at every place of a plain stretch") << Builder([](QTextDocument &d) {
        // The writer copies plain ASCII in blocks of eight; each kind of escape at each offset of one.
        QString text;
        // Each piece is 18 characters: some x, the special, then y. The special of piece "at"
        // stands 19 * at characters into its group, and 19 leaves 3 when divided by eight. The
        // values 0 to 7 therefore give the offsets 0, 3, 6, 1, 4, 7, 2 and 5, which is each place
        // in a block of eight counted from the group's start.
        for (const QChar special : QString::fromUtf8("{}\\\t\u00e9\u65e5\uac00\u00a0"))
            for (int at = 0; at <= 8; ++at)
                text += QString(at, QLatin1Char('x')) + special + QString(17 - at, QLatin1Char('y'));
        QTextCursor(&d).insertText(text);
    });
    QTest::newRow("font and colour tables longer than the text") << Builder([](QTextDocument &d) {
        // Tables of some 100 KB in front of a short body.
        QTextCursor c(&d);
        // Each pass adds a one-letter run with a family and a colour that occur nowhere else, so
        // neither table can share entries. The families need not be installed, because only their
        // names are compared.
        for (int i = 0; i < 3000; ++i) {
            c.insertText(QStringLiteral("x"), fmt([i](auto &f) {
                f.setFontFamilies({QStringLiteral("Family %1").arg(i)});
                f.setForeground(QColor::fromRgb(QRgb(0x10000 + i)));
            }));
        }
    });
    // Nearly each run changes one thing from the base that fmt() sets, so a failure points at a
    // single property. The run "all" combines several, and " default" has no properties at all,
    // which exercises the fallback to the default font in charSummary().
    QTest::newRow("character formats") << Builder([](QTextDocument &d) {
        QTextCursor c(&d);
        c.insertText(QStringLiteral("bold "), fmt([](auto &f) { f.setFontWeight(QFont::Bold); }));
        c.insertText(QStringLiteral("italic "), fmt([](auto &f) { f.setFontItalic(true); }));
        c.insertText(QStringLiteral("under "), fmt([](auto &f) { f.setFontUnderline(true); }));
        c.insertText(QStringLiteral("wave "), fmt([](auto &f) { f.setUnderlineStyle(QTextCharFormat::WaveUnderline); }));
        c.insertText(QStringLiteral("dots "), fmt([](auto &f) { f.setUnderlineStyle(QTextCharFormat::DotLine); }));
        c.insertText(QStringLiteral("strike "), fmt([](auto &f) { f.setFontStrikeOut(true); }));
        // A half-point size is used on purpose: RTF counts font sizes in half points, so 25.5 is
        // written as 51 and must not be rounded to a whole point.
        c.insertText(QStringLiteral("big "), fmt([](auto &f) { f.setFontPointSize(25.5); }));
        c.insertText(QStringLiteral("mono "), fmt([](auto &f) { f.setFontFamilies({QStringLiteral("Courier New")}); }));
        c.insertText(QStringLiteral("red "), fmt([](auto &f) { f.setForeground(QColor(200, 10, 20)); }));
        c.insertText(QStringLiteral("marked "), fmt([](auto &f) { f.setBackground(QColor(Qt::yellow)); }));
        c.insertText(QStringLiteral("sup "), fmt([](auto &f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); }));
        c.insertText(QStringLiteral("sub "), fmt([](auto &f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); }));
        // 55 twips lies midway between five and six half points, so it can't come back exactly;
        // charSummary() compares it after rounding.
        c.insertText(QStringLiteral("up "), fmt([](auto &f) { f.setProperty(rtf::CharOffsetProperty, 55); }));
        c.insertText(QStringLiteral("down "), fmt([](auto &f) { f.setProperty(rtf::CharOffsetProperty, -55); }));
        c.insertText(QStringLiteral("caps "), fmt([](auto &f) { f.setFontCapitalization(QFont::AllUppercase); }));
        c.insertText(QStringLiteral("small "), fmt([](auto &f) { f.setFontCapitalization(QFont::SmallCaps); }));
        c.insertText(QStringLiteral("all"), fmt([](auto &f) {
            f.setFontWeight(QFont::Bold);
            f.setFontItalic(true);
            f.setFontUnderline(true);
            f.setForeground(QColor(200, 10, 20));
        }));
        c.insertText(QStringLiteral(" default"), QTextCharFormat());
    });
    // One paragraph for each group of properties: indents and spacing, then the three kinds of
    // line height, then tab stops and a page break.
    QTest::newRow("paragraph formats") << Builder([](QTextDocument &d) {
        QTextCursor c(&d);
        QTextBlockFormat b;
        b.setAlignment(Qt::AlignHCenter);
        b.setLeftMargin(30);
        b.setRightMargin(12);
        b.setTextIndent(-10);
        b.setTopMargin(4);
        b.setBottomMargin(8);
        // The first format is set on the block that a new document already has. insertBlock()
        // would leave an empty paragraph in front of it.
        c.setBlockFormat(b);
        c.insertText(QStringLiteral("centre"));
        // Starting from an empty format each time keeps the previous paragraph's margins,
        // alignment and line height from leaking into the next.
        b = QTextBlockFormat();
        b.setAlignment(Qt::AlignRight);
        b.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
        c.insertBlock(b);
        c.insertText(QStringLiteral("right"));
        b = QTextBlockFormat();
        b.setAlignment(Qt::AlignJustify);
        b.setLineHeight(20, QTextBlockFormat::FixedHeight);
        c.insertBlock(b);
        c.insertText(QStringLiteral("justify"));
        b = QTextBlockFormat();
        b.setLineHeight(18, QTextBlockFormat::MinimumHeight);
        QTextOption::Tab right(200, QTextOption::RightTab);
        QTextOption::Tab centre(300, QTextOption::CenterTab);
        // Three kinds of tab stop in one paragraph: left at 48, right at 200 and centred at 300,
        // in rising order.
        b.setTabPositions({QTextOption::Tab(48, QTextOption::LeftTab), right, centre});
        b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        c.insertBlock(b);
        c.insertText(QStringLiteral("tabs\tand break"));
    });
    // Covers a list inside running text, a list nested below another and several kinds one after
    // the other, with ordinary paragraphs between them.
    QTest::newRow("lists") << Builder([](QTextDocument &d) {
        QTextCursor c(&d);
        c.insertText(QStringLiteral("intro"));
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDisc);
        c.insertList(lf);
        c.insertText(QStringLiteral("bullet 1"));
        c.insertBlock();
        c.insertText(QStringLiteral("bullet 2"));
        QTextListFormat inner;
        inner.setStyle(QTextListFormat::ListLowerAlpha);
        inner.setIndent(2);
        // Called inside the bullet list, this opens a second list with its own format and an
        // indent of 2, so the document holds two list objects that follow each other directly.
        c.insertList(inner);
        c.insertText(QStringLiteral("nested a"));
        // A fresh block format takes the new paragraph out of the list. insertBlock() without an
        // argument copies the current format and would make "between" another item.
        c.insertBlock(QTextBlockFormat());
        c.insertText(QStringLiteral("between"));
        // Each style gets two items, so the numbered kinds must count on, followed by a paragraph
        // outside the list that keeps neighbouring lists from touching.
        for (auto style : {QTextListFormat::ListDecimal, QTextListFormat::ListUpperRoman, QTextListFormat::ListSquare,
                           QTextListFormat::ListCircle, QTextListFormat::ListUpperAlpha}) {
            QTextListFormat f;
            f.setStyle(style);
            c.insertList(f);
            c.insertText(QStringLiteral("item"));
            c.insertBlock();
            c.insertText(QStringLiteral("item two"));
            c.insertBlock(QTextBlockFormat());
            c.insertText(QStringLiteral("gap"));
        }
    });
    // Covers formatted text, a cell of two paragraphs and a cell left empty, with text on both
    // sides of the table. Cell (1, 0) is never filled and must still come back as a cell.
    QTest::newRow("table between paragraphs") << Builder([](QTextDocument &d) {
        QTextCursor c(&d);
        c.insertText(QStringLiteral("before"));
        QTextTableFormat tf;
        tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100), QTextLength(QTextLength::FixedLength, 150)});
        QTextTable *t = c.insertTable(2, 2, tf);
        t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("a"), fmt([](auto &f) { f.setFontWeight(QFont::Bold); }));
        QTextCursor cc = t->cellAt(0, 1).firstCursorPosition();
        cc.insertText(QStringLiteral("b"));
        cc.insertBlock();
        cc.insertText(QStringLiteral("b2"));
        t->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("d"));
        // The last position in the table is still inside its last cell; one block further is the
        // paragraph after the table, where "after" belongs.
        QTextCursor after = t->lastCursorPosition();
        after.movePosition(QTextCursor::NextBlock);
        after.insertText(QStringLiteral("after"));
    });
    QTest::newRow("table cells: borders, shading, alignment, merges") << Builder([](QTextDocument &d) {
        QTextCursor c(&d);
        QTextTableFormat tf;
        // With no border on the table itself, only the edges that a cell sets are drawn, so the
        // other sides must come back as "-" rather than as default lines.
        tf.setBorder(0);
        const QTextLength w(QTextLength::FixedLength, 60);
        tf.setColumnWidthConstraints({w, w, w});
        QTextTable *t = c.insertTable(3, 3, tf);
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                t->cellAt(r, col).firstCursorPosition().insertText(QStringLiteral("%1%2").arg(r).arg(col));
        // The format is read from the cell, changed and set back, so what the cell already has is
        // not lost. Only the bottom and left edges are set, with different widths, styles and
        // colours, so sides that were swapped would be noticed.
        QTextTableCellFormat f = t->cellAt(0, 0).format().toTableCellFormat();
        f.setBottomBorder(2);
        f.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Double);
        f.setBottomBorderBrush(QColor(Qt::red));
        f.setLeftBorder(1);
        f.setLeftBorderStyle(QTextFrameFormat::BorderStyle_Dotted);
        f.setLeftBorderBrush(QColor(Qt::black));
        f.setBackground(QColor(200, 220, 240));
        f.setVerticalAlignment(QTextCharFormat::AlignBottom);
        t->cellAt(0, 0).setFormat(f);
        QTextTableCellFormat middle;
        middle.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        t->cellAt(1, 2).setFormat(middle);
        // After both merges the first row has cells at columns 0 and 1, the second spanning two
        // columns. The second row starts with a cell two rows high, so the third row has cells
        // only at columns 1 and 2. The cell aligned to the middle, (1, 2), lies outside both
        // merges.
        t->mergeCells(0, 1, 1, 2);
        t->mergeCells(1, 0, 2, 1);
    });
    // Nothing is inserted before or after the table, and two of the three cells are empty, so the
    // paragraphs around the table and the empty cells must come back unfilled.
    QTest::newRow("table first and last") << Builder([](QTextDocument &d) {
        QTextCursor c(&d);
        QTextTableFormat tf;
        const QTextLength w(QTextLength::FixedLength, 60);
        tf.setColumnWidthConstraints({w, w, w});
        QTextTable *t = c.insertTable(1, 3, tf);
        t->cellAt(0, 2).firstCursorPosition().insertText(QStringLiteral("z"));
    });
    QTest::newRow("nested table") << Builder([](QTextDocument &d) {
        QTextCursor c(&d);
        c.insertText(QStringLiteral("top"));
        QTextTableFormat tf;
        const QTextLength w(QTextLength::FixedLength, 160);
        tf.setColumnWidthConstraints({w, w});
        QTextTable *outer = c.insertTable(1, 2, tf);
        QTextCursor oc = outer->cellAt(0, 0).firstCursorPosition();
        oc.insertText(QStringLiteral("outer"));
        // insertTable() took its own copy of the format, so changing the widths here affects only
        // the inner table. Its 120 pixels fit in the outer cell of 160.
        tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 50), QTextLength(QTextLength::FixedLength, 70)});
        // The inner table follows the text "outer" in the same cell, so that cell holds a
        // paragraph, a table and the paragraph after it.
        QTextTable *inner = oc.insertTable(2, 2, tf);
        inner->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("inner"));
        outer->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("right"));
    });
    QTest::newRow("pictures") << Builder([](QTextDocument &d) {
        // The picture has to be added to the document as a resource under the name the format
        // uses, since that is where it is looked up by name.
        d.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("mem:blue")), QImage::fromData(pngOf(Qt::blue)));
        QTextCursor c(&d);
        c.insertText(QStringLiteral("pic "));
        QTextImageFormat img;
        img.setName(QStringLiteral("mem:blue"));
        // The shown size, 30 by 20, differs from the 3 by 2 pixels of the image, so the trip must
        // keep the display size and not fall back on the pixel count.
        img.setWidth(30);
        img.setHeight(20);
        c.insertImage(img);
        // A metafile as read from a file: written back as its own bytes.
        QTextImageFormat wmf;
        wmf.setName(QStringLiteral("mem:wmf"));
        // This image is only what the document shows for the metafile. The comparison rests on the
        // data property, as charSummary() lists that for this kind.
        d.addResource(QTextDocument::ImageResource, QUrl(wmf.name()), QImage(2, 2, QImage::Format_RGB32));
        wmf.setWidth(96);
        wmf.setHeight(48);
        wmf.setProperty(rtf::PictureDataProperty, QByteArray::fromHex("0100090000035a"));
        wmf.setProperty(rtf::PictureKindProperty, int(rtf::PictureKind::Wmf));
        wmf.setProperty(rtf::PictureModeProperty, 8);
        c.insertImage(wmf);
        c.insertText(QStringLiteral(" end"));
    });
    QTest::newRow("hyperlinks") << Builder([](QTextDocument &d) {
        QTextCursor c(&d);
        c.insertText(QStringLiteral("see "));
        // The address holds double quotes, which also delimit the address in a HYPERLINK
        // instruction, so they have to be escaped on writing and restored on reading.
        QTextCharFormat link = fmt([](auto &f) {
            f.setAnchor(true);
            f.setAnchorHref(QStringLiteral("http://example.com/a?b=\"c\""));
        });
        c.insertText(QStringLiteral("the "), link);
        // The second run has the same address but is bold: a link must survive a change of
        // formatting inside it. The plain " or " then separates it from the next link.
        link.setFontWeight(QFont::Bold);
        c.insertText(QStringLiteral("site"), link);
        c.insertText(QStringLiteral(" or "), QTextCharFormat());
        // An address that begins with "#" names a place in the document itself and must come back
        // with that sign.
        c.insertText(QStringLiteral("here"), fmt([](auto &f) {
            f.setAnchor(true);
            f.setAnchorHref(QStringLiteral("#mark"));
        }));
    });
}

void TstRtfRoundTrip::roundTrip()
{
    QFETCH(Builder, build);
    QTextDocument original;
    build(original);
    const QByteArray bytes = rtf::write(&original);
    QTextDocument read;
    rtf::read(bytes, &read);
    // Comparing bytes alone would not show a loss: something the writer leaves out is missing from
    // both outputs alike. The summary is taken from the built document, so it catches that, and
    // its failure is also easier to read.
    QCOMPARE(summary(read), summary(original));
    // The output is deterministic and stable: writing what was read gives the same bytes.
    QCOMPARE(rtf::write(&read), bytes);
}

// Pins down the spelling of the output, which roundTrip() can't do: a reader and writer that agree
// on a wrong form would pass there.
void TstRtfRoundTrip::writerOutput()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    // The code points are 233, 8364 and 1046. The first two are the bytes e9 and 80 in
    // Windows-1252; the third has no byte there.
    c.insertText(QString::fromUtf8("é€Ж"));
    // Braces, a backslash and a tab stand between stretches of plain ASCII, so the check covers
    // plain text before, between and after escapes.
    c.insertText(QStringLiteral("0123456{789abcdef}ghijklm\\nopqrstu\tv "));
    QTextCharFormat raised;
    raised.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    c.insertText(QStringLiteral("2"), raised);
    c.insertText(QStringLiteral(" after"), QTextCharFormat());
    QTextListFormat lf;
    lf.setStyle(QTextListFormat::ListDecimal);
    c.insertList(lf);
    c.insertText(QStringLiteral("one"));
    const QByteArray out = rtf::write(&doc);
    QVERIFY(out.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"));
    QVERIFY(out.contains("{\\fonttbl"));
    QVERIFY(out.contains("{\\colortbl"));
    QVERIFY(out.contains("{\\*\\generator Quillora"));
    QVERIFY(out.contains("\\viewkind4\\uc1"));
    // Non-ASCII as \uN with a Windows-1252 fallback where there is one, else "?".
    QVERIFY(out.contains("\\u233\\'e9\\u8364\\'80\\u1046?"));
    QVERIFY(out.contains("0123456\\{789abcdef\\}ghijklm\\\\nopqrstu\\tab v "));
    // Every run a group with its whole formatting: a raised run ends with its group, not with \\plain.
    const QByteArray fs = "\\fs" + QByteArray::number(qRound(doc.defaultFont().pointSizeF() * 2));
    // The first space after a control word only ends that word. The run " after" therefore shows
    // up with two spaces behind the font size, one as the delimiter and one as text. The size is
    // twice the default point size, as RTF counts in half points.
    QVERIFY(out.contains("\\tab v }{\\f0" + fs + "\\super 2}{\\f0" + fs + "  after}"));
    // Lists for both kinds of reader, the number in the paragraph's font, and no \\pn beside \\ls.
    QVERIFY(out.contains("{\\*\\listtable"));
    // The paragraph names its list by number and level; the {\\listtext} group checked next
    // repeats the marker as plain text for readers that do not know list tables.
    QVERIFY(out.contains("\\ls1\\ilvl0"));
    QVERIFY(out.contains("{\\listtext\\pard\\plain\\f0" + fs + " 1.\\tab}"));
    QVERIFY(!out.contains("{\\*\\pn"));
    // In the level text, \\'02 is the length, \\'00 the place of the number of level 0 and "." the
    // rest, so the marker is "1.". \\'01 says that the placeholder is the first character.
    QVERIFY(out.contains("{\\list\\listtemplateid1\\listsimple{\\listlevel\\levelnfc0\\levelnfcn0\\leveljc0\\levelfollow0"
                         "\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid1}"));
    QVERIFY(out.endsWith("}\n"));
}

void TstRtfRoundTrip::charOffsets()
{
    // The control's SelCharOffset of +55 and -55 comes back as raised and lowered text.
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat up, down;
    up.setProperty(rtf::CharOffsetProperty, 55);
    down.setProperty(rtf::CharOffsetProperty, -55);
    c.insertText(QStringLiteral("u"), up);
    c.insertText(QStringLiteral("d"), down);
    const QByteArray out = rtf::write(&doc);
    QVERIFY(out.contains("\\up6 u"));
    QVERIFY(out.contains("\\dn6 d"));
    QTextDocument read;
    rtf::read(out, &read);
    QTextCursor rc(&read);
    // charFormat() describes the character before the cursor, so position 1 is the "u" and
    // position 2 the "d".
    rc.setPosition(1);
    QVERIFY(rc.charFormat().intProperty(rtf::CharOffsetProperty) > 0);
    // The property holds the offset for writing and baselineOffset() is what Qt draws by, so both
    // are checked. Only the sign is tested, because the size is rounded on the way.
    QVERIFY(rc.charFormat().baselineOffset() > 0);
    rc.setPosition(2);
    QVERIFY(rc.charFormat().intProperty(rtf::CharOffsetProperty) < 0);
    QVERIFY(rc.charFormat().baselineOffset() < 0);
}

void TstRtfRoundTrip::keptGroups_data()
{
    // Each row is a small file, the text it must show and pieces of the output. keptGroups() looks
    // for the pieces one after another, so their sequence in the list is part of the expectation.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("text");
    // Bytes the output must hold as they stand in the input, in this order.
    QTest::addColumn<QByteArrayList>("kept");

    // Everything from the paper size to the footer is one expected piece, so page settings,
    // section settings, header and footer must stay together in their order. The header's and
    // footer's words must not appear in the text.
    QTest::newRow("page, section, header and footer before the text")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\paperw11906\\margl1800\\widowctrl\\ftnbj\\sectd\\sbknone"
                      "\\pgnstarts3{\\header \\pard Head\\par}{\\footerf \\pard Foot\\chpgn\\par}\\pard Body\\par}")
        << "Body"
        << QByteArrayList{"\\paperw11906\\margl1800\\widowctrl\\ftnbj\\sectd\\sbknone\\pgnstarts3{\\header \\pard Head\\par}"
                          "{\\footerf \\pard Foot\\chpgn\\par}"};
    // The note mark is shown as the number 1 but goes back as \\chftn, not as a digit, and the
    // note follows it directly.
    QTest::newRow("footnote with its mark")
        << QByteArray("{\\rtf1 Text{\\super\\chftn}{\\footnote \\pard{\\super\\chftn} A note.} and more\\par}")
        << "Text1 and more" << QByteArrayList{"\\super\\chftn}{\\footnote \\pard{\\super\\chftn} A note.}", " and more}"};
    // The text "a1b1c" shows that endnotes, marked by \\ftnalt, and footnotes each count from 1.
    QTest::newRow("endnote numbered apart")
        << QByteArray("{\\rtf1 a\\chftn{\\footnote\\ftnalt E}b\\chftn{\\footnote F}c}")
        << "a1b1c" << QByteArrayList{"{\\footnote\\ftnalt E}", "{\\footnote F}"};
    // A bookmark shows nothing but ends the run before it: "x}" has to close before the group, so
    // the mark stays exactly between the two letters.
    QTest::newRow("bookmarks where they stood")
        << QByteArray("{\\rtf1 x{\\*\\bkmkstart m}y{\\*\\bkmkend m}z\\par}")
        << "xyz" << QByteArrayList{"x}", "{\\*\\bkmkstart m}", "y}", "{\\*\\bkmkend m}", "z}"};
    // A group after the last letter belongs to this paragraph and has to be written ahead of its
    // \\par, not at the start of the next one.
    QTest::newRow("bookmark at the end of a paragraph")
        << QByteArray("{\\rtf1 x{\\*\\bkmkend m}\\par y\\par}")
        << "x\ny" << QByteArrayList{"x}{\\*\\bkmkend m}\\par"};
    // The three closing braces after the 7 end the run, the result and the field, in that order;
    // the following text then starts outside the field.
    QTest::newRow("field instruction with its result")
        << QByteArray("{\\rtf1 {\\field\\flddirty{\\*\\fldinst { PAGE \\\\* MERGEFORMAT }}{\\fldrslt {\\b 7}}} pages\\par}")
        << "7 pages" << QByteArrayList{"{\\field\\flddirty{\\*\\fldinst { PAGE \\\\* MERGEFORMAT }}{\\fldrslt {", "\\b 7}}}", " pages}"};
    // The \\o switch is not part of the address, so it survives only because the instruction is
    // written back as it was read.
    QTest::newRow("hyperlink keeps its switches")
        << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://a.example/\" \\\\o \"tip\"}{\\fldrslt link}}\\par}")
        << "link" << QByteArrayList{"{\\field{\\*\\fldinst HYPERLINK \"http://a.example/\" \\\\o \"tip\"}{\\fldrslt {", " link}}}"};
    // The outer field spans two paragraphs and holds another field. The inner one closes before
    // the first \\par, the outer one only after the second.
    QTest::newRow("fields inside a field's result")
        << QByteArray("{\\rtf1 {\\field{\\*\\fldinst TOC}{\\fldrslt one {\\field{\\*\\fldinst PAGEREF a}{\\fldrslt 3}}\\par two\\par}}"
                      "\\pard after\\par}")
        << "one 3\ntwo\nafter"
        << QByteArrayList{"{\\field{\\*\\fldinst TOC}{\\fldrslt {", "one }{\\field{\\*\\fldinst PAGEREF a}{\\fldrslt {", " 3}}}\\par",
                          "two}\\par\n}}", "after}"};
    // The expected piece has the PAGEREF field directly inside a HYPERLINK result, without "One "
    // between them. The five braces after the 3 close the run, the inner result, the inner field,
    // the outer result and the outer field.
    QTest::newRow("hyperlink around a field, as in a table of contents")
        << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \\\\l \"_Toc1\"}{\\fldrslt One "
                      "{\\field{\\*\\fldinst PAGEREF _Toc1 \\\\h}{\\fldrslt 3}}}}\\par}")
        << "One 3" << QByteArrayList{"{\\field{\\*\\fldinst HYPERLINK \\\\l \"_Toc1\"}{\\fldrslt {\\field{\\*\\fldinst PAGEREF _Toc1 \\\\h}{\\fldrslt {", " 3}}}}}"};
    // Paragraph settings made inside a group end with it, so \\pard\\li240 is expected again after
    // the field closes in the middle of the second paragraph. In front of the field the settings
    // come first, so they hold outside it too.
    QTest::newRow("field over paragraphs ending inside one")
        << QByteArray("{\\rtf1\\pard\\li240{\\field{\\*\\fldinst TOC}{\\fldrslt\\pard\\qc one\\par\\pard\\li240 two}}{\\*\\xe x}.\\par}")
        << "one\ntwo." << QByteArrayList{"\\pard\\qc{\\field{\\*\\fldinst TOC}{\\fldrslt {", "one}\\par\n\\pard\\li240{",
                                          " two}}}\\pard\\li240{\\*\\xe x}{"};
    // With an empty result there is no text to carry the field, so it goes back whole, like a
    // bookmark, between the two letters.
    QTest::newRow("field that shows nothing")
        << QByteArray("{\\rtf1 a{\\field{\\*\\fldinst XE \"entry\"}{\\fldrslt }}b}")
        << "ab" << QByteArrayList{"a}", "{\\field{\\*\\fldinst XE \"entry\"}{\\fldrslt }}", "b}"};
    QTest::newRow("annotation")
        << QByteArray("{\\rtf1 a{\\*\\atnid JD}{\\*\\atnauthor Jo}\\chatn {\\*\\annotation{\\*\\atnref 1}\\pard note}b}")
        << "ab" << QByteArrayList{"{\\*\\atnid JD}{\\*\\atnauthor Jo}\\chatn {\\*\\annotation{\\*\\atnref 1}\\pard note}"};
    // The text inside the shape, "box", must not leak into the document's text.
    QTest::newRow("shape that shows nothing")
        << QByteArray("{\\rtf1 a{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 1}}{\\shptxt box}}{\\shprslt{\\*\\do\\dobxcolumn}}}b}")
        << "ab" << QByteArrayList{"{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 1}}{\\shptxt box}}{\\shprslt{\\*\\do\\dobxcolumn}}}"};
    // The picture takes the place of the object in the text as one U+FFFC character. On writing,
    // the object's own bytes go back rather than a picture made from what is shown.
    QTest::newRow("object shown by its picture")
        << QByteArray("{\\rtf1 a{\\object\\objemb{\\*\\objclass Paint}{\\*\\objdata 0102}{\\result{\\pict\\wmetafile8 0100}}}b}")
        << "a\uFFFCb" << QByteArrayList{"a}{\\object\\objemb{\\*\\objclass Paint}{\\*\\objdata 0102}{\\result{\\pict\\wmetafile8 0100}}}{"};
    // \\sect ends a paragraph as \\par does, hence "one" and "two" on separate lines, and the
    // break at the very end adds no empty paragraph.
    QTest::newRow("section breaks")
        << QByteArray("{\\rtf1 one\\sect\\sectd\\sbkpage\\cols2{\\footer F}\\pard two\\sect}")
        << "one\ntwo" << QByteArrayList{"one}\\sect\\sectd\\sbkpage\\cols2{\\footer F}\n", "two}\\sect\n"};
    QTest::newRow("stylesheet and document properties")
        << QByteArray("{\\rtf1{\\stylesheet{\\s1\\b Heading;}}{\\info{\\title T}{\\operator Op}{\\*\\company C}}\\pard x}")
        << "x" << QByteArrayList{"{\\stylesheet{\\s1\\b Heading;}}", "{\\info{\\title T}{\\operator Op}{\\*\\company C}}"};
    // The \\s1 in the text says nothing of bold or spacing itself; both come from the stylesheet.
    // They are written out beside the style number, and the words that switch bold off keep an
    // explicit \\b0. The body paragraph states its zero values in full.
    QTest::newRow("paragraph styles beside the stylesheet")
        << QByteArray("{\\rtf1{\\stylesheet{\\s1\\sb240\\b\\fs28 Heading;}}\\pard\\s1 Bold {\\b0 plain}\\par\\pard body\\par}")
        << "Bold plain\nbody"
        << QByteArrayList{"{\\stylesheet{\\s1\\sb240\\b\\fs28 Heading;}}", "\\pard\\plain\\s1\\ql", "\\sb240", "\\b Bold }",
                          "\\b0 plain}", "\\pard\\plain\\ql\\li0\\fi0\\ri0\\sb0\\sa0\\sl0\\slmult0{"};
    QTest::newRow("hidden text")
        << QByteArray("{\\rtf1 a{\\v hidden \\{x\\} \\'e9}b\\v\\b more\\par}") << "ab"
        << QByteArrayList{"a}{\\v hidden \\{x\\} \\u233?}{", " b}", "{\\v more}\\par"};
    // A hidden stretch that holds only a control character leaves nothing behind, so the letters
    // around it join into one run.
    QTest::newRow("hidden control characters alone")
        << QByteArray("{\\rtf1 a{\\v \\'15}b\\par}") << "ab" << QByteArrayList{" ab}\\par"};
    // In the input the hiding is switched on outside the field. The field goes back as a group on
    // its own, so the \\v has to move inside it or the field would become visible.
    QTest::newRow("field in hidden text stays hidden")
        << QByteArray("{\\rtf1 a\\v{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}\\v0 b\\par}") << "ab"
        << QByteArrayList{"a}{\\field\\v {\\*\\fldinst PAGE}{\\fldrslt 7}}{", " b}"};
    // Here the result is itself hidden, so the field already carries its \\v and goes back
    // unchanged.
    QTest::newRow("field showing hidden text alone")
        << QByteArray("{\\rtf1 a{\\field{\\*\\fldinst TC x}{\\fldrslt{\\v h}}}b}") << "ab"
        << QByteArrayList{"a}{\\field{\\*\\fldinst TC x}{\\fldrslt{\\v h}}}{", " b}"};
    // Groups after the last paragraph mark are attached to the last text and so come out in front
    // of the final \\par.
    QTest::newRow("groups after the text")
        << QByteArray("{\\rtf1 x\\par{\\*\\themedata 504b}{\\*\\datastore 0105}}")
        << "x" << QByteArrayList{"x}{\\*\\themedata 504b}{\\*\\datastore 0105}\\par"};
    // The byte cf is the letter П only under code page 1251. The bookmark's name goes back as raw
    // bytes, so the code page in the header must be kept or the name would change its meaning.
    QTest::newRow("code page of kept text")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}}\\'cf{\\*\\bkmkstart \\'cf}\\'f0}")
        << QString::fromUtf8("Пр") << QByteArrayList{"\\ansicpg1251", "{\\*\\bkmkstart \\'cf}"};
    // The bookmark refers to font 9 and colour 1 by number, and its bytes are not rewritten, so
    // the tables must keep these numbers even though 0 to 4 are unused.
    QTest::newRow("fonts and colours keep their numbers")
        << QByteArray("{\\rtf1\\deff5{\\fonttbl{\\f5\\froman Arial;}{\\f9\\fmodern Courier;}}{\\colortbl;\\red255\\green0\\blue0;}"
                      "{\\f9\\cf1 x}{\\*\\bkmkstart {\\f9\\cf1 b}}{\\f5 y}}")
        << "xy"
        << QByteArrayList{"\\deff5{\\fonttbl{\\f5\\froman Arial;}{\\f9\\fmodern Courier;}", "{\\colortbl;\\red255\\green0\\blue0;",
                          "{\\f9\\fs24\\cf1 x}", "{\\*\\bkmkstart {\\f9\\cf1 b}}{\\f5\\fs24 y}"};
    QTest::newRow("a font table inside another table is not the document's")
        << QByteArray("{\\rtf1{\\fonttbl{\\f1 Arial;}}{\\colortbl;\\red255\\green0\\blue0;{\\fonttbl{\\f1 Other}}}{\\f1\\cf1 x}}")
        << "x" << QByteArrayList{"{\\fonttbl{\\f1 Arial;}", "{\\f1\\fs24\\cf1 x}"};
    // The space after \\colortbl must be written again. Without it the 35 would be read as a
    // parameter of the control word and not as text in the table.
    QTest::newRow("a colour table that starts with digits")
        << QByteArray("{\\rtf1{\\colortbl 35;\\red255\\green0\\blue0;}{\\cf1 x}}") << "x" << QByteArrayList{"{\\colortbl 35;\\red255"};
    // Entries are counted by semicolons, so 0 is empty, 1 is "junk" and 2 is the colour. Text with
    // \\cf2 keeps it; entry 1 gives no colour, so "b" comes back without a \\cf.
    QTest::newRow("a colour table with text before an entry, and no font table")
        << QByteArray("{\\rtf1{\\colortbl ;junk;\\red1\\green2\\blue3;}{\\cf2 a}{\\cf1 b}}") << "ab"
        << QByteArrayList{"{\\colortbl;junk;\\red1\\green2\\blue3;}", "\\cf2 a}{\\f0\\fs24 b}"};
    // The empty table comes after the text was coloured; it must not displace the first one, or
    // \\cf1 would point at nothing.
    QTest::newRow("a later colour table with no entries")
        << QByteArray("{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}{\\cf1 a}\\par{\\colortbl}}") << "a"
        << QByteArrayList{"{\\colortbl;\\red0\\green0\\blue255;}", "\\cf1 a}"};
    // The first item has no indents and takes -360 and 1440 from the level. The second sets both
    // to 0 itself, and that must win over the level.
    QTest::newRow("list items that take their indents from the list level")
        << QByteArray("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}\\fi-360\\li1440}\\listid5}}"
                      "{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}}\\pard\\ls1 one\\par\\pard\\ls1\\li0\\fi0 two\\par}")
        << "one\ntwo" << QByteArrayList{"\\fi-360\\li1440\\ls1", "\\fi0\\li0\\ls1"};
    // \\bin4 announces four raw bytes, here "}{\\}". They look like the end of a group and must be
    // counted as data, not as braces; only the brace after them closes the group.
    QTest::newRow("binary data in a kept group")
        << QByteArray("{\\rtf1 a{\\*\\blob \\bin4 }{\\}}b}") << "ab" << QByteArrayList{"a}{\\*\\blob \\bin4 }{\\}}{"};
}

void TstRtfRoundTrip::keptGroups()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, text);
    QFETCH(QByteArrayList, kept);
    QTextDocument doc;
    rtf::read(input, &doc);
    QCOMPARE(doc.toPlainText(), text);
    const QByteArray out = rtf::write(&doc);
    // Moves past each piece that is found, so the next one has to start after it. A piece that
    // occurs only earlier in the output counts as missing.
    qsizetype at = 0;
    for (const QByteArray &bytes : kept) {
        const qsizetype found = out.indexOf(bytes, at);
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("\"%1\" not in order in\n%2").arg(QString::fromLatin1(bytes), QString::fromLatin1(out))));
        at = found + bytes.size();
    }
    // Read again, it keeps the same and writes the same.
    QTextDocument again;
    rtf::read(out, &again);
    // Three checks on the second reading: the visible content, the kept parts of the file and the
    // bytes. Each can fail while the others hold.
    QCOMPARE(summary(again), summary(doc));
    QCOMPARE(compareKept(doc, again), QString());
    QCOMPARE(rtf::write(&again), out);
}

// A kept font table that takes the highest number there is: a font the text gets afterwards is written under
// a number the table leaves free (no number past the highest), and reads back as itself.
void TstRtfRoundTrip::newFontBesideTheHighestNumber()
{
    // 2147483647 is the largest 32-bit signed number, so taking the highest number plus one for
    // the next font would overflow.
    QTextDocument doc;
    rtf::read("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f2147483647 Courier New;}}\\f2147483647 kept \\f0 text\\par}", &doc);
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::End);
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Tahoma")});
    c.insertText(QStringLiteral(" new"), f);
    const QByteArray out = rtf::write(&doc);
    // A number that had wrapped below zero would show as "\\f-"; the name followed by a semicolon
    // shows that the font got its entry in the table.
    QVERIFY2(!out.contains("\\f-") && out.contains("Tahoma;"), out.constData());
    QTextDocument again;
    rtf::read(out, &again);
    QCOMPARE(again.toPlainText(), QStringLiteral("kept text new"));
    // find() selects the word and the format is that of its last character. value(0) gives an
    // empty string for an empty list, so a lost family fails the comparison instead of stopping
    // the program.
    const QTextCharFormat at = QTextCursor(again.find(QStringLiteral("new"))).charFormat();
    QCOMPARE(at.fontFamilies().toStringList().value(0), QStringLiteral("Tahoma"));
    const QTextCharFormat kept = QTextCursor(again.find(QStringLiteral("kept"))).charFormat();
    QCOMPARE(kept.fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
}

void TstRtfRoundTrip::symbolRuns()
{
    // Codes of symbol fonts are shown as what they draw and written back as they came, in their font;
    // what is typed into such a run is written as text.
    const QByteArray file = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman\\fcharset2 Symbol;}"
                            "{\\f2\\fnil\\fcharset2 Wingdings;}{\\f5\\froman\\fcharset2 Symbol;}}"
                            "{\\f0\\fs24 x }{\\f1\\fs24 a+\\'b7}{\\f2\\fs20\\b \\'fc\\'e0}{\\f2\\fs24 1}{\\f5\\fs24 \\'ae}\\par}";
    QTextDocument doc;
    rtf::read(file, &doc);
    // Symbol's a shows as alpha and its b7 as a bullet; fc and e0 of Wingdings show as a check
    // mark and an arrow. The digit 1 in Wingdings shows as itself, and still has to go back in
    // that font.
    QCOMPARE(doc.toPlainText(), QStringLiteral("x \u03b1+\u2022\u2713\u21921\u2192"));
    const QByteArray out = rtf::write(&doc);
    // Fonts 1 and 5 are both Symbol, so the name alone doesn't decide: each run must go back under
    // the number it came with.
    for (const char *run : {"{\\f1\\fs24 a+\\'b7}", "{\\f2\\fs20\\b \\'fc\\'e0}", "{\\f2\\fs24 1}", "{\\f5\\fs24 \\'ae}"})
        QVERIFY2(out.contains(run), out.constData());
    QTextDocument again;
    rtf::read(out, &again);
    QCOMPARE(summary(again), summary(doc));
    QCOMPARE(rtf::write(&again), out);

    QTextCursor c = doc.find(QStringLiteral("\u03b1"));
    // find() selects the letter. Without clearing the selection the typed text would replace it
    // instead of following it in the same format.
    c.clearSelection();
    c.insertText(QStringLiteral("y\u03b2"));
    const QByteArray typed = rtf::write(&doc);
    // The typed "y" is no symbol of the run's font and goes to font 0. The typed beta is Symbol's
    // b, so it returns to font 1 and joins the rest of the run, "+" and the bullet.
    QVERIFY2(typed.contains("{\\f1\\fs24 a}{\\f0\\fs24 y}{\\f1\\fs24 b+\\'b7}"), typed.constData());
    rtf::read(typed, &again);
    QCOMPARE(again.toPlainText(), doc.toPlainText());
    const QTextCharFormat y = QTextCursor(again.find(QStringLiteral("y"))).charFormat();
    // The plain letter must have lost the mark of a symbol font, or it would be taken for a code
    // again on the next write.
    QVERIFY(!y.hasProperty(rtf::SymbolFontProperty));
    QCOMPARE(y.fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
}

void TstRtfRoundTrip::symbolRunsElsewhere()
{
    // Pasted into a document of another file, a symbol run names its font there, as a font of pictures.
    QTextDocument source;
    // Both files use the number 3, here for Wingdings and in the target for Courier New. Reusing
    // the number along with the code fe would show a letter of Courier New.
    rtf::read("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f3\\fcharset2 Wingdings;}}\\f3 \\'fe\\par}", &source);
    QTextDocument target;
    rtf::read("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f3 Courier New;}}\\f3 code \\par}", &target);
    QTextCursor end(&target);
    end.movePosition(QTextCursor::End);
    // The fragment carries character formats but not the font table of its source, so the name in
    // the format is what the target has to go by.
    end.insertFragment(QTextDocumentFragment(source.find(QStringLiteral("\u2611"))));
    const QByteArray out = rtf::write(&target);
    QVERIFY2(out.contains("\\fnil\\fcharset2 Wingdings;") && !out.contains("\\f3\\fs24 \\'fe"), out.constData());
    QTextDocument again;
    rtf::read(out, &again);
    QCOMPARE(again.toPlainText(), QStringLiteral("code \u2611"));
    QCOMPARE(QTextCursor(again.find(QStringLiteral("\u2611"))).charFormat().stringProperty(rtf::SymbolFontProperty),
             QStringLiteral("Wingdings"));
}

void TstRtfRoundTrip::editsBesideKeptGroups()
{
    // Characters typed beside a kept group and paragraphs split off one take its format; its bytes are
    // still written once, where they were, and nothing typed is lost.
    QTextDocument doc;
    rtf::read("{\\rtf1 x{\\*\\bkmkstart m}yz{\\super\\chftn}{\\footnote N}w{\\*\\bkmkend m}\\par end\\sect\\sectd\\cols2\\pard last}",
              &doc);
    QCOMPARE(doc.toPlainText(), QStringLiteral("xyz1w\nend\nlast"));
    // Types directly after the anchor, in its format. The selection is cleared first because
    // inserting would otherwise overwrite the anchor.
    auto typeAfter = [&](const QString &anchor, const QString &typed) {
        QTextCursor c = doc.find(anchor);
        QVERIFY(!c.isNull());
        c.clearSelection();
        c.insertText(typed);
    };
    // "y" stands right behind the bookmark's start and "1" is the note mark, so the typed letters
    // share a format with characters that carry kept bytes.
    typeAfter(QStringLiteral("y"), QStringLiteral("Y"));
    typeAfter(QStringLiteral("1"), QStringLiteral("T"));
    QTextCursor c = doc.find(QStringLiteral("en"));
    c.clearSelection();
    // Splitting copies the paragraph's format, with the section break in it, to both halves. Only
    // the later half, "d", may write the break.
    c.insertBlock();
    c = doc.find(QStringLiteral("xyY"));
    c.clearSelection();
    c.insertBlock();
    QCOMPARE(doc.toPlainText(), QStringLiteral("xyY\nz1Tw\nen\nd\nlast"));
    const QByteArray out = rtf::write(&doc);
    QCOMPARE(out.count("{\\*\\bkmkstart m}"), 1);
    QCOMPARE(out.count("{\\*\\bkmkend m}"), 1);
    QCOMPARE(out.count("\\chftn"), 1);
    // The trailing backslash in the pattern keeps \\sectd from being counted along with \\sect.
    QCOMPARE(out.count("\\sect\\"), 1);
    // The note has to follow its mark directly and close before the run that holds the typed "T".
    QVERIFY2(out.contains("\\chftn}{\\footnote N}{"), out.constData());
    QVERIFY2(out.contains(" en}\\par") && out.contains(" d}\\sect\\sectd\\cols2"), out.constData());
    QTextDocument again;
    rtf::read(out, &again);
    QCOMPARE(again.toPlainText(), doc.toPlainText());
}

void TstRtfRoundTrip::fileLists()
{
    // The file's list tables go back whole, its lists under their own numbers and indents; a list the
    // editor adds, or one it changes the kind of, gets numbers the file left free.
    const QByteArray tables = "{\\*\\listtable{\\list\\listtemplateid9{\\listlevel\\levelnfc0\\levelstartat3{\\leveltext\\'02\\'00);}"
                              "{\\levelnumbers\\'01;}\\f2\\fi-425\\li425}\\listid5}}";
    const QByteArray overrides = "{\\*\\listoverridetable{\\listoverride\\listid5\\listoverridecount0\\ls1}}";
    QTextDocument doc;
    rtf::read("{\\rtf1" + tables + overrides + "\\pard\\fi-425\\li425\\ls1 one\\par\\pard\\fi-425\\li425\\ls1 two\\par\\pard three}", &doc);
    // The level starts at 3 and its text is the number and a parenthesis, so the first item shows
    // "3)".
    QCOMPARE(rtf::listItemText(doc.firstBlock()), QStringLiteral("3)"));
    QByteArray out = rtf::write(&doc);
    QVERIFY2(out.contains(tables + "\n" + overrides + "\n"), out.constData());
    // Both paragraphs must go back under the file's number 1 with the file's indents of -425 and
    // 425, not the writer's own.
    QCOMPARE(out.count("\\pard\\fi-425\\li425\\ls1\\ilvl0"), 2);

    QTextCursor c(doc.lastBlock());
    c.movePosition(QTextCursor::EndOfBlock);
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListSquare);
    // createList() turns the existing paragraph "three" into an item, so no block is added.
    c.createList(bullets);
    QTextListFormat changed = doc.firstBlock().textList()->format();
    changed.setStyle(QTextListFormat::ListUpperRoman);
    // The file's table describes a decimal list, so after this change neither of the two items can
    // go on using its entry.
    doc.firstBlock().textList()->setFormat(changed);
    out = rtf::write(&doc);
    // The last byte, the closing brace, is cut off before the search: the old entries must stand
    // unchanged at the front, with the new ones following inside the same group.
    QVERIFY2(out.contains(tables.chopped(1)) && out.contains(overrides.chopped(1)), out.constData());
    QVERIFY(!out.contains("\\ls1\\ilvl0"));
    // Number 1 stays with the file's entry although no paragraph uses it now, so the two lists
    // take 2 and 3.
    QVERIFY(out.contains("\\listoverridecount0\\ls2}") && out.contains("\\listoverridecount0\\ls3}"));
    QTextDocument again;
    rtf::read(out, &again);
    QCOMPARE(summary(again), summary(doc));
    QCOMPARE(rtf::write(&again), out);
}

void TstRtfRoundTrip::listNumbers()
{
    // Numbers from a first number and levels that show the numbers above them read back the same,
    // both when the file's list tables go back and when the writer makes its own (the lists copied
    // into a document that has none).
    QFile file(QStringLiteral(QUILLORA_TEST_DATA "/rtf/lists.rtf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QTextDocument doc;
    rtf::read(file.readAll(), &doc);
    // Pairs each paragraph's text with its marker, such as "One two a=1.2.a)", so a wrong number
    // can be traced to its paragraph.
    const auto markers = [](const QTextDocument &d) {
        QStringList seen;
        for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
            seen << b.text() + QLatin1Char('=') + rtf::listItemText(b);
        return seen;
    };
    QVERIFY(markers(doc).contains(QStringLiteral("One two a=1.2.a)")));
    QVERIFY(markers(doc).contains(QStringLiteral("Dash=\u2013")));

    QTextDocument copy;
    // Copies text and formats into an empty document; it has no list tables from a file, so the
    // writer has to build them from the formats.
    QTextCursor(&copy).insertFragment(QTextDocumentFragment(&doc));
    QCOMPARE(markers(copy), markers(doc));
    for (const QTextDocument *source : {&doc, &copy}) {
        const QByteArray out = rtf::write(source);
        QVERIFY2(out.contains(" 5.\\tab}") && out.contains(" 1.2.a)\\tab}") && out.contains(" 10.\\tab}"), out.constData());
        QVERIFY(out.contains("\\levelstartat5{\\leveltext\\'02\\'00.;}"));
        // The six characters are three placeholders with a dot, a dot and a parenthesis between
        // and after them. The placeholders for levels 0, 1 and 2 are characters 1, 3 and 5, which
        // is what the second group lists.
        QVERIFY(out.contains("{\\leveltext\\'06\\'00.\\'01.\\'02);}{\\levelnumbers\\'01\\'03\\'05;}"));
        QTextDocument again;
        rtf::read(out, &again);
        // The result is compared with the original's markers for the copy as well, so both ways of
        // writing must lead to the same numbers.
        QCOMPARE(markers(again), markers(doc));
        QCOMPARE(rtf::write(&again), out);
    }
}

void TstRtfRoundTrip::unevenRows_data()
{
    // Rows whose cells have different edges share the sorted union of the edges as columns, each cell
    // over the columns up to its own edge, and are written back with their own edges.
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QList<int>>("widths"); // twips

    // The edges 2000, 3000, 4000 and 6000 make columns 2000, 1000, 1000 and 2000 wide. A ends at
    // 3000 and covers the first two, B the other two; D runs from 2000 to 4000 and covers the
    // middle two.
    QTest::newRow("two cells over three")
        << QByteArray("\\trowd\\cellx3000\\cellx6000\\intbl A\\cell B\\cell\\row"
                      "\\trowd\\cellx2000\\cellx4000\\cellx6000\\intbl C\\cell D\\cell E\\cell\\row")
        << QStringLiteral("A@0+2 B@2+2|C@0+1 D@1+2 E@3+1") << QStringLiteral("3000 6000|2000 4000 6000")
        << QList<int>{2000, 1000, 1000, 2000};
    // The same table with its rows swapped: the grid must not depend on which row comes first.
    QTest::newRow("three cells over two")
        << QByteArray("\\trowd\\cellx2000\\cellx4000\\cellx6000\\intbl C\\cell D\\cell E\\cell\\row"
                      "\\trowd\\cellx3000\\cellx6000\\intbl A\\cell B\\cell\\row")
        << QStringLiteral("C@0+1 D@1+2 E@3+1|A@0+2 B@2+2") << QStringLiteral("2000 4000 6000|3000 6000")
        << QList<int>{2000, 1000, 1000, 2000};
    // Edges 10 and 5 twips apart count as the same column, so no sliver columns arise. The second
    // row then goes back with the edges of the first.
    QTest::newRow("edges that differ slightly")
        << QByteArray("\\trowd\\cellx3000\\cellx6000\\intbl A\\cell B\\cell\\row"
                      "\\trowd\\cellx3010\\cellx5995\\intbl C\\cell D\\cell\\row")
        << QStringLiteral("A@0+1 B@1+1|C@0+1 D@1+1") << QStringLiteral("3000 6000|3000 6000")
        << QList<int>{3000, 3000};
    // The outer rows end at 4000 and have no cell in the third column. The grid has a place there,
    // which tableLayout() leaves out, and the written rows must not gain an edge at 6000.
    QTest::newRow("a row wider than the others")
        << QByteArray("\\trowd\\cellx2000\\cellx4000\\intbl A\\cell B\\cell\\row"
                      "\\trowd\\cellx2000\\cellx4000\\cellx6000\\intbl C\\cell D\\cell E\\cell\\row"
                      "\\trowd\\cellx2000\\cellx4000\\intbl F\\cell G\\cell\\row")
        << QStringLiteral("A@0+1 B@1+1|C@0+1 D@1+1 E@2+1|F@0+1 G@1+1")
        << QStringLiteral("2000 4000|2000 4000 6000|2000 4000") << QList<int>{2000, 2000, 2000};
    // The merged cell A reaches to 4000 and covers three columns, since the second row adds an
    // edge at 1000. It goes back with an edge for each column it covers, while D, which is wide
    // but not merged in the file, keeps its single edge.
    QTest::newRow("merged cells over uneven edges")
        << QByteArray("\\trowd\\clmgf\\cellx2000\\clmrg\\cellx4000\\cellx6000\\intbl A\\cell\\cell B\\cell\\row"
                      "\\trowd\\cellx1000\\cellx6000\\intbl C\\cell D\\cell\\row")
        << QStringLiteral("A@0+3 B@3+1|C@0+1 D@1+3") << QStringLiteral("1000 2000 4000 6000|1000 6000")
        << QList<int>{1000, 1000, 2000, 2000};
    // A covers two rows and, because of the edge at 2000 in the last row, two columns. The second
    // row therefore lists only C, yet is still written with an edge for the place under A.
    QTest::newRow("cells merged down over uneven edges")
        << QByteArray("\\trowd\\clvmgf\\cellx4000\\cellx6000\\intbl A\\cell B\\cell\\row"
                      "\\trowd\\clvmrg\\cellx4000\\cellx6000\\intbl\\cell C\\cell\\row"
                      "\\trowd\\cellx2000\\cellx4000\\cellx6000\\intbl D\\cell E\\cell F\\cell\\row")
        << QStringLiteral("A@0+2 B@2+1|C@2+1|D@0+1 E@1+1 F@2+1") << QStringLiteral("4000 6000|4000 6000|2000 4000 6000")
        << QList<int>{2000, 2000, 2000};
}

void TstRtfRoundTrip::unevenRows()
{
    QFETCH(QByteArray, rows);
    QFETCH(QString, layout);
    QFETCH(QString, edges);
    QFETCH(QList<int>, widths);
    QTextDocument first;
    rtf::read("{\\rtf1\\ansi " + rows + "\\pard after\\par}", &first);
    QCOMPARE(tableLayout(first), layout);
    const QTextTable *table = firstTable(first);
    QList<int> read;
    // Widths are held in pixels; converting and rounding to twips makes them comparable with the
    // edges in the input.
    for (const QTextLength &w : table->format().columnWidthConstraints())
        read << qRound(w.rawValue() * rtf::kTwipsPerPixel);
    QCOMPARE(read, widths);
    const QByteArray written = rtf::write(&first);
    // The layout shows how the rows were read and the edges how they were written, so a failure
    // tells which side changed.
    QCOMPARE(writtenEdges(written), edges);
    QTextDocument second;
    rtf::read(written, &second);
    QCOMPARE(tableLayout(second), layout);
    QCOMPARE(rtf::write(&second), written);
}

void TstRtfRoundTrip::tableIndent_data()
{
    // A table's rows start at \\trleft: the table is shown indented by its first row's where that is
    // positive, and each row is written back with its own and the cells' own edges.
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("second"); // the second row's
    QTest::addColumn<int>("margin"); // twips
    QTest::newRow("indented") << 1440 << 1440 << 1440;
    // A negative edge can't be shown as an indent, so the margin is 0, but the row must still be
    // written with -108.
    QTest::newRow("out into the margin, as word processors write it") << -108 << -108 << 0;
    QTest::newRow("at the margin") << 0 << 0 << 0;
    // The table takes its indent from the first row; the 720 of the second is kept for writing and
    // adds no column to the grid.
    QTest::newRow("a row with a left edge of its own") << 0 << 720 << 0;
}

void TstRtfRoundTrip::tableIndent()
{
    QFETCH(int, left);
    QFETCH(int, second);
    QFETCH(int, margin);
    // Builds the definition of one row for the input and again for the search in the output, so
    // both use the same spelling.
    const auto row = [](int at) { return "\\trleft" + QByteArray::number(at) + "\\cellx3000\\cellx5000"; };
    QTextDocument first;
    rtf::read("{\\rtf1\\ansi before\\par \\trowd" + row(left) + "\\intbl A\\cell B\\cell\\row\\trowd" + row(second)
                  + "\\intbl C\\cell D\\cell\\row\\pard after\\par}",
              &first);
    const QTextTable *table = firstTable(first);
    QVERIFY(table);
    QCOMPARE(qRound(table->format().leftMargin() * rtf::kTwipsPerPixel), margin);
    QList<int> widths;
    for (const QTextLength &w : table->format().columnWidthConstraints())
        widths << qRound(w.rawValue() * rtf::kTwipsPerPixel);
    // The first column runs from the left edge to 3000: 1560 twips for an edge of 1440 and 3108
    // for -108. The second is 2000 in each case.
    QCOMPARE(widths, (QList<int>{3000 - left, 2000}));
    const QByteArray written = rtf::write(&first);
    // The line break after the last edge marks the end of the row's definition, so a row with
    // further edges would not match.
    const qsizetype at = written.indexOf(row(left) + "\n");
    QVERIFY2(at >= 0, written.constData());
    // The search starts behind the first match, so two rows with equal edges need two occurrences.
    // If nothing is found the result is -1, which is not greater than the first position.
    QVERIFY2(written.indexOf(row(second) + "\n", at + 1) > at, written.constData());
    QTextDocument again;
    rtf::read(written, &again);
    QCOMPARE(rtf::write(&again), written);
}

void TstRtfRoundTrip::typedPastShortRow()
{
    // Text typed past the end of a row shorter than the table makes that place a cell of the row.
    QTextDocument doc;
    rtf::read("{\\rtf1\\ansi \\trowd\\cellx2000\\intbl A\\cell\\row"
              "\\trowd\\cellx2000\\cellx4000\\intbl B\\cell C\\cell\\row\\pard after\\par}",
              &doc);
    QTextTable *table = firstTable(doc);
    QVERIFY(table);
    // Before the edit the first row ends at 2000: the empty place beside A must not be written as
    // a cell.
    QCOMPARE(writtenEdges(rtf::write(&doc)), QStringLiteral("2000|2000 4000"));
    // Column 1 of the first row exists in the grid although the file has no cell there, so the
    // cursor can be put into it like any other.
    table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("typed"));
    const QByteArray written = rtf::write(&doc);
    QCOMPARE(writtenEdges(written), QStringLiteral("2000 4000|2000 4000"));
    QTextDocument again;
    rtf::read(written, &again);
    // Read again, the place is an ordinary cell and no longer a filler, so it appears in the
    // layout.
    QCOMPARE(tableLayout(again), QStringLiteral("A@0+1 typed@1+1|B@0+1 C@1+1"));
}

void TstRtfRoundTrip::hostileKeptGroups_data()
{
    // Here "absent" holds bytes that must not reach the output. It is empty in the row that tests
    // the number of groups, where hostileKeptGroups() counts instead.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("absent");
    QTest::newRow("input ends inside a kept group") << QByteArray("{\\rtf1 a{\\*\\bkmkstart x{y}") << "a" << QByteArray("bkmkstart");
    // The note mark was read before the input broke off and stays as "1"; only the unfinished note
    // is dropped.
    QTest::newRow("input ends inside a footnote") << QByteArray("{\\rtf1 a\\chftn{\\footnote {b}") << "a1" << QByteArray("footnote");
    QTest::newRow("input ends inside a field") << QByteArray("{\\rtf1 a{\\field{\\*\\fldinst PAGE") << "a" << QByteArray("fldinst");
    QTest::newRow("input ends inside the stylesheet")
        << QByteArray("{\\rtf1{\\stylesheet{\\s1 H;}x") << "" << QByteArray("stylesheet");
    QTest::newRow("input ends after a section break") << QByteArray("{\\rtf1 a\\sect\\sectd{\\header h") << "a" << QByteArray("header");
    // \\info counts as the document's properties only at the start of its own group. After "&" it
    // is neither shown as text nor kept.
    QTest::newRow("info that does not open its group")
        << QByteArray("{\\rtf1 &\\info{\\comment c}}x}") << "&x" << QByteArray("comment");
    // This shape shows something, a paragraph break, so the break goes into the text and the
    // shape's bytes are not kept beside it.
    QTest::newRow("shape that shows a paragraph break")
        << QByteArray("{\\rtf1 a{\\shp{\\*\\shpinst s}{\\shprslt \\par}}b}") << "a\nb" << QByteArray("shp");
    // The later table defines font 0 and no longer font 5, so the first table's entry must not go
    // back as if it were still in force.
    QTest::newRow("a font table that replaces the kept one")
        << QByteArray("{\\rtf1{\\fonttbl{\\f5 Arial;}}{\\f5 a}{\\b\\fonttbl{\\f0 Tekton;}}{\\f5 b}}") << "ab" << QByteArray("{\\f5 Arial;}");
    // The second table gives the same list the number 1, so nothing may be written under the
    // number 2 any more.
    QTest::newRow("a list override table that replaces the kept one")
        << QByteArray("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0}\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\ls2}}"
                      "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}\\ls2 a\\par\\ls1 b\\par}")
        << "a\nb" << QByteArray("\\ls2");
    // The "x*" in front means that \\fldinst does not open its group as an instruction, so the
    // characters are text and no field is made.
    QTest::newRow("field instruction after shown text")
        << QByteArray("{\\rtf1 {\\field{x*\\fldinst PAGE}{\\fldrslt 7}}}") << "x*7" << QByteArray("fldinst PAGE");
    // The new sheet has no style 1, so the paragraph may not go on naming it.
    QTest::newRow("a stylesheet that replaces the kept one")
        << QByteArray("{\\rtf1{\\stylesheet{\\s1 One;}}{\\b\\stylesheet{\\s2 Two;}}\\pard\\s1 a\\par}") << "a"
        << QByteArray("\\s1");
    QTest::newRow("a font table deep in the text")
        << QByteArray("{\\rtf1{\\fonttbl{\\f1 Arial;}}{\\f1 a{\\fonttbl{\\f1 Other;}}b}}") << "ab" << QByteArray("Other");
    // The group lies behind 1200 open braces, too deep to be kept. The letter after all the
    // closing braces must still be read, so depth costs the group but not the text.
    QTest::newRow("kept group past the depth limit")
        << "{\\rtf1 a" + QByteArray(1200, '{') + "{\\*\\bkmkstart x}" + QByteArray(1200, '}') + "b}" << "ab" << QByteArray("bkmkstart");
    // 100100 groups are offered, a hundred more than the test expects to be written back; the
    // letters must come back complete.
    QTest::newRow("a kept group on every character")
        << "{\\rtf1 a" + QByteArray("{\\*\\bkmkstart b}x").repeated(100100) + "}" << QLatin1Char('a') + QString(100100, QLatin1Char('x'))
        << QByteArray();
}

void TstRtfRoundTrip::hostileKeptGroups()
{
    // A kept group is kept whole or not at all, and beyond the limits not at all.
    QFETCH(QByteArray, input);
    QFETCH(QString, text);
    QFETCH(QByteArray, absent);
    QTextDocument doc;
    rtf::read(input, &doc);
    QCOMPARE(doc.toPlainText(), text);
    const QByteArray out = rtf::write(&doc);
    // Exactly 100000 groups go back in the row without absent bytes, so the limit is tested for
    // keeping too few as well as too many.
    if (!absent.isEmpty())
        QVERIFY2(!out.contains(absent), out.constData());
    else
        QCOMPARE(out.count("{\\*\\bkmkstart b}"), 100000);
    // The output must itself be readable and stable: dropping a group may not leave a stray brace
    // or change the text.
    QTextDocument again;
    rtf::read(out, &again);
    QCOMPARE(again.toPlainText(), text);
    QCOMPARE(rtf::write(&again), out);
}

void TstRtfRoundTrip::corpus()
{
    // Every real-world file keeps its text and structure through our writer and reader.
    const QDir dir(QStringLiteral(QUILLORA_CORPUS "/rtf"));
    const QStringList files = dir.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
    // entryList() is empty for a missing directory too, so a checkout without the corpus skips
    // this test instead of failing it.
    if (files.isEmpty())
        QSKIP("The shared RTF corpus is not here; its round trip is skipped.");
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTextDocument first;
        // Only the first read is guarded. Once a file is accepted, an error on reading back the
        // written bytes is a failure of the test.
        try {
            rtf::read(file.readAll(), &first);
        } catch (const AppError &) {
            continue; // not RTF
        }
        const QByteArray bytes = rtf::write(&first);
        QTextDocument second;
        rtf::read(bytes, &second);
        // Tables read without \\cellx get widths when written; the rows of roundTrip() check widths.
        static const QRegularExpression widths(QStringLiteral("widths [^ ]* "));
        // Cuts "widths 100/150 " and the like out of both summaries and leaves the rest of the
        // table's description, cells and spans included, in the comparison.
        const QString a = summary(first).remove(widths), b = summary(second).remove(widths);
        const QString kept = compareKept(first, second);
        QVERIFY2(kept.isEmpty(), qPrintable(name + QStringLiteral(": kept ") + kept));
        // A real file gives a summary far too long to print, so the first differing block is
        // looked up and shown alone.
        if (a != b) {
            const QStringList la = a.split(QLatin1Char('\n')), lb = b.split(QLatin1Char('\n'));
            for (int i = 0; i < std::min(la.size(), lb.size()); ++i) {
                if (la[i] != lb[i])
                    QFAIL(qPrintable(name + QStringLiteral(": block %1\n  read:  %2\n  again: %3").arg(i).arg(la[i], lb[i])));
            }
            // Reached when the blocks in common are all equal, so the difference lies in their
            // number, with one document longer than the other.
            QFAIL(qPrintable(name + QStringLiteral(": %1 blocks, then %2").arg(la.size()).arg(lb.size())));
        }
        // The outputs are compared with == and the file's name is the message, because printing
        // whole files would bury it.
        QVERIFY2(rtf::write(&second) == bytes, qPrintable(name));
    }
}

void TstRtfRoundTrip::fuzzFindings()
{
    // Inputs the fuzzers found to break the reader or the round trip, kept as they were found.
    const QDir dir(QStringLiteral(QUILLORA_TEST_DATA "/rtf/fuzz"));
    const QStringList files = dir.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
    // These files belong to the test data, so unlike in corpus() an empty directory is an error
    // and not a reason to skip.
    QVERIFY(!files.isEmpty());
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTextDocument first;
        // No exception is caught here: each file in this directory has to be accepted by the
        // reader.
        rtf::read(file.readAll(), &first);
        const QByteArray bytes = rtf::write(&first);
        QTextDocument second;
        rtf::read(bytes, &second);
        // As in corpus(): a table read without \\cellx gets widths when written.
        static const QRegularExpression widths(QStringLiteral("widths [^ ]* "));
        QVERIFY2(summary(second).remove(widths) == summary(first).remove(widths), qPrintable(name));
        QVERIFY2(compareKept(first, second).isEmpty(), qPrintable(name + QStringLiteral(": ") + compareKept(first, second)));
        // The author is held as a property of the document object and is in neither summary() nor
        // compareKept(), so it is checked on its own. If neither document has one, the two invalid
        // values are equal.
        QVERIFY2(second.property("author") == first.property("author"), qPrintable(name));
        QVERIFY2(rtf::write(&second) == bytes, qPrintable(name));
    }
}

// QTextDocument lays out text with fonts, so the tests need a QGuiApplication and not just a
// QCoreApplication.
QUILLORA_TEST_MAIN_WITH(QGuiApplication, TstRtfRoundTrip)
#include "tst_rtfroundtrip.moc"
