/*
 * Drives the main window's Insert commands, and the Options font that reaches the Symbols window,
 * through real actions and mouse clicks. A test prepares the text, queues the answer of a file
 * dialog or sets up a ModalDriver, and only then triggers the command, because a modal box blocks
 * until it is answered. Afterwards it compares the box's text, the document's bChanged flag, and
 * where they matter the clipboard, the pictures and the error log. The tests share mdi, which
 * init() sets up and cleanup() takes down, so no document or tool window passes from one test to
 * the next.
 */
#include "DatePattern.h"
#include "EditorFixture.h"
#include "ErrorLog.h"
#include "ModalDriver.h"
#include "RichTextBox.h"
#include "TestEnv.h"
#include "Tips.h"
#include "frmDocument.h"
#include "frmMDI.h"
#include "frmSplash.h"
#include "frmOptions.h"
#include "frmSymbols.h"
#include "frmTimeDate.h"
#include "modDocument.h"
#include "modRegistry.h"
#include "qlCmDlg.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMimeData>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

// Qt Test keeps data columns as QVariant, so Cmd must be a known metatype before addColumn and
// QFETCH can use it.
Q_DECLARE_METATYPE(Cmd)

using Answer = qlCmDlg::Answer;

namespace {

// An accepted file dialog with a single file. It has to be queued before the command that asks for
// the file is triggered.
Answer chosen(const QString &file)
{
    Answer a;
    a.accepted = true;
    a.files = {file};
    return a;
}

QByteArray encoded(const QImage &image, const char *format)
{
    // The format argument selects the encoder, not a file name, so a test can put PNG bytes in a
    // file called .jpg.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage filled(const QColor &colour, int w = 6, int h = 4)
{
    // The default 6 x 4 size must stay in step with the picw6 and pich4 in rtfWithPicture() and
    // with the sizes pictures_data() expects.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A 1 x 1 GIF (Qt writes no GIF of its own).
const QByteArray kGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00\x00\x00\x00,"
                      "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                      43);

// Read as RTF this is "plain bold red mono", a line break and "second"; the space that ends a
// control word is not text. In that result "bold" starts at 6, "red" at 11 and "mono" at 15, and
// the format checks count on these offsets. The colour table starts with an empty entry, so cf1 is
// the red one.
const QByteArray kRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
                        "{\\colortbl;\\red255\\green0\\blue0;}"
                        "plain {\\b bold} {\\cf1 red} {\\f1 mono}\\par second\\par}";

// An RTF file holding one picture of the colour given, as a PNG.
QByteArray rtfWithPicture(const QColor &colour)
{
    // RTF carries picture data as hex digits, hence toHex().
    return "{\\rtf1\\ansi{\\pict\\pngblip\\picw6\\pich4 " + encoded(filled(colour), "PNG").toHex() + "}}";
}

// The pictures of a document, in order: each one's image as the document shows it.
QList<QImage> picturesOf(QTextDocument *doc)
{
    // The image format holds only a name, and the picture itself is a resource of the document
    // under that name. A name without a resource gives a null image that is still counted, so
    // callers compare sizes or colours as well as the count.
    QList<QImage> images;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                images << doc->resource(QTextDocument::ImageResource,
                                        QUrl(it.fragment().charFormat().toImageFormat().name()))
                              .value<QImage>();
    return images;
}

QTextCharFormat formatAt(RichTextBox *text, int position)
{
    QTextCursor c(text->document());
    c.setPosition(text->toDocumentPosition(position) + 1);
    return c.charFormat();
}

} // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each one and around
// each data row. QObject has to stay the first base class, because moc requires it.
class TstInserts : public QObject, public EditorFixture
{
    Q_OBJECT

private:
    // The document the tool windows act on, also while one of them has the focus.
    frmDocument *doc() const { return qobject_cast<frmDocument *>(mdi->mdiArea()->currentSubWindow()); }
    // Asked afresh on each call, so after opened() it gives the box of the newly active document.
    RichTextBox *text() const { return mdi->activeText(); }


    // A document holding "0123456789" with "45" selected.
    void startWithSelection()
    {
        // The caret helpers leave "0123" before and "6789" after whatever a command puts in place
        // of "45", which is how the expected texts are built.
        text()->setText(QStringLiteral("0123456789"));
        text()->setSelStart(4);
        text()->setSelLength(2);
        // Cleared last, so that a later check of bChanged sees only what the command under test
        // did.
        doc()->bChanged = false;
    }

    frmDocument *opened(const QString &path)
    {
        // OpenDocument asks for its file through the dialog, so the answer must already be
        // waiting.
        qlCmDlg::queueAnswer(chosen(path));
        modDocument::OpenDocument(*mdi);
        return mdi->activeDocument();
    }

    template<typename T>
    T *toolWindow() const
    {
        // Only windows whose parent is the main window itself are found, whether visible or
        // hidden. The result is null when there is none, so callers check it first.
        return mdi->findChild<T *>(QString(), Qt::FindDirectChildrenOnly);
    }

    static void doubleClick(QListWidget *list, int row)
    {
        // The item's rectangle is in viewport coordinates. Without the scroll, a row far down,
        // such as 127 of the symbols, would give a point outside the viewport and the click would
        // miss it.
        list->scrollToItem(list->item(row));
        const QPoint at = list->visualItemRect(list->item(row)).center();
        // As the window system delivers it: a click, then the second press as a double-click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    }

private Q_SLOTS:
    void init()
    {
        start();
        // The tests send keys and clicks and rely on the active window, so none starts before the
        // main window is active.
        mdi->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mdi.get()));
        // The helpers use doc() and text() without a null check, so start() has to leave a
        // document open.
        QVERIFY(doc());
    }

    void cleanup()
    {
        stop();
        // Deferred deletions need the event loop, which QTRY_COMPARE keeps running. A window that
        // outlives its test fails here instead of disturbing the next one.
        QTRY_COMPARE(QApplication::topLevelWidgets().size(), 0);
    }

    void everyCommandNeedsADocument_data()
    {
        // Qt Test pairs this function with the test by the _data ending of its name. Column names
        // and types must match the QFETCH lines there.
        QTest::addColumn<Cmd>("cmd");
        QTest::newRow("Time and Date") << Cmd::InsertTimeDate;
        QTest::newRow("Picture") << Cmd::InsertPicture;
        QTest::newRow("Text File") << Cmd::InsertTextFile;
        QTest::newRow("Path and File") << Cmd::InsertPathAndFile;
        QTest::newRow("Symbols") << Cmd::InsertSymbols;
        QTest::newRow("Document Properties") << Cmd::ViewDocumentProperties;
    }

    void everyCommandNeedsADocument()
    {
        QFETCH(Cmd, cmd);
        closeAllDocuments();
        // Must exist before runCommand(), which does not return until the message box has been
        // closed by the named button.
        ModalDriver answers({QStringLiteral("cmdOk")});
        mdi->runCommand(cmd);
        QVERIFY(answers.done());
        QCOMPARE(answers.seen().at(0).title, QStringLiteral("Quillora"));
        QCOMPARE(answers.seen().at(0).text, QStringLiteral("No open documents !"));
        QCOMPARE(qlCmDlg::queuedAnswers(), 0);
        // The command is refused before it builds a dialog, and the message box is gone again too.
        QCOMPARE(mdi->findChildren<QDialog *>().size(), 0);
    }

    void timeAndDateListsThirteenEntriesOfOneMoment()
    {
        const QDateTime moment(QDate(2004, 3, 5), QTime(14, 7, 9));
        // The dialog takes its clock as a function. A fixed moment makes its list comparable with
        // TimeDateEntries() for the same moment.
        frmTimeDate dlg(mdi.get(), *mdi, [&] { return moment; });
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Time and Date"));
        QStringList shown;
        for (int i = 0; i < dlg.lstDates->count(); ++i)
            shown << dlg.lstDates->item(i)->text();
        QCOMPARE(shown, DatePattern::TimeDateEntries(moment));
        QVERIFY(dlg.lstDates->selectedItems().isEmpty());
        QVERIFY(dlg.cmdInsert->isDefault());
    }

    void timeAndDateInsertReplacesTheSelectionAndCloses_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("expected");
        QTest::newRow("entry 9") << 9 << "0123" + DatePattern::TimeDateEntries(QDateTime(QDate(2004, 3, 5), QTime(9, 5, 3))).at(9) + "6789";
        // Row -1 stands for no selection. The dialog then inserts empty text over "45", which
        // leaves "01236789".
        QTest::newRow("nothing selected deletes") << -1 << "01236789";
    }

    void timeAndDateInsertReplacesTheSelectionAndCloses()
    {
        QFETCH(int, row);
        QFETCH(QString, expected);
        startWithSelection();
        // Created with new because the dialog deletes itself after inserting. The QPointer turns
        // null when that happens, and the wait at the end allows for a deferred deletion.
        auto *dlg = new frmTimeDate(mdi.get(), *mdi, [] { return QDateTime(QDate(2004, 3, 5), QTime(9, 5, 3)); });
        QPointer<frmTimeDate> alive(dlg);
        dlg->show();
        if (row >= 0)
            dlg->lstDates->setCurrentRow(row);
        QTest::mouseClick(dlg->cmdInsert, Qt::LeftButton);
        QCOMPARE(text()->Text(), expected);
        QVERIFY(doc()->bChanged);
        QTRY_VERIFY(!alive);
    }

    void timeAndDateDoubleClicksInsertAndStay()
    {
        startWithSelection();
        mdi->action("mnuInsertTimeDate")->trigger();
        auto *dlg = toolWindow<frmTimeDate>();
        QVERIFY(dlg && dlg->isVisible());
        // The first double-click replaces "45" and leaves the caret behind the new text, so the
        // second entry lands after it. The real clock is in use here, so the expected text is read
        // from the list.
        doubleClick(dlg->lstDates, 9);
        doubleClick(dlg->lstDates, 0);
        const QString nine = dlg->lstDates->item(9)->text(), zero = dlg->lstDates->item(0)->text();
        QCOMPARE(text()->Text(), "0123" + nine + zero + "6789");
        QVERIFY(dlg->isVisible());

        // Asked again, the same dialog only comes forward.
        mdi->action("mnuInsertTimeDate")->trigger();
        QCOMPARE(mdi->findChildren<frmTimeDate *>().size(), 1);
        QCOMPARE(toolWindow<frmTimeDate>(), dlg);
    }

    void customSampleFollowsTypingAndInsertsAsLastShown()
    {
        startWithSelection();
        // Captured by reference below, so that changing it moves the dialog's clock.
        QDateTime now(QDate(2004, 3, 5), QTime(9, 5, 3));
        auto *dlg = new frmTimeDate(mdi.get(), *mdi, [&] { return now; });
        QPointer<frmTimeDate> alive(dlg);
        dlg->show();
        QVERIFY(dlg->lblSample->text().isEmpty());
        // One to four letters y for 5 March 2004: the day of the year (31 + 29 + 5 = 65), the
        // two-digit year 04, both of these together as 0465, and the full year 2004.
        const QStringList samples{"65", "04", "0465", "2004"};
        for (const QString &sample : samples) {
            QTest::keyClick(dlg->txtCustom, Qt::Key_Y);
            QCOMPARE(dlg->lblSample->text(), sample);
        }
        // A press of the mouse in the box takes a fresh time.
        now = now.addYears(1);
        QTest::mouseClick(dlg->txtCustom, Qt::LeftButton);
        QCOMPARE(dlg->lblSample->text(), QStringLiteral("2005"));
        // The sample as last shown goes in, not a fresh time.
        now = now.addYears(1);
        QTest::mouseClick(dlg->cmdInsCusFor, Qt::LeftButton);
        // The clock already says 2006, but the label still showed 2005, and that takes the place
        // of "45".
        QCOMPARE(text()->Text(), QStringLiteral("012320056789"));
        QTRY_VERIFY(!alive);
    }

    void aLongCustomPatternKeepsTheDialogsSize()
    {
        frmTimeDate dlg(mdi.get(), *mdi);
        dlg.show();
        const QSize before = dlg.size();
        dlg.txtCustom->setText(QStringLiteral("dddd mmmm ").repeated(1000));
        // The pattern itself is 10 x 1000 = 10000 characters long, so a longer sample proves that
        // the day and month names were filled in before the size is compared.
        QCOMPARE(dlg.lblSample->text().size() > 10000, true);
        QCOMPARE(dlg.size(), before);
    }

    void timeAndDateWithNoDocumentLeftSaysSoAndStays()
    {
        auto *dlg = new frmTimeDate(mdi.get(), *mdi);
        dlg->show();
        // The dialog belongs to the main window, not to a document, so it survives this and can
        // still be clicked.
        closeAllDocuments();
        dlg->lstDates->setCurrentRow(0);
        ModalDriver answers({QStringLiteral("cmdOk")});
        QTest::mouseClick(dlg->cmdInsert, Qt::LeftButton);
        QVERIFY(answers.done());
        QCOMPARE(answers.seen().at(0).text, QStringLiteral("No open documents !"));
        // A successful insert by this button closes the dialog; a refused one must leave it open.
        QVERIFY(dlg->isVisible());
    }

    void symbolsListsTheCodePageInTheDocumentsFont()
    {
        // Set before the window is first opened, since a new Symbols window takes its font from
        // the document.
        text()->setFontName(QStringLiteral("DejaVu Serif"));
        mdi->action("mnuInsertSymbols")->trigger();
        auto *dlg = toolWindow<frmSymbols>();
        QVERIFY(dlg && dlg->isVisible());
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Symbols"));
        // Codes 1 to 255, so the row is the code minus one: row 99 shows code 100, the letter d.
        // Two spaces are added for each digit a number has fewer than three.
        QCOMPARE(dlg->lstSymbols->count(), 255);
        QCOMPARE(dlg->lstSymbols->item(0)->text(), QStringLiteral("1     -  <SOH>"));
        QCOMPARE(dlg->lstSymbols->item(9)->text(), QStringLiteral("10   -  <LF>"));
        QCOMPARE(dlg->lstSymbols->item(99)->text(), QStringLiteral("100 -  d"));
        QCOMPARE(dlg->lstSymbols->item(254)->text(), QString::fromUtf8("255 -  \u00FF"));
        QCOMPARE(dlg->lstSymbols->font().family(), QStringLiteral("DejaVu Serif"));
    }

    void symbolsInsertAndStayOpen()
    {
        startWithSelection();
        mdi->action("mnuInsertSymbols")->trigger();
        auto *dlg = toolWindow<frmSymbols>();
        QVERIFY(dlg);
        // Nothing chosen: the selection goes.
        QTest::mouseClick(dlg->cmdInsert, Qt::LeftButton);
        QCOMPARE(text()->Text(), QStringLiteral("01236789"));
        // Row 64 is code 65, "A"; row 127 is code 128, the euro sign in Windows-1252; row 8 is
        // code 9, the tab.
        dlg->lstSymbols->setCurrentRow(64);
        QTest::mouseClick(dlg->cmdInsert, Qt::LeftButton);
        doubleClick(dlg->lstSymbols, 127);
        // A control character goes in as itself, not as the name the list shows.
        dlg->lstSymbols->setCurrentRow(8);
        QTest::mouseClick(dlg->cmdInsert, Qt::LeftButton);
        QCOMPARE(text()->Text(), QString::fromUtf8("0123A\u20AC\t6789"));
        QVERIFY(dlg->isVisible());
        mdi->action("mnuInsertSymbols")->trigger();
        QCOMPARE(mdi->findChildren<frmSymbols *>().size(), 1);
    }

    // Applying the options' font fills the Symbols window hidden when it is not open; Symbols then shows it.
    void optionsSetTheSymbolsFont()
    {
        QVERIFY(!mdi->findChild<frmSymbols *>());
        // Options stores the tip choice too; the next start must ask for no tip.
        const auto noTips = qScopeGuard([] { Tips::StoreTipsChoice(QStringLiteral("0")); });
        mdi->runCommand(Cmd::ToolsOptions);
        auto *options = mdi->findChild<frmOptions *>();
        QVERIFY(options);
        options->cmbOFontName->setEditText(QStringLiteral("DejaVu Sans Mono"));
        options->cmdApply->click();
        // findChild also returns hidden windows, so this finds the one that Apply filled without
        // showing.
        auto *symbols = mdi->findChild<frmSymbols *>();
        QVERIFY(symbols);
        QVERIFY(!symbols->isVisible());
        QCOMPARE(symbols->lstSymbols->count(), 255);
        QCOMPARE(symbols->lstSymbols->font().family(), QStringLiteral("DejaVu Sans Mono"));
        options->close();
        mdi->action("mnuInsertSymbols")->trigger();
        // The existing window is reused and keeps the font from Options; it does not switch to the
        // document's font as a newly made one would.
        QCOMPARE(mdi->findChild<frmSymbols *>(), symbols);
        QVERIFY(symbols->isVisible());
        QCOMPARE(symbols->lstSymbols->font().family(), QStringLiteral("DejaVu Sans Mono"));
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QByteArray>("rtfKind");

        // rtfKind is how the picture must be stored in the saved RTF: bitmaps and GIFs become PNG,
        // while a JPEG stays a JPEG.
        QTest::newRow("bitmap") << "red.bmp" << encoded(filled(Qt::red), "BMP") << QSize(6, 4) << QByteArray("\\pngblip");
        QTest::newRow("dib") << "red.dib" << encoded(filled(Qt::red), "BMP") << QSize(6, 4) << QByteArray("\\pngblip");
        QTest::newRow("gif") << "dot.gif" << kGif << QSize(1, 1) << QByteArray("\\pngblip");
        QTest::newRow("jpeg") << "blue.jpg" << encoded(filled(Qt::blue, 16, 8), "JPEG") << QSize(16, 8)
                              << QByteArray("\\jpegblip");
        // The content decides, not the ending: PNG bytes named .jpg are read, and saved as PNG.
        QTest::newRow("png named jpg") << "green.jpg" << encoded(filled(Qt::green), "PNG") << QSize(6, 4)
                                       << QByteArray("\\pngblip");
    }

    void pictures()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        QFETCH(QByteArray, rtfKind);
        startWithSelection();
        // Replaces the picture left by an earlier row. Several rows have the same size, so a
        // leftover could otherwise satisfy the clipboard check.
        QGuiApplication::clipboard()->setText(QStringLiteral("older"));
        qlCmDlg::queueAnswer(chosen(file(name, bytes)));
        mdi->action("mnuInsertPicture")->trigger();
        QCOMPARE(mdi->CmDlg->DialogTitle(), QStringLiteral("Select Picture..."));
        QCOMPARE(mdi->CmDlg->Filter(),
                 QStringLiteral("Bitmaps (*.bmp;*.dib)|*.bmp;*.dib|GIF Images (*.gif)|*.gif|JPEG Images (*.jpg)|*.jpg|"));
        QVERIFY(mdi->CmDlg->CancelError());

        // Ten characters, less the two selected, plus one for the picture.
        QCOMPARE(text()->TextLength(), 9);
        const QList<QImage> shown = picturesOf(text()->document());
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).size(), size);
        QVERIFY(doc()->bChanged);
        // The clipboard holds the picture afterwards.
        QCOMPARE(QGuiApplication::clipboard()->image().size(), size);

        // It is saved with the document and read back.
        const QString saved = QDir::current().absoluteFilePath(QStringLiteral("with-picture.rtf"));
        text()->SaveFile(saved, 0);
        QVERIFY(TestEnv::readFile(saved).contains(rtfKind));
        // A separate box has none of the editor's picture resources, so what it shows must have
        // come from the file.
        RichTextBox reread;
        reread.LoadFile(saved, 0);
        QCOMPARE(picturesOf(reread.document()).size(), 1);
        QCOMPARE(picturesOf(reread.document()).at(0).size(), size);
    }

    void picturesThatCannotBeRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");

        QByteArray jpeg = encoded(filled(Qt::blue, 64, 64), "JPEG");
        QTest::newRow("text named bmp") << "text.bmp" << QByteArray("just some words\n") << "Error # : 481";
        // The start of the file is still a valid JPEG, so a decoder could return part of the
        // picture. The command must report an error rather than insert that part.
        QTest::newRow("truncated jpeg") << "cut.jpg" << jpeg.left(jpeg.size() - 40) << "Error # : 481";
        QTest::newRow("empty file") << "empty.jpg" << QByteArray() << "Error # : 481";
        QTest::newRow("svg named jpg")
            << "drawing.jpg"
            << QByteArray("<svg xmlns='http://www.w3.org/2000/svg'><image href='/etc/passwd'/></svg>") << "Error # : 481";
        // An empty name tells the test to create no file and to choose a path that does not exist.
        // That gives error 53, while a file that exists but cannot be decoded gives 481.
        QTest::newRow("missing") << "" << QByteArray() << "Error # : 53";
    }

    void picturesThatCannotBeRead()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        startWithSelection();
        const QString path = name.isEmpty() ? QDir::current().absoluteFilePath(QStringLiteral("gone.bmp")) : file(name, bytes);
        qlCmDlg::queueAnswer(chosen(path));
        ModalDriver answers({QStringLiteral("cmdOk")});
        mdi->action("mnuInsertPicture")->trigger();
        QVERIFY(answers.done());
        QCOMPARE(answers.seen().at(0).title, QStringLiteral("Quillora - ERROR"));
        // Only the first two lines, the place and the error number, are compared in full; the
        // description after them is checked just for its ending.
        QCOMPARE(answers.seen().at(0).text.section(u'\n', 0, 1),
                 "There was a error in : frmMDI\\mnuInsertPicture_Click\n" + error);
        // The description names the picture's file.
        QVERIFY2(answers.seen().at(0).text.endsWith(QStringLiteral(": ") + path), qPrintable(answers.seen().at(0).text));
        // A failed insert leaves the text, the selection and the changed flag as they were.
        QCOMPARE(text()->Text(), QStringLiteral("0123456789"));
        QCOMPARE(text()->SelLength(), 2);
        QVERIFY(!doc()->bChanged);
    }

    void cancelledFileDialogsEndSilently_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("Picture") << "mnuInsertPicture";
        QTest::newRow("Text File") << "mnuInsertTextFile";
    }

    void cancelledFileDialogsEndSilently()
    {
        QFETCH(QString, action);
        startWithSelection();
        // A default Answer is not accepted, so it acts as a cancelled dialog.
        qlCmDlg::queueAnswer(Answer());
        // Expected to see nothing. It is there so that an unexpected message box is closed and
        // recorded, instead of blocking the test.
        ModalDriver answers({QStringLiteral("cmdOk")});
        mdi->action(action.toLatin1().constData())->trigger();
        QCOMPARE(qlCmDlg::queuedAnswers(), 0);
        QVERIFY(answers.seen().isEmpty());
        QCOMPARE(text()->Text(), QStringLiteral("0123456789"));
        QVERIFY(!QFile::exists(ErrorLog::logPath()));
    }

    void theRealFileDialogs_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("inserted");

        // A picture counts in the text as one object replacement character, so that is what should
        // stand in place of "45".
        QTest::newRow("Picture") << "mnuInsertPicture" << "Select Picture..."
                                 << "Bitmaps (*.bmp;*.dib)|*.bmp;*.dib|GIF Images (*.gif)|*.gif|JPEG Images (*.jpg)|*.jpg|"
                                 << "red.bmp" << QString(QChar::ObjectReplacementCharacter);
        QTest::newRow("Text File") << "mnuInsertTextFile" << "Select File to Insert"
                                   << "Text Files (*.txt)|*.txt|RichText Files (*.rtf)|*.rtf|Log Files (*.log)|*.log|"
                                      "Batch Files (*.bat)|*.bat|INI Files (*.ini)|*.ini|All Files (*.*)|*.*|"
                                   << "words.txt" << "words";
    }

    void theRealFileDialogs()
    {
        QFETCH(QString, action);
        QFETCH(QString, title);
        QFETCH(QString, filter);
        // This local name hides the chosen() helper. No answer is queued in this test, so a real
        // QFileDialog opens and the driver types the name into it.
        QFETCH(QString, chosen);
        QFETCH(QString, inserted);
        file(QStringLiteral("red.bmp"), encoded(filled(Qt::red), "BMP"));
        file(QStringLiteral("words.txt"), "words");
        startWithSelection();
        QString shownTitle;
        QStringList shownFilters;
        ModalDriver driver;
        // Title and filters are copied while the dialog is still open, since it is finished by the
        // time trigger() returns.
        driver.then(typeIntoFileDialog(chosen, [&](QFileDialog *fd) {
            shownTitle = fd->windowTitle();
            shownFilters = fd->nameFilters();
        }));
        mdi->action(action.toLatin1().constData())->trigger();
        QVERIFY(driver.done());
        QCOMPARE(shownTitle, title);
        QCOMPARE(shownFilters, qlCmDlg::qtNameFilters(filter));
        QCOMPARE(text()->Text(), "0123" + inserted + "6789");
    }

    void textFileOfRtfKeepsItsFormatting_data()
    {
        QTest::addColumn<QString>("name");
        // Both rows must be read as RTF: the ending needs neither lower case nor a dot before it.
        QTest::newRow("upper-case .RTF") << "LETTER.RTF";
        QTest::newRow("rtf without a dot") << "letterrtf";
    }

    void textFileOfRtfKeepsItsFormatting()
    {
        QFETCH(QString, name);
        startWithSelection();
        QGuiApplication::clipboard()->setText(QStringLiteral("older"));
        qlCmDlg::queueAnswer(chosen(file(name, kRtf)));
        mdi->action("mnuInsertTextFile")->trigger();
        QCOMPARE(text()->Text(), QStringLiteral("0123plain bold red mono\r\nsecond6789"));
        // The content starts at 4, so the offsets in kRtf move by four: "bold" is at 10, "red" at
        // 15 and "mono" at 19, while 4 is the unformatted "p".
        QVERIFY(formatAt(text(), 10).fontWeight() >= QFont::Bold);
        QVERIFY(formatAt(text(), 4).fontWeight() < QFont::Bold);
        QCOMPARE(formatAt(text(), 15).foreground().color(), QColor(Qt::red));
        QCOMPARE(formatAt(text(), 19).fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
        QVERIFY(doc()->bChanged);
        // The clipboard holds the file's content with its formatting, and the scratch control is emptied.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("plain bold red mono\nsecond"));
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("text/rtf")));
        QCOMPARE(mdi->rtfTemp->TextLength(), 0);
        // One undo takes the whole insertion back, and the selection it replaced.
        text()->Undo();
        QCOMPARE(text()->Text(), QStringLiteral("0123456789"));
    }

    void textFileOfPlainTextTakesTheFormattingAtTheCaret()
    {
        text()->setText(QStringLiteral("ab"));
        text()->setSelStart(0);
        text()->setSelLength(2);
        text()->setSelBold(true);
        text()->setSelStart(1);
        // The braces and the control word look like RTF, but in a .txt file they must arrive as
        // plain characters.
        qlCmDlg::queueAnswer(chosen(file(QStringLiteral("lines.txt"), "one\r\ntwo {\\b x}\r\n")));
        mdi->action("mnuInsertTextFile")->trigger();
        QCOMPARE(text()->Text(), QStringLiteral("aone\r\ntwo {\\b x}\r\nb"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("one\ntwo {\\b x}\n"));
        // One position in each part of the insertion: "o" of "one", "t" of "two" and the opening
        // brace. All must be bold like the letters around the caret.
        for (int at : {1, 6, 10})
            QVERIFY2(formatAt(text(), at).fontWeight() >= QFont::Bold, qPrintable(QString::number(at)));
        // The caret ends behind the insertion: 1 for "a", 3 + 2 for the first line and 10 + 2 for
        // the second make 18.
        QCOMPARE(text()->SelStart(), 18);
    }

    void textFileOfRtfBringsItsOwnPictures()
    {
        // The document already shows a picture under the name the reader gives the first picture of a file.
        frmDocument *target = opened(file(QStringLiteral("has-red.rtf"), rtfWithPicture(Qt::red)));
        // A file of that name in the working folder must never be read into the document.
        file(QStringLiteral("rtfpict1"), encoded(filled(Qt::yellow), "PNG"));
        // Behind the red picture, which takes up one position, so the blue one must come second.
        target->rtfText->setSelStart(1);
        qlCmDlg::queueAnswer(chosen(file(QStringLiteral("has-blue.rtf"), rtfWithPicture(Qt::blue))));
        mdi->action("mnuInsertTextFile")->trigger();
        const QList<QImage> shown = picturesOf(target->rtfText->document());
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).pixelColor(0, 0), QColor(Qt::red));
        // Red here would mean that the two pictures shared one name, and yellow that the file in
        // the working folder was read.
        QCOMPARE(shown.at(1).pixelColor(0, 0), QColor(Qt::blue));
    }

    void textFilesThatCannotBeRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("error");

        // There is no file whose permissions could be changed, so readable stays true to skip that
        // step.
        QTest::newRow("missing") << "" << QByteArray() << true << "Error # : 53";
        QTest::newRow("no read permission") << "secret.txt" << QByteArray("hidden") << false << "Error # : 70";
        QTest::newRow("rtf that is not rtf") << "fake.rtf" << QByteArray("plain words") << true << "Error # : 321";
    }

    void textFilesThatCannotBeRead()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, readable);
        QFETCH(QString, error);
        // Some users, such as root, can read a file whatever its mode. The row then fails with a
        // clear message instead of reporting a wrong result for the command.
        if (!readable)
            QVERIFY2(TestEnv::permissionsApply(), "file permissions must stop this test process");
        startWithSelection();
        const QString path = name.isEmpty() ? QDir::current().absoluteFilePath(QStringLiteral("gone.txt")) : file(name, bytes);
        // Done after file() has written the content; only the owner's write permission remains.
        if (!readable)
            QFile::setPermissions(path, QFileDevice::WriteOwner);
        qlCmDlg::queueAnswer(chosen(path));
        ModalDriver answers({QStringLiteral("cmdOk")});
        mdi->action("mnuInsertTextFile")->trigger();
        QVERIFY(answers.done());
        QCOMPARE(answers.seen().at(0).text.section(u'\n', 0, 1),
                 "There was a error in : frmMDI\\mnuInsertTextFile_Click\n" + error);
        QCOMPARE(text()->Text(), QStringLiteral("0123456789"));
        QVERIFY(!doc()->bChanged);
        // Unlike a cancelled dialog, a real failure is also written to the log under the command's
        // name.
        QVERIFY(TestEnv::readFile(ErrorLog::logPath()).contains("frmMDI\\mnuInsertTextFile_Click"));
    }

    void pathAndFile_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::newRow("saved") << true;
        QTest::newRow("never saved") << false;
    }

    void pathAndFile()
    {
        QFETCH(bool, saved);
        const QString path = file(QStringLiteral("notes.txt"), "ab");
        if (saved)
            opened(path);
        // In the "never saved" row this is the document from init(), which has no path.
        text()->setText(QStringLiteral("ab"));
        text()->setSelStart(1);
        doc()->bChanged = false;
        mdi->action("mnuInsertPathandFile")->trigger();
        // The path goes in at the caret between the two letters. Without a path nothing is
        // inserted, and the changed flag stays clear as well.
        QCOMPARE(text()->Text(), saved ? "a" + path + "b" : QStringLiteral("ab"));
        QCOMPARE(doc()->bChanged, saved);
    }
};

// The tests create widgets, so they need a full QApplication. The moc include after this line is
// required because a class with Q_OBJECT is defined in a .cpp file.
QUILLORA_TEST_MAIN_WITH(QApplication, TstInserts)
#include "tst_inserts.moc"
