/*
 * Checks that TextCodec turns the bytes of a file into text with plain \n breaks and back into the
 * same bytes, and that FileIO replaces a file as a whole. decode() returns the text, a TextFormat
 * and the kinds of the line ends; encode() takes them back, and without the line ends it writes
 * one kind throughout. Most tests get bytes and expected results from a _data function. The last
 * save tests use real files below the current directory, file locks and a child process that is
 * killed, and rely on Linux for /proc and unnamed files.
 */
#include "AppError.h"
#include "FileIO.h"
#include "TextCodec.h"
#include "TestEnv.h"

#include <QGuiApplication>
#include <QtTest>

#include <QProcess>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using Enc = TextFormat::Encoding;
using LE = TextFormat::LineEnd;

// Lets a data column carry a TextFormat. The macro specialises a Qt template, so it has to stand
// outside any namespace.
Q_DECLARE_METATYPE(TextFormat)

namespace {

// Writes each code unit by itself and adds no mark, so lone surrogates pass through unchanged.
// U+00E9 gives E9 00 in little endian and 00 E9 in big endian.
QByteArray utf16(const QString &s, bool bigEndian)
{
    QByteArray out;
    for (QChar c : s) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return out;
}

// toUcs4() joins surrogate pairs first, so U+1F600 becomes a single unit: 00 01 F6 00 in big
// endian, where the first shift is 24, and 00 F6 01 00 in little endian, where it is 0.
QByteArray utf32(const QString &s, bool bigEndian)
{
    QByteArray out;
    for (char32_t cp : s.toUcs4()) {
        for (int k = 0; k < 4; ++k)
            out.append(char(cp >> (8 * (bigEndian ? 3 - k : k))));
    }
    return out;
}

// Takes the length from the caller: the arrays passed in have no terminator to stop at.
QString withNul(const char16_t *s, qsizetype n)
{
    return QString(reinterpret_cast<const QChar *>(s), n);
}

} // namespace

// Qt Test pairs a _data slot with the test of the same name, so the two must be renamed together.
class TstTextCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void mixedLineEndsComeBack_data();
    void mixedLineEndsComeBack();
    void everyWindows1252ByteSurvives();
    void newDocumentFormat();
    void unencodableCharacters_data();
    void unencodableCharacters();
    void unfitText_data();
    void unfitText();
    void fixtureFiles_data();
    void fixtureFiles();
    void temporaryFilesOfASave();
    void killedSaveLeavesOneWholeVersion();
    void breaksInLongAsciiRuns_data();
    void breaksInLongAsciiRuns();
};

// Files with one kind of line end: decoded to the expected text and format, and encoded back to the
// same bytes.
void TstTextCodec::roundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextFormat>("format");

    // Has characters of two, three and four bytes in UTF-8, the last being a surrogate pair in
    // UTF-16, so each encoding has to deal with more than single units.
    const QString sample = QStringLiteral("héllo\nwörld €\n\U0001F600 end");
    // Takes its text by value, so replacing the breaks leaves the sample as it is for the next
    // row.
    auto lines = [](QString s, const char *eol) { return s.replace(QLatin1Char('\n'), QLatin1String(eol)); };

    // With no bytes to judge by, the result is the same format as that of a new document.
    QTest::newRow("empty file") << QByteArray() << QString() << TextFormat{Enc::Utf8, false, LE::LF};
    QTest::newRow("ascii, no line end") << QByteArray("abc") << QStringLiteral("abc") << TextFormat{Enc::Utf8, false, LE::LF};
    QTest::newRow("utf8 no mark LF") << sample.toUtf8() << sample << TextFormat{Enc::Utf8, false, LE::LF};
    QTest::newRow("utf8 mark CRLF") << QByteArray("\xEF\xBB\xBF") + lines(sample, "\r\n").toUtf8() << sample
                                    << TextFormat{Enc::Utf8, true, LE::CRLF};
    // The mark is not part of the text but is remembered in the format; otherwise saving would
    // empty the file.
    QTest::newRow("utf8 mark only") << QByteArray("\xEF\xBB\xBF") << QString() << TextFormat{Enc::Utf8, true, LE::LF};
    QTest::newRow("utf8 no mark CR") << lines(sample, "\r").toUtf8() << sample << TextFormat{Enc::Utf8, false, LE::CR};
    QTest::newRow("utf8 trailing line ends") << QByteArray("a\r\n\r\n") << QStringLiteral("a\n\n")
                                             << TextFormat{Enc::Utf8, false, LE::CRLF};
    QTest::newRow("utf16 LE CRLF") << QByteArray("\xFF\xFE") + utf16(lines(sample, "\r\n"), false) << sample
                                   << TextFormat{Enc::Utf16LE, true, LE::CRLF};
    QTest::newRow("utf16 BE LF") << QByteArray("\xFE\xFF") + utf16(sample, true) << sample
                                 << TextFormat{Enc::Utf16BE, true, LE::LF};
    // The \n keeps the two halves apart, so they cannot be read as one pair.
    const char16_t lone[] = {u'a', 0xD800, u'\n', 0xDC00, u'b'};
    QTest::newRow("utf16 LE lone surrogates kept") << QByteArray("\xFF\xFE") + utf16(withNul(lone, 5), false)
                                                   << withNul(lone, 5) << TextFormat{Enc::Utf16LE, true, LE::LF};
    // The length is given because the mark contains zero bytes, and a plain literal would end at
    // the first one. The same holds for the other rows with a length.
    QTest::newRow("utf32 LE CR") << QByteArray("\xFF\xFE\0\0", 4) + utf32(lines(sample, "\r"), false) << sample
                                 << TextFormat{Enc::Utf32LE, true, LE::CR};
    QTest::newRow("utf32 BE CRLF") << QByteArray("\0\0\xFE\xFF", 4) + utf32(lines(sample, "\r\n"), true) << sample
                                   << TextFormat{Enc::Utf32BE, true, LE::CRLF};
    // E9 followed by a blank cannot be UTF-8, so the whole file is taken as Windows-1252.
    QTest::newRow("windows-1252 CRLF") << QByteArray("caf\xE9 \x80\r\n\x93quoted\x94\r\n") << QStringLiteral("café €\n“quoted”\n")
                                       << TextFormat{Enc::Windows1252, false, LE::CRLF};
    // These five bytes have no character in Windows-1252 and map to the control characters with
    // the same number, which lets them be written back.
    QTest::newRow("windows-1252 undefined bytes") << QByteArray("\x81\x8D\x8F\x90\x9D")
                                                  << QStringLiteral("\u0081\u008D\u008F\u0090\u009D")
                                                  << TextFormat{Enc::Windows1252, false, LE::LF};
    // A lax decoder would read C0 AF as a slash and write back a single byte. Refusing the
    // overlong form keeps both bytes.
    QTest::newRow("overlong utf8 is windows-1252") << QByteArray("\xC0\xAF") << QStringLiteral("À¯")
                                                   << TextFormat{Enc::Windows1252, false, LE::LF};
    // These bytes would stand for U+D800, which UTF-8 does not allow.
    QTest::newRow("utf8-encoded surrogate is windows-1252") << QByteArray("\xED\xA0\x80") << QStringLiteral("í\u00A0€")
                                                            << TextFormat{Enc::Windows1252, false, LE::LF};
    // E2 82 are the first two bytes of a euro sign whose third is absent. Read as Windows-1252
    // they become two characters.
    QTest::newRow("truncated utf8 sequence is windows-1252") << QByteArray("ab\xE2\x82") << QStringLiteral("abâ‚")
                                                             << TextFormat{Enc::Windows1252, false, LE::LF};
    // The FF outweighs the mark: the file is read as Windows-1252 from its first byte, so the
    // three mark bytes turn into text and the format has no mark.
    QTest::newRow("utf8 mark before invalid text") << QByteArray("\xEF\xBB\xBFx\xFF") << QStringLiteral("ï»¿xÿ")
                                                   << TextFormat{Enc::Windows1252, false, LE::LF};
    QTest::newRow("NUL and control characters") << QByteArray("a\0b\x01\x1B\x7F\nc\0", 9)
                                                << QString(u"a\0b\x01\x1B\x7F\nc\0"_qs)
                                                << TextFormat{Enc::Utf8, false, LE::LF};
    QTest::newRow("NUL in windows-1252") << QByteArray("\0\xFF\r\0", 4) << QString(u"\0ÿ\n\0"_qs)
                                         << TextFormat{Enc::Windows1252, false, LE::CR};
    // After the mark come the units 0000, 000D, 000A and 0000: the CR and LF units form one break
    // between two NULs.
    QTest::newRow("NUL in utf16") << QByteArray("\xFE\xFF\0\0\0\r\0\n\0\0", 10) << QString(u"\0\n\0"_qs)
                                  << TextFormat{Enc::Utf16BE, true, LE::CRLF};
    // Nothing but the content can tell the encoding here, and the format must record that there
    // was no mark, so that none is added on saving.
    QTest::newRow("utf16 LE without mark") << utf16(lines(sample, "\r\n"), false) << sample
                                           << TextFormat{Enc::Utf16LE, false, LE::CRLF};
    QTest::newRow("utf16 BE without mark") << utf16(lines(sample, "\r"), true) << sample
                                           << TextFormat{Enc::Utf16BE, false, LE::CR};
    // Two zero bytes in eight are not enough to make the text UTF-16.
    QTest::newRow("a few NULs stay utf8") << QByteArray("abc\0def\0", 8) << QString(u"abc\0def\0"_qs)
                                          << TextFormat{Enc::Utf8, false, LE::LF};
    // FF FE 00 00 is also the UTF-32 mark. The next four bytes would then be the unit 0x00420041,
    // above the limit of 0x10FFFF, so the file is UTF-16 whose text begins with U+0000.
    QTest::newRow("utf16 LE mark, text starting with U+0000") << QByteArray("\xFF\xFE\0\0" "A\0B\0", 8)
                                                              << QString(u"\0AB"_qs) << TextFormat{Enc::Utf16LE, true, LE::LF};
    // The last unit, 0x43, would be good UTF-32, but the one before it is 0x00420041 again: one
    // impossible unit rules UTF-32 out for the whole file.
    QTest::newRow("utf32 LE mark, impossible units: utf16") << QByteArray("\xFF\xFE\0\0" "A\0B\0" "C\0\0\0", 12)
                                                            << QString(u"\0ABC\0"_qs) << TextFormat{Enc::Utf16LE, true, LE::LF};
    // Two bytes remain after the four-byte mark, half a unit. As UTF-16 the first unit is U+0000,
    // so FE FF is no longer at the start and counts as a character, not as a mark.
    QTest::newRow("utf32 BE mark, cut-off unit: utf16") << QByteArray("\0\0\xFE\xFF\0A", 6)
                                                        << QString(u"\0\uFEFFA"_qs) << TextFormat{Enc::Utf16BE, false, LE::LF};
    // The fifth byte has no partner. It is kept in the trailing field and added again when
    // encoding.
    QTest::newRow("utf16 odd byte at the end kept") << QByteArray("\xFF\xFE" "A\0B", 5) << QStringLiteral("A")
                                                    << TextFormat{Enc::Utf16LE, true, LE::LF, QByteArray("B")};
}

void TstTextCodec::roundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(TextFormat, format);

    const DecodedText decoded = TextCodec::decode(bytes);
    QCOMPARE(decoded.text, text);
    QCOMPARE(int(decoded.format.encoding), int(format.encoding));
    QCOMPARE(decoded.format.byteOrderMark, format.byteOrderMark);
    QCOMPARE(int(decoded.format.lineEnd), int(format.lineEnd));
    QCOMPARE(decoded.format.trailing, format.trailing);
    // Encodes with the format just decoded and without the list of line ends, which is enough
    // because these files have one kind.
    QCOMPARE(TextCodec::encode(decoded.text, decoded.format), bytes);
}

// Files that mix line ends: each line keeps its own kind, and the main kind is the one used most.
void TstTextCodec::mixedLineEndsComeBack_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lineEnd");

    // Two CR LF against one LF and one CR.
    QTest::newRow("mostly CRLF") << QByteArray("a\r\nb\r\nc\nd\re") << QStringLiteral("a\nb\nc\nd\ne") << int(LE::CRLF);
    QTest::newRow("mostly LF") << QByteArray("a\nb\nc\r\nd") << QStringLiteral("a\nb\nc\nd") << int(LE::LF);
    QTest::newRow("mostly CR") << QByteArray("a\rb\rc\nd\r\n") << QStringLiteral("a\nb\nc\nd\n") << int(LE::CR);
    // One of each: on a tie CR LF wins.
    QTest::newRow("CR LF and LF tied") << QByteArray("a\r\nb\nc") << QStringLiteral("a\nb\nc") << int(LE::CRLF);
    // Only CR followed by LF is a single break. Here the order is reversed, so there is an empty
    // line between, and LF leads by two to one.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb\n") << QStringLiteral("a\n\nb\n") << int(LE::LF);
    QTest::newRow("lone CR in a CRLF file") << QByteArray("one\r\ntwo\rstill two\r\nthree\r\n")
                                            << QStringLiteral("one\ntwo\nstill two\nthree\n") << int(LE::CRLF);
    // The two LF come first but the four CR win, so the kind cannot be settled from the beginning
    // of the file.
    QTest::newRow("LF lines before the first CR") << QByteArray("a\nb\nc\r\r\r\r")
                                                  << QStringLiteral("a\nb\nc\n\n\n\n") << int(LE::CR);
    QTest::newRow("utf16 mixed") << QByteArray("\xFF\xFE") + utf16(QStringLiteral("x\ry\r\nz\r"), false)
                                 << QStringLiteral("x\ny\nz\n") << int(LE::CR);
    // LF, CR LF and CR occur once each, and the tie goes to CR LF again.
    QTest::newRow("utf32 mixed") << QByteArray("\0\0\xFE\xFF", 4) + utf32(QStringLiteral("x\ny\r\n\rz"), true)
                                 << QStringLiteral("x\ny\n\nz") << int(LE::CRLF);
    QTest::newRow("windows-1252 mixed") << QByteArray("caf\xE9\r\n\x80\n") << QStringLiteral("café\n€\n") << int(LE::CRLF);
    // Characters the document takes for breaks end lines of their own kind and are written back.
    QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b\nc").toUtf8() << QStringLiteral("a\nb\nc") << int(LE::LF);
    QTest::newRow("frame characters in utf16") << QByteArray("\xFF\xFE") + utf16(QStringLiteral("x\uFDD0y\uFDD1z\r\n"), false)
                                               << QStringLiteral("x\ny\nz\n") << int(LE::CRLF);
    // Two separators against one CR LF, yet the main kind is CR LF: separators come back as they
    // were but do not become the kind for new lines.
    QTest::newRow("paragraph separator after CR LF") << QStringLiteral("a\r\nb\u2029\u2029").toUtf8()
                                                     << QStringLiteral("a\nb\n\n") << int(LE::CRLF);
}

void TstTextCodec::mixedLineEndsComeBack()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(int, lineEnd);

    const DecodedText decoded = TextCodec::decode(bytes);
    QCOMPARE(decoded.text, text);
    QCOMPARE(int(decoded.format.lineEnd), lineEnd);
    // The third argument gives each break its own kind back; without it they would all be written
    // as the main kind.
    QCOMPARE(TextCodec::encode(decoded.text, decoded.format, decoded.lineEnds), bytes);
    // A line added at the end takes the main kind; the lines before keep theirs.
    const QByteArray longer = TextCodec::encode(decoded.text + QStringLiteral("\nnew"), decoded.format, decoded.lineEnds);
    QCOMPARE(TextCodec::decode(longer).text, text + QStringLiteral("\nnew"));
    // The expected ending is encoded without a mark, since it is compared with the end of the
    // file. For UTF-8 with CR LF it is \r\nnew.
    QVERIFY(longer.endsWith(TextCodec::encode(u'\n' + QStringLiteral("new"), TextFormat{decoded.format.encoding, false, LE(lineEnd)})));
}

void TstTextCodec::everyWindows1252ByteSurvives()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b) {
        // CR is left out because it would decode to \n like the LF does, and encode() is called
        // below without the list that tells them apart.
        if (b != '\r')
            bytes.append(char(b));
    }
    const DecodedText decoded = TextCodec::decode(bytes);
    QCOMPARE(int(decoded.format.encoding), int(Enc::Windows1252));
    QCOMPARE(decoded.text.size(), bytes.size());
    // The missing CR moves each later byte down by one, so byte 0x80 is at index 127.
    QCOMPARE(decoded.text.at(0x80 - 1), QChar(0x20AC));
    QCOMPARE(decoded.text.at(0x81 - 1), QChar(0x81));
    QCOMPARE(decoded.text.at(0x9F - 1), QChar(0x0178));
    QCOMPARE(TextCodec::encode(decoded.text, decoded.format), bytes);
}

// A default TextFormat is what a document that was never read from a file is saved with: UTF-8, no
// mark, LF.
void TstTextCodec::newDocumentFormat()
{
    const TextFormat fresh;
    QCOMPARE(int(fresh.encoding), int(Enc::Utf8));
    QVERIFY(!fresh.byteOrderMark);
    QCOMPARE(int(fresh.lineEnd), int(LE::LF));
    QCOMPARE(TextCodec::encode(QStringLiteral("é\nb"), fresh), QByteArray("\xC3\xA9\nb"));
}

void TstTextCodec::unencodableCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextFormat>("format");
    QTest::addColumn<QByteArray>("bytes");

    const char16_t lone[] = {u'a', 0xDC00};
    // UTF-32 cannot hold half a pair, so U+FFFD is written in its place, 00 00 FF FD. UTF-16 keeps
    // the half, as a round trip row shows.
    QTest::newRow("utf32 lone surrogate") << withNul(lone, 2) << TextFormat{Enc::Utf32BE, false, LE::LF}
                                          << QByteArray("\0\0\0a\0\0\xFF\xFD", 8);
}

void TstTextCodec::unencodableCharacters()
{
    QFETCH(QString, text);
    QFETCH(TextFormat, format);
    QFETCH(QByteArray, bytes);
    QCOMPARE(TextCodec::encode(text, format), bytes);
}

// What does not fit Windows-1252 is found with its line and never written; every other encoding holds all.
void TstTextCodec::unfitText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<uint>("character");
    QTest::addColumn<int>("line");

    QTest::newRow("windows-1252, all fits") << QStringLiteral("café €\n“q”\u0081") << int(Enc::Windows1252) << 0u << 0;
    QTest::newRow("windows-1252, CJK on line 1") << QStringLiteral("a\u4E2Db") << int(Enc::Windows1252) << 0x4E2Du << 1;
    // The empty second line is counted, the emoji is reported as one character and not as half a
    // pair, and U+4E2D after it is not reported because the search stops at the first.
    QTest::newRow("windows-1252, emoji on line 3") << QStringLiteral("a\n\nxx\U0001F600\u4E2D") << int(Enc::Windows1252)
                                                   << 0x1F600u << 3;
    QTest::newRow("windows-1252, Greek after a euro") << QStringLiteral("€\nΩ") << int(Enc::Windows1252) << 0x3A9u << 2;
    QTest::newRow("utf8 holds everything") << QStringLiteral("a\u4E2D\U0001F600") << int(Enc::Utf8) << 0u << 0;
    QTest::newRow("utf16 holds everything") << QStringLiteral("a\u4E2D") << int(Enc::Utf16LE) << 0u << 0;
}

void TstTextCodec::unfitText()
{
    QFETCH(QString, text);
    QFETCH(int, encoding);
    QFETCH(uint, character);
    QFETCH(int, line);
    // All encodings but Windows-1252 get a mark, so decoding below does not have to guess from a
    // few characters.
    const TextFormat format{Enc(encoding), Enc(encoding) != Enc::Windows1252, LE::CRLF};
    const std::optional<TextCodec::Unfit> unfit = TextCodec::firstUnfit(text, format);
    QCOMPARE(unfit.has_value(), line > 0);
    if (!unfit) {
        QCOMPARE(TextCodec::decode(TextCodec::encode(text, format)).text, text);
        // Returns here because the checks below read the found character, which does not exist
        // when all fits.
        return;
    }
    QCOMPARE(uint(unfit->character), character);
    QCOMPARE(int(unfit->line), line);
    // The text is refused as a whole instead of being written with a replacement, which would lose
    // the character without notice.
    QVERIFY_THROWS_EXCEPTION(AppError, TextCodec::encode(text, format));
}

// Real files, read and saved through FileIO: the saved file has the same bytes.
void TstTextCodec::fixtureFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<int>("lineEnd");

    QTest::newRow("windows-1252 CRLF") << "cp1252_crlf.txt" << QStringLiteral("Dear café owner,\n“Prices” rise by 5 € — sorry.\n")
                                       << int(Enc::Windows1252) << int(LE::CRLF);
    QTest::newRow("utf16 BE LF") << "utf16be_lf.txt" << QStringLiteral("Grüße\n日本語\n") << int(Enc::Utf16BE) << int(LE::LF);
    QTest::newRow("utf8 mark CR") << "utf8bom_cr.txt" << QStringLiteral("one\ntwo\nthree") << int(Enc::Utf8) << int(LE::CR);
    QTest::newRow("utf8 NUL LF") << "utf8_nul_lf.txt" << QString(u"before\0after\n\tø\n"_qs) << int(Enc::Utf8) << int(LE::LF);
}

void TstTextCodec::fixtureFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(int, encoding);
    QFETCH(int, lineEnd);

    const QByteArray original = FileIO::readAll(QStringLiteral(QUILLORA_TEST_DATA "/textcodec/") + file);
    const DecodedText decoded = TextCodec::decode(original);
    QCOMPARE(decoded.text, text);
    QCOMPARE(int(decoded.format.encoding), encoding);
    QCOMPARE(int(decoded.format.lineEnd), lineEnd);

    // The copy goes to the current directory, so the fixture itself is not written to.
    const QString saved = QDir::current().filePath(file);
    // No list of line ends is passed, so a fixture added here must have a single kind.
    FileIO::writeAtomic(saved, TextCodec::encode(decoded.text, decoded.format));
    QCOMPARE(FileIO::readAll(saved), original);
}

// A save's temporary file has a short name, so a name of 250 bytes saves; the unlocked temporaries a
// killed save of the same file left behind go at its next save, those of other files and of a save that
// is still running stay.
void TstTextCodec::temporaryFilesOfASave()
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("temps"));
    QVERIFY(QDir().mkpath(dir));
    // 246 letters and the four of ".txt" make 250 bytes. A temporary name built by adding to this
    // one could pass the usual limit of 255.
    const QString name = QString(246, QLatin1Char('n')) + QStringLiteral(".txt");
    QCOMPARE(QFile::encodeName(name).size(), 250);
    const QString target = dir + u'/' + name;
    const QString other = QStringLiteral("other.txt");
    // The prefix is derived from the target's name, which is how a save can tell its own leftovers
    // from those of another file.
    const QString stale = dir + u'/' + QString::fromLatin1(FileIO::temporaryPrefix(name)) + QStringLiteral("abcdef");
    const QString running = dir + u'/' + QString::fromLatin1(FileIO::temporaryPrefix(name)) + QStringLiteral("ghijkl");
    const QString othersStale = dir + u'/' + QString::fromLatin1(FileIO::temporaryPrefix(other)) + QStringLiteral("abcdef");
    for (const QString &p : {stale, running, othersStale})
        TestEnv::writeFile(p, "half a save");
    // The lock is what marks a save as still running. This handle has to stay open until the
    // checks are done, because closing it releases the lock. flock() belongs to the opened file,
    // so it also holds against a second open in the same process.
    QFile held(running);
    QVERIFY(held.open(QIODevice::ReadOnly));
    QCOMPARE(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);

    FileIO::writeAtomic(target, "whole");
    QCOMPARE(FileIO::readAll(target), QByteArray("whole"));
    QVERIFY(!QFile::exists(stale));
    QVERIFY(QFile::exists(running));
    QVERIFY(QFile::exists(othersStale));
    // The target, the locked temporary and the other file's one are left. Hidden files are counted
    // too, so a leftover whose name starts with a dot would show.
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// A save killed while it writes leaves the old file whole and nothing beside it: the temporary file has
// no name until it is complete.
void TstTextCodec::killedSaveLeavesOneWholeVersion()
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("killed"));
    QVERIFY(QDir().mkpath(dir));
    {
        // Tries an unnamed file in the very folder used below, since support depends on the file
        // system, and skips the test where there is none.
        const int probe = ::open(QFile::encodeName(dir).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (probe < 0)
            QSKIP("this file system has no unnamed files");
        ::close(probe);
    }
    const QString target = dir + QStringLiteral("/big.txt");
    const QByteArray old = "the old version, whole";
    TestEnv::writeFile(target, old);
    // 64 MiB, so that the write lasts long enough to be caught in the middle.
    const qint64 size = 64 << 20;

    QProcess saver;
    saver.start(QStringLiteral(QUILLORA_FILE_SAVER), {target, QString::number(size)});
    QVERIFY(saver.waitForStarted());
    // Linux lists the open files of a process here as links, which is a way to see a file that has
    // no name in the folder.
    const QString fds = QStringLiteral("/proc/%1/fd").arg(saver.processId());
    // The saver's file in the folder, as soon as it opens one.
    QString seen;
    QElapsedTimer clock;
    clock.start();
    // Ends when the file is seen, after 20 seconds, or when the saver has ended by itself, so the
    // test cannot hang.
    while (seen.isEmpty() && clock.elapsed() < 20000 && saver.state() == QProcess::Running) {
        // The System flag is needed to list links whose target does not exist, as is the case for
        // an unnamed file.
        for (const QString &fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            char buffer[4096];
            // readlink() adds no terminator, so the length is passed on. A descriptor closed since
            // the listing gives -1 and counts as an empty link.
            const ssize_t n = ::readlink(QFile::encodeName(fds + u'/' + fd).constData(), buffer, sizeof buffer);
            const QString link = n > 0 ? QFile::decodeName(QByteArray(buffer, n)) : QString();
            if (link.startsWith(dir + u'/') && link != target)
                seen = link;
        }
        if (seen.isEmpty())
            QThread::usleep(200);
    }
    ::kill(pid_t(saver.processId()), SIGKILL);
    // The process has to be gone before the folder is looked at, or it could still change it.
    saver.waitForFinished();
    QVERIFY2(!seen.isEmpty(), "the save ended before it was seen");
    // Linux adds this ending to the link of an open file that has no name, so it proves the data
    // was not under a visible temporary name.
    QVERIFY2(seen.endsWith(QStringLiteral(" (deleted)")), qPrintable(seen));
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"big.txt"});
    const QByteArray now = TestEnv::readFile(target);
    // The kill may come just after the new file took its place, so either version is accepted, but
    // not a part or a mixture.
    QVERIFY(now == old || now == QByteArray(size, 'n'));
}

// ASCII is read in blocks of 8 and 16 bytes; what breaks a run (a multi-byte character, a CR, a byte no
// UTF-8 allows, a sequence cut off by the end) must be seen at every place within and across a block.
void TstTextCodec::breaksInLongAsciiRuns_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<int>("lineEnd");
    // The places lie at the edges of the blocks: 7 and 8 around the first 8 bytes, 15 to 17 and 31
    // to 33 around multiples of 16, and 47 as the last byte of the third block of 16.
    for (int at : {0, 1, 7, 8, 15, 16, 17, 31, 32, 33, 47}) {
        const QByteArray head(at, 'a');
        // 40 bytes after the break let block reading start again, so a position that is off by one
        // afterwards shows in the text.
        const QByteArray tail(40, 'b');
        const QString h = QString::fromLatin1(head), t = QString::fromLatin1(tail);
        QTest::addRow("two-byte character at %d", at)
            << head + "\xC3\xA9" + tail << h + QChar(0xE9) + t << int(Enc::Utf8) << int(LE::LF);
        QTest::addRow("four-byte character at %d", at)
            << head + "\xF0\x9F\x98\x80" + tail << h + QString::fromUcs4(U"\U0001F600") + t << int(Enc::Utf8)
            << int(LE::LF);
        QTest::addRow("lone CR at %d", at) << head + "\r" + tail << h + u'\n' + t << int(Enc::Utf8) << int(LE::CR);
        QTest::addRow("CR LF at %d", at) << head + "\r\n" + tail << h + u'\n' + t << int(Enc::Utf8) << int(LE::CRLF);
        QTest::addRow("Windows-1252 byte at %d", at)
            << head + "\xE9" + tail << h + QChar(0xE9) + t << int(Enc::Windows1252) << int(LE::LF);
        // C3 A9 alone is a good character, but the 80 after it is not, so the bytes already
        // accepted have to be read again as Windows-1252, giving three characters.
        QTest::addRow("C1 byte after a character at %d", at)
            << head + "\xC3\xA9\x80" + tail << h + QChar(0xC3) + QChar(0xA9) + QChar(0x20AC) + t
            << int(Enc::Windows1252) << int(LE::LF);
        // No tail follows here: the sequence has to be cut off by the end of the data and not by
        // another byte.
        QTest::addRow("cut-off sequence at the end after %d", at)
            << head + "\xE2\x82" << h + QChar(0xE2) + QChar(0x201A) << int(Enc::Windows1252) << int(LE::LF);
    }
}

// Looks at decoding alone; writing back is covered by the round trip tests.
void TstTextCodec::breaksInLongAsciiRuns()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(int, encoding);
    QFETCH(int, lineEnd);
    const DecodedText decoded = TextCodec::decode(bytes);
    QCOMPARE(decoded.text, text);
    QCOMPARE(int(decoded.format.encoding), encoding);
    QCOMPARE(int(decoded.format.lineEnd), lineEnd);
}

// No widgets are used, so a QGuiApplication is enough.
QUILLORA_TEST_MAIN_WITH(QGuiApplication, TstTextCodec)
#include "tst_textcodec.moc"
