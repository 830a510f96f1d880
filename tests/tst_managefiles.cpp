/*
 * Drives the Manage Files window through its text boxes and buttons, then judges each copy, rename
 * and delete by what is left on disk. Each test gets a fresh window and its own scratch folder
 * from init(), and cleanup() takes both away. Questions and errors block inside the click that
 * raises them, so a ModalDriver holding the answers has to exist before that click. Tests of
 * refused or cancelled work snapshot the folder with treeOf() beforehand and compare afterwards,
 * so even a stray leftover fails them. The last test leaves this window aside and opens its own
 * from the main window.
 */
#include "EditorFixture.h"
#include "FileOperations.h"
#include "ModalDriver.h"
#include "TestEnv.h"
#include "frmManageFiles.h"
#include "frmMsgBox.h"
#include "qlCmDlg.h"

#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString read(const QString &path)
{
    return QString::fromUtf8(TestEnv::readFile(path));
}

// Every entry below folder, with "/" after folders and "-> target" after links, sorted.
QStringList treeOf(const QString &folder)
{
    QStringList entries;
    // Without FollowSymlinks, a link to a folder is listed but not entered. Hidden and System make
    // dot files and broken links count as differences too.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QString entry = QDir(folder).relativeFilePath(info.filePath());
        // Links are tested first because isDir() follows them. symLinkTarget() gives an absolute
        // path, which would differ between a tree and its copy, so only the last part is kept:
        // both show "link -> a.txt".
        if (info.isSymLink())
            entry += QStringLiteral(" -> ") + info.symLinkTarget().section(QLatin1Char('/'), -1);
        else if (info.isDir())
            entry += QLatin1Char('/');
        else
            entry += QLatin1Char('=') + read(info.filePath());
        entries << entry;
    }
    // QDirIterator promises no order, so two equal trees could compare unequal without the sort.
    entries.sort();
    return entries;
}

// What a copy may leave behind while it works: hidden names ending in ".quillora-XXXXXX".
QStringList stagingLeftIn(const QString &folder)
{
    QStringList left;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        if (name.contains(QLatin1String(".quillora-")))
            left << name;
    }
    return left;
}

} // namespace

// QObject has to be the first base, as moc requires. The fixture base supplies mdi, start() and
// stop(), which only the last test uses.
class TstManageFiles : public QObject, public EditorFixture
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> m_owner;
    // The form is given a reference to this object, so it has to outlive the form.
    std::unique_ptr<qlCmDlg> m_dialogs;
    // The window is a child of m_owner and could also go away by itself; the QPointer then turns
    // null, and the delete in cleanup() does no harm.
    QPointer<frmManageFiles> m_form;
    QString m_dir;

    QString path(const QString &name) const { return m_dir + QLatin1Char('/') + name; }
    // Creates the parent folders as needed, so "src/deep/er/b.txt" works in one call, and returns
    // the absolute path.
    QString make(const QString &name, const QByteArray &bytes)
    {
        const QString p = path(name);
        QDir().mkpath(QFileInfo(p).absolutePath());
        TestEnv::writeFile(p, bytes);
        return p;
    }

    frmManageFiles &form() { return *m_form; }

    // cmdDCopy is a toggle, so a second call in the same test may close the layout rather than
    // open it. That does not matter here: click() emits its signal on an enabled button even when
    // the button is hidden.
    void copy(const QString &from, const QString &to)
    {
        form().txtFrom->setText(from);
        form().txtTo->setText(to);
        form().cmdDCopy->click();
        form().cmdCopy->click();
    }

    void rename(const QString &from, const QString &to)
    {
        form().txtFrom->setText(from);
        form().txtTo->setText(to);
        form().cmdDRename->click();
        form().cmdRename->click();
    }

    void deleteNamed(const QString &name)
    {
        form().txtFileName->setText(name);
        form().cmdDelete->click();
    }

    // A file keeps its own name in the trash only while no other file of that name is there, which
    // is why cleanup() removes the whole trash after each test.
    static QString trashed(const QString &name)
    {
        return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files/") + name;
    }

private Q_SLOTS:
    // Qt Test runs this before every data row as well as every plain test, so rows share neither
    // window nor files.
    void init()
    {
        m_owner = std::make_unique<QWidget>();
        m_owner->resize(800, 600);
        m_owner->show();
        m_dialogs = std::make_unique<qlCmDlg>(m_owner.get());
        m_form = new frmManageFiles(m_owner.get(), *m_dialogs);
        m_form->show();
        // The scratch folder sits one level below the working folder, so a name wrongly resolved
        // against the working folder would miss it and the test would notice.
        m_dir = QDir::current().absoluteFilePath(QStringLiteral("m%1").arg(QRandomGenerator::global()->generate()));
        QVERIFY(QDir().mkpath(m_dir));
    }

    // The order matters: the form goes before the dialogs it refers to, and both go before the
    // owner widget. Deleting the form first also takes it off the owner's list of children, so it
    // is not deleted twice.
    void cleanup()
    {
        // Queued answers are static and would otherwise be used up by a dialog in a later test.
        qlCmDlg::clearAnswers();
        delete m_form;
        m_dialogs.reset();
        m_owner.reset();
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // Some tests take permissions away, and entries cannot be removed from a folder that is
        // not writable, so full access is given back before the removal.
        QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+rwx"), m_dir});
        QDir(m_dir).removeRecursively();
        QDir(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash")).removeRecursively();
    }

    void opensCollapsedAndCentred()
    {
        QCOMPARE(form().windowTitle(), QStringLiteral("Manage Files"));
        QVERIFY(!form().isModal());
        QVERIFY(!form().isExpanded());
        QVERIFY(!form().cmdCopy->isVisible() && !form().cmdRename->isVisible());
        QVERIFY(form().txtFileName->text().isEmpty() && form().txtFrom->text().isEmpty() && form().txtTo->text().isEmpty());
        QVERIFY(!(form().windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        const QPoint centre = m_owner->frameGeometry().center();
        // Allows for rounding when the sizes are halved: the horizontal and vertical offsets
        // together may come to 4 pixels, so 2 and 2 pass but 3 and 2 do not.
        QVERIFY((form().geometry().center() - centre).manhattanLength() <= 4);
    }

    // The arrow in a caption tells the state: "<-" on the toggle whose layout is open, "->" on one
    // that is closed. At most one layout is open at a time.
    void togglesGoByTheirCaption_data()
    {
        QTest::addColumn<QStringList>("clicks"); // C for the copy toggle, R for the rename toggle
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<QString>("copyCaption");
        QTest::addColumn<QString>("renameCaption");
        QTest::addColumn<bool>("copyShown");
        QTest::addColumn<bool>("renameShown");
        QTest::newRow("copy") << QStringList{"C"} << true << "&Copy <-" << "&Rename ->" << true << false;
        QTest::newRow("copy twice") << QStringList{"C", "C"} << false << "&Copy ->" << "&Rename ->" << false << false;
        QTest::newRow("rename") << QStringList{"R"} << true << "&Copy ->" << "&Rename <-" << false << true;
        QTest::newRow("rename twice") << QStringList{"R", "R"} << false << "&Copy ->" << "&Rename ->" << false << false;
        QTest::newRow("copy, then rename") << QStringList{"C", "R"} << true << "&Copy ->" << "&Rename <-" << false << true;
        QTest::newRow("rename, then copy") << QStringList{"R", "C"} << true << "&Copy <-" << "&Rename ->" << true << false;
        // C opens the copy layout, the first R switches straight to rename without collapsing, and
        // the second R finds its own layout open and collapses the window.
        QTest::newRow("copy, rename, rename") << QStringList{"C", "R", "R"} << false << "&Copy ->" << "&Rename ->" << false << false;
    }

    void togglesGoByTheirCaption()
    {
        QFETCH(QStringList, clicks);
        QFETCH(bool, expanded);
        QFETCH(QString, copyCaption);
        QFETCH(QString, renameCaption);
        QFETCH(bool, copyShown);
        QFETCH(bool, renameShown);
        // Lets pending layout work finish, so that the height taken next is the settled one. The
        // height checks at the end poll for the same reason, since a resize can arrive after the
        // click. With a collapsed height of 100, the expanded window has to pass 140.
        QCoreApplication::processEvents();
        const int collapsedHeight = form().height();
        for (const QString &c : clicks)
            (c == QLatin1String("C") ? form().cmdDCopy : form().cmdDRename)->click();
        QCOMPARE(form().isExpanded(), expanded);
        QCOMPARE(form().txtTo->isVisible(), expanded);
        QCOMPARE(form().cmdDCopy->text(), copyCaption);
        QCOMPARE(form().cmdDRename->text(), renameCaption);
        QCOMPARE(form().cmdCopy->isVisible(), copyShown);
        QCOMPARE(form().cmdRename->isVisible(), renameShown);
        // The window is as tall as what shows.
        if (expanded)
            QTRY_VERIFY(form().height() > collapsedHeight + 40);
        else
            QTRY_COMPARE(form().height(), collapsedHeight);
    }

    void theFileNameGoesToFromAfterEachKeyAndClick()
    {
        QTest::keyClicks(form().txtFileName, QStringLiteral("abc"));
        QCOMPARE(form().txtFrom->text(), QStringLiteral("abc"));
        QTest::keyClick(form().txtFileName, Qt::Key_Backspace);
        QCOMPARE(form().txtFrom->text(), QStringLiteral("ab"));
        // A key that types nothing copies nothing.
        form().txtFrom->setText(QStringLiteral("other"));
        // "other" is a marker: if it survives the key, nothing was copied over it. Left moves the
        // cursor without typing, so it has to survive.
        QTest::keyClick(form().txtFileName, Qt::Key_Left);
        QCOMPARE(form().txtFrom->text(), QStringLiteral("other"));
        // Return leaves the file name as it was but still copies it, unlike the arrow key.
        QTest::keyClick(form().txtFileName, Qt::Key_Return);
        QCOMPARE(form().txtFrom->text(), QStringLiteral("ab"));
        form().txtFrom->setText(QStringLiteral("other"));
        // Checked between press and release, so the copy has to happen on the press.
        QTest::mousePress(form().txtFileName, Qt::LeftButton);
        QCOMPARE(form().txtFrom->text(), QStringLiteral("ab"));
        QTest::mouseRelease(form().txtFileName, Qt::LeftButton);
    }

    void browseSetsTheDialogAndACancelChangesNothing()
    {
        form().txtFileName->setText(QStringLiteral("kept"));
        form().txtFrom->setText(QStringLiteral("kept too"));
        // An answer left at its defaults stands for Cancel.
        qlCmDlg::queueAnswer(qlCmDlg::Answer());
        form().cmdBrowse->click();
        QCOMPARE(form().txtFileName->text(), QStringLiteral("kept"));
        QCOMPARE(form().txtFrom->text(), QStringLiteral("kept too"));
        // The form works on the same dialog object the test holds, so what it set before opening
        // can still be read after the cancel.
        QCOMPARE(m_dialogs->DialogTitle(), QStringLiteral("Select File"));
        QCOMPARE(m_dialogs->Filter(), QStringLiteral("All Files (*.*)|*.*"));
        QVERIFY(m_dialogs->CancelError());

        const QString chosen = make(QStringLiteral("chosen.txt"), "x");
        qlCmDlg::Answer answer;
        answer.accepted = true;
        answer.files = QStringList{chosen};
        qlCmDlg::queueAnswer(answer);
        form().cmdBrowse->click();
        QCOMPARE(form().txtFileName->text(), chosen);
        QCOMPARE(form().txtFrom->text(), chosen);
    }

    void browseThroughTheRealDialog()
    {
        const QString chosen = make(QStringLiteral("real.txt"), "x");
        QString title;
        ModalDriver driver;
        // No answer is queued, so a real dialog opens and the click below does not return until
        // the driver has closed it. The title is taken inside the step, while the dialog still
        // exists.
        driver.then(typeIntoFileDialog(chosen, [&](QFileDialog *fd) { title = fd->windowTitle(); }));
        form().cmdBrowse->click();
        QVERIFY(driver.done());
        QCOMPARE(title, QStringLiteral("Select File"));
        QCOMPARE(form().txtFrom->text(), chosen);
    }

    void copyAsksBeforeReplacing_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("result");
        QTest::newRow("No keeps the file") << "cmdNo" << "old";
        QTest::newRow("Cancel keeps the file") << "cmdCancel" << "old";
        QTest::newRow("Yes replaces it") << "cmdYes" << "new";
    }

    void copyAsksBeforeReplacing()
    {
        QFETCH(QString, answer);
        QFETCH(QString, result);
        const QString from = make(QStringLiteral("from.txt"), "new");
        const QString to = make(QStringLiteral("to.txt"), "old");
        ModalDriver driver({answer});
        copy(from, to);
        QVERIFY(driver.done());
        // Exactly one question, whichever answer is given; a No must not lead to a second box.
        QCOMPARE(driver.seen().size(), 1);
        QVERIFY2(driver.seen().at(0).text.contains(QStringLiteral("already exists")), qPrintable(driver.seen().at(0).text));
        QCOMPARE(read(to), result);
        QCOMPARE(read(from), QStringLiteral("new"));
        QVERIFY(stagingLeftIn(m_dir).isEmpty());
    }

    void copyIntoAFolderAndAWholeFolder()
    {
        make(QStringLiteral("src/a.txt"), "a");
        make(QStringLiteral("src/.hidden"), "h");
        make(QStringLiteral("src/deep/er/b.txt"), "b");
        QVERIFY(QDir().mkpath(path(QStringLiteral("src/empty"))));
        // The target is relative, so the copied link points at the copied a.txt beside it.
        QVERIFY(QFile::link(QStringLiteral("a.txt"), path(QStringLiteral("src/link"))));
        // 0640 differs from the 0644 that a new file gets under the common umask 022, so a copy
        // that forgot the permissions would show.
        QVERIFY(::chmod(QFile::encodeName(path(QStringLiteral("src/a.txt"))).constData(), 0640) == 0);
        QVERIFY(QDir().mkpath(path(QStringLiteral("dest"))));

        // Has no answers to give; it is here so that seen() can prove at the end that none of
        // these copies asked anything.
        ModalDriver none;
        // Into an existing folder, under its own name; links stay links; permissions are kept.
        copy(path(QStringLiteral("src")), path(QStringLiteral("dest")));
        QCOMPARE(treeOf(path(QStringLiteral("dest/src"))), treeOf(path(QStringLiteral("src"))));
        QVERIFY(QFileInfo(path(QStringLiteral("dest/src/link"))).isSymLink());
        QCOMPARE(QFileInfo(path(QStringLiteral("dest/src/a.txt"))).permissions(),
                 QFileInfo(path(QStringLiteral("src/a.txt"))).permissions());
        // A file into a folder.
        copy(path(QStringLiteral("src/a.txt")), path(QStringLiteral("dest")));
        QCOMPARE(read(path(QStringLiteral("dest/a.txt"))), QStringLiteral("a"));
        // Names that take the whole 255 bytes a name may have, for a file and for a folder.
        const QString longName(255, QLatin1Char('l'));
        // The staging suffix ".quillora-XXXXXX" is 16 bytes, so adding it to this name would make
        // 271, over the limit of 255. The copy has to work without simply appending it to the full
        // name.
        copy(path(QStringLiteral("src/a.txt")), path(longName));
        QCOMPARE(read(path(longName)), QStringLiteral("a"));
        // This destination does not exist yet, so the folder takes the new name itself and "er"
        // lies directly below it, with no "deep" in between.
        copy(path(QStringLiteral("src/deep")), path(QStringLiteral("dest/") + longName));
        QCOMPARE(read(path(QStringLiteral("dest/") + longName + QStringLiteral("/er/b.txt"))), QStringLiteral("b"));
        QVERIFY(none.seen().isEmpty());
        QVERIFY(stagingLeftIn(m_dir).isEmpty());
    }

    void copyIntoAnExistingFolderAsksPerFile()
    {
        make(QStringLiteral("src/same.txt"), "new same");
        make(QStringLiteral("src/other.txt"), "new other");
        make(QStringLiteral("src/sub/fresh.txt"), "fresh");
        make(QStringLiteral("dest/src/same.txt"), "old same");
        make(QStringLiteral("dest/src/other.txt"), "old other");
        make(QStringLiteral("dest/src/mine.txt"), "mine");
        // Two answers for the two names found on both sides. fresh.txt and mine.txt each exist on
        // one side only and must raise no question.
        ModalDriver driver({QStringLiteral("cmdYes"), QStringLiteral("cmdNo")});
        copy(path(QStringLiteral("src")), path(QStringLiteral("dest")));
        QVERIFY(driver.done());
        // The order of the questions follows the folder's listing; one was replaced and one kept.
        const QStringList contents = treeOf(path(QStringLiteral("dest/src")));
        QVERIFY(contents.contains(QStringLiteral("mine.txt=mine")));
        QVERIFY(contents.contains(QStringLiteral("sub/fresh.txt=fresh")));
        // treeOf() writes "name=content", so "=new " matches the contents and never a file name.
        QCOMPARE(contents.filter(QStringLiteral("=new ")).size(), 1);
        QCOMPARE(contents.filter(QStringLiteral("=old ")).size(), 1);
        QVERIFY(stagingLeftIn(m_dir).isEmpty());
    }

    void copiesThatCannotBeDone_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("reason");
        QTest::newRow("onto itself") << "f.txt" << "f.txt" << "onto itself";
        // "." names the scratch folder, so the real destination is the f.txt inside it, which is
        // the source.
        QTest::newRow("onto itself through its folder") << "f.txt" << "." << "onto itself";
        QTest::newRow("a folder into itself") << "fold" << "fold/inner" << "into itself";
        QTest::newRow("a missing file") << "missing.txt" << "x.txt" << "No such file or directory";
        QTest::newRow("a wildcard is a name") << "*.txt" << "x.txt" << "No such file or directory";
        // dest2 is an existing folder, so the copy goes to dest2/fold. There "inner" is a file,
        // while the source has a folder of that name.
        QTest::newRow("a folder over a file") << "fold" << "dest2" << "is not a folder";
        QTest::newRow("into a missing folder") << "f.txt" << "nowhere/f.txt" << "No such file or directory";
        QTest::newRow("empty") << "" << "x.txt" << "Type the name";
    }

    void copiesThatCannotBeDone()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, reason);
        make(QStringLiteral("f.txt"), "f");
        make(QStringLiteral("fold/inner/keep"), "k");
        make(QStringLiteral("dest2/fold/inner"), "a file where the copy has a folder");
        const QStringList before = treeOf(m_dir);
        ModalDriver driver({QStringLiteral("cmdOk")});
        // An empty name is passed as it is: path() would turn it into the scratch folder with a
        // slash, which exists and would not test an empty box.
        copy(from.isEmpty() ? from : path(from), path(to));
        QVERIFY(driver.done());
        QCOMPARE(driver.seen().at(0).title, QStringLiteral("Quillora - Copy File"));
        QVERIFY2(driver.seen().at(0).text.contains(reason), qPrintable(driver.seen().at(0).text));
        QCOMPARE(treeOf(m_dir), before);
    }

    void aFailedCopyLeavesNothing()
    {
        // A process that ignores permissions, such as one run by root, could read the locked file,
        // and the copy would succeed.
        if (!TestEnv::permissionsApply())
            QFAIL("file permissions do not apply to this process");
        // These give the copy something to undo if it reaches them before the locked file.
        for (int i = 0; i < 20; ++i)
            make(QStringLiteral("src/f%1.txt").arg(i), "data");
        make(QStringLiteral("src/zz-locked.txt"), "secret");
        QVERIFY(::chmod(QFile::encodeName(path(QStringLiteral("src/zz-locked.txt"))).constData(), 0) == 0);
        ModalDriver driver({QStringLiteral("cmdOk")});
        copy(path(QStringLiteral("src")), path(QStringLiteral("copy")));
        QVERIFY(driver.done());
        QVERIFY2(driver.seen().at(0).text.contains(QStringLiteral("Permission denied")), qPrintable(driver.seen().at(0).text));
        // The new folder itself has to be gone, not merely emptied.
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("copy"))));
        QCOMPARE(stagingLeftIn(m_dir), QStringList());
    }

    void aCancelledCopyLeavesNothing_data()
    {
        QTest::addColumn<bool>("merge");
        QTest::newRow("new folder") << false;
        QTest::newRow("into an existing folder") << true;
    }

    void aCancelledCopyLeavesNothing()
    {
        QFETCH(bool, merge);
        // Enough files that the copy is still going when the first tick of the driver comes.
        for (int i = 0; i < 1500; ++i)
            make(QStringLiteral("src/f%1.txt").arg(i), QByteArray(1024, 'x'));
        // In this row the destination already has a file of its own, so undoing the copy by
        // deleting the whole destination would lose mine.txt and fail the comparison.
        if (merge)
            make(QStringLiteral("copy/mine.txt"), "mine");
        const QStringList before = treeOf(m_dir);
        bool cancelled = false;
        ModalDriver driver;
        // Accepts only a progress dialog and cancels it from inside the running copy. The flag
        // proves that the cancel really happened, since an unchanged tree alone would not.
        driver.then([&](QWidget *w) {
            auto *progress = qobject_cast<QProgressDialog *>(w);
            if (!progress)
                return false;
            STEP_VERIFY(progress->windowTitle() == QStringLiteral("Quillora - Copy File"));
            progress->cancel();
            cancelled = true;
            return true;
        });
        // Called directly, without the window's boxes and toggles; the form only serves as the
        // parent.
        modFileOperations::CopyFile(&form(), path(QStringLiteral("src")), path(QStringLiteral("copy")), 0);
        QVERIFY(driver.done());
        QVERIFY(cancelled);
        QCOMPARE(treeOf(m_dir), before);
    }

    void renameWithinItsFolder()
    {
        const QString from = make(QStringLiteral("old name.txt"), "text");
        make(QStringLiteral("taken.txt"), "taken");
        ModalDriver none;
        // The new name has no folder, so it has to land beside the source and not in the working
        // folder one level up.
        rename(from, QStringLiteral("new name.txt"));
        QVERIFY(!QFile::exists(from));
        QCOMPARE(read(path(QStringLiteral("new name.txt"))), QStringLiteral("text"));
        QVERIFY(none.seen().isEmpty());
    }

    void renamesThatCannotBeDone_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("reason");
        // Unlike a copy, a rename onto an existing name offers no replacement; it stops with a
        // message that has only OK to answer.
        QTest::newRow("to a taken name") << "a.txt" << "taken.txt" << "already exists";
        QTest::newRow("a missing file") << "missing.txt" << "b.txt" << "No such file or directory";
        QTest::newRow("a wildcard is a name") << "*.txt" << "b.txt" << "No such file or directory";
        QTest::newRow("into a missing folder") << "a.txt" << "nowhere/b.txt" << "No such file or directory";
    }

    void renamesThatCannotBeDone()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, reason);
        make(QStringLiteral("a.txt"), "a");
        make(QStringLiteral("taken.txt"), "taken");
        const QStringList before = treeOf(m_dir);
        ModalDriver driver({QStringLiteral("cmdOk")});
        // A plain name is passed as typed, to be taken relative to the source's folder; one with a
        // slash is made absolute first.
        rename(path(from), to.contains(QLatin1Char('/')) ? path(to) : to);
        QVERIFY(driver.done());
        QCOMPARE(driver.seen().at(0).title, QStringLiteral("Quillora - Rename File"));
        QVERIFY2(driver.seen().at(0).text.contains(reason), qPrintable(driver.seen().at(0).text));
        QCOMPARE(treeOf(m_dir), before);
    }

    void deleteGoesToTheTrashAfterAsking()
    {
        const QString name = make(QStringLiteral("bin me.txt"), "gone");
        const QString kept = make(QStringLiteral("keep me.txt"), "kept");
        // Delete from the Copy layout: the window collapses before the question shows.
        form().cmdDCopy->click();
        bool collapsedWhenAsked = false;
        QString captionWhenAsked;
        ModalDriver driver;
        // The window's state is read while the question is still open. After the click returns it
        // would no longer show what the user saw when asked.
        driver.then([&](QWidget *w) {
            auto *box = qobject_cast<frmMsgBox *>(w);
            if (!box)
                return false;
            collapsedWhenAsked = !form().isExpanded();
            captionWhenAsked = form().cmdDCopy->text();
            box->cmdYes->click();
            return true;
        });
        deleteNamed(name);
        QVERIFY(driver.done());
        QVERIFY(collapsedWhenAsked);
        QCOMPARE(captionWhenAsked, QStringLiteral("&Copy ->"));
        QVERIFY(!QFile::exists(name));
        QCOMPARE(read(trashed(QStringLiteral("bin me.txt"))), QStringLiteral("gone"));

        ModalDriver no({QStringLiteral("cmdNo")});
        deleteNamed(kept);
        QVERIFY(no.done());
        QVERIFY(QFile::exists(kept));
    }

    void withoutATrashDeletingForGoodIsAskedFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("No keeps it") << "cmdNo" << false;
        QTest::newRow("Yes deletes it") << "cmdYes" << true;
    }

    void withoutATrashDeletingForGoodIsAskedFirst()
    {
        QFETCH(QString, answer);
        QFETCH(bool, deleted);
        if (!TestEnv::permissionsApply())
            QFAIL("file permissions do not apply to this process");
        // A folder with a file two levels down, so deleting for good has to work through the whole
        // tree.
        make(QStringLiteral("folder/inner/a.txt"), "a");
        // No trash can be made where the trash of this volume lives.
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        // With write permission gone, nothing new can be created in the data folder. This works
        // only because cleanup() removed any earlier trash, so there is no existing one to use.
        QVERIFY(::chmod(dataHome.constData(), 0500) == 0);
        // Has to be registered before the delete. It also makes the warning required: the test
        // fails if it never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Unable to establish trash directory")));
        // The first Yes agrees to the ordinary delete; the row's answer goes to the second
        // question, about deleting permanently.
        ModalDriver driver({QStringLiteral("cmdYes"), answer});
        // The permissions are put back right after this call, before any check, because a failed
        // check returns at once and would leave the data folder locked for later tests.
        deleteNamed(path(QStringLiteral("folder")));
        ::chmod(dataHome.constData(), 0700);
        QVERIFY(driver.done());
        QCOMPARE(driver.seen().size(), 2);
        QVERIFY2(driver.seen().at(1).text.contains(QStringLiteral("permanently")), qPrintable(driver.seen().at(1).text));
        QCOMPARE(QFileInfo::exists(path(QStringLiteral("folder/inner/a.txt"))), !deleted);
        QCOMPARE(QFileInfo::exists(path(QStringLiteral("folder"))), !deleted);
        // Nothing was left in the working folder on the way.
        QVERIFY(!QFileInfo::exists(QStringLiteral("files")) && !QFileInfo::exists(QStringLiteral("info")));
    }

    void deletesThatCannotBeDone_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a missing file") << "missing.txt" << "No such file or directory";
        QTest::newRow("a wildcard is a name") << "*.txt" << "No such file or directory";
        QTest::newRow("empty") << "" << "Type the name";
    }

    void deletesThatCannotBeDone()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        make(QStringLiteral("a.txt"), "a");
        const QStringList before = treeOf(m_dir);
        ModalDriver driver({QStringLiteral("cmdOk")});
        // As with copying, an empty name skips path(), which would otherwise name the scratch
        // folder itself for deletion.
        deleteNamed(name.isEmpty() ? name : path(name));
        QVERIFY(driver.done());
        QCOMPARE(driver.seen().at(0).title, QStringLiteral("Quillora - Delete File"));
        QVERIFY2(driver.seen().at(0).text.contains(reason), qPrintable(driver.seen().at(0).text));
        QCOMPARE(treeOf(m_dir), before);
    }

    void theMainWindowOpensOneWindowOnF4()
    {
        start();
        QAction *manage = mdi->action("mnuFileManageFiles");
        QCOMPARE(manage->shortcut(), QKeySequence(Qt::Key_F4));
        manage->trigger();
        // Searches below the main window only, so the form that init() made under its own owner is
        // not counted.
        QList<frmManageFiles *> open = mdi->findChildren<frmManageFiles *>();
        QCOMPARE(open.size(), 1);
        QVERIFY(open.first()->isVisible());
        // A second trigger while the window is open must not add another.
        manage->trigger();
        QCOMPARE(mdi->findChildren<frmManageFiles *>().size(), 1);
        // Closed, it is gone; the next F4 makes a new one with empty boxes.
        open.first()->txtFileName->setText(QStringLiteral("typed"));
        open.first()->cmdClose->click();
        // Polled because the window may be deleted only when events run. From here the old pointer
        // in the list is stale, so the list is fetched again before its next use.
        QTRY_COMPARE(mdi->findChildren<frmManageFiles *>().size(), 0);
        manage->trigger();
        open = mdi->findChildren<frmManageFiles *>();
        QCOMPARE(open.size(), 1);
        QVERIFY(open.first()->txtFileName->text().isEmpty());
        stop();
    }
};

// The tests show widgets, so they need a QApplication. The moc output is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QUILLORA_TEST_MAIN_WITH(QApplication, TstManageFiles)
#include "tst_managefiles.moc"
