#include "AppError.h"
#include "EditorFixture.h"
#include "PdfProbe.h"
#include "PrintJob.h"
#include "RichTextBox.h"
#include "RichTextPages.h"
#include "modApi.h"
#include "rtf/ListMarker.h"

#include <QAction>
#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {

// A PDF printer on Letter paper at 1200 dpi whose printable area starts offset points in from each edge.
std::unique_ptr<QPrinter> pdfPrinter(const QString &path, double offset = 0)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageSize(QPageSize(QPageSize::Letter));
    printer->setPageMargins(QMarginsF(offset, offset, offset, offset), QPageLayout::Point);
    return printer;
}

QString numberedLines(int from, int count)
{
    QStringList lines;
    for (int i = from; i < from + count; ++i)
        lines << QStringLiteral("Line %1").arg(i);
    return lines.join(u'\n');
}

PrintJob::Margins halfInch()
{
    return {modApi::PrintMargin, modApi::PrintMargin, modApi::PrintMargin, modApi::PrintMargin};
}

// Prints the box's whole content to a PDF file through a job on printer; the page count.
int printPdf(RichTextBox &box, QPrinter &printer)
{
    PrintJob job(box, printer, halfInch());
    if (!job.run())
        return -1;
    return job.pages();
}

// The pages of the box as images, through range formatting into a 5 x 7 inch area at 100 dpi.
QList<QImage> pageImages(RichTextBox &box)
{
    QList<QImage> pages;
    const int length = box.TextLength();
    int cpMin = 0;
    do {
        QImage page(520, 720, QImage::Format_RGB32);
        page.setDotsPerMeterX(3937);
        page.setDotsPerMeterY(3937);
        page.fill(Qt::white);
        QPainter painter(&page);
        const int next = box.FormatRange(&painter, QRectF(10, 10, 500, 700), cpMin, -1, true);
        painter.end();
        pages << page;
        if (next <= cpMin || pages.size() > 500)
            break;
        cpMin = next;
    } while (cpMin < length);
    box.FormatRange(nullptr, QRectF(), 0, 0, false);
    return pages;
}

// The first page of each page the box prints into that area, as range formatting gives them.
QList<int> pageStarts(RichTextBox &box, const QRectF &area)
{
    QImage page(520, 720, QImage::Format_RGB32);
    page.setDotsPerMeterX(3937);
    page.setDotsPerMeterY(3937);
    QPainter painter(&page);
    QList<int> starts;
    for (int cpMin = 0; cpMin < box.TextLength() && starts.size() < 500;) {
        starts << cpMin;
        const int next = box.FormatRange(&painter, area, cpMin, -1, true);
        if (next <= cpMin)
            break;
        cpMin = next;
    }
    box.FormatRange(nullptr, QRectF(), 0, 0, false);
    return starts;
}

// A long outline: a first level that starts at 5 and a second that shows the number above ("5.2."),
// items long enough to wrap and to run over the foot of a page, plain paragraphs between.
QByteArray outlineRtf(int sections)
{
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}{\\*\\listtable{\\list"
                     "{\\listlevel\\levelnfc0\\levelstartat5{\\leveltext\\'02\\'00.;}\\fi-360\\li720}"
                     "{\\listlevel\\levelnfc0{\\leveltext\\'04\\'00.\\'01.;}\\fi-360\\li1440}\\listid1}}"
                     "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\fs20 ";
    const QByteArray words = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do ";
    for (int section = 0; section < sections; ++section) {
        rtf += "\\pard plain " + words.repeated(section % 4) + "\\par\n";
        rtf += "\\pard\\fi-360\\li720\\ls1 item " + words.repeated(1 + section % 3) + "\\par\n";
        for (int sub = 0; sub < section % 3; ++sub)
            rtf += "\\pard\\fi-360\\li1440\\ls1\\ilvl1 sub " + words.repeated(1 + (section + sub) % 5) + "\\par\n";
    }
    return rtf + "}";
}

// Paragraphs, runs, alignment, bullets, a numbered list, a table and a picture.
void fillRichDocument(RichTextBox &box)
{
    QTextDocument *doc = box.document();
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    doc->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pict1")), picture);
    QTextCursor c(doc);
    const QString words = QStringLiteral("lorem ipsum dolor sit amet consectetur adipiscing elit sed do ");
    for (int section = 0; section < 6; ++section) {
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        c.insertBlock(centred);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        bold.setFontPointSize(14);
        c.insertText(QStringLiteral("Section %1").arg(section), bold);
        c.insertBlock(QTextBlockFormat(), QTextCharFormat());
        c.insertText(words.repeated(6 + section));
        c.insertBlock();
        QTextListFormat bullets;
        bullets.setStyle(QTextListFormat::ListDisc);
        c.createList(bullets);
        for (int i = 0; i < 12; ++i) {
            c.insertText(QStringLiteral("bullet %1 ").arg(i) + words);
            c.insertBlock();
        }
        QTextListFormat numbers;
        numbers.setStyle(QTextListFormat::ListDecimal);
        c.createList(numbers);
        for (int i = 0; i < 15; ++i) {
            c.insertText(QStringLiteral("item %1").arg(i));
            c.insertBlock();
        }
        c.setBlockFormat(QTextBlockFormat());
        QTextTable *table = c.insertTable(8, 3);
        for (int r = 0; r < 8; ++r)
            for (int col = 0; col < 3; ++col)
                table->cellAt(r, col).firstCursorPosition().insertText(QStringLiteral("r%1c%2").arg(r).arg(col));
        c.movePosition(QTextCursor::End);
        QTextImageFormat image;
        image.setName(QStringLiteral("pict1"));
        c.insertImage(image);
        c.insertText(QStringLiteral(" after the picture"));
    }
}

// Without an installed printer, Page Setup works on a PDF printer, and Qt notes on every opening that its
// dialog is meant for native printers: a note about the machine, not a fault.
void expectPageSetupNote()
{
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        QTest::ignoreMessage(QtWarningMsg, "QPageSetupDialog: Cannot be used on non-native printers");
}

} // namespace

class TstPrint : public QObject, public EditorFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!PdfProbe::available())
            QSKIP("pdfinfo and pdftotext (poppler-utils) are needed to read the printed PDF");
    }
    void cleanup() { stop(); }

    void printArea_data();
    void printArea();
    void pageBoundaries();
    void fiveThousandPages();
    void slicesPrintLikeOnePiece();
    void listMarkersPrintAsShown_data();
    void listMarkersPrintAsShown();
    void listsKeepPagePositions();
    void marginsFromPaperEdge_data();
    void marginsFromPaperEdge();
    void cancelledJobLeavesNoFile();
    void unfinishedJobNeverReplacesTheTarget();
    void longTargetName();
    void failuresReported_data();
    void failuresReported();
    void filePrintThroughEditor();
    void progressCancel();
    void setupCancelledKeepsPrinter();
    void wysiwygBreaksAsPrinted();
    void wysiwygStoredForTheStartup_data();
    void wysiwygStoredForTheStartup();
};

void TstPrint::printArea_data()
{
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QRect>("expected");
    // Letter paper: 12240 x 15840 twips.
    QTest::newRow("no offset") << QPoint(0, 0) << QRect(QPoint(720, 720), QPoint(11519, 15119));
    QTest::newRow("quarter inch") << QPoint(360, 360) << QRect(QPoint(360, 360), QPoint(11159, 14759));
    QTest::newRow("uneven") << QPoint(100, 250) << QRect(QPoint(620, 470), QPoint(11419, 14869));
}

void TstPrint::printArea()
{
    QFETCH(QPoint, offset);
    QFETCH(QRect, expected);
    QCOMPARE(PrintJob::printArea(QSize(12240, 15840), offset, halfInch()), expected);
}

void TstPrint::pageBoundaries()
{
    RichTextBox box;
    const QString pdf = QDir::current().absoluteFilePath(QStringLiteral("bounds.pdf"));
    auto printer = pdfPrinter(pdf);

    // An empty document prints one blank page.
    QCOMPARE(printPdf(box, *printer), 1);
    QCOMPARE(PdfProbe::pages(pdf), 1);
    QVERIFY(PdfProbe::lines(pdf, 1, 1).isEmpty());

    // How many lines a page holds, read from what was printed.
    box.setText(numberedLines(1, 200));
    const int pages = printPdf(box, *printer);
    QVERIFY(pages > 1);
    QCOMPARE(PdfProbe::pages(pdf), pages);
    const QStringList first = PdfProbe::lines(pdf, 1, 1);
    const int perPage = int(first.size());
    QVERIFY(perPage > 20);
    QCOMPARE(first.first(), QStringLiteral("Line 1"));
    QCOMPARE(first.last(), QStringLiteral("Line %1").arg(perPage));
    QCOMPARE(PdfProbe::lines(pdf, 2, 2).first(), QStringLiteral("Line %1").arg(perPage + 1));

    // A document that fills exactly one page prints one page; one line more makes two.
    box.setText(numberedLines(1, perPage));
    QCOMPARE(printPdf(box, *printer), 1);
    QCOMPARE(PdfProbe::pages(pdf), 1);
    QCOMPARE(PdfProbe::lines(pdf, 1, 1), first);
    box.setText(numberedLines(1, perPage + 1));
    QCOMPARE(printPdf(box, *printer), 2);
    QCOMPARE(PdfProbe::pages(pdf), 2);
    QCOMPARE(PdfProbe::lines(pdf, 2, 2), QStringList{QStringLiteral("Line %1").arg(perPage + 1)});
    // Paper size as chosen.
    QVERIFY(PdfProbe::info(pdf, QStringLiteral("Page size")).startsWith(QStringLiteral("612 x 792")));
}

void TstPrint::fiveThousandPages()
{
    // Long enough that laying the whole text out at once overflows Qt's layout at 1200 dpi.
    RichTextBox box;
    const QString pdf = QDir::current().absoluteFilePath(QStringLiteral("long.pdf"));
    auto printer = pdfPrinter(pdf);
    box.setText(numberedLines(1, 100));
    QVERIFY(printPdf(box, *printer) > 1);
    const int perPage = int(PdfProbe::lines(pdf, 1, 1).size());
    const int lines = 5000 * perPage;
    box.setText(numberedLines(1, lines));
    // Laid out a slice at a time, freed at the job's end.
    int slices = 0;
    PrintJob job(box, *printer, halfInch());
    QVERIFY(job.run([&](int, int) {
        slices = std::max(slices, box.pageLayout().slicesBuilt());
        return true;
    }));
    QCOMPARE(job.pages(), 5000);
    QVERIFY2(slices > 5, qPrintable(QString::number(slices)));
    QCOMPARE(box.pageLayout().slicesBuilt(), 0);
    QCOMPARE(PdfProbe::pages(pdf), 5000);
    QCOMPARE(PdfProbe::lines(pdf, 1, 1), numberedLines(1, perPage).split(u'\n'));
    QCOMPARE(PdfProbe::lines(pdf, 2500, 2500), numberedLines(2499 * perPage + 1, perPage).split(u'\n'));
    QCOMPARE(PdfProbe::lines(pdf, 5000, 5000), numberedLines(lines - perPage + 1, perPage).split(u'\n'));
}

void TstPrint::slicesPrintLikeOnePiece()
{
    RichTextBox box;
    fillRichDocument(box);
    box.pageLayout().setSliceLength(100000000);
    const QList<QImage> whole = pageImages(box);
    QVERIFY(whole.size() > 4);
    // Slices that start at nearly every paragraph, and slices of a few pages.
    for (const int length : {1, 700, 3000}) {
        box.pageLayout().setSliceLength(length);
        const QList<QImage> sliced = pageImages(box);
        QCOMPARE(sliced.size(), whole.size());
        for (int i = 0; i < whole.size(); ++i)
            QVERIFY2(sliced.at(i) == whole.at(i), qPrintable(QStringLiteral("slice length %1, page %2").arg(length).arg(i + 1)));
    }
}

void TstPrint::listMarkersPrintAsShown_data()
{
    QFile file(QStringLiteral(QUILLORA_TEST_DATA "/rtf/lists.rtf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray lists = file.readAll();
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("sliceLength");
    // Lists that start at 5, continue past a plain paragraph, show the numbers above (1.2.a)), roman
    // numbers, an override's own start and the older markup.
    QTest::newRow("a word processor's lists") << lists << 200000;
    // Slices that start at every paragraph, so inside lists, after the items of the levels above.
    QTest::newRow("a slice from every paragraph") << lists << 1;
    QTest::newRow("an outline over many pages") << outlineRtf(150) << 3000;
}

// The printed pages show each list item's marker as the screen shows it, once, beside its text.
void TstPrint::listMarkersPrintAsShown()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, sliceLength);
    RichTextBox box;
    box.LoadRtf(rtf);
    box.pageLayout().setSliceLength(sliceLength);
    // Each marker the screen shows, then the first word of its item.
    QStringList shown;
    QSet<QString> markers;
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next()) {
        if (!b.textList())
            continue;
        const QString marker = rtf::listItemText(b);
        shown << marker << b.text().section(u' ', 0, 0, QString::SectionSkipEmpty);
        markers.insert(marker);
    }
    QVERIFY(shown.contains(QStringLiteral("5.")));
    const QString pdf = QDir::current().absoluteFilePath(QStringLiteral("lists.pdf"));
    auto printer = pdfPrinter(pdf);
    const int pages = printPdf(box, *printer);
    QVERIFY(pages >= 1);
    const QStringList words = PdfProbe::wordsInLines(pdf, 1, pages);
    QStringList printed;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (markers.contains(words.at(i)))
            printed << words.at(i) << words.value(i + 1);
    }
    QCOMPARE(printed, shown);
}

// Pages begin where those of the same paragraphs at the same indents without lists begin: the markers
// add nothing to the text the pages count in.
void TstPrint::listsKeepPagePositions()
{
    RichTextBox lists;
    lists.LoadRtf(outlineRtf(150));
    RichTextBox plain;
    plain.LoadRtf(outlineRtf(150));
    for (QTextBlock b = plain.document()->begin(); b.isValid(); b = b.next()) {
        if (QTextList *list = b.textList())
            list->remove(b); // its indent goes to the paragraph
    }
    QCOMPARE(plain.Text(), lists.Text());
    const QRectF area(10, 10, 500, 700);
    for (const int length : {200000, 700}) {
        lists.pageLayout().setSliceLength(length);
        plain.pageLayout().setSliceLength(length);
        const QList<int> starts = pageStarts(plain, area);
        QVERIFY(starts.size() > 5);
        QCOMPARE(pageStarts(lists, area), starts);
    }
}

void TstPrint::marginsFromPaperEdge_data()
{
    QTest::addColumn<double>("offset");
    QTest::newRow("printable area at the paper's edge") << 0.0;
    QTest::newRow("printable area a quarter inch in") << 18.0;
}

void TstPrint::marginsFromPaperEdge()
{
    QFETCH(double, offset);
    RichTextBox box;
    box.setText(QStringLiteral("Wide\nsecond line"));
    const QString pdf = QDir::current().absoluteFilePath(QStringLiteral("margins.pdf"));
    auto printer = pdfPrinter(pdf, offset);
    QCOMPARE(printPdf(box, *printer), 1);
    const QList<PdfProbe::Word> words = PdfProbe::words(pdf, 1);
    QCOMPARE(words.size(), 3);
    // Half an inch (36 points) from the paper's left and top edges, whatever the printable area's offset.
    QVERIFY2(qAbs(words.at(0).xMin - 36) < 1.5, qPrintable(QString::number(words.at(0).xMin)));
    QVERIFY2(words.at(0).yMin >= 36 - 0.5 && words.at(0).yMin < 40, qPrintable(QString::number(words.at(0).yMin)));
}

void TstPrint::cancelledJobLeavesNoFile()
{
    RichTextBox box;
    box.setText(numberedLines(1, 2000));
    const QString pdf = QDir::current().absoluteFilePath(QStringLiteral("cancel.pdf"));
    TestEnv::writeFile(pdf, "an older file");
    auto printer = pdfPrinter(pdf);
    PrintJob job(box, *printer, halfInch());
    int calls = 0;
    QVERIFY(!job.run([&calls](int pages, int estimate) {
        ++calls;
        return !(pages == 3 && estimate > 10);
    }));
    QCOMPARE(calls, 3);
    // The older file is untouched and no temporary file is left beside it.
    QCOMPARE(TestEnv::readFile(pdf), QByteArray("an older file"));
    QCOMPARE(QDir::current().entryList({QStringLiteral("*cancel.pdf*"), QStringLiteral(".quillora-print-*")},
                                       QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("cancel.pdf")});
    QCOMPARE(printer->outputFileName(), pdf);
    // The same printer prints the next job whole.
    QVERIFY(job.run());
    QCOMPARE(PdfProbe::pages(pdf), job.pages());
}

// A job whose writes fail part way (a file-size limit stands in for a full disk) is reported and leaves the
// older file whole.
void TstPrint::unfinishedJobNeverReplacesTheTarget()
{
    start();
    const QString pdf = QDir::current().absoluteFilePath(QStringLiteral("full.pdf"));
    TestEnv::writeFile(pdf, "an older file");
    text()->setText(numberedLines(1, 3000));
    auto printer = pdfPrinter(pdf);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 16 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    ModalDriver answers({QStringLiteral("cmdOk")});
    const bool printed = modApi::PrintRTF(text(), printer.get(), 720, 720, 720, 720);
    setrlimit(RLIMIT_FSIZE, &saved);
    QVERIFY(!printed);
    QTRY_VERIFY(answers.done());
    QVERIFY2(answers.seen().first().text.startsWith(QStringLiteral("There was a error in : modAPI\\PrintRTF")),
             qPrintable(answers.seen().first().text));
    QCOMPARE(TestEnv::readFile(pdf), QByteArray("an older file"));
    QCOMPARE(QDir::current().entryList({QStringLiteral(".quillora-print-*")}, QDir::Files | QDir::Hidden), QStringList());
}

// A target whose name takes the whole 255 bytes a name may have still prints.
void TstPrint::longTargetName()
{
    RichTextBox box;
    box.setText(QStringLiteral("a short text"));
    const QString pdf = QDir::current().absoluteFilePath(QString(251, QLatin1Char('n')) + QStringLiteral(".pdf"));
    auto printer = pdfPrinter(pdf);
    PrintJob job(box, *printer, halfInch());
    QVERIFY(job.run());
    QCOMPARE(PdfProbe::pages(pdf), 1);
}

void TstPrint::failuresReported_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("printer");
    QTest::addColumn<int>("error");
    QTest::newRow("no printer") << QString() << false << int(AppError::PrinterError);
    QTest::newRow("folder missing") << QStringLiteral("missing/out.pdf") << true << int(AppError::PathNotFound);
    QTest::newRow("target is a folder") << QStringLiteral("afolder") << true << int(AppError::PathFileAccess);
}

void TstPrint::failuresReported()
{
    QFETCH(QString, target);
    QFETCH(bool, printer);
    QFETCH(int, error);
    start();
    QDir::current().mkpath(QStringLiteral("afolder"));
    text()->setText(QStringLiteral("some text"));
    auto pdf = pdfPrinter(QDir::current().absoluteFilePath(target));
    ModalDriver answers({QStringLiteral("cmdOk")});
    QVERIFY(!modApi::PrintRTF(text(), printer ? pdf.get() : nullptr, 720, 720, 720, 720));
    QVERIFY(answers.done());
    QCOMPARE(answers.seen().size(), 1);
    QCOMPARE(answers.seen().first().title, QStringLiteral("Quillora - ERROR"));
    const QString shown = answers.seen().first().text;
    QVERIFY2(QRegularExpression(QStringLiteral("^There was a error in : modAPI\\\\PrintRTF\r?\nError # : %1\r?\n").arg(error))
                 .match(shown).hasMatch(),
             qPrintable(shown));
    QVERIFY(TestEnv::readFile(ErrorLog::logPath()).contains("modAPI\\PrintRTF"));
    QVERIFY(!QFile::exists(QDir::current().absoluteFilePath(QStringLiteral("missing"))));
}

void TstPrint::filePrintThroughEditor()
{
    start();
    const QString pdf = absent(QStringLiteral("editor.pdf"));
    // Print Setup chooses a PDF file as the current printer.
    qlCmDlg::queueAnswer({true, {}, std::nullopt, 0, QString(), pdf});
    mdi->action("mnuFilePrintSetup")->trigger();
    QCOMPARE(qlCmDlg::queuedAnswers(), 0);
    QVERIFY(mdi->currentPrinter());
    QCOMPARE(mdi->currentPrinter()->outputFileName(), pdf);

    text()->setText(QStringLiteral("Printed from the editor\nsecond line"));
    mdi->action("mnuFilePrint")->trigger();
    QCOMPARE(PdfProbe::pages(pdf), 1);
    QCOMPARE(PdfProbe::lines(pdf, 1, 1), (QStringList{QStringLiteral("Printed from the editor"), QStringLiteral("second line")}));
    const QList<PdfProbe::Word> words = PdfProbe::words(pdf, 1);
    QVERIFY(!words.isEmpty());
    const double pageWidth = mdi->currentPrinter()->pageLayout().fullRectPoints().width();
    QVERIFY2(qAbs(words.first().xMin - 36) < 1.5, qPrintable(QString::number(words.first().xMin)));
    QVERIFY(pageWidth > 500);

    // With no document, the guard and nothing printed.
    QFile::remove(pdf);
    closeAllDocuments();
    QVERIFY(!mdi->action("mnuFilePrint")->isEnabled());
    ModalDriver answers({QStringLiteral("cmdOk")});
    mdi->runCommand(Cmd::FilePrint);
    QTRY_VERIFY(answers.done());
    QCOMPARE(answers.seen().first().text, QStringLiteral("No open documents !"));
    QCOMPARE(answers.seen().first().title, QStringLiteral("Quillora"));
    QVERIFY(!QFile::exists(pdf));
}

void TstPrint::progressCancel()
{
    start();
    const QString pdf = absent(QStringLiteral("progress.pdf"));
    qlCmDlg::queueAnswer({true, {}, std::nullopt, 0, QString(), pdf});
    mdi->action("mnuFilePrintSetup")->trigger();
    text()->setText(numberedLines(1, 300000));
    QString label;
    ModalDriver answers;
    answers.then([&label](QWidget *w) {
        auto *progress = qobject_cast<QProgressDialog *>(w);
        if (!progress || progress->value() < 1)
            return false;
        label = progress->labelText();
        progress->cancel();
        return true;
    });
    QVERIFY(!modApi::PrintRTF(text(), mdi->currentPrinter(), 720, 720, 720, 720));
    QVERIFY(answers.done());
    QVERIFY2(QRegularExpression(QStringLiteral("^Printing page \\d+ of about \\d+$")).match(label).hasMatch(), qPrintable(label));
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(QDir::current().entryList({QStringLiteral("*progress.pdf*")}, QDir::Files | QDir::Hidden), QStringList());
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

void TstPrint::setupCancelledKeepsPrinter()
{
    start();
    const QString pdf = absent(QStringLiteral("kept.pdf"));
    qlCmDlg::queueAnswer({true, {}, std::nullopt, 0, QString(), pdf});
    mdi->action("mnuFilePrintSetup")->trigger();
    QPrinter *printer = mdi->currentPrinter();
    QVERIFY(printer);
    for (const bool cancelError : {false, true}) {
        mdi->CmDlg->setCancelError(cancelError);
        // The real dialogs, cancelled: nothing is shown after them and the printer is the same.
        ModalDriver answers;
        answers.then(rejectDialog());
        mdi->action("mnuFilePrintSetup")->trigger();
        QTRY_VERIFY(answers.done());
        QCOMPARE(mdi->currentPrinter(), printer);
        QCOMPARE(printer->outputFormat(), QPrinter::PdfFormat);
        QCOMPARE(printer->outputFileName(), pdf);
        ModalDriver pageSetup;
        pageSetup.then(rejectDialog());
        expectPageSetupNote();
        mdi->action("mnuFilePageSetup")->trigger();
        QTRY_VERIFY(pageSetup.done());
        QCOMPARE(printer->outputFileName(), pdf);
        QVERIFY(!QApplication::activeModalWidget());
    }
    QVERIFY(!QFile::exists(ErrorLog::logPath()));
}

void TstPrint::wysiwygBreaksAsPrinted()
{
    start();
    const QString pdf = absent(QStringLiteral("wysiwyg.pdf"));
    qlCmDlg::queueAnswer({true, {}, std::nullopt, 0, QString(), pdf});
    mdi->action("mnuFilePrintSetup")->trigger();
    QStringList paragraphs;
    const QStringList vocabulary = QStringLiteral("a an the quick brown fox jumps over lazy dog extraordinarily "
                                                  "long words interleave with tiny ones to vary every break")
                                       .split(u' ');
    for (int p = 0; p < 12; ++p) {
        QStringList words;
        for (int w = 0; w < 40 + p * 9; ++w)
            words << vocabulary.at((w * 7 + p * 3) % vocabulary.size());
        paragraphs << words.join(u' ');
    }
    text()->setText(paragraphs.join(u'\n'));
    mdi->action("mnuViewMode2")->trigger();
    QCOMPARE(text()->lineWrapMode(), QTextEdit::FixedPixelWidth);
    // Where each screen line starts, as a count of the words before it.
    const QString all = text()->Text();
    auto wordsBefore = [&all](int position) {
        return int(all.left(position).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size());
    };
    QList<int> screen;
    for (int line = 0; line < text()->LineCount(); ++line)
        screen << wordsBefore(text()->LineIndex(line));
    QVERIFY(screen.size() > 2 * paragraphs.size());

    mdi->action("mnuFilePrint")->trigger();
    const int pages = PdfProbe::pages(pdf);
    QVERIFY(pages >= 1);
    QList<int> printed;
    int count = 0;
    for (const QString &line : PdfProbe::lines(pdf, 1, pages)) {
        printed << count;
        count += int(line.split(u' ', Qt::SkipEmptyParts).size());
    }
    QCOMPARE(printed, screen);
}

void TstPrint::wysiwygStoredForTheStartup_data()
{
    QTest::addColumn<bool>("pdfPrinter");
    QTest::newRow("a PDF printer") << true;
    QTest::newRow("no printer") << false;
}

// A stored " 2" applies WYSIWYG at start-up as the menu does with the printer current then; without a
// printer the menu shows the mode and the text keeps its wrapping, with no message.
void TstPrint::wysiwygStoredForTheStartup()
{
    QFETCH(bool, pdfPrinter);
    if (!pdfPrinter && !QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("this machine has a printer");
    const QString viewKey = QStringLiteral("Software\\Quillora\\View");
    modRegistry::CreateKey(modRegistry::Root::HKEY_LOCAL_MACHINE, viewKey);
    modRegistry::SetStringValue(modRegistry::Root::HKEY_LOCAL_MACHINE, viewKey, QStringLiteral("ViewMode"),
                                QStringLiteral(" 2"));
    const QString pdf = absent(QStringLiteral("startup.pdf"));
    ModalDriver boxes({QStringLiteral("cmdOk")});
    frmSplash splash;
    connect(&splash, &frmSplash::statusShown, this, [&](const QString &status) {
        // A PDF printer current just before the settings are read, as a default printer would be.
        if (pdfPrinter && status == QLatin1String("Getting settings from registry...")) {
            qlCmDlg::queueAnswer({true, {}, std::nullopt, 0, QString(), pdf});
            mdi->action("mnuFilePrintSetup")->trigger();
        }
    });
    splash.Startup(mdi, QString());
    QVERIFY(mdi);
    QVERIFY(boxes.seen().isEmpty());
    QVERIFY(!QFile::exists(ErrorLog::logPath()));
    QVERIFY(mdi->action("mnuViewMode2")->isChecked());
    QVERIFY(!mdi->action("mnuViewMode1")->isChecked());
    QCOMPARE(modRegistry::GetStringValue(modRegistry::Root::HKEY_LOCAL_MACHINE, viewKey, QStringLiteral("ViewMode"),
                                         QString()),
             QStringLiteral(" 2"));
    if (!pdfPrinter) {
        QVERIFY(!mdi->currentPrinter());
        QCOMPARE(text()->lineWrapMode(), QTextEdit::WidgetWidth);
        return;
    }
    QCOMPARE(mdi->currentPrinter()->outputFileName(), pdf);
    QCOMPARE(text()->lineWrapMode(), QTextEdit::FixedPixelWidth);
    const int width = text()->lineWrapColumnOrWidth();
    QVERIFY(width > 0);
    mdi->action("mnuViewMode1")->trigger();
    QCOMPARE(text()->lineWrapMode(), QTextEdit::WidgetWidth);
    mdi->action("mnuViewMode2")->trigger();
    QCOMPARE(text()->lineWrapMode(), QTextEdit::FixedPixelWidth);
    QCOMPARE(text()->lineWrapColumnOrWidth(), width);
}

QUILLORA_TEST_MAIN_WITH(QApplication, TstPrint)
#include "tst_print.moc"
