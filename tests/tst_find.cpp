// Find and replace through the real dialog and menu commands: where searches start, the Find button's
// two captions, find and replace mode, Find Next's enabled state, the messages, Replace and Replace All,
// and every button without a document.
#include "ErrorLog.h"
#include "EditorFixture.h"
#include "ModalDriver.h"
#include "RichTextBox.h"
#include "TestEnv.h"
#include "frmDocument.h"
#include "frmFind.h"
#include "frmMDI.h"
#include "frmSplash.h"
#include "modRegistry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// Each test drives the running program: init() starts it and cleanup() stops it, once per test
// function or data row. The tests reach the dialog through dialog() or open(), work its public
// widgets, and read the outcome from text(), the buttons and the message boxes. text() follows the
// active document, so call it again after a document is opened or closed.
class TstFind : public QObject, public EditorFixture
{
    Q_OBJECT

private:
    // Looks the dialog up by object name on each call instead of keeping a pointer, since closing
    // destroys it. Null means that none is loaded; a dialog that is loaded but hidden is still
    // found.
    frmFind *dialog() const { return mdi->findChild<frmFind *>(QStringLiteral("frmFind")); }
    QAction *findNextItem() const { return mdi->action("mnuSearchFindNext"); }

    void select(int start, int length)
    {
        // The start goes first, because the length is counted from the current start: select(4, 3)
        // on "the cat sat" selects "cat".
        text()->setSelStart(start);
        text()->setSelLength(length);
    }

    // Opens the dialog with Search > Find... (or Replace...) and sets the search text.
    frmFind *open(const QString &what, const char *item = "mnuSearchFind")
    {
        // trigger() runs the command before it returns, so the lookup on the next line already
        // sees the dialog. If the command loads none, f stays null and is handed back to the
        // caller.
        mdi->action(item)->trigger();
        frmFind *f = dialog();
        if (f)
            f->cboFind->setEditText(what);
        return f;
    }

    // What a message box displayed, copied out while it was still open. If no box came the strings
    // stay empty, so a comparison with the expected title or text fails too.
    struct Shown
    {
        QString title;
        QString text;
        bool critical = false; // the error icon rather than the help icon
    };

    // Clicks a button expecting one message box, answered with OK; returns what it showed.
    Shown clickExpectingBox(QPushButton *button)
    {
        Shown shown;
        ModalDriver driver;
        // The step is queued before the click because the box is modal: click() does not return
        // until the box has been answered. For a window without a visible cmdOk the step does
        // nothing and returns false; it returns true once it has pressed OK.
        driver.then([&shown](QWidget *box) {
            auto *ok = box->findChild<QPushButton *>(QStringLiteral("cmdOk"));
            if (!ok || !ok->isVisible())
                return false;
            shown.title = box->windowTitle();
            shown.text = box->findChild<QLabel *>(QStringLiteral("lblMsg"))->text();
            shown.critical = box->findChild<QLabel *>(QStringLiteral("imgCri"))->isVisible();
            ok->click();
            return true;
        });
        button->click();
        // On failure QVERIFY2 expands to a plain return, which a function returning Shown cannot
        // contain, so it stands in a lambda. The failure is recorded, but this function goes on
        // and returns shown.
        [&] { QVERIFY2(driver.done(), "no message box came"); }();
        return shown;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and data row, and skips the test function if
    // the check fails. The tests may therefore use the active document at their start without
    // testing for null.
    void init()
    {
        start();
        QVERIFY(mdi->activeDocument());
    }

    void cleanup() { stop(); }

    void loadsInFindModeWithTheSelection_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("expected");
        // Offsets count from 0, so 4 and 3 give "cat". The second row is a bare caret at 2, where
        // the expected search text is empty and not the word around the caret.
        QTest::newRow("a word selected") << 4 << 3 << "cat";
        QTest::newRow("nothing selected") << 2 << 0 << "";
    }

    void loadsInFindModeWithTheSelection()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, expected);
        text()->setText(QStringLiteral("the cat sat"));
        select(start, length);
        mdi->action("mnuSearchFind")->trigger();
        frmFind *f = dialog();
        QVERIFY(f);
        QVERIFY(f->isVisible());
        QCOMPARE(f->cboFind->count(), 1);
        QCOMPARE(f->cboFind->itemText(0), expected);
        QCOMPARE(f->cboFind->currentText(), expected);
        QCOMPARE(f->cmdFind->text(), QStringLiteral("&Find"));
        QCOMPARE(f->cmdReplace->text(), QStringLiteral("&Replace..."));
        QVERIFY(f->cboReplace->isHidden() && f->lblReplace->isHidden() && f->cmdReplaceAll->isHidden());
        QVERIFY(!f->chkWholeWord->isChecked() && !f->chkMatchCase->isChecked() && !f->chkNoHighlight->isChecked());
        QVERIFY(f->cmdFind->isEnabled() && f->cmdReplace->isEnabled() && f->cmdReplaceAll->isEnabled());
        // Replace... stands below Cancel; in replace mode Replace moves up and Replace All takes its place.
        const int lowerSlot = f->cmdReplace->y();
        QVERIFY(lowerSlot > f->cmdCancel->y());
        // In find mode this click replaces nothing: it turns the dialog to replace mode, and the
        // caption loses its dots. From then on the same button does the replacing.
        f->cmdReplace->click();
        QCOMPARE(f->cmdReplace->text(), QStringLiteral("&Replace"));
        QVERIFY(f->cboReplace->isVisible() && f->lblReplace->isVisible() && f->cmdReplaceAll->isVisible());
        QTRY_VERIFY(f->cmdReplace->y() < f->cmdReplaceAll->y());
        QVERIFY(f->cmdReplace->y() > f->cmdCancel->y());
        // Opening it again shows it unchanged; the texts typed stay.
        f->cboFind->setEditText(QStringLiteral("typed"));
        mdi->action("mnuSearchFind")->trigger();
        // The same pointer: the command shows the dialog already loaded, with its mode and texts,
        // and does not fill it from the selection again.
        QCOMPARE(dialog(), f);
        QCOMPARE(f->cmdReplace->text(), QStringLiteral("&Replace"));
        QCOMPARE(f->cboFind->currentText(), QStringLiteral("typed"));
    }

    void replaceCommandOpensInReplaceMode()
    {
        frmFind *f = open(QString(), "mnuSearchReplace");
        QVERIFY(f && f->isVisible());
        QCOMPARE(f->cmdReplace->text(), QStringLiteral("&Replace"));
        QVERIFY(f->cboReplace->isVisible());
        // Cancel unloads it: the next opening is a fresh dialog in find mode.
        f->cmdCancel->click();
        // Runs the event loop until the old dialog is gone. Without the wait, open() could find
        // the dialog that is still closing, and the check for find mode would look at the wrong
        // object.
        QTRY_VERIFY(!dialog());
        f = open(QString());
        QCOMPARE(f->cmdReplace->text(), QStringLiteral("&Replace..."));
    }

    void firstSearchStartsAtTheTopWhateverTheCaret()
    {
        text()->setText(QStringLiteral("cat, dog and cat"));
        // Caret 6 lies inside "dog". A search from there would find the "cat" at 13; the expected
        // 0 shows that a first search begins at the top.
        select(6, 0);
        frmFind *f = open(QStringLiteral("cat"));
        f->cmdFind->click();
        QCOMPARE(text()->SelStart(), 0);
        QCOMPARE(text()->SelLength(), 3);
        QCOMPARE(f->cmdFind->text(), QStringLiteral("&Find Next"));
        QVERIFY(findNextItem()->isEnabled());
    }

    void twoOccurrencesThenNotFoundAndBackToTheTop()
    {
        // The line break counts as two characters: "a cat" takes 0 to 4 and \r\n takes 5 and 6, so
        // the second "cat" starts at 13.
        text()->setText(QStringLiteral("a cat\r\nand a cat"));
        QVERIFY(!findNextItem()->isEnabled()); // disabled when the main window is created
        frmFind *f = open(QStringLiteral("cat"));
        f->cmdFind->click();
        QCOMPARE(text()->SelStart(), 2);
        f->cmdFind->click();
        QCOMPARE(text()->SelStart(), 13);
        QCOMPARE(text()->SelLength(), 3);
        QVERIFY(findNextItem()->isEnabled());
        // The third search starts behind the last match and fails. A miss after a hit takes the
        // caption back to "&Find", switches off both replace buttons and Find Next, and makes the
        // next search a first one again, so the click after these checks lands on 2.
        const Shown seen = clickExpectingBox(f->cmdFind);
        QCOMPARE(seen.title, QStringLiteral("Quillora - Find"));
        QCOMPARE(seen.text, QStringLiteral("Text not found"));
        QVERIFY(!seen.critical);
        QCOMPARE(f->cmdFind->text(), QStringLiteral("&Find"));
        QVERIFY(!f->cmdReplace->isEnabled() && !f->cmdReplaceAll->isEnabled());
        QVERIFY(!findNextItem()->isEnabled());
        f->cmdFind->click();
        QCOMPARE(text()->SelStart(), 2);
        QVERIFY(f->cmdReplace->isEnabled() && f->cmdReplaceAll->isEnabled());
        QVERIFY(findNextItem()->isEnabled());
        // Closing the dialog leaves the command as it is.
        f->close();
        QTRY_VERIFY(!dialog());
        QVERIFY(findNextItem()->isEnabled());
    }

    void failedFirstSearchKeepsReplaceButtons()
    {
        text()->setText(QStringLiteral("nothing here"));
        frmFind *f = open(QStringLiteral("cat"));
        // The caption was still "&Find" when this search failed, and the replace buttons stay
        // enabled. It is a miss following a hit that switches them off, as in the test above.
        const Shown seen = clickExpectingBox(f->cmdFind);
        QCOMPARE(seen.title, QStringLiteral("Quillora - Find"));
        QCOMPARE(f->cmdFind->text(), QStringLiteral("&Find"));
        QVERIFY(f->cmdReplace->isEnabled() && f->cmdReplaceAll->isEnabled());
        QVERIFY(!findNextItem()->isEnabled());
    }

    void optionsAreReadAtEverySearch_data()
    {
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<int>("expected");
        // In "Cat category cat".
        QTest::newRow("none") << false << false << 0;
        // The words start at 0, 4 and 13. Match case skips "Cat" and takes the start of
        // "category"; whole word alone accepts "Cat" at 0; with both, 13 is left.
        QTest::newRow("match case") << false << true << 4;
        QTest::newRow("whole word") << true << false << 0;
        QTest::newRow("both") << true << true << 13;
    }

    void optionsAreReadAtEverySearch()
    {
        QFETCH(bool, wholeWord);
        QFETCH(bool, matchCase);
        QFETCH(int, expected);
        text()->setText(QStringLiteral("Cat category cat"));
        frmFind *f = open(QStringLiteral("cat"));
        // The boxes are set after the dialog was loaded, so the search has to read them at the
        // click.
        f->chkWholeWord->setChecked(wholeWord);
        f->chkMatchCase->setChecked(matchCase);
        f->cmdFind->click();
        QCOMPARE(text()->SelStart(), expected);
    }

    void noHighlightFindsTheSamePlaceAgain()
    {
        text()->setText(QStringLiteral("one cat, two cats"));
        select(1, 2);
        frmFind *f = open(QStringLiteral("cat"));
        f->chkNoHighlight->setChecked(true);
        f->cmdFind->click();
        QCOMPARE(f->cmdFind->text(), QStringLiteral("&Find Next"));
        QCOMPARE(text()->SelStart(), 1);
        QCOMPARE(text()->SelLength(), 2);
        // The selection did not move, so the next search starts from the same place and succeeds again.
        ModalDriver answers({QStringLiteral("cmdOk")});
        f->cmdFind->click();
        mdi->action("mnuSearchFindNext")->trigger();
        // The text holds "cat" twice, at 4 and 13, and the menu command above was the third
        // search. Had the searches moved on, it would have failed with a box, which the driver
        // would have answered and listed in seen().
        QVERIFY(answers.seen().isEmpty());
        QCOMPARE(text()->SelStart(), 1);
        QCOMPARE(f->cmdFind->text(), QStringLiteral("&Find Next"));
    }

    void enterInTheSearchBoxSearches()
    {
        text()->setText(QStringLiteral("x cat"));
        frmFind *f = open(QStringLiteral("cat"));
        f->activateWindow();
        // A widget gets the keyboard focus only in the active window, so the test waits for
        // activation before setFocus() and the Return key.
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->cboFind->setFocus();
        QTest::keyClick(f->cboFind, Qt::Key_Return);
        QCOMPARE(text()->SelStart(), 2);
        QCOMPARE(f->cmdFind->text(), QStringLiteral("&Find Next"));
    }

    void replaceWithAnEmptySelectionInsertsAtTheCaret()
    {
        text()->setText(QStringLiteral("x cat cat"));
        select(1, 0);
        frmFind *f = open(QStringLiteral("cat"), "mnuSearchReplace");
        f->cboReplace->setEditText(QStringLiteral("dog"));
        // One click does two things: it puts the replacement in place of the selection, then
        // selects the next match. With the caret at 1 nothing is selected, so "dog" is inserted
        // after "x" and the next "cat" is found at 5.
        f->cmdReplace->click();
        QCOMPARE(text()->Text(), QStringLiteral("xdog cat cat"));
        QCOMPARE(text()->SelStart(), 5);
        QCOMPARE(text()->SelLength(), 3);
        // Then the selected match is replaced and the next one selected, until none is left.
        f->cmdReplace->click();
        QCOMPARE(text()->Text(), QStringLiteral("xdog dog cat"));
        QCOMPARE(text()->SelStart(), 9);
        // The match at 9 is replaced first and the search for another one then fails, so the box
        // comes although the text has changed.
        const Shown seen = clickExpectingBox(f->cmdReplace);
        QCOMPARE(seen.title, QStringLiteral("Quillora - Replace"));
        QCOMPARE(seen.text, QStringLiteral("Text not found"));
        QCOMPARE(text()->Text(), QStringLiteral("xdog dog dog"));
        QCOMPARE(f->cmdFind->text(), QStringLiteral("&Find"));
        QVERIFY(!f->cmdReplace->isEnabled() && !f->cmdReplaceAll->isEnabled());
    }

    void replaceAll_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("with");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("count");
        // The replacement contains the search text. The count of 2 shows that inserted text is not
        // searched again; otherwise the replacing would not come to an end.
        QTest::newRow("a to aa") << "a a" << "a" << "aa" << "aa aa" << 2;
        QTest::newRow("ab to x") << "ababab" << "ab" << "x" << "xxx" << 3;
        QTest::newRow("across lines") << "cat\r\ncat" << "cat" << "dog" << "dog\r\ndog" << 2;
        QTest::newRow("no occurrence") << "abc" << "z" << "y" << "abc" << 0;
        QTest::newRow("empty search text") << "abc" << "" << "y" << "abc" << 0;
        QTest::newRow("longer than the text") << "abc" << "abcd" << "y" << "abc" << 0;
    }

    void replaceAll()
    {
        QFETCH(QString, before);
        QFETCH(QString, what);
        QFETCH(QString, with);
        QFETCH(QString, after);
        QFETCH(int, count);
        text()->setText(before);
        select(1, 0);
        frmFind *f = open(what, "mnuSearchReplace");
        f->cboReplace->setEditText(with);
        // A find first turns the caption to "Find Next", so that its return to "&Find" below is a
        // real change. The rows without a match skip this, since a search that fails brings a box
        // and no driver is there yet to answer it.
        if (count > 0) {
            f->cmdFind->click(); // "Find Next" from here on
            QCOMPARE(f->cmdFind->text(), QStringLiteral("&Find Next"));
        }
        ModalDriver answers({QStringLiteral("cmdOk")});
        f->cmdReplaceAll->click();
        QCOMPARE(text()->Text(), after);
        // No message comes when nothing was replaced. The driver is set up in both cases, so an
        // unexpected box is answered and counted instead of blocking the test.
        QCOMPARE(answers.seen().size(), count > 0 ? 1 : 0);
        if (count > 0) {
            QCOMPARE(answers.seen().at(0).title, QStringLiteral("Quillora - ReplaceAll"));
            QCOMPARE(answers.seen().at(0).text, QStringLiteral("The specified region has been searched. \n%1 replacements have been made.").arg(count));
        }
        QCOMPARE(f->cmdFind->text(), QStringLiteral("&Find"));
        QVERIFY(!f->cmdReplace->isEnabled() && !f->cmdReplaceAll->isEnabled());
        // One undo step takes it all back.
        if (count > 0) {
            mdi->action("mnuEditUndo")->trigger();
            QCOMPARE(text()->Text(), before);
        }
    }

    void replaceAllHasNoSixteenBitLimit()
    {
        QString before;
        // 40000 lines of four characters make 160000 characters: the number of replacements passes
        // 32767, and the positions pass 65535.
        for (int i = 0; i < 40000; ++i)
            before += QStringLiteral("ab\r\n");
        text()->setText(before);
        frmFind *f = open(QStringLiteral("b"), "mnuSearchReplace");
        f->cboReplace->setEditText(QStringLiteral("cd"));
        const Shown seen = clickExpectingBox(f->cmdReplaceAll);
        QCOMPARE(seen.text, QStringLiteral("The specified region has been searched. \n40000 replacements have been made."));
        QCOMPARE(text()->Text().count(QStringLiteral("acd\r\n")), 40000);
        // An error caught during the long replacement would have been written to this file, so it
        // must not exist.
        QVERIFY(!QFile::exists(ErrorLog::logPath()));
        mdi->action("mnuEditUndo")->trigger();
        QCOMPARE(text()->Text(), before);
    }

    void findNextAfterTheDialogWasClosed()
    {
        text()->setText(QStringLiteral("Dog cat dog DOG"));
        frmFind *f = open(QStringLiteral("cat"));
        f->chkMatchCase->setChecked(true);
        f->cmdFind->click();
        f->cmdCancel->click();
        QTRY_VERIFY(!dialog());
        QVERIFY(findNextItem()->isEnabled());
        // Loaded hidden: the selection is the search text and every option is off.
        select(0, 3);
        // With no dialog loaded the command loads one, takes the selected "Dog" as search text and
        // searches on from the selection: 8 is "dog" and 12 is "DOG". Both match because the match
        // case option set in the closed dialog is not carried over.
        findNextItem()->trigger();
        QVERIFY(dialog());
        QVERIFY(!dialog()->isVisible());
        QCOMPARE(dialog()->cboFind->currentText(), QStringLiteral("Dog"));
        QCOMPARE(text()->SelStart(), 8);
        findNextItem()->trigger();
        QCOMPARE(text()->SelStart(), 12);
        ModalDriver answers({QStringLiteral("cmdOk")});
        findNextItem()->trigger();
        QCOMPARE(answers.seen().size(), 1);
        QCOMPARE(answers.seen().at(0).title, QStringLiteral("Quillora - FindNext"));
        QCOMPARE(answers.seen().at(0).text, QStringLiteral("Text not found"));
        QVERIFY(!findNextItem()->isEnabled());
        QCOMPARE(dialog()->cmdFind->text(), QStringLiteral("&Find"));
        QVERIFY(!dialog()->cmdReplace->isEnabled());
        // Find... then shows the dialog that was loaded hidden, as it is.
        mdi->action("mnuSearchFind")->trigger();
        QVERIFY(dialog()->isVisible());
        QCOMPARE(dialog()->cboFind->currentText(), QStringLiteral("Dog"));
    }

    void findNextPastTheSixteenBitRange()
    {
        const QString filler(40000, u'x');
        // The first needle stands behind 40000 characters and a space, at 40001. The second
        // follows 40000 + 8 + 40000 characters and one more space, at 80009.
        text()->setText(filler + QStringLiteral(" needle ") + filler + QStringLiteral(" needle"));
        frmFind *f = open(QStringLiteral("needle"));
        f->cmdFind->click();
        QCOMPARE(text()->SelStart(), 40001);
        f->close();
        QTRY_VERIFY(!dialog());
        // The dialog is gone, so the search text comes from the selection, which is the needle
        // just found.
        findNextItem()->trigger();
        QCOMPARE(text()->SelStart(), 80009);
        QCOMPARE(text()->SelText(), QStringLiteral("needle"));
    }

    void withoutADocument_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("find") << "mnuSearchFind";
        QTest::newRow("find next") << "mnuSearchFindNext";
        QTest::newRow("replace") << "mnuSearchReplace";
    }

    void withoutADocument()
    {
        QFETCH(QString, item);
        closeAllDocuments();
        QAction *action = mdi->action(item.toLatin1().constData());
        // trigger() does nothing on a disabled action. Enabling it by force makes the command
        // itself run and report the missing document.
        action->setEnabled(true);
        ModalDriver answers({QStringLiteral("cmdOk")});
        action->trigger();
        QCOMPARE(answers.seen().size(), 1);
        QCOMPARE(answers.seen().at(0).text, QStringLiteral("No open documents !"));
        QCOMPARE(answers.seen().at(0).title, QStringLiteral("Quillora"));
        QVERIFY(!dialog());
    }

    void buttonsAfterTheLastDocumentClosed_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("source");
        QTest::newRow("find") << "cmdFind" << "frmFind\\cmdFind_Click";
        QTest::newRow("replace") << "cmdReplace" << "frmFind\\cmdReplace_Click";
        QTest::newRow("replace all") << "cmdReplaceAll" << "frmFind\\cmdReplaceAll_Click";
    }

    void buttonsAfterTheLastDocumentClosed()
    {
        QFETCH(QString, button);
        QFETCH(QString, source);
        text()->setText(QStringLiteral("cat"));
        frmFind *f = open(QStringLiteral("cat"), "mnuSearchReplace");
        // The dialog stays open after the last document is closed, so its buttons can still be
        // pressed. Each handler then reports error 91 in an error box.
        closeAllDocuments();
        const Shown seen = clickExpectingBox(f->findChild<QPushButton *>(button));
        QCOMPARE(seen.title, QStringLiteral("Quillora - ERROR"));
        QVERIFY(seen.critical);
        QVERIFY2(seen.text.contains(source + QStringLiteral("\nError # : 91\n")), qPrintable(seen.text));
        QVERIFY(TestEnv::readFile(ErrorLog::logPath()).contains(source.toUtf8()));
        // The handler ended there: nothing else changed.
        QCOMPARE(f->cmdFind->text(), QStringLiteral("&Find"));
        QVERIFY(f->cmdReplace->isEnabled());
    }

    // A closed document switches Find Next off with the other document commands; activating another
    // window switches the document commands on again, but not Find Next.
    void closingADocumentSwitchesFindNextOff()
    {
        text()->setText(QStringLiteral("a cat"));
        mdi->action("mnuFileNew")->trigger();
        QTRY_COMPARE(mdi->documents().size(), 2);
        text()->setText(QStringLiteral("another cat"));
        frmFind *f = open(QStringLiteral("cat"));
        f->cmdFind->click();
        QVERIFY(findNextItem()->isEnabled());
        // The text is emptied first and bChanged cleared last, so that closing brings no question
        // about saving, whatever the edit did to the flag.
        mdi->activeDocument()->rtfText->setText(QString());
        mdi->activeDocument()->bChanged = false;
        mdi->activeDocument()->close();
        QTRY_COMPARE(mdi->documents().size(), 1);
        // The remaining document has to be active before the checks, because its activation
        // switches the document commands on again.
        QTRY_VERIFY(mdi->activeDocument() == mdi->documents().at(0));
        QVERIFY(mdi->action("mnuSearchFind")->isEnabled());
        QVERIFY(!findNextItem()->isEnabled());
    }

    void eachButtonActsOnTheActiveDocument()
    {
        text()->setText(QStringLiteral("first cat"));
        frmFind *f = open(QStringLiteral("cat"), "mnuSearchReplace");
        f->cboReplace->setEditText(QStringLiteral("dog"));
        mdi->action("mnuFileNew")->trigger();
        QTRY_COMPARE(mdi->documents().size(), 2);
        // The dialog was opened over the first document. The new one must be active before the
        // click, since the button works on the document active at that moment.
        QTRY_VERIFY(mdi->activeDocument() == mdi->documents().at(1));
        text()->setText(QStringLiteral("second cat"));
        clickExpectingBox(f->cmdReplaceAll);
        QCOMPARE(text()->Text(), QStringLiteral("second dog"));
        QCOMPARE(mdi->documents().at(0)->rtfText->Text(), QStringLiteral("first cat"));
    }
};

QUILLORA_TEST_MAIN_WITH(QApplication, TstFind)
#include "tst_find.moc"
