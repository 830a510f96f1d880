/*
 * Tests qlCmDlg, which shows Qt's file, font, colour, page setup and print dialogs and keeps what
 * the user chose. Some tests queue an Answer, which the next Show call takes in place of a dialog.
 * Others let the real dialog open and give a ModalDriver the steps that work it, because the Show
 * call does not return until the dialog is closed. So answers and steps have to be in place before
 * the Show call, and driver.done() is checked after it. The answer queue is static and outlives a
 * single qlCmDlg object, so cleanup empties it between tests.
 */
#include "AppError.h"
#include "TestEnv.h"
#include "qlCmDlg.h"
#include "ModalDriver.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QListView>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSignalSpy>
#include <QtTest>

using Answer = qlCmDlg::Answer;

namespace {

// The number of the AppError that the call throws, 0 when it returns.
template<typename F>
int errorOf(F &&call)
{
    try {
        // Only AppError is turned into a number. Another kind of exception passes through, so an
        // unexpected failure is not mistaken for a tested error.
        call();
    } catch (const AppError &e) {
        return e.number();
    }
    return 0;
}

// Stands for a user who pressed OK with these files chosen. Fields other than accepted and files
// keep the defaults of Answer, so the same helper serves open and save.
Answer accepted(QStringList files)
{
    Answer a;
    a.accepted = true;
    a.files = std::move(files);
    return a;
}

// Relies on a default-constructed Answer counting as not accepted. If that default changed, the
// cancel tests would no longer cancel anything.
Answer cancelledAnswer()
{
    return Answer();
}

// Without an installed printer, Page Setup works on a PDF printer, and Qt notes on every opening that its
// dialog is meant for native printers: a note about the machine, not a fault.
void expectPageSetupNote()
{
    // QTest fails a test whose ignored message never arrives, so the note is announced only on a
    // machine that will produce it. One call covers one message, so it has to be repeated before
    // each opening of the dialog.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        QTest::ignoreMessage(QtWarningMsg, "QPageSetupDialog: Cannot be used on non-native printers");
}

} // namespace

// Each private slot is a test, and a slot ending in _data supplies the rows for the slot of the
// same name. init and cleanup run around each row, so no row sees the properties, file list or
// printer choice of the one before.
class TstCmDlg : public QObject
{
    Q_OBJECT

private:
    // Declared before dlg, so that implicit destruction, which runs in reverse order, also removes
    // dlg before the widget it was built on.
    std::unique_ptr<QWidget> host;
    std::unique_ptr<qlCmDlg> dlg;

    // Creates the file in the current directory and returns its absolute path, the form in which
    // cFileName() is expected to report it. The file has to exist where a real dialog is to open
    // it or ask about overwriting it.
    QString file(const QString &name, const QByteArray &bytes = "x")
    {
        const QString path = QDir::current().absoluteFilePath(name);
        TestEnv::writeFile(path, bytes);
        return path;
    }

private Q_SLOTS:
    void init()
    {
        host = std::make_unique<QWidget>();
        host->resize(400, 300);
        host->show();
        dlg = std::make_unique<qlCmDlg>(host.get());
    }

    void cleanup()
    {
        // Runs after a failed check too. An answer left in the queue, as in the rows of
        // defaultFilenameLongerThanTheBuffer that expect error 5, would otherwise be taken by the
        // next test's Show call.
        qlCmDlg::clearAnswers();
        dlg.reset();
        host.reset();
        // Keeps the event loop running until no modal window is left, since a leftover one could
        // be taken for the dialog the next test is waiting for.
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    void startValues()
    {
        QCOMPARE(dlg->CancelError(), false);
        QCOMPARE(dlg->MultiSelect(), false);
        QCOMPARE(dlg->DefaultFilename(), QString());
        QCOMPARE(dlg->DialogTitle(), QString());
        QCOMPARE(dlg->InitialDir(), QString());
        QCOMPARE(dlg->Filter(), QString());
        // Filters are counted from 1, so the start value selects the first one.
        QCOMPARE(dlg->FilterIndex(), qint16(1));
        QCOMPARE(dlg->FontName, QStringLiteral("Arial"));
        QCOMPARE(dlg->FontSize, qint16(10));
        QCOMPARE(dlg->FontColor, 0u);
        QVERIFY(!dlg->FontBold && !dlg->FontItalic && !dlg->FontUnderline && !dlg->FontStrikeThru);
        // No list before the first accepted file dialog: reading an item fails.
        QCOMPARE(dlg->FileCount(), 0);
        // Error 91 means there is no list at all. An index outside an existing list gives 5
        // instead, as openMultipleThroughTheRealDialog checks.
        QCOMPARE(errorOf([&] { dlg->cFileName(1); }), 91);
        QCOMPARE(errorOf([&] { dlg->cFileTitle(1); }), 91);
    }

    // Comparing the whole list of names checks three things at once: each setter announces its own
    // property, does so once, and does so before the next setter runs.
    void settingADialogPropertyAnnouncesIt()
    {
        QSignalSpy spy(dlg.get(), &qlCmDlg::PropertyChanged);
        dlg->setCancelError(true);
        dlg->setMultiSelect(true);
        dlg->setDefaultFilename(QStringLiteral("a"));
        dlg->setDialogTitle(QStringLiteral("t"));
        dlg->setInitialDir(QStringLiteral("/"));
        dlg->setFilter(QStringLiteral("A|*.a|"));
        dlg->setFilterIndex(2);
        // FontName is a plain field, so assigning it announces nothing. It must be absent from the
        // expected names.
        dlg->FontName = QStringLiteral("Courier");
        QStringList names;
        for (const QList<QVariant> &args : spy)
            names << args.at(0).toString();
        QCOMPARE(names, (QStringList{"CancelError", "MultiSelect", "DefaultFilename", "DialogTitle", "InitialDir",
                                     "Filter", "FilterIndex"}));
    }

    void savedPropertiesLeaveDefaultsOut()
    {
        QCOMPARE(dlg->WriteProperties(), QVariantMap());
        dlg->setMultiSelect(true);
        dlg->setFilterIndex(3);
        dlg->setDialogTitle(QStringLiteral("Save As"));
        const QVariantMap saved = dlg->WriteProperties();
        // QVariantMap keeps its keys sorted, so they come out alphabetically and not in the order
        // of the setters above.
        QCOMPARE(saved.keys(), (QStringList{"DialogTitle", "FilterIndex", "MultiSelect"}));

        qlCmDlg restored(host.get());
        // These two get values other than their defaults, and neither is in the saved map. Reading
        // must therefore reset them, not merely leave them alone.
        restored.setCancelError(true);
        restored.setFilter(QStringLiteral("A|*.a|"));
        // Created after the two setters, so it records only what ReadProperties announces, which
        // must be nothing.
        QSignalSpy spy(&restored, &qlCmDlg::PropertyChanged);
        restored.ReadProperties(saved);
        QVERIFY(spy.isEmpty());
        QCOMPARE(restored.DialogTitle(), QStringLiteral("Save As"));
        QCOMPARE(restored.FilterIndex(), qint16(3));
        QVERIFY(restored.MultiSelect());
        // Missing names read as their defaults.
        QVERIFY(!restored.CancelError());
        QCOMPARE(restored.Filter(), QString());
    }

    // A filter string is a row of description|pattern pairs. Each pair becomes one Qt filter: the
    // description unchanged, then its patterns in parentheses. Parentheses already in the
    // description stay, which is why "Text Files (*.txt)" ends up with two groups. The pattern
    // "*.*" becomes "*".
    void filterConversion_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("document filter") << QStringLiteral(
            "Text Files (*.txt)|*.txt|RichText Files (*.rtf)|*.rtf|Log Files (*.log)|*.log|Batch Files (*.bat)|*.bat|"
            "INI Files (*.ini)|*.ini|All Files (*.*)|*.*|")
                                         << QStringList{"Text Files (*.txt) (*.txt)", "RichText Files (*.rtf) (*.rtf)",
                                                        "Log Files (*.log) (*.log)", "Batch Files (*.bat) (*.bat)",
                                                        "INI Files (*.ini) (*.ini)", "All Files (*.*) (*)"};
        // The closing bar is optional: with or without it, the last pair counts.
        QTest::newRow("no final bar") << QStringLiteral("All Files (*.*)|*.*") << QStringList{"All Files (*.*) (*)"};
        // Semicolons between patterns turn into spaces, but those inside the description are kept.
        QTest::newRow("several patterns")
            << QStringLiteral("Bitmaps (*.bmp;*.dib)|*.bmp;*.dib|GIF Images (*.gif)|*.gif|")
            << QStringList{"Bitmaps (*.bmp;*.dib) (*.bmp *.dib)", "GIF Images (*.gif) (*.gif)"};
        // An empty filter gives an empty list, not a list holding one empty filter.
        QTest::newRow("empty") << QString() << QStringList();
        // "Lonely" has no pattern after it and is dropped, while the complete pair before it is
        // kept.
        QTest::newRow("description without pattern") << QStringLiteral("Text|*.txt|Lonely|")
                                                      << QStringList{"Text (*.txt)"};
    }

    void filterConversion()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(qlCmDlg::qtNameFilters(filter), expected);
    }

    // "*.*" lists every file, with or without a dot; the dialog shows the description alone.
    void allFilesFilterListsNamesWithoutDot()
    {
        // README has no dot in its name, so it would be missing if "*.*" were taken literally.
        // a.txt matches either way.
        const QString dir = QDir::current().absoluteFilePath(QStringLiteral("allfiles"));
        QDir().mkpath(dir);
        TestEnv::writeFile(dir + QStringLiteral("/README"), "r");
        TestEnv::writeFile(dir + QStringLiteral("/a.txt"), "a");
        dlg->setFilter(QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*"));
        dlg->setFilterIndex(2);
        dlg->setInitialDir(dir);
        QStringList shownFilters;
        bool listedReadme = false;
        ModalDriver driver;
        // A step returns false for "not ready yet" and is tried again; true ends it. It may
        // therefore run several times and must not leave half-done work behind.
        driver.then([&](QWidget *w) {
            auto *fd = qobject_cast<QFileDialog *>(w);
            if (!fd)
                return false;
            auto *combo = fd->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            auto *view = fd->findChild<QListView *>(QStringLiteral("listView"));
            if (!combo || !view || !view->model())
                return false;
            // Collected in a local list and then assigned, so that repeated tries do not add the
            // same filters again.
            QStringList shown;
            for (int i = 0; i < combo->count(); ++i)
                shown << combo->itemText(i);
            shownFilters = shown;
            // The folder is read in the background: wait until README is listed.
            const QModelIndexList hits = view->model()->match(view->rootIndex().isValid()
                                                                  ? view->model()->index(0, 0, view->rootIndex())
                                                                  : view->model()->index(0, 0),
                                                              Qt::DisplayRole, QStringLiteral("README"), 1,
                                                              Qt::MatchExactly);
            // The search began at the first row under the view's root and stops at one exact hit.
            // No hit means the folder has not been read far enough yet.
            if (hits.isEmpty())
                return false;
            listedReadme = true;
            // CancelError is off by default, so ShowOpen returns normally after this and errorOf
            // gives 0.
            fd->reject();
            return true;
        });
        QCOMPARE(errorOf([&] { dlg->ShowOpen(); }), 0);
        QVERIFY(driver.done());
        QVERIFY(listedReadme);
        QCOMPARE(shownFilters, (QStringList{"Text Files (*.txt)", "All Files (*.*)"}));
    }

    void openMultipleThroughTheRealDialog()
    {
        const QString a = file(QStringLiteral("a.txt")), b = file(QStringLiteral("b.txt")),
                      c = file(QStringLiteral("c.txt"));
        dlg->setMultiSelect(true);
        dlg->setCancelError(true);
        // The dialog would otherwise open in the folder it last showed.
        dlg->setInitialDir(QDir::currentPath());
        dlg->setDialogTitle(QStringLiteral("Select file(s) to open"));
        dlg->setFilter(QStringLiteral("Text Files (*.txt)|*.txt|RichText Files (*.rtf)|*.rtf|All Files (*.*)|*.*|"));
        // Counting from 1, the third pair is "All Files (*.*)", which the dialog must report as
        // selected.
        dlg->setFilterIndex(3);
        QString title, selectedFilter;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        ModalDriver driver;
        // Quotes separate the names, so one line of input selects three files. The callback reads
        // the dialog's state while it is open, because after ShowOpen only the results in dlg
        // remain.
        driver.then(typeIntoFileDialog(QStringLiteral("\"a.txt\" \"b.txt\" \"c.txt\""), [&](QFileDialog *fd) {
            title = fd->windowTitle();
            mode = fd->fileMode();
            selectedFilter = fd->selectedNameFilter();
        }));
        QCOMPARE(errorOf([&] { dlg->ShowOpen(); }), 0);
        QVERIFY(driver.done());
        QCOMPARE(title, QStringLiteral("Select file(s) to open"));
        QCOMPARE(mode, QFileDialog::ExistingFiles);
        QCOMPARE(selectedFilter, QStringLiteral("All Files (*.*)"));
        QCOMPARE(dlg->FileCount(), 3);
        // Items are numbered from 1 and keep the order in which they were typed.
        QCOMPARE((QStringList{dlg->cFileName(1), dlg->cFileName(2), dlg->cFileName(3)}), (QStringList{a, b, c}));
        QCOMPARE((QStringList{dlg->cFileTitle(1), dlg->cFileTitle(2), dlg->cFileTitle(3)}),
                 (QStringList{"a.txt", "b.txt", "c.txt"}));
        // With three files the valid indexes are 1 to 3, so 4 and 0 check both edges.
        QCOMPARE(errorOf([&] { dlg->cFileName(4); }), 5);
        QCOMPARE(errorOf([&] { dlg->cFileName(0); }), 5);
    }

    void saveThroughTheRealDialogAsksBeforeOverwriting()
    {
        const QString existing = file(QStringLiteral("exists.txt"), "old");
        dlg->setDefaultFilename(QStringLiteral("Document 12"));
        dlg->setDialogTitle(QStringLiteral("Save As"));
        dlg->setInitialDir(QDir::currentPath());
        QString proposed;
        QString boxText;
        ModalDriver driver;
        // Two steps for one ShowSave call: the first types a name that already exists, and the
        // second answers the question this raises. The question opens while the file dialog is
        // still waiting, so both must be prepared in advance.
        driver
            .then(typeIntoFileDialog(QStringLiteral("exists.txt"),
                                     [&](QFileDialog *fd) {
                                         // The proposal is read before the typed name replaces it;
                                         // afterwards the box would hold "exists.txt".
                                         proposed = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
                                     }))
            .then([&](QWidget *w) {
                auto *box = qobject_cast<QMessageBox *>(w);
                if (!box)
                    return false;
                boxText = box->text();
                // Yes lets the waiting file dialog accept the name, and only then does ShowSave
                // return.
                box->button(QMessageBox::Yes)->click();
                return true;
            });
        QCOMPARE(errorOf([&] { dlg->ShowSave(); }), 0);
        QVERIFY(driver.done());
        QCOMPARE(proposed, QStringLiteral("Document 12"));
        QVERIFY2(boxText.contains(QStringLiteral("exists.txt")), qPrintable(boxText));
        // The name exactly as typed: no extension added, the longer proposal not mixed in.
        QCOMPARE(dlg->FileCount(), 1);
        QCOMPARE(dlg->cFileName(1), existing);
        QCOMPARE(dlg->cFileTitle(1), QStringLiteral("exists.txt"));

        // Without a filter, a new name without extension stays without one.
        ModalDriver second;
        // There is no step for an overwrite question here, so "plain" must not exist in the
        // current directory beforehand.
        second.then(typeIntoFileDialog(QStringLiteral("plain")));
        dlg->ShowSave();
        QVERIFY(second.done());
        QCOMPARE(dlg->cFileName(1), QDir::current().absoluteFilePath(QStringLiteral("plain")));
    }

    void cancelledRealDialogRaisesTheCancelErrorAndKeepsTheLists()
    {
        const QString a = file(QStringLiteral("keep.txt"));
        // Fills the list first, so there is something the later cancel could wrongly clear.
        qlCmDlg::queueAnswer(accepted({a}));
        dlg->ShowOpen();
        dlg->setCancelError(true);
        ModalDriver driver;
        driver.then(rejectDialog());
        // The list was filled by ShowOpen and the cancel comes from ShowSave, so this also covers
        // cancelling a different file dialog from the one that filled it.
        QCOMPARE(errorOf([&] { dlg->ShowSave(); }), int(AppError::CancelSelected));
        QVERIFY(driver.done());
        QVERIFY(!dlg->lastAccepted());
        QCOMPARE(dlg->FileCount(), 1);
        QCOMPARE(dlg->cFileName(1), a);
        // errorOf keeps only the number, so the exception is caught here to check its text. If
        // ShowOpen returned normally, QFAIL would end the test.
        try {
            qlCmDlg::queueAnswer(cancelledAnswer());
            dlg->ShowOpen();
            QFAIL("no cancel error");
        } catch (const AppError &e) {
            QCOMPARE(e.description(), QStringLiteral("Cancel was selected."));
        }
    }

    void cancel_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<bool>("cancelError");
        // The order must match the case numbers in cancel(), since the position in this array
        // becomes the operation. Six names with CancelError on and off make twelve rows.
        const char *names[] = {"open", "save", "font", "colour", "page setup", "printer"};
        for (int op = 0; op < 6; ++op) {
            QTest::addRow("%s, CancelError", names[op]) << op << true;
            QTest::addRow("%s, silent", names[op]) << op << false;
        }
    }

    // Every dialog ends the same way on cancel; nothing it would set changes.
    void cancel()
    {
        QFETCH(int, operation);
        QFETCH(bool, cancelError);
        const QString before = file(QStringLiteral("before.txt"));
        // The first answer is used up by ShowOpen and leaves one file in the list. Only then is
        // the cancelled answer queued, so the operation under test is the one that gets it.
        qlCmDlg::queueAnswer(accepted({before}));
        dlg->ShowOpen();
        dlg->FontName = QStringLiteral("Courier");
        QPrinter *printerBefore = dlg->printer();
        dlg->setCancelError(cancelError);
        qlCmDlg::queueAnswer(cancelledAnswer());
        // Starts with a value, so an empty result can only have come from ShowColor.
        std::optional<quint32> colour = 7;
        const int err = errorOf([&] {
            switch (operation) {
            case 0: dlg->ShowOpen(); break;
            case 1: dlg->ShowSave(); break;
            case 2: dlg->ShowFont(); break;
            case 3: colour = dlg->ShowColor(); break;
            case 4: dlg->ShowPageSetup(); break;
            default: dlg->ShowPrinter(); break;
            }
        });
        QCOMPARE(err, cancelError ? int(AppError::CancelSelected) : 0);
        // The answer must be used up even when the call ends in an exception.
        QCOMPARE(qlCmDlg::queuedAnswers(), 0);
        QCOMPARE(dlg->cFileName(1), before);
        QCOMPARE(dlg->FontName, QStringLiteral("Courier"));
        QCOMPARE(dlg->printer(), printerBefore);
        // With CancelError on, the exception leaves before the assignment and colour still holds
        // 7, so only the silent case can be checked for an empty result.
        if (operation == 3 && !cancelError)
            QVERIFY(!colour);
    }

    // The longest name allowed is 260 characters for a single file and 9999 for opening several;
    // one more gives error 5. Saving keeps the limit of 260 even when MultiSelect is on, as the
    // last row shows.
    void defaultFilenameLongerThanTheBuffer_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("multiSelect");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("error");
        QTest::newRow("open 260") << false << false << 260 << 0;
        QTest::newRow("open 261") << false << false << 261 << 5;
        QTest::newRow("open multi 9999") << false << true << 9999 << 0;
        QTest::newRow("open multi 10000") << false << true << 10000 << 5;
        QTest::newRow("save 260") << true << false << 260 << 0;
        QTest::newRow("save 261 even with multi") << true << true << 261 << 5;
    }

    void defaultFilenameLongerThanTheBuffer()
    {
        QFETCH(bool, save);
        QFETCH(bool, multiSelect);
        QFETCH(int, length);
        QFETCH(int, error);
        dlg->setMultiSelect(multiSelect);
        dlg->setDefaultFilename(QString(length, QLatin1Char('n')));
        qlCmDlg::queueAnswer(accepted({file(QStringLiteral("f.txt"))}));
        QCOMPARE(errorOf([&] { save ? dlg->ShowSave() : dlg->ShowOpen(); }), error);
        // The failure comes before any dialog: the queued answer is still waiting.
        QCOMPARE(qlCmDlg::queuedAnswers(), error ? 1 : 0);
    }

    void multiSelectOffTakesOnePath()
    {
        // Two files are offered while MultiSelect is off, and only the first may be kept. The
        // paths need not exist, because a queued answer stands in for the dialog.
        qlCmDlg::queueAnswer(accepted({QStringLiteral("/d/a.txt"), QStringLiteral("/d/b.txt")}));
        dlg->ShowOpen();
        QCOMPARE(dlg->FileCount(), 1);
        QCOMPARE(dlg->cFileName(1), QStringLiteral("/d/a.txt"));
        // With multiple selection allowed and one file chosen: that one path.
        dlg->setMultiSelect(true);
        // A file directly under the root checks that the title is cut after the slash: "/a.txt"
        // gives "a.txt".
        qlCmDlg::queueAnswer(accepted({QStringLiteral("/a.txt")}));
        dlg->ShowOpen();
        QCOMPARE(dlg->FileCount(), 1);
        QCOMPARE(dlg->cFileName(1), QStringLiteral("/a.txt"));
        QCOMPARE(dlg->cFileTitle(1), QStringLiteral("a.txt"));
    }

    void fontThroughTheRealDialog()
    {
        // Whatever the properties hold, the dialog opens on the same start font.
        dlg->FontName = QStringLiteral("Courier");
        dlg->FontSize = 30;
        dlg->FontBold = true;
        dlg->setCancelError(true);
        QString startSize, family;
        // Starts as true, so the later check for false passes only if the step really read the
        // box.
        bool startUnderline = true;
        QFont startFont;
        ModalDriver driver;
        driver.then([&](QWidget *w) {
            auto *fd = qobject_cast<QFontDialog *>(w);
            if (!fd)
                return false;
            startFont = fd->currentFont();
            QLineEdit *sizeEdit = nullptr;
            QLineEdit *familyEdit = nullptr;
            // The size box is the one with a validator; the family box is the first read-only one.
            for (QLineEdit *e : fd->findChildren<QLineEdit *>()) {
                if (e->validator())
                    sizeEdit = e;
                else if (e->isReadOnly() && !familyEdit)
                    familyEdit = e;
            }
            QCheckBox *underline = nullptr;
            // A button's text can contain "&" to mark its shortcut letter, so it is removed before
            // comparing.
            for (QCheckBox *box : fd->findChildren<QCheckBox *>())
                if (box->text().remove(QLatin1Char('&')) == QLatin1String("Underline"))
                    underline = box;
            if (!sizeEdit || !familyEdit || !underline)
                return false;
            startSize = sizeEdit->text();
            startUnderline = underline->isChecked();
            family = familyEdit->text();
            underline->setChecked(true);
            // A half size, to see how it reaches the whole-number FontSize: 10.5 must come back as
            // 10.
            sizeEdit->setText(QStringLiteral("10.5"));
            return clickStandardButton(fd, QDialogButtonBox::Ok);
        });
        QCOMPARE(errorOf([&] { dlg->ShowFont(); }), 0);
        QVERIFY(driver.done());
        QCOMPARE(startSize, QStringLiteral("10"));
        // Arial, or the installed face that stands in for it: never a generic name that is no face.
        QCOMPARE(family, QFontInfo(QFont(QStringLiteral("Arial"))).family());
        QVERIFY(QFontDatabase::families().contains(family));
        QVERIFY(!startUnderline);
        QCOMPARE(startFont.weight(), QFont::Normal);
        QCOMPARE(dlg->FontName, family);
        QCOMPARE(dlg->FontSize, qint16(10));
        QVERIFY(dlg->FontUnderline);
        // FontBold was true before the call, so false shows that the field now follows the chosen
        // font and not its old value.
        QVERIFY(!dlg->FontBold);
        QVERIFY(!dlg->FontItalic);
        QVERIFY(!dlg->FontStrikeThru);
    }

    // The dialog opens on the plain face whatever its family calls it. DejaVu Sans, the face standing in
    // for Arial on a machine with only Debian's default fonts, calls it "Book"; the dialog, given no style
    // name, opened there on "Bold".
    void dialogOpensOnThePlainFace_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("style");
        const std::pair<const char *, const char *> faces[] = {
            {"DejaVu Sans", "Book"}, {"DejaVu Sans Mono", "Book"}, {"DejaVu Serif", "Book"}, {"Liberation Sans", "Regular"}};
        // Families that are not installed get no row. Qt would replace them with another face,
        // whose style name says nothing about the one listed.
        for (const auto &[family, style] : faces)
            if (QFontDatabase::families().contains(QLatin1String(family)))
                QTest::newRow(family) << QString::fromLatin1(family) << QString::fromLatin1(style);
    }

    void dialogOpensOnThePlainFace()
    {
        QFETCH(QString, family);
        QFETCH(QString, style);
        QFont start(family, 10);
        start.setWeight(QFont::Normal);
        // The dialog is never shown: its current font can be read as soon as it is built.
        // withRegularStyle has to provide the style name, because start carries only a family,
        // size and weight.
        QFontDialog fd(qlCmDlg::withRegularStyle(start));
        QCOMPARE(fd.currentFont().family(), family);
        QCOMPARE(fd.currentFont().weight(), QFont::Normal);
        QCOMPARE(fd.currentFont().style(), QFont::StyleNormal);
        QCOMPARE(fd.currentFont().styleName(), style);
    }

    void fontResult_data()
    {
        QTest::addColumn<QFont>("chosen");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<bool>("strike");
        // Takes the size as a fraction, since the rows below depend on halves that a whole point
        // size could not hold.
        auto font = [](double pt, QFont::Weight weight, bool italic, bool underline, bool strike) {
            QFont f(QStringLiteral("DejaVu Serif"));
            f.setPointSizeF(pt);
            f.setWeight(weight);
            f.setItalic(italic);
            f.setUnderline(underline);
            f.setStrikeOut(strike);
            return f;
        };
        QTest::newRow("regular underline") << font(12, QFont::Normal, false, true, false) << 12 << false << false << true << false;
        QTest::newRow("bold italic drops underline") << font(12, QFont::Bold, true, false, false) << 12 << true << true << false << false;
        // DemiBold is lighter than Bold in Qt's weights, and only the latter may set FontBold.
        QTest::newRow("demibold is not bold") << font(12, QFont::DemiBold, false, false, true) << 12 << false << false << false << true;
        // Halves go to the even neighbour: 10.5 gives 10, while 11.5 gives 12. Other fractions go
        // to the nearest whole number, so 12.6 gives 13.
        QTest::newRow("10.5 goes to 10") << font(10.5, QFont::Normal, false, false, false) << 10 << false << false << false << false;
        QTest::newRow("11.5 goes to 12") << font(11.5, QFont::Normal, false, false, false) << 12 << false << false << false << false;
        QTest::newRow("12.6 goes to 13") << font(12.6, QFont::Normal, false, false, false) << 13 << false << false << false << false;
        // Sizes are held between 10 and 72, so 8 is raised to 10 and 96 is lowered to 72.
        QTest::newRow("below 10 is not offered") << font(8, QFont::Normal, false, false, false) << 10 << false << false << false << false;
        QTest::newRow("above 72 is not offered") << font(96, QFont::Normal, false, false, false) << 72 << false << false << false << false;
    }

    void fontResult()
    {
        QFETCH(QFont, chosen);
        QFETCH(int, size);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(bool, underline);
        QFETCH(bool, strike);
        // The previous choice had every effect on; the new one replaces all four.
        dlg->FontBold = dlg->FontItalic = dlg->FontUnderline = dlg->FontStrikeThru = true;
        // Any value but 0 will do: ShowFont must set the colour back to 0, as the last check
        // expects.
        dlg->FontColor = 0x123456;
        Answer a;
        a.accepted = true;
        a.font = chosen;
        qlCmDlg::queueAnswer(a);
        dlg->ShowFont();
        QCOMPARE(dlg->FontName, QStringLiteral("DejaVu Serif"));
        QCOMPARE(int(dlg->FontSize), size);
        QCOMPARE(dlg->FontBold, bold);
        QCOMPARE(dlg->FontItalic, italic);
        QCOMPARE(dlg->FontUnderline, underline);
        QCOMPARE(dlg->FontStrikeThru, strike);
        QCOMPARE(dlg->FontColor, 0u);
    }

    void colourComesBackAsBgr()
    {
        ModalDriver driver;
        driver.then([](QWidget *w) {
            auto *cd = qobject_cast<QColorDialog *>(w);
            if (!cd)
                return false;
            cd->setCurrentColor(QColor(0x11, 0x22, 0x33));
            return clickStandardButton(cd, QDialogButtonBox::Ok);
        });
        const std::optional<quint32> colour = dlg->ShowColor();
        QVERIFY(driver.done());
        QVERIFY(colour);
        // Red is in the lowest byte and blue in the highest of the three. Red 0x11, green 0x22 and
        // blue 0x33 give 0x332211, not 0x112233 as in the usual RGB order.
        QCOMPARE(*colour, 0x332211u);
    }

    void pageSetupThroughTheRealDialogKeepsNothing()
    {
        dlg->setCancelError(true);
        QPrinter *before = dlg->printer();
        // There may be no current printer yet. Portrait is then only a filler, as the comparison
        // at the end is skipped without a printer.
        const auto orientation = before ? before->pageLayout().orientation() : QPageLayout::Portrait;
        ModalDriver driver;
        driver.then([](QWidget *w) {
            auto *ps = qobject_cast<QPageSetupDialog *>(w);
            if (!ps)
                return false;
            // Choose landscape in the dialog, then cancel.
            ps->printer()->setPageOrientation(QPageLayout::Landscape);
            return clickStandardButton(ps, QDialogButtonBox::Cancel);
        });
        expectPageSetupNote();
        QCOMPARE(errorOf([&] { dlg->ShowPageSetup(); }), int(AppError::CancelSelected));
        QVERIFY(driver.done());

        ModalDriver accept;
        accept.then([](QWidget *w) {
            auto *ps = qobject_cast<QPageSetupDialog *>(w);
            if (!ps)
                return false;
            ps->printer()->setPageOrientation(QPageLayout::Landscape);
            return clickStandardButton(ps, QDialogButtonBox::Ok);
        });
        expectPageSetupNote();
        QCOMPARE(errorOf([&] { dlg->ShowPageSetup(); }), 0);
        QVERIFY(accept.done());
        // Accepting must neither replace the current printer nor create one where there was none.
        QCOMPARE(dlg->printer(), before);
        if (before)
            QCOMPARE(before->pageLayout().orientation(), orientation);
    }

    void printSetupThroughTheRealDialogMakesThePdfPrinterCurrent()
    {
        const QString pdf = QDir::current().absoluteFilePath(QStringLiteral("setup.pdf"));
        QString okText;
        dlg->setCancelError(true);
        ModalDriver driver;
        driver.then([&](QWidget *w) {
            auto *pd = qobject_cast<QPrintDialog *>(w);
            if (!pd)
                return false;
            auto *printers = pd->findChild<QComboBox *>(QStringLiteral("printers"));
            auto *name = pd->findChild<QLineEdit *>(QStringLiteral("filename"));
            if (!printers || !name)
                return false;
            // Searches for part of the text, because the row may say more than "PDF". Without such
            // a row the step is tried again.
            const int pdfRow = printers->findText(QStringLiteral("PDF"), Qt::MatchContains);
            if (pdfRow < 0)
                return false;
            printers->setCurrentIndex(pdfRow);
            name->setText(pdf);
            // Accepting chooses the printer and prints nothing: the button must not promise a print.
            auto *buttons = pd->findChild<QDialogButtonBox *>();
            STEP_VERIFY(buttons && buttons->button(QDialogButtonBox::Ok));
            okText = buttons->button(QDialogButtonBox::Ok)->text();
            return clickStandardButton(pd, QDialogButtonBox::Ok);
        });
        QCOMPARE(errorOf([&] { dlg->ShowPrinter(); }), 0);
        QVERIFY(driver.done());
        QCOMPARE(okText, QStringLiteral("OK"));
        // Kept to compare with the pointer after the second choice, since code that holds this
        // printer must see the new settings through it.
        QPrinter *current = dlg->printer();
        QVERIFY(current);
        QCOMPARE(current->outputFormat(), QPrinter::PdfFormat);
        QCOMPARE(current->outputFileName(), pdf);

        // The same object stays current when the next choice changes its settings.
        Answer a;
        a.accepted = true;
        a.outputFileName = QDir::current().absoluteFilePath(QStringLiteral("second.pdf"));
        qlCmDlg::queueAnswer(a);
        dlg->ShowPrinter();
        QCOMPARE(dlg->printer(), current);
        QCOMPARE(current->outputFileName(), a.outputFileName);
    }
};

// Widgets need a QApplication, not just a core application. The moc file is included after the
// class because Q_OBJECT is used in a source file here, not in a header.
QUILLORA_TEST_MAIN_WITH(QApplication, TstCmDlg)
#include "tst_cmdlg.moc"
