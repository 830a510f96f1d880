/*
 * Drives the Document Properties window of a running editor and compares its labels and check
 * boxes with the document behind it. init() starts the main window and cleanup() takes it down, so
 * a test begins with a fresh editor; it then sets the text or opens a file, calls properties() to
 * trigger the menu command, and reads the window it gets back. The window is a snapshot taken when
 * it opens. Text and status bar therefore have to be in their final state before properties()
 * runs, and a window still open has to be gone before new figures can be read.
 */
#include "PlainTextBuild.h"
#include "EditorFixture.h"
#include "ErrorLog.h"
#include "FileFacts.h"
#include "ModalDriver.h"
#include "RichTextBox.h"
#include "StatusBar.h"
#include "TestEnv.h"
#include "frmDocInfo.h"
#include "frmDocument.h"
#include "frmMDI.h"
#include "frmSplash.h"
#include "modDocument.h"
#include "modRegistry.h"
#include "qlCmDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TstDocInfo : public QObject, public EditorFixture
{
    Q_OBJECT

private:
    // The document the tool windows see, also while one of them has the focus.
    RichTextBox *text() const { return mdi->activeText(); }

    // Opens a file through the normal Open command. The answer to the file dialog is queued first,
    // so that OpenDocument finds it waiting and no user has to pick the path.
    frmDocument *opened(const QString &path)
    {
        qlCmDlg::Answer a;
        a.accepted = true;
        a.files = {path};
        qlCmDlg::queueAnswer(a);
        modDocument::OpenDocument(*mdi);
        return mdi->activeDocument();
    }

    // Document Properties as the user opens it, from the View menu.
    frmDocInfo *properties()
    {
        mdi->action("mnuViewDocumentProperties")->trigger();
        auto *dlg = mdi->findChild<frmDocInfo *>(QString(), Qt::FindDirectChildrenOnly);
        // A window that exists but is hidden also gives null, so a caller's QVERIFY(dlg) proves
        // both that it was created and that it is on screen.
        return dlg && dlg->isVisible() ? dlg : nullptr;
    }

    // Captions of the ticked boxes, in index order from 1 to 4. Callers compare whole lists, so
    // the order of the names matters as well as their presence.
    static QStringList checked(const frmDocInfo *dlg)
    {
        QStringList names;
        for (int i = 1; i <= 4; ++i)
            if (dlg->chkAttrib[i]->isChecked())
                names << dlg->chkAttrib[i]->text();
        return names;
    }

private Q_SLOTS:
    void init()
    {
        start();
        mdi->activateWindow();
        // The focus and key tests need an active window, so a test does not begin until the window
        // system has granted that.
        QVERIFY(QTest::qWaitForWindowActive(mdi.get()));
    }

    void cleanup()
    {
        stop();
        // Widgets may be deleted later from the event loop. Waiting here until no top-level widget
        // is left keeps one test's windows out of the next.
        QTRY_COMPARE(QApplication::topLevelWidgets().size(), 0);
    }

    void anUnsavedDocumentShowsTheRecordOfZeros()
    {
        text()->setText(QStringLiteral("one two"));
        frmDocInfo *dlg = properties();
        QVERIFY(dlg);
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Document Properties"));
        QCOMPARE(dlg->dFileName, QStringLiteral("Document 1"));
        QCOMPARE(dlg->lblName->text(), QStringLiteral("Document 1"));
        // Without a file there is no folder to show, so the location repeats the document's title.
        QCOMPARE(dlg->lblLocation->text(), QStringLiteral("Document 1"));
        QCOMPARE(dlg->lblSize->text(), QStringLiteral("0 bytes"));
        // A file time of zero is the start of 1601, where Windows file times begin to count. The
        // third label shows a date without a time of day.
        QCOMPARE(dlg->lblDate[0]->text(), QStringLiteral("1/1/1601 0:0:0"));
        QCOMPARE(dlg->lblDate[1]->text(), QStringLiteral("1/1/1601 0:0:0"));
        QCOMPARE(dlg->lblDate[2]->text(), QStringLiteral("1/1/1601"));
        QCOMPARE(checked(dlg), QStringList());
        QCOMPARE(dlg->lblWordCount->text(), QStringLiteral("2"));
        QCOMPARE(dlg->lblChr->text(), QStringLiteral("7"));
        QVERIFY(!dlg->Picture1->pixmap().isNull());
        // No override cursor, such as an hourglass, may be left on the application once the window
        // is up.
        QVERIFY(!QApplication::overrideCursor());
    }

    // A line break counts as two characters: "a b\nc d" gives 3 + 2 + 3 = 8. A count of zero is
    // shown as an empty label, not as "0", which is why "spaces only" expects no word figure but
    // three characters.
    void counts_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("characters");

        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("two spaces") << "one two  three" << "3" << "14";
        QTest::newRow("two lines of two") << "a b\nc d" << "4" << "8";
        QTest::newRow("a word and a line break") << "word\n" << "1" << "6";
        QTest::newRow("an empty line between") << "one\n\ntwo" << "3" << "10";
        QTest::newRow("spaces only") << "   " << "" << "3";
        // 1200 times "w " makes 1,200 words and 2,400 characters, enough to bring in the thousands
        // separator.
        QTest::newRow("grouped") << QStringLiteral("w ").repeated(1200) << "1,200" << "2,400";
        // Held in pieces, still one word.
        QTest::newRow("a word too long for the layout") << QString(20000, u'x') + QStringLiteral("\ny") << "2" << "20,003";
    }

    void counts()
    {
        QFETCH(QString, content);
        QFETCH(QString, words);
        QFETCH(QString, characters);
        // The expected figures contain commas, so the locale is fixed here and not taken from the
        // machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        text()->setText(content);
        // Brings the status bar up to date before the window opens, because the line figure is
        // compared with that panel.
        mdi->documents().constFirst()->ShowLineCount();
        frmDocInfo *dlg = properties();
        QVERIFY(dlg);
        QCOMPARE(dlg->lblWordCount->text(), words);
        QCOMPARE(dlg->lblChr->text(), characters);
        // The line count is the status bar's, as it stands.
        QCOMPARE(dlg->lblNLines->text(), mdi->SB->panelText(5));
        // Two empty strings would also compare equal, so the label must have some content.
        QVERIFY(!dlg->lblNLines->text().isEmpty());
    }

    // A file of line groups (several lines in one block) counts as a paragraph per line.
    void countsOfAGroupedFile()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        TestEnv::writeFile(QStringLiteral("lines.txt"), QByteArray("one two\r\n\r\n three\r\n").repeated(100));
        QStringList figures[2];
        for (const int grouped : {0, 1}) {
            // The setting is changed just for this load, and the old value goes back straight
            // afterwards so that later loads are not affected.
            const qsizetype before = PlainTextBuild::setGroupingLines(grouped ? 10 : -1);
            text()->LoadFile(QStringLiteral("lines.txt"), RichTextBox::TextFile);
            PlainTextBuild::setGroupingLines(before);
            // Proves that the two passes really build different documents: ungrouped there are at
            // least 100 blocks, grouped fewer. Without it the equal figures at the end would say
            // little.
            QCOMPARE(text()->document()->blockCount() < 100, grouped == 1);
            mdi->documents().constFirst()->ShowLineCount();
            frmDocInfo *dlg = properties();
            QVERIFY(dlg);
            figures[grouped] = {dlg->lblWordCount->text(), dlg->lblChr->text(), dlg->lblNLines->text()};
            dlg->close();
            // While the first window exists the menu command brings it back with its old figures,
            // so the second pass has to wait until it is deleted.
            QTRY_VERIFY(!mdi->findChild<frmDocInfo *>(QString(), Qt::FindDirectChildrenOnly));
        }
        QCOMPARE(figures[0].at(1), QStringLiteral("1,900"));
        QCOMPARE(figures[0].at(2), QStringLiteral("301"));
        QCOMPARE(figures[1], figures[0]);
    }

    void aSavedFileShowsItsFacts()
    {
        const QString path = file(QStringLiteral("facts.txt"), QByteArray(2048, 'x'));
        opened(path);
        frmDocInfo *dlg = properties();
        QVERIFY(dlg);
        QCOMPARE(dlg->lblName->text(), QStringLiteral("facts.txt"));
        QCOMPARE(dlg->lblLocation->text(), path);
        // 2048 bytes divided by 1024 gives 2.00 KB. The same bytes hold no space, so they count as
        // one word below.
        QCOMPARE(dlg->lblSize->text(), QStringLiteral("2.00 KB"));
        const QFileInfo info(path);
        QCOMPARE(dlg->lblDate[1]->text(), FileFacts::timeText(info.lastModified(), true));
        QCOMPARE(dlg->lblDate[2]->text(), FileFacts::timeText(info.lastRead(), false));
        // Where the file system keeps a birth time it is shown; otherwise the zero time.
        QCOMPARE(dlg->lblDate[0]->text(), FileFacts::timeText(info.birthTime(), true));
        QCOMPARE(dlg->lblWordCount->text(), QStringLiteral("1"));
        QCOMPARE(dlg->lblChr->text(), QStringLiteral("2,048"));
    }

    void aReadOnlyHiddenFilesBoxesAreForDisplayOnly()
    {
        // An account that ignores file permissions could still write to the file, and the Read
        // Only box would then have nothing to show.
        QVERIFY2(TestEnv::permissionsApply(), "file permissions must stop this test process");
        const QString path = file(QStringLiteral(".hidden-notes.txt"), "private");
        // Read permission for the owner alone makes the file read-only; the leading dot in its
        // name makes it hidden on Unix systems.
        QFile::setPermissions(path, QFileDevice::ReadOwner);
        opened(path);
        frmDocInfo *dlg = properties();
        QVERIFY(dlg);
        QCOMPARE(checked(dlg), (QStringList{"Hidden", "Read Only"}));

        // Tabbing into a box hands the focus on to Close; a click changes nothing.
        QTRY_VERIFY(dlg->isActiveWindow());
        dlg->chkAttrib[2]->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), dlg->cmdClose);
        QTest::mouseClick(dlg->chkAttrib[4], Qt::LeftButton);
        QTest::mouseClick(dlg->chkAttrib[1], Qt::LeftButton);
        // Space toggles an ordinary check box, so the keyboard is tried as well as the mouse.
        QTest::keyClick(dlg->chkAttrib[3], Qt::Key_Space);
        QCOMPARE(checked(dlg), (QStringList{"Hidden", "Read Only"}));
        QCOMPARE(QApplication::focusWidget(), dlg->cmdClose);
    }

    void aFileDeletedSinceOpeningShowsZerosWithoutError()
    {
        const QString path = file(QStringLiteral("gone.txt"), "soon gone");
        opened(path);
        QFile::remove(path);
        // Would press OK on a message box if one came up, so a failure shows in seen() and does
        // not hang the test.
        ModalDriver answers({QStringLiteral("cmdOk")});
        frmDocInfo *dlg = properties();
        QVERIFY(dlg);
        QVERIFY(answers.seen().isEmpty());
        QVERIFY(!QFile::exists(ErrorLog::logPath()));
        QCOMPARE(dlg->lblName->text(), QStringLiteral("gone.txt"));
        QCOMPARE(dlg->lblSize->text(), QStringLiteral("0 bytes"));
        QCOMPARE(dlg->lblDate[1]->text(), QStringLiteral("1/1/1601 0:0:0"));
        // The words are counted in the open document, so they survive the loss of the file.
        QCOMPARE(dlg->lblWordCount->text(), QStringLiteral("2"));
    }

    // The second request returns the same window, not a copy, and its word count stays at 1
    // although the text now has three words.
    void askedAgainItComesForwardWithItsOldValues()
    {
        text()->setText(QStringLiteral("one"));
        frmDocInfo *first = properties();
        QVERIFY(first);
        text()->setText(QStringLiteral("one two three"));
        QCOMPARE(properties(), first);
        QCOMPARE(mdi->findChildren<frmDocInfo *>().size(), 1);
        QCOMPARE(first->lblWordCount->text(), QStringLiteral("1"));
    }

    void escapeAndCloseEndIt_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("Close") << false;
    }

    void escapeAndCloseEndIt()
    {
        QFETCH(bool, escape);
        // QPointer turns null when the window is destroyed, so the wait below checks for deletion
        // and not merely for hiding.
        QPointer<frmDocInfo> dlg = properties();
        QVERIFY(dlg);
        QCOMPARE(dlg->cmdClose->text(), QStringLiteral("&Close"));
        if (escape)
            QTest::keyClick(dlg, Qt::Key_Escape);
        else
            QTest::mouseClick(dlg->cmdClose, Qt::LeftButton);
        QTRY_VERIFY(!dlg);
        // A new opening takes a new snapshot.
        text()->setText(QStringLiteral("a b c"));
        QVERIFY(properties());
        // This second call finds the window opened one line above and reads that same snapshot.
        QCOMPARE(properties()->lblWordCount->text(), QStringLiteral("3"));
    }

    void theShortcutIsShiftF3()
    {
        QCOMPARE(mdi->action("mnuViewDocumentProperties")->shortcut(), QKeySequence(QStringLiteral("Shift+F3")));
        // The key goes to the text box, which shows that the shortcut works while the document has
        // the focus.
        QTest::keyClick(text(), Qt::Key_F3, Qt::ShiftModifier);
        QTRY_VERIFY(mdi->findChild<frmDocInfo *>());
    }
};

QUILLORA_TEST_MAIN_WITH(QApplication, TstDocInfo)
#include "tst_docinfo.moc"
