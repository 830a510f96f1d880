/*
 * Checks that a document written as RTF and read back is the same document. Small functions build
 * documents through cursors; the result goes through rtf::write() and rtf::read(), and summary()
 * turns both sides into text that can be compared and printed. The written bytes are compared too,
 * because writing what was read has to repeat them. Other tests look for fixed pieces in the
 * writer's output, follow a raised and a lowered character, and run the same cycle over RTF files
 * from disk.
 */
#include "TestEnv.h"

#include "AppError.h"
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
#include <QTextList>
#include <QTextTable>
#include <QtTest>

#include <functional>

namespace {

using Builder = std::function<void(QTextDocument &)>;

// Gives the format of one fragment as text. A fragment without a family or size takes those of the
// document's default font, so it equals one that names the same font outright. For pictures the
// resource name serves to find the image and is not in the result, so two documents may name the
// same picture differently.
QString charSummary(const QTextDocument &doc, const QTextCharFormat &f)
{
    if (f.isImageFormat()) {
        const QTextImageFormat img = f.toImageFormat();
        const QImage image = doc.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>();
        // Pictures without their file bytes are written as PNG; those with them keep them, and what shows
        // for a metafile is a placeholder.
        const int kind = img.intProperty(rtf::PictureKindProperty);
        // Relies on the order of rtf::PictureKind: values up to Dib are compared as bitmaps, those
        // above it by their stored bytes. A missing property reads as 0.
        const bool bitmap = kind <= int(rtf::PictureKind::Dib);
        // The last two fields exclude each other. The blue picture of roundTrip_data() gives "img
        // 30x20  #0000ff" and the metafile there "img 96x48 0100090000035a ".
        return QStringLiteral("img %1x%2 %3 %4")
            .arg(img.width()).arg(img.height())
            .arg(bitmap ? QString() : QString::fromLatin1(img.property(rtf::PictureDataProperty).toByteArray().toHex()))
            .arg(bitmap && !image.isNull() ? image.pixelColor(0, 0).name() : QString());
    }
    const QStringList families = f.fontFamilies().toStringList();
    const int offset = f.intProperty(rtf::CharOffsetProperty);
    // Unset fields stay in the list as empty strings, which keeps the others in place: bold Arial
    // at 11 points gives "Arial,11,b,,0,,,,0,,0,". The brushes need hasProperty() because an unset
    // brush also has a colour, black, and would look like text set to black. For the offset, 55
    // becomes (55 + 5) / 10 = 6, and so does the 60 that six half points stand for; -55 becomes
    // -6.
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
    }.join(QLatin1Char(','));
}

// Everything a round trip must keep, one line per block.
QString summary(const QTextDocument &doc)
{
    QStringList lines;
    // Lists are numbered by first appearance. Their pointers differ between two documents, while
    // the numbers agree when the same blocks belong together.
    QList<QTextList *> lists;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QString line;
        QTextCursor c(b);
        if (QTextTable *t = c.currentTable()) {
            const QTextTableCell cell = t->cellAt(c);
            QStringList widths;
            for (const QTextLength &w : t->format().columnWidthConstraints())
                widths << QString::number(w.rawValue());
            // Five arg() calls fill %1 to %5 and leave %6 open until the depth is known. The line
            // holds no document text yet, in which a percent sign and a digit could be taken for a
            // place marker.
            line += QStringLiteral("[table %1x%2 widths %3 cell %4,%5 depth %6] ")
                        .arg(t->rows()).arg(t->columns())
                        .arg(widths.join(QLatin1Char('/')))
                        .arg(cell.row()).arg(cell.column());
            int depth = 0;
            // Climbs to the root frame and counts the tables on the way: 1 for a cell of an outer
            // table, 2 for a cell of a table inside it. Other frames are passed without counting.
            for (QTextFrame *f = t; f && f != doc.rootFrame(); f = f->parentFrame())
                depth += qobject_cast<QTextTable *>(f) ? 1 : 0;
            line = line.arg(depth);
        }
        const QTextBlockFormat bf = b.blockFormat();
        // The mask keeps the horizontal part of the alignment. The first-line indent of a list
        // item is put down as 0.0 and so takes no part in the comparison; tab stops are recorded
        // by number, not by position.
        line += QStringLiteral("align=%1 l=%2 r=%3 ti=%4 t=%5 bm=%6 lh=%7/%8 tabs=%9 pb=%10 ")
                    .arg(int(bf.alignment() & Qt::AlignHorizontal_Mask))
                    .arg(bf.leftMargin()).arg(bf.rightMargin()).arg(b.textList() ? 0.0 : bf.textIndent())
                    .arg(bf.topMargin()).arg(bf.bottomMargin())
                    .arg(bf.lineHeightType()).arg(bf.lineHeight())
                    .arg(bf.tabPositions().size())
                    .arg(int(bf.pageBreakPolicy()));
        if (QTextList *list = b.textList()) {
            if (!lists.contains(list))
                lists.append(list);
            line += QStringLiteral("list#%1 style=%2 indent=%3 ")
                        .arg(lists.indexOf(list)).arg(int(list->format().style())).arg(list->format().indent());
        }
        // Fragment borders are part of the result: text that comes back in more pieces, or joined
        // over a change of format, gives a different line. An empty block adds nothing here.
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it)
            line += QLatin1Char('<') + it.fragment().text() + QLatin1Char('|') + charSummary(doc, it.fragment().charFormat()) + QLatin1Char('>');
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

QTextCharFormat fmt(const std::function<void(QTextCharFormat &)> &set)
{
    QTextCharFormat f;
    f.setFontFamilies(QStringList{QStringLiteral("Arial")});
    f.setFontPointSize(11);
    set(f);
    return f;
}

QByteArray pngOf(QColor color)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

// Lets QTest keep a Builder in a data column and QFETCH take it out again. It stands outside the
// unnamed namespace because the macro specialises a template of Qt's own.
Q_DECLARE_METATYPE(Builder)

class TstRtfRoundTrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void writerOutput();
    void charOffsets();
    void corpus();
    void fuzzFindings();
};

// A row holds a function and not a document, so roundTrip() can run it on a fresh document. A new
// row proves something only for properties that appear in summary() or change the written bytes.
void TstRtfRoundTrip::roundTrip_data()
{
    QTest::addColumn<Builder>("build");

    QTest::newRow("empty document") << Builder([](QTextDocument &) {});
    // The text makes four blocks: "first", an empty one, "third" and a last empty one after the
    // final line break, which must be neither lost nor doubled.
    QTest::newRow("paragraphs with empty ones") << Builder([](QTextDocument &d) {
        d.setPlainText(QStringLiteral("first\n\nthird\n"));
    });
    QTest::newRow("awkward characters") << Builder([](QTextDocument &d) {
        QTextCursor c(&d);
        c.insertText(QString::fromUtf8("braces {x} back\\slash tab\there é€“ Ж 日本 😀 nbsp\u00a0soft\u00adnb\u2011 "));
        c.insertText(QString(QChar::LineSeparator) + QStringLiteral("after line"));
    });
    QTest::newRow("escaped characters at every place of a plain stretch") << Builder([](QTextDocument &d) {
        // The writer copies plain ASCII in blocks of eight; each kind of escape at each offset of one.
        QString text;
        for (const QChar special : QString::fromUtf8("{}\\\t\u00e9\u65e5\uac00\u00a0"))
            for (int at = 0; at <= 8; ++at)
                text += QString(at, QLatin1Char('x')) + special + QString(17 - at, QLatin1Char('y'));
        QTextCursor(&d).insertText(text);
    });
    QTest::newRow("font and colour tables longer than the text") << Builder([](QTextDocument &d) {
        // Tables of some 100 KB in front of a short body.
        QTextCursor c(&d);
        // Each x has its own family and colour, so neighbours do not merge into one fragment and
        // the tables cannot share entries. The colours run from #010000 to #010bb7, the latter for
        // i = 2999.
        for (int i = 0; i < 3000; ++i) {
            c.insertText(QStringLiteral("x"), fmt([i](auto &f) {
                f.setFontFamilies({QStringLiteral("Family %1").arg(i)});
                f.setForeground(QColor::fromRgb(QRgb(0x10000 + i)));
            }));
        }
    });
    QTest::newRow("character formats") << Builder([](QTextDocument &d) {
        QTextCursor c(&d);
        c.insertText(QStringLiteral("bold "), fmt([](auto &f) { f.setFontWeight(QFont::Bold); }));
        c.insertText(QStringLiteral("italic "), fmt([](auto &f) { f.setFontItalic(true); }));
        c.insertText(QStringLiteral("under "), fmt([](auto &f) { f.setFontUnderline(true); }));
        c.insertText(QStringLiteral("wave "), fmt([](auto &f) { f.setUnderlineStyle(QTextCharFormat::WaveUnderline); }));
        c.insertText(QStringLiteral("dots "), fmt([](auto &f) { f.setUnderlineStyle(QTextCharFormat::DotLine); }));
        c.insertText(QStringLiteral("strike "), fmt([](auto &f) { f.setFontStrikeOut(true); }));
        c.insertText(QStringLiteral("big "), fmt([](auto &f) { f.setFontPointSize(25.5); }));
        c.insertText(QStringLiteral("mono "), fmt([](auto &f) { f.setFontFamilies({QStringLiteral("Courier New")}); }));
        c.insertText(QStringLiteral("red "), fmt([](auto &f) { f.setForeground(QColor(200, 10, 20)); }));
        c.insertText(QStringLiteral("marked "), fmt([](auto &f) { f.setBackground(QColor(Qt::yellow)); }));
        c.insertText(QStringLiteral("sup "), fmt([](auto &f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); }));
        c.insertText(QStringLiteral("sub "), fmt([](auto &f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); }));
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
    QTest::newRow("paragraph formats") << Builder([](QTextDocument &d) {
        QTextCursor c(&d);
        QTextBlockFormat b;
        b.setAlignment(Qt::AlignHCenter);
        b.setLeftMargin(30);
        b.setRightMargin(12);
        // A negative indent makes the first line hang: it starts at 30 - 10 = 20, the following
        // lines at 30.
        b.setTextIndent(-10);
        b.setTopMargin(4);
        b.setBottomMargin(8);
        c.setBlockFormat(b);
        c.insertText(QStringLiteral("centre"));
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
        b.setTabPositions({QTextOption::Tab(48, QTextOption::LeftTab), right, centre});
        b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        c.insertBlock(b);
        c.insertText(QStringLiteral("tabs\tand break"));
    });
    QTest::newRow("lists") << Builder([](QTextDocument &d) {
        QTextCursor c(&d);
        c.insertText(QStringLiteral("intro"));
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDisc);
        // insertList() starts a new block and makes it the first item. insertBlock() without an
        // argument keeps the block format and so continues the list, while
        // insertBlock(QTextBlockFormat()) below leaves it, since a default format belongs to no
        // list.
        c.insertList(lf);
        c.insertText(QStringLiteral("bullet 1"));
        c.insertBlock();
        c.insertText(QStringLiteral("bullet 2"));
        QTextListFormat inner;
        inner.setStyle(QTextListFormat::ListLowerAlpha);
        inner.setIndent(2);
        c.insertList(inner);
        c.insertText(QStringLiteral("nested a"));
        c.insertBlock(QTextBlockFormat());
        c.insertText(QStringLiteral("between"));
        // Five more lists with an ordinary paragraph after each. In the summary they are list#2 to
        // list#6, after the disc list as list#0 and the nested one as list#1, so a reader that
        // joined two of them would be noticed.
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
    QTest::newRow("table between paragraphs") << Builder([](QTextDocument &d) {
        QTextCursor c(&d);
        c.insertText(QStringLiteral("before"));
        QTextTableFormat tf;
        tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100), QTextLength(QTextLength::FixedLength, 150)});
        QTextTable *t = c.insertTable(2, 2, tf);
        t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("a"), fmt([](auto &f) { f.setFontWeight(QFont::Bold); }));
        QTextCursor cc = t->cellAt(0, 1).firstCursorPosition();
        cc.insertText(QStringLiteral("b"));
        // A second block in the same cell: the end of a paragraph has to be told from the end of
        // the cell. Cell (1, 0) gets no text and must come back empty.
        cc.insertBlock();
        cc.insertText(QStringLiteral("b2"));
        t->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("d"));
        QTextCursor after = t->lastCursorPosition();
        after.movePosition(QTextCursor::NextBlock);
        after.insertText(QStringLiteral("after"));
    });
    QTest::newRow("table first and last") << Builder([](QTextDocument &d) {
        QTextCursor c(&d);
        QTextTableFormat tf;
        const QTextLength w(QTextLength::FixedLength, 60);
        tf.setColumnWidthConstraints({w, w, w});
        // Nothing is typed outside the table, but a QTextDocument keeps an empty block before and
        // after it, and both count in the comparison.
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
        // Changing tf leaves the outer table alone, because formats are values. The inner table
        // goes in after the word "outer" in the same cell, and its lines have depth 2.
        tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 50), QTextLength(QTextLength::FixedLength, 70)});
        QTextTable *inner = oc.insertTable(2, 2, tf);
        inner->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("inner"));
        outer->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("right"));
    });
    QTest::newRow("pictures") << Builder([](QTextDocument &d) {
        d.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("mem:blue")), QImage::fromData(pngOf(Qt::blue)));
        QTextCursor c(&d);
        c.insertText(QStringLiteral("pic "));
        QTextImageFormat img;
        img.setName(QStringLiteral("mem:blue"));
        img.setWidth(30);
        img.setHeight(20);
        c.insertImage(img);
        // A metafile as read from a file: written back as its own bytes.
        QTextImageFormat wmf;
        wmf.setName(QStringLiteral("mem:wmf"));
        // The pixels of this placeholder are not set and do not matter: for this kind summary()
        // compares the bytes stored below.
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
        QTextCharFormat link = fmt([](auto &f) {
            f.setAnchor(true);
            f.setAnchorHref(QStringLiteral("http://example.com/a?b=\"c\""));
        });
        c.insertText(QStringLiteral("the "), link);
        link.setFontWeight(QFont::Bold);
        c.insertText(QStringLiteral("site"), link);
        c.insertText(QStringLiteral(" or "), QTextCharFormat());
        c.insertText(QStringLiteral("here"), fmt([](auto &f) {
            f.setAnchor(true);
            f.setAnchorHref(QStringLiteral("#mark"));
        }));
    });
}

// The summaries come first because they show what differs; unequal bytes tell merely that
// something does.
void TstRtfRoundTrip::roundTrip()
{
    QFETCH(Builder, build);
    QTextDocument original;
    build(original);
    const QByteArray bytes = rtf::write(&original);
    QTextDocument read;
    rtf::read(bytes, &read);
    QCOMPARE(summary(read), summary(original));
    // The output is deterministic and stable: writing what was read gives the same bytes.
    QCOMPARE(rtf::write(&read), bytes);
}

void TstRtfRoundTrip::writerOutput()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QString::fromUtf8("é€Ж"));
    // Runs of seven, nine, seven and eight plain characters lie between the escapes, just around
    // the eight that the writer copies at once.
    c.insertText(QStringLiteral("0123456{789abcdef}ghijklm\\nopqrstu\tv "));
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
    // Lists for both kinds of reader.
    QVERIFY(out.contains("{\\*\\listtable"));
    // \ls and \ilvl point into the list table. The \pntext group below carries the number as
    // finished text, "1." and a tab, for readers that do not know that table.
    QVERIFY(out.contains("\\ls1\\ilvl0"));
    QVERIFY(out.contains("{\\pntext\\f0 1.\\tab}"));
    QVERIFY(out.contains("\\pnlvlbody\\pndec"));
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
    // 55 twips are 5.5 half points, written as 6.
    QVERIFY(out.contains("\\up6 u"));
    QVERIFY(out.contains("\\dn6 d"));
    QTextDocument read;
    rtf::read(out, &read);
    QTextCursor rc(&read);
    // charFormat() gives the format of the character before the cursor, so position 1 is the "u"
    // and position 2 the "d".
    rc.setPosition(1);
    QVERIFY(rc.charFormat().intProperty(rtf::CharOffsetProperty) > 0);
    // The property keeps the value for the next write, and baselineOffset() moves the text on
    // screen; the reader has to set both. The sign alone is checked, as the value comes back
    // rounded.
    QVERIFY(rc.charFormat().baselineOffset() > 0);
    rc.setPosition(2);
    QVERIFY(rc.charFormat().intProperty(rtf::CharOffsetProperty) < 0);
    QVERIFY(rc.charFormat().baselineOffset() < 0);
}

void TstRtfRoundTrip::corpus()
{
    // Every real-world file keeps its text and structure through our writer and reader.
    const QDir dir(QStringLiteral(QUILLORA_CORPUS "/rtf"));
    const QStringList files = dir.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        QSKIP("The shared RTF corpus is not here; its round trip is skipped.");
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTextDocument first;
        // Just the first read may throw. An AppError from reading the writer's own output further
        // down is not caught here and fails the test.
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
        // "[table 1x2 widths 100/150 cell 0,1 depth 1] " becomes "[table 1x2 cell 0,1 depth 1] ".
        const QString a = summary(first).remove(widths), b = summary(second).remove(widths);
        if (a != b) {
            const QStringList la = a.split(QLatin1Char('\n')), lb = b.split(QLatin1Char('\n'));
            // Reports the first block that differs instead of two whole documents. When all the
            // common blocks agree, one side has more of them, and the failure after the loop gives
            // both counts.
            for (int i = 0; i < std::min(la.size(), lb.size()); ++i) {
                if (la[i] != lb[i])
                    QFAIL(qPrintable(name + QStringLiteral(": block %1\n  read:  %2\n  again: %3").arg(i).arg(la[i], lb[i])));
            }
            QFAIL(qPrintable(name + QStringLiteral(": %1 blocks, then %2").arg(la.size()).arg(lb.size())));
        }
        QVERIFY2(rtf::write(&second) == bytes, qPrintable(name));
    }
}

void TstRtfRoundTrip::fuzzFindings()
{
    // Inputs the fuzzers found to break the reader or the round trip, kept as they were found.
    const QDir dir(QStringLiteral(QUILLORA_TEST_DATA "/rtf/fuzz"));
    const QStringList files = dir.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
    // An empty folder is a failure here, where corpus() skips. Nothing is caught either, so each
    // file must be accepted by the reader.
    QVERIFY(!files.isEmpty());
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTextDocument first;
        rtf::read(file.readAll(), &first);
        const QByteArray bytes = rtf::write(&first);
        QTextDocument second;
        rtf::read(bytes, &second);
        QVERIFY2(summary(second) == summary(first), qPrintable(name));
        // The author is a property of the document object and not in summary(). When neither side
        // has one, both give an invalid QVariant and are equal.
        QVERIFY2(second.property("author") == first.property("author"), qPrintable(name));
        QVERIFY2(rtf::write(&second) == bytes, qPrintable(name));
    }
}

QUILLORA_TEST_MAIN_WITH(QGuiApplication, TstRtfRoundTrip)
#include "tst_rtfroundtrip.moc"
