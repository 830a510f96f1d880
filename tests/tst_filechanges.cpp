// An open file that another program changes or replaces: told when its window is next activated, and
// never overwritten by a save without asking.
#include "EditorFixture.h"
#include "ModalDriver.h"
#include "RichTextBox.h"
#include "TestEnv.h"
#include "frmDocument.h"
#include "frmMDI.h"
#include "modDocument.h"
#include "qlCmDlg.h"

#include <QAction>
#include <QMdiArea>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

namespace {

qlCmDlg::Answer chosen(const QString &file)
{
    qlCmDlg::Answer a;
    a.accepted = true;
    a.files = {file};
    return a;
}

QString changedText(const QString &path)
{
    return QStringLiteral("The file ") + path + QStringLiteral(" has been changed on disk since it was opened or saved here.\n");
}

// Time for the file system watcher's events to arrive and be handled.
void settle()
{
    QTest::qWait(200);
}

} // namespace

class TstFileChanges : public QObject, public EditorFixture
{
    Q_OBJECT

private:
    frmDocument *opened(const QString &path)
    {
        qlCmDlg::queueAnswer(chosen(path));
        modDocument::OpenDocument(*mdi);
        return mdi->activeDocument();
    }

    // Another program's write: in place, or a new file renamed over the old one as editors save.
    static void changeOutside(const QString &path, const QByteArray &bytes, bool byRename)
    {
        if (!byRename) {
            TestEnv::writeFile(path, bytes);
            return;
        }
        const QString other = path + QStringLiteral(".other~");
        TestEnv::writeFile(other, bytes);
        QCOMPARE(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
    }

private Q_SLOTS:
    void init()
    {
        start();
        QTRY_VERIFY(mdi->isActiveWindow());
    }
    void cleanup() { stop(); }

    void changeIsToldOnActivation_data()
    {
        QTest::addColumn<bool>("byRename");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<bool>("mainWindow");
        QTest::addColumn<QString>("answer");
        QTest::newRow("rewritten, Reload") << false << false << false << "cmdYes";
        QTest::newRow("replaced by a rename, Reload") << true << false << false << "cmdYes";
        QTest::newRow("edited, Reload") << false << true << false << "cmdYes";
        QTest::newRow("edited, Keep mine") << false << true << false << "cmdNo";
        QTest::newRow("unedited, Keep mine") << true << false << false << "cmdNo";
        QTest::newRow("main window activated, Reload") << true << false << true << "cmdYes";
    }

    // Changed while another window is active: nothing is said until its own window is activated, then the
    // user chooses; the same change is told once.
    void changeIsToldOnActivation()
    {
        QFETCH(bool, byRename);
        QFETCH(bool, edited);
        QFETCH(bool, mainWindow);
        QFETCH(QString, answer);
        const QString path = file(QStringLiteral("watched.txt"), "as loaded");
        frmDocument *doc = opened(path);
        if (edited)
            doc->rtfText->setText(QStringLiteral("mine"));
        const QString before = doc->rtfText->Text();
        frmDocument *other = mdi->documents().first();
        QVERIFY(other != doc);
        QWidget elsewhere;
        if (mainWindow) {
            // Another program's window has the focus.
            elsewhere.show();
            elsewhere.activateWindow();
            QTRY_VERIFY(!mdi->isActiveWindow());
        } else {
            mdi->mdiArea()->setActiveSubWindow(other);
        }

        ModalDriver answers({answer});
        changeOutside(path, "written by another program", byRename);
        settle();
        QVERIFY(answers.seen().isEmpty());
        if (mainWindow)
            mdi->activateWindow();
        else
            mdi->mdiArea()->setActiveSubWindow(doc);
        QTRY_VERIFY(answers.done());
        QCOMPARE(answers.seen().first().title, QStringLiteral("Quillora"));
        QCOMPARE(answers.seen().first().text,
                 changedText(path) + (edited ? QStringLiteral("Do you want to reload it and lose your changes ?")
                                             : QStringLiteral("Do you want to reload it ?")));
        if (answer == QLatin1String("cmdYes")) {
            QCOMPARE(doc->rtfText->Text(), QStringLiteral("written by another program"));
            QVERIFY(!doc->bChanged);
        } else {
            // Kept: the text differs from the file, so it counts as changed.
            QCOMPARE(doc->rtfText->Text(), before);
            QVERIFY(doc->bChanged);
        }
        QCOMPARE(TestEnv::readFile(path), QByteArray("written by another program"));

        // Told once: activating the main window and the document again asks nothing.
        ModalDriver again({QStringLiteral("cmdNo")});
        mdi->activateWindow();
        QTRY_VERIFY(mdi->isActiveWindow());
        mdi->mdiArea()->setActiveSubWindow(other);
        mdi->mdiArea()->setActiveSubWindow(doc);
        settle();
        QVERIFY(again.seen().isEmpty());
    }

    void keepMineThenSaveAsks_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("Save") << "mnuFileSave";
        QTest::newRow("Save All") << "mnuFileSaveAll";
        QTest::newRow("close prompt, Yes") << "mnuFileClose";
    }

    // Keep mine, then a save: asked before the other program's version is overwritten; No writes nothing.
    void keepMineThenSaveAsks()
    {
        QFETCH(QString, command);
        const QString path = file(QStringLiteral("kept.txt"), "as loaded");
        frmDocument *doc = opened(path);
        doc->rtfText->setText(QStringLiteral("mine"));
        frmDocument *other = mdi->documents().first();
        mdi->mdiArea()->setActiveSubWindow(other);
        changeOutside(path, "theirs", true);
        settle();
        {
            ModalDriver keep({QStringLiteral("cmdNo")});
            mdi->mdiArea()->setActiveSubWindow(doc);
            QTRY_VERIFY(keep.done());
        }
        const bool closing = command == QLatin1String("mnuFileClose");
        QStringList buttons;
        if (closing)
            buttons << QStringLiteral("cmdYes");
        ModalDriver refuse(buttons + QStringList{QStringLiteral("cmdNo")});
        mdi->action(command.toLatin1().constData())->trigger();
        QTRY_VERIFY(refuse.done());
        const ModalDriver::Seen asked = refuse.seen().last();
        QCOMPARE(asked.title, QStringLiteral("Quillora - Save"));
        QCOMPARE(asked.text, changedText(path) + QStringLiteral("Do you want to overwrite it ?"));
        QCOMPARE(TestEnv::readFile(path), QByteArray("theirs"));
        QVERIFY(mdi->documents().contains(doc));
        QVERIFY(doc->bChanged);
        QCOMPARE(doc->rtfText->Text(), QStringLiteral("mine"));

        mdi->mdiArea()->setActiveSubWindow(doc);
        ModalDriver agree(buttons + QStringList{QStringLiteral("cmdYes")});
        mdi->action(command.toLatin1().constData())->trigger();
        QTRY_VERIFY(agree.done());
        QCOMPARE(agree.seen().last().text, asked.text);
        QCOMPARE(TestEnv::readFile(path), QByteArray("mine"));
    }

    void ownSaveIsNotTold_data()
    {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("saved by a rename") << false;
        QTest::newRow("saved in place (two hard links)") << true;
    }

    // Our own save changes the file on disk without a word; the watch goes on after it, so a change made
    // while the window is active is told at once.
    void ownSaveIsNotTold()
    {
        QFETCH(bool, inPlace);
        const QString path = file(QStringLiteral("own.txt"), "as loaded");
        if (inPlace)
            QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(path + QStringLiteral(".link")).constData()), 0);
        frmDocument *doc = opened(path);
        ModalDriver answers({QStringLiteral("cmdYes")});
        doc->rtfText->setText(QStringLiteral("saved"));
        mdi->action("mnuFileSave")->trigger();
        QCOMPARE(TestEnv::readFile(path), QByteArray("saved"));
        settle();
        mdi->mdiArea()->setActiveSubWindow(mdi->documents().first());
        mdi->mdiArea()->setActiveSubWindow(doc);
        settle();
        QVERIFY(answers.seen().isEmpty());
        QVERIFY(!doc->bChanged);

        changeOutside(path, "changed while active", false);
        QTRY_VERIFY(answers.done());
        QCOMPARE(answers.seen().first().text, changedText(path) + QStringLiteral("Do you want to reload it ?"));
        QCOMPARE(doc->rtfText->Text(), QStringLiteral("changed while active"));
        QVERIFY(!doc->bChanged);
    }

    // Windows share one watcher: the file open twice stays watched when one of its windows closes.
    void fileOpenTwiceStaysWatched()
    {
        const QString path = file(QStringLiteral("twice.txt"), "as loaded");
        frmDocument *first = opened(path);
        frmDocument *second = opened(path);
        QVERIFY(first != second);
        first->close();
        QTRY_VERIFY(!mdi->documents().contains(first));
        mdi->mdiArea()->setActiveSubWindow(second);
        settle();
        ModalDriver answers({QStringLiteral("cmdYes")});
        changeOutside(path, "changed", false);
        QTRY_VERIFY(answers.done());
        QCOMPARE(second->rtfText->Text(), QStringLiteral("changed"));
    }
};

QUILLORA_TEST_MAIN_WITH(QApplication, TstFileChanges)
#include "tst_filechanges.moc"
