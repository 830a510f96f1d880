#include "modInsert.h"

#include "AppError.h"
#include "ParagraphPieces.h"
#include "DocumentSource.h"
#include "FileIO.h"
#include "MemoryBudget.h"
#include "ReportError.h"
#include "RichTextBox.h"
#include "RichTextMime.h"
#include "TextCodec.h"
#include "frmMsgBox.h"
#include "modFileOperations.h"
#include "qlCmDlg.h"
#include "rtf/RtfProperties.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QUuid>

#include <functional>

namespace modInsert {

namespace {

// A name no document holds yet. Its scheme keeps the text document from ever looking for a file of
// that name should the picture go missing.
QString newPictureName()
{
    return QStringLiteral("quillora-picture:") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A JPEG whose last scan is not followed by its end marker was cut short. Entropy-coded data never
// holds an unescaped marker, so the last start-of-scan marker is the real one.
bool jpegComplete(const QByteArray &bytes)
{
    const qsizetype scan = bytes.lastIndexOf(QByteArrayView("\xFF\xDA", 2));
    return scan >= 0 && bytes.indexOf(QByteArrayView("\xFF\xD9", 2), scan) > scan;
}

// Reads the picture from the file's own bytes, in one of the formats the dialog offers (or PNG).
// Formats that can name other files (SVG and the like) are refused.
QImage readPicture(const QByteArray &bytes, QByteArray &format)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    format = QImageReader::imageFormat(&buffer);
    static const QByteArrayList allowed{"bmp", "gif", "jpeg", "png"};
    if (!allowed.contains(format) || (format == "jpeg" && !jpegComplete(bytes)))
        throw AppError(AppError::InvalidPicture);
    buffer.seek(0);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull())
        throw AppError(AppError::InvalidPicture);
    return image;
}

// Gives every picture of the scratch document a fresh name and hands its image to the target, so that
// a fragment of the scratch document shows the same pictures there.
void adoptPictures(QTextDocument *from, QTextDocument *to)
{
    QHash<QString, QString> renamed;
    for (QTextBlock block = from->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            QString &name = renamed[image.name()];
            if (name.isEmpty()) {
                name = newPictureName();
                to->addResource(QTextDocument::ImageResource, QUrl(name),
                                from->resource(QTextDocument::ImageResource, QUrl(image.name())));
            }
            image.setName(name);
            QTextCursor c(from);
            c.setPosition(fragment.position());
            c.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            c.setCharFormat(image);
        }
    }
}

} // namespace

bool InsertText(QWidget *parent, const DocumentSource &documents, const QString &text)
{
    RichTextBox *target = documents.activeText();
    if (!target) {
        ShowMessageBox(parent, QCoreApplication::translate("modInsert", "No open documents !"),
                       QCoreApplication::translate("modInsert", "Quillora"), 1, -1);
        return false;
    }
    target->setSelText(text);
    return true;
}

void InsertPictureFile(RichTextBox &target, const QString &path)
{
    const QByteArray bytes = FileIO::readAll(path);
    QByteArray format;
    QImage image;
    try {
        image = readPicture(bytes, format);
    } catch (const AppError &error) {
        throw error.aboutFile(path);
    }

    QTextDocument *doc = target.document();
    const QString name = newPictureName();
    doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat picture;
    picture.setName(name);
    picture.setWidth(image.width());
    picture.setHeight(image.height());
    // JPEG and PNG keep their own bytes for an RTF save; the others are written as PNG.
    if (format == "jpeg" || format == "png") {
        picture.setProperty(rtf::PictureDataProperty, bytes);
        picture.setProperty(rtf::PictureKindProperty,
                            int(format == "jpeg" ? rtf::PictureKind::Jpeg : rtf::PictureKind::Png));
        picture.setProperty(rtf::PictureExtentProperty, image.size());
    }
    QTextCursor c = target.textCursor();
    c.beginEditBlock();
    c.insertImage(picture);
    c.endEditBlock();
    target.setTextCursor(c);
    QGuiApplication::clipboard()->setImage(image);
}

void InsertFileContent(RichTextBox &target, RichTextBox &scratch, const QString &path, int fileType)
{
    // A large insertion is laid out afterwards, lazily, as a load is; a small one at once.
    constexpr int kLarge = 200000;
    const auto insert = [&target](int size, const std::function<void(QTextCursor &)> &edit) {
        QTextCursor c = target.textCursor();
        const auto run = [&] {
            c.beginEditBlock();
            edit(c);
            c.endEditBlock();
        };
        if (size > kLarge)
            target.largeEdit(run);
        else
            run();
        target.setTextCursor(c);
        target.ensureCursorVisible();
    };
    if (fileType == RichTextBox::TextFile) {
        // Refused with error 7 when its text would not fit in the free memory, as a load is.
        qint64 lineBreaks = 0;
        FileIO::ReadSteps steps;
        steps.admit = [](qint64 size) { MemoryBudget::ensureRoom(size, 0); };
        steps.lineBreaks = &lineBreaks;
        QByteArray bytes = *FileIO::readAll(path, steps);
        MemoryBudget::ensureRoom(bytes.size(), lineBreaks, bytes.size());
        const DecodedText decoded = TextCodec::decode(bytes);
        bytes = QByteArray();
        insert(int(decoded.text.size()), [&](QTextCursor &c) {
            const int start = c.selectionStart();
            c.insertText(decoded.text);
            // Laid out when the edit ends, by which time a paragraph too long for the layout is in pieces.
            ParagraphPieces::split(target.document(), start, c.position());
        });
        // The clipboard keeps the file's content afterwards, so pasting elsewhere pastes it again.
        QGuiApplication::clipboard()->setText(decoded.text);
        return;
    }
    scratch.LoadFile(path, RichTextBox::RtfFile);
    const auto emptied = qScopeGuard([&scratch] { scratch.setText(QString()); });
    adoptPictures(scratch.document(), target.document());
    // The loaded document goes in directly as one fragment, which carries every format the reader made;
    // the clipboard receives the same content with its formatting, as a cut from rtfTemp leaves it.
    QTextCursor all(scratch.document());
    all.select(QTextCursor::Document);
    QGuiApplication::clipboard()->setMimeData(RichTextMime::fromSelection(all));
    insert(scratch.document()->characterCount(),
           [&](QTextCursor &c) { c.insertFragment(QTextDocumentFragment(scratch.document())); });
}

void InsertPicture(QWidget *parent, const DocumentSource &documents, qlCmDlg &dialogs)
{
    RunReported(parent, QStringLiteral("frmMDI\\mnuInsertPicture_Click"), [&] {
        dialogs.setDialogTitle(QCoreApplication::translate("modInsert", "Select Picture..."));
        dialogs.setFilter(QCoreApplication::translate("modInsert",
            "Bitmaps (*.bmp;*.dib)|*.bmp;*.dib|GIF Images (*.gif)|*.gif|JPEG Images (*.jpg)|*.jpg|"));
        dialogs.setCancelError(true);
        try {
            dialogs.ShowOpen();
        } catch (const AppError &e) {
            if (e.number() == AppError::CancelSelected)
                return;
            throw;
        }
        if (RichTextBox *target = documents.activeText())
            InsertPictureFile(*target, dialogs.cFileName(1));
    });
}

void InsertTextFile(QWidget *parent, const DocumentSource &documents, qlCmDlg &dialogs, RichTextBox &scratch)
{
    RunReported(parent, QStringLiteral("frmMDI\\mnuInsertTextFile_Click"), [&] {
        dialogs.setDialogTitle(QCoreApplication::translate("modInsert", "Select File to Insert"));
        dialogs.setFilter(QCoreApplication::translate("modInsert",
                                         "Text Files (*.txt)|*.txt|RichText Files (*.rtf)|*.rtf|Log Files (*.log)|*.log|"
                                         "Batch Files (*.bat)|*.bat|INI Files (*.ini)|*.ini|All Files (*.*)|*.*|"));
        dialogs.setCancelError(true);
        try {
            dialogs.ShowOpen();
        } catch (const AppError &e) {
            if (e.number() == AppError::CancelSelected)
                return;
            throw;
        }
        if (RichTextBox *target = documents.activeText())
            InsertFileContent(*target, scratch, dialogs.cFileName(1),
                              modFileOperations::GetFileType(dialogs.cFileTitle(1)));
    });
}

void InsertPathAndFile(const DocumentSource &documents)
{
    RichTextBox *target = documents.activeText();
    const QString caption = documents.activeCaption();
    // A never-saved document has no path to insert.
    if (!target || caption.left(8) == QLatin1String("Document"))
        return;
    target->setSelText(caption);
}

} // namespace modInsert
