/*
 * Checks the parts that need no window: file names and size texts, reading and atomic writing of
 * whole files, the error log's records, and the test for formatting that plain text would lose.
 * Many tests are tables whose rows go through one call. The file tests work in m_dir, which init
 * empties before each run, and some list what is left there to catch temporary files. Errors
 * arrive as AppError exceptions, which errorNumber and errorDescription turn into values to
 * compare. Tests that rely on file permissions first make sure that permissions hold for this
 * process.
 */
#include "AppError.h"
#include "ErrorLog.h"
#include "FileIO.h"
#include "MemoryBudget.h"
#include "PlainTextLoss.h"
#include "TestEnv.h"
#include "modFileOperations.h"
#include "rtf/RtfReader.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Files in a folder other than the ones a test put there: left-over temporary files.
QStringList entries(const QString &dir)
{
    // Hidden entries are listed because a temporary file may begin with a dot. The order by name
    // lets the result be compared with a fixed list.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// 0 means that nothing was thrown, so a call that wrongly succeeds does not match any expected
// error. Exceptions of other types pass through.
int errorNumber(const std::function<void()> &f)
{
    try {
        f();
    } catch (const AppError &e) {
        return e.number();
    }
    return 0;
}

// Runs the call by itself, apart from errorNumber. A test that uses both performs the operation
// twice, and it must fail in the same way each time.
QString errorDescription(const std::function<void()> &f)
{
    try {
        f();
    } catch (const AppError &e) {
        return e.description();
    }
    return QString();
}

// True for a process that permissions do not stop, such as one run by root. A test that expects a
// refusal could not get one there.
bool permissionsIgnored()
{
    return !TestEnv::permissionsApply();
}

} // namespace

class TstHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void fileType_data();
    void fileType();
    void fileTitle_data();
    void fileTitle();
    void byteSize_data();
    void byteSize();

    void readAllContent();
    void readAllInSteps();
    void readAllErrors_data();
    void readAllErrors();
    void writeAtomicReplaces();
    void writeAtomicErrorsKeepOldFile_data();
    void writeAtomicErrorsKeepOldFile();
    void writeAtomicDiskFull();

    void errorRecordGolden();
    void generalDate_data();
    void generalDate();
    void noErrorWritesNothing();
    void logPathFallsBack();

    void plainTextLoss_data();
    void plainTextLoss();
    void plainTextLossCountsOnlyUsedFormats();

private:
    QString m_dir;
};

// Runs before each data row, not just once for each test, so a row never sees the files of the row
// before it. The folder carries the test function's name.
void TstHelpers::init()
{
    m_dir = QDir::current().filePath(QString::fromLatin1(QTest::currentTestFunction()));
    QDir(m_dir).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir));
}

// Type 0 is rich text and 1 is everything else. Only the last three letters decide, in either
// case, and no dot is asked for.
void TstHelpers::fileType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");

    QTest::newRow("rtf") << "/home/u/letter.rtf" << 0;
    QTest::newRow("upper-case RTF") << "LETTER.RTF" << 0;
    QTest::newRow("mixed case") << "a.Rtf" << 0;
    QTest::newRow("no dot, ends in rtf") << "notesrtf" << 0;
    QTest::newRow("name is rtf") << "rtf" << 0;
    QTest::newRow("shorter than three") << "tf" << 1;
    QTest::newRow("empty") << "" << 1;
    QTest::newRow("txt") << "readme.txt" << 1;
    QTest::newRow("rtf not last") << "a.rtf.bak" << 1;
    // The space moves the window of three letters: they are now "tf" and a space.
    QTest::newRow("rtf with trailing space") << "a.rtf " << 1;
}

void TstHelpers::fileType()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QCOMPARE(modFileOperations::GetFileType(name), type);
}

void TstHelpers::fileTitle_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");

    QTest::newRow("absolute path") << "/home/u/docs/letter.txt" << "letter.txt";
    QTest::newRow("relative path") << "docs/a.rtf" << "a.rtf";
    // There is no slash to cut at, so the whole text is the title.
    QTest::newRow("untitled caption") << "Document 3" << "Document 3";
    QTest::newRow("hidden file") << "/home/u/.profile" << ".profile";
    QTest::newRow("two dots") << "/tmp/archive.tar.gz" << "archive.tar.gz";
}

void TstHelpers::fileTitle()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(modFileOperations::GetFTitle(path), title);
}

// From 1 KB up the number is cut, not rounded, to three figures, so fewer decimals are shown as it
// grows: 1.49, 12.3, 123.
void TstHelpers::byteSize_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << qint64(0) << "0 bytes";
    QTest::newRow("below a KB") << qint64(1023) << "1023 bytes";
    QTest::newRow("one KB") << qint64(1024) << "1.00 KB";
    // 1535 / 1024 is 1.499, which rounding would show as 1.50.
    QTest::newRow("cut, not rounded") << qint64(1535) << "1.49 KB";
    QTest::newRow("last two-decimal KB") << qint64(10239) << "9.99 KB";
    QTest::newRow("one decimal") << qint64(10240) << "10.0 KB";
    QTest::newRow("12.3 KB") << qint64(12646) << "12.3 KB";
    QTest::newRow("no decimals") << qint64(125952) << "123 KB";
    QTest::newRow("last KB text") << qint64(1023999) << "999 KB";
    // KB end at 1000 and not at 1024, since four figures would not fit. 1024000 bytes are exactly
    // 1000 KB, shown as 1000 / 1024 = 0.976 MB, cut to 0.97.
    QTest::newRow("under a MB shows MB") << qint64(1024000) << "0.97 MB";
    QTest::newRow("one MB") << qint64(1048576) << "1.00 MB";
    QTest::newRow("one GB") << qint64(1073741824) << "1.00 GB";
    QTest::newRow("largest 32-bit count") << qint64(2147483647) << "1.99 GB";
}

void TstHelpers::byteSize()
{
    QFETCH(qint64, size);
    QFETCH(QString, text);
    QCOMPARE(modFileOperations::FormatByteSize(size), text);
}

void TstHelpers::readAllContent()
{
    // The length is given because the text holds a zero byte, at which a plain C string would end.
    // The line break and the byte FF must also come through unaltered.
    const QByteArray bytes = QByteArray("a\0b\r\n\xFF", 6).repeated(100000);
    const QString file = m_dir + QStringLiteral("/data.bin");
    TestEnv::writeFile(file, bytes);
    QCOMPARE(FileIO::readAll(file), bytes);

    TestEnv::writeFile(file, QByteArray());
    // An empty file is a valid result, not an error.
    QCOMPARE(FileIO::readAll(file), QByteArray());

    // Files whose size the system does not know beforehand are read to their end.
    QVERIFY(FileIO::readAll(QStringLiteral("/proc/self/status")).contains("Name:"));
}

// A large file read in steps: its size first, then each step; the line breaks counted on the way; a
// progress that says stop gives nothing.
void TstHelpers::readAllInSteps()
{
    // 7 bytes 1,500,000 times make 10,500,000 bytes, enough for two full steps of 4 MiB and a
    // shorter third.
    const QByteArray bytes = QByteArray("a\0b\r\n\xFF\n", 7).repeated(1500000);
    const QString file = m_dir + QStringLiteral("/large.bin");
    TestEnv::writeFile(file, bytes);
    QList<qint64> seen;
    // Starts at a value that no count can give, so a count that is never stored is noticed.
    qint64 breaks = -1;
    FileIO::ReadSteps steps;
    // The size is stored as a negative number, so in the shared list the one call to admit stands
    // apart from the progress calls and its place before them can be checked.
    steps.admit = [&](qint64 size) { seen << -size; };
    steps.progress = [&](qint64 done, qint64 size) {
        seen << done;
        // True means go on. A size that differs from the file's would therefore stop the read and
        // fail the comparison below.
        return size == bytes.size();
    };
    steps.lineBreaks = &breaks;
    QCOMPARE(FileIO::readAll(file, steps), std::optional<QByteArray>(bytes));
    // Progress reports the bytes read so far, not the length of a step: 4,194,304, then 8,388,608,
    // then the full 10,500,000.
    QCOMPARE(seen, (QList<qint64>{-bytes.size(), 4 << 20, 8 << 20, bytes.size()}));
    // Each CR and each LF counts by itself, so the pair in the pattern counts as two and every 7
    // bytes give three.
    QCOMPARE(breaks, qint64(3 * 1500000));

    steps.progress = [](qint64, qint64) { return false; };
    QVERIFY(!FileIO::readAll(file, steps));
    // A refusal before the read is the caller's error.
    steps.admit = [](qint64) { throw AppError(AppError::OutOfMemory); };
    try {
        FileIO::readAll(file, steps);
        // Reached only if nothing was thrown.
        QFAIL("the read should be refused");
    } catch (const AppError &e) {
        QCOMPARE(e.number(), int(AppError::OutOfMemory));
    }
    // The machine's free memory is known on Linux.
    QVERIFY(MemoryBudget::available() > 0);
}

void TstHelpers::readAllErrors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");

    QTest::newRow("missing file") << "missing.txt" << int(AppError::FileNotFound);
    QTest::newRow("a folder") << "folder" << int(AppError::PathFileAccess);
    // plain.txt exists but is no folder, so the fault lies in the path and not in a missing file.
    QTest::newRow("a file used as folder") << "plain.txt/inner.txt" << int(AppError::PathNotFound);
    QTest::newRow("no permission") << "secret.txt" << int(AppError::PermissionDenied);
    QTest::newRow("empty name") << "" << int(AppError::BadFileName);
}

void TstHelpers::readAllErrors()
{
    QFETCH(QString, name);
    QFETCH(int, number);

    if (number == AppError::PermissionDenied)
        QVERIFY2(!permissionsIgnored(), "file permissions must stop this test process");
    QDir(m_dir).mkdir(QStringLiteral("folder"));
    TestEnv::writeFile(m_dir + QStringLiteral("/plain.txt"), "x");
    TestEnv::writeFile(m_dir + QStringLiteral("/secret.txt"), "x");
    // The owner may write but not read, which is enough to have the read refused.
    QFile::setPermissions(m_dir + QStringLiteral("/secret.txt"), QFileDevice::WriteOwner);

    // An empty name has to stay empty: with the folder in front of it, it would name the folder
    // itself and give another error.
    const QString path = name.isEmpty() ? QString() : m_dir + QLatin1Char('/') + name;
    QCOMPARE(errorNumber([&] { FileIO::readAll(path); }), number);
    // The description is the standard text followed by a colon and the path; with an empty path
    // nothing is added.
    QCOMPARE(errorDescription([&] { FileIO::readAll(path); }),
             AppError::standardDescription(number) + (path.isEmpty() ? QString() : QStringLiteral(": ") + path));
}

void TstHelpers::writeAtomicReplaces()
{
    const QString file = m_dir + QStringLiteral("/doc.txt");
    FileIO::writeAtomic(file, "first");
    QCOMPARE(TestEnv::readFile(file), QByteArray("first"));

    // A mode that a new file does not usually get. If the write puts a new file in place of the
    // old one, it has to carry the mode over.
    QVERIFY(::chmod(QFile::encodeName(file).constData(), 0640) == 0);
    FileIO::writeAtomic(file, "second, longer");
    QCOMPARE(TestEnv::readFile(file), QByteArray("second, longer"));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
    // The mask drops the bits for the file's type and leaves the permissions.
    QCOMPARE(int(st.st_mode & 07777), 0640);

    // Saving through a link updates the file it points at and keeps the link.
    const QString link = m_dir + QStringLiteral("/link.txt");
    QVERIFY(QFile::link(file, link));
    FileIO::writeAtomic(link, "through the link");
    // A new file renamed onto the link's own name would have turned the link into an ordinary
    // file.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(TestEnv::readFile(file), QByteArray("through the link"));

    QCOMPARE(entries(m_dir), (QStringList{QStringLiteral("doc.txt"), QStringLiteral("link.txt")}));
}

void TstHelpers::writeAtomicErrorsKeepOldFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");

    QTest::newRow("target is a folder") << "folder" << int(AppError::PathFileAccess);
    QTest::newRow("folder missing") << "nowhere/doc.txt" << int(AppError::PathNotFound);
    // A file that is there is written in place instead (tst_files saveCases); a new one needs the folder.
    QTest::newRow("new file in a read-only folder") << "locked/new.txt" << int(AppError::PermissionDenied);
}

void TstHelpers::writeAtomicErrorsKeepOldFile()
{
    QFETCH(QString, name);
    QFETCH(int, number);

    if (number == AppError::PermissionDenied)
        QVERIFY2(!permissionsIgnored(), "file permissions must stop this test process");
    QDir(m_dir).mkdir(QStringLiteral("folder"));
    QDir(m_dir).mkdir(QStringLiteral("locked"));
    TestEnv::writeFile(m_dir + QStringLiteral("/locked/doc.txt"), "old");
    // The folder can be listed and entered but takes no new entries. Its old file stays readable
    // for the checks below.
    QFile::setPermissions(m_dir + QStringLiteral("/locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    const QString path = m_dir + QLatin1Char('/') + name;
    QCOMPARE(errorNumber([&] { FileIO::writeAtomic(path, "new"); }), number);
    QCOMPARE(errorDescription([&] { FileIO::writeAtomic(path, "new"); }),
             AppError::standardDescription(number) + QStringLiteral(": ") + path);
    QCOMPARE(TestEnv::readFile(m_dir + QStringLiteral("/locked/doc.txt")), QByteArray("old"));
    // Neither the new file nor a temporary one may be left in the folder.
    QCOMPARE(entries(m_dir + QStringLiteral("/locked")), QStringList{QStringLiteral("doc.txt")});
    // Made writable again so that init can remove the folder on the next run.
    QFile::setPermissions(m_dir + QStringLiteral("/locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A full disk, made with a file size limit in a child process: error 61, the old file whole and no
// temporary file left behind.
void TstHelpers::writeAtomicDiskFull()
{
    const QString file = m_dir + QStringLiteral("/doc.txt");
    const QByteArray old = QByteArray("old content\n").repeated(10);
    TestEnv::writeFile(file, old);

    // A hard limit cannot be raised again by an ordinary process, so it is set in a child and the
    // test process keeps its own.
    const pid_t pid = ::fork();
    QVERIFY(pid >= 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // With the signal ignored, a write past 4096 bytes fails with an error instead of ending
        // the child. The 100,000 bytes below are far beyond that.
        struct rlimit limit = {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Reaches the parent as the exit status, which carries only 8 bits; 61 fits. 0 would mean
        // that the write succeeded.
        int number = 0;
        try {
            FileIO::writeAtomic(file, QByteArray(100000, 'n'));
        } catch (const AppError &e) {
            number = e.number();
        }
        ::_exit(number);
    }
    int status = 0;
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    // False if a signal ended the child, in which case there is no exit status to read.
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), int(AppError::DiskFull));
    QCOMPARE(TestEnv::readFile(file), old);
    QCOMPARE(entries(m_dir), QStringList{QStringLiteral("doc.txt")});
}

// Two records as formatRecord builds them and as append writes them, against a golden file.
void TstHelpers::errorRecordGolden()
{
    // A fixed locale, so the dates in the records do not depend on the machine's settings.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QByteArray first = ErrorLog::formatRecord(AppError(AppError::FileNotFound), QStringLiteral("modDocument/OpenDocument"),
                                                    QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)), us);
    // The harder record: a negative number, a description of two lines with a letter outside
    // ASCII, and midnight, at which the time is left out.
    const QByteArray second = ErrorLog::formatRecord(AppError(-2147024891, QStringLiteral("Line one\r\nLine two ü")),
                                                     QStringLiteral("frmFind\\cmdFind_Click"),
                                                     QDateTime(QDate(2024, 12, 31), QTime(0, 0)), us);
    const QByteArray golden = TestEnv::readFile(QStringLiteral(QUILLORA_TEST_DATA "/errorlog/two_records.golden"));
    // An empty golden file would be no standard to compare with.
    QVERIFY(!golden.isEmpty());
    QCOMPARE(first + second, golden);

    const QString log = m_dir + QStringLiteral("/ErrorLog.log");
    // The log does not exist yet, so the first call has to create it and the second has to add to
    // its end, with nothing in between.
    QVERIFY(ErrorLog::appendTo(log, first));
    QVERIFY(ErrorLog::appendTo(log, second));
    QCOMPARE(TestEnv::readFile(log), golden);
}

void TstHelpers::generalDate_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("text");

    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    const QDate day(2024, 3, 7);
    QTest::newRow("US afternoon") << us << QDateTime(day, QTime(14, 5, 9)) << "3/7/24 2:05:09 PM";
    // Only midnight to the second counts as a date without a time; the next row, one second later,
    // shows it again.
    QTest::newRow("US midnight leaves the time out") << us << QDateTime(day, QTime(0, 0)) << "3/7/24";
    QTest::newRow("US one second past midnight") << us << QDateTime(day, QTime(0, 0, 1)) << "3/7/24 12:00:01 AM";
    QTest::newRow("German") << de << QDateTime(day, QTime(9, 5, 0)) << "07.03.24 09:05:00";
    QTest::newRow("UTC time has no zone name") << de << QDateTime(day, QTime(23, 59, 59), Qt::UTC) << "07.03.24 23:59:59";
}

void TstHelpers::generalDate()
{
    QFETCH(QLocale, locale);
    QFETCH(QDateTime, when);
    QFETCH(QString, text);
    QCOMPARE(ErrorLog::generalDate(when, locale), text);
}

void TstHelpers::noErrorWritesNothing()
{
    const QString log = ErrorLog::logPath();
    // The size is 0 when there is no log, so the comparison also holds on a first run, unless a
    // record is written.
    const qint64 before = QFileInfo(log).size();
    // Having nothing to write counts as success.
    QVERIFY(ErrorLog::append(AppError(AppError::None), QString()));
    QCOMPARE(QFileInfo(log).size(), before);
}

void TstHelpers::logPathFallsBack()
{
    QCOMPARE(ErrorLog::logPathFor(m_dir), m_dir + QStringLiteral("/ErrorLog.log"));

    const QString fallback = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Quillora/ErrorLog.log");
    QCOMPARE(ErrorLog::logPathFor(m_dir + QStringLiteral("/no such folder")), fallback);
    // The fallback folder must exist once its path has been handed out, so that the log can be
    // created there.
    QVERIFY(QFileInfo(QFileInfo(fallback).absolutePath()).isDir());

    QVERIFY2(!permissionsIgnored(), "file permissions must stop this test process");
    QFile::setPermissions(m_dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Kept in a variable so that the permissions are restored before the comparison. A failed
    // QCOMPARE returns at once and would leave a folder that cannot be emptied.
    const QString readOnly = ErrorLog::logPathFor(m_dir);
    QFile::setPermissions(m_dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(readOnly, fallback);
}

void TstHelpers::plainTextLoss_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("formatting");
    // Each body follows a header whose font 0 is the document's default, Tahoma at 9 points (\\fs18).
    QTest::newRow("plain text") << QByteArray("\\f0\\fs18 plain text\\par second line") << false;
    QTest::newRow("empty") << QByteArray("") << false;
    QTest::newRow("black text") << QByteArray("\\cf1\\f0\\fs18 black") << false;
    // Formatting that is named only to be switched off must not count as formatting.
    QTest::newRow("explicitly not bold") << QByteArray("\\f0\\fs18\\b0\\i0\\ul0 plain") << false;
    QTest::newRow("left aligned, no indent") << QByteArray("\\pard\\ql\\li0\\fi0\\f0\\fs18 plain") << false;
    QTest::newRow("bold") << QByteArray("\\f0\\fs18 a {\\b bold} word") << true;
    QTest::newRow("italic") << QByteArray("\\f0\\fs18 {\\i x}") << true;
    QTest::newRow("underline") << QByteArray("\\f0\\fs18 {\\ul x}") << true;
    QTest::newRow("dotted underline") << QByteArray("\\f0\\fs18 {\\uld x}") << true;
    QTest::newRow("strike-through") << QByteArray("\\f0\\fs18 {\\strike x}") << true;
    QTest::newRow("another face") << QByteArray("\\f1\\fs18 x") << true;
    // RTF gives sizes in half points: 18 is the default 9 points and 24 is 12.
    QTest::newRow("another size") << QByteArray("\\f0\\fs24 x") << true;
    QTest::newRow("red text") << QByteArray("\\cf2\\f0\\fs18 x") << true;
    QTest::newRow("highlight") << QByteArray("\\highlight2\\f0\\fs18 x") << true;
    QTest::newRow("superscript") << QByteArray("\\f0\\fs18 x{\\super 2}") << true;
    QTest::newRow("centred paragraph") << QByteArray("\\qc\\f0\\fs18 x") << true;
    QTest::newRow("left indent") << QByteArray("\\li720\\f0\\fs18 x") << true;
    QTest::newRow("right indent") << QByteArray("\\ri720\\f0\\fs18 x") << true;
    QTest::newRow("tab stop") << QByteArray("\\tx1440\\f0\\fs18 x") << true;
    QTest::newRow("space after") << QByteArray("\\sa240\\f0\\fs18 x") << true;
    QTest::newRow("bullet list") << QByteArray("{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\f0\\fs18 item") << true;
    QTest::newRow("table") << QByteArray("\\trowd\\cellx2000\\intbl\\f0\\fs18 cell\\cell\\row") << true;
    QTest::newRow("picture") << QByteArray("\\f0\\fs18 {\\pict\\pngblip\\picw1\\pich1 "
                                           "89504e470d0a1a0a0000000d4948445200000001000000010806000000"
                                           "1f15c4890000000d49444154789c6360f8cfc0f01f0005000201a2d1"
                                           "b6a40000000049454e44ae426082}")
                                << true;
    QTest::newRow("link") << QByteArray("\\f0\\fs18 {\\field{\\*\\fldinst HYPERLINK \"http://example.org\"}"
                                        "{\\fldrslt link}}")
                          << true;
    // The only bold word comes after 5000 plain lines, so a search that looked at just the
    // beginning would miss it.
    QTest::newRow("bold, late in a long text")
        << QByteArray("\\f0\\fs18 ").append(QByteArray("line\\par ").repeated(5000)).append("{\\b late}") << true;
}

void TstHelpers::plainTextLoss()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, formatting);
    QTextDocument doc;
    // The same face and size as font 0 at \\fs18, so a plain body shows no difference from the
    // document's default.
    doc.setDefaultFont(QFont(QStringLiteral("Tahoma"), 9));
    // The colour table begins with an empty entry, the automatic colour. So \\cf1 is black, the
    // text colour passed below, and \\cf2 is red.
    rtf::read("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Tahoma;}{\\f1 Courier New;}}"
              "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"
              + body + "\\par}",
              &doc);
    QCOMPARE(PlainTextLoss::holdsFormatting(doc, QColor(Qt::black)), formatting);
}

// A format the text no longer uses (bold typed, then deleted) loses nothing.
void TstHelpers::plainTextLossCountsOnlyUsedFormats()
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("plain "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("bold"), bold);
    const QColor text(0x23, 0x26, 0x29);
    QVERIFY(PlainTextLoss::holdsFormatting(doc, text));
    // Selects back over the four letters of "bold", the only text with that format.
    cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, 4);
    cursor.removeSelectedText();
    // The document may still keep the bold format in its list of formats, so the answer has to
    // come from the text and not from that list.
    QVERIFY(!PlainTextLoss::holdsFormatting(doc, text));
    // Text in the control's own colour is plain; another colour is not.
    QTextCharFormat coloured;
    // An explicit colour is set here, but it equals the one passed as the control's own, so
    // nothing visible would be lost.
    coloured.setForeground(text);
    cursor.insertText(QStringLiteral("same colour"), coloured);
    QVERIFY(!PlainTextLoss::holdsFormatting(doc, text));
    coloured.setForeground(QColor(Qt::blue));
    cursor.insertText(QStringLiteral("blue"), coloured);
    QVERIFY(PlainTextLoss::holdsFormatting(doc, text));
}

QUILLORA_TEST_MAIN_WITH(QGuiApplication, TstHelpers)
#include "tst_helpers.moc"
