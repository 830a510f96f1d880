/*
 * Drives the editor's recent-file list and checks it in three places that must agree: the MRUList
 * strings, the eight menu items and the registry values Name1 to Name8. Tests begin with start()
 * from EditorFixture, which gives them mdi, and cleanup() ends them with stop(). Paths enter the
 * list through modMRU::SaveMRUFile or through the open and save dialogs, whose answers are queued
 * beforehand. Clicks go through the menu actions, and where one ends in a message box a
 * ModalDriver has to be waiting before the click.
 */
#include "EditorFixture.h"
#include "ErrorLog.h"
#include "ModalDriver.h"
#include "RichTextBox.h"
#include "TestEnv.h"
#include "frmDocument.h"
#include "frmMDI.h"
#include "frmSplash.h"
#include "modDocument.h"
#include "modMRU.h"
#include "modRegistry.h"
#include "qlCmDlg.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QtTest>

using modRegistry::Root;

namespace {

const QString kKey = QStringLiteral("Software\\Quillora\\MRUList");

// The default "<missing>" keeps a value that was never written apart from one stored as an empty
// string. allEightValuesAreAlwaysWritten rests on that difference.
QString stored(int slot)
{
    return modRegistry::GetStringValue(Root::HKEY_LOCAL_MACHINE, kKey, QStringLiteral("Name") + QString::number(slot),
                                       QStringLiteral("<missing>"));
}

} // namespace

// moc requires QObject to be the first of the base classes, so the fixture comes second.
class TstMRU : public QObject, public EditorFixture
{
    Q_OBJECT

private:


    // Creates a real file in the current directory and returns its absolute path. The tests that
    // open an entry need this; those that only look at the list use paths that need not exist.
    static QString file(const QString &name, const QByteArray &bytes = "x")
    {
        const QString path = QDir::current().absoluteFilePath(name);
        TestEnv::writeFile(path, bytes);
        return path;
    }

    // Slots count from 1 to 8. The temporary QByteArray lives until the whole expression ends, so
    // the pointer from constData() stays valid during the call.
    QAction *item(int slot) const
    {
        return mdi->action(("mnuFileMRUItem" + QByteArray::number(slot)).constData());
    }

    // The captions of the visible recent-file items, in menu order.
    QStringList shownItems() const
    {
        QStringList shown;
        for (int slot = 1; slot <= 8; ++slot)
            if (item(slot)->isVisible())
                shown << item(slot)->text();
        return shown;
    }

private Q_SLOTS:
    // Runs after every data row too, and also when a check has failed and left the test early.
    void cleanup()
    {
        stop();
    }

    void emptyListShowsOnlyThePlaceholder()
    {
        start();
        QVERIFY(mdi->MRUList.isEmpty());
        QVERIFY(shownItems().isEmpty());
        QAction *placeholder = mdi->action("mnuFileMRUTemp");
        QVERIFY(placeholder->isVisible());
        QVERIFY(!placeholder->isEnabled());
        QCOMPARE(placeholder->text(), QStringLiteral("--Recent Files--"));
    }

    void storedValuesAreReadAtStartUp()
    {
        // Written before the editor starts: short values and empty slots drop out, later entries move up.
        modRegistry::CreateKey(Root::HKEY_LOCAL_MACHINE, kKey);
        // Slots 2, 5, 6 and 7 are empty and slot 3 holds only two characters, so slots 1, 4 and 8
        // survive and become entries 1 to 3.
        const char *values[] = {"/a/one.txt", "", "ab", "/b/two & more.rtf", "", "", "", "/c/three"};
        for (int slot = 1; slot <= 8; ++slot)
            modRegistry::SetStringValue(Root::HKEY_LOCAL_MACHINE, kKey, QStringLiteral("Name") + QString::number(slot),
                                        QString::fromUtf8(values[slot - 1]));
        start();
        QCOMPARE(mdi->MRUList, (QStringList{"/a/one.txt", "/b/two & more.rtf", "/c/three"}));
        // A caption is the position and the bare file name. The ampersand is doubled because Qt
        // reads a single one as the mark of a shortcut letter; the item's data keeps the full path
        // as stored.
        QCOMPARE(shownItems(), (QStringList{"1. one.txt", "2. two && more.rtf", "3. three"}));
        QCOMPARE(item(2)->data().toString(), QStringLiteral("/b/two & more.rtf"));
        QVERIFY(!mdi->action("mnuFileMRUTemp")->isVisible());
    }

    void aNinthFilePushesTheOldestOut()
    {
        start();
        QStringList paths;
        for (int i = 1; i <= 9; ++i) {
            paths << QStringLiteral("/docs/file%1.txt").arg(i);
            modMRU::SaveMRUFile(*mdi, paths.last());
        }
        // paths counts from 0: paths.at(8) is file9, the newest, and paths.at(1) is file2, the
        // oldest of the eight that remain.
        QCOMPARE(mdi->MRUList.size(), 8);
        QCOMPARE(mdi->MRUList.first(), paths.at(8));
        QCOMPARE(stored(1), paths.at(8));
        // Name8 holds the eighth most recent; the first file is gone.
        QCOMPARE(stored(8), paths.at(1));
        QVERIFY(!mdi->MRUList.contains(paths.at(0)));
        QCOMPARE(shownItems().first(), QStringLiteral("1. file9.txt"));
        QCOMPARE(shownItems().last(), QStringLiteral("8. file2.txt"));
    }

    void allEightValuesAreAlwaysWritten()
    {
        start();
        modMRU::SaveMRUFile(*mdi, QStringLiteral("/only/one.txt"));
        QCOMPARE(stored(1), QStringLiteral("/only/one.txt"));
        // An empty string equals QString(), so this accepts a value stored as empty but fails on
        // "<missing>". Slots beyond the end of the list must therefore be written as well.
        for (int slot = 2; slot <= 8; ++slot)
            QCOMPARE(stored(slot), QString());
        QCOMPARE(shownItems(), QStringList{"1. one.txt"});
    }

    void aFileAlreadyListedMovesToTheTop_data()
    {
        QTest::addColumn<QString>("again");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("same path moves up") << "/d/a.txt" << QStringList{"/d/a.txt", "/d/c.txt", "/d/b.txt"};
        QTest::newRow("other case is another file")
            << "/d/A.txt" << QStringList{"/d/A.txt", "/d/c.txt", "/d/b.txt", "/d/a.txt"};
        QTest::newRow("a longer path is another file")
            << "/d/a.txt.bak" << QStringList{"/d/a.txt.bak", "/d/c.txt", "/d/b.txt", "/d/a.txt"};
    }

    void aFileAlreadyListedMovesToTheTop()
    {
        QFETCH(QString, again);
        QFETCH(QStringList, expected);
        start();
        // Each save goes to the top, so the list reads c, b, a before the last save. The first row
        // then stays at three entries, while the other two grow to four.
        for (const char *p : {"/d/a.txt", "/d/b.txt", "/d/c.txt"})
            modMRU::SaveMRUFile(*mdi, QString::fromLatin1(p));
        modMRU::SaveMRUFile(*mdi, again);
        QCOMPARE(mdi->MRUList, expected);
    }

    void longPathsAreKeptWhole()
    {
        start();
        QString path = QStringLiteral("/deep");
        // Starts with 5 characters and adds 26 each time: after 77 rounds the path has 2007, and
        // the file name brings it to 2013.
        while (path.size() < 2000)
            path += QStringLiteral("/a-folder-with-a-long-name");
        path += QStringLiteral("/x.txt");
        modMRU::SaveMRUFile(*mdi, path);
        modMRU::SaveMRUFile(*mdi, QStringLiteral("/other.txt"));
        // Saving the long path again must find the entry already there. If it had been cut short
        // anywhere, the comparison would fail and the list would hold three entries.
        modMRU::SaveMRUFile(*mdi, path);
        QCOMPARE(mdi->MRUList, (QStringList{path, "/other.txt"}));
        QCOMPARE(stored(1), path);
    }

    void clickOpensTheFileWithoutMovingIt()
    {
        start();
        const QString a = file(QStringLiteral("a.txt"), "alpha"), b = file(QStringLiteral("b.rtf"), "{\\rtf1 beta\\par}");
        modMRU::SaveMRUFile(*mdi, a);
        modMRU::SaveMRUFile(*mdi, b);
        QCOMPARE(mdi->MRUList, (QStringList{b, a}));
        // b was saved last, so it is item 1 and a is item 2. Both numbers stay right after the
        // first click only because opening from the menu leaves the order alone.
        item(1)->trigger();
        frmDocument *doc = mdi->activeDocument();
        QCOMPARE(doc->caption(), b);
        // The text without its RTF codes shows that the file was read as rich text, not as plain
        // characters.
        QCOMPARE(doc->rtfText->Text(), QStringLiteral("beta"));
        QVERIFY(!doc->bChanged);
        item(2)->trigger();
        QCOMPARE(mdi->activeDocument()->caption(), a);
        QCOMPARE(mdi->MRUList, (QStringList{b, a}));
        // One document is there after start(), and each of the two clicks adds a window.
        QCOMPARE(mdi->documents().size(), 3);
    }

    void clickOnAMissingFile_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("deleted file") << false;
        QTest::newRow("a folder now") << true;
    }

    void clickOnAMissingFile()
    {
        QFETCH(bool, folder);
        start();
        const QString path = file(QStringLiteral("soon-gone.txt"));
        modMRU::SaveMRUFile(*mdi, path);
        // Removed only after it was listed, so the entry outlives its file. In the second row a
        // folder takes over the same path, which exists but is still no file to open.
        QFile::remove(path);
        if (folder)
            QDir().mkpath(path);
        // Has to exist before the click, since the box waits for an answer.
        ModalDriver answers({QStringLiteral("cmdOk")});
        item(1)->trigger();
        QTRY_VERIFY(answers.done());
        QCOMPARE(answers.seen().first().text, QStringLiteral("File doesn't exists!"));
        QCOMPARE(answers.seen().first().title, QStringLiteral("Quillora - MRUItem"));
        QCOMPARE(mdi->documents().size(), 1);
        // A failed click leaves the entry in the list.
        QCOMPARE(mdi->MRUList, QStringList{path});
    }

    void clickOnAFileThatFailsToLoad()
    {
        start();
        // The name ends in .rtf but the content is no RTF, so the file is found and the failure
        // comes while loading it.
        const QString path = file(QStringLiteral("broken.rtf"), "not rtf at all");
        modMRU::SaveMRUFile(*mdi, path);
        ModalDriver answers({QStringLiteral("cmdOk")});
        item(1)->trigger();
        QTRY_VERIFY(answers.done());
        QVERIFY2(answers.seen().first().text.startsWith(
                     QStringLiteral("There was a error in : frmMDI\\mnuFileMRUItem_Click\nError # : 321")),
                 qPrintable(answers.seen().first().text));
        // The new window stays open, untitled.
        QCOMPARE(mdi->documents().size(), 2);
        QCOMPARE(mdi->activeDocument()->caption(), QStringLiteral("Document 2"));
    }

    void theListSurvivesARestart()
    {
        start();
        const QString a = file(QStringLiteral("first.txt")), b = file(QStringLiteral("second.txt"));
        // The dialog takes its answer from the queue, so the answer must be queued before the call
        // that opens it.
        qlCmDlg::Answer open;
        open.accepted = true;
        open.files = QStringList{a, b};
        qlCmDlg::queueAnswer(open);
        modDocument::OpenDocument(*mdi);
        // Save As adds too.
        const QString c = QDir::current().absoluteFilePath(QStringLiteral("third.txt"));
        qlCmDlg::Answer save;
        save.accepted = true;
        save.files = QStringList{c};
        qlCmDlg::queueAnswer(save);
        modDocument::SaveDocumentAs(*mdi, mdi->activeDocument());
        // The files were opened in the order a, b, so b stands above a, and the later Save As puts
        // c on top.
        QCOMPARE(mdi->MRUList, (QStringList{c, b, a}));
        // After this the list can only come from the stored values, so it checks both the writing
        // and the reading side.
        restart();
        QCOMPARE(mdi->MRUList, (QStringList{c, b, a}));
        QCOMPARE(shownItems(), (QStringList{"1. third.txt", "2. second.txt", "3. first.txt"}));
        QVERIFY(!mdi->action("mnuFileMRUTemp")->isVisible());
        item(3)->trigger();
        QCOMPARE(mdi->activeDocument()->caption(), a);
    }
};

QUILLORA_TEST_MAIN_WITH(QApplication, TstMRU)
#include "tst_mru.moc"
