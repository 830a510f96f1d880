/*
 * Compares the results of the date pattern, symbol, counting and file fact helpers with literal
 * expected values. For a data-driven test, Qt Test first calls the function ending in _data to
 * fill a table, then runs its partner once per row, with QFETCH reading the columns by name. Word
 * counting is also held against a slower second implementation over many short texts. The file
 * tests work in the current directory, and the last test changes the time zone of the process, so
 * tests share that state although the class has no fields.
 */
#include "DatePattern.h"
#include "DocumentCounts.h"
#include "FileFacts.h"
#include "SymbolTable.h"
#include "TestEnv.h"
#include "modFileOperations.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QtTest>

#include <ctime>
#include <unistd.h>

namespace {

// Fixed locales keep the expected strings independent of the machine's own settings.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

// Without a time zone argument the result is in local time. The fields read back are then the ones
// passed in.
QDateTime at(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

} // namespace

// Qt Test finds tests through the private slots and runs them in the order declared here. An
// ordinary helper must therefore not be a slot, or it would run as a test.
class TstInsertsCore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pattern_data();
    void pattern();
    void patternOfTenThousandCharacters();
    void timeDateEntries();

    void symbols_data();
    void symbols();

    void wordCount_data();
    void wordCount();
    void wordCountAgreesWithTheTwoSplits();
    void formatCount_data();
    void formatCount();

    void factsOfAReadOnlyHiddenFile();
    void factsOfNoFile_data();
    void factsOfNoFile();
    void factsOfAFileOfFiveGibibytes();
    void timeText();
};

// The hard letter is m, which is a month or a minute depending on what stands before it. The rows
// fix that rule, the splitting of long runs, the 12-hour clock and the literal text.
void TstInsertsCore::pattern_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");

    const QDateTime morning = at(2004, 3, 5, 9, 5, 3);
    const QDateTime afternoon = at(2004, 3, 5, 14, 7, 9);
    const QDateTime december = at(1999, 12, 25, 0, 0, 0);
    QTest::newRow("d") << "d" << morning << kEnglish << "5";
    QTest::newRow("dd") << "dd" << morning << kEnglish << "05";
    QTest::newRow("dd two digits") << "dd" << december << kEnglish << "25";
    QTest::newRow("ddd") << "ddd" << morning << kEnglish << "Fri";
    QTest::newRow("dddd") << "dddd" << morning << kEnglish << "Friday";
    QTest::newRow("m") << "m" << morning << kEnglish << "3";
    QTest::newRow("mm") << "mm" << morning << kEnglish << "03";
    QTest::newRow("mmm") << "mmm" << morning << kEnglish << "Mar";
    QTest::newRow("mmmm") << "mmmm" << morning << kEnglish << "March";
    QTest::newRow("mmmm German") << "mmmm" << morning << kGerman << "März";
    // A run is cut into the longest known piece first: five letters give mmmm for March, then a
    // single m for 3.
    QTest::newRow("mmmmm is mmmm then m") << "mmmmm" << morning << kEnglish << "March3";
    QTest::newRow("yy") << "yy" << morning << kEnglish << "04";
    QTest::newRow("yyyy") << "yyyy" << morning << kEnglish << "2004";
    // 2004 is a leap year, so 5 March is day 31 + 29 + 5 = 65.
    QTest::newRow("y is the day of the year") << "y" << morning << kEnglish << "65";
    QTest::newRow("yyy is yy then y") << "yyy" << morning << kEnglish << "0465";
    QTest::newRow("h") << "h" << morning << kEnglish << "9";
    QTest::newRow("hh") << "hh" << morning << kEnglish << "09";
    QTest::newRow("hh afternoon") << "hh" << afternoon << kEnglish << "14";
    QTest::newRow("m after h is minutes") << "h:m" << morning << kEnglish << "9:5";
    QTest::newRow("mm after hh is minutes") << "hh:mm" << morning << kEnglish << "09:05";
    // Text between the hour and mm does not end the minute meaning. Single quotes do not quote
    // here: they are copied like other characters.
    QTest::newRow("mm after hh across text") << "hh 'o' mm" << morning << kEnglish << "09 'o' 05";
    // Only m and mm can turn into minutes; a longer run stays a month name.
    QTest::newRow("mmm after hh stays a month") << "hh mmm" << morning << kEnglish << "09 Mar";
    QTest::newRow("mm before hh is the month") << "mm hh" << morning << kEnglish << "03 09";
    // The seconds in between end the effect of the hour, so mm gives month 03 and not minute 05.
    QTest::newRow("mm after ss is the month") << "hh ss mm" << morning << kEnglish << "09 03 03";
    QTest::newRow("n and nn") << "n nn" << morning << kEnglish << "5 05";
    QTest::newRow("s") << "s" << morning << kEnglish << "3";
    QTest::newRow("ss") << "ss" << morning << kEnglish << "03";
    // Case does not matter, and one pattern can hold both meanings: the first MM is month 03, the
    // MM after HH is minute 05.
    QTest::newRow("upper case letters") << "DD/MM/YYYY HH:MM" << morning << kEnglish << "05/03/2004 09:05";
    QTest::newRow("AMPM morning") << "hh:mm:ss AMPM" << morning << kEnglish << "09:05:03 AM";
    QTest::newRow("AMPM afternoon") << "hh:mm:ss AMPM" << afternoon << kEnglish << "02:07:09 PM";
    // On the 12-hour clock hour 0 shows as 12, not 0.
    QTest::newRow("AMPM midnight") << "h AMPM" << december << kEnglish << "12 AM";
    QTest::newRow("AMPM noon") << "h AMPM" << at(2004, 3, 5, 12, 0, 0) << kEnglish << "12 PM";
    // The marker changes the hour on either side of it, here 14 to 2, so the hour cannot be
    // settled by looking at the text before it alone.
    QTest::newRow("AMPM before the hour") << "AMPM h" << afternoon << kEnglish << "PM 2";
    // The marker's spelling in the pattern decides the output: AM/PM gives capitals, am/pm small
    // letters, and A/P or a/p a single letter.
    QTest::newRow("AM/PM") << "h AM/PM" << afternoon << kGerman << "2 PM";
    QTest::newRow("am/pm") << "h am/pm" << morning << kEnglish << "9 am";
    QTest::newRow("A/P") << "h A/P" << afternoon << kEnglish << "2 P";
    QTest::newRow("a/p") << "h a/p" << morning << kEnglish << "9 a";
    QTest::newRow("separators English") << "dd/mm/yy hh:mm:ss" << afternoon << kEnglish << "05/03/04 14:07:09";
    // A slash stands for the locale's date separator, here a dot. The Finnish row below shows the
    // same for the colon, where 14:07 becomes 14.07.
    QTest::newRow("separators German") << "dd/mm/yy hh:mm:ss" << afternoon << kGerman << "05.03.04 14:07:09";
    QTest::newRow("separators Finnish") << "d/m hh:mm" << afternoon << QLocale(QLocale::Finnish) << "5.3 14.07";
    QTest::newRow("other characters copied") << "[dd] - #@!" << morning << kEnglish << "[05] - #@!";
    // Inside double quotes nothing is translated. Even under the German locale the slash stays,
    // and the quotes themselves are dropped.
    QTest::newRow("quoted text verbatim") << "\"dd/mm\" dd" << morning << kGerman << "dd/mm 05";
    // A quote that is never closed runs to the end of the pattern, so mm stays text.
    QTest::newRow("unterminated quote") << "dd \"mm" << morning << kEnglish << "05 mm";
    // After C++ unescaping the pattern is \d\/d. The first d and the slash are literal, and only
    // the last d becomes the day, 5.
    QTest::newRow("backslash escapes") << "\\d\\/d" << morning << kGerman << "d/5";
    // A backslash with nothing after it to escape adds nothing.
    QTest::newRow("trailing backslash") << "d\\" << morning << kEnglish << "5";
    QTest::newRow("empty") << "" << morning << kEnglish << "";
}

void TstInsertsCore::pattern()
{
    QFETCH(QString, pattern);
    QFETCH(QDateTime, when);
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    QCOMPARE(DatePattern::Format(when, pattern, locale), expected);
}

void TstInsertsCore::patternOfTenThousandCharacters()
{
    // Five characters times 2000 make the 10000. The German locale turns each slash into a dot, so
    // the separators are translated along the whole length.
    const QString pattern = QStringLiteral("yyyy/").repeated(2000);
    QCOMPARE(pattern.size(), 10000);
    QCOMPARE(DatePattern::Format(at(2004, 3, 5, 9, 5, 3), pattern, kGerman), QStringLiteral("2004.").repeated(2000));
}

void TstInsertsCore::timeDateEntries()
{
    // The order counts as well as the text, because the checks below pick entries by index.
    const QStringList expected{
        "05/03/04", "05 March 2004", "05 March, 2004", "March 05, 2004", "05/Mar/04", "March, 04", "Mar/04",
        "05/03/04 14:07", "05/03/04 14:07:09", "14:07", "14:07:09", "02:07 PM", "02:07:09 PM",
    };
    QCOMPARE(DatePattern::TimeDateEntries(at(2004, 3, 5, 14, 7, 9), kEnglish), expected);

    const QStringList morning = DatePattern::TimeDateEntries(at(2004, 3, 5, 9, 5, 3), kEnglish);
    // Index 9 is hours and minutes on the 24-hour clock, index 11 the same time on the 12-hour
    // clock.
    QCOMPARE(morning.at(9), QStringLiteral("09:05"));
    QCOMPARE(morning.at(11), QStringLiteral("09:05 AM"));
    QCOMPARE(DatePattern::TimeDateEntries(at(2004, 3, 5, 9, 5, 3), kGerman).at(0), QStringLiteral("05.03.04"));
}

// The gap before the dash shrinks by two spaces per extra digit: five after 1, three after 10, one
// after 100.
void TstInsertsCore::symbols_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QChar>("character");

    QTest::newRow("first") << 1 << QStringLiteral("1     -  <SOH>") << QChar(1);
    QTest::newRow("tenth, line feed") << 10 << QStringLiteral("10   -  <LF>") << QChar(10);
    QTest::newRow("65") << 65 << QStringLiteral("65   -  A") << QChar(u'A');
    QTest::newRow("hundredth") << 100 << QStringLiteral("100 -  d") << QChar(u'd');
    QTest::newRow("tab") << 9 << QStringLiteral("9     -  <TAB>") << QChar(9);
    QTest::newRow("delete") << 127 << QStringLiteral("127 -  <DEL>") << QChar(127);
    // Code 128 maps as in Windows-1252, to U+20AC and not to the control character U+0080. Code
    // 147 below does likewise.
    QTest::newRow("euro") << 128 << QString::fromUtf8("128 -  \u20AC") << QChar(0x20AC);
    // The entry says undefined, yet the character is still the code's own value: 129 is 0x81.
    QTest::newRow("undefined 129") << 129 << QStringLiteral("129 -  <undefined>") << QChar(0x81);
    QTest::newRow("undefined 157") << 157 << QStringLiteral("157 -  <undefined>") << QChar(0x9D);
    QTest::newRow("left double quote") << 147 << QString::fromUtf8("147 -  \u201C") << QChar(0x201C);
    QTest::newRow("last") << 255 << QString::fromUtf8("255 -  \u00FF") << QChar(0xFF);
}

void TstInsertsCore::symbols()
{
    QFETCH(int, code);
    QFETCH(QString, entry);
    QFETCH(QChar, character);
    QCOMPARE(SymbolTable::Entry(code), entry);
    QCOMPARE(SymbolTable::Character(code), character);
}

// The expected numbers follow a formula, not ordinary word counting: non-empty pieces between
// spaces, plus non-empty pieces between line feeds, minus one, and never below 0.
void TstInsertsCore::wordCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("words");

    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("one word") << "one" << qint64(1);
    QTest::newRow("two spaces between the last two") << "one two  three" << qint64(3);
    // Spaces give three pieces, since b, the line break and c stay together. Line feeds give two,
    // and 3 + 2 - 1 = 4.
    QTest::newRow("a line break between pairs") << "a b\r\nc d" << qint64(4);
    QTest::newRow("a word and a line break") << "word\r\n" << qint64(1);
    // There is one piece by spaces and three by line feeds, because the lone carriage return on
    // the empty line is a piece too: 1 + 3 - 1 = 3.
    QTest::newRow("an empty line between two words") << "one\r\n\r\ntwo" << qint64(3);
    QTest::newRow("spaces only") << "     " << qint64(0);
    QTest::newRow("a line break only") << "\r\n" << qint64(1);
    QTest::newRow("leading and trailing spaces") << "  a b  " << qint64(2);
    QTest::newRow("space around a line break") << "a \r\n b" << qint64(4);
    QTest::newRow("tabs are not separators") << "a\tb" << qint64(1);
}

void TstInsertsCore::wordCount()
{
    QFETCH(QString, text);
    QFETCH(qint64, words);
    QCOMPARE(DocumentCounts::CountWords(text), words);
}

namespace {

// The count as the dialog defines it: split at spaces, then at line feeds, and walk both piece lists.
qint64 wordsBySplitting(const QString &text)
{
    qint64 n = 0;
    const QStringList a = text.isEmpty() ? QStringList() : text.split(u' ');
    n = a.size() - 1;
    // Each empty piece takes off one, which leaves the number of non-empty pieces minus one.
    for (const QString &piece : a)
        n -= piece.isEmpty();
    const QStringList b = text.isEmpty() ? QStringList() : text.split(u'\n');
    n += b.size() - 1;
    for (const QString &piece : b)
        n -= piece.isEmpty();
    // Only an empty text reaches -2, one from each list. Raising it to -1 makes the result 0.
    if (n == -2)
        n = -1;
    return n + 1;
}

} // namespace

void TstInsertsCore::wordCountAgreesWithTheTwoSplits()
{
    // Every text of up to six characters over space, CR, LF and a letter.
    const QString alphabet = QStringLiteral(" \r\na");
    for (int length = 0; length <= 6; ++length) {
        // Becomes 4 to the power of length. Length 0 leaves 1, so the empty text is tried once.
        int total = 1;
        for (int i = 0; i < length; ++i)
            total *= 4;
        for (int k = 0; k < total; ++k) {
            QString text;
            // Reads k as a number in base 4, one digit per character. With length 2 and k = 6 the
            // digits are 2 and 1, giving a line feed, then a carriage return.
            for (int i = 0, rest = k; i < length; ++i, rest /= 4)
                text += alphabet.at(rest % 4);
            const qint64 expected = wordsBySplitting(text);
            QCOMPARE(DocumentCounts::CountWords(text), expected);
            // Handed over in two pieces, cut anywhere, it counts the same.
            for (qsizetype cut = 0; cut <= text.size(); ++cut) {
                // A fresh counter per cut, since it carries its state from one add to the next.
                // The cuts include an empty first or last piece and one between CR and LF.
                DocumentCounts::WordCounter counter;
                counter.add(QStringView(text).left(cut));
                counter.add(QStringView(text).mid(cut));
                QCOMPARE(counter.count(), expected);
            }
        }
    }
}

void TstInsertsCore::formatCount_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");

    // A count of zero shows as no text, not as 0.
    QTest::newRow("zero is empty") << qint64(0) << kEnglish << "";
    QTest::newRow("small") << qint64(999) << kEnglish << "999";
    QTest::newRow("grouped English") << qint64(12345678) << kEnglish << "12,345,678";
    QTest::newRow("grouped German") << qint64(1234) << kGerman << "1.234";
    // The lambda edits a copy, as kEnglish is const. The separator is expected although the locale
    // asks to omit it.
    QTest::newRow("grouping forced back on")
        << qint64(1234) << [] { QLocale l = kEnglish; l.setNumberOptions(QLocale::OmitGroupSeparator); return l; }()
        << "1,234";
}

void TstInsertsCore::formatCount()
{
    QFETCH(qint64, count);
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    QCOMPARE(DocumentCounts::FormatCount(count, locale), expected);
}

void TstInsertsCore::factsOfAReadOnlyHiddenFile()
{
    // A process that bypasses permission bits, as root does, would find the file writable, and the
    // readOnly check below would mean nothing.
    QVERIFY2(TestEnv::permissionsApply(), "file permissions must stop this test process");
    // The leading dot is what hides a file on Unix.
    const QString hidden = QDir::current().absoluteFilePath(QStringLiteral(".notes.txt"));
    TestEnv::writeFile(hidden, "12345");
    QFile::setPermissions(hidden, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    const FileFacts facts = FileFacts::lookUp(hidden);
    QVERIFY(facts.found);
    QCOMPARE(facts.size, qint64(5));
    QVERIFY(facts.hidden);
    QVERIFY(facts.readOnly);
    QVERIFY(!facts.system);
    QVERIFY(!facts.archive);
    QVERIFY(facts.modified.isValid());
    // A minute of slack in either direction allows for a slow run and for clocks that differ
    // slightly.
    QVERIFY(qAbs(facts.modified.secsTo(QDateTime::currentDateTime())) < 60);

    // The counterpart: an ordinary file must have both flags clear, so a lookup that always sets
    // them fails.
    const QString plain = QDir::current().absoluteFilePath(QStringLiteral("plain.txt"));
    TestEnv::writeFile(plain, "x");
    const FileFacts writable = FileFacts::lookUp(plain);
    QVERIFY(!writable.hidden);
    QVERIFY(!writable.readOnly);
}

void TstInsertsCore::factsOfNoFile_data()
{
    QTest::addColumn<QString>("name");
    // A bare caption without a folder; the test puts a real file of that name in the current
    // directory.
    QTest::newRow("untitled caption") << "Document 1";
    QTest::newRow("missing file") << QDir::current().absoluteFilePath(QStringLiteral("gone.txt"));
    QTest::newRow("empty") << "";
}

void TstInsertsCore::factsOfNoFile()
{
    QFETCH(QString, name);
    // A file of that name in the working folder must not be taken for an untitled document's file.
    TestEnv::writeFile(QDir::current().absoluteFilePath(QStringLiteral("Document 1")), "not mine");
    const FileFacts facts = FileFacts::lookUp(name);
    QVERIFY(!facts.found);
    // When nothing is found, the other fields must read as zero, invalid or false, not as
    // leftovers.
    QCOMPARE(facts.size, qint64(0));
    QVERIFY(!facts.created.isValid() && !facts.modified.isValid() && !facts.accessed.isValid());
    QVERIFY(!facts.hidden && !facts.readOnly && !facts.system && !facts.archive);
}

void TstInsertsCore::factsOfAFileOfFiveGibibytes()
{
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("huge.bin"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Sparse: the size is real, the blocks are not.
    if (!f.resize(5LL * 1024 * 1024 * 1024))
        QSKIP("this file system cannot hold a sparse file of 5 GiB");
    f.close();
    // 5 GiB is 5368709120 bytes, more than 32 bits can hold; cut to 32 bits it would read as 1
    // GiB.
    const FileFacts facts = FileFacts::lookUp(path);
    QCOMPARE(facts.size, 5LL * 1024 * 1024 * 1024);
    QCOMPARE(modFileOperations::FormatByteSize(facts.size), QStringLiteral("5.00 GB"));
    QFile::remove(path);
}

void TstInsertsCore::timeText()
{
    // An invalid time shows as the start of 1601, the zero point of Windows file times.
    QCOMPARE(FileFacts::timeText(QDateTime(), true), QStringLiteral("1/1/1601 0:0:0"));
    QCOMPARE(FileFacts::timeText(QDateTime(), false), QStringLiteral("1/1/1601"));
    const QDateTime local(QDate(2004, 3, 5), QTime(9, 7, 5), Qt::LocalTime);
    // Day before month, and no leading zeros in any part.
    QCOMPARE(FileFacts::timeText(local, true), QStringLiteral("5/3/2004 9:7:5"));
    QCOMPARE(FileFacts::timeText(local, false), QStringLiteral("5/3/2004"));
    QCOMPARE(FileFacts::timeText(QDateTime(QDate(2010, 11, 25), QTime(23, 59, 58), Qt::LocalTime), true),
             QStringLiteral("25/11/2010 23:59:58"));
    // Shown in local time, whatever zone the time was given in.
    const QByteArray oldZone = qgetenv("TZ");
    // In POSIX notation EST5 is five hours behind UTC with no summer time, so 9:7:5 UTC must show
    // as 4:7:5. The C library takes up the change at tzset.
    qputenv("TZ", "EST5");
    tzset();
    const QString shown = FileFacts::timeText(QDateTime(QDate(2004, 3, 5), QTime(9, 7, 5), Qt::UTC), true);
    // Written before the comparison, because a failing QCOMPARE returns at once and would leave
    // the later code in the test zone.
    qputenv("TZ", oldZone);
    tzset();
    QCOMPARE(shown, QStringLiteral("5/3/2004 4:7:5"));
}

// The moc include below is needed because the Q_OBJECT class is declared in a source file and not
// in a header.
QUILLORA_TEST_MAIN_WITH(QGuiApplication, TstInsertsCore)
#include "tst_inserts_core.moc"
