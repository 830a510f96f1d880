#include "RecoverySnapshot.h"

#include "LineGroups.h"
#include "RichTextBox.h"
#include "RichTextMime.h"
#include "rtf/RtfKept.h"
#include "rtf/RtfProperties.h"
#include "rtf/RtfWriter.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QThread>

#include <vector>

namespace {

// The copy is put together away from any control: a picture it lacks is not looked for anywhere.
class SealedDocument : public QTextDocument
{
public:
    SealedDocument() { setUndoRedoEnabled(false); }

protected:
    QVariant loadResource(int, const QUrl &) override { return QVariant(); }
};

} // namespace

struct RecoverySnapshot::Private
{
    QPointer<const QTextDocument> source;
    RecoveryEntry entry;
    int sliceLength = 32768;
    // Characters of one copy, above which the next slice starts another.
    int copyLength = 1 << 20;
    bool done = false;

    // RTF: where the next slice starts (slices are runs of whole top-level paragraphs and tables), and the
    // copies they go into, of about copyLength characters each: a longer one would grow its text in
    // reallocations that take a frame's time. The copies are made on the UI thread, where the fragments of
    // the slices are made and let go (a fragment's document belongs to the thread that made it); each one
    // complete belongs to no thread until the encoder takes it and puts them together.
    QTextFrame::iterator next;
    std::vector<std::unique_ptr<QTextDocument>> copies;
    QTextDocument *copy = nullptr;
    QSet<QString> pictures;
    // Fragments make lists of their own; every paragraph's list (an index into listFormats, -1 for none)
    // puts the items of one list back together.
    std::vector<int> listOf;
    QHash<const QTextList *, int> listIds;
    std::vector<QTextListFormat> listFormats;
    int blockCount = 0;

    // Plain text: the text of the slices and the kind of each line end.
    QTextBlock nextBlock;
    QStringList texts;
    QByteArray kinds;
    bool ownKinds = false;

    void startCopy();
    void rtfSlice();
    void textSlice();
    void collect(const QTextBlock &first, const QTextBlock &last);
};

RecoverySnapshot::RecoverySnapshot(const RichTextBox &box, const RecoveryEntry &description)
    : d(std::make_unique<Private>())
{
    const QTextDocument *doc = box.document();
    d->source = doc;
    d->entry = description;
    d->entry.format = box.textFormat();
    d->entry.content.clear();
    d->entry.lineEnds.clear();
    if (d->entry.type == RichTextBox::TextFile) {
        d->nextBlock = doc->begin();
    } else {
        d->next = doc->rootFrame()->begin();
        d->startCopy();
        // A fragment leaves the formats of its first paragraph behind; only the first slice starts without
        // the paragraph break that brings them. Its list is the copy's own business (see collect).
        QTextBlockFormat first = doc->begin().blockFormat();
        first.setObjectIndex(-1);
        QTextCursor c(d->copy);
        c.setBlockFormat(first);
        c.setBlockCharFormat(doc->begin().charFormat());
    }
}

RecoverySnapshot::~RecoverySnapshot() = default;

void RecoverySnapshot::setSliceLength(int characters)
{
    d->sliceLength = std::max(1, characters);
}

void RecoverySnapshot::setCopyLength(int characters)
{
    d->copyLength = std::max(1, characters);
}

bool RecoverySnapshot::done() const
{
    return d->done;
}

bool RecoverySnapshot::lost() const
{
    return !d->done && !d->source;
}

bool RecoverySnapshot::step(qint64 budgetNanoseconds)
{
    if (d->done || !d->source)
        return d->done;
    QElapsedTimer clock;
    clock.start();
    do {
        if (d->entry.type == RichTextBox::TextFile)
            d->textSlice();
        else
            d->rtfSlice();
    } while (!d->done && clock.nsecsElapsed() < budgetNanoseconds);
    return d->done;
}

void RecoverySnapshot::Private::startCopy()
{
    if (copy)
        copy->moveToThread(nullptr);
    copies.push_back(std::make_unique<SealedDocument>());
    copy = copies.back().get();
    copy->setDefaultFont(source->defaultFont());
    copy->setIndentWidth(source->indentWidth());
    copy->setDocumentMargin(source->documentMargin());
    copy->setDefaultTextOption(source->defaultTextOption());
    copy->rootFrame()->setFrameFormat(source->rootFrame()->frameFormat());
    copy->setMetaInformation(QTextDocument::DocumentTitle, source->metaInformation(QTextDocument::DocumentTitle));
    if (const QVariant author = source->property("author"); author.isValid())
        copy->setProperty("author", author);
    // What the RTF file held around its text, read-only and shared: the entry writes it back as a save would.
    rtf::setKeptDocument(copy, rtf::keptDocument(source));
}

// Paragraphs from first to last in document order, those inside tables too: their lists and pictures.
void RecoverySnapshot::Private::collect(const QTextBlock &first, const QTextBlock &last)
{
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        ++blockCount;
        int id = -1;
        if (const QTextList *list = b.textList()) {
            auto it = listIds.find(list);
            if (it == listIds.end()) {
                it = listIds.insert(list, int(listFormats.size()));
                QTextListFormat format = list->format();
                format.setObjectIndex(-1);
                listFormats.push_back(format);
            }
            id = *it;
        }
        listOf.push_back(id);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat() || !format.property(rtf::PictureDataProperty).toByteArray().isEmpty())
                continue;
            const QString name = format.toImageFormat().name();
            if (pictures.contains(name))
                continue;
            pictures.insert(name);
            // What the writer would find for it in the document itself, the control's placeholder included.
            const QVariant picture = source->resource(QTextDocument::ImageResource, QUrl(name));
            QImage image;
            if (picture.userType() == QMetaType::QPixmap)
                image = picture.value<QPixmap>().toImage();
            else if (picture.canConvert<QImage>())
                image = picture.value<QImage>();
            else if (picture.userType() == QMetaType::QByteArray)
                image = QImage::fromData(picture.toByteArray());
            if (!image.isNull())
                copies.front()->addResource(QTextDocument::ImageResource, QUrl(name), image);
        }
        if (b == last)
            break;
    }
}

void RecoverySnapshot::Private::rtfSlice()
{
    // Every slice starts with a top-level paragraph and ends with one that another paragraph follows, so
    // tables stay whole and the copy needs only paragraph breaks between slices.
    const QTextBlock first = next.currentBlock();
    QTextBlock last = first;
    bool lastIsBlock = true;
    int length = first.length();
    for (++next; !next.atEnd(); ++next) {
        if (const QTextFrame *frame = next.currentFrame()) {
            length += frame->lastPosition() - frame->firstPosition() + 2;
            lastIsBlock = false;
            continue;
        }
        if (lastIsBlock && length >= sliceLength)
            break;
        last = next.currentBlock();
        lastIsBlock = true;
        length += last.length();
    }
    // From the paragraph break before the slice, which brings the first paragraph's formats along; only
    // the document's first paragraph has none before it.
    QTextCursor range(const_cast<QTextDocument *>(source.data()));
    range.setPosition(std::max(0, first.position() - 1));
    range.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    if (copy->characterCount() >= copyLength)
        startCopy();
    QTextCursor end(copy);
    end.movePosition(QTextCursor::End);
    end.insertFragment(QTextDocumentFragment(range));
    collect(first, last);
    done = next.atEnd();
    if (done)
        copy->moveToThread(nullptr);
}

void RecoverySnapshot::Private::textSlice()
{
    const QTextBlock first = nextBlock;
    QTextBlock last = first;
    int length = first.length();
    while (length < sliceLength && last.next().isValid()) {
        last = last.next();
        length += last.length();
    }
    texts.append(RichTextMime::plainText(source, first.position(), last.position() + last.length() - 1, u"\n"));
    // A line's own end is kept in its block's state (see RichTextBox::LoadText); the last line has none.
    const bool grouped = LineGroups::grouped(source);
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        if (grouped)
            LineGroups::appendLineEnds(b, char(entry.format.lineEnd), kinds, ownKinds);
        if (!b.next().isValid())
            break;
        const int state = b.userState();
        const bool known = state >= int(TextFormat::LineEnd::LF) && state <= int(TextFormat::LineEnd::EndOfFrame);
        ownKinds |= known;
        kinds.append(char(known ? state : int(entry.format.lineEnd)));
        if (b == last)
            break;
    }
    nextBlock = last.next();
    done = !nextBlock.isValid();
}

RecoveryEntry RecoverySnapshot::encode()
{
    RecoveryEntry entry = d->entry;
    if (entry.type == RichTextBox::TextFile) {
        entry.content = RecoveryEntry::textContent(d->texts.join(u'\n'));
        d->texts.clear();
        if (d->ownKinds)
            entry.lineEnds = d->kinds;
        return entry;
    }
    // The first copy takes the others in, each from the paragraph break before it as the slices came, and
    // each is let go once it is in: freeing them takes milliseconds better spent here than on the UI thread.
    std::vector<std::unique_ptr<QTextDocument>> copies = std::move(d->copies);
    for (const std::unique_ptr<QTextDocument> &copy : copies)
        copy->moveToThread(QThread::currentThread());
    QTextDocument &doc = *copies.front();
    for (size_t i = 1; i < copies.size(); ++i) {
        QTextCursor end(&doc);
        end.movePosition(QTextCursor::End);
        end.insertFragment(QTextDocumentFragment(copies[i].get()));
        copies[i].reset();
    }
    if (doc.blockCount() == d->blockCount) {
        std::vector<QTextList *> lists(d->listFormats.size(), nullptr);
        int i = 0;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next(), ++i) {
            const int id = d->listOf[size_t(i)];
            if (id < 0)
                continue;
            QTextList *current = b.textList();
            QTextList *&list = lists[size_t(id)];
            if (!list)
                list = current ? current : QTextCursor(b).createList(d->listFormats[size_t(id)]);
            else if (current != list)
                list->add(b); // leaves the other list; remove() would also move the paragraph's indent
        }
    }
    entry.content = rtf::write(&doc);
    return entry;
}
