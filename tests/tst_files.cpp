/*
 * Runs the editor's file commands, from open and save to revert and close, and checks what they
 * leave behind: the bytes on disk, the window captions, the changed flag, the recent files and the
 * error log. A test prepares files, queues the file dialog's reply in qlCmDlg or scripts it with a
 * ModalDriver, starts the command and then compares. Reply and driver have to be in place before
 * the command starts, because the command waits for its dialogs before it returns. The file-size
 * limit and the pretended free memory act on the whole process, so cleanup() takes them back after
 * each test.
 */
#include "AppError.h"
#include "EditorFixture.h"
#include "FileIO.h"
#include "ErrorLog.h"
#include "MemoryBudget.h"
#include "ModalDriver.h"
#include "RichTextBox.h"
#include "TestEnv.h"
#include "frmDocument.h"
#include "frmMDI.h"
#include "LoadProgress.h"
#include "frmSplash.h"
#include "modDocument.h"
#include "modRegistry.h"
#include "qlCmDlg.h"
#include "ModalDriver.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QMessageBox>
#include <QFile>
#include <QMdiArea>
#include <QProgressDialog>
#include <QtTest>

#include <QScopeGuard>
#include <QtEndian>

#include <csignal>
#include <optional>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/resource.h>
#include <sys/xattr.h>
#include <linux/capability.h>
#include <unistd.h>

using Answer = qlCmDlg::Answer;

namespace {

// Builds the reply of a user who accepts the file dialog. The order of the list is kept, which the
// tests on opening several files depend on. The opposite reply, a cancelled dialog, is written in
// the tests as a plain Answer().
Answer chosen(QStringList files)
{
    Answer a;
    a.accepted = true;
    a.files = std::move(files);
    return a;
}

// Reads back as "plain bold end", the same text and formatting that formattedDocument() makes. The
// space after \b only ends the control word, so "bold" covers positions 6 to 9 of the text.
const QByteArray kRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 plain {\\b bold} end\\par}";

} // namespace

// QtTest calls init() before and cleanup() after each test function, and once per row where a
// function has a partner ending in _data. QObject has to stay the first base class, since moc
// requires it. A check that fails returns from the function it stands in, so anything that must be
// undone belongs in cleanup() or in a scope guard, not at the end of a test.
class TstFiles : public QObject, public EditorFixture
{
    Q_OBJECT

private:
    // The limit on file size in force before a test lowered it. It holds a usable value only while
    // m_limitChanged is true.
    rlimit m_savedLimit{};
    // True from the moment the lowered limit is in force until it is put back, by the test itself
    // or by cleanup() if a check failed in between.
    bool m_limitChanged = false;




    // An untitled document holding "plain bold end" with "bold" in bold.
    frmDocument *formattedDocument()
    {
        modDocument::CreateNewDocument(*mdi);
        frmDocument *doc = mdi->activeDocument();
        doc->rtfText->setText(QStringLiteral("plain bold end"));
        // "plain " fills positions 0 to 5, so a start of 6 and a length of 4 select exactly
        // "bold". The selection must be set before the bold, which applies to what is selected.
        doc->rtfText->setSelStart(6);
        doc->rtfText->setSelLength(4);
        doc->rtfText->setSelBold(true);
        return doc;
    }

    // Reads one extended attribute of a file. A missing attribute, an unreadable file and a value
    // longer than 4096 bytes all make getxattr fail and come back as an empty array, so an empty
    // result cannot be told from an attribute that is there but empty.
    static QByteArray xattr(const QByteArray &path, const QByteArray &name)
    {
        QByteArray value(4096, '\0');
        const ssize_t n = ::getxattr(path.constData(), name.constData(), value.data(), size_t(value.size()));
        return n < 0 ? QByteArray() : value.left(n);
    }

    // Opens one file the way a user would, with the dialog's reply queued beforehand, and returns
    // the window that is active afterwards. That is the new document only if the open succeeded,
    // so this is for files expected to load; the tests of failing opens call OpenDocument
    // themselves.
    frmDocument *openedDocument(const QString &path)
    {
        qlCmDlg::queueAnswer(chosen({path}));
        modDocument::OpenDocument(*mdi);
        return mdi->activeDocument();
    }

private Q_SLOTS:
    // Leaves one untitled window, "Document 1", in place; the captions and document numbers
    // expected below count from it.
    void init() { start(); }

    // Runs after failed tests too. The file-size limit and the memory figure belong to the
    // process, not to the window, so without this a failed check would make later tests fail for
    // no reason of their own. The limit is lifted first, so that it no longer applies to anything
    // stop() does.
    void cleanup()
    {
        if (m_limitChanged) {
            setrlimit(RLIMIT_FSIZE, &m_savedLimit);
            m_limitChanged = false;
        }
        MemoryBudget::setAvailableForTesting(-1);
        stop();
    }

    // Opens c, a and b in one go, names chosen out of alphabetical order so that any sorting on
    // the way would show in the captions.
    void openThreeFilesInTheDialogsOrder()
    {
        const QString c = file(QStringLiteral("c.txt"), "third"), a = file(QStringLiteral("a.txt"), "first"),
                      b = file(QStringLiteral("b.rtf"), kRtf);
        qlCmDlg::queueAnswer(chosen({c, a, b}));
        mdi->action("mnuFileOpen")->trigger();
        QCOMPARE(captions(), (QStringList{"Document 1", c, a, b}));
        // Opened files use up document numbers as well: "Document 1" plus three files makes 4. The
        // numbers in later tests follow from this, such as "Document 3" for a new document after
        // one opened file.
        QCOMPARE(mdi->documentCounter, 4);
        const QList<frmDocument *> docs = mdi->documents();
        QCOMPARE(docs.at(1)->rtfText->Text(), QStringLiteral("third"));
        QCOMPARE(docs.at(3)->rtfText->Text(), QStringLiteral("plain bold end"));
        // Loading fills the text box just as typing does, so the changed flag must be down again
        // once the load is over. Index 0 is the untitled window, hence the start at 1.
        for (int i = 1; i < 4; ++i)
            QVERIFY(!docs.at(i)->bChanged);
        QCOMPARE(mdi->activeDocument(), docs.at(3));
        // All three in the recent files, the last one first.
        QCOMPARE(mdi->MRUList, (QStringList{b, a, c}));
        // The menu shows a position and the bare file name; the full path travels in the action's
        // data.
        QCOMPARE(mdi->action("mnuFileMRUItem1")->text(), QStringLiteral("1. b.rtf"));
        QCOMPARE(mdi->action("mnuFileMRUItem1")->data().toString(), b);
        // The dialog as File > Open sets it.
        const qlCmDlg &dlg = *mdi->CmDlg;
        QCOMPARE(dlg.DialogTitle(), QStringLiteral("Select file(s) to open"));
        QVERIFY(dlg.CancelError());
        QVERIFY(dlg.MultiSelect());
        QCOMPARE(dlg.FilterIndex(), qint16(1));
        QCOMPARE(dlg.Filter(), QStringLiteral("Text Files (*.txt)|*.txt|RichText Files (*.rtf)|*.rtf|Log Files "
                                              "(*.log)|*.log|Batch Files (*.bat)|*.bat|INI Files (*.ini)|*.ini|All "
                                              "Files (*.*)|*.*|"));
    }

    // No reply is queued here, so a real QFileDialog comes up and the driver types into it.
    // Several names are given in quotes, the form that dialog's name field takes, and are found in
    // the current folder. The title is copied inside the step, while the dialog still exists.
    void openThroughTheRealDialog()
    {
        const QString a = file(QStringLiteral("one.txt"), "1"), b = file(QStringLiteral("two.txt"), "2");
        QString title;
        ModalDriver driver;
        driver.then(typeIntoFileDialog(QStringLiteral("\"one.txt\" \"two.txt\""),
                                       [&](QFileDialog *fd) { title = fd->windowTitle(); }));
        mdi->action("mnuFileOpen")->trigger();
        QVERIFY(driver.done());
        QCOMPARE(title, QStringLiteral("Select file(s) to open"));
        QCOMPARE(captions(), (QStringList{"Document 1", a, b}));
        QCOMPARE(mdi->MRUList, (QStringList{b, a}));
    }

    // The caret of a newly opened file stands before its first character, whose format the format bar
    // shows at once, without the caret having to move.
    void openedFileShowsTheFormatAtTheCaret()
    {
        const QString path
            = file(QStringLiteral("bold.rtf"), "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs36\\b Bold\\b0  plain\\par}");
        // Fetches the button that must follow the caret's format. RTF gives sizes in half points,
        // so \fs36 in the file is the "18" expected in the size box.
        QAction *bold = mdi->button("tbrFormat", "Bold");
        // Starts the button from the wrong state, so that the check below passes only if opening
        // the file updates it.
        bold->setChecked(false);
        openedDocument(path);
        QCOMPARE(text()->SelStart(), 0);
        QVERIFY(bold->isChecked());
        QCOMPARE(mdi->fontSizeBox()->currentText(), QStringLiteral("18"));
    }

    // What File > Open and Save As leave in the component carries over to the next open dialog.
    void laterOpenDialogsInheritMultiSelectAndTheProposedName()
    {
        // The file takes number 2, so the new document after it is "Document 3". Its Save As is
        // cancelled, yet the name proposed there stays in the shared dialog component and turns up
        // in the next open dialog, as does the multiple selection that File > Open switched on.
        const QString a = file(QStringLiteral("inherit.txt"), "a");
        openedDocument(a);
        modDocument::CreateNewDocument(*mdi);
        qlCmDlg::queueAnswer(Answer());
        modDocument::SaveDocumentAs(*mdi, mdi->activeDocument());
        QCOMPARE(mdi->CmDlg->DefaultFilename(), QStringLiteral("Document 3"));

        // Another caller sets only the title, filter and cancel error, as the insert commands do.
        mdi->CmDlg->setDialogTitle(QStringLiteral("Insert"));
        mdi->CmDlg->setCancelError(true);
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        QString proposed;
        ModalDriver driver;
        // Reads the mode and the proposed name from the live dialog. The step has to look before
        // it types, because the typed name replaces the proposed one in the same field.
        driver.then(typeIntoFileDialog(QStringLiteral("\"inherit.txt\""), [&](QFileDialog *fd) {
            mode = fd->fileMode();
            proposed = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        }));
        mdi->CmDlg->ShowOpen();
        QVERIFY(driver.done());
        QCOMPARE(mode, QFileDialog::ExistingFiles);
        QCOMPARE(proposed, QStringLiteral("Document 3"));
        // The chosen files are numbered from 1 here, not from 0.
        QCOMPARE(mdi->CmDlg->cFileName(1), a);
    }

    void cancelledOpenEndsSilently()
    {
        // Nothing should use this answer. It is scripted so that a message box, if one came up,
        // would be listed in seen() and fail the check below.
        ModalDriver answers({QStringLiteral("cmdOk")});
        qlCmDlg::queueAnswer(Answer());
        modDocument::OpenDocument(*mdi);
        QCOMPARE(captions(), QStringList{"Document 1"});
        QVERIFY(answers.seen().isEmpty());
        // A cancelled dialog is reported inside the program as an error, since File > Open sets
        // CancelError. The missing log file shows that this one is swallowed and not recorded.
        QVERIFY(!QFile::exists(ErrorLog::logPath()));
    }

    // The end of the name decides, whatever the case of its letters and even without a dot, as
    // "myrtf" shows. The content has no say: the same bytes load as formatted text under one name
    // and as visible markup under another.
    void openTakesTheTypeFromTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("Report.RTF is RTF") << "Report.RTF" << kRtf << "plain bold end";
        QTest::newRow("report.txt shows the markup") << "report.txt" << kRtf << QString::fromLatin1(kRtf);
        QTest::newRow("myrtf is RTF") << "myrtf" << kRtf << "plain bold end";
        QTest::newRow("notes.rtf.txt is text") << "notes.rtf.txt" << QByteArray("{\\rtf1 x}") << "{\\rtf1 x}";
    }

    void openTakesTheTypeFromTheName()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        frmDocument *doc = openedDocument(file(name, bytes));
        QCOMPARE(doc->rtfText->Text(), text);
    }

    // The second column is the number expected in both the error box and the log. A folder, a
    // FIFO, a device and a socket share one number because none of them is a regular file, and
    // they must be turned down before anything is read from them.
    void unreadableFileIsReportedAndLosesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("number");
        QTest::newRow("missing") << "missing" << 53;
        QTest::newRow("folder") << "folder" << 75;
        QTest::newRow("RTF name, not RTF") << "notrtf" << 321;
        QTest::newRow("no permission") << "noperm" << 70;
        QTest::newRow("FIFO, never blocks") << "fifo" << 75;
        QTest::newRow("/dev/zero") << "devzero" << 75;
        QTest::newRow("socket") << "socket" << 75;
    }

    // Opens a good file, a bad one and another good one in a single command, then checks the box,
    // the log record and the windows. The bad file in the middle shows both halves of the rule:
    // what was opened before it stays, and what comes after it is not tried.
    void unreadableFileIsReportedAndLosesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(int, number);
        // A process that may read files whatever their mode, as root can, would open the locked
        // file and the row would prove nothing. The test therefore fails outright here.
        if (kind == QLatin1String("noperm"))
            QVERIFY2(TestEnv::permissionsApply(), "file permissions must stop this test process");
        QString bad;
        if (kind == QLatin1String("missing")) {
            bad = absent(QStringLiteral("gone.txt"));
        } else if (kind == QLatin1String("folder")) {
            bad = QDir::current().absoluteFilePath(QStringLiteral("afolder.txt"));
            QDir().mkpath(bad);
        } else if (kind == QLatin1String("fifo")) {
            // Opening a FIFO for reading normally waits until some process opens it for writing.
            // Nobody does here, so code that simply opened the file would hang the test.
            bad = absent(QStringLiteral("pipe.txt"));
            QCOMPARE(::mkfifo(QFile::encodeName(bad).constData(), 0600), 0);
        } else if (kind == QLatin1String("devzero")) {
            bad = QStringLiteral("/dev/zero");
        } else if (kind == QLatin1String("socket")) {
            bad = absent(QStringLiteral("sock.txt"));
            // Binding a Unix socket creates an entry for it in the folder, and closing the socket
            // leaves that entry behind. That is all this row needs: a name that exists and cannot
            // be opened as a file.
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            const QByteArray name = QFile::encodeName(bad);
            // sun_path is a small fixed array. The name has to be strictly shorter than it, so
            // that a zero byte from the initialised structure still ends the string after the
            // copy. A very long working folder would stop the test here.
            QVERIFY(size_t(name.size()) < sizeof(addr.sun_path));
            std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
            QCOMPARE(::bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)), 0);
            ::close(s);
        } else if (kind == QLatin1String("notrtf")) {
            bad = file(QStringLiteral("fake.rtf"), "just text, no markup");
        } else {
            bad = file(QStringLiteral("locked.txt"), "secret");
            // An empty set of permissions is mode 0: the file exists, but its owner cannot read it
            // either.
            QFile::setPermissions(bad, QFileDevice::Permissions());
        }
        const QString good = file(QStringLiteral("good.txt"), "good"), after = file(QStringLiteral("after.txt"), "x");
        frmDocument *first = mdi->activeDocument();
        first->rtfText->setText(QStringLiteral("keep me"));

        ModalDriver answers({QStringLiteral("cmdOk")});
        qlCmDlg::queueAnswer(chosen({good, bad, after}));
        modDocument::OpenDocument(*mdi);
        QTRY_VERIFY(answers.done());
        QCOMPARE(answers.seen().first().title, QStringLiteral("Quillora - ERROR"));
        // The description names the file; the box and the record keep their layout.
        const QString description = AppError::standardDescription(number) + QStringLiteral(": ") + bad;
        QCOMPARE(answers.seen().first().text, QStringLiteral("There was a error in : modDocument/OpenDocument\nError # : ")
                                                  + QString::number(number) + QStringLiteral("\nDescription : ") + description);
        const QByteArray record = TestEnv::readFile(ErrorLog::logPath());
        QVERIFY2(record.startsWith(" \r\nDescription = " + description.toUtf8() + "\r\n     Number = "
                                   + QByteArray::number(number) + "\r\n     Source = modDocument/OpenDocument\r\n       Time = "),
                 record.constData());
        QVERIFY(record.endsWith("\r\n \r\n----------------------------\r\n"));
        // Counts exactly one record: one line end after the leading blank line, one each after
        // Description, Number, Source and Time, one after the closing blank line and one after the
        // dashes, seven in all. A second record in the log, or a line break inside the
        // description, would change the count.
        QCOMPARE(record.count("\r\n"), 7);
        // The good file stays open, the window made for the bad one stays open and untitled, and the file
        // after it is not opened.
        QCOMPARE(captions(), (QStringList{"Document 1", good, "Document 3"}));
        QCOMPARE(mdi->documents().at(2)->rtfText->Text(), QString());
        QCOMPARE(first->rtfText->Text(), QStringLiteral("keep me"));
        QCOMPARE(mdi->MRUList, QStringList{good});
        QVERIFY(TestEnv::readFile(ErrorLog::logPath()).contains("modDocument/OpenDocument"));
    }

    // A file whose document would need more memory than is free is refused with error 7 naming its size,
    // judged by its size before it is read and by its lines once they are counted; nothing changes.
    void fileTooLargeForTheFreeMemoryIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("available");
        QTest::addColumn<bool>("refused");
        // Builds RTF of exactly 10,000 bytes. The opening takes 7 bytes and each "\par" 4, so the
        // loop stops after 2,496 paragraphs at 7 + 9,984 = 9,991 bytes. Spaces fill it up to 9,999
        // and the closing brace is the last byte.
        QByteArray rtf = "{\\rtf1 ";
        while (rtf.size() < 9990)
            rtf += "\\par";
        rtf = rtf.leftJustified(9999, ' ') + '}';
        // Enough for the bytes of a file of 10,000 bytes, or not quite.
        const qint64 enough = MemoryBudget::need(10000, 0) + 1000, scant = MemoryBudget::need(10000, 0) - 1000;
        // The rows are all the same size and differ in one thing at a time. The first two have one
        // long line and straddle the limit for the size alone, by 1,000 bytes either way. The last
        // two get the larger amount, which passes the check by size, and are refused only once
        // their lines or paragraphs are counted.
        QTest::newRow("by its size") << "wide.txt" << QByteArray(10000, 'x') << scant << true;
        QTest::newRow("fits") << "wide.txt" << QByteArray(10000, 'x') << enough << false;
        QTest::newRow("by its lines") << "tall.txt" << QByteArray(10000, '\n') << enough << true;
        QTest::newRow("RTF by its paragraphs") << "tall.rtf" << rtf << enough << true;
    }

    void fileTooLargeForTheFreeMemoryIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, available);
        QFETCH(bool, refused);
        // The amounts in the table were worked out for 10,000 bytes, so a row of another size
        // would test something else.
        QCOMPARE(bytes.size(), 10000);
        const QString path = file(name, bytes);
        frmDocument *first = mdi->activeDocument();
        first->rtfText->setText(QStringLiteral("keep me"));
        // From here on the program believes this much memory is free. The setting outlives the
        // test function, and cleanup() resets it.
        MemoryBudget::setAvailableForTesting(available);

        ModalDriver answers(refused ? QStringList{QStringLiteral("cmdOk")} : QStringList{});
        qlCmDlg::queueAnswer(chosen({path}));
        modDocument::OpenDocument(*mdi);
        QCOMPARE(first->rtfText->Text(), QStringLiteral("keep me"));
        if (!refused) {
            QCOMPARE(captions(), (QStringList{"Document 1", path}));
            QVERIFY(answers.seen().isEmpty());
            return;
        }
        QTRY_VERIFY(answers.done());
        const QString shown = answers.seen().first().text;
        QVERIFY2(shown.startsWith(QStringLiteral("There was a error in : modDocument/OpenDocument\nError # : 7")), qPrintable(shown));
        // The size is cut off, not rounded: 10,000 / 1024 is 9.7656, shown as 9.76 where rounding
        // would give 9.77. The amount needed is left open, so that the estimate may change without
        // breaking the test.
        QVERIFY2(shown.contains(QStringLiteral("Out of memory: the file is 9.76 KB and needs about ")), qPrintable(shown));
        // As with other failed opens, the window made for the file stays, empty and under its
        // untitled name, and the file does not reach the recent files.
        QCOMPARE(captions(), (QStringList{"Document 1", "Document 2"}));
        QCOMPARE(mdi->documents().at(1)->rtfText->Text(), QString());
        QVERIFY(mdi->MRUList.isEmpty());
    }

    // A large file shows its progress over the main window while it loads. Cancel stops the load without a
    // word: its window stays empty and untitled and the files after it are not opened. Not cancelled, the
    // whole file arrives and saves back as it was.
    void largeFileLoadsWithProgress_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("text, Cancel") << "big.txt" << true;
        QTest::newRow("RTF, Cancel") << "big.rtf" << true;
        QTest::newRow("text, to the end") << "big.txt" << false;
    }

    void largeFileLoadsWithProgress()
    {
        QFETCH(QString, name);
        QFETCH(bool, cancel);
        const bool rtf = name.endsWith(QLatin1String(".rtf"));
        // Long lines: a document of many short ones takes long to make and to take apart again.
        const QByteArray words = QByteArray("words of a large file ").repeated(40);
        // Each text line is 880 bytes of words, 22 times 40, plus its line end. Lines are added
        // until the file is at least kShowAtOnceBytes long, the size this test counts on for the
        // progress window to appear.
        QByteArray bytes = rtf ? "{\\rtf1\\ansi " : "";
        while (bytes.size() < LoadProgress::kShowAtOnceBytes)
            bytes += rtf ? "{\\b bold} " + words + "\\par\n" : words + "\r\n";
        if (rtf)
            bytes += "}";
        const QString path = file(name, bytes), after = file(QStringLiteral("after.txt"), "after");
        frmDocument *first = mdi->activeDocument();
        first->rtfText->setText(QStringLiteral("keep me"));

        QString title, label;
        ModalDriver driver;
        // Runs while OpenDocument is still loading, on the progress window itself. It copies the
        // title and label, because that window is gone when the command returns. In the row that
        // loads to the end it presses nothing, and the window has to go away by itself.
        driver.then([&](QWidget *w) {
            auto *progress = qobject_cast<QProgressDialog *>(w);
            STEP_VERIFY(progress);
            title = progress->windowTitle();
            label = progress->labelText();
            if (cancel) {
                auto *button = progress->findChild<QPushButton *>(QStringLiteral("cmdCancel"));
                STEP_VERIFY(button && button->isVisible());
                button->click();
            }
            return true;
        });
        qlCmDlg::queueAnswer(chosen({path, after}));
        modDocument::OpenDocument(*mdi);
        QVERIFY(driver.done());
        QCOMPARE(title, QStringLiteral("Quillora - Open"));
        QCOMPARE(label, QStringLiteral("Opening ") + name + QStringLiteral("..."));
        // The progress window must be taken down on both ways out; left behind, it would block the
        // main window.
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(first->rtfText->Text(), QStringLiteral("keep me"));
        if (cancel) {
            // The window created for the large file remains under its number, while after.txt gets
            // none: cancelling ends the whole command, not just the one file.
            QCOMPARE(captions(), (QStringList{"Document 1", "Document 2"}));
            QCOMPARE(mdi->documents().at(1)->rtfText->Text(), QString());
            QVERIFY(mdi->MRUList.isEmpty());
            QVERIFY(!QFile::exists(ErrorLog::logPath()));
            return;
        }
        QCOMPARE(captions(), (QStringList{"Document 1", path, after}));
        frmDocument *big = mdi->documents().at(1);
        QVERIFY(!big->bChanged);
        // Only the plain text row gets this far, as both cancelled rows have returned. Writing the
        // text out and comparing it with the generated bytes shows that no part was lost or
        // doubled between the pieces loaded, and that the line ends came through.
        big->rtfText->SaveFile(path + QStringLiteral(".out"), RichTextBox::TextFile);
        QVERIFY(TestEnv::readFile(path + QStringLiteral(".out")) == bytes);
    }

    // Revert cancelled while the file loads keeps the changed text, and says nothing.
    void revertCancelledWhileLoadingKeepsTheChanges()
    {
        const QString path = file(QStringLiteral("grown.txt"), "saved");
        frmDocument *doc = openedDocument(path);
        // Makes the document changed, since Revert asks only about a changed document. The file
        // then grows on disk, so that reading it back is long enough to show the progress window
        // and be cancelled.
        doc->rtfText->setText(QStringLiteral("edited"));
        QByteArray bytes;
        while (bytes.size() < LoadProgress::kShowAtOnceBytes)
            bytes += "the file grew large meanwhile\n";
        TestEnv::writeFile(path, bytes);

        // Two boxes come in this order: the question whether to revert, then the progress window.
        // The size check below also shows that nothing else is asked, although the file was
        // changed from outside.
        ModalDriver driver({QStringLiteral("cmdYes"), QStringLiteral("cmdCancel")});
        modDocument::RevertDocument(*mdi, doc);
        QVERIFY(driver.done());
        QCOMPARE(driver.seen().size(), 2);
        QCOMPARE(driver.seen().at(1).title, QStringLiteral("Quillora - Open"));
        // The old text can survive a cancel only if loading does not replace it before the whole
        // file has arrived. The flag has to stay up with it, or the edit could be lost on closing
        // without a question.
        QCOMPARE(doc->rtfText->Text(), QStringLiteral("edited"));
        QVERIFY(doc->bChanged);
        QVERIFY(!QFile::exists(ErrorLog::logPath()));
    }

    // Save on a named document writes the file even when nothing was edited. The file is given
    // other content behind the editor's back, because a save that was skipped would otherwise look
    // the same as one that wrote.
    void saveWritesTitledDocumentEvenUnchanged()
    {
        const QString path = file(QStringLiteral("again.txt"), "content");
        frmDocument *doc = openedDocument(path);
        QVERIFY(!doc->bChanged);
        TestEnv::writeFile(path, "changed behind our back");
        // Over a file changed on disk only once the user agrees (tst_filechanges).
        ModalDriver answers({QStringLiteral("cmdYes")});
        mdi->action("mnuFileSave")->trigger();
        QCOMPARE(answers.seen().size(), 1);
        QCOMPARE(answers.seen().first().title, QStringLiteral("Quillora - Save"));
        QCOMPARE(TestEnv::readFile(path), QByteArray("content"));
        QVERIFY(!doc->bChanged);
        // Save does not touch the recent files.
        QCOMPARE(mdi->MRUList, QStringList{path});
    }

    // Save has no file name to use here, so it goes through Save As, proposes the caption as the
    // name and takes over the chosen path. The path enters the recent files, which a plain Save
    // does not do.
    void saveOnUntitledRunsSaveAsWithItsOwnName()
    {
        modDocument::CreateNewDocument(*mdi);
        frmDocument *doc = mdi->activeDocument();
        QCOMPARE(doc->caption(), QStringLiteral("Document 2"));
        doc->rtfText->setText(QStringLiteral("new"));
        const QString path = absent(QStringLiteral("named.txt"));
        qlCmDlg::queueAnswer(chosen({path}));
        mdi->action("mnuFileSave")->trigger();
        QCOMPARE(mdi->CmDlg->DefaultFilename(), QStringLiteral("Document 2"));
        QCOMPARE(mdi->CmDlg->DialogTitle(), QStringLiteral("Save As"));
        QCOMPARE(TestEnv::readFile(path), QByteArray("new"));
        QCOMPARE(doc->caption(), path);
        QVERIFY(!doc->bChanged);
        QCOMPARE(mdi->MRUList, QStringList{path});
    }

    // The same rule as for opening: a name ending in "rtf" in any case means RTF. "a.rtfx" only
    // contains it and is written as plain text.
    void saveAsWritesTheTypeOfTheNewName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("rtf");
        QTest::newRow("a.rtf") << "a.rtf" << true;
        QTest::newRow("A.RTF") << "A.RTF" << true;
        QTest::newRow("a.txt") << "a.txt" << false;
        QTest::newRow("a.rtfx") << "a.rtfx" << false;
    }

    void saveAsWritesTheTypeOfTheNewName()
    {
        QFETCH(QString, name);
        QFETCH(bool, rtf);
        frmDocument *doc = formattedDocument();
        const QString path = absent(name);
        qlCmDlg::queueAnswer(chosen({path}));
        // Plain text loses the bold word: the user agrees first.
        ModalDriver answers(rtf ? QStringList() : QStringList{QStringLiteral("cmdYes")});
        mdi->action("mnuFileSaveAs")->trigger();
        // With no answers scripted, as in the RTF rows, the driver counts as done from the start.
        // The next check is the one that shows that no question came up there.
        QVERIFY(answers.done());
        QCOMPARE(answers.seen().size(), rtf ? 0 : 1);
        const QByteArray written = TestEnv::readFile(path);
        if (rtf) {
            QVERIFY(written.startsWith("{\\rtf"));
            QVERIFY(written.contains("\\b"));
            // What was written reads back as the same text and formatting.
            RichTextBox check;
            // Loads the written file into a second text box, so that the check is on what reached
            // the disk and not on what the document still holds in memory.
            check.LoadFile(path, 0);
            check.setSelStart(6);
            check.setSelLength(4);
            QCOMPARE(check.SelBold(), std::optional<bool>(true));
        } else {
            QCOMPARE(written, QByteArray("plain bold end"));
        }
        QCOMPARE(doc->caption(), path);
        QVERIFY(!doc->bChanged);
        QCOMPARE(mdi->MRUList.first(), path);
        // The proposed name was the caption at the time of the command, before the save changed it
        // to the path.
        QCOMPARE(mdi->CmDlg->DefaultFilename(), QStringLiteral("Document 2"));
    }

    // Covers the way from the real dialog to the file, which a queued reply skips. The proposed
    // name is read before "real.rtf" is typed over it.
    void saveAsThroughTheRealDialog()
    {
        frmDocument *doc = formattedDocument();
        const QString path = absent(QStringLiteral("real.rtf"));
        QString proposed;
        ModalDriver driver;
        driver.then(typeIntoFileDialog(QStringLiteral("real.rtf"), [&](QFileDialog *fd) {
            proposed = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        }));
        mdi->action("mnuFileSaveAs")->trigger();
        QVERIFY(driver.done());
        QCOMPARE(proposed, QStringLiteral("Document 2"));
        QVERIFY(TestEnv::readFile(path).startsWith("{\\rtf"));
        QCOMPARE(doc->caption(), path);
    }

    // A name typed without an extension takes the extension of the filter chosen in the dialog, and the
    // overwrite question is about that name; a typed extension stays, and "All Files" adds none.
    void saveAsTakesTheChosenFiltersExtension_data()
    {
        // The first column is the position in the dialog's list of types, counted from 0. The
        // written name has to be the one in the overwrite question as well: in the row with an
        // existing file the user types "notes" and must be asked about notes.rtf.
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("exists");
        QTest::newRow("Text Files") << 0 << "notes" << "notes.txt" << false;
        QTest::newRow("RichText Files") << 1 << "notes" << "notes.rtf" << false;
        QTest::newRow("RichText Files, replacing notes.rtf") << 1 << "notes" << "notes.rtf" << true;
        QTest::newRow("Log Files") << 2 << "notes" << "notes.log" << false;
        QTest::newRow("Batch Files") << 3 << "notes" << "notes.bat" << false;
        QTest::newRow("INI Files") << 4 << "notes" << "notes.ini" << false;
        QTest::newRow("All Files") << 5 << "notes" << "notes" << false;
        QTest::newRow("typed extension kept") << 1 << "notes.txt" << "notes.txt" << false;
    }

    void saveAsTakesTheChosenFiltersExtension()
    {
        QFETCH(int, filter);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(bool, exists);
        // Called only for its effect on the disk: the rows build on the same few names, and a file
        // left by one of them would bring up an overwrite question in another or upset the last
        // check.
        for (const char *name : {"notes", "notes.txt", "notes.rtf", "notes.log", "notes.bat", "notes.ini"})
            absent(QLatin1String(name));
        // Has to come after the loop above, which would otherwise remove the file that the
        // replacing row needs.
        const QString path = exists ? file(written, "old") : absent(written);
        modDocument::CreateNewDocument(*mdi);
        frmDocument *doc = mdi->activeDocument();
        doc->rtfText->setText(QStringLiteral("some text"));
        QString replaced;
        ModalDriver driver;
        driver.then([&](QWidget *w) {
            auto *fd = qobject_cast<QFileDialog *>(w);
            auto *types = fd ? fd->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")) : nullptr;
            if (!types)
                return false;
            // The number of key presses below counts from the first entry, so the list must start
            // there. With filter 3, three presses lead from Text Files to Batch Files, and "notes"
            // becomes notes.bat.
            STEP_VERIFY(types->count() == 6 && types->currentIndex() == 0);
            // As the user picks it: the arrow keys on the closed list.
            for (int i = 0; i < filter; ++i)
                QTest::keyClick(types, Qt::Key_Down);
            STEP_VERIFY(types->currentIndex() == filter);
            return typeIntoFileDialog(typed)(w);
        });
        // The second step is scripted only where a file is there to be replaced. In the other rows
        // no question comes, and a step still waiting would keep done() from becoming true.
        if (exists)
            driver.then([&](QWidget *w) {
                auto *box = qobject_cast<QMessageBox *>(w);
                if (!box)
                    return false;
                // Copied before the click, since the box may be gone by the time the command
                // returns.
                replaced = box->text();
                box->button(QMessageBox::Yes)->click();
                return true;
            });
        mdi->action("mnuFileSaveAs")->trigger();
        QVERIFY(driver.done());
        QCOMPARE(doc->caption(), path);
        QVERIFY(!doc->bChanged);
        const QByteArray bytes = TestEnv::readFile(path);
        if (written.endsWith(QLatin1String(".rtf")))
            QVERIFY2(bytes.startsWith("{\\rtf"), bytes.constData());
        else
            QCOMPARE(bytes, QByteArray("some text"));
        if (exists)
            QVERIFY2(replaced.contains(written), qPrintable(replaced));
        // Nothing else was written under the typed name.
        if (typed != written)
            QVERIFY(!QFile::exists(QDir::current().absoluteFilePath(typed)));
    }

    // Formatting that plain text cannot keep is given up only once the user agrees, once per document; No
    // and Cancel write nothing and keep the document changed.
    void formattingLostAsPlainTextAsksOnce_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("answer");
        QTest::newRow("Save As, Yes") << "mnuFileSaveAs" << "cmdYes";
        QTest::newRow("Save As, No") << "mnuFileSaveAs" << "cmdNo";
        QTest::newRow("Save, Yes") << "mnuFileSave" << "cmdYes";
        QTest::newRow("Save, Cancel") << "mnuFileSave" << "cmdCancel";
        QTest::newRow("Save All, No") << "mnuFileSaveAll" << "cmdNo";
    }

    void formattingLostAsPlainTextAsksOnce()
    {
        QFETCH(QString, command);
        QFETCH(QString, answer);
        const QByteArray old = "plain words\n";
        const QString path = file(QStringLiteral("styled.txt"), old);
        frmDocument *doc = openedDocument(path);
        // Position 6, length 5 is "words" in "plain words". Italic changes no character, so the
        // file already holds exactly what a plain text save would write, and only the formatting
        // is at stake.
        doc->rtfText->setSelStart(6);
        doc->rtfText->setSelLength(5);
        doc->rtfText->setSelItalic(true);
        const bool saveAs = command == QLatin1String("mnuFileSaveAs");
        const QString target = saveAs ? absent(QStringLiteral("other.txt")) : path;
        if (saveAs)
            qlCmDlg::queueAnswer(chosen({target}));
        {
            // The driver lives in its own block so that it is gone before another one is created
            // further down.
            ModalDriver answers({answer});
            mdi->action(command.toLatin1().constData())->trigger();
            QTRY_VERIFY(answers.done());
            QCOMPARE(answers.seen().size(), 1);
            QCOMPARE(answers.seen().first().title, QStringLiteral("Quillora - Save"));
            QCOMPARE(answers.seen().first().text,
                     QStringLiteral("The document ") + path
                         + QStringLiteral(" holds formatting that plain text cannot keep (fonts, colours, pictures, "
                                          "tables or lists).\nDo you want to save it as plain text ?"));
        }
        // Refusing covers No and Cancel alike. The document must stay open even after Save All,
        // which closes the windows it has dealt with, because its formatting now exists nowhere
        // but in the window.
        if (answer != QLatin1String("cmdYes")) {
            QCOMPARE(TestEnv::readFile(path), old);
            if (saveAs)
                QVERIFY(!QFile::exists(target));
            QVERIFY(mdi->documents().contains(doc));
            QVERIFY(doc->bChanged);
            QCOMPARE(doc->caption(), path);
            return;
        }
        // Equal to the old content by design: the text was never edited, only its formatting given
        // up.
        QCOMPARE(TestEnv::readFile(target), old);
        QVERIFY(!doc->bChanged);
        QCOMPARE(doc->caption(), target);
        // Agreed once: the next plain text save of this document asks nothing.
        doc->rtfText->setSelStart(0);
        // Inserts at the very start, ahead of the italic word. The formatting is still there, so
        // the next save would have a reason to ask again had the consent not been remembered.
        doc->rtfText->setSelText(QStringLiteral("more "));
        ModalDriver again({QStringLiteral("cmdNo")});
        // If the question did come again, the scripted No would stop the save, and both the
        // content check and the check for silence would fail.
        mdi->action("mnuFileSave")->trigger();
        QCOMPARE(TestEnv::readFile(target), QByteArray("more plain words\n"));
        QVERIFY(again.seen().isEmpty());
    }

    // The dialog for the name comes before any question about lost formatting. Cancelling it
    // therefore ends the command without a single box, although the document holds bold text.
    void cancelledSaveAsKeepsEverything()
    {
        frmDocument *doc = formattedDocument();
        ModalDriver answers({QStringLiteral("cmdOk")});
        qlCmDlg::queueAnswer(Answer());
        mdi->action("mnuFileSaveAs")->trigger();
        QCOMPARE(doc->caption(), QStringLiteral("Document 2"));
        QVERIFY(doc->bChanged);
        QVERIFY(answers.seen().isEmpty());
        QVERIFY(mdi->MRUList.isEmpty());
    }

    // Each row breaks the save at a different point: before any file can be created, when a new
    // file is refused by its folder, or after part of the content has been written. The number
    // tells which error the user must see.
    void failedSaveKeepsTheOldFileAndTheChange_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("number");
        QTest::newRow("missing folder") << "missing" << 76;
        QTest::newRow("new file in a read-only folder") << "readonly" << 70;
        QTest::newRow("disk full") << "full" << 61;
        // A second hard link makes it a write in place: the old content is put back from its copy.
        QTest::newRow("disk full, written in place") << "fullInPlace" << 61;
    }

    void failedSaveKeepsTheOldFileAndTheChange()
    {
        QFETCH(QString, where);
        QFETCH(int, number);
        if (where == QLatin1String("readonly"))
            QVERIFY2(TestEnv::permissionsApply(), "file permissions must stop this test process");
        // Save As into a folder that does not exist: nothing written, caption and flag kept.
        frmDocument *doc;
        QString target;
        QByteArray old = "the old content, whole";
        if (where == QLatin1String("missing")) {
            doc = formattedDocument();
            target = QDir::current().absoluteFilePath(QStringLiteral("no/such/folder/x.txt"));
        } else if (where == QLatin1String("readonly")) {
            // A file that is there can be written in place (saveCases); a new one needs the folder.
            const QString dir = QDir::current().absoluteFilePath(where);
            QDir().mkpath(dir);
            TestEnv::writeFile(dir + QStringLiteral("/doc.txt"), old);
            // The folder may be listed and entered but not written to, so no new file can be
            // created in it.
            QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            doc = formattedDocument();
            target = dir + QStringLiteral("/new.txt");
        } else {
            const QString dir = QDir::current().absoluteFilePath(where);
            QDir().mkpath(dir);
            target = dir + QStringLiteral("/doc.txt");
            TestEnv::writeFile(target, old);
            if (where == QLatin1String("fullInPlace"))
                QCOMPARE(::link(QFile::encodeName(target).constData(), QFile::encodeName(dir + QStringLiteral("/link.txt")).constData()), 0);
            doc = openedDocument(target);
            // 300,000 characters are far more than the 65,536 bytes allowed below, so the write
            // fails partway, after some data has already gone out. That is the case in which an
            // old file could be lost.
            doc->rtfText->setText(QString(300000, QLatin1Char('y')));
            // A file-size limit stands in for a full disk: writes beyond it fail with EFBIG.
            std::signal(SIGXFSZ, SIG_IGN);
            // Going over the limit also raises SIGXFSZ, which would end the process if it were not
            // ignored. Only the soft limit is lowered; the hard one stays as it was, which is what
            // allows the process to raise the soft limit again without special rights.
            getrlimit(RLIMIT_FSIZE, &m_savedLimit);
            rlimit small = m_savedLimit;
            small.rlim_cur = 64 * 1024;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
            // Set only after the limit is really in force, as a failed check above returns before
            // this line.
            m_limitChanged = true;
        }
        const QString caption = doc->caption();
        const QStringList mru = mdi->MRUList;
        const bool saveAs = where == QLatin1String("missing") || where == QLatin1String("readonly");
        // The formatted document is saved as plain text once the user agrees; then the save fails.
        ModalDriver answers(saveAs ? QStringList{QStringLiteral("cmdYes"), QStringLiteral("cmdOk")}
                                   : QStringList{QStringLiteral("cmdOk")});
        if (saveAs) {
            qlCmDlg::queueAnswer(chosen({target}));
            mdi->action("mnuFileSaveAs")->trigger();
        } else {
            mdi->action("mnuFileSave")->trigger();
        }
        QTRY_VERIFY(answers.done());
        // The box names the procedure the command ran through, which differs between Save and Save
        // As. The checks below also want the full target path at the very end of the description.
        const QString source = saveAs ? QStringLiteral("modDocument/SaveDocumentAs") : QStringLiteral("modDocument/SaveDocument");
        QVERIFY2(answers.seen().last().text.startsWith(QStringLiteral("There was a error in : ") + source
                                                       + QStringLiteral("\nError # : ") + QString::number(number)),
                 qPrintable(answers.seen().last().text));
        QVERIFY2(answers.seen().last().text.endsWith(QStringLiteral(": ") + target), qPrintable(answers.seen().last().text));
        // Lifted as soon as the box has been checked, so that it does not affect the rest of the
        // test. cleanup() does the same only when a check above has already ended the test.
        if (m_limitChanged) {
            setrlimit(RLIMIT_FSIZE, &m_savedLimit);
            m_limitChanged = false;
        }
        if (where == QLatin1String("missing")) {
            QVERIFY(!QFile::exists(target));
        } else {
            // In the two disk-full rows this is the target itself. In the read-only folder it is
            // the neighbour of the file that could not be created, which must not have been
            // touched either.
            const QString kept = QFileInfo(target).path() + QStringLiteral("/doc.txt");
            QCOMPARE(TestEnv::readFile(kept), old);
            // No temporary file or copy is left beside it.
            QStringList listing{"doc.txt"};
            if (where == QLatin1String("fullInPlace")) {
                listing << "link.txt";
                QCOMPARE(TestEnv::readFile(QFileInfo(target).path() + QStringLiteral("/link.txt")), old);
            }
            QCOMPARE(QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden), listing);
            QCOMPARE(QDir(FileIO::keptCopiesFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
            // Gives the owner write access again, without which the read-only folder could not be
            // emptied and removed later.
            QFile::setPermissions(QFileInfo(target).path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                | QFileDevice::ExeOwner);
        }
        // Caption, flag and recent files are compared with their values from before the command: a
        // failed save must not look like a finished one, or closing the window would drop the text
        // without asking.
        QCOMPARE(doc->caption(), caption);
        QVERIFY(doc->bChanged);
        QCOMPARE(mdi->MRUList, mru);
    }

    // The rename only needs a writable folder: a file of mode 0444 must still not be replaced.
    void readOnlyFileIsNotReplaced_data()
    {
        QTest::addColumn<bool>("saveAs");
        QTest::newRow("Save") << false;
        QTest::newRow("Save As") << true;
    }

    void readOnlyFileIsNotReplaced()
    {
        QFETCH(bool, saveAs);
        QVERIFY2(TestEnv::permissionsApply(), "file permissions must stop this test process");
        const QString dir = QDir::current().absoluteFilePath(QStringLiteral("ro"));
        QDir().mkpath(dir);
        const QString target = dir + QStringLiteral("/locked.txt");
        const QByteArray old = "read-only content";
        // A file left at this path with mode 0444 could not be written by the next line, while
        // removing it needs rights on the folder only.
        QFile::remove(target);
        TestEnv::writeFile(target, old);
        const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        QVERIFY(QFile::setPermissions(target, readOnly));
        frmDocument *doc = saveAs ? formattedDocument() : openedDocument(target);
        // Replaces the formatted text in the Save As row too. Nothing is left there that plain
        // text would lose, so the first box to appear is the error and not the question about
        // formatting.
        doc->rtfText->setText(QStringLiteral("new words"));
        const QString caption = doc->caption();
        const QStringList mru = mdi->MRUList;

        ModalDriver answers({QStringLiteral("cmdOk")});
        if (saveAs) {
            qlCmDlg::queueAnswer(chosen({target}));
            mdi->action("mnuFileSaveAs")->trigger();
        } else {
            mdi->action("mnuFileSave")->trigger();
        }
        QTRY_VERIFY(answers.done());
        const QString source = saveAs ? QStringLiteral("modDocument/SaveDocumentAs") : QStringLiteral("modDocument/SaveDocument");
        QCOMPARE(answers.seen().first().title, QStringLiteral("Quillora - ERROR"));
        QVERIFY2(answers.seen().first().text.startsWith(QStringLiteral("There was a error in : ") + source
                                                        + QStringLiteral("\nError # : 70")),
                 qPrintable(answers.seen().first().text));
        QCOMPARE(TestEnv::readFile(target), old);
        // The "user" bits are the process's own access, which root reads differently: left out.
        const auto userBits = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
        QCOMPARE(QFile::permissions(target) & ~userBits, readOnly);
        // Also shows that no temporary file stays behind when the save is refused.
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"locked.txt"});
        QCOMPARE(doc->caption(), caption);
        QVERIFY(doc->bChanged);
        QCOMPARE(doc->rtfText->Text(), QStringLiteral("new words"));
        QCOMPARE(mdi->MRUList, mru);
    }

    // What belongs to a file survives its save: where the rename cannot keep it, the file is written in
    // place, its old content kept aside meanwhile; a link stays a link; a long name still saves.
    void saveCases_data()
    {
        // An error of 0 means that the save must succeed without any box. sameInode true demands
        // that the very same file is still there afterwards, either written in place or left
        // alone; false only means that the inode is not compared, so a replacement by rename is
        // allowed.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("sameInode");
        QTest::newRow("read-only file refused") << "readonly" << 70 << true;
        QTest::newRow("other owner") << "owner" << 0 << true;
        QTest::newRow("hard link kept") << "hardlink" << 0 << true;
        QTest::newRow("user xattr kept") << "xattr" << 0 << false;
        QTest::newRow("ACL kept") << "acl" << 0 << false;
        QTest::newRow("symbolic link stays a link") << "symlink" << 0 << false;
        QTest::newRow("dangling link, Save As") << "dangling" << 0 << false;
        QTest::newRow("read-only folder") << "rofolder" << 0 << true;
        QTest::newRow("sticky folder, other owner") << "sticky" << 0 << true;
        QTest::newRow("255-byte name") << "longname" << 0 << false;
    }

    void saveCases()
    {
        QFETCH(QString, kind);
        QFETCH(int, error);
        QFETCH(bool, sameInode);
        QVERIFY2(TestEnv::permissionsApply(), "file permissions must stop this test process");
        // Only these two rows give files away to another user, which an ordinary process may not
        // do. They are skipped without root rather than failed, so the remaining rows still run
        // for everybody.
        const bool needsRoot = kind == QLatin1String("owner") || kind == QLatin1String("sticky");
        if (needsRoot && ::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        const uid_t nobody = 65534;
        const QString dir = QDir::current().absoluteFilePath(QStringLiteral("case-") + kind);
        QVERIFY(QDir().mkpath(dir));
        const QByteArray dirName = QFile::encodeName(dir);
        const QByteArray old = "the old content, whole\n";
        // 251 letters and the 4 of ".txt" make 255 bytes, the longest name that common Linux file
        // systems take. A temporary name formed by adding anything to it would be refused.
        QString target = dir + (kind == QLatin1String("longname") ? u'/' + QString(251, QLatin1Char('n')) + QStringLiteral(".txt")
                                                                  : QStringLiteral("/file.txt"));
        QString saved = target; // the name the document saves under
        const QByteArray targetName = QFile::encodeName(target);
        // Everything back to this user, so that the folder can be removed.
        const auto restore = qScopeGuard([&] {
            // Runs however the test ends, be it a failed check, a skip or the last line. The
            // results are stored only to quiet the compiler about ignoring them; a failed chown
            // changes nothing for the rows that gave no file away.
            [[maybe_unused]] const int a = ::chown(dirName.constData(), ::geteuid(), ::getegid());
            [[maybe_unused]] const int b = ::chown(targetName.constData(), ::geteuid(), ::getegid());
            ::chmod(dirName.constData(), 0700);
        });
        // For the dangling link the target must not exist yet, since the save is to create it
        // through the link.
        if (kind != QLatin1String("dangling"))
            TestEnv::writeFile(target, old);
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                          | QFileDevice::ReadOther);
        QByteArray acl;
        const QByteArray aclName = "system.posix_acl_access";
        if (kind == QLatin1String("readonly")) {
            QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        } else if (kind == QLatin1String("owner") || kind == QLatin1String("sticky")) {
            // Mode 0666 lets others write to the file, so a save in place remains possible
            // although the file belongs to someone else.
            QCOMPARE(::chmod(targetName.constData(), 0666), 0);
            QCOMPARE(::chown(targetName.constData(), nobody, nobody), 0);
            if (kind == QLatin1String("sticky")) {
                // The folder is another user's too, so only the file's owner may replace it there.
                QCOMPARE(::chmod(dirName.constData(), 01777), 0);
                QCOMPARE(::chown(dirName.constData(), nobody, nobody), 0);
            }
        } else if (kind == QLatin1String("hardlink")) {
            // The save must reach the content through both names. A rename would put a new file
            // under one name and leave the other with the old text, which the checks on the link
            // count and on the second name would show.
            QCOMPARE(::link(targetName.constData(), QFile::encodeName(dir + QStringLiteral("/other name.txt")).constData()), 0);
        } else if (kind == QLatin1String("xattr")) {
            if (::setxattr(targetName.constData(), "user.quillora.note", "kept", 4, 0) != 0)
                QSKIP("this file system keeps no user attributes");
        } else if (kind == QLatin1String("acl")) {
            // Owner rw, user nobody rw, group r, mask rw, others r: the kernel's binary form of an ACL.
            auto entry = [](quint16 tag, quint16 perm, quint32 id) {
                // One entry takes 8 bytes in little-endian order: two for the tag, two for the
                // permissions (4 read, 2 write, so 6 is both) and four for the user or group.
                // Entries that name nobody carry ~0u there.
                QByteArray e(8, '\0');
                qToLittleEndian(tag, e.data());
                qToLittleEndian(perm, e.data() + 2);
                qToLittleEndian(id, e.data() + 4);
                return e;
            };
            QByteArray value(4, '\0');
            // The value starts with the version number of the format, in 4 bytes. With five
            // entries of 8 bytes it comes to 44 bytes. The entries must stay in ascending order of
            // their tags, or the kernel rejects the list.
            qToLittleEndian(quint32(2), value.data());
            value += entry(0x01, 6, ~0u) + entry(0x02, 6, nobody) + entry(0x04, 4, ~0u) + entry(0x10, 6, ~0u)
                     + entry(0x20, 4, ~0u);
            if (::setxattr(targetName.constData(), aclName.constData(), value.constData(), size_t(value.size()), 0) != 0)
                QSKIP("this file system keeps no ACLs");
            // Reads the list back, so that the comparison after the save is with what the file
            // system really stored.
            acl = xattr(targetName, aclName);
            QVERIFY(!acl.isEmpty());
        } else if (kind == QLatin1String("symlink") || kind == QLatin1String("dangling")) {
            saved = dir + QStringLiteral("/link.txt");
            // The link holds a relative name, which is looked up in the link's own folder and so
            // leads to the target. In the dangling row nothing is there yet.
            QCOMPARE(::symlink("file.txt", QFile::encodeName(saved).constData()), 0);
        } else if (kind == QLatin1String("rofolder")) {
            // No file can be created or renamed in this folder, but the file itself stays
            // writable, so writing in place is the only way left.
            QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        struct stat before{};
        // Taken after all the preparations, so that owner, mode and link count are those the save
        // finds. stat follows links, and the path is the target's in every row, so a link's target
        // is examined and not the link.
        const bool existed = ::stat(targetName.constData(), &before) == 0;
        QDir folder(dir);
        QStringList listing = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
        // Only the dangling row gets here. Its folder holds just the link now, and the save is
        // expected to add the file it points to.
        if (!existed)
            listing = QStringList{QStringLiteral("file.txt"), QStringLiteral("link.txt")};

        frmDocument *doc = kind == QLatin1String("dangling") ? formattedDocument() : openedDocument(saved);
        doc->rtfText->setText(QStringLiteral("new words"));
        ModalDriver answers({QStringLiteral("cmdOk")});
        {
            // Without CAP_CHOWN root cannot give a new file to another user, as no user can. The sticky
            // folder keeps it: the rename itself is refused there.
            std::optional<TestEnv::WithoutCapability> noChown;
            // Only the "other owner" row gives up the capability. The object lasts to the end of
            // this block, so the save has to be triggered inside it.
            if (kind == QLatin1String("owner")) {
                noChown.emplace(CAP_CHOWN);
                QVERIFY(noChown->active());
            }
            if (kind == QLatin1String("dangling")) {
                qlCmDlg::queueAnswer(chosen({saved}));
                mdi->action("mnuFileSaveAs")->trigger();
            } else {
                mdi->action("mnuFileSave")->trigger();
            }
        }
        if (error) {
            QTRY_VERIFY(answers.done());
            QVERIFY2(answers.seen().first().text.contains(QStringLiteral("Error # : ") + QString::number(error)),
                     qPrintable(answers.seen().first().text));
            QCOMPARE(TestEnv::readFile(target), old);
            QVERIFY(doc->bChanged);
        } else {
            // Saving in place or through a link is the program's own affair: no box may appear. If
            // one did, its text is printed.
            QVERIFY2(answers.seen().isEmpty(), qPrintable(answers.seen().value(0).text));
            QCOMPARE(TestEnv::readFile(target), QByteArray("new words"));
            QVERIFY(!doc->bChanged);
            QCOMPARE(doc->caption(), saved);
        }
        struct stat after{};
        QCOMPARE(::stat(targetName.constData(), &after), 0);
        // The dangling row had no file before, so there is nothing to compare for it.
        if (existed) {
            QCOMPARE(after.st_mode, before.st_mode);
            QCOMPARE(after.st_uid, before.st_uid);
            QCOMPARE(after.st_gid, before.st_gid);
            QCOMPARE(after.st_nlink, before.st_nlink);
            if (sameInode)
                QCOMPARE(after.st_ino, before.st_ino);
        }
        if (kind == QLatin1String("hardlink"))
            QCOMPARE(TestEnv::readFile(dir + QStringLiteral("/other name.txt")), QByteArray("new words"));
        if (kind == QLatin1String("xattr"))
            QCOMPARE(xattr(targetName, "user.quillora.note"), QByteArray("kept"));
        if (kind == QLatin1String("acl"))
            QCOMPARE(xattr(targetName, aclName), acl);
        if (kind == QLatin1String("symlink") || kind == QLatin1String("dangling"))
            QCOMPARE(QFileInfo(saved).symLinkTarget(), target);
        // Nothing left beside the file, nor among the copies kept aside in the user's folder.
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden | QDir::System), listing);
        QCOMPARE(QDir(FileIO::keptCopiesFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A Windows-1252 file that gains a character outside the code page: asked before anything is written.
    void textOutsideWindows1252AsksForUtf8_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("answer");
        QTest::newRow("Save, Yes") << "mnuFileSave" << "cmdYes";
        QTest::newRow("Save, No") << "mnuFileSave" << "cmdNo";
        QTest::newRow("Save, Cancel") << "mnuFileSave" << "cmdCancel";
        QTest::newRow("Save As, No") << "mnuFileSaveAs" << "cmdNo";
        QTest::newRow("Save All, No") << "mnuFileSaveAll" << "cmdNo";
    }

    void textOutsideWindows1252AsksForUtf8()
    {
        QFETCH(QString, command);
        QFETCH(QString, answer);
        // The byte E9 followed by a space cannot be UTF-8, so the file has to be read as
        // Windows-1252, where 80 is the euro sign. Both characters need more bytes in UTF-8, so
        // the two encodings of the saved file cannot be confused.
        const QByteArray old = "caf\xE9 \x80\r\nline two\r\n";
        const QString path = file(QStringLiteral("cp1252.txt"), old);
        frmDocument *doc = openedDocument(path);
        QCOMPARE(int(doc->rtfText->textFormat().encoding), int(TextFormat::Encoding::Windows1252));
        doc->rtfText->setSelStart(int(doc->rtfText->Text().indexOf(QStringLiteral("two"))));
        doc->rtfText->setSelText(QStringLiteral("\u4E2D\u00DF"));
        QVERIFY(doc->bChanged);
        // Listed after the edit and before the command, so that any file a refused save leaves
        // behind shows as a difference.
        const QStringList before = QDir::current().entryList(QDir::Files | QDir::Hidden);

        const QString target = command == QLatin1String("mnuFileSaveAs") ? absent(QStringLiteral("other.txt")) : path;
        if (command == QLatin1String("mnuFileSaveAs"))
            qlCmDlg::queueAnswer(chosen({target}));
        ModalDriver answers({answer});
        mdi->action(command.toLatin1().constData())->trigger();
        QTRY_VERIFY(answers.done());
        QCOMPARE(answers.seen().first().title, QStringLiteral("Quillora - Save"));
        QCOMPARE(answers.seen().first().text, QStringLiteral("The character \u4E2D (U+4E2D) on line 2 cannot be saved as "
                                                             "Windows-1252.\nDo you want to save the file as UTF-8 ?"));
        if (answer == QLatin1String("cmdYes")) {
            // Every character kept, in UTF-8 without a mark, with the file's own line ends.
            QCOMPARE(TestEnv::readFile(path), QByteArray("caf\xC3\xA9 \xE2\x82\xAC\r\nline \xE4\xB8\xAD\xC3\x9Ftwo\r\n"));
            QVERIFY(!doc->bChanged);
            QCOMPARE(int(doc->rtfText->textFormat().encoding), int(TextFormat::Encoding::Utf8));
        } else {
            QCOMPARE(TestEnv::readFile(path), old);
            QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden), before);
            // A refusal leaves the encoding as it was too. Had it been switched already, the next
            // save would write UTF-8 without asking.
            QVERIFY(doc->bChanged);
            QCOMPARE(doc->caption(), path);
            QCOMPARE(int(doc->rtfText->textFormat().encoding), int(TextFormat::Encoding::Windows1252));
            QVERIFY(mdi->documents().contains(doc));
        }
        // Checked last, and for each answer: one question is all there may be, with no error box
        // after a No or a Cancel.
        QCOMPARE(answers.seen().size(), 1);
    }

    // Each line keeps its own line end through the editor; a new line takes the file's main kind.
    void mixedLineEndsSurviveOpenAndSave()
    {
        // Holds three CRLF ends, one lone CR and one lone LF, so CRLF is the main kind. Saving
        // without an edit must give back the same bytes.
        const QByteArray original = "one\r\ntwo\rstill two\r\nlf line\nlast\r\n";
        const QString path = file(QStringLiteral("mixed.txt"), original);
        frmDocument *doc = openedDocument(path);
        mdi->action("mnuFileSave")->trigger();
        QCOMPARE(TestEnv::readFile(path), original);

        // A new line typed at the end of "lf line".
        doc->rtfText->setSelStart(int(doc->rtfText->Text().indexOf(QStringLiteral("lf line")) + 7));
        // The caret stands 7 characters into the line, the length of "lf line", just before its
        // line end. Return splits there: "lf line" keeps its own LF, and the new line "added" ends
        // in CRLF like most of the file.
        QTest::keyClick(doc->rtfText, Qt::Key_Return);
        QTest::keyClicks(doc->rtfText, QStringLiteral("added"));
        mdi->action("mnuFileSave")->trigger();
        QVERIFY(!doc->bChanged);
        QCOMPARE(TestEnv::readFile(path), QByteArray("one\r\ntwo\rstill two\r\nlf line\nadded\r\nlast\r\n"));
    }

    // Answering Yes closes the window only if the save went through. In the last row the dialog
    // for the name is cancelled, and the document must stay open with its change.
    void closePromptYesSaves_data()
    {
        QTest::addColumn<bool>("titled");
        QTest::addColumn<bool>("dialogAccepted");
        QTest::addColumn<bool>("closes");
        QTest::newRow("titled") << true << true << true;
        QTest::newRow("untitled, name chosen") << false << true << true;
        QTest::newRow("untitled, dialog cancelled") << false << false << false;
    }

    void closePromptYesSaves()
    {
        QFETCH(bool, titled);
        QFETCH(bool, dialogAccepted);
        QFETCH(bool, closes);
        const QString path = titled ? file(QStringLiteral("prompt.txt"), "old") : absent(QStringLiteral("prompt.txt"));
        frmDocument *doc = titled ? openedDocument(path) : mdi->activeDocument();
        doc->rtfText->setText(QStringLiteral("typed"));
        QVERIFY(doc->bChanged);
        // Only the untitled document needs a dialog. The count of queued answers is checked below
        // and must be 0 in each row, so the reply has to be used where one was queued.
        if (!titled)
            qlCmDlg::queueAnswer(dialogAccepted ? chosen({path}) : Answer());
        // Turns null when the window is destroyed. The plain pointer would then refer to freed
        // memory and could not be asked anything.
        QPointer<frmDocument> watched = doc;
        ModalDriver answers({QStringLiteral("cmdYes")});
        mdi->action("mnuFileClose")->trigger();
        QTRY_VERIFY(answers.done());
        QCOMPARE(answers.seen().first().text,
                 QStringLiteral("The File ") + (titled ? path : QStringLiteral("Document 1"))
                     + QStringLiteral(" is changed !\nDo you want to save changes ?"));
        QCOMPARE(qlCmDlg::queuedAnswers(), 0);
        if (closes) {
            QCOMPARE(TestEnv::readFile(path), QByteArray("typed"));
            // Waits, because a closed window may be deleted only when the event loop gets round to
            // it.
            QTRY_VERIFY(!watched);
        } else {
            QVERIFY(!QFile::exists(path));
            QVERIFY(watched);
            QVERIFY(watched->bChanged);
        }
    }

    // Three documents, one for each way through Save All: untitled and changed, named and changed,
    // and unchanged. Only the first needs a dialog, so a single reply is queued.
    void saveAllSavesChangedAndClosesEverything()
    {
        const QString titledPath = file(QStringLiteral("titled.txt"), "old");
        const QString unchangedPath = file(QStringLiteral("unchanged.txt"), "same");
        const QString untitledPath = absent(QStringLiteral("untitled.txt"));
        mdi->documents().first()->rtfText->setText(QStringLiteral("untitled text"));
        openedDocument(titledPath)->rtfText->setText(QStringLiteral("new text"));
        openedDocument(unchangedPath);
        // Different content on disk makes a write visible: had Save All saved the unchanged
        // document as well, this text would be gone.
        TestEnv::writeFile(unchangedPath, "touched outside");
        // Switched on beforehand so that the check further down shows that the command itself
        // turns it off.
        mdi->CmDlg->setCancelError(true);
        qlCmDlg::queueAnswer(chosen({untitledPath}));
        ModalDriver answers({QStringLiteral("cmdOk")});
        mdi->action("mnuFileSaveAll")->trigger();
        QTRY_VERIFY(mdi->documents().isEmpty());
        QVERIFY(answers.seen().isEmpty());
        QCOMPARE(TestEnv::readFile(titledPath), QByteArray("new text"));
        QCOMPARE(TestEnv::readFile(untitledPath), QByteArray("untitled text"));
        // Unchanged documents close without being written.
        QCOMPARE(TestEnv::readFile(unchangedPath), QByteArray("touched outside"));
        // The untitled document's dialog proposed its caption, without the cancel error.
        QCOMPARE(mdi->CmDlg->DefaultFilename(), QStringLiteral("Document 1"));
        QVERIFY(!mdi->CmDlg->CancelError());
        // Save All does not add to the recent files.
        QCOMPARE(mdi->MRUList, (QStringList{unchangedPath, titledPath}));
    }

    void saveAllStopsAtACancelledDialog()
    {
        const QString other = file(QStringLiteral("other.txt"), "old");
        frmDocument *doc1 = mdi->documents().first();
        doc1->rtfText->setText(QStringLiteral("unsaved"));
        openedDocument(other)->rtfText->setText(QStringLiteral("other new"));
        // Makes the untitled document the active one again, as opening the other file had taken
        // its place.
        mdi->mdiArea()->setActiveSubWindow(doc1);
        qlCmDlg::queueAnswer(Answer());
        const QStringList before = QDir::current().entryList(QDir::Files);
        mdi->action("mnuFileSaveAll")->trigger();
        // Cancelling ends the command as a whole. Both windows stay open and the named document is
        // not written, although it is changed and would need no dialog.
        QCOMPARE(captions(), (QStringList{"Document 1", other}));
        QVERIFY(doc1->bChanged);
        QCOMPARE(TestEnv::readFile(other), QByteArray("old"));
        QCOMPARE(QDir::current().entryList(QDir::Files), before);
    }

    void saveSelectionAsWritesTheSelectionOnly()
    {
        frmDocument *doc = formattedDocument();
        doc->rtfText->setSelStart(6);
        // From position 6, eight characters are "bold end".
        doc->rtfText->setSelLength(8);
        // The document counts as changed after the formatting was applied. Lowering the flag by
        // hand lets the check below show that saving a selection does not raise it.
        doc->bChanged = false;
        const QString path = absent(QStringLiteral("sel.rtf"));
        qlCmDlg::queueAnswer(chosen({path}));
        mdi->action("mnuFileSaveSelectionAs")->trigger();
        RichTextBox check;
        check.LoadFile(path, 0);
        // Trimmed, so that a line end at the end of the RTF does not matter to the comparison.
        QCOMPARE(check.Text().trimmed(), QStringLiteral("bold end"));
        check.setSelStart(0);
        check.setSelLength(4);
        QCOMPARE(check.SelBold(), std::optional<bool>(true));
        // The document is as it was; the clipboard keeps the selection.
        QCOMPARE(doc->caption(), QStringLiteral("Document 2"));
        QVERIFY(!doc->bChanged);
        QVERIFY(mdi->MRUList.isEmpty());
        // The selection passes through the clipboard and remains there, so whatever the user had
        // copied before is replaced by this command.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("bold end"));
        QCOMPARE(mdi->CmDlg->DialogTitle(), QStringLiteral("Save Selection As"));
        QCOMPARE(mdi->CmDlg->DefaultFilename(), QStringLiteral("Document 2"));

        // As plain text, the formatting is dropped.
        const QString txt = absent(QStringLiteral("sel.txt"));
        // The selection is not set again: this second save also shows that the first one left it
        // as it was.
        qlCmDlg::queueAnswer(chosen({txt}));
        mdi->action("mnuFileSaveSelectionAs")->trigger();
        QCOMPARE(TestEnv::readFile(txt), QByteArray("bold end"));
    }

    void cancelledSaveSelectionAsWritesNothing()
    {
        frmDocument *doc = formattedDocument();
        doc->rtfText->setSelStart(0);
        doc->rtfText->setSelLength(5);
        const QStringList before = QDir::current().entryList(QDir::Files);
        ModalDriver answers({QStringLiteral("cmdOk")});
        qlCmDlg::queueAnswer(Answer());
        mdi->action("mnuFileSaveSelectionAs")->trigger();
        // The reply was used up, so the dialog was really reached. Without this the test would
        // also pass if the command did nothing at all.
        QCOMPARE(qlCmDlg::queuedAnswers(), 0);
        QCOMPARE(QDir::current().entryList(QDir::Files), before);
        QVERIFY(answers.seen().isEmpty());
        QVERIFY(!QFile::exists(ErrorLog::logPath()));
    }

    // Only a document with both a file to go back to and a change to lose is asked about. The
    // other two combinations must return in silence, whatever answer is scripted.
    void revert_data()
    {
        QTest::addColumn<bool>("titled");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("reverts");
        QTest::newRow("untitled, changed") << false << true << "cmdYes" << false << false;
        QTest::newRow("titled, unchanged") << true << false << "cmdYes" << false << false;
        QTest::newRow("titled, changed, Yes") << true << true << "cmdYes" << true << true;
        QTest::newRow("titled, changed, No") << true << true << "cmdNo" << true << false;
        QTest::newRow("titled, changed, Cancel") << true << true << "cmdCancel" << true << false;
    }

    void revert()
    {
        QFETCH(bool, titled);
        QFETCH(bool, changed);
        QFETCH(QString, answer);
        QFETCH(bool, asks);
        QFETCH(bool, reverts);
        const QString path = file(QStringLiteral("rev.txt"), "saved");
        frmDocument *doc = titled ? openedDocument(path) : mdi->activeDocument();
        if (changed)
            doc->rtfText->setText(QStringLiteral("edited"));
        const QString textBefore = doc->rtfText->Text();
        // In the silent rows the script still holds Yes, so a question that came up by mistake
        // would be listed in seen() and fail the test.
        ModalDriver answers({answer});
        modDocument::RevertDocument(*mdi, doc);
        if (asks) {
            QTRY_VERIFY(answers.done());
            QCOMPARE(answers.seen().first().title, QStringLiteral("Quillora - Revert"));
            QCOMPARE(answers.seen().first().text,
                     QStringLiteral("Do you want to revert [") + path + QStringLiteral("] to last saved version ?"));
        } else {
            QVERIFY(answers.seen().isEmpty());
        }
        QCOMPARE(doc->rtfText->Text(), reverts ? QStringLiteral("saved") : textBefore);
        // Reading the file back lowers the flag. In each other case it keeps the value it had, so
        // a refused revert does not pass for a save.
        QCOMPARE(doc->bChanged, reverts ? false : changed);
    }

    void commandsWithoutADocumentShowTheGuard_data()
    {
        QTest::addColumn<QString>("item");
        for (const char *name : {"mnuFileClose", "mnuFileCloseAll", "mnuFileSave", "mnuFileSaveAs", "mnuFileSaveAll",
                                 "mnuFileSaveSelectionAs", "mnuFileRevert"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // With every window closed, each command must stop at the message before it gets to its dialog
    // or touches a document that is not there.
    void commandsWithoutADocumentShowTheGuard()
    {
        QFETCH(QString, item);
        closeAllDocuments();
        // This reply is bait: it must still be queued at the end, which shows that no file dialog
        // was reached.
        qlCmDlg::queueAnswer(chosen({absent(QStringLiteral("never.txt"))}));
        ModalDriver answers({QStringLiteral("cmdOk")});
        // Calls the command directly, because triggering a menu item does nothing while the item
        // is disabled. The last branch takes any name not listed above it, so a name added to the
        // table needs its own branch here or it will run Revert.
        mdi->runCommand(item == QLatin1String("mnuFileClose")       ? Cmd::FileClose
                        : item == QLatin1String("mnuFileCloseAll") ? Cmd::FileCloseAll
                        : item == QLatin1String("mnuFileSave")     ? Cmd::FileSave
                        : item == QLatin1String("mnuFileSaveAs")   ? Cmd::FileSaveAs
                        : item == QLatin1String("mnuFileSaveAll")  ? Cmd::FileSaveAll
                        : item == QLatin1String("mnuFileSaveSelectionAs") ? Cmd::FileSaveSelectionAs
                                                                           : Cmd::FileRevert);
        QTRY_VERIFY(answers.done());
        QCOMPARE(answers.seen().first().title, QStringLiteral("Quillora"));
        QCOMPARE(answers.seen().first().text, QStringLiteral("No open documents !"));
        QCOMPARE(qlCmDlg::queuedAnswers(), 1);
        QVERIFY(!QFile::exists(QDir::current().absoluteFilePath(QStringLiteral("never.txt"))));
    }

    // "Exists" here means a regular file that can be opened for reading. A folder, a FIFO and a
    // file without permission are all there on disk and still count as missing.
    void fileExists_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("exists");
        QTest::newRow("file") << "file" << true;
        QTest::newRow("missing") << "missing" << false;
        QTest::newRow("missing folder") << "nofolder" << false;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("empty name") << "empty" << false;
        QTest::newRow("no permission") << "noperm" << false;
        QTest::newRow("FIFO, never blocks") << "fifo" << false;
    }

    void fileExists()
    {
        QFETCH(QString, kind);
        QFETCH(bool, exists);
        if (kind == QLatin1String("noperm"))
            QVERIFY2(TestEnv::permissionsApply(), "file permissions must stop this test process");
        QString path;
        if (kind == QLatin1String("file"))
            path = file(QStringLiteral("there.txt"), "");
        else if (kind == QLatin1String("missing"))
            path = absent(QStringLiteral("not-there.txt"));
        else if (kind == QLatin1String("nofolder"))
            path = QDir::current().absoluteFilePath(QStringLiteral("nope/x.txt"));
        else if (kind == QLatin1String("folder"))
            path = QDir::currentPath();
        else if (kind == QLatin1String("fifo")) {
            path = absent(QStringLiteral("exists-pipe"));
            // Finding out whether a FIFO can be read by simply opening it would wait for a writer
            // that does not come, so this row would hang instead of failing.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("noperm")) {
            path = file(QStringLiteral("closed.txt"), "x");
            QFile::setPermissions(path, QFileDevice::Permissions());
        }
        QCOMPARE(modDocument::FileExists(path), exists);
    }
};

// The tests show windows and dialogs, so they need a full QApplication. The moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QUILLORA_TEST_MAIN_WITH(QApplication, TstFiles)
#include "tst_files.moc"
