// The clipboard and drag and drop of RichTextBox: what Copy offers, what Paste and a drop accept, that
// pictures travel whole (bytes, kind, size) between and within documents and through Save Selection As,
// that nothing outside the pasted data is ever loaded, and that plain text leaves objects out.
#include "EditorFixture.h"
#include "rtf/RtfProperties.h"
#include "rtf/RtfReader.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

namespace {

struct Picture
{
    int kind = 0;
    QByteArray data;
    QSizeF size;
    QString name;
};

QList<Picture> picturesOf(const QTextDocument *doc)
{
    QList<Picture> out;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QTextImageFormat image = f.toImageFormat();
            out.append({image.intProperty(rtf::PictureKindProperty), image.property(rtf::PictureDataProperty).toByteArray(),
                        QSizeF(image.width(), image.height()), image.name()});
        }
    }
    return out;
}

QList<Picture> picturesInFile(const QString &path)
{
    QTextDocument doc;
    rtf::read(TestEnv::readFile(path), &doc);
    return picturesOf(&doc);
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage filled(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// One \pict group: a kind keyword, 2 x 1 inch goal size, the bytes in hex.
QByteArray pict(const QByteArray &keyword, const QByteArray &bytes)
{
    return "{\\pict" + keyword + "\\picw40\\pich20\\picwgoal2880\\pichgoal1440 " + bytes.toHex() + "}";
}

QByteArray rtfWith(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 " + body + "\\par}";
}

RichTextBox *loaded(RichTextBox &box, const QByteArray &rtf)
{
    static int n = 0;
    const QString path = QDir::current().filePath(QStringLiteral("fixture%1.rtf").arg(++n));
    TestEnv::writeFile(path, rtf);
    box.LoadFile(path, RichTextBox::RtfFile);
    return &box;
}

void select(RichTextBox &box, int start, int length)
{
    box.setSelStart(start);
    box.setSelLength(length);
}

// Drops data on the box at the end of its text, as a drag from anywhere would.
void dropAtEnd(RichTextBox &box, const QMimeData *data)
{
    box.resize(400, 300);
    box.show();
    QTextCursor end(box.document());
    end.movePosition(QTextCursor::End);
    const QPoint at = box.cursorRect(end).center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box.viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box.viewport(), &drop);
}

// Whether a format holds an image brush, which only the named file could have given, or still names
// an image outside the document.
bool fetchedSomething(const QTextDocument *doc)
{
    for (const QTextFormat &f : doc->allFormats())
        if (f.background().style() == Qt::TexturePattern || f.foreground().style() == Qt::TexturePattern
            || f.hasProperty(QTextFormat::BackgroundImageUrl))
            return true;
    return false;
}

} // namespace

class TstClipboard : public QObject, public EditorFixture
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void copyOffersRtfTextAndHtml();
    void picturesTravelWhole_data();
    void picturesTravelWhole();
    void saveSelectionAsKeepsPictures();
    void pastedTextIsExact_data();
    void pastedTextIsExact();
    void tablesTravel_data();
    void tablesTravel();
    void otherProgramsPaste_data();
    void otherProgramsPaste();
    void pictureOnTheClipboardPastes();
    void imageWithoutBytesTravels();
    void outsideResourcesAreRefused_data();
    void outsideResourcesAreRefused();
    void plainTextLeavesObjectsOut();
    void symbolFontTextTravelsAsShown();
};

void TstClipboard::cleanup()
{
    stop();
    QGuiApplication::clipboard()->clear();
}

void TstClipboard::copyOffersRtfTextAndHtml()
{
    RichTextBox box;
    box.setText(QStringLiteral("one two\r\nthree"));
    select(box, 4, 8);
    box.setSelBold(true);
    box.Copy();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    for (const char *format : {"text/rtf", "application/rtf", "text/plain", "text/html"})
        QVERIFY2(data->hasFormat(QLatin1String(format)), format);
    // Our own codec wrote it, with the formatting.
    const QByteArray rtf = data->data(QStringLiteral("text/rtf"));
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QVERIFY(rtf.contains("Quillora"));
    QVERIFY(rtf.contains("\\b"));
    QCOMPARE(data->data(QStringLiteral("application/rtf")), rtf);
    QCOMPARE(data->text(), QStringLiteral("two\nthr"));
    QVERIFY(data->html().contains(QLatin1String("font-weight")));
    // The copy is what the selection was, whatever happens to the document afterwards.
    box.setText(QStringLiteral("changed"));
    QCOMPARE(data->text(), QStringLiteral("two\nthr"));
}

void TstClipboard::picturesTravelWhole_data()
{
    QTest::addColumn<QByteArray>("keyword");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("drop");

    const QImage blue = filled(QSize(40, 20), Qt::blue);
    const QByteArray png = encoded(blue, "PNG"), jpeg = encoded(blue, "JPEG"), dib = encoded(blue, "BMP").mid(14);
    const QByteArray metafile = QByteArray::fromHex("0100090000037800000002001c00000000000400000003010800");
    for (bool drop : {false, true}) {
        const char *way = drop ? "drop" : "paste";
        QTest::addRow("png %s", way) << QByteArray("\\pngblip") << png << int(rtf::PictureKind::Png) << drop;
        QTest::addRow("jpeg %s", way) << QByteArray("\\jpegblip") << jpeg << int(rtf::PictureKind::Jpeg) << drop;
        QTest::addRow("dib %s", way) << QByteArray("\\dibitmap0") << dib << int(rtf::PictureKind::Dib) << drop;
        QTest::addRow("wmf %s", way) << QByteArray("\\wmetafile8") << metafile << int(rtf::PictureKind::Wmf) << drop;
        QTest::addRow("emf %s", way) << QByteArray("\\emfblip") << metafile << int(rtf::PictureKind::Emf) << drop;
    }
}

// A picture copied into a document that has a picture of its own, and into its own document: both keep
// their bytes, kind and size through the next RTF save, and the pasted one shows its own image.
void TstClipboard::picturesTravelWhole()
{
    QFETCH(QByteArray, keyword);
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    QFETCH(bool, drop);

    const QByteArray ownPng = encoded(filled(QSize(8, 8), Qt::red), "PNG");
    RichTextBox source, other;
    loaded(source, rtfWith("a" + pict(keyword, bytes) + "b"));
    loaded(other, rtfWith("own " + pict("\\pngblip", ownPng)));
    QCOMPARE(source.Text(), QStringLiteral("a\uFFFCb"));

    select(source, 0, 3);
    source.Copy();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    for (RichTextBox *target : {&other, &source}) {
        if (drop) {
            dropAtEnd(*target, data);
        } else {
            target->moveCursor(QTextCursor::End);
            target->Paste();
        }
    }
    QCOMPARE(other.Text(), QStringLiteral("own \uFFFCa\uFFFCb"));
    QCOMPARE(source.Text(), QStringLiteral("a\uFFFCba\uFFFCb"));

    // The pasted picture shows its own image, not the one of the same name in the other document.
    const QList<Picture> shown = picturesOf(other.document());
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown[0].name != shown[1].name);
    const QImage pastedImage = other.document()->resource(QTextDocument::ImageResource, QUrl(shown[1].name)).value<QImage>();
    QVERIFY(!pastedImage.isNull());
    QVERIFY(pastedImage.pixelColor(2, 2) != QColor(Qt::red));

    for (RichTextBox *target : {&other, &source}) {
        const QString path = QDir::current().filePath(QStringLiteral("saved.rtf"));
        target->SaveFile(path, RichTextBox::RtfFile);
        const QList<Picture> saved = picturesInFile(path);
        QCOMPARE(saved.size(), 2);
        QCOMPARE(saved.last().kind, kind);
        QCOMPARE(saved.last().data, bytes);
        QCOMPARE(saved.last().size, QSizeF(192, 96));
        QCOMPARE(saved.first().data, target == &other ? ownPng : bytes);
    }
}

// Save Selection As carries the selection through the clipboard and the hidden scratch control; the file
// holds every picture of the selection with its own bytes.
void TstClipboard::saveSelectionAsKeepsPictures()
{
    start();
    const QByteArray png = encoded(filled(QSize(6, 3), Qt::green), "PNG");
    const QByteArray metafile = QByteArray::fromHex("01000900000378000000");
    frmDocument *doc = mdi->activeDocument();
    QVERIFY(doc);
    loaded(*doc->rtfText, rtfWith("x" + pict("\\wmetafile8", metafile) + "y" + pict("\\pngblip", png) + "z"));
    // rtfTemp has held pictures before.
    loaded(*mdi->scratchText(), rtfWith(pict("\\pngblip", encoded(filled(QSize(4, 4), Qt::red), "PNG"))));
    select(*doc->rtfText, 1, 4);

    const QString path = QDir::current().filePath(QStringLiteral("selection.rtf"));
    qlCmDlg::Answer answer;
    answer.accepted = true;
    answer.files = QStringList{path};
    qlCmDlg::queueAnswer(answer);
    mdi->action("mnuFileSaveSelectionAs")->trigger();
    QVERIFY(!QFile::exists(ErrorLog::logPath()));

    const QList<Picture> saved = picturesInFile(path);
    QCOMPARE(saved.size(), 2);
    QCOMPARE(saved[0].kind, int(rtf::PictureKind::Wmf));
    QCOMPARE(saved[0].data, metafile);
    QCOMPARE(saved[1].kind, int(rtf::PictureKind::Png));
    QCOMPARE(saved[1].data, png);

    // As plain text the pictures are left out.
    const QString txt = QDir::current().filePath(QStringLiteral("selection.txt"));
    answer.files = QStringList{txt};
    qlCmDlg::queueAnswer(answer);
    mdi->action("mnuFileSaveSelectionAs")->trigger();
    QCOMPARE(TestEnv::readFile(txt), QByteArray("yz"));
}

void TstClipboard::pastedTextIsExact_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("expected");

    QTest::newRow("inside a paragraph") << "plain bold end" << 6 << 4 << "[]" << 1 << "[bold]";
    QTest::newRow("across paragraphs") << "one\r\ntwo\r\nthree" << 1 << 10 << "[]" << 1 << "[ne\r\ntwo\r\nt]";
    QTest::newRow("whole paragraph and its break") << "one\r\ntwo" << 0 << 5 << "x" << 0 << "one\r\nx";
    QTest::newRow("replaces the selection") << "abc" << 0 << 3 << "0123" << 1 << "0abc3";
    QTest::newRow("non-ASCII, soft break, nbsp") << QStringLiteral("\u00e9\u4e2d\u2028\u00a0\U0001F600") << 0 << 6
                                                  << "" << 0 << QStringLiteral("\u00e9\u4e2d\u2028\u00a0\U0001F600");
}

void TstClipboard::pastedTextIsExact()
{
    QFETCH(QString, source);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, target);
    QFETCH(int, at);
    QFETCH(QString, expected);

    RichTextBox from, to;
    from.setText(source);
    select(from, start, length);
    from.setSelBold(true);
    from.Copy();
    to.setText(target);
    // The last row pastes over a selection of two characters.
    select(to, at, QTest::currentDataTag() == QByteArray("replaces the selection") ? 2 : 0);
    to.Paste();
    QCOMPARE(to.Text(), expected);
    const int pastedLength = int(from.SelText().size());
    QCOMPARE(to.SelStart(), at + pastedLength);
    select(to, at, pastedLength);
    QCOMPARE(to.SelBold(), std::optional<bool>(true));
    // One undo takes the whole paste back.
    to.Undo();
    QCOMPARE(to.Text(), target);
}

void TstClipboard::tablesTravel_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("table");

    QTest::newRow("all") << "all" << "before\r\naa\r\nbb\r\ncc\r\ndd\r\nafter" << QSize(2, 2);
    QTest::newRow("from a paragraph into a table") << "into" << "fore\r\naa\r\nbb\r\ncc\r\ndd\r\n" << QSize(2, 2);
    QTest::newRow("inside a cell") << "cell" << "b" << QSize();
    // Pasted into an empty document, a table has a paragraph before and after it.
    QTest::newRow("two cells") << "cells" << "\r\naa\r\nbb\r\n" << QSize(2, 1);
}

// A table goes whole with a selection around it, as cells with a selection of cells, and not at all
// with a selection inside one cell.
void TstClipboard::tablesTravel()
{
    QFETCH(QString, selection);
    QFETCH(QString, text);
    QFETCH(QSize, table);

    RichTextBox from, to;
    loaded(from, rtfWith("before\\par\\trowd\\cellx1000\\cellx2000\\pard\\intbl aa\\cell bb\\cell\\row"
                         "\\trowd\\cellx1000\\cellx2000\\pard\\intbl cc\\cell dd\\cell\\row\\pard after"));
    QTextDocument *doc = from.document();
    auto *grid = qobject_cast<QTextTable *>(doc->rootFrame()->childFrames().value(0));
    QVERIFY(grid);
    QTextCursor c(doc);
    if (selection == QLatin1String("all")) {
        c.select(QTextCursor::Document);
    } else if (selection == QLatin1String("into")) {
        c.setPosition(2);
        c.setPosition(grid->cellAt(1, 0).firstPosition(), QTextCursor::KeepAnchor);
    } else if (selection == QLatin1String("cell")) {
        c.setPosition(grid->cellAt(0, 1).firstPosition() + 1);
        c.setPosition(grid->cellAt(0, 1).lastPosition(), QTextCursor::KeepAnchor);
    } else {
        c.setPosition(grid->cellAt(0, 0).firstPosition());
        c.setPosition(grid->cellAt(0, 1).lastPosition(), QTextCursor::KeepAnchor);
        QVERIFY(c.hasComplexSelection());
    }
    from.setTextCursor(c);
    from.Copy();
    to.Paste();
    QCOMPARE(to.Text(), text);
    auto *pasted = qobject_cast<QTextTable *>(to.document()->rootFrame()->childFrames().value(0));
    QCOMPARE(pasted ? QSize(pasted->columns(), pasted->rows()) : QSize(), table);
}

void TstClipboard::otherProgramsPaste_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");

    const QByteArray foreignRtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times;}}"
                                  "{\\*\\generator Other;}\\pard\\f0\\fs24 one {\\b two}\\par three\\par}";
    QTest::newRow("text/rtf") << "text/rtf" << foreignRtf << "one two\r\nthree" << true;
    QTest::newRow("application/rtf") << "application/rtf" << foreignRtf << "one two\r\nthree" << true;
    QTest::newRow("text/richtext") << "text/richtext" << foreignRtf << "one two\r\nthree" << true;
    QTest::newRow("html") << "text/html" << QByteArray("<html><body><p>one <b>two</b></p><p>three</p></body></html>")
                          << "one two\r\nthree" << true;
    QTest::newRow("plain") << "text/plain" << QByteArray("one two\r\nthree") << "one two\r\nthree" << false;
    // What claims to be RTF and is not falls back to the next format it offers.
    QTest::newRow("broken rtf") << "text/rtf" << QByteArray("one two") << "one two" << false;
}

void TstClipboard::otherProgramsPaste()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, payload);
    QFETCH(QString, text);
    QFETCH(bool, bold);

    auto *data = new QMimeData;
    data->setData(format, payload);
    if (format == QLatin1String("text/rtf") && !payload.startsWith('{'))
        data->setText(QString::fromLatin1(payload));
    QGuiApplication::clipboard()->setMimeData(data);
    RichTextBox box;
    box.Paste();
    QCOMPARE(box.Text(), text);
    select(box, 4, 3);
    QCOMPARE(box.SelBold(), std::optional<bool>(bold));
}

// A bitmap on the clipboard, as Insert Picture puts it there, pastes as a picture that is saved.
void TstClipboard::pictureOnTheClipboardPastes()
{
    auto *data = new QMimeData;
    data->setImageData(filled(QSize(5, 4), Qt::magenta));
    QGuiApplication::clipboard()->setMimeData(data);
    RichTextBox box;
    box.setText(QStringLiteral("ab"));
    select(box, 1, 0);
    box.Paste();
    QCOMPARE(box.Text(), QStringLiteral("a\uFFFCb"));
    const QString path = QDir::current().filePath(QStringLiteral("picture.rtf"));
    box.SaveFile(path, RichTextBox::RtfFile);
    const QList<Picture> saved = picturesInFile(path);
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved[0].kind, int(rtf::PictureKind::Png));
    QCOMPARE(saved[0].size, QSizeF(5, 4));
    const QImage image = QImage::fromData(saved[0].data);
    QCOMPARE(image.size(), QSize(5, 4));
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::magenta));
}

// An image the program put in as a resource of its own, with no codec bytes: the copy carries the
// image the document shows.
void TstClipboard::imageWithoutBytesTravels()
{
    RichTextBox from, to;
    from.document()->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("inserted")), filled(QSize(3, 3), Qt::yellow));
    QTextImageFormat image;
    image.setName(QStringLiteral("inserted"));
    // Twice side by side: the document keeps equal neighbours as one run.
    from.textCursor().insertImage(image);
    from.textCursor().insertImage(image);
    select(from, 0, 2);
    from.Copy();
    to.Paste();
    const QString path = QDir::current().filePath(QStringLiteral("inserted.rtf"));
    to.SaveFile(path, RichTextBox::RtfFile);
    const QList<Picture> saved = picturesInFile(path);
    QCOMPARE(saved.size(), 2);
    for (const Picture &picture : saved)
        QCOMPARE(QImage::fromData(picture.data).pixelColor(1, 1), QColor(Qt::yellow));
}

void TstClipboard::outsideResourcesAreRefused_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pictures");

    const QString secretUrl = QUrl::fromLocalFile(QDir::current().filePath(QStringLiteral("secret.png"))).toString();
    const QString inline64 = QString::fromLatin1(encoded(filled(QSize(3, 2), Qt::cyan), "PNG").toBase64());
    const struct
    {
        const char *name;
        QString html;
        QString text;
        int pictures;
    } rows[] = {
        {"file image", QStringLiteral("<p>a<img src=\"%1\">b</p>").arg(secretUrl), QStringLiteral("ab"), 0},
        {"sized file image", QStringLiteral("<p>a<img width=20 height=20 src=\"%1\">b</p>").arg(secretUrl), QStringLiteral("ab"), 0},
        {"relative image", QStringLiteral("<p>a<img src=\"secret.png\">b</p>"), QStringLiteral("ab"), 0},
        {"style background", QStringLiteral("<p style=\"background-image:url(%1)\">ab</p>").arg(secretUrl), QStringLiteral("ab"), 0},
        {"table background", QStringLiteral("<table background=\"secret.png\"><tr><td background=\"%1\">ab</td></tr></table>").arg(secretUrl),
         QStringLiteral("ab"), 0},
        {"page background", QStringLiteral("<body background=\"%1\"><p>a<span background=\"secret.png\">b</span></p></body>").arg(secretUrl),
         QStringLiteral("ab"), 0},
        {"inline image", QStringLiteral("<p>a<img src=\"data:image/png;base64,%1\">b</p>").arg(inline64), QStringLiteral("a\uFFFCb"), 1},
    };
    for (bool drop : {false, true})
        for (const auto &row : rows)
            QTest::addRow("%s %s", row.name, drop ? "drop" : "paste") << row.html << drop << row.text << row.pictures;
}

// HTML that names a local file: the file is never read, so it cannot be shown nor saved into the next RTF.
// A picture inside the pasted data itself is taken.
void TstClipboard::outsideResourcesAreRefused()
{
    QFETCH(QString, html);
    QFETCH(bool, drop);
    QFETCH(QString, text);
    QFETCH(int, pictures);

    const QByteArray secret = encoded(filled(QSize(7, 7), QColor(0x12, 0x34, 0x56)), "PNG");
    TestEnv::writeFile(QDir::current().filePath(QStringLiteral("secret.png")), secret);

    auto *data = new QMimeData;
    data->setHtml(html);
    RichTextBox box;
    if (drop) {
        dropAtEnd(box, data);
        delete data;
    } else {
        QGuiApplication::clipboard()->setMimeData(data);
        box.Paste();
    }
    // Shown and laid out, so that anything the document would fetch for display is fetched.
    box.resize(400, 300);
    box.show();
    box.viewport()->grab();
    // A table brings its own paragraph breaks.
    QCOMPARE(box.Text().remove(QStringLiteral("\r\n")), text);
    QVERIFY(!fetchedSomething(box.document()));

    const QString path = QDir::current().filePath(QStringLiteral("refused.rtf"));
    box.SaveFile(path, RichTextBox::RtfFile);
    const QByteArray saved = TestEnv::readFile(path);
    QVERIFY(!saved.contains(secret.toHex()));
    QCOMPARE(picturesInFile(path).size(), pictures);
}

// Text keeps one character per object, as positions count them; a plain text file and the clipboard's
// plain text leave objects out.
void TstClipboard::plainTextLeavesObjectsOut()
{
    RichTextBox box;
    loaded(box, rtfWith("a" + pict("\\pngblip", encoded(filled(QSize(2, 2), Qt::red), "PNG")) + "b\\par c"));
    QCOMPARE(box.Text(), QStringLiteral("a\uFFFCb\r\nc"));
    QCOMPARE(box.TextLength(), int(box.Text().size()));
    QCOMPARE(box.Find(QStringLiteral("c")), 5);

    const QString path = QDir::current().filePath(QStringLiteral("plain.txt"));
    box.SaveFile(path, RichTextBox::TextFile);
    QCOMPARE(TestEnv::readFile(path), QByteArray("ab\nc"));

    select(box, 0, 6);
    box.Copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ab\nc"));
    // A picture alone offers empty plain text.
    select(box, 1, 1);
    box.Copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
}

// Codes of a symbol font are the characters they show in plain text, on the clipboard and in a text
// file; the clipboard's RTF carries them as the codes, so another document pastes the same characters.
void TstClipboard::symbolFontTextTravelsAsShown()
{
    RichTextBox from, to;
    loaded(from, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}{\\f2\\fcharset2 Wingdings;}}"
                 "\\f0 x {\\f1 a\\'ae}{\\f2\\'fc}\\par}");
    const QString shown = QStringLiteral("x \u03b1\u2192\u2713");
    QCOMPARE(from.Text(), shown);
    const QString path = QDir::current().filePath(QStringLiteral("symbols.txt"));
    from.SaveFile(path, RichTextBox::TextFile);
    QCOMPARE(QString::fromUtf8(TestEnv::readFile(path)), shown);

    select(from, 0, 5);
    from.Copy();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QCOMPARE(data->text(), shown);
    const QByteArray rtf = data->data(QStringLiteral("text/rtf"));
    QVERIFY2(rtf.contains(" a\\'ae}") && rtf.contains(" \\'fc}"), rtf.constData());
    to.Paste();
    QCOMPARE(to.Text(), shown);
}

QUILLORA_TEST_MAIN_WITH(QApplication, TstClipboard)
#include "tst_clipboard.moc"
