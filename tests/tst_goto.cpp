// Go To through the real dialog: the three options, the Go button's rule, how the number is read and
// rounded, the two messages, quiet failures, and lines counted as the status bar counts them.
#include "ErrorLog.h"
#include "EditorFixture.h"
#include "ModalDriver.h"
#include "PlainTextBuild.h"
#include "RichTextBox.h"
#include "StatusBar.h"
#include "TestEnv.h"
#include "frmDocument.h"
#include "frmGoTo.h"
#include "frmMDI.h"
#include "frmSplash.h"
#include "modRegistry.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

class TstGoTo : public QObject, public EditorFixture
{
    Q_OBJECT

private:
    // Looks the dialog up anew at each call. It gives null once the dialog is destroyed, which is
    // how the tests see that it has unloaded.
    frmGoTo *dialog() const { return mdi->findChild<frmGoTo *>(QStringLiteral("frmGoTo")); }

    // With a dialog already open this gives that same one, since the command makes no second.
    frmGoTo *open()
    {
        mdi->action("mnuSearchGoTo")->trigger();
        return dialog();
    }

private Q_SLOTS:
    void init()
    {
        start();
        QVERIFY(mdi->activeDocument());
        // Three lines; the caret in the middle of the second.
        text()->setText(QStringLiteral("one\r\ntwo\r\nthree"));
        text()->setSelStart(6);
    }

    void cleanup()
    {
        stop();
        // The default locale belongs to the whole process. It is reset here and not in the test
        // that changes it, so a failed check there cannot pass it on to the next test.
        QLocale::setDefault(QLocale::c());
    }

    // Go is enabled whenever the start or end option is chosen; with the line option it needs some
    // text in the box, whatever that text is.
    void newDialogAndTheGoButtonRule()
    {
        frmGoTo *g = open();
        QVERIFY(g && g->isVisible());
        QVERIFY(g->GotoLine->isChecked());
        QVERIFY(g->txtGo->isEnabled());
        QVERIFY(g->txtGo->text().isEmpty());
        QVERIFY(!g->cmdGo->isEnabled());
        g->txtGo->setText(QStringLiteral("2"));
        QVERIFY(g->cmdGo->isEnabled());
        g->txtGo->clear();
        QVERIFY(!g->cmdGo->isEnabled());
        g->GotoStart->click();
        QVERIFY(!g->txtGo->isEnabled());
        QVERIFY(g->cmdGo->isEnabled());
        g->GoToEnd->click();
        QVERIFY(g->cmdGo->isEnabled());
        g->GotoLine->click();
        QVERIFY(g->txtGo->isEnabled());
        // The box is empty again since clear(), and with the line option back that counts once
        // more.
        QVERIFY(!g->cmdGo->isEnabled());
        // An open dialog is only brought forward.
        g->GotoStart->click();
        QCOMPARE(open(), g);
        // The chosen option is still there, so the second command did not reset the dialog.
        QVERIFY(g->GotoStart->isChecked());
    }

    void lineNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("expected"); // the caret afterwards
        QTest::newRow("1") << "1" << 0;
        QTest::newRow("last line") << "3" << 10;
        // Numbers below 1 stand for the line that holds the caret. The caret is at 6, so it goes
        // to that line's start at 5.
        QTest::newRow("0 is the caret's line") << "0" << 5;
        QTest::newRow("a negative number is the caret's line") << "-2" << 5;
        QTest::newRow("2.5 rounds to line 3") << "2.5" << 10;
        QTest::newRow("1.5 rounds to line 1") << "1.5" << 0;
        QTest::newRow("3.5 rounds to line 3") << "3.5" << 10;
        QTest::newRow("spaces around") << " 2 " << 5;
        QTest::newRow("an exponent") << "2e0" << 5;
    }

    void lineNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(int, expected);
        frmGoTo *g = open();
        g->txtGo->setText(typed);
        // No message is expected, but one that did appear would be answered and recorded here
        // instead of holding up the test.
        ModalDriver answers({QStringLiteral("cmdOk")});
        g->cmdGo->click();
        QVERIFY(answers.seen().isEmpty());
        QCOMPARE(text()->SelStart(), expected);
        QCOMPARE(text()->SelLength(), 0);
        // Done: the dialog unloads.
        QTRY_VERIFY(!dialog());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: none
        QTest::addColumn<bool>("critical");
        QTest::newRow("one past the last line") << "4" << "Invalid line number!" << true;
        // The edge of the 32-bit range after 1 is taken off: 2147483648 gives 2147483647, which
        // still fits and is merely too large a line. One more, 2147483649, no longer fits and ends
        // without a message.
        QTest::newRow("far past the last line") << "2147483648" << "Invalid line number!" << true;
        QTest::newRow("letters") << "abc" << "You can only type numbers!!!" << false;
        QTest::newRow("a number then letters") << "2x" << "You can only type numbers!!!" << false;
        QTest::newRow("spaces only") << "   " << "You can only type numbers!!!" << false;
        QTest::newRow("past the 32-bit range") << "2147483649" << "" << false;
        QTest::newRow("far past the 32-bit range") << "1e300" << "" << false;
        QTest::newRow("far below the 32-bit range") << "-1e300" << "" << false;
    }

    void failures()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(bool, critical);
        frmGoTo *g = open();
        g->txtGo->setText(typed);
        // Both stay empty when no box appears, which is what the rows without a message compare
        // with.
        QString title, shown;
        bool criticalShown = false;
        ModalDriver driver;
        // Returning false says that the awaited box is not there yet. The texts are read before
        // the click, because the click closes the box.
        driver.then([&](QWidget *box) {
            auto *ok = box->findChild<QPushButton *>(QStringLiteral("cmdOk"));
            if (!ok || !ok->isVisible())
                return false;
            title = box->windowTitle();
            shown = box->findChild<QLabel *>(QStringLiteral("lblMsg"))->text();
            criticalShown = box->findChild<QLabel *>(QStringLiteral("imgCri"))->isVisible();
            ok->click();
            return true;
        });
        g->cmdGo->click();
        QCOMPARE(shown, message);
        if (!message.isEmpty()) {
            QCOMPARE(title, QStringLiteral("Quillora - Go To"));
            QCOMPARE(criticalShown, critical);
        }
        // The caret stays, the dialog stays open, nothing is logged.
        QCOMPARE(text()->SelStart(), 6);
        QCOMPARE(dialog(), g);
        QVERIFY(g->isVisible());
        QVERIFY(!QFile::exists(ErrorLog::logPath()));
    }

    void startAndEnd_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("expected");
        QTest::newRow("start") << "GotoStart" << 0;
        QTest::newRow("end") << "GoToEnd" << 15;
    }

    void startAndEnd()
    {
        QFETCH(QString, option);
        QFETCH(int, expected);
        frmGoTo *g = open();
        // As a line number this text would bring the "only type numbers" message, so the start and
        // end options must not read the box at all.
        g->txtGo->setText(QStringLiteral("whatever the box holds"));
        g->findChild<QRadioButton *>(option)->click();
        g->cmdGo->click();
        QCOMPARE(text()->SelStart(), expected);
        QTRY_VERIFY(!dialog());
    }

    void enterRunsGo()
    {
        frmGoTo *g = open();
        // The offscreen platform does not activate windows itself; the main window is active since start-up.
        QApplication::setActiveWindow(g);
        // Qt reports no focus widget until one of the application's windows is active, so the
        // check of the focus has to wait for this.
        QVERIFY(QTest::qWaitForWindowActive(g));
        QCOMPARE(QApplication::focusWidget(), g->txtGo);
        QTest::keyClicks(g->txtGo, QStringLiteral("3"));
        QTest::keyClick(g->txtGo, Qt::Key_Return);
        QCOMPARE(text()->SelStart(), 10);
        QTRY_VERIFY(!dialog());
    }

    void decimalSeparatorOfTheLocale()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        frmGoTo *g = open();
        g->txtGo->setText(QStringLiteral("2,5"));
        g->cmdGo->click();
        QCOMPARE(text()->SelStart(), 10);
    }

    void displayedLinesWithWordWrap()
    {
        QString paragraph;
        for (int i = 0; i < 200; ++i)
            paragraph += QStringLiteral("word%1 ").arg(i);
        text()->setText(paragraph + QStringLiteral("\r\nlast"));
        mdi->action("mnuViewMode1")->trigger();
        QTRY_VERIFY(text()->lineCountExact());
        // At least four lines, of which "last" takes one, so the first paragraph has three or more
        // and its third displayed line exists.
        QVERIFY(text()->LineCount() > 3);
        frmGoTo *g = open();
        g->txtGo->setText(QStringLiteral("3"));
        g->cmdGo->click();
        // The start of the third displayed line, inside the first paragraph, as the line panel numbers it.
        const int third = text()->LineIndex(2);
        QVERIFY(third > 0 && third < paragraph.size());
        QCOMPARE(text()->SelStart(), third);
        QCOMPARE(text()->LineFromChar(-1), 2);
        QTRY_COMPARE(mdi->SB->panelText(3), QStringLiteral("3"));
        // The last line is the second paragraph.
        g = open();
        g->txtGo->setText(QString::number(text()->LineCount()));
        g->cmdGo->click();
        // The 2 is the line break between the paragraphs.
        QCOMPARE(text()->SelStart(), int(paragraph.size()) + 2);
    }

    // A file of line groups (several lines in one block) numbers its lines as the file has them, with
    // wrap and without.
    void linesOfAGroupedFile()
    {
        QByteArray bytes;
        for (int i = 1; i <= 300; ++i)
            bytes += "line " + QByteArray::number(i) + "\r\n";
        TestEnv::writeFile(QStringLiteral("lines.txt"), bytes);
        // The setting is shared by the whole process, so the old value is put back as soon as the
        // file is loaded.
        const qsizetype before = PlainTextBuild::setGroupingLines(10);
        text()->LoadFile(QStringLiteral("lines.txt"), RichTextBox::TextFile);
        PlainTextBuild::setGroupingLines(before);
        // Makes sure that the file really was grouped: with a block for each line there would be
        // 301.
        QVERIFY(text()->document()->blockCount() < 30);
        const QString all = text()->Text();
        for (const char *mode : {"mnuViewMode0", "mnuViewMode1"}) {
            mdi->action(mode)->trigger();
            QTRY_VERIFY(text()->lineCountExact());
            // 300 line breaks make 301 lines, the last one empty.
            QCOMPARE(text()->LineCount(), 301);
            frmGoTo *g = open();
            g->txtGo->setText(QStringLiteral("137"));
            g->cmdGo->click();
            QCOMPARE(text()->SelStart(), int(all.indexOf(QStringLiteral("line 137\r\n"))));
            QTRY_COMPARE(mdi->SB->panelText(3), QStringLiteral("137"));
            // Puts the caret after the word "line", inside the line, so the panel has to find the
            // line around a position and not just a line start.
            text()->setSelStart(int(all.indexOf(QStringLiteral("line 250\r\n"))) + 4);
            QTRY_COMPARE(mdi->SB->panelText(3), QStringLiteral("250"));
        }
    }

    void withoutADocument()
    {
        frmGoTo *g = open();
        g->txtGo->setText(QStringLiteral("1"));
        closeAllDocuments();
        // Go ends quietly and the dialog stays.
        ModalDriver answers({QStringLiteral("cmdOk")});
        g->cmdGo->click();
        QVERIFY(answers.seen().isEmpty());
        QCOMPARE(dialog(), g);
        g->cmdClose->click();
        QTRY_VERIFY(!dialog());
        // The command itself is guarded.
        QAction *item = mdi->action("mnuSearchGoTo");
        // trigger() does nothing on a disabled action, so the item is enabled by hand to let the
        // call reach the command's own check.
        item->setEnabled(true);
        item->trigger();
        QCOMPARE(answers.seen().size(), 1);
        QCOMPARE(answers.seen().at(0).text, QStringLiteral("No open documents !"));
        QCOMPARE(answers.seen().at(0).title, QStringLiteral("Quillora"));
        QVERIFY(!dialog());
    }
};

QUILLORA_TEST_MAIN_WITH(QApplication, TstGoTo)
#include "tst_goto.moc"
