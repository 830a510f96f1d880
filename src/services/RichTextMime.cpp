#include "RichTextMime.h"

#include "AppError.h"
#include "LineGroups.h"
#include "ParagraphPieces.h"
#include "rtf/RtfPicture.h"
#include "rtf/RtfProperties.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <memory>
#include <optional>
#include <vector>

namespace RichTextMime {

namespace {

const QString kRtf = QStringLiteral("text/rtf");
const QString kApplicationRtf = QStringLiteral("application/rtf");
// Some word processors offer their RTF under this name; only data that starts as RTF is read as RTF.
const QString kRichText = QStringLiteral("text/richtext");
const QString kHtml = QStringLiteral("text/html");
const QString kPlain = QStringLiteral("text/plain");

// Larger pictures in pasted data are refused rather than decoded.
constexpr qint64 kMaxPixels = 40'000'000;

// A document that holds only what was put into it: asked for anything else (an image or a style sheet
// that HTML names, a picture the RTF writer cannot find), it answers with empty data and never reads
// a file. Qt's own documents load a local file of that name.
class SealedDocument : public QTextDocument
{
public:
    SealedDocument() { setUndoRedoEnabled(false); }

protected:
    QVariant loadResource(int, const QUrl &) override { return QVariant(QByteArray()); }
};

// Calls f(position, length, format) for every run of pictures in the document.
template<typename F>
void forEachPicture(const QTextDocument &doc, F f)
{
    bool any = false;
    for (const QTextFormat &format : doc.allFormats())
        any = any || format.isImageFormat();
    if (!any)
        return;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat())
                f(fragment.position(), fragment.length(), format.toImageFormat());
        }
    }
}

QImage imageOf(const QVariant &resource)
{
    if (resource.userType() == QMetaType::QImage)
        return resource.value<QImage>();
    if (resource.userType() == QMetaType::QPixmap)
        return resource.value<QPixmap>().toImage();
    return QImage();
}

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Image bytes as a picture of the codec: PNG and JPEG as they are, any other image Qt reads as PNG.
std::optional<rtf::RtfPicture> pictureFrom(const QByteArray &bytes)
{
    rtf::RtfPicture picture;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxPixels)
        return std::nullopt;
    const QByteArray format = reader.format();
    if (format == "png" || format == "jpeg") {
        picture.kind = format == "png" ? rtf::PictureKind::Png : rtf::PictureKind::Jpeg;
        picture.data = bytes;
    } else {
        const QImage image = reader.read();
        if (image.isNull())
            return std::nullopt;
        picture.kind = rtf::PictureKind::Png;
        picture.data = pngOf(image);
    }
    picture.picw = size.width();
    picture.pich = size.height();
    return picture;
}

// The bytes of a "data:" URL, the only picture a piece of HTML can carry inside itself.
std::optional<QByteArray> dataUrlBytes(const QString &name)
{
    if (!name.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return std::nullopt;
    const qsizetype comma = name.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    const QStringView header = QStringView(name).mid(5, comma - 5);
    const QByteArray payload = QStringView(name).mid(comma + 1).toLatin1();
    if (header.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
        return QByteArray::fromBase64(payload);
    return QByteArray::fromPercentEncoding(payload);
}

// Pictures of pasted HTML: one carried inside the data becomes a picture with its own bytes; one that
// the HTML only names (a file, a web address, a relative path) is left out.
void keepOnlyCarriedPictures(SealedDocument &doc)
{
    struct Change
    {
        int position;
        int length;
        std::optional<QTextImageFormat> format;
    };
    std::vector<Change> changes;
    forEachPicture(doc, [&](int position, int length, const QTextImageFormat &f) {
        Change change{position, length, std::nullopt};
        if (const auto bytes = dataUrlBytes(f.name())) {
            if (auto picture = pictureFrom(*bytes)) {
                if (f.width() > 0)
                    picture->goalw = qRound(f.width() * rtf::kTwipsPerPixel);
                if (f.height() > 0)
                    picture->goalh = qRound(f.height() * rtf::kTwipsPerPixel);
                QTextImageFormat kept = picture->imageFormat(&doc, rtf::uniquePictureName());
                if (f.isAnchor()) {
                    kept.setAnchor(true);
                    kept.setAnchorHref(f.anchorHref());
                }
                change.format = kept;
            }
        }
        changes.push_back(change);
    });
    // From the end, so that a removal leaves the positions before it as they were.
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        QTextCursor c(&doc);
        c.setPosition(it->position);
        c.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
        if (it->format)
            c.setCharFormat(*it->format);
        else
            c.removeSelectedText();
    }
}

// HTML's background images ("background" attributes, CSS background-image) were answered with nothing
// while parsing; their addresses are dropped too, so that no later reader of the document follows them.
void dropBackgroundAddresses(QTextDocument &doc)
{
    constexpr int kUrl = QTextFormat::BackgroundImageUrl;
    bool any = false;
    for (const QTextFormat &format : doc.allFormats())
        any = any || format.hasProperty(kUrl);
    if (!any)
        return;
    std::vector<QTextFrame *> frames{doc.rootFrame()};
    while (!frames.empty()) {
        QTextFrame *frame = frames.back();
        frames.pop_back();
        const QList<QTextFrame *> children = frame->childFrames();
        frames.insert(frames.end(), children.begin(), children.end());
        QTextFrameFormat frameFormat = frame->frameFormat();
        if (frameFormat.hasProperty(kUrl)) {
            frameFormat.clearProperty(kUrl);
            frame->setFrameFormat(frameFormat);
        }
        if (auto *table = qobject_cast<QTextTable *>(frame)) {
            for (int row = 0; row < table->rows(); ++row) {
                for (int column = 0; column < table->columns(); ++column) {
                    QTextTableCell cell = table->cellAt(row, column);
                    QTextCharFormat cellFormat = cell.format();
                    if (cell.row() == row && cell.column() == column && cellFormat.hasProperty(kUrl)) {
                        cellFormat.clearProperty(kUrl);
                        cell.setFormat(cellFormat);
                    }
                }
            }
        }
    }
    std::vector<std::pair<QTextCursor, QTextCharFormat>> runs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextCursor c(b);
        QTextBlockFormat blockFormat = b.blockFormat();
        if (blockFormat.hasProperty(kUrl)) {
            blockFormat.clearProperty(kUrl);
            c.setBlockFormat(blockFormat);
        }
        QTextCharFormat blockCharFormat = b.charFormat();
        if (blockCharFormat.hasProperty(kUrl)) {
            blockCharFormat.clearProperty(kUrl);
            c.setBlockCharFormat(blockCharFormat);
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (!format.hasProperty(kUrl))
                continue;
            format.clearProperty(kUrl);
            QTextCursor run(&doc);
            run.setPosition(fragment.position());
            run.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            runs.emplace_back(run, format);
        }
    }
    // Formats change no position, so the runs found stay where they were.
    for (auto &[run, format] : runs)
        run.setCharFormat(format);
}

bool readRtf(const QMimeData *source, SealedDocument &doc)
{
    for (const QString &format : {kRtf, kApplicationRtf, kRichText}) {
        if (!source->hasFormat(format))
            continue;
        const QByteArray bytes = source->data(format);
        if (!bytes.startsWith("{\\rtf"))
            continue;
        try {
            rtf::read(bytes, &doc);
            return true;
        } catch (const AppError &) {
            continue;
        }
    }
    return false;
}

bool readHtml(const QMimeData *source, SealedDocument &doc)
{
    if (!source->hasHtml())
        return false;
    const QString html = source->html();
    if (html.isEmpty())
        return false;
    // The sealed document answers every resource the HTML names while it is parsed.
    QTextCursor(&doc).insertFragment(QTextDocumentFragment::fromHtml(html, &doc));
    keepOnlyCarriedPictures(doc);
    dropBackgroundAddresses(doc);
    return true;
}

bool readImage(const QMimeData *source, SealedDocument &doc)
{
    if (!source->hasImage())
        return false;
    const QImage image = qvariant_cast<QImage>(source->imageData());
    if (image.isNull() || qint64(image.width()) * image.height() > kMaxPixels)
        return false;
    rtf::RtfPicture picture;
    picture.kind = rtf::PictureKind::Png;
    picture.data = pngOf(image);
    picture.picw = image.width();
    picture.pich = image.height();
    QTextCursor(&doc).insertImage(picture.imageFormat(&doc, rtf::uniquePictureName()));
    return true;
}

// HTML for other programs: each picture inline as a "data:" URL, since our resource names mean nothing
// outside the document.
QString htmlWithInlinePictures(const QTextDocument &doc)
{
    std::unique_ptr<QTextDocument> copy(doc.clone());
    forEachPicture(doc, [&](int position, int length, QTextImageFormat f) {
        const auto kind = rtf::PictureKind(f.intProperty(rtf::PictureKindProperty));
        QByteArray bytes = f.property(rtf::PictureDataProperty).toByteArray();
        QByteArray type = "image/png";
        if (kind == rtf::PictureKind::Jpeg && !bytes.isEmpty())
            type = "image/jpeg";
        else if (kind != rtf::PictureKind::Png || bytes.isEmpty())
            bytes = pngOf(imageOf(doc.resource(QTextDocument::ImageResource, QUrl(f.name()))));
        f.setName(QString::fromLatin1("data:" + type + ";base64," + bytes.toBase64()));
        QTextCursor c(copy.get());
        c.setPosition(position);
        c.setPosition(position + length, QTextCursor::KeepAnchor);
        c.setCharFormat(f);
    });
    return copy->toHtml();
}

// The selection as it was copied: RTF and plain text made at once (the document may change before a
// paste), HTML made from the RTF only when another program asks for it.
class SelectionMimeData : public QMimeData
{
public:
    SelectionMimeData(QByteArray rtf, QString plain) : m_rtf(std::move(rtf)), m_plain(std::move(plain)) {}

    QStringList formats() const override { return {kRtf, kApplicationRtf, kHtml, kPlain}; }
    bool hasFormat(const QString &mimeType) const override { return formats().contains(mimeType); }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        if (mimeType == kRtf || mimeType == kApplicationRtf)
            return m_rtf;
        const QString *text = nullptr;
        if (mimeType == kPlain) {
            text = &m_plain;
        } else if (mimeType == kHtml) {
            if (!m_html) {
                SealedDocument doc;
                rtf::read(m_rtf, &doc);
                m_html = htmlWithInlinePictures(doc);
            }
            text = &*m_html;
        } else {
            return QVariant();
        }
        if (type.id() == QMetaType::QByteArray)
            return text->toUtf8();
        return *text;
    }

private:
    QByteArray m_rtf;
    QString m_plain;
    mutable std::optional<QString> m_html;
};

} // namespace

QMimeData *fromSelection(const QTextCursor &selection)
{
    const QTextDocument *source = selection.document();
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    // A selection whose ends both lie outside tables holds every table it touches whole and is written
    // straight from the document. One inside a table (text of a cell, a block of cells) is copied out
    // first, as the cursor sees it.
    if (!selection.hasComplexSelection() && source->frameAt(start) == source->rootFrame()
        && source->frameAt(end) == source->rootFrame()) {
        return new SelectionMimeData(rtf::write(source, start, end), plainText(source, start, end, u"\n"));
    }
    SealedDocument doc;
    doc.setDefaultFont(source->defaultFont());
    if (selection.hasSelection())
        QTextCursor(&doc).insertFragment(QTextDocumentFragment(selection));
    // A picture without bytes of its own (one the program inserted as an image) goes with the image the
    // document shows for it.
    forEachPicture(doc, [&](int, int, const QTextImageFormat &f) {
        if (!f.property(rtf::PictureDataProperty).toByteArray().isEmpty())
            return;
        const QUrl name(f.name());
        const QImage image = imageOf(source->resource(QTextDocument::ImageResource, name));
        if (!image.isNull())
            doc.addResource(QTextDocument::ImageResource, name, image);
    });
    return new SelectionMimeData(rtf::write(&doc), plainText(&doc, u"\n"));
}

bool canInsert(const QMimeData *source)
{
    if (!source)
        return false;
    return source->hasFormat(kRtf) || source->hasFormat(kApplicationRtf) || source->hasFormat(kRichText)
        || source->hasHtml() || source->hasImage() || source->hasText();
}

QTextDocumentFragment toFragment(const QMimeData *source, QTextDocument *target)
{
    if (!source)
        return QTextDocumentFragment();
    SealedDocument doc;
    doc.setDefaultFont(target->defaultFont());
    if (readRtf(source, doc) || readHtml(source, doc) || readImage(source, doc)) {
        forEachPicture(doc, [&](int, int, const QTextImageFormat &f) {
            const QUrl name(f.name());
            const QVariant image = doc.resource(QTextDocument::ImageResource, name);
            if (!imageOf(image).isNull())
                target->addResource(QTextDocument::ImageResource, name, image);
        });
        return QTextDocumentFragment(&doc);
    }
    // Plain text takes the format at the insertion point, as typed text does.
    if (source->hasText())
        return QTextDocumentFragment::fromPlainText(source->text());
    return QTextDocumentFragment();
}

namespace {

// The text of a block between two document positions without its pictures and other objects; a U+FFFC
// that a text file held is an ordinary character and stays.
void appendWithoutObjects(QString &out, const QTextBlock &block, int from, int to)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const int start = std::max(from, f.position()), end = std::min(to, f.position() + f.length());
        if (start >= end)
            continue;
        const QString text = f.text().mid(start - f.position(), end - start);
        if (f.charFormat().objectType() != QTextFormat::NoObject)
            out += QString(text).remove(QChar::ObjectReplacementCharacter);
        else
            out += text;
    }
}

} // namespace

QString plainText(const QTextDocument *document, QStringView separator)
{
    return plainText(document, 0, document->characterCount() - 1, separator);
}

QString plainText(const QTextDocument *document, int from, int to, QStringView separator)
{
    QString out;
    out.reserve(to - from + 1);
    for (QTextBlock b = document->findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
        const int start = std::max(from, b.position());
        if (b.position() > from && !ParagraphPieces::continues(b))
            out += separator;
        const QString text = b.text();
        QStringView part = QStringView(text).mid(start - b.position(), std::min(to, b.position() + int(text.size())) - start);
        if (part.contains(QChar::ObjectReplacementCharacter))
            appendWithoutObjects(out, b, start, start + int(part.size()));
        else
            out += part;
    }
    // The lines of a group end as paragraphs do.
    if (LineGroups::grouped(document))
        out.replace(QChar(LineGroups::Separator), separator.toString());
    return out;
}

QVariant refusedResource(int type)
{
    if (type == QTextDocument::ImageResource) {
        static const QImage placeholder = rtf::RtfPicture::placeholder(QSizeF(16, 16));
        return placeholder;
    }
    if (type == QTextDocument::StyleSheetResource)
        return QString();
    return QByteArray();
}

} // namespace RichTextMime
