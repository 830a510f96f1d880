// TextSearch: finding in a document through the sliding buffer, case folding, whole words, line breaks,
// the occurrences a Replace All replaces and the one-step edit that replaces them.
#include "AppError.h"
#include "TestEnv.h"
#include "TextSearch.h"

#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

namespace {

// A document of the text, with '\n' as paragraph breaks.
std::unique_ptr<QTextDocument> document(const QString &text)
{
    // insertText starts a new paragraph at each '\n', so a text of n characters fills positions 0
    // to n - 1. The insertion can be undone, which matters to tests that look at the undo stack.
    auto doc = std::make_unique<QTextDocument>();
    QTextCursor(doc.get()).insertText(text);
    return doc;
}

// The tests' own statement of what a word character is, applied to single UTF-16 units.
bool isWord(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Every occurrence by a plain walk over the whole text, for comparison.
std::vector<int> allOccurrences(const QString &raw, const QString &what, int options)
{
    std::vector<int> hits;
    const Qt::CaseSensitivity cs = (options & TextSearch::MatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Going on from at + 1 and not from the end of the hit keeps overlapping occurrences: "aba" in
    // "ababa" is found at 0 and 2.
    for (qsizetype at = raw.indexOf(what, 0, cs); at >= 0; at = raw.indexOf(what, at + 1, cs)) {
        const qsizetype after = at + what.size();
        // Only the neighbours are tested, and the start and end of the text count as word
        // boundaries.
        if ((options & TextSearch::WholeWord)
            && ((at > 0 && isWord(raw.at(at - 1))) || (after < raw.size() && isWord(raw.at(after)))))
            continue;
        hits.push_back(int(at));
    }
    return hits;
}

// What findIn finds from each of many places, against the first expected occurrence at or after it.
void compareFromEverywhere(const QTextDocument &doc, const TextSearch &search, const std::vector<int> &expected, int seed)
{
    // expected must be in ascending order for lower_bound and must not be empty, since front and
    // back are read. The fixed seed makes a failure repeatable.
    QRandomGenerator rng(seed);
    // characterCount includes the separator that closes the last paragraph, which is not part of
    // the text.
    const int textLength = doc.characterCount() - 1;
    // An occurrence's own position must find it; one further must find the next, or -1 after the
    // last.
    std::vector<int> starts = {0, expected.front(), expected.front() + 1, expected.back(), expected.back() + 1};
    for (int i = 0; i < 300; ++i)
        starts.push_back(int(rng.bounded(textLength + 1)));
    for (const int start : starts) {
        const auto next = std::lower_bound(expected.begin(), expected.end(), start);
        const int want = next == expected.end() ? -1 : *next;
        // A failure here returns from this helper only; the caller has to ask whether the test has
        // failed. INT_MAX stands for searching to the end.
        QCOMPARE(search.findIn(doc, start, INT_MAX), want);
    }
}

// Every occurrence as replacing every one finds them when none overlap and the replacement is not a
// word character: the whole-word rule then sees the text as it was.
std::vector<int> nonOverlapping(const std::vector<int> &hits, int length)
{
    // Takes hits from left to right and drops those starting inside the last one taken. Hits 0, 2
    // and 4 of length 3 give 0 and 4.
    std::vector<int> out;
    for (int h : hits)
        if (out.empty() || h >= out.back() + length)
            out.push_back(h);
    return out;
}

QString replacedAll(const QString &text, const QString &what, const QString &with, int options, int *count = nullptr)
{
    auto doc = document(text);
    const TextSearch search(what, options);
    // The hits are positions in the document before any replacement. The replacement text is
    // needed already here because it can decide whether a later occurrence is still a whole word.
    const std::vector<int> hits = search.replaceAllHits(*doc, with);
    if (count)
        *count = int(hits.size());
    // The length comes from the search and not from what.size(): "\r\n" is two characters but
    // matches a single paragraph break.
    ReplaceRanges(*doc, hits, search.length(), with);
    return doc->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

} // namespace

// Each test builds its own document and shares nothing with the others. One compares against a
// plain walk over random text; the rest have results worked out by hand or read from the raw text.
class TstTextSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsWhatAWholeTextWalkFinds_data()
    {
        QTest::addColumn<int>("paragraphLength");
        QTest::addColumn<int>("options");
        // Short and long paragraphs, and one paragraph several slices long, so that occurrences fall
        // across the buffer's refills.
        for (int length : {7, 300, 200000}) {
            for (int options : {0, int(TextSearch::MatchCase), int(TextSearch::WholeWord),
                                int(TextSearch::WholeWord | TextSearch::MatchCase)}) {
                QTest::addRow("paragraphs of %d, options %d", length, options) << length << options;
            }
        }
    }

    void findsWhatAWholeTextWalkFinds()
    {
        QFETCH(int, paragraphLength);
        QFETCH(int, options);
        // The seed depends on the row alone, so each row gets the same text on every run.
        QRandomGenerator rng(paragraphLength * 31 + options);
        // A small alphabet makes many occurrences, whole words and not.
        const QString alphabet = QStringLiteral("abAB _");
        QString text;
        // Paragraphs are added whole: with 200000 characters each, two are needed, giving 400002
        // characters with their breaks.
        while (text.size() < 300000) {
            for (int i = 0; i < paragraphLength; ++i)
                text += alphabet.at(rng.bounded(int(alphabet.size())));
            text += u'\n';
        }
        auto doc = document(text);
        // Raw text has one character per document position, so its indexes compare directly with
        // what findIn returns. It is taken once for all four search texts, which relies on the
        // searches leaving the document alone.
        const QString raw = doc->toRawText();
        for (const QString &what : {QStringLiteral("ab"), QStringLiteral("aBa"), QStringLiteral("b"),
                                   QStringLiteral("b ab")}) {
            const TextSearch search(what, options);
            const std::vector<int> expected = allOccurrences(raw, what, options);
            // Without an occurrence the comparison would prove nothing, and compareFromEverywhere
            // needs at least one.
            QVERIFY2(!expected.empty(), qPrintable(what));
            compareFromEverywhere(*doc, search, expected, paragraphLength + options);
            if (QTest::currentTestFailed())
                return;
            // Replacing each by itself leaves the text as it was, so the whole-word rule sees the same.
            QCOMPARE(search.replaceAllHits(*doc, what), nonOverlapping(expected, int(what.size())));
        }
    }

    void findInLimitsAndEdges_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        // In these rows 2 asks for whole words and 4 for matching case.
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty search text") << "abc" << "" << 0 << 0 << 3 << -1;
        QTest::newRow("longer than the text") << "abc" << "abcd" << 0 << 0 << 3 << -1;
        // An occurrence may end exactly at to, which is therefore an exclusive limit.
        QTest::newRow("the whole text") << "abc" << "ABC" << 0 << 0 << 3 << 0;
        // The occurrence covers positions 3 to 5 and so ends at 6, beyond the limit of 5, although
        // it starts before it.
        QTest::newRow("to cuts an occurrence off") << "xx abc" << "abc" << 0 << 0 << 5 << -1;
        QTest::newRow("from past an occurrence") << "abc abc" << "abc" << 0 << 1 << 7 << 4;
        // A start outside the text is no error: past the end nothing is found, and a negative one
        // in the next row searches from 0.
        QTest::newRow("from past the end") << "abc" << "a" << 0 << 9 << 9 << -1;
        QTest::newRow("negative from") << "abc" << "a" << 0 << -5 << 3 << 0;
        // The four characters searched for match three positions, 1 to 3, because CR LF stands for
        // one paragraph break.
        QTest::newRow("line break as a paragraph break") << "ab\ncd" << "b\r\nc" << 0 << 0 << 5 << 1;
        QTest::newRow("LF alone as a paragraph break") << "ab\ncd" << "b\nc" << 0 << 0 << 5 << 1;
        // The character before "cat" is the paragraph separator, which ends a word as a space
        // does.
        QTest::newRow("whole word at a paragraph start") << "x\ncat" << "cat" << 2 << 0 << 5 << 2;
        QTest::newRow("whole word not inside") << "cats cat" << "cat" << 2 << 0 << 8 << 5;
        QTest::newRow("underscore joins words") << "cat_ cat" << "cat" << 2 << 0 << 8 << 5;
        QTest::newRow("digits join words") << "cat1 cat" << "cat" << 2 << 0 << 8 << 5;
        QTest::newRow("punctuation ends words") << "(cat)" << "cat" << 2 << 0 << 5 << 1;
        QTest::newRow("accented letters fold") << QString::fromUtf8("x \xC3\x84RGER") << QString::fromUtf8("\xC3\xA4rger")
                                               << 0 << 0 << 7 << 2;
        QTest::newRow("accented letters keep case") << QString::fromUtf8("x \xC3\x84RGER") << QString::fromUtf8("\xC3\xA4rger")
                                                    << 4 << 0 << 7 << -1;
        // The "té" at 1 follows another é and is rejected as the inside of a word; the one at 4
        // follows a space.
        QTest::newRow("accented letters are word characters") << QString::fromUtf8("\xC3\xA9t\xC3\xA9 t\xC3\xA9") << QString::fromUtf8("t\xC3\xA9")
                                                              << 2 << 0 << 6 << 4;
        QTest::newRow("Greek final sigma folds") << QString::fromUtf8("\xCE\xA3\xCE\x91") << QString::fromUtf8("\xCF\x83\xCE\xB1")
                                                 << 0 << 0 << 2 << 0;
    }

    void findInLimitsAndEdges()
    {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(int, options);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, expected);
        auto doc = document(text);
        QCOMPARE(TextSearch(what, options).findIn(*doc, from, to), expected);
    }

    void positionsPastTablesAndPictures()
    {
        auto doc = document(QStringLiteral("before "));
        QTextCursor c(doc.get());
        // A new cursor starts at position 0, so it must move before anything is added after
        // "before ".
        c.movePosition(QTextCursor::End);
        c.insertImage(QImage(4, 4, QImage::Format_RGB32));
        // insertTable leaves the cursor in the first cell, where "cell" goes. Moving to the end
        // afterwards takes it out of the table again.
        c.insertTable(2, 2);
        c.insertText(QStringLiteral("cell"));
        c.movePosition(QTextCursor::End);
        c.insertText(QStringLiteral(" after target"));
        // The picture and the cell boundaries take positions of their own and appear in the raw
        // text as single characters. A search that skipped them would report places too far to the
        // left.
        const QString raw = doc->toRawText();
        const TextSearch search(QStringLiteral("target"), TextSearch::WholeWord);
        QCOMPARE(search.findIn(*doc, 0, INT_MAX), int(raw.indexOf(QStringLiteral("target"))));
        QCOMPARE(TextSearch(QStringLiteral("cell"), 0).findIn(*doc, 0, INT_MAX), int(raw.indexOf(QStringLiteral("cell"))));
    }

    void replaceAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("with");
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("count");
        // Inserted text is not searched again; otherwise this replacement would never end.
        QTest::newRow("a to aa") << "a a" << "a" << "aa" << 0 << "aa aa" << 2;
        QTest::newRow("ab to x") << "ababab" << "ab" << "x" << 0 << "xxx" << 3;
        QTest::newRow("no occurrence") << "abc" << "z" << "y" << 0 << "abc" << 0;
        // An empty search text gives no hits at all, rather than one at every position.
        QTest::newRow("empty search text ends") << "abc" << "" << "y" << 0 << "abc" << 0;
        QTest::newRow("inserted text holds the search text") << "xx" << "x" << "xyx" << 0 << "xyxxyx" << 2;
        QTest::newRow("empty replacement deletes") << "a-b-c" << "-" << "" << 0 << "abc" << 2;
        // "aa" occurs at 0, 1 and 2. Taking 0 rules out 1, which leaves 0 and 2.
        QTest::newRow("overlapping occurrences taken left to right") << "aaaa" << "aa" << "b" << 0 << "bb" << 2;
        QTest::newRow("case folded") << "Cat CAT cat" << "cat" << "dog" << 0 << "dog dog dog" << 3;
        QTest::newRow("case kept") << "Cat CAT cat" << "cat" << "dog" << 4 << "Cat CAT dog" << 1;
        QTest::newRow("whole words only") << "cat cats cat" << "cat" << "dog" << 2 << "dog cats dog" << 2;
        // The word test sees the text as it is by then: "-" after an inserted "a" is inside a word.
        QTest::newRow("whole word after a replacement") << "--" << "-" << "a" << 2 << "a-" << 1;
        // The inserted "+" is no word character, so the second "-" still stands alone and is
        // replaced too.
        QTest::newRow("whole word after a non-word replacement") << "--" << "-" << "+" << 2 << "++" << 2;
        // CR LF in the replacement makes one paragraph break, not two.
        QTest::newRow("line breaks in the replacement") << "a b" << " " << "\r\n" << 0 << "a\nb" << 1;
        QTest::newRow("line breaks replaced") << "a\nb\nc" << "\r\n" << ", " << 0 << "a, b, c" << 2;
    }

    void replaceAll()
    {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(QString, with);
        QFETCH(int, options);
        QFETCH(QString, expected);
        QFETCH(int, count);
        // Starts at a value no row expects, so a count that was never filled in would fail.
        int replaced = -1;
        QCOMPARE(replacedAll(text, what, with, options, &replaced), expected);
        QCOMPARE(replaced, count);
    }

    void replaceAllIsOneUndoStepWithNoCountLimit()
    {
        // Beyond what a 16-bit counter holds.
        const int n = 40000;
        QString text;
        for (int i = 0; i < n; ++i)
            text += QStringLiteral("ab\n");
        auto doc = document(text);
        doc->setUndoRedoEnabled(true);
        // Building the document left an undo step of its own. With that cleared, an empty undo
        // stack after a single undo proves that all replacements were one step.
        doc->clearUndoRedoStacks();
        const TextSearch search(QStringLiteral("b"), 0);
        const std::vector<int> hits = search.replaceAllHits(*doc, QStringLiteral("xyz"));
        QCOMPARE(int(hits.size()), n);
        const int end = ReplaceRanges(*doc, hits, search.length(), QStringLiteral("xyz"));
        // Each line grows from "ab\n" to "axyz\n", five characters. The last one starts at (n - 1)
        // * 5 and its replacement ends 4 further on, so the returned position counts in the
        // changed text: 199999 here.
        QCOMPARE(end, (n - 1) * 5 + 4);
        QCOMPARE(doc->toRawText().count(QStringLiteral("axyz")), n);
        doc->undo();
        QCOMPARE(doc->toRawText().replace(QChar::ParagraphSeparator, u'\n'), text);
        QVERIFY(!doc->isUndoAvailable());
    }

    void replacementTakesTheReplacedFormat()
    {
        auto doc = document(QStringLiteral("plain bold plain"));
        QTextCursor c(doc.get());
        // "bold" covers positions 6 to 9; the selection ends at 10, behind its last letter.
        c.setPosition(6);
        c.setPosition(10, QTextCursor::KeepAnchor);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        c.mergeCharFormat(bold);
        const TextSearch search(QStringLiteral("bold"), 0);
        ReplaceRanges(*doc, search.replaceAllHits(*doc, QStringLiteral("heavy")), search.length(), QStringLiteral("heavy"));
        QTextCursor check(doc.get());
        // charFormat describes the character before the cursor, here the one at 7, inside "heavy",
        // which covers 6 to 10.
        check.setPosition(8);
        QCOMPARE(check.charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(doc->toRawText(), QStringLiteral("plain heavy plain"));
    }

    void aResultTooLargeChangesNothing()
    {
        QString text(1 << 16, u'a');
        auto doc = document(text);
        const TextSearch search(QStringLiteral("a"), 0);
        // The hits are found with a short replacement, which gives the same positions; the huge
        // text goes only to ReplaceRanges.
        const std::vector<int> hits = search.replaceAllHits(*doc, QStringLiteral("x"));
        // 65536 hits of 32768 characters each make 2^31, one more than an int can hold.
        const QString huge(1 << 15, u'y');
        try {
            ReplaceRanges(*doc, hits, 1, huge);
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), int(AppError::OutOfMemory));
        }
        // The error has to come before the first edit; a partly replaced document would fail here.
        QCOMPARE(doc->toRawText(), text);
    }
};

// QTextDocument works with fonts, which need a QGuiApplication. The .moc include must follow the
// class because the class is defined in this source file.
QUILLORA_TEST_MAIN_WITH(QGuiApplication, TstTextSearch)
#include "tst_textsearch.moc"
