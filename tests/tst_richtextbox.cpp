// RichTextBox: the CR LF position model, text and selection, format reads, line queries, Find, plain
// text files through the widget, failed loads, range formatting and the events.
#include "RichTextBox.h"
#include "ParagraphLayout.h"

#include "AppError.h"
#include "LineGroups.h"
#include "ParagraphPieces.h"
#include "PlainTextBuild.h"
#include "TestEnv.h"
#include "modFind.h"
#include "rtf/ListMarker.h"
#include "rtf/RtfReader.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

// The test data folder is a string literal from the build, so it joins "/richtext/" at compile
// time; name is read as Latin-1.
QString dataFile(const char *name)
{
    return QStringLiteral(QUILLORA_TEST_DATA "/richtext/") + QString::fromLatin1(name);
}

// The document position of every CR LF position, worked out from Text alone: a line feed belongs to
// the break it ends.
int referenceDocumentPosition(const QString &text, int position)
{
    // Counts each character before position except line feeds, which works only because Text()
    // writes a break as CR LF: the CR stands for the one document position a break takes.
    int docPos = 0;
    for (int i = 0; i < position; ++i) {
        if (text.at(i) == u'\n')
            continue;
        ++docPos;
    }
    // A position on the line feed has already counted its CR, so one is taken back. In "ab\r\ncd"
    // position 3 counts a, b and CR to 3 and returns 2, the same as position 2; position 4 returns
    // 3.
    if (position < text.size() && text.at(position) == u'\n')
        --docPos;
    return docPos;
}

// Displayed lines, counted straight from the layouts, each paragraph laid out first (the paragraph
// layout keeps the lines only of what was shown or asked about).
int layoutLineCount(const QTextDocument *doc)
{
    int n = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        doc->documentLayout()->blockBoundingRect(b);
        n += std::max(1, b.layout()->lineCount());
    }
    return n;
}

// Where every displayed line starts in the box's text, from the layouts as above.
QList<int> layoutLineStarts(const RichTextBox &box)
{
    QList<int> starts;
    const QTextDocument *doc = box.document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        doc->documentLayout()->blockBoundingRect(b);
        const QTextLayout *layout = b.layout();
        starts << box.fromDocumentPosition(b.position());
        for (int i = 1; i < layout->lineCount(); ++i)
            starts << box.fromDocumentPosition(b.position() + layout->lineAt(i).textStart());
    }
    return starts;
}

// Builds test text with exactly count paragraphs: breaks stand only between them, so there is no
// empty one at the end.
QString paragraphs(int count, int wordsPerParagraph)
{
    QStringList ps;
    for (int i = 0; i < count; ++i) {
        QStringList words;
        // Lengths cycle by paragraph: with 40 words asked for, paragraphs get 40, 47, 54 and 40
        // again, so they do not all wrap into the same number of lines.
        for (int w = 0; w < wordsPerParagraph + (i % 3) * 7; ++w)
            words << QStringLiteral("word%1").arg((i + w) % 10);
        ps << words.join(u' ');
    }
    return ps.join(QStringLiteral("\r\n"));
}

// QRect's bottom() and right() are the last row and column inside it, hence the <= in both loops.
// The area must lie within the image: pixelColor gives an invalid colour outside it, which differs
// from white and would count as ink.
bool hasInk(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) != Qt::white)
                return true;
    return false;
}

// Words of uneven length, so that a few pixels of line width move the breaks.
QString prose(int words)
{
    static const char *const vocabulary[] = {"a", "quick", "extraordinarily", "fox", "jumps", "over",
                                             "the", "incomprehensible", "dog", "in", "winter"};
    // The index formula gives the same words on each run: 0, 4, 10, 7, 6 for the first five, so "a
    // jumps winter incomprehensible the". It repeats after 11 words.
    QStringList out;
    for (int i = 0; i < words; ++i)
        out << QString::fromLatin1(vocabulary[(i * i + 3 * i) % 11]);
    return out.join(u' ');
}

// A paragraph with no space in it, each stretch of it unlike any other: "w0;w1;w2;...".
QString longWord(int length)
{
    QString out;
    for (int i = 0; out.size() < length; ++i)
        out += QStringLiteral("w%1;").arg(i);
    out.truncate(length);
    return out;
}

// The CR LF positions where a piece of a paragraph starts.
QList<int> pieceStarts(const RichTextBox &box)
{
    QList<int> starts;
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next())
        if (ParagraphPieces::continues(b))
            starts << box.fromDocumentPosition(b.position());
    return starts;
}

void sendKey(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &release);
}

// Ends the test program with a message when the scope it guards runs longer than the limit: a layout
// that hangs never returns to the event loop, so a time-out inside the test could not fire.
class Watchdog
{
public:
    Watchdog(QByteArray what, std::chrono::seconds limit)
        : m_what(std::move(what)), m_thread([this, limit] {
              std::unique_lock lock(m_mutex);
              if (!m_done.wait_for(lock, limit, [this] { return m_finished; })) {
                  std::fprintf(stderr, "FAIL!  : %s did not finish within %lld s\n", m_what.constData(),
                               static_cast<long long>(limit.count()));
                  std::_Exit(EXIT_FAILURE);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

private:
    QByteArray m_what;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

// Tables nested depth levels deep, each level a paragraph of its own and a cell ending it.
QByteArray nestedTables(int depth)
{
    QByteArray rtf = "{\\rtf1\\ansi\n";
    for (int level = 1; level <= depth; ++level)
        rtf += "\\pard\\intbl\\itap" + QByteArray::number(level) + " L" + QByteArray::number(level) + "\\par\n";
    for (int level = depth; level >= 2; --level)
        rtf += "\\pard\\intbl\\itap" + QByteArray::number(level)
               + "\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}{\\nonesttables\\par}\n";
    return rtf + "\\pard\\intbl\\itap1\\cell\\trowd\\cellx9000\\row\n}";
}

QByteArray tableRows(int rows)
{
    QByteArray rtf = "{\\rtf1\\ansi\n";
    for (int r = 0; r < rows; ++r)
        rtf += "\\trowd\\cellx3000\\cellx6000\\pard\\intbl a" + QByteArray::number(r) + "\\cell b"
               + QByteArray::number(r) + "\\cell\\row\n";
    return rtf + "}";
}

// More than a load builds at once (see PlainTextBuild): a first paragraph longer than the builder's
// slices, made of characters outside the BMP and starting at an odd place, then short lines whose ends
// mix CR LF, LF and one CR.
QByteArray largePlainText()
{
    QByteArray out = "x" + QByteArray("\xf0\x9f\x98\x80").repeated(40000) + "\r\n";
    for (int i = 0; out.size() < 800 * 1024; ++i)
        out += "line " + QByteArray::number(i) + (i % 97 == 0 ? "\n" : i == 5000 ? "\r" : "\r\n");
    return out;
}

// What Text gives for a plain text file: every line end a CR LF.
QString crlfText(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text;
}

// Paragraphs of one kind for the layout comparison: what is special about them is set on each.
void fillParagraphs(QTextDocument *doc, const QString &kind)
{
    QTextCursor c(doc);
    for (int i = 0; i < 6; ++i) {
        if (i)
            c.insertBlock();
        QTextBlockFormat f;
        QString text = prose(12 + 9 * i);
        if (kind == u"margins") {
            f.setLeftMargin(10 * i);
            f.setRightMargin(7 * i);
            f.setTextIndent(i % 2 ? 25 : -8);
            f.setTopMargin(3 * i);
            f.setBottomMargin(5);
        } else if (kind == u"alignment") {
            f.setAlignment(i % 3 == 0 ? Qt::AlignHCenter : i % 3 == 1 ? Qt::AlignRight : Qt::AlignJustify);
        } else if (kind == u"line height") {
            f.setLineHeight(i % 2 ? 150 : 20, i % 2 ? QTextBlockFormat::ProportionalHeight : QTextBlockFormat::MinimumHeight);
        } else if (kind == u"right to left") {
            f.setLayoutDirection(Qt::RightToLeft);
            f.setTextIndent(12);
        } else if (kind == u"tabs") {
            f.setTabPositions({QTextOption::Tab(60, QTextOption::LeftTab), QTextOption::Tab(140, QTextOption::RightTab)});
            text.replace(u' ', u'\t');
        } else if (kind == u"long words") {
            text = QString(40 + 20 * i, u'w') + QStringLiteral(" and ") + QString(15, u'm');
        } else if (kind == u"lists") {
            f.setIndent(i % 3);
        } else if (kind == u"bigger fonts") {
            QTextCharFormat big;
            big.setFontPointSize(9 + 3 * i);
            c.setCharFormat(big);
        }
        c.setBlockFormat(f);
        c.insertText(text);
        if (kind == u"lists" && i % 2) {
            QTextListFormat list;
            list.setStyle(i % 4 == 1 ? QTextListFormat::ListDisc : QTextListFormat::ListDecimal);
            list.setIndent(1 + i % 2);
            c.createList(list);
        }
    }
}

// qt filled by fill and laid out by Qt's layout, and a copy of it in the paragraph layout, both 320
// pixels wide.
std::unique_ptr<QTextDocument> twinInParagraphLayout(QTextDocument &qt, void (*fill)(QTextDocument *, const QString &),
                                                     const QString &kind)
{
    qt.setDefaultFont(QFont(QStringLiteral("Tahoma"), 9));
    QTextOption option = qt.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qt.setDefaultTextOption(option);
    fill(&qt, kind);
    std::unique_ptr<QTextDocument> ours(qt.clone());
    ours->setDocumentLayout(new ParagraphLayout(ours.get()));
    for (QTextDocument *doc : {&qt, ours.get()})
        doc->setPageSize(QSizeF(320, -1));
    return ours;
}

// Compares a selection read with a table entry, where an invalid QVariant stands for a mixed
// selection, that is, an empty optional. A failed check returns only from this helper: the test is
// marked as failed, but its caller goes on with the next case.
template<typename T>
void expectOptional(const std::optional<T> &value, const QVariant &expected)
{
    if (!expected.isValid())
        QVERIFY2(!value.has_value(), "expected a mixed selection");
    else {
        QVERIFY(value.has_value());
        QCOMPARE(QVariant::fromValue(*value), expected);
    }
}

} // namespace

class TstRichTextBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultFont();
    void positionModel_data();
    void positionModel();
    void mappingManyParagraphs();
    void selectedText();
    void setTextSeparators_data();
    void setTextSeparators();
    void characterFormatReads();
    void paragraphFormatReads();
    void linesWithoutWrap();
    void linesWithWrap();
    void linesFollowEdits();
    void lineCountOfLargeDocumentBecomesExact();
    void backgroundLayoutRestsWhileTyping();
    void linesOfParagraphsLaidOutUnseen();
    void targetDevice();
    void find_data();
    void find();
    void findSelects();
    void undoAndClear();
    void plainTextRoundTrip_data();
    void plainTextRoundTrip();
    void formattedDocumentSavesPlainText();
    void richTextRoundTrip();
    void failedLoadKeepsContent_data();
    void failedLoadKeepsContent();
    void stoppedLoadKeepsContent_data();
    void stoppedLoadKeepsContent();
    void largePlainTextLoadsWhole();
    void largePlainTextShowsItsFirstScreenMeanwhile();
    void stoppedLargeLoadKeepsContent_data();
    void stoppedLargeLoadKeepsContent();
    void keysTypedWhileLoadingFollowTheLoad_data();
    void keysTypedWhileLoadingFollowTheLoad();
    void formatRangePages();
    void events();
    void paragraphsRunInTheControlsDirection();
    void paragraphLayoutBreaksLinesAsQtDoes_data();
    void paragraphLayoutBreaksLinesAsQtDoes();
    void paragraphLayoutHitsWhatItShows();
    void paragraphLayoutKeepsLongLinesGlyphsWhileShown();
    void paragraphLayoutTakesWhatWasReadAhead_data();
    void paragraphLayoutTakesWhatWasReadAhead();
    void paragraphLayoutLeavesTablesToQt();
    void paragraphLayoutPlacesTablesAsQtDoes_data();
    void paragraphLayoutPlacesTablesAsQtDoes();
    void paragraphLayoutHitsTableCells();
    void paragraphLayoutLaysOutOnlyTheEditedRow_data();
    void paragraphLayoutLaysOutOnlyTheEditedRow();
    void paragraphLayoutDrawsListNumbers_data();
    void paragraphLayoutDrawsListNumbers();
    void enterInANumberedList();
    void paragraphLayoutFollowsEdits_data();
    void paragraphLayoutFollowsEdits();
    void longParagraphs_data();
    void longParagraphs();
    void editingAcrossPieces();
    void pastedAndReplacedTextKeepsPieces();
    void hostileFilesOpen_data();
    void hostileFilesOpen();
    void lineGroupsReadAsLines_data();
    void lineGroupsReadAsLines();
    void lineGroupsFindAcrossLineEnds();
    void lineGroupsParagraphCommandsTouchOneLine();
    void lineGroupsKeysActAsOnLines_data();
    void lineGroupsKeysActAsOnLines();
    void lineGroupsSaveAsRtfWritesParagraphs();
    void lineGroupsEstimateALinePerLine();
};

// Checks the defaults, then that a font set on the control before the text arrives is the one the
// selection reads give back.
void TstRichTextBox::defaultFont()
{
    RichTextBox box;
    QCOMPARE(box.FontName(), QStringLiteral("Tahoma"));
    QCOMPARE(box.FontSize(), 9.0);
    box.setFontName(QStringLiteral("Courier New"));
    box.setFontSize(12);
    box.setText(QStringLiteral("x"));
    QCOMPARE(box.SelFontName(), std::optional<QString>(QStringLiteral("Courier New")));
    QCOMPARE(box.SelFontSize(), std::optional<double>(12));
}

// The map column counts positions in the text column, not in the input: "ab\ncd" has five
// characters, but its pairs go by the six of "ab\r\ncd". There d is at 5, and at 4 in the
// document.
void TstRichTextBox::positionModel_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    // Pairs of (CR LF position, document position).
    QTest::addColumn<QList<QPoint>>("map");

    QTest::newRow("empty") << QString() << QString() << QList<QPoint>{{0, 0}};
    QTest::newRow("one line") << QStringLiteral("abc") << QStringLiteral("abc")
                              << QList<QPoint>{{0, 0}, {2, 2}, {3, 3}};
    // Position 3 lies between CR and LF and shares document position 2 with the CR; c is at 4 in
    // the text and at 3 in the document.
    QTest::newRow("CR LF") << QStringLiteral("ab\r\ncd") << QStringLiteral("ab\r\ncd")
                           << QList<QPoint>{{2, 2}, {3, 2}, {4, 3}, {6, 5}};
    QTest::newRow("LF only") << QStringLiteral("ab\ncd") << QStringLiteral("ab\r\ncd")
                             << QList<QPoint>{{2, 2}, {4, 3}, {5, 4}};
    QTest::newRow("CR only") << QStringLiteral("ab\rcd") << QStringLiteral("ab\r\ncd")
                             << QList<QPoint>{{4, 3}};
    // Two breaks make three empty paragraphs, which start at 0, 2 and 4 in the text and at 0, 1
    // and 2 in the document.
    QTest::newRow("empty paragraphs") << QStringLiteral("\r\n\r\n") << QStringLiteral("\r\n\r\n")
                                      << QList<QPoint>{{0, 0}, {2, 1}, {4, 2}};
    QTest::newRow("trailing break") << QStringLiteral("a\n") << QStringLiteral("a\r\n")
                                    << QList<QPoint>{{1, 1}, {3, 2}};
    // A U+2028 takes one position on both sides, so only the CR LF after b shifts c, from 5 to 4.
    // QTextDocument::toPlainText() would turn the soft break into a line feed.
    QTest::newRow("soft break is one character")
        << QStringLiteral("a\u2028b\nc") << QStringLiteral("a\u2028b\r\nc") << QList<QPoint>{{2, 2}, {5, 4}};
    // QTextDocument::toPlainText() would also turn the no-break space into a plain one, so this
    // row holds Text() to the characters as they were set.
    QTest::newRow("no-break space and NUL kept")
        << QStringLiteral("a\u00a0b") + QChar(0) << QStringLiteral("a\u00a0b") + QChar(0)
        << QList<QPoint>{{3, 3}};
}

// Maps each listed pair both ways, then tries positions outside the text. characterCount()
// includes the final paragraph separator, which Text() does not show, so the last document
// position is one less: 0 for the empty row.
void TstRichTextBox::positionModel()
{
    QFETCH(QString, input);
    QFETCH(QString, text);
    QFETCH(QList<QPoint>, map);
    RichTextBox box;
    box.setText(input);
    QCOMPARE(box.Text(), text);
    QCOMPARE(box.TextLength(), text.size());
    for (const QPoint &p : map) {
        QCOMPARE(box.toDocumentPosition(p.x()), p.y());
        // The way back is not checked on a line feed, because two text positions share that
        // document position and the CR is the one returned. The size test comes first since the
        // end of the text has no character to read.
        if (p.x() == text.size() || text.at(p.x()) != u'\n')
            QCOMPARE(box.fromDocumentPosition(p.y()), p.x());
    }
    // Out of range positions are held to the text.
    QCOMPARE(box.toDocumentPosition(text.size() + 10), box.document()->characterCount() - 1);
    QCOMPARE(box.toDocumentPosition(-3), 0);
}

// Compares the mapping with referenceDocumentPosition at each position of a long text, so that an
// error building up over many breaks would show.
void TstRichTextBox::mappingManyParagraphs()
{
    RichTextBox box;
    QString input;
    // Paragraph lengths run from 0 to 6, so empty ones are included, and the input alternates CR
    // LF with a lone LF. Each break must come out as CR LF, which makes 1494 letters and 1000
    // break characters.
    for (int i = 0; i < 500; ++i)
        input += QString(i % 7, u'x') + (i % 2 ? QStringLiteral("\n") : QStringLiteral("\r\n"));
    box.setText(input);
    const QString text = box.Text();
    QCOMPARE(text.count(QStringLiteral("\r\n")), 500);
    QCOMPARE(box.TextLength(), text.size());
    // The end of the text is a valid caret position, so the loop includes it.
    for (int p = 0; p <= text.size(); ++p) {
        const int docPos = box.toDocumentPosition(p);
        QCOMPARE(docPos, referenceDocumentPosition(text, p));
        if (p == text.size() || text.at(p) != u'\n')
            QCOMPARE(box.fromDocumentPosition(docPos), p);
    }
}

void TstRichTextBox::selectedText()
{
    RichTextBox box;
    box.setText(QStringLiteral("one\r\ntwo\r\nthree"));
    // The length counts both characters of a break: from the e at 2, six characters are e, CR, LF,
    // t, w and o.
    box.setSelStart(2);
    box.setSelLength(6);
    QCOMPARE(box.SelStart(), 2);
    QCOMPARE(box.SelLength(), 6);
    QCOMPARE(box.SelText(), QStringLiteral("e\r\ntwo"));

    // The replacement is four characters long, so the caret lands behind it at 2 + 4 = 6 with
    // nothing selected.
    box.setSelText(QStringLiteral("X\r\nY"));
    QCOMPARE(box.Text(), QStringLiteral("onX\r\nY\r\nthree"));
    QCOMPARE(box.SelStart(), 6);
    QCOMPARE(box.SelLength(), 0);

    // Inserting at the caret.
    box.setSelStart(box.TextLength());
    box.setSelText(QStringLiteral("!"));
    QCOMPARE(box.Text(), QStringLiteral("onX\r\nY\r\nthree!"));

    // A selection running to the end is held there.
    box.setSelStart(9);
    box.setSelLength(1000);
    QCOMPARE(box.SelText(), QStringLiteral("hree!"));
    QVERIFY_THROWS_EXCEPTION(AppError, box.setSelLength(-1));

    box.setText(QString());
    QCOMPARE(box.Text(), QString());
    QCOMPARE(box.TextLength(), 0);
    // An empty text still has one line, the one the caret stands on.
    QCOMPARE(box.LineCount(), 1);
}

void TstRichTextBox::setTextSeparators_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb\r\n\r\nc");
    QTest::newRow("LF") << QStringLiteral("a\nb\n\nc");
    QTest::newRow("CR") << QStringLiteral("a\rb\r\rc");
    // Only CR followed by LF is a single break. In "\n\r" each character ends a paragraph, which
    // leaves an empty one between b and c, four blocks in all.
    QTest::newRow("mixed") << QStringLiteral("a\r\nb\n\rc");
}

void TstRichTextBox::setTextSeparators()
{
    QFETCH(QString, input);
    RichTextBox box;
    box.setText(input);
    QCOMPARE(box.document()->blockCount(), 4);
    QCOMPARE(box.Text(), QStringLiteral("a\r\nb\r\n\r\nc"));
}

// Formats only the word "bold", then reads selections inside it, outside it and across its border.
// A read has a value only where the whole selection agrees.
void TstRichTextBox::characterFormatReads()
{
    RichTextBox box;
    box.setText(QStringLiteral("bold plain"));
    box.setSelStart(0);
    box.setSelLength(4);
    box.setSelBold(true);
    box.setSelFontSize(14);
    box.setSelCharOffset(55);
    box.setSelColor(Qt::red);

    struct Case
    {
        int start, length;
        QVariant bold, size, offset;
    };
    // The bold run covers 0 to 3 and the space at 4 is plain, so the selection of two characters
    // from 3 is the shortest that mixes both formats.
    const Case cases[] = {
        {0, 4, true, 14.0, 55},                  // the formatted word
        {5, 5, false, 9.0, 0},                   // the plain word
        {0, 10, QVariant(), QVariant(), QVariant()}, // both: mixed
        {3, 2, QVariant(), QVariant(), QVariant()},  // a selection that just crosses the border
        {7, 0, false, 9.0, 0},                   // a caret reads the format at the caret
    };
    for (const Case &c : cases) {
        // The start has to be set before the length, because setSelStart drops the selection there
        // was.
        box.setSelStart(c.start);
        box.setSelLength(c.length);
        expectOptional(box.SelBold(), c.bold);
        expectOptional(box.SelFontSize(), c.size);
        expectOptional(box.SelCharOffset(), c.offset);
    }
    box.setSelStart(0);
    box.setSelLength(4);
    QCOMPARE(box.SelColor(), std::optional<QColor>(QColor(Qt::red)));
    QCOMPARE(box.SelItalic(), std::optional<bool>(false));
    // A negative offset must read back with its sign and also reach the document as subscript, so
    // the fragment's own format is checked as well as the control's answer.
    box.setSelCharOffset(-55);
    QCOMPARE(box.SelCharOffset(), std::optional<int>(-55));
    QCOMPARE(box.document()->findBlock(0).begin().fragment().charFormat().verticalAlignment(),
             QTextCharFormat::AlignSubScript);
    box.setSelCharOffset(0);
    QCOMPARE(box.SelCharOffset(), std::optional<int>(0));

    // The start is still 0 from above, so the new length takes in both words.
    box.setSelLength(10);
    box.setSelUnderline(true);
    box.setSelStrikeThru(true);
    box.setSelFontName(QStringLiteral("Arial"));
    QCOMPARE(box.SelUnderline(), std::optional<bool>(true));
    QCOMPARE(box.SelStrikeThru(), std::optional<bool>(true));
    QCOMPARE(box.SelFontName(), std::optional<QString>(QStringLiteral("Arial")));
    // Underline, strikeout and font name were set over both words, but only the first was made
    // red, so the colour alone stays mixed.
    QVERIFY(!box.SelColor().has_value());
}

void TstRichTextBox::paragraphFormatReads()
{
    RichTextBox box;
    box.setText(QStringLiteral("first\r\nsecond\r\nthird"));
    box.setSelStart(0);
    // Nothing is selected here: a paragraph format set at a caret applies to the paragraph the
    // caret is in.
    box.setSelIndent(720);
    box.setSelHangingIndent(360);
    box.setSelAlignment(RichTextBox::AlignCenter);
    QCOMPARE(box.SelIndent(), std::optional<int>(720));
    QCOMPARE(box.SelHangingIndent(), std::optional<int>(360));
    QCOMPARE(box.SelAlignment(), std::optional<int>(RichTextBox::AlignCenter));
    // The first line starts at the indent, the others hang further in.
    const QTextBlockFormat f = box.document()->firstBlock().blockFormat();
    // Qt keeps margins in pixels, with 15 control units to one. Indent 720 and hanging indent 360
    // make a left margin of 1080 / 15 = 72 pixels and a text indent of -24, so the first line
    // starts at 48 pixels, which is 720 again.
    QCOMPARE(f.leftMargin() * 15, 1080.0);
    QCOMPARE(f.textIndent() * 15, -360.0);

    // Only the first paragraph has been formatted so far, so all three reads over the whole text
    // are mixed.
    box.setSelLength(box.TextLength()); // all three paragraphs
    QVERIFY(!box.SelIndent().has_value());
    QVERIFY(!box.SelHangingIndent().has_value());
    QVERIFY(!box.SelAlignment().has_value());
    box.setSelAlignment(RichTextBox::AlignRight);
    QCOMPARE(box.SelAlignment(), std::optional<int>(RichTextBox::AlignRight));
    QVERIFY_THROWS_EXCEPTION(AppError, box.setSelAlignment(7));

    QCOMPARE(box.SelBullet(), std::optional<bool>(false));
    // The second paragraph starts at 7, after "first" and its CR LF, so 8 is inside it.
    box.setSelStart(8); // second paragraph
    box.setSelBullet(true);
    QCOMPARE(box.SelBullet(), std::optional<bool>(true));
    box.setSelStart(0);
    box.setSelLength(box.TextLength());
    QVERIFY(!box.SelBullet().has_value());
    // Setting the bullet over a mixed selection puts all three paragraphs into one list, including
    // the one that already had a bullet.
    box.setSelBullet(true);
    QCOMPARE(box.SelBullet(), std::optional<bool>(true));
    QCOMPARE(box.document()->firstBlock().textList()->count(), 3);
    box.setSelBullet(false);
    QCOMPARE(box.SelBullet(), std::optional<bool>(false));
    // Bullets are paragraph format and leave no characters in the text.
    QCOMPARE(box.Text(), QStringLiteral("first\r\nsecond\r\nthird"));
}

void TstRichTextBox::linesWithoutWrap()
{
    RichTextBox box;
    box.resize(200, 200);
    // With a null device, width 1 turns wrapping off and 0 wraps at the window; targetDevice()
    // checks both. The 400 letters would not fit in 200 pixels, so they stay on one line only
    // without wrapping.
    box.SetTargetDevice(nullptr, 1);
    box.setText(QStringLiteral("short\r\n") + QString(400, u'x') + QStringLiteral("\r\n\r\nlast"));
    QCOMPARE(box.LineCount(), 4);
    QCOMPARE(box.LineFromChar(0), 0);
    QCOMPARE(box.LineFromChar(7 + 399), 1);
    QCOMPARE(box.LineFromChar(box.TextLength()), 3);
    // The long line starts at 7 and its break is at 407 and 408. The empty line is at 409 with its
    // own break, so "last" starts at 411.
    QCOMPARE(box.LineIndex(1), 7);
    QCOMPARE(box.LineIndex(2), 409);
    QCOMPARE(box.LineIndex(3), 411);
    QCOMPARE(box.LineIndex(4), -1);
    box.setSelStart(409);
    // Passing -1 asks about the line that holds the caret.
    QCOMPARE(box.LineFromChar(-1), 2);
    QCOMPARE(box.LineIndex(-1), 409);
}

void TstRichTextBox::linesWithWrap()
{
    RichTextBox box;
    box.resize(300, 200);
    box.show();
    box.SetTargetDevice(nullptr, 0);
    const QString text = paragraphs(20, 40);
    box.setText(text);
    // Pending events are run first, so that the lines are counted at the width the window really
    // has.
    QCoreApplication::processEvents();
    const int expected = layoutLineCount(box.document());
    QVERIFY(expected > 40); // the paragraphs do wrap
    QCOMPARE(box.LineCount(), expected);
    // Every line's first character lies on that line, and the lines start in order.
    int previous = -1;
    for (int line = 0; line < expected; ++line) {
        const int start = box.LineIndex(line);
        QVERIFY(start > previous);
        // LineIndex and LineFromChar must be inverse at each line start, and the character just
        // before it, a space or the end of a break, must still belong to the line above. Together
        // these catch a start that is off by one either way.
        QCOMPARE(box.LineFromChar(start), line);
        if (line > 0)
            QCOMPARE(box.LineFromChar(start - 1), line - 1);
        previous = start;
    }
    QCOMPARE(box.LineIndex(expected), -1);
    QCOMPARE(box.LineFromChar(box.TextLength()), expected - 1);
}

// The line count must match the layouts after each kind of change: edits, a resize and an undo.
void TstRichTextBox::linesFollowEdits()
{
    RichTextBox box;
    box.resize(300, 200);
    box.show();
    box.setText(paragraphs(30, 30));
    QCoreApplication::processEvents();
    QCOMPARE(box.LineCount(), layoutLineCount(box.document()));

    struct Edit
    {
        const char *name;
        int start, length;
        QString text;
    };
    // The edits build on one another, so their positions refer to the text the previous ones left.
    // The length of 100000 runs past the end and so selects everything.
    const QList<Edit> edits = {
        {"paragraph added in the middle", 500, 0, QStringLiteral("new\r\nparagraph\r\n")},
        {"long text typed", 100, 0, QString(300, u'y')},
        {"paragraphs joined", 200, 900, QString()},
        {"everything replaced", 0, 100000, QStringLiteral("a\r\nb")},
    };
    for (const Edit &e : edits) {
        box.setSelStart(e.start);
        box.setSelLength(e.length);
        box.setSelText(e.text);
        // QVERIFY2 is used so that a failure names the edit.
        QVERIFY2(box.LineCount() == layoutLineCount(box.document()), e.name);
        const int caretLine = box.LineFromChar(-1);
        QVERIFY2(box.LineIndex(caretLine) <= box.SelStart(), e.name);
    }
    // The last edit replaced everything with "a" and "b", so two lines are left.
    QCOMPARE(box.LineCount(), 2);

    // A narrower window wraps more.
    box.setText(paragraphs(10, 30));
    const int wide = box.LineCount();
    box.resize(150, 200);
    QCoreApplication::processEvents();
    QVERIFY(box.LineCount() > wide);
    QCOMPARE(box.LineCount(), layoutLineCount(box.document()));
    // Undo takes the count back.
    box.setSelStart(0);
    // The insertion puts the two short lines x and y in front of the text. One Undo must take the
    // whole insertion back, hence exactly two lines fewer.
    box.setSelText(QStringLiteral("x\r\ny\r\n"));
    const int before = box.LineCount();
    box.Undo();
    QCOMPARE(box.LineCount(), before - 2);
}

void TstRichTextBox::lineCountOfLargeDocumentBecomesExact()
{
    RichTextBox box;
    box.resize(300, 200);
    box.show();
    box.setText(paragraphs(1500, 30));
    // Read in the background; the questions meanwhile answer at once.
    QVERIFY(box.LineCount() >= box.document()->blockCount());
    // Finishes the layout behind the count's back, whichever layout it is.
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next())
        box.document()->documentLayout()->blockBoundingRect(b);
    const int expected = layoutLineCount(box.document());
    QVERIFY(expected > box.document()->blockCount());
    QTRY_COMPARE_WITH_TIMEOUT(box.LineCount(), expected, 20000);
    QCOMPARE(box.LineFromChar(box.TextLength()), expected - 1);

    // Few characters in many paragraphs are counted in the background too: each paragraph's layout
    // costs its set-up, and all of them at once would hold a key for a tenth of a second.
    TestEnv::writeFile(QStringLiteral("empty lines.txt"), QByteArray(30000, '\n'));
    box.LoadFile(QStringLiteral("empty lines.txt"), RichTextBox::TextFile);
    QCOMPARE(box.LineCount(), 30001);
    QVERIFY(!box.lineCountExact());
    QTRY_VERIFY_WITH_TIMEOUT(box.lineCountExact(), 20000);
    QCOMPARE(box.LineCount(), 30001);
}

// The background layout gives way to typing: it goes on only a moment after the last key, so a key
// never shares the thread with it.
void TstRichTextBox::backgroundLayoutRestsWhileTyping()
{
    RichTextBox box;
    box.resize(300, 200);
    box.show();
    box.setText(paragraphs(5000, 30));
    QVERIFY(!box.lineCountExact());
    QTest::keyClick(&box, Qt::Key_X);
    QElapsedTimer rest;
    rest.start();
    // The count grows as the background lays the wrapping paragraphs out (the view lays out what it
    // paints, but the count reads only what the background has reached).
    const int counted = box.LineCount();
    QTRY_VERIFY_WITH_TIMEOUT(box.LineCount() > counted, 20000);
    QVERIFY2(rest.elapsed() >= 250, qPrintable(QString::number(rest.elapsed())));
    QVERIFY(!box.lineCountExact());
}

// The background keeps the height and line count of what it lays out, not its lines: the line
// questions about paragraphs it laid out and nothing showed answer as their lines break.
void TstRichTextBox::linesOfParagraphsLaidOutUnseen()
{
    RichTextBox box;
    box.resize(300, 200);
    box.show();
    box.setText(paragraphs(400, 30));
    QTRY_VERIFY_WITH_TIMEOUT(box.lineCountExact(), 20000);
    const QTextDocument *doc = box.document();
    QCOMPARE(doc->findBlockByNumber(200).layout()->lineCount(), 0);
    // Questions first, while the paragraphs they are about have no lines kept.
    const int count = box.LineCount();
    QList<int> positions, lines;
    for (int i = 100; i < doc->blockCount(); i += 3) {
        const QTextBlock b = doc->findBlockByNumber(i);
        for (const int at : {b.length() / 2, b.length() - 2}) {
            positions << box.fromDocumentPosition(b.position() + at);
            lines << box.LineFromChar(positions.last());
        }
    }
    QList<int> starts;
    for (int line = 0; line <= count; ++line)
        starts << box.LineIndex(line);

    const QList<int> expected = layoutLineStarts(box);
    QVERIFY(expected.size() > 3 * doc->blockCount()); // the paragraphs do wrap
    QCOMPARE(count, expected.size());
    QCOMPARE(starts, expected + QList<int>{-1});
    for (qsizetype i = 0; i < positions.size(); ++i) {
        const auto after = std::upper_bound(expected.begin(), expected.end(), positions[i]);
        QCOMPARE(lines[i], int(after - expected.begin()) - 1);
    }
    // The middle and the end of a paragraph lie on different lines.
    QVERIFY(lines[0] < lines[1]);
}

void TstRichTextBox::targetDevice()
{
    RichTextBox box;
    box.resize(600, 200);
    box.show();
    // The uneven words matter here: even a small difference in width between screen and page would
    // move some breaks.
    box.setText(QStringList(5, prose(80)).join(QStringLiteral("\r\n")));
    box.SetTargetDevice(nullptr, 1);
    QCOMPARE(box.lineWrapMode(), QTextEdit::NoWrap);
    QCOMPARE(box.LineCount(), 5);
    box.SetTargetDevice(nullptr, 0);
    QCOMPARE(box.lineWrapMode(), QTextEdit::WidgetWidth);
    const int atWindow = box.LineCount();
    QVERIFY(atWindow > 5);
    // A page two inches wide wraps at 192 pixels (plus the document's margins), whatever the window's width.
    QImage page(100, 100, QImage::Format_RGB32);
    // The width is in units of 1440 to the inch, so 2880 / 15 gives 192 pixels. The document
    // margin is added on both sides, because the text itself has to keep the full 192.
    box.SetTargetDevice(&page, 2 * 1440);
    QCOMPARE(box.lineWrapMode(), QTextEdit::FixedPixelWidth);
    QCOMPARE(box.lineWrapColumnOrWidth(), 192 + 2 * int(box.document()->documentMargin()));
    QVERIFY(box.LineCount() > atWindow);
    QCOMPARE(box.LineCount(), layoutLineCount(box.document()));
    // The printed page of that width breaks its lines where the screen does.
    QList<int> lineStarts;
    for (int line = 0; line < box.LineCount(); ++line)
        lineStarts << box.LineIndex(line);
    QImage sheet(192, 2000, QImage::Format_RGB32);
    QPainter painter(&sheet);
    QSet<int> pageEnds;
    // Growing the page by 7 pixels at a time moves its bottom edge across many lines. Passing
    // false measures without drawing, and the result is where the next page would start.
    for (int height = 20; height < 2000; height += 7) {
        const int next = box.FormatRange(&painter, QRectF(0, 0, 192, height), 0, -1, false);
        // A page that holds the whole text returns its length, which starts no line, so such pages
        // are left out.
        if (next < box.TextLength()) {
            QVERIFY2(lineStarts.contains(next), qPrintable(QStringLiteral("page of %1 pixels").arg(height)));
            pageEnds << next;
        }
    }
    // Makes sure the loop really compared many different page ends and did not pass because most
    // pages held everything.
    QVERIFY(pageEnds.size() > 20);
}

void TstRichTextBox::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("expected");

    // The places to find: Cat at 0, category at 4, cat at 14, CAT at 19, concat at 24 with its cat
    // at 27, and cat_x at 31. An end of -1 searches to the end of the text.
    const QString text = QStringLiteral("Cat category\r\ncat, CAT\r\nconcat cat_x");
    QTest::newRow("any case") << text << QStringLiteral("cat") << 0 << -1 << 0 << 0;
    QTest::newRow("from a start") << text << QStringLiteral("cat") << 1 << -1 << 0 << 4;
    QTest::newRow("match case inside a word") << text << QStringLiteral("cat") << 0 << -1 << 4 << 4;
    QTest::newRow("match case after a break") << text << QStringLiteral("cat") << 5 << -1 << 4 << 14;
    QTest::newRow("match case upper") << text << QStringLiteral("CAT") << 0 << -1 << 4 << 19;
    // Option 2 asks for whole words and 4 for matching case; 6 is both. From 1 the search passes
    // "category" and stops at 14.
    QTest::newRow("whole word skips category") << text << QStringLiteral("cat") << 1 << -1 << 2 << 14;
    // From 20 only the cat inside "concat" and the one in "cat_x" are left; the underscore counts
    // as part of a word, so neither matches.
    QTest::newRow("whole word skips concat and cat_x") << text << QStringLiteral("cat") << 20 << -1 << 2 << -1;
    QTest::newRow("whole word and case") << text << QStringLiteral("CAT") << 0 << -1 << 6 << 19;
    // The end is the position after the last character allowed. CAT covers 19 to 21, so an end of
    // 21 cuts off its T and 22 is the smallest that finds it.
    QTest::newRow("end limits the search") << text << QStringLiteral("CAT") << 0 << 21 << 4 << -1;
    QTest::newRow("end just holds the match") << text << QStringLiteral("CAT") << 0 << 22 << 4 << 19;
    QTest::newRow("not found") << text << QStringLiteral("dog") << 0 << -1 << 0 << -1;
    QTest::newRow("start past the end") << text << QStringLiteral("cat") << 100 << -1 << 0 << -1;
    // The search text is matched against the CR LF form, so a break in it must be written as both
    // characters.
    QTest::newRow("across a paragraph break") << text << QStringLiteral("category\r\ncat") << 0 << -1 << 0 << 4;
    QTest::newRow("no highlight still finds") << text << QStringLiteral("concat") << 0 << -1 << 8 << 24;
}

void TstRichTextBox::find()
{
    QFETCH(QString, text);
    QFETCH(QString, what);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, options);
    QFETCH(int, expected);
    RichTextBox box;
    box.setText(text);
    QCOMPARE(box.Find(what, start, end, options), expected);
}

void TstRichTextBox::findSelects()
{
    RichTextBox box;
    box.setText(QStringLiteral("one\r\ntwo two"));
    QSignalSpy sel(&box, &RichTextBox::SelChange);
    // The first "two" starts at 5, before the start of 6, so the match is the second one at 9.
    QCOMPARE(box.Find(QStringLiteral("two"), 6), 9);
    QCOMPARE(box.SelStart(), 9);
    QCOMPARE(box.SelLength(), 3);
    QCOMPARE(box.SelText(), QStringLiteral("two"));
    QVERIFY(sel.count() >= 1);
    // Drops the selection left by the first search, so that the checks below can show that
    // NoHighlight neither moves the caret nor selects.
    box.setSelStart(1);
    QCOMPARE(box.Find(QStringLiteral("two"), 0, -1, RichTextBox::NoHighlight), 5);
    QCOMPARE(box.SelStart(), 1);
    QCOMPARE(box.SelLength(), 0);
    // Typed text is found at once.
    QCOMPARE(box.Find(QStringLiteral("new")), -1);
    // The failed search before this left the caret at 1, so "new" goes in there. Finding it at 1
    // shows that the search reads the text as it is after the edit, not as the last search saw it.
    box.setSelText(QStringLiteral("new"));
    QCOMPARE(box.Find(QStringLiteral("new")), 1);
}

void TstRichTextBox::undoAndClear()
{
    RichTextBox box;
    box.setText(QStringLiteral("hello world"));
    // Setting the text is not a step the user can undo.
    QVERIFY(!box.CanUndo());
    box.setSelStart(5);
    box.setSelLength(6);
    // Clear deletes the selection, here " world", and not the whole text, and it can be undone.
    box.Clear();
    QCOMPARE(box.Text(), QStringLiteral("hello"));
    QVERIFY(box.CanUndo());
    box.Undo();
    QCOMPARE(box.Text(), QStringLiteral("hello world"));
}

void TstRichTextBox::plainTextRoundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8 LF") << QByteArray("caf\xc3\xa9\nline two\n") << QStringLiteral("caf\u00e9\r\nline two\r\n");
    QTest::newRow("UTF-8 with mark, CR LF")
        << QByteArray("\xef\xbb\xbf" "a\r\nb") << QStringLiteral("a\r\nb");
    QTest::newRow("UTF-16 LE, CR") << QByteArray("\xff\xfe" "a\0\r\0b\0", 8) << QStringLiteral("a\r\nb");
    QTest::newRow("Windows-1252") << QByteArray("na\xefve\r\n\x80") << QStringLiteral("na\u00efve\r\n\u20ac");
    QTest::newRow("NUL and soft break kept")
        << QByteArray("a\0b\xe2\x80\xa8" "c\n", 8) << QStringLiteral("a") + QChar(0) + QStringLiteral("b\u2028c\r\n");
    QTest::newRow("empty file") << QByteArray() << QString();
    // Characters the document cannot hold inside a paragraph show as breaks and are written back.
    QTest::newRow("paragraph separator, frame characters")
        << QByteArray("a\xe2\x80\xa9" "b\xef\xb7\x90" "c\xef\xb7\x91" "d\r\n") << QStringLiteral("a\r\nb\r\nc\r\nd\r\n");
    QTest::newRow("object replacement character kept") << QByteArray("x\xef\xbf\xbcy") << QStringLiteral("x\ufffcy");
    QTest::newRow("UTF-16 LE without mark") << QByteArray("h\0i\0\r\0\n\0", 8) << QStringLiteral("hi\r\n");
    QTest::newRow("UTF-16 odd length") << QByteArray("\xff\xfe" "a\0b", 5) << QStringLiteral("a");

    // Long enough to go into the document in many slices of lines, each line end kept across them.
    QByteArray mixed;
    QString shown;
    const char *const ends[] = {"\n", "\r\n", "\r"};
    for (int i = 0; i < 12000; ++i) {
        const QByteArray line = "line " + QByteArray::number(i) + " \xf0\x9f\x98\x80 " + QByteArray(i % 50, 'w');
        mixed += line + ends[(i / 7 + i) % 3];
        shown += QString::fromUtf8(line) + QStringLiteral("\r\n");
    }
    QTest::newRow("many slices, mixed line ends") << mixed << shown;
}

void TstRichTextBox::plainTextRoundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    TestEnv::writeFile(QStringLiteral("in.txt"), bytes);
    RichTextBox box;
    box.setText(QStringLiteral("old content"));
    // The spy starts after setText, so the single Change it must see comes from the load alone.
    QSignalSpy change(&box, &RichTextBox::Change);
    box.LoadFile(QStringLiteral("in.txt"), RichTextBox::TextFile);
    QCOMPARE(change.count(), 1);
    QCOMPARE(box.Text(), text);
    QVERIFY(!box.CanUndo());
    box.SaveFile(QStringLiteral("out.txt"), RichTextBox::TextFile);
    QCOMPARE(TestEnv::readFile(QStringLiteral("out.txt")), bytes);
    // The widget still edits after a load.
    box.setSelStart(0);
    box.setSelText(QStringLiteral("x"));
    QCOMPARE(box.Text(), QStringLiteral("x") + text);
    QVERIFY(box.CanUndo());
}

void TstRichTextBox::formattedDocumentSavesPlainText()
{
    RichTextBox box;
    box.setText(QStringLiteral("bold\r\nnext"));
    box.setSelLength(4);
    box.setSelBold(true);
    box.SaveFile(QStringLiteral("plain.txt"), RichTextBox::TextFile);
    // Text that did not come from a file is saved with plain LF, although Text() gives CR LF, and
    // the bold format leaves no trace.
    QCOMPARE(TestEnv::readFile(QStringLiteral("plain.txt")), QByteArray("bold\nnext"));
}

void TstRichTextBox::richTextRoundTrip()
{
    TestEnv::writeFile(QStringLiteral("in.rtf"),
                       "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 plain \\b bold\\b0\\par second line}");
    RichTextBox box;
    QSignalSpy change(&box, &RichTextBox::Change);
    box.LoadFile(QStringLiteral("in.rtf"), RichTextBox::RtfFile);
    QCOMPARE(change.count(), 1);
    // Only the beginning is compared, which leaves open whether the reader ends the text with
    // another break.
    QVERIFY(box.Text().startsWith(QStringLiteral("plain bold\r\nsecond line")));
    box.setSelStart(6);
    box.setSelLength(4);
    QCOMPARE(box.SelBold(), std::optional<bool>(true));
    QCOMPARE(box.SelFontName(), std::optional<QString>(QStringLiteral("Arial")));
    // 60 units are 3 points, or 6 half points, so the value survives the file exactly; 55 would be
    // 5.5 and could not.
    box.setSelCharOffset(60); // RTF holds offsets in half points
    box.SaveFile(QStringLiteral("out.rtf"), RichTextBox::RtfFile);

    // A fresh control reads the file, so the formats checked below can only come from what was
    // saved.
    RichTextBox again;
    again.LoadFile(QStringLiteral("out.rtf"), RichTextBox::RtfFile);
    QCOMPARE(again.Text(), box.Text());
    again.setSelStart(6);
    again.setSelLength(4);
    QCOMPARE(again.SelBold(), std::optional<bool>(true));
    QCOMPARE(again.SelCharOffset(), std::optional<int>(60));
    again.setSelStart(0);
    again.setSelLength(5);
    QCOMPARE(again.SelBold(), std::optional<bool>(false));
}

// The type is a plain int so that a row can pass a value that is no file type. That row names the
// same data file as the one before it, so that the type is what gets refused.
void TstRichTextBox::failedLoadKeepsContent_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("error");
    QTest::newRow("missing file") << QStringLiteral("no-such-file.txt") << 1 << 53;
    QTest::newRow("a folder") << QStringLiteral(".") << 1 << 75;
    QTest::newRow("plain text read as RTF") << dataFile("not-rtf.rtf") << 0 << 321;
    QTest::newRow("unknown file type") << dataFile("not-rtf.rtf") << 2 << 5;
}

void TstRichTextBox::failedLoadKeepsContent()
{
    QFETCH(QString, path);
    QFETCH(int, type);
    QFETCH(int, error);
    RichTextBox box;
    box.setText(QStringLiteral("keep me"));
    box.setSelStart(2);
    QSignalSpy change(&box, &RichTextBox::Change);
    // If the load returns normally, QFAIL ends the test; otherwise the error number is checked,
    // followed by text, caret and events, none of which the failed load may have touched.
    try {
        box.LoadFile(path, type);
        QFAIL("the load should fail");
    } catch (const AppError &e) {
        QCOMPARE(e.number(), error);
    }
    QCOMPARE(box.Text(), QStringLiteral("keep me"));
    QCOMPARE(box.SelStart(), 2);
    QCOMPARE(change.count(), 0);
}

// A progress that stops the load, while the file is read or while the document is made, leaves the
// content as it was; until then it hears of every step, in order, in thousandths.
void TstRichTextBox::stoppedLoadKeepsContent_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("stopAt"); // in thousandths of the load
    QByteArray text, rtf = "{\\rtf1\\ansi ";
    while (text.size() < 12 << 20)
        text += "a line of text to be read in steps\n";
    while (rtf.size() < 2 << 20)
        rtf += "{\\b bold} and plain words\\par\n";
    rtf += "}";
    QTest::newRow("text, while read") << int(RichTextBox::TextFile) << text << qint64(1);
    QTest::newRow("text, while made") << int(RichTextBox::TextFile) << text << qint64(600);
    QTest::newRow("RTF, while made") << int(RichTextBox::RtfFile) << rtf << qint64(600);
}

void TstRichTextBox::stoppedLoadKeepsContent()
{
    QFETCH(int, type);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, stopAt);
    TestEnv::writeFile(QStringLiteral("long.txt"), bytes);
    RichTextBox box;
    box.setText(QStringLiteral("keep me"));
    QSignalSpy change(&box, &RichTextBox::Change);
    qint64 last = -1;
    bool ordered = true;
    const bool loaded = box.LoadFile(QStringLiteral("long.txt"), type, [&](qint64 done, qint64 total) {
        ordered = ordered && total == 1000 && done >= last && done <= total;
        last = done;
        return done < stopAt;
    });
    QVERIFY(!loaded);
    QVERIFY(ordered);
    QVERIFY2(last >= stopAt && last < stopAt + 100, qPrintable(QString::number(last)));
    QCOMPARE(box.Text(), QStringLiteral("keep me"));
    QCOMPARE(change.count(), 0);

    // Not stopped, the same progress runs to the end and the file arrives.
    last = -1;
    QVERIFY(box.LoadFile(QStringLiteral("long.txt"), type, [&](qint64 done, qint64) {
        last = done;
        return true;
    }));
    QVERIFY2(last > 900, qPrintable(QString::number(last)));
    QCOMPARE(change.count(), 1);
    QVERIFY(box.Text().startsWith(type == RichTextBox::TextFile ? QStringLiteral("a line of text") : QStringLiteral("bold and plain")));
}

// A large plain text is built on a worker thread in a progress's load: what arrives is the file, every
// line with its own end, its long first paragraph held in pieces, with nothing to undo.
void TstRichTextBox::largePlainTextLoadsWhole()
{
    const QByteArray bytes = largePlainText();
    TestEnv::writeFile(QStringLiteral("large.txt"), bytes);
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    QSignalSpy change(&box, &RichTextBox::Change);
    int steps = 0;
    QVERIFY(box.LoadFile(QStringLiteral("large.txt"), RichTextBox::TextFile, [&](qint64, qint64) {
        ++steps;
        return true;
    }));
    QVERIFY(steps > 0);
    QCOMPARE(change.count(), 1);
    QCOMPARE(box.Text(), crlfText(bytes));
    QVERIFY(!pieceStarts(box).isEmpty());
    QVERIFY(!box.CanUndo());
    box.SaveFile(QStringLiteral("out.txt"), RichTextBox::TextFile);
    QVERIFY(TestEnv::readFile(QStringLiteral("out.txt")) == bytes);
}

// While it is built, a box that showed nothing shows the text's first screen, which the whole document
// then replaces.
void TstRichTextBox::largePlainTextShowsItsFirstScreenMeanwhile()
{
    TestEnv::writeFile(QStringLiteral("large.txt"), largePlainText());
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    const QTextDocument *before = box.document();
    const QTextDocument *shown = nullptr;
    QString shownText;
    QVERIFY(box.LoadFile(QStringLiteral("large.txt"), RichTextBox::TextFile, [&](qint64, qint64) {
        if (!shown && box.document() != before) {
            shown = box.document();
            shownText = shown->toPlainText();
        }
        return true;
    }));
    QVERIFY(shown && shown != box.document());
    const QString whole = box.document()->toPlainText();
    QVERIFY(shownText.size() > 1000 && shownText.size() < whole.size() / 10);
    QVERIFY(whole.startsWith(shownText));
}

// Stopped while the large text is built, the load leaves the box with its own document and text, the
// first screen it may have shown gone, and the box editable.
void TstRichTextBox::stoppedLargeLoadKeepsContent_data()
{
    QTest::addColumn<QString>("content");
    QTest::newRow("text kept in view") << QStringLiteral("keep me");
    QTest::newRow("an empty box, which showed the first screen") << QString();
}

void TstRichTextBox::stoppedLargeLoadKeepsContent()
{
    QFETCH(QString, content);
    TestEnv::writeFile(QStringLiteral("large.txt"), largePlainText());
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    box.setText(content);
    box.setSelStart(content.size());
    const QTextDocument *before = box.document();
    QSignalSpy change(&box, &RichTextBox::Change);
    bool firstScreen = false;
    QVERIFY(!box.LoadFile(QStringLiteral("large.txt"), RichTextBox::TextFile, [&](qint64 done, qint64) {
        firstScreen = firstScreen || box.document() != before;
        return done < 300;
    }));
    QCOMPARE(firstScreen, content.isEmpty());
    QCOMPARE(box.document(), before);
    QCOMPARE(box.Text(), content);
    QCOMPARE(change.count(), 0);
    box.setSelText(QStringLiteral("!"));
    QCOMPARE(box.Text(), content + QStringLiteral("!"));
}

void TstRichTextBox::keysTypedWhileLoadingFollowTheLoad_data()
{
    QTest::addColumn<bool>("stopped");
    QTest::newRow("loaded") << false;
    QTest::newRow("stopped") << true;
}

// Events go on while a large file loads, keys included: typed into the box meanwhile (its first screen
// or what it showed before), they are typed again, in their order, into what the box holds once the load
// has ended, and not lost with the text the load replaces.
void TstRichTextBox::keysTypedWhileLoadingFollowTheLoad()
{
    QFETCH(bool, stopped);
    const QByteArray bytes = largePlainText();
    TestEnv::writeFile(QStringLiteral("large.txt"), bytes);
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    int typed = 0;
    const bool loaded = box.LoadFile(QStringLiteral("large.txt"), RichTextBox::TextFile, [&](qint64, qint64) {
        if (typed < 3)
            QTest::keyClick(&box, "xyz"[typed++]);
        return !(stopped && typed == 3);
    });
    QCOMPARE(loaded, !stopped);
    QCOMPARE(typed, 3);
    QCoreApplication::processEvents();
    QCOMPARE(box.Text(), stopped ? QStringLiteral("xyz") : QStringLiteral("xyz") + crlfText(bytes));
    QVERIFY(box.CanUndo());
}

void TstRichTextBox::paragraphLayoutBreaksLinesAsQtDoes_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"plain", "margins", "alignment", "line height", "right to left", "tabs", "long words",
                             "lists", "bigger fonts"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// Line breaks decide the line counts, WYSIWYG and printing: the paragraph layout breaks every line
// where Qt's own layout does, at the same place, with every kind of paragraph it lays out, and puts the
// paragraphs at the same heights.
void TstRichTextBox::paragraphLayoutBreaksLinesAsQtDoes()
{
    QFETCH(QString, kind);
    QTextDocument qt;
    const std::unique_ptr<QTextDocument> ours = twinInParagraphLayout(qt, fillParagraphs, kind);
    qt.documentLayout()->blockBoundingRect(qt.lastBlock()); // Qt's lays out up to there
    int lines = 0;
    for (QTextBlock a = qt.begin(), b = ours->begin(); a.isValid(); a = a.next(), b = b.next()) {
        const QRectF qtRect = qt.documentLayout()->blockBoundingRect(a);
        const QRectF ourRect = ours->documentLayout()->blockBoundingRect(b);
        const QTextLayout *la = a.layout();
        const QTextLayout *lb = b.layout();
        QCOMPARE(lb->lineCount(), la->lineCount());
        for (int i = 0; i < la->lineCount(); ++i) {
            QCOMPARE(lb->lineAt(i).textStart(), la->lineAt(i).textStart());
            QCOMPARE(lb->lineAt(i).x(), la->lineAt(i).x());
            QCOMPARE(lb->lineAt(i).y(), la->lineAt(i).y());
        }
        QCOMPARE(ourRect.topLeft(), qtRect.topLeft());
        lines += la->lineCount();
    }
    QVERIFY(lines > qt.blockCount()); // they do wrap
    QCOMPARE(ours->documentLayout()->documentSize().height(), qt.documentLayout()->documentSize().height());
}

// A caret painted at a position is a point that hits that position again, through the estimated
// heights of paragraphs not laid out yet.
void TstRichTextBox::paragraphLayoutHitsWhatItShows()
{
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Tahoma"), 9));
    QTextCursor(&doc).insertText(QStringList(400, prose(40)).join(u'\n'));
    auto *layout = new ParagraphLayout(&doc);
    doc.setDocumentLayout(layout);
    doc.setPageSize(QSizeF(300, -1));
    const qreal estimated = layout->documentSize().height();
    for (const int position : {0, 5, 1000, 30000, doc.characterCount() / 2, doc.characterCount() - 1}) {
        const QTextBlock block = doc.findBlock(position);
        const QPointF at = layout->blockBoundingRect(block).topLeft();
        const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
        const QPointF caret(at.x() + line.cursorToX(position - block.position()), at.y() + line.y() + line.height() / 2);
        QCOMPARE(layout->hitTest(caret, Qt::FuzzyHit), position);
    }
    QVERIFY(layout->hitTest(QPointF(10, -5), Qt::FuzzyHit) == 0);
    QCOMPARE(layout->hitTest(QPointF(10, 1e7), Qt::FuzzyHit), doc.characterCount() - 1);
    // Laid out all the way, the document is as tall as its paragraphs.
    layout->layOut(0, doc.blockCount() - 1);
    const QRectF last = layout->blockBoundingRect(doc.lastBlock());
    QCOMPARE(layout->documentSize().height(), last.bottom() + doc.documentMargin());
    QVERIFY(layout->documentSize().height() != estimated);
}

// Lines far wider than the view (no word wrap) keep their shaped glyphs while a paint shows them, and give
// them back, with their lines, once a paint no longer does; an edited line is drawn as it now reads.
void TstRichTextBox::paragraphLayoutKeepsLongLinesGlyphsWhileShown()
{
    auto makeDocument = [](QTextDocument &doc, const QString &text) {
        doc.setDefaultFont(QFont(QStringLiteral("DejaVu Sans Mono"), 9));
        QTextOption option = doc.defaultTextOption();
        option.setWrapMode(QTextOption::NoWrap);
        doc.setDefaultTextOption(option);
        QTextCursor(&doc).insertText(text);
        auto *layout = new ParagraphLayout(&doc);
        doc.setDocumentLayout(layout);
        doc.setPageSize(QSizeF(600, -1));
        return layout;
    };
    auto paint = [](QTextDocument &doc, const QRectF &clip) {
        QImage image(600, int(clip.height()), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(0, -clip.top());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        doc.documentLayout()->draw(&painter, context);
        return image;
    };
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines.append(QStringLiteral("line %1 ").arg(i) + QString(1500, QLatin1Char('x')));
    QTextDocument doc;
    ParagraphLayout *layout = makeDocument(doc, lines.join(u'\n'));
    const QRectF top(0, 0, 600, 200);
    paint(doc, top);
    const QTextBlock first = doc.firstBlock();
    QCOMPARE(first.layout()->lineCount(), 1);
    const QRectF firstRect = layout->blockBoundingRect(first);
    const QPointF inFirst = firstRect.topLeft() + QPointF(30, firstRect.height() / 2);
    const int hit = layout->hitTest(inFirst, Qt::FuzzyHit);

    // Scrolled to the end: the first line's glyphs and lines are given back, its place stays.
    const qreal height = layout->documentSize().height();
    paint(doc, QRectF(0, height - 200, 600, 200));
    QCOMPARE(first.layout()->lineCount(), 0);
    QCOMPARE(layout->blockBoundingRect(first), firstRect);
    QCOMPARE(layout->hitTest(inFirst, Qt::FuzzyHit), hit);

    // Edited while shown, a line is drawn as a document that always held the new text draws it.
    paint(doc, top);
    QTextCursor(doc.findBlockByNumber(2)).insertText(QStringLiteral("edited "));
    const QImage edited = paint(doc, top);
    lines[2].prepend(QStringLiteral("edited "));
    QTextDocument fresh;
    makeDocument(fresh, lines.join(u'\n'));
    QCOMPARE(edited, paint(fresh, top));
}

void TstRichTextBox::paragraphLayoutTakesWhatWasReadAhead_data()
{
    QTest::addColumn<QString>("change");
    for (const char *change : {"none", "paragraph added", "paragraph joined", "margin", "text moved"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

// A document read ahead on the thread that built it (ParagraphLayout::prepare) is estimated as one
// that was not, also when its text changed between the reading and its layout.
void TstRichTextBox::paragraphLayoutTakesWhatWasReadAhead()
{
    QFETCH(QString, change);
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Tahoma"), 9));
    QTextCursor c(&doc);
    for (int i = 0; i < 300; ++i) {
        if (i)
            c.insertBlock();
        QTextBlockFormat f;
        if (i % 3 == 0) {
            f.setTopMargin(6);
            f.setBottomMargin(i % 2 ? 2 : 9);
        }
        c.setBlockFormat(f);
        c.insertText(prose(i == 150 ? 500 : 4 + (i * 37) % 90));
    }
    ParagraphLayout::prepare(&doc);
    QTextCursor edit(doc.findBlockByNumber(100));
    if (change == u"paragraph added") {
        edit.insertText(prose(300));
        edit.insertBlock();
    } else if (change == u"paragraph joined") {
        edit.movePosition(QTextCursor::EndOfBlock);
        edit.deleteChar();
    } else if (change == u"margin") {
        QTextBlockFormat f;
        f.setTopMargin(40);
        edit.mergeBlockFormat(f);
    } else if (change == u"text moved") {
        // As many paragraphs and characters as before, in other places.
        QTextCursor from(doc.findBlockByNumber(150));
        from.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, 1200);
        const QString moved = from.selectedText();
        from.removeSelectedText();
        edit.insertText(moved);
    }
    std::unique_ptr<QTextDocument> fresh(doc.clone());
    QVERIFY(doc.characterCount() > 16 * 1024); // estimated, not laid out whole
    for (QTextDocument *d : {&doc, fresh.get()}) {
        d->setDocumentLayout(new ParagraphLayout(d));
        d->setPageSize(QSizeF(300, -1));
    }
    QCOMPARE(doc.documentLayout()->documentSize(), fresh->documentLayout()->documentSize());
    for (const int block : {50, 101, 150, 299})
        QCOMPARE(doc.documentLayout()->blockBoundingRect(doc.findBlockByNumber(block)).top(),
                 fresh->documentLayout()->blockBoundingRect(fresh->findBlockByNumber(block)).top());
}

void TstRichTextBox::paragraphLayoutFollowsEdits_data()
{
    QTest::addColumn<QString>("change");
    for (const char *change : {"paragraphs added", "paragraphs removed", "first margin", "text typed", "all replaced"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

// A document laid out to its end and then edited is placed as one laid out afresh: the heights that
// move with the paragraphs, and the margins a document without any gains.
void TstRichTextBox::paragraphLayoutFollowsEdits()
{
    QFETCH(QString, change);
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Tahoma"), 9));
    QTextCursor(&doc).insertText(QStringList(300, prose(30)).join(u'\n'));
    auto *layout = new ParagraphLayout(&doc);
    doc.setDocumentLayout(layout);
    doc.setPageSize(QSizeF(300, -1));
    layout->layOut(0, doc.blockCount() - 1);
    const qreal before = layout->documentSize().height();
    QCOMPARE(doc.findBlock(layout->hitTest(QPointF(10, before / 2 + 5), Qt::FuzzyHit)).blockNumber(), 150);

    QTextCursor edit(doc.findBlockByNumber(100));
    if (change == u"paragraphs added") {
        edit.insertText(QStringLiteral("one\ntwo\nthree\n"));
    } else if (change == u"paragraphs removed") {
        edit.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, 5);
        edit.removeSelectedText();
    } else if (change == u"first margin") {
        QTextBlockFormat f;
        f.setTopMargin(20);
        f.setBottomMargin(7);
        edit.mergeBlockFormat(f);
    } else if (change == u"text typed") {
        edit.insertText(prose(60));
    } else if (change == u"all replaced") {
        edit.select(QTextCursor::Document);
        edit.insertText(QStringList(20, prose(12)).join(u'\n'));
    }
    std::unique_ptr<QTextDocument> fresh(doc.clone());
    fresh->setDocumentLayout(new ParagraphLayout(fresh.get()));
    fresh->setPageSize(QSizeF(300, -1));
    for (QTextBlock a = doc.begin(), b = fresh->begin(); a.isValid(); a = a.next(), b = b.next())
        QCOMPARE(layout->blockBoundingRect(a), fresh->documentLayout()->blockBoundingRect(b));
    QCOMPARE(layout->documentSize(), fresh->documentLayout()->documentSize());
    QVERIFY(layout->documentSize().height() != before);
}

void TstRichTextBox::paragraphLayoutLeavesTablesToQt()
{
    // Tables are its own; a table inside a cell, or a frame of another kind, goes to Qt's layout.
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(prose(30));
    doc.setDocumentLayout(new ParagraphLayout(&doc));
    doc.setPageSize(QSizeF(300, -1));
    QTextTable *table = c.insertTable(2, 2);
    QVERIFY(ParagraphLayout::suits(&doc));
    QCoreApplication::processEvents();
    QVERIFY(qobject_cast<ParagraphLayout *>(doc.documentLayout()));
    table->cellAt(1, 1).firstCursorPosition().insertTable(1, 1);
    QVERIFY(!ParagraphLayout::suits(&doc));
    QTRY_VERIFY(!qobject_cast<ParagraphLayout *>(doc.documentLayout()));
    QVERIFY(doc.documentLayout()->blockBoundingRect(doc.lastBlock()).isValid());

    QTextDocument framed;
    QTextCursor(&framed).insertFrame(QTextFrameFormat());
    QVERIFY(!ParagraphLayout::suits(&framed));
}

namespace {

// Tables of one kind for the comparison with Qt's layout, after a paragraph and before another.
void fillTable(QTextDocument *doc, const QString &kind)
{
    QTextCursor c(doc);
    if (kind != u"at the start")
        c.insertText(prose(20));
    if (kind == u"rtf") {
        // As the reader makes them: collapsed borders of the cells' own, fixed widths, shading, spans.
        rtf::read("{\\rtf1\\ansi{\\colortbl;\\red200\\green220\\blue255;}\\pard first\\par"
                  "\\trowd\\trgaph70\\clbrdrt\\brdrs\\brdrw30\\clbrdrb\\brdrs\\brdrw15\\clcbpat1\\cellx2000"
                  "\\clbrdrl\\brdrs\\brdrw45\\clvertalc\\cellx4500\\cellx6000"
                  "\\pard\\intbl a few words that wrap in the narrow first cell\\cell b\\par second paragraph\\cell c\\cell\\row"
                  "\\trowd\\clmgf\\cellx2000\\clmrg\\cellx4500\\clvmgf\\cellx6000"
                  "\\pard\\intbl merged across\\cell\\cell tall\\par cell\\par down\\cell\\row"
                  "\\trowd\\cellx2000\\cellx4500\\clvmrg\\cellx6000"
                  "\\pard\\intbl x\\cell y\\cell\\cell\\row\\pard after\\par}",
                  doc);
        return;
    }
    QTextTableFormat format;
    QList<QTextLength> widths;
    if (kind == u"variable widths" || kind == u"at the start") {
        format.setCellPadding(3);
        format.setBorder(1);
    } else if (kind == u"percentages") {
        widths = {QTextLength(QTextLength::PercentageLength, 30), QTextLength(QTextLength::PercentageLength, 70)};
        format.setBorderCollapse(true);
        format.setBorder(2);
    } else if (kind == u"aligned") {
        widths = {QTextLength(QTextLength::FixedLength, 60), QTextLength(QTextLength::FixedLength, 90)};
        format.setAlignment(Qt::AlignHCenter);
        format.setLeftMargin(10);
        format.setTopMargin(5);
    } else if (kind == u"wider than the page") {
        widths = {QTextLength(QTextLength::FixedLength, 250), QTextLength(QTextLength::FixedLength, 250)};
    }
    format.setColumnWidthConstraints(widths);
    QTextTable *table = c.insertTable(3, 2, format);
    for (int r = 0; r < 3; ++r) {
        for (int col = 0; col < 2; ++col) {
            QTextCursor cell = table->cellAt(r, col).firstCursorPosition();
            cell.insertText(r == 1 && col == 0 ? prose(25) : QStringLiteral("cell %1 %2").arg(r).arg(col));
            if (r == 2 && col == 1) {
                QTextBlockFormat f;
                f.setTopMargin(6);
                cell.insertBlock(f);
                cell.insertText(QStringLiteral("a second paragraph"));
            }
        }
    }
    if (kind == u"variable widths")
        table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("unbreakablewordthatsetsthewidth "));
    c.movePosition(QTextCursor::End);
    c.insertText(prose(10));
}


} // namespace

void TstRichTextBox::paragraphLayoutPlacesTablesAsQtDoes_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"rtf", "variable widths", "percentages", "aligned", "wider than the page", "at the start"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// Cells, their paragraphs and lines, the rows and what follows the table stand where Qt's own layout
// puts them, to the pixel.
void TstRichTextBox::paragraphLayoutPlacesTablesAsQtDoes()
{
    QFETCH(QString, kind);
    QTextDocument qt;
    const std::unique_ptr<QTextDocument> ours = twinInParagraphLayout(qt, fillTable, kind);
    QAbstractTextDocumentLayout *qtLayout = qt.documentLayout();
    QAbstractTextDocumentLayout *ourLayout = ours->documentLayout();
    qtLayout->documentSize();
    auto near = [](const QRectF &a, const QRectF &b) {
        return std::abs(a.left() - b.left()) < 1 && std::abs(a.top() - b.top()) < 1 && std::abs(a.width() - b.width()) < 1
               && std::abs(a.height() - b.height()) < 1;
    };
    int lines = 0;
    for (QTextBlock a = qt.begin(), b = ours->begin(); a.isValid(); a = a.next(), b = b.next()) {
        const QRectF qtRect = qtLayout->blockBoundingRect(a);
        const QRectF ourRect = ourLayout->blockBoundingRect(b);
        QVERIFY2(near(ourRect, qtRect), qPrintable(QStringLiteral("block %1: %2,%3 %4x%5 against %6,%7 %8x%9")
                                                        .arg(a.blockNumber()).arg(ourRect.x()).arg(ourRect.y())
                                                        .arg(ourRect.width()).arg(ourRect.height()).arg(qtRect.x())
                                                        .arg(qtRect.y()).arg(qtRect.width()).arg(qtRect.height())));
        QCOMPARE(b.layout()->lineCount(), a.layout()->lineCount());
        for (int i = 0; i < a.layout()->lineCount(); ++i)
            QCOMPARE(b.layout()->lineAt(i).textStart(), a.layout()->lineAt(i).textStart());
        lines += a.layout()->lineCount();
    }
    QVERIFY(lines > qt.blockCount());
    const QList<QTextFrame *> qtFrames = qt.rootFrame()->childFrames();
    const QList<QTextFrame *> ourFrames = ours->rootFrame()->childFrames();
    QVERIFY(!qtFrames.isEmpty());
    for (qsizetype i = 0; i < qtFrames.size(); ++i) {
        const QRectF ourRect = ourLayout->frameBoundingRect(ourFrames[i]);
        const QRectF qtRect = qtLayout->frameBoundingRect(qtFrames[i]);
        QVERIFY2(near(ourRect, qtRect), qPrintable(QStringLiteral("%1,%2 %3x%4 against %5,%6 %7x%8")
                                                       .arg(ourRect.x()).arg(ourRect.y()).arg(ourRect.width())
                                                       .arg(ourRect.height()).arg(qtRect.x()).arg(qtRect.y())
                                                       .arg(qtRect.width()).arg(qtRect.height())));
    }
    QVERIFY(std::abs(ourLayout->documentSize().width() - qtLayout->documentSize().width()) < 1);
    QVERIFY(std::abs(ourLayout->documentSize().height() - qtLayout->documentSize().height()) < 1);
}

// A point in a cell hits what it shows there: a caret's place its position, a cell's middle the
// position Qt's layout finds there.
void TstRichTextBox::paragraphLayoutHitsTableCells()
{
    QTextDocument qt;
    qt.setDefaultFont(QFont(QStringLiteral("Tahoma"), 9));
    fillTable(&qt, QStringLiteral("rtf"));
    std::unique_ptr<QTextDocument> ours(qt.clone());
    auto *layout = new ParagraphLayout(ours.get());
    ours->setDocumentLayout(layout);
    for (QTextDocument *doc : {&qt, ours.get()})
        doc->setPageSize(QSizeF(320, -1));
    auto *table = qobject_cast<QTextTable *>(ours->rootFrame()->childFrames().constFirst());
    QVERIFY(table);
    for (int position = table->firstPosition(); position < table->lastPosition(); position += 3) {
        const QTextBlock block = ours->findBlock(position);
        const QPointF at = layout->blockBoundingRect(block).topLeft();
        const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
        const QPointF caret(at.x() + line.cursorToX(position - block.position()), at.y() + line.y() + line.height() / 2);
        QCOMPARE(layout->hitTest(caret, Qt::FuzzyHit), position);
    }
    auto *qtTable = qobject_cast<QTextTable *>(qt.rootFrame()->childFrames().constFirst());
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = qtTable->cellAt(r, c);
            const QRectF first = qt.documentLayout()->blockBoundingRect(qt.findBlock(cell.firstPosition()));
            const QPointF inside = first.topLeft() + QPointF(first.width() - 2, 3);
            const int hit = layout->hitTest(inside, Qt::FuzzyHit);
            QCOMPARE(hit, qt.documentLayout()->hitTest(inside, Qt::FuzzyHit));
            QVERIFY(hit >= cell.firstPosition() && hit <= cell.lastPosition());
        }
    }
}

void TstRichTextBox::paragraphLayoutLaysOutOnlyTheEditedRow_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("grows");
    QTest::newRow("a word typed") << QStringLiteral("word") << false;
    QTest::newRow("lines typed") << prose(60) << true;
    QTest::newRow("a paragraph added") << QStringLiteral("\n") << true;
}

// A key in a large table lays out the row it is typed in, not the table; a row that grows moves the
// rows below by as much, and all of it stands where a fresh layout puts it.
void TstRichTextBox::paragraphLayoutLaysOutOnlyTheEditedRow()
{
    QFETCH(QString, edit);
    QFETCH(bool, grows);
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Tahoma"), 9));
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int r = 0; r < 400; ++r)
        rtf += "\\trowd\\cellx2000\\cellx4000\\pard\\intbl a" + QByteArray::number(r) + "\\cell b\\cell\\row\n";
    rtf::read(rtf + "}", &doc);
    auto *layout = new ParagraphLayout(&doc);
    doc.setDocumentLayout(layout);
    doc.setPageSize(QSizeF(400, -1));
    layout->layOut(0, doc.blockCount() - 1);
    auto *table = qobject_cast<QTextTable *>(doc.rootFrame()->childFrames().constFirst());
    const QTextBlock below = doc.findBlock(table->cellAt(300, 1).firstPosition());
    const qreal belowTop = layout->blockBoundingRect(below).top();
    const qreal rowHeight = layout->blockBoundingRect(doc.findBlock(table->cellAt(150, 0).firstPosition())).height();
    const int before = layout->blockLayouts();
    QTextCursor c = table->cellAt(150, 0).lastCursorPosition();
    c.insertText(edit == u"\n" ? QString() : edit);
    if (edit == u"\n")
        c.insertBlock();
    QVERIFY2(layout->blockLayouts() - before <= 3, qPrintable(QString::number(layout->blockLayouts() - before)));
    const qreal grown = layout->blockBoundingRect(below).top() - belowTop;
    QCOMPARE(grown > 0, grows);
    if (grows)
        QVERIFY(grown >= rowHeight - 1);
    std::unique_ptr<QTextDocument> fresh(doc.clone());
    fresh->setDocumentLayout(new ParagraphLayout(fresh.get()));
    fresh->setPageSize(QSizeF(400, -1));
    for (const int row : {0, 149, 150, 151, 300, 399}) {
        for (int col = 0; col < 2; ++col) {
            const int position = table->cellAt(row, col).firstPosition();
            QCOMPARE(layout->blockBoundingRect(doc.findBlock(position)),
                     fresh->documentLayout()->blockBoundingRect(fresh->findBlock(position)));
        }
    }
    QCOMPARE(layout->documentSize(), fresh->documentLayout()->documentSize());
}

void TstRichTextBox::paragraphLayoutDrawsListNumbers_data()
{
    // The marker the last item shows through a first number or the numbers of the levels above, against
    // the same marker that a list shows by counting or by its plain level text, at the same place. The
    // lists: \\ls1 is list 1, \\ls2 list 2.
    QTest::addColumn<QByteArray>("lists");
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<QByteArray>("sameLists");
    QTest::addColumn<QByteArray>("sameItems");
    const QByteArray decimal = "{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}";
    const QByteArray item = "\\pard\\fi-360\\li720\\ls1 x\\par";
    QTest::newRow("a first number")
        << "{\\list{\\listlevel\\levelnfc0\\levelstartat5{\\leveltext\\'02\\'00.;}}\\listid1}{\\list" + decimal + "\\listid2}"
        << QByteArray("\\pard\\fi-360\\li720\\ls2 x\\par").repeated(4) + item
        << "{\\list" + decimal + "\\listid1}{\\list" + decimal + "\\listid2}" << item.repeated(5);
    const QByteArray twoLevels = "\\pard\\fi-360\\li720\\ls1 x\\par\\pard\\fi-360\\li1440\\ls1\\ilvl1 x\\par";
    QTest::newRow("the number of the level above")
        << "{\\list" + decimal + "{\\listlevel\\levelnfc0{\\leveltext\\'04\\'00.\\'01.;}}\\listid1}" << twoLevels
        << "{\\list" + decimal + "{\\listlevel\\levelnfc0{\\leveltext\\'041.\\'01.;}}\\listid1}" << twoLevels;
}

void TstRichTextBox::paragraphLayoutDrawsListNumbers()
{
    QFETCH(QByteArray, lists);
    QFETCH(QByteArray, items);
    QFETCH(QByteArray, sameLists);
    QFETCH(QByteArray, sameItems);
    // What the layout paints left of the last paragraph's text, where its marker hangs.
    const auto marker = [](const QByteArray &listTable, const QByteArray &paragraphs) {
        QTextDocument doc;
        rtf::read("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\*\\listtable" + listTable + "}{\\*\\listoverridetable"
                  "{\\listoverride\\listid1\\ls1}{\\listoverride\\listid2\\ls2}}" + paragraphs + "}",
                  &doc);
        auto *layout = new ParagraphLayout(&doc);
        doc.setDocumentLayout(layout);
        doc.setPageSize(QSizeF(400, -1));
        const QTextBlock last = doc.lastBlock().textList() ? doc.lastBlock() : doc.lastBlock().previous();
        const QRectF block = layout->blockBoundingRect(last);
        const QTextLine line = last.layout()->lineAt(0);
        QImage image(400, int(block.bottom()) + 1, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, Qt::black);
        layout->draw(&painter, context);
        painter.end();
        return image.copy(QRectF(0, block.top() + line.y(), block.left() + line.x(), line.height()).toRect());
    };
    const QImage shown = marker(lists, items);
    QImage blank(shown.size(), shown.format());
    blank.fill(Qt::white);
    QVERIFY(shown != blank);
    QCOMPARE(shown, marker(sameLists, sameItems));
}

void TstRichTextBox::enterInANumberedList()
{
    // Enter in a list read from a file adds an item that counts on from the list's first number; the
    // levels below take the new item's number.
    RichTextBox box;
    box.resize(400, 400);
    QVERIFY(box.LoadFile(QStringLiteral(QUILLORA_TEST_DATA "/rtf/lists.rtf"), 0));
    const auto markerOf = [&](const QString &text) {
        for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next()) {
            if (b.text() == text)
                return rtf::listItemText(b);
        }
        return QStringLiteral("not found");
    };
    for (const QString &after : {QStringLiteral("Six"), QStringLiteral("One")}) {
        QTextCursor c = box.document()->find(after);
        c.movePosition(QTextCursor::EndOfBlock);
        box.setTextCursor(c);
        QTest::keyClick(&box, Qt::Key_Return);
        QTest::keyClicks(&box, QStringLiteral("new ") + after);
    }
    QCOMPARE(markerOf(QStringLiteral("new Six")), QStringLiteral("7."));
    QCOMPARE(markerOf(QStringLiteral("Seven")), QStringLiteral("8."));
    QCOMPARE(markerOf(QStringLiteral("new One")), QStringLiteral("2."));
    QCOMPARE(markerOf(QStringLiteral("One one")), QStringLiteral("2.1."));
    QCOMPARE(markerOf(QStringLiteral("One two a")), QStringLiteral("2.2.a)"));
    QCOMPARE(markerOf(QStringLiteral("Two")), QStringLiteral("3."));
}

void TstRichTextBox::formatRangePages()
{
    RichTextBox box;
    box.setText(paragraphs(60, 40));
    const int length = box.TextLength();
    QImage page(400, 300, QImage::Format_RGB32);
    // Leaves 20 pixels free on each side of the 400 by 300 page, so the corners probed below lie
    // outside the area.
    const QRectF area(20, 20, 360, 260);
    QList<int> starts;
    int cpMin = 0;
    // Prints the text page by page, feeding each returned position back in as the next start. The
    // checks for progress and for fewer than 200 pages keep a wrong result from looping forever.
    while (true) {
        page.fill(Qt::white);
        QPainter painter(&page);
        const int next = box.FormatRange(&painter, area, cpMin, -1, true);
        // Ends the painting so that the checks below read a finished page.
        painter.end();
        QVERIFY2(next > cpMin, "every page makes progress");
        // Something was drawn inside the area and nothing outside it.
        QVERIFY(hasInk(page, area.toRect()));
        QCOMPARE(page.pixelColor(5, 5), QColor(Qt::white));
        QCOMPARE(page.pixelColor(395, 295), QColor(Qt::white));
        starts << cpMin;
        if (next >= length)
            break;
        // A page ends at the start of a line: the next page begins where a paragraph or a line does.
        QVERIFY(next == 0 || box.Text().at(next - 1) == u'\n' || box.Text().at(next - 1) == u' ');
        cpMin = next;
        QVERIFY(starts.size() < 200);
    }
    // The comparison below uses the second and third page starts, so there must be at least that
    // many.
    QVERIFY(starts.size() > 3);
    // Measuring gives the same pages as rendering.
    QImage scratch(10, 10, QImage::Format_RGB32);
    QPainter measure(&scratch);
    QCOMPARE(box.FormatRange(&measure, area, starts.at(1), -1, false), starts.at(2));
    // A range that ends early stops there.
    QCOMPARE(box.FormatRange(&measure, area, 0, 10, false), 10);
    measure.end();
    // An empty range needs no painter and returns its own start.
    QCOMPARE(box.FormatRange(nullptr, QRectF(), 0, 0, false), 0);

    // The kept page layout follows an edit.
    box.setText(QStringLiteral("short"));
    QPainter again(&page);
    // The result is the length of the new text; a page layout kept from the long text would give
    // other positions.
    QCOMPARE(box.FormatRange(&again, area, 0, -1, true), 5);
    again.end();

    // For an empty text the result is 0, equal to the start, so a printing loop has to test for
    // the end and not only for progress.
    RichTextBox empty;
    QPainter painter(&page);
    QCOMPARE(empty.FormatRange(&painter, area, 0, -1, true), 0);
}

void TstRichTextBox::events()
{
    RichTextBox box;
    box.resize(200, 100);
    box.show();
    // Waits until the window is on screen before key and mouse events are sent to it.
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy change(&box, &RichTextBox::Change);
    QSignalSpy sel(&box, &RichTextBox::SelChange);
    QSignalSpy keys(&box, &RichTextBox::KeyPress);
    QSignalSpy mouse(&box, &RichTextBox::MouseDown);

    box.setText(QStringLiteral("abc"));
    QVERIFY(change.count() >= 1);
    change.clear();
    // Selecting alone does not alter the document; the bold that follows is what must raise
    // Change.
    box.setSelLength(2); // a format change is a change too
    box.setSelBold(true);
    QVERIFY(change.count() >= 1);

    sel.clear();
    box.setSelStart(1);
    QCOMPARE(sel.count(), 1);
    box.setSelStart(1);
    QCOMPARE(sel.count(), 1); // no move, no event

    QTest::keyClick(&box, Qt::Key_Z);
    QCOMPARE(keys.count(), 1);
    // KeyPress carries the character code and not Qt's key number: Z without Shift gives a small
    // z. It goes in at the caret, position 1.
    QCOMPARE(keys.at(0).at(0).toInt(), int('z'));
    QCOMPARE(box.Text(), QStringLiteral("azbc"));
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(keys.at(1).at(0).toInt(), 13);

    // Clicks go to the viewport, the child widget that receives the mouse events of a scroll area.
    QTest::mouseClick(box.viewport(), Qt::RightButton, {}, QPoint(10, 10));
    QCOMPARE(mouse.count(), 1);
    QCOMPARE(mouse.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(mouse.count(), 2);

    // The control's own context menu never shows.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(10, 10), box.mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(box.viewport(), &menuEvent);
    QCoreApplication::processEvents();
    // A popup menu is a window of its own, so it would appear in the list of top-level widgets.
    const auto menus = QApplication::topLevelWidgets();
    for (QWidget *w : menus)
        QVERIFY(!(qobject_cast<QMenu *>(w) && w->isVisible()));
}

// A paragraph of right-to-left letters still runs left to right unless its own format says otherwise,
// in the document the control starts with and in one a load gives it.
void TstRichTextBox::paragraphsRunInTheControlsDirection()
{
    // The text begins with Hebrew letters, so a direction taken from the content would be right to
    // left.
    const QString hebrew = QStringLiteral("\u05E9\u05DC\u05D5\u05DD abc");
    RichTextBox box;
    box.setText(hebrew + QStringLiteral("\r\n") + hebrew);
    QCOMPARE(box.document()->begin().textDirection(), Qt::LeftToRight);
    QTextBlockFormat rtl;
    rtl.setLayoutDirection(Qt::RightToLeft);
    // Only the last paragraph gets a direction of its own, which shows that the control's default
    // gives way to an explicit format.
    QTextCursor(box.document()->lastBlock()).setBlockFormat(rtl);
    QCOMPARE(box.document()->lastBlock().textDirection(), Qt::RightToLeft);

    TestEnv::writeFile(QStringLiteral("rtl.txt"), hebrew.toUtf8());
    box.LoadFile(QStringLiteral("rtl.txt"), RichTextBox::TextFile);
    QCOMPARE(box.Text(), hebrew);
    QCOMPARE(box.document()->begin().textDirection(), Qt::LeftToRight);
}

// A paragraph too long for the layout is held in pieces, and everything that reads the text sees one
// paragraph: Text, the position model, line queries without wrap, and a save that gives the file back.
void TstRichTextBox::longParagraphs_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    const QString word = longWord(30000);
    QTest::newRow("one word, mixed line ends")
        << "first\r\n" + word.toLatin1() + "\nlast\r\n" << int(RichTextBox::TextFile)
        << QStringLiteral("first\r\n") + word + QStringLiteral("\r\nlast\r\n");
    QString prose;
    while (prose.size() < 70000)
        prose += QStringLiteral("some words that wrap ");
    QTest::newRow("long paragraph with spaces") << prose.toUtf8() << int(RichTextBox::TextFile) << prose;
    // Marks and surrogate pairs stay with their characters wherever a piece ends.
    const QString clusters = QStringLiteral("e\u0301\U0001F600").repeated(3000);
    QTest::newRow("combining marks and pairs") << clusters.toUtf8() << int(RichTextBox::TextFile) << clusters;
    QTest::newRow("RTF of escapes, a bold run across pieces")
        << "{\\rtf1\\ansi " + QByteArray("\\'e9").repeated(6000) + "{\\b " + QByteArray("\\'e8").repeated(6000)
               + "}\\par next}"
        << int(RichTextBox::RtfFile)
        << QString(6000, QChar(0xe9)) + QString(6000, QChar(0xe8)) + QStringLiteral("\r\nnext");
}

void TstRichTextBox::longParagraphs()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, type);
    QFETCH(QString, text);
    TestEnv::writeFile(QStringLiteral("long.in"), bytes);
    RichTextBox box;
    box.LoadFile(QStringLiteral("long.in"), type);
    const int paragraphs = int(text.count(QStringLiteral("\r\n"))) + 1;
    QVERIFY(box.document()->blockCount() > paragraphs);
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next()) {
        QVERIFY(b.length() - 1 <= ParagraphPieces::kPieceLength);
        if (ParagraphPieces::continues(b) && !b.text().isEmpty())
            QVERIFY(!b.text().front().isMark() && !b.text().front().isLowSurrogate());
    }
    QCOMPARE(box.Text(), text);
    QCOMPARE(box.TextLength(), text.size());
    // Every position maps to the character Text has there.
    for (int p = 0; p < text.size(); p += 997) {
        if (text.at(p) == u'\r' || text.at(p) == u'\n')
            continue;
        QCOMPARE(box.document()->characterAt(box.toDocumentPosition(p)), text.at(p));
        QCOMPARE(box.fromDocumentPosition(box.toDocumentPosition(p)), p);
    }
    for (const int start : pieceStarts(box)) {
        box.setSelStart(start - 1);
        box.setSelLength(2);
        QCOMPARE(box.SelText(), text.mid(start - 1, 2));
    }
    box.SetTargetDevice(nullptr, 1);
    QCOMPARE(box.LineCount(), paragraphs);
    const int lastStart = int(text.lastIndexOf(QStringLiteral("\r\n"))) + 2;
    QCOMPARE(box.LineIndex(paragraphs - 1), paragraphs > 1 ? lastStart : 0);
    QCOMPARE(box.LineFromChar(box.TextLength()), paragraphs - 1);
    QCOMPARE(box.LineFromChar(lastStart - 3), std::max(0, paragraphs - 2));
    box.SaveFile(QStringLiteral("long.out"), type);
    if (type == RichTextBox::TextFile) {
        QCOMPARE(TestEnv::readFile(QStringLiteral("long.out")), bytes);
    } else {
        const QByteArray written = TestEnv::readFile(QStringLiteral("long.out"));
        QCOMPARE(written.count("\\par\n"), paragraphs);
        RichTextBox again;
        again.LoadFile(QStringLiteral("long.out"), type);
        QCOMPARE(again.Text(), text);
    }
}

// Keys, undo and find next to a break between pieces act on the text as if it were not there.
void TstRichTextBox::editingAcrossPieces()
{
    const QString word = longWord(20000);
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    box.setText(word);
    QCoreApplication::processEvents();
    QList<int> starts = pieceStarts(box);
    QVERIFY(starts.size() >= 4);
    QString expected = word;

    // Right and Left pass one character each over a break.
    box.setSelStart(starts[0] - 1);
    sendKey(&box, Qt::Key_Right);
    QCOMPARE(box.SelStart(), starts[0]);
    sendKey(&box, Qt::Key_Right);
    QCOMPARE(box.SelStart(), starts[0] + 1);
    sendKey(&box, Qt::Key_Left);
    sendKey(&box, Qt::Key_Left);
    QCOMPARE(box.SelStart(), starts[0] - 1);
    sendKey(&box, Qt::Key_Right, Qt::ShiftModifier);
    sendKey(&box, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(box.SelText(), expected.mid(starts[0] - 1, 2));

    // Backspace at a piece's start and Delete at a piece's end remove the character beyond the break.
    box.setSelStart(starts[1]);
    sendKey(&box, Qt::Key_Backspace);
    expected.remove(starts[1] - 1, 1);
    QCOMPARE(box.Text(), expected);
    starts = pieceStarts(box);
    const QTextBlock before = box.document()->findBlock(box.toDocumentPosition(starts[2] - 1));
    QTextCursor atEnd(before);
    atEnd.movePosition(QTextCursor::EndOfBlock);
    box.setTextCursor(atEnd);
    sendKey(&box, Qt::Key_Delete);
    expected.remove(starts[2], 1);
    QCOMPARE(box.Text(), expected);

    // A paragraph break typed at a break between pieces, and its undo.
    box.setSelStart(starts[3] - 1);
    sendKey(&box, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCOMPARE(box.Text(), expected.left(starts[3] - 1) + QStringLiteral("\r\n") + expected.mid(starts[3] - 1));
    QCOMPARE(box.LineFromChar(box.TextLength()), box.LineCount() - 1);
    box.Undo();
    QCOMPARE(box.Text(), expected);

    // A selection over a break removed and brought back.
    box.setSelStart(starts[0] - 10);
    box.setSelLength(20);
    sendKey(&box, Qt::Key_Delete);
    QCOMPARE(box.Text(), QString(expected).remove(starts[0] - 10, 20));
    box.Undo();
    QCOMPARE(box.Text(), expected);

    // An emptied piece takes typed text and a paragraph break as any paragraph does.
    const QTextBlock piece = box.document()->findBlock(box.toDocumentPosition(pieceStarts(box)[1]));
    QTextCursor all(piece);
    all.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    const int pieceStart = box.fromDocumentPosition(piece.position());
    const int pieceLength = piece.length() - 1;
    box.setTextCursor(all);
    sendKey(&box, Qt::Key_Delete);
    sendKey(&box, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    sendKey(&box, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    sendKey(&box, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    expected.replace(pieceStart, pieceLength, QStringLiteral("a\r\nb"));
    QCOMPARE(box.Text(), expected);

    // Find sees across a break and selects what it found.
    const int at = pieceStarts(box).last() - 6;
    const QString needle = expected.mid(at, 12);
    QCOMPARE(box.Find(needle, 0, -1, RichTextBox::MatchCase), at);
    QCOMPARE(box.SelText(), needle);
    QCOMPARE(box.Find(needle.left(4) + QStringLiteral("\r\n"), 0, -1, 0), -1);

    // A paragraph command acts on the whole paragraph, every piece of it.
    box.setSelStart(at);
    box.setSelAlignment(RichTextBox::AlignCenter);
    box.setSelStart(int(expected.indexOf(QStringLiteral("a\r\nb"))) + 3);
    QCOMPARE(box.SelAlignment(), std::optional<int>(RichTextBox::AlignCenter));
    box.setSelStart(box.TextLength());
    QCOMPARE(box.SelAlignment(), std::optional<int>(RichTextBox::AlignCenter));
    box.setSelStart(0);
    QCOMPARE(box.SelAlignment(), std::optional<int>(RichTextBox::AlignLeft));
}

// Text that arrives in one piece (pasted, replaced) is held in pieces before it is laid out.
void TstRichTextBox::pastedAndReplacedTextKeepsPieces()
{
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    box.setText(QStringLiteral("start end"));
    box.setSelStart(6);
    const QString word = longWord(30000);
    QGuiApplication::clipboard()->setText(word);
    box.Paste();
    const QString expected = QStringLiteral("start ") + word + QStringLiteral("end");
    QCOMPARE(box.Text(), expected);
    QVERIFY(!pieceStarts(box).isEmpty());
    QCOMPARE(box.SelStart(), 6 + word.size());

    // Replace All finds across breaks and keeps the result in pieces; one Undo takes it back.
    QCOMPARE(modFind::ReplaceAll(box, QStringLiteral(";"), QStringLiteral(""), 0), qint64(expected.count(u';')));
    QCOMPARE(box.Text(), QString(expected).remove(u';'));
    QVERIFY(!pieceStarts(box).isEmpty());
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next())
        QVERIFY(b.length() - 1 <= ParagraphPieces::kPieceLength);
    box.Undo();
    QCOMPARE(box.Text(), expected);
    QCOMPARE(modFind::ReplaceAll(box, QStringLiteral("w99;w100"), QStringLiteral("\r\n"), 0), qint64(1));
    QCOMPARE(box.Text(), QString(expected).replace(QStringLiteral("w99;w100"), QStringLiteral("\r\n")));
}

// Files that used to keep the window from ever showing them open, shown, counted and editable, at sizes
// smaller than the benchmarks' but as hostile: each within a generous time-out, past which the test
// program ends with a failure rather than blocking the suite.
void TstRichTextBox::hostileFilesOpen_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("length"); // of Text, when known
    QTest::addColumn<QStringList>("inOrder"); // what Text holds, in this order
    QStringList levels;
    for (int level = 1; level <= 16; ++level)
        levels << QStringLiteral("L%1").arg(level);
    QTest::newRow("tables nested 16 deep") << nestedTables(16) << int(RichTextBox::RtfFile) << true << -1 << levels;
    QTest::newRow("tables nested 2 deep, short") << nestedTables(2) << int(RichTextBox::RtfFile) << true << -1
                                                 << levels.mid(0, 2);
    QTest::newRow("1,000 table rows") << tableRows(1000) << int(RichTextBox::RtfFile) << true << -1
                                      << QStringList{QStringLiteral("a0"), QStringLiteral("b0"), QStringLiteral("a999"),
                                                     QStringLiteral("b999")};
    const QByteArray word(1000000, 'x');
    QTest::newRow("1 MB word, wrap") << word << int(RichTextBox::TextFile) << true << 1000000 << QStringList();
    QTest::newRow("1 MB word, no wrap") << word << int(RichTextBox::TextFile) << false << 1000000 << QStringList();
    const QByteArray escapes = "{\\rtf1\\ansi " + QByteArray("\\'e9").repeated(1000000) + "}";
    QTest::newRow("a million escapes, wrap") << escapes << int(RichTextBox::RtfFile) << true << 1000000 << QStringList();
    QTest::newRow("a million escapes, no wrap") << escapes << int(RichTextBox::RtfFile) << false << 1000000
                                                << QStringList();
}

void TstRichTextBox::hostileFilesOpen()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, type);
    QFETCH(bool, wrap);
    QFETCH(int, length);
    QFETCH(QStringList, inOrder);
    TestEnv::writeFile(QStringLiteral("hostile.in"), bytes);
    const Watchdog watchdog(QByteArray("hostileFilesOpen(") + QTest::currentDataTag() + ')', std::chrono::seconds(90));
    RichTextBox box;
    box.resize(800, 600);
    box.SetTargetDevice(nullptr, wrap ? 0 : 1);
    box.show();
    box.LoadFile(QStringLiteral("hostile.in"), type);
    box.viewport()->repaint();
    QCoreApplication::processEvents();
    if (length >= 0)
        QCOMPARE(box.TextLength(), length);
    qsizetype from = 0;
    for (const QString &part : inOrder) {
        from = box.Text().indexOf(part, from);
        QVERIFY2(from >= 0, qPrintable(part));
    }
    QTRY_VERIFY_WITH_TIMEOUT(box.lineCountExact(), 60000);
    QVERIFY(box.LineCount() >= 1);
    // The scroll bar shows as the text needs it, though the load shows it at first.
    QCOMPARE(box.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(box.verticalScrollBar()->isVisible(), box.document()->size().height() > box.viewport()->height());
    // Still editable: a character typed in the middle goes in where it was typed.
    const QString before = box.Text();
    box.setFocus();
    box.setSelStart(int(before.size()) / 2);
    const int at = box.SelStart();
    sendKey(&box, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
    box.viewport()->repaint();
    QCOMPARE(box.Text(), before.left(at) + u'z' + before.mid(at));
}

namespace {

// Loads the file into box with line groups from the given number of lines on (-1: none).
void loadGrouped(RichTextBox &box, const QString &path, qsizetype fromLines)
{
    const qsizetype before = PlainTextBuild::setGroupingLines(fromLines);
    auto restore = qScopeGuard([before] { PlainTextBuild::setGroupingLines(before); });
    box.LoadFile(path, RichTextBox::TextFile);
}

QByteArray shortLines(int count, const char *end)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += "line " + QByteArray::number(i) + QByteArray(i % 5, 'x') + end;
    return out;
}

} // namespace

// Every question the control answers about a grouped file has the answer it has for the same file a
// paragraph per line, and the file comes back byte for byte.
void TstRichTextBox::lineGroupsReadAsLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("groups");
    QTest::newRow("LF") << shortLines(300, "\n") << true;
    QTest::newRow("CR LF, no end on the last line") << shortLines(300, "\r\n").chopped(2) << true;
    QTest::newRow("CR") << shortLines(300, "\r") << true;
    QByteArray mixed;
    const char *const ends[] = {"\n", "\r\n", "\r", "\xe2\x80\xa9"};
    for (int i = 0; i < 300; ++i)
        mixed += "m" + QByteArray::number(i) + ends[(i * 7 + i / 3) % 4];
    QTest::newRow("mixed line ends") << mixed << true;
    const QString wide = QString::fromUtf8(mixed);
    QTest::newRow("UTF-16 LE, mixed")
        << QByteArray("\xff\xfe", 2) + QByteArray(reinterpret_cast<const char *>(wide.utf16()), wide.size() * 2) << true;
    QTest::newRow("empty lines") << QByteArray(400, '\n') << true;
    QTest::newRow("empty lines between, CR LF") << (shortLines(100, "\r\n\r\n") + "\r\n\r\n") << true;
    QTest::newRow("a U+2028 of its own: not grouped") << (shortLines(300, "\n") + "soft\xe2\x80\xa8" "break\n") << false;
    QTest::newRow("long lines among short ones")
        << (shortLines(150, "\n") + QByteArray(3000, 'L') + "\n" + QByteArray(70000, 'P') + "\n" + shortLines(150, "\n"))
        << true;
}

void TstRichTextBox::lineGroupsReadAsLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, groups);
    TestEnv::writeFile(QStringLiteral("in.txt"), bytes);
    RichTextBox lines, grouped;
    loadGrouped(lines, QStringLiteral("in.txt"), -1);
    loadGrouped(grouped, QStringLiteral("in.txt"), 10);
    QCOMPARE(LineGroups::grouped(grouped.document()), groups);
    if (groups)
        QVERIFY(grouped.document()->blockCount() * 4 < lines.document()->blockCount());
    QCOMPARE(grouped.Text(), lines.Text());
    QCOMPARE(grouped.TextLength(), lines.TextLength());
    QCOMPARE(grouped.LineCount(), lines.LineCount());
    for (int line = 0; line <= lines.LineCount(); ++line)
        QCOMPARE(grouped.LineIndex(line), lines.LineIndex(line));
    for (int position = 0; position <= lines.TextLength(); ++position) {
        QCOMPARE(grouped.toDocumentPosition(position), lines.toDocumentPosition(position));
        QCOMPARE(grouped.LineFromChar(position), lines.LineFromChar(position));
    }
    for (int position = 0; position < lines.document()->characterCount(); ++position)
        QCOMPARE(grouped.fromDocumentPosition(position), lines.fromDocumentPosition(position));
    grouped.SaveFile(QStringLiteral("out.txt"), RichTextBox::TextFile);
    QCOMPARE(TestEnv::readFile(QStringLiteral("out.txt")), bytes);

    // Edits after the load count as in the file of a paragraph per line, and keep every line end.
    for (RichTextBox *box : {&lines, &grouped}) {
        box->setSelStart(box->LineIndex(7) + 1);
        box->setSelText(QStringLiteral("new"));
        box->setSelStart(box->LineIndex(12) + 1);
        box->setSelLength(1);
        box->setSelText(QString());
    }
    QCOMPARE(grouped.Text(), lines.Text());
    lines.SaveFile(QStringLiteral("lines.txt"), RichTextBox::TextFile);
    grouped.SaveFile(QStringLiteral("grouped.txt"), RichTextBox::TextFile);
    QCOMPARE(TestEnv::readFile(QStringLiteral("grouped.txt")), TestEnv::readFile(QStringLiteral("lines.txt")));
    for (RichTextBox *box : {&lines, &grouped}) {
        box->setSelStart(box->LineIndex(7) + 2);
        box->setSelLength(box->LineIndex(12) - box->LineIndex(7));
        box->setSelText(QStringLiteral("new\r\nlines"));
    }
    QCOMPARE(grouped.Text(), lines.Text());
    QCOMPARE(grouped.LineCount(), lines.LineCount());
    for (int line = 0; line <= lines.LineCount(); ++line)
        QCOMPARE(grouped.LineIndex(line), lines.LineIndex(line));
}

void TstRichTextBox::lineGroupsFindAcrossLineEnds()
{
    TestEnv::writeFile(QStringLiteral("in.txt"), shortLines(300, "\r\n"));
    RichTextBox box;
    loadGrouped(box, QStringLiteral("in.txt"), 10);
    QVERIFY(LineGroups::grouped(box.document()));
    const QString text = box.Text();
    for (const QString &needle : {QStringLiteral("line 43xxx\r\nline 44"), QStringLiteral("3xxx\nLINE 44"),
                                  QStringLiteral("xxxx\rline 45")}) {
        const QString crlf = QString(needle).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                 .replace(u'\r', u'\n').replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        const int expected = int(text.indexOf(crlf, 0, Qt::CaseInsensitive));
        QVERIFY(expected > 0);
        QCOMPARE(box.Find(needle, 0), expected);
        QCOMPARE(box.SelText().toLower(), crlf.toLower());
    }
    // A line end matches no other character, and nothing matches a line end in the middle of a line.
    QCOMPARE(box.Find(QStringLiteral("line 43xxx line 44")), -1);
    QCOMPARE(box.Find(QStringLiteral("line 43xxxline 44")), -1);
}

void TstRichTextBox::lineGroupsParagraphCommandsTouchOneLine()
{
    TestEnv::writeFile(QStringLiteral("in.txt"), shortLines(300, "\n"));
    RichTextBox box;
    loadGrouped(box, QStringLiteral("in.txt"), 10);
    const QString text = box.Text();
    const int blocks = box.document()->blockCount();
    const int line = 50;
    box.setSelStart(box.LineIndex(line) + 3);
    box.setSelAlignment(RichTextBox::AlignCenter);
    box.setSelIndent(720);
    QCOMPARE(box.Text(), text);
    QCOMPARE(box.SelStart(), box.LineIndex(line) + 3);
    for (int l : {line - 1, line, line + 1}) {
        box.setSelStart(box.LineIndex(l));
        const bool touched = l == line;
        QCOMPARE(box.SelAlignment(), std::optional<int>(touched ? RichTextBox::AlignCenter : RichTextBox::AlignLeft));
        QCOMPARE(box.SelIndent(), std::optional<int>(touched ? 720 : 0));
        // The line is a paragraph of its own: its block holds it alone.
        if (touched)
            QCOMPARE(box.textCursor().block().text(), text.split(QStringLiteral("\r\n")).at(line));
    }
    // Only the touched group was split, and the file still saves as it was read.
    QVERIFY(box.document()->blockCount() <= blocks + 128);
    box.SaveFile(QStringLiteral("out.txt"), RichTextBox::TextFile);
    QCOMPARE(TestEnv::readFile(QStringLiteral("out.txt")), shortLines(300, "\n"));
    // One step each: the split goes with the command.
    box.Undo();
    box.Undo();
    box.setSelStart(box.LineIndex(line));
    QCOMPARE(box.SelAlignment(), std::optional<int>(RichTextBox::AlignLeft));
    QCOMPARE(box.Text(), text);
    QVERIFY(!box.CanUndo());
}

void TstRichTextBox::lineGroupsKeysActAsOnLines_data()
{
    QTest::addColumn<int>("line");   // where the caret starts: the start of this line
    QTest::addColumn<int>("column"); // plus this many characters
    QTest::addColumn<QKeySequence>("keys");
    // The groups hold whole numbers of lines: some start inside them, some at their edges.
    QTest::newRow("Enter at a group's start") << 10 << 0 << QKeySequence(Qt::Key_Return);
    QTest::newRow("Enter inside a group") << 13 << 0 << QKeySequence(Qt::Key_Return);
    QTest::newRow("Enter at a line's end") << 13 << 6 << QKeySequence(Qt::Key_Return);
    QTest::newRow("Backspace at a group's start") << 10 << 0 << QKeySequence(Qt::Key_Backspace);
    QTest::newRow("Backspace at a line start") << 13 << 0 << QKeySequence(Qt::Key_Backspace);
    QTest::newRow("Delete at a line's end") << 13 << 6 << QKeySequence(Qt::Key_Delete);
    QTest::newRow("Home, Shift+End") << 13 << 3 << QKeySequence(Qt::Key_Home, Qt::SHIFT | Qt::Key_End);
    QTest::newRow("Down, Down, Up") << 12 << 2 << QKeySequence(Qt::Key_Down, Qt::Key_Down, Qt::Key_Up);
    QTest::newRow("Shift+Down across a group's end") << 18 << 2 << QKeySequence(Qt::SHIFT | Qt::Key_Down, Qt::SHIFT | Qt::Key_Down);
    QTest::newRow("triple click") << 13 << 2 << QKeySequence();
}

void TstRichTextBox::lineGroupsKeysActAsOnLines()
{
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QKeySequence, keys);
    QByteArray bytes;
    for (int i = 0; i < 40; ++i)
        bytes += "l" + QByteArray::number(i).rightJustified(2, '0') + "abc\n";
    TestEnv::writeFile(QStringLiteral("in.txt"), bytes);
    RichTextBox lines, grouped;
    loadGrouped(lines, QStringLiteral("in.txt"), -1);
    const qsizetype before = PlainTextBuild::setGroupingLines(10);
    grouped.LoadFile(QStringLiteral("in.txt"), RichTextBox::TextFile);
    PlainTextBuild::setGroupingLines(before);
    QVERIFY(LineGroups::grouped(grouped.document()));
    for (RichTextBox *box : {&lines, &grouped}) {
        box->SetTargetDevice(nullptr, 1);
        box->resize(400, 300);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        box->setSelStart(box->LineIndex(line) + column);
        for (int i = 0; i < keys.count(); ++i)
            QTest::keyClick(box, keys[i].key(), keys[i].keyboardModifiers());
        if (keys.isEmpty()) {
            const QPoint at = box->cursorRect().center();
            QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, at);
            QVERIFY(box->SelLength() > 3);
        }
    }
    QCOMPARE(grouped.SelStart(), lines.SelStart());
    QCOMPARE(grouped.SelLength(), lines.SelLength());
    QCOMPARE(grouped.Text(), lines.Text());
    QCOMPARE(grouped.LineFromChar(-1), lines.LineFromChar(-1));
}

void TstRichTextBox::lineGroupsSaveAsRtfWritesParagraphs()
{
    TestEnv::writeFile(QStringLiteral("in.txt"), shortLines(300, "\r\n"));
    RichTextBox box;
    loadGrouped(box, QStringLiteral("in.txt"), 10);
    QVERIFY(LineGroups::grouped(box.document()));
    box.SaveFile(QStringLiteral("out.rtf"), RichTextBox::RtfFile);
    RichTextBox rtf;
    rtf.LoadFile(QStringLiteral("out.rtf"), RichTextBox::RtfFile);
    QVERIFY(!LineGroups::grouped(rtf.document()));
    QCOMPARE(rtf.document()->blockCount(), 301);
    QCOMPARE(rtf.Text(), box.Text());
}

// Before a group is laid out its height is estimated a line for each of its lines, without wrap as
// with it.
void TstRichTextBox::lineGroupsEstimateALinePerLine()
{
    TestEnv::writeFile(QStringLiteral("in.txt"), shortLines(60000, "\n"));
    for (const int wrap : {1, 0}) {
        RichTextBox box;
        box.SetTargetDevice(nullptr, wrap);
        box.resize(600, 300);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        loadGrouped(box, QStringLiteral("in.txt"), 1000);
        QVERIFY(LineGroups::grouped(box.document()));
        const qreal lineHeight = QFontMetricsF(box.document()->defaultFont()).lineSpacing();
        const qreal estimated = box.document()->documentLayout()->documentSize().height();
        QVERIFY2(std::abs(estimated - 60001 * lineHeight) < 60001 * lineHeight * 0.02,
                 qPrintable(QStringLiteral("%1 for %2 lines").arg(estimated).arg(60001)));
        QTRY_VERIFY_WITH_TIMEOUT(box.lineCountExact(), 20000);
        QCOMPARE(box.LineCount(), 60001);
    }
}

// The tests create widgets, so they need a full QApplication. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QUILLORA_TEST_MAIN_WITH(QApplication, TstRichTextBox)
#include "tst_richtextbox.moc"
