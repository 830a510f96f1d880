#include "RichTextBox.h"
#include "ParagraphLayout.h"
#include "PlainTextBuild.h"
#include "RichTextLines.h"
#include "RichTextMime.h"
#include "RichTextPages.h"

#include "AppError.h"
#include "FileIO.h"
#include "TextSearch.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextList>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Document units are 1/96 inch whatever the screen, as the RTF codec reads them.
constexpr double TwipsPerUnit = rtf::kTwipsPerPixel;

// The document's own text with '\n' between paragraphs turned into the given separator. Per block,
// because toPlainText would turn soft line breaks and no-break spaces into other characters.
QString joinedText(const QTextDocument *doc, QStringView separator)
{
    QString out;
    out.reserve(doc->characterCount() + doc->blockCount() * (separator.size() - 1));
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b != doc->begin())
            out += separator;
        out += b.text();
    }
    return out;
}

// "\r\n", "\n" and "\r" each separate paragraphs; the cursor makes a block of every '\n'.
QString normalizedBreaks(const QString &text)
{
    if (!text.contains(u'\r'))
        return text;
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

// Paragraphs run in the control's direction unless their own format says otherwise (as an RTF
// \rtlpar does), the way the control has always read text. Left to guess, the layout would look for
// the first strong character of every paragraph it moves after each edit, a third of what a key
// costs in a large document.
void setParagraphDirection(QTextDocument *doc, Qt::LayoutDirection direction)
{
    QTextOption option = doc->defaultTextOption();
    if (option.textDirection() == direction)
        return;
    option.setTextDirection(direction);
    doc->setDefaultTextOption(option);
}

} // namespace

class RichTextBox::Private
{
public:
    explicit Private(QTextEdit *edit) : lines(new RichTextLines(edit)) {}

    TextFormat format;
    RichTextLines *lines; // owned by the edit
    // Text as last built, for Find and Text on an unchanged document.
    QString text;
    quint64 textRevision = 0;
    bool textValid = false;
    std::unique_ptr<RichTextPages> pages; // range formatting's page layout
    int lastAnchor = -1;
    int lastPosition = -1;
    bool loading = false;
    // The document's undo steps and revision right after the last large edit, to undo it alike.
    int largeEditUndoSteps = -1;
    quint64 largeEditRevision = 0;
    int progressDelayMs = 1000;
};

RichTextBox::RichTextBox(QWidget *parent)
    : QTextEdit(parent), d(new Private(this))
{
    d->pages = std::make_unique<RichTextPages>(*this);
    ParagraphLayout::install(document(), this);
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    document()->setDefaultFont(font());
    setParagraphDirection(document(), layoutDirection());
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (!d->loading)
            Q_EMIT Change();
    });
    auto selectionMoved = [this] {
        const QTextCursor c = textCursor();
        if (c.anchor() == d->lastAnchor && c.position() == d->lastPosition)
            return;
        d->lastAnchor = c.anchor();
        d->lastPosition = c.position();
        Q_EMIT SelChange();
    };
    connect(this, &QTextEdit::cursorPositionChanged, this, selectionMoved);
    connect(this, &QTextEdit::selectionChanged, this, selectionMoved);
}

RichTextBox::~RichTextBox()
{
    delete d;
}

// ---- positions ----

int RichTextBox::toDocumentPosition(int position) const
{
    const QTextDocument *doc = document();
    position = std::clamp(position, 0, TextLength());
    // The block whose start, counted with two characters per break, is the last one at or before position.
    int lo = 0;
    int hi = doc->blockCount() - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (doc->findBlockByNumber(mid).position() + mid <= position)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(lo);
    const int offset = std::min(position - (block.position() + lo), block.length() - 1);
    return block.position() + offset;
}

int RichTextBox::fromDocumentPosition(int documentPosition) const
{
    const QTextDocument *doc = document();
    documentPosition = std::clamp(documentPosition, 0, doc->characterCount() - 1);
    return documentPosition + doc->findBlock(documentPosition).blockNumber();
}

// ---- text ----

QString RichTextBox::Text() const
{
    const quint64 revision = d->lines->revision();
    if (!d->textValid || d->textRevision != revision) {
        d->text = joinedText(document(), u"\r\n");
        d->textRevision = revision;
        d->textValid = true;
    }
    return d->text;
}

void RichTextBox::setText(const QString &text)
{
    QTextDocument *doc = document();
    doc->setUndoRedoEnabled(false);
    QTextCursor c(doc);
    c.select(QTextCursor::Document);
    c.setCharFormat(QTextCharFormat());
    c.insertText(normalizedBreaks(text));
    doc->setUndoRedoEnabled(true);
    setTextCursor(QTextCursor(doc));
}

int RichTextBox::TextLength() const
{
    const QTextDocument *doc = document();
    return doc->characterCount() - 1 + doc->blockCount() - 1;
}

int RichTextBox::SelStart() const
{
    return fromDocumentPosition(textCursor().selectionStart());
}

void RichTextBox::setSelStart(int start)
{
    QTextCursor c = textCursor();
    c.setPosition(toDocumentPosition(start));
    setTextCursor(c);
}

int RichTextBox::SelLength() const
{
    const QTextCursor c = textCursor();
    return fromDocumentPosition(c.selectionEnd()) - fromDocumentPosition(c.selectionStart());
}

void RichTextBox::setSelLength(int length)
{
    if (length < 0)
        throw AppError(AppError::InvalidPropertyValue);
    const int start = SelStart();
    QTextCursor c = textCursor();
    c.setPosition(toDocumentPosition(start));
    c.setPosition(toDocumentPosition(start + length), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString RichTextBox::SelText() const
{
    QString s = textCursor().selectedText();
    s.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return s;
}

void RichTextBox::setSelText(const QString &text)
{
    QTextCursor c = textCursor();
    c.insertText(normalizedBreaks(text));
    setTextCursor(c);
}

// ---- character and paragraph formats ----

namespace {

// Calls f for the format of every run of characters in the selection; for an empty selection, the
// format new text would get.
template<typename F>
void forEachCharFormat(const QTextCursor &c, F f)
{
    if (!c.hasSelection()) {
        f(c.charFormat());
        return;
    }
    const int start = c.selectionStart();
    const int end = c.selectionEnd();
    const QTextDocument *doc = c.document();
    for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (frag.position() + frag.length() <= start)
                continue;
            if (frag.position() >= end)
                break;
            f(frag.charFormat());
        }
    }
}

template<typename T, typename Get>
std::optional<T> commonCharValue(const QTextCursor &c, Get get)
{
    std::optional<T> value;
    bool mixed = false;
    forEachCharFormat(c, [&](const QTextCharFormat &fmt) {
        if (mixed)
            return;
        T v = get(fmt);
        if (!value)
            value = v;
        else if (!(*value == v))
            mixed = true;
    });
    if (mixed)
        return std::nullopt;
    return value;
}

template<typename F>
void forEachBlock(const QTextCursor &c, F f)
{
    const QTextDocument *doc = c.document();
    const QTextBlock last = doc->findBlock(c.selectionEnd());
    for (QTextBlock b = doc->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
        f(b);
        if (b == last)
            break;
    }
}

template<typename T, typename Get>
std::optional<T> commonBlockValue(const QTextCursor &c, Get get)
{
    std::optional<T> value;
    bool mixed = false;
    forEachBlock(c, [&](const QTextBlock &b) {
        if (mixed)
            return;
        T v = get(b);
        if (!value)
            value = v;
        else if (!(*value == v))
            mixed = true;
    });
    if (mixed)
        return std::nullopt;
    return value;
}

int toTwips(qreal units)
{
    return qRound(units * TwipsPerUnit);
}

qreal fromTwips(int twips)
{
    return twips / TwipsPerUnit;
}

int blockIndentTwips(const QTextBlockFormat &f)
{
    return toTwips(f.leftMargin() + f.textIndent());
}

int blockHangingTwips(const QTextBlockFormat &f)
{
    return toTwips(-f.textIndent());
}

} // namespace

// The effective font of a run: what the run sets over the document's default font.
static QFont runFont(const QTextCharFormat &fmt, const QTextDocument *doc)
{
    return fmt.font().resolve(doc->defaultFont());
}

std::optional<bool> RichTextBox::SelBold() const
{
    const QTextDocument *doc = document();
    return commonCharValue<bool>(textCursor(), [doc](const QTextCharFormat &f) { return runFont(f, doc).bold(); });
}

void RichTextBox::setSelBold(bool on)
{
    QTextCharFormat f;
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeCurrentCharFormat(f);
}

std::optional<bool> RichTextBox::SelItalic() const
{
    const QTextDocument *doc = document();
    return commonCharValue<bool>(textCursor(), [doc](const QTextCharFormat &f) { return runFont(f, doc).italic(); });
}

void RichTextBox::setSelItalic(bool on)
{
    QTextCharFormat f;
    f.setFontItalic(on);
    mergeCurrentCharFormat(f);
}

std::optional<bool> RichTextBox::SelUnderline() const
{
    const QTextDocument *doc = document();
    return commonCharValue<bool>(textCursor(),
                                 [doc](const QTextCharFormat &f) { return runFont(f, doc).underline(); });
}

void RichTextBox::setSelUnderline(bool on)
{
    QTextCharFormat f;
    f.setFontUnderline(on);
    mergeCurrentCharFormat(f);
}

std::optional<bool> RichTextBox::SelStrikeThru() const
{
    const QTextDocument *doc = document();
    return commonCharValue<bool>(textCursor(),
                                 [doc](const QTextCharFormat &f) { return runFont(f, doc).strikeOut(); });
}

void RichTextBox::setSelStrikeThru(bool on)
{
    QTextCharFormat f;
    f.setFontStrikeOut(on);
    mergeCurrentCharFormat(f);
}

std::optional<QString> RichTextBox::SelFontName() const
{
    const QTextDocument *doc = document();
    return commonCharValue<QString>(textCursor(),
                                    [doc](const QTextCharFormat &f) { return runFont(f, doc).family(); });
}

void RichTextBox::setSelFontName(const QString &name)
{
    QTextCharFormat f;
    f.setFontFamilies({name});
    mergeCurrentCharFormat(f);
}

std::optional<double> RichTextBox::SelFontSize() const
{
    const QTextDocument *doc = document();
    return commonCharValue<double>(textCursor(),
                                   [doc](const QTextCharFormat &f) { return runFont(f, doc).pointSizeF(); });
}

void RichTextBox::setSelFontSize(double points)
{
    if (points <= 0)
        throw AppError(AppError::InvalidPropertyValue);
    QTextCharFormat f;
    f.setFontPointSize(points);
    mergeCurrentCharFormat(f);
}

std::optional<QColor> RichTextBox::SelColor() const
{
    const QColor text = palette().color(QPalette::Text);
    return commonCharValue<QColor>(textCursor(), [text](const QTextCharFormat &f) {
        return f.foreground().style() == Qt::NoBrush ? text : f.foreground().color();
    });
}

void RichTextBox::setSelColor(const QColor &color)
{
    QTextCharFormat f;
    f.setForeground(color);
    mergeCurrentCharFormat(f);
}

std::optional<int> RichTextBox::SelCharOffset() const
{
    return commonCharValue<int>(textCursor(), [](const QTextCharFormat &f) {
        if (f.hasProperty(CharOffsetProperty))
            return f.intProperty(CharOffsetProperty);
        switch (f.verticalAlignment()) {
        case QTextCharFormat::AlignSuperScript:
            return DefaultCharOffset;
        case QTextCharFormat::AlignSubScript:
            return -DefaultCharOffset;
        default:
            return 0;
        }
    });
}

void RichTextBox::setSelCharOffset(int twips)
{
    QTextCharFormat f;
    f.setVerticalAlignment(twips > 0   ? QTextCharFormat::AlignSuperScript
                           : twips < 0 ? QTextCharFormat::AlignSubScript
                                       : QTextCharFormat::AlignNormal);
    f.setProperty(CharOffsetProperty, twips);
    mergeCurrentCharFormat(f);
}

std::optional<int> RichTextBox::SelIndent() const
{
    return commonBlockValue<int>(textCursor(), [](const QTextBlock &b) { return blockIndentTwips(b.blockFormat()); });
}

void RichTextBox::setSelIndent(int twips)
{
    QTextCursor c = textCursor();
    c.beginEditBlock();
    forEachBlock(c, [&](const QTextBlock &b) {
        QTextBlockFormat f = b.blockFormat();
        f.setLeftMargin(fromTwips(twips + blockHangingTwips(f)));
        QTextCursor bc(b);
        bc.setBlockFormat(f);
    });
    c.endEditBlock();
}

std::optional<int> RichTextBox::SelHangingIndent() const
{
    return commonBlockValue<int>(textCursor(), [](const QTextBlock &b) { return blockHangingTwips(b.blockFormat()); });
}

void RichTextBox::setSelHangingIndent(int twips)
{
    QTextCursor c = textCursor();
    c.beginEditBlock();
    forEachBlock(c, [&](const QTextBlock &b) {
        QTextBlockFormat f = b.blockFormat();
        const int indent = blockIndentTwips(f);
        f.setLeftMargin(fromTwips(indent + twips));
        f.setTextIndent(fromTwips(-twips));
        QTextCursor bc(b);
        bc.setBlockFormat(f);
    });
    c.endEditBlock();
}

std::optional<int> RichTextBox::SelAlignment() const
{
    return commonBlockValue<int>(textCursor(), [](const QTextBlock &b) {
        const Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignRight)
            return int(AlignRight);
        if (a & Qt::AlignHCenter)
            return int(AlignCenter);
        return int(AlignLeft);
    });
}

void RichTextBox::setSelAlignment(int alignment)
{
    Qt::Alignment a;
    switch (alignment) {
    case AlignLeft:
        a = Qt::AlignLeft;
        break;
    case AlignRight:
        a = Qt::AlignRight;
        break;
    case AlignCenter:
        a = Qt::AlignHCenter;
        break;
    default:
        throw AppError(AppError::InvalidPropertyValue);
    }
    QTextCursor c = textCursor();
    QTextBlockFormat f;
    f.setAlignment(a);
    c.mergeBlockFormat(f);
}

std::optional<bool> RichTextBox::SelBullet() const
{
    return commonBlockValue<bool>(textCursor(), [](const QTextBlock &b) {
        return b.textList() && b.textList()->format().style() == QTextListFormat::ListDisc;
    });
}

void RichTextBox::setSelBullet(bool on)
{
    QTextCursor c = textCursor();
    c.beginEditBlock();
    if (on) {
        if (!SelBullet().value_or(false)) {
            forEachBlock(c, [](const QTextBlock &b) {
                if (QTextList *list = b.textList())
                    list->remove(b);
            });
            QTextListFormat lf;
            lf.setStyle(QTextListFormat::ListDisc);
            lf.setIndent(1);
            c.createList(lf);
        }
    } else {
        forEachBlock(c, [](const QTextBlock &b) {
            if (QTextList *list = b.textList()) {
                list->remove(b);
                QTextBlockFormat f = b.blockFormat();
                f.setIndent(0);
                QTextCursor(b).setBlockFormat(f);
            }
        });
    }
    c.endEditBlock();
}

// ---- default font ----

QString RichTextBox::FontName() const
{
    return document()->defaultFont().family();
}

void RichTextBox::setFontName(const QString &name)
{
    QFont f = font();
    f.setFamily(name);
    setFont(f);
    document()->setDefaultFont(f);
}

double RichTextBox::FontSize() const
{
    return document()->defaultFont().pointSizeF();
}

void RichTextBox::setFontSize(double points)
{
    if (points <= 0)
        throw AppError(AppError::InvalidPropertyValue);
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
    document()->setDefaultFont(f);
}

// ---- files ----

namespace {

QByteArray lineEnds(const QTextDocument *doc, TextFormat::LineEnd main)
{
    QByteArray kinds;
    bool own = false;
    for (QTextBlock b = doc->begin(); b.isValid() && b.next().isValid(); b = b.next()) {
        const int state = b.userState();
        const bool known = state >= int(TextFormat::LineEnd::LF) && state <= int(TextFormat::LineEnd::EndOfFrame);
        own |= known;
        kinds.append(char(known ? state : int(main)));
    }
    return own ? kinds : QByteArray();
}

} // namespace

void RichTextBox::LoadFile(const QString &path, int type)
{
    if (type != RtfFile && type != TextFile)
        throw AppError(AppError::InvalidArgument);
    const QByteArray bytes = FileIO::readAll(path);
    auto prepare = [this](QTextDocument *doc) {
        doc->setDefaultFont(font());
        setParagraphDirection(doc, layoutDirection());
    };
    // While a large text is built, a box that showed nothing shows its first screen; what it showed
    // comes back if the load fails or is cancelled.
    const QPointer<RichTextBox> alive(this);
    const QPointer<QTextDocument> shown = document();
    std::unique_ptr<QTextDocument> first;
    auto showAgain = qScopeGuard([&] {
        if (first && alive) {
            d->loading = true;
            setDocument(shown);
            d->loading = false;
        }
    });
    QTextDocument *doc = nullptr;
    TextFormat format;
    try {
        if (type == TextFile) {
            const DecodedText decoded = TextCodec::decode(bytes);
            format = decoded.format;
            PlainTextBuild::Options options;
            options.window = window();
            options.label = QStringLiteral("Opening ") + QFileInfo(path).fileName();
            options.progressDelayMs = d->progressDelayMs;
            options.prepare = prepare;
            options.showFirst = [&](std::unique_ptr<QTextDocument> screen) {
                if (!isVisible() || !shown || !shown->isEmpty())
                    return;
                shown->setParent(this); // not the edit's own any more, which it would delete
                first = std::move(screen);
                ParagraphLayout::install(first.get(), this);
                d->loading = true;
                setDocument(first.get());
                d->loading = false;
            };
            std::unique_ptr<QTextDocument> built = PlainTextBuild::build(decoded, options);
            if (!built || !alive)
                throw AppError(AppError::CancelSelected);
            doc = built.release();
            doc->setParent(this);
        } else {
            doc = new QTextDocument(this);
            prepare(doc);
            doc->setUndoRedoEnabled(false);
            rtf::read(bytes, doc);
        }
    } catch (...) {
        delete doc;
        throw;
    }
    doc->setUndoRedoEnabled(true);
    ParagraphLayout::install(doc, this);
    d->textValid = false;
    d->text.clear();
    d->pages->clear();
    // The control deletes a document it created itself; one we created is ours to delete.
    d->loading = true;
    setDocument(doc);
    d->loading = false;
    showAgain.dismiss();
    if (shown && shown->parent() == this)
        delete shown;
    d->format = format;
    Q_EMIT Change();
}

void RichTextBox::setLoadProgressDelay(int ms)
{
    d->progressDelayMs = ms;
}

void RichTextBox::SaveFile(const QString &path, int type) const
{
    QByteArray bytes;
    if (type == TextFile)
        bytes = TextCodec::encode(RichTextMime::plainText(document(), u"\n"), d->format, lineEnds(document(), d->format.lineEnd));
    else if (type == RtfFile)
        bytes = rtf::write(document());
    else
        throw AppError(AppError::InvalidArgument);
    FileIO::writeAtomic(path, bytes);
}

const TextFormat &RichTextBox::textFormat() const
{
    return d->format;
}

void RichTextBox::setTextFormat(const TextFormat &format)
{
    d->format = format;
}

std::optional<TextCodec::Unfit> RichTextBox::PlainTextUnfit() const
{
    // Every encoding but Windows-1252 holds all characters: no need to build the text.
    if (d->format.encoding != TextFormat::Encoding::Windows1252)
        return std::nullopt;
    return TextCodec::firstUnfit(RichTextMime::plainText(document(), u"\n"), d->format);
}

// ---- find ----

// Searches the document's text itself, which runs at memory speed, rather than asking the document
// hit by hit; nothing of the text is kept afterwards.
int RichTextBox::Find(const QString &text, int start, int end, int options)
{
    const TextSearch search(text, options);
    if (search.isEmpty())
        return -1;
    const int length = TextLength();
    if (end < 0 || end > length)
        end = length;
    const int hit = search.findIn(*document(), toDocumentPosition(std::max(start, 0)), toDocumentPosition(end));
    if (hit < 0)
        return -1;
    if (!(options & NoHighlight)) {
        QTextCursor c = textCursor();
        c.setPosition(hit);
        c.setPosition(hit + search.length(), QTextCursor::KeepAnchor);
        setTextCursor(c);
    }
    return fromDocumentPosition(hit);
}

// ---- editing ----

void RichTextBox::largeEdit(const std::function<void()> &edit)
{
    QTextDocument *doc = document();
    // The layout ignores changes while the page size is null; setting it back lays the whole text out
    // again lazily. Left alone, it would lay out every changed paragraph before returning.
    const QSizeF pageSize = doc->pageSize();
    doc->setPageSize(QSizeF(0, 0));
    struct Restore
    {
        RichTextBox *box;
        QSizeF pageSize;
        ~Restore()
        {
            box->document()->setPageSize(pageSize);
            // The line counts are read again, as after a load.
            box->d->lines->attach(box->document());
            box->d->largeEditUndoSteps = box->document()->availableUndoSteps();
            box->d->largeEditRevision = box->d->lines->revision();
        }
    } restore{this, pageSize};
    edit();
    // What follows the selection (the command state, the line panels) has to look again, even where
    // the caret kept its place.
    Q_EMIT SelChange();
}

void RichTextBox::Undo()
{
    if (d->largeEditUndoSteps >= 0 && document()->availableUndoSteps() == d->largeEditUndoSteps
        && d->lines->revision() == d->largeEditRevision) {
        largeEdit([this] { undo(); });
        d->largeEditUndoSteps = -1;
        return;
    }
    undo();
}

void RichTextBox::CopyContentFrom(const RichTextBox &source)
{
    const QTextDocument *from = source.document();
    QTextDocument *to = document();
    if (from->isEmpty() && to->isEmpty())
        return;
    to->setDefaultFont(from->defaultFont());
    copyPictureResources(from, to, from);
    QTextCursor c(to);
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.removeSelectedText();
    c.setBlockFormat(QTextBlockFormat());
    c.setCharFormat(QTextCharFormat());
    c.insertFragment(QTextDocumentFragment(from));
    c.endEditBlock();
}

bool RichTextBox::CanUndo() const
{
    return document()->isUndoAvailable();
}

void RichTextBox::Cut()
{
    cut();
}

void RichTextBox::Copy()
{
    copy();
}

void RichTextBox::Paste()
{
    paste();
}

QMimeData *RichTextBox::createMimeDataFromSelection() const
{
    return RichTextMime::fromSelection(textCursor());
}

bool RichTextBox::canInsertFromMimeData(const QMimeData *source) const
{
    return RichTextMime::canInsert(source);
}

// Paste and drop: the cursor is already where a drop lands.
void RichTextBox::insertFromMimeData(const QMimeData *source)
{
    const QTextDocumentFragment fragment = RichTextMime::toFragment(source, document());
    if (fragment.isEmpty())
        return;
    QTextCursor c = textCursor();
    c.beginEditBlock();
    c.insertFragment(fragment);
    c.endEditBlock();
    setTextCursor(c);
    ensureCursorVisible();
}

QVariant RichTextBox::loadResource(int type, const QUrl &)
{
    return RichTextMime::refusedResource(type);
}

void RichTextBox::Clear()
{
    QTextCursor c = textCursor();
    c.removeSelectedText();
    setTextCursor(c);
}

// ---- lines ----

int RichTextBox::LineCount() const
{
    return d->lines->lineCount();
}

int RichTextBox::LineFromChar(int charIndex) const
{
    const int pos = charIndex < 0 ? textCursor().selectionStart() : toDocumentPosition(charIndex);
    return d->lines->lineFromPosition(pos);
}

int RichTextBox::LineIndex(int line) const
{
    if (line < 0)
        line = LineFromChar(-1);
    const int pos = d->lines->lineStart(line);
    return pos < 0 ? -1 : fromDocumentPosition(pos);
}

// ---- target device and range formatting ----

void RichTextBox::SetTargetDevice(QPaintDevice *device, int lineWidthTwips)
{
    if (!device && lineWidthTwips == 1) {
        setLineWrapMode(NoWrap);
    } else if (!device && lineWidthTwips == 0) {
        setLineWrapMode(WidgetWidth);
    } else {
        // The page width in screen pixels: the screen lays text out with the same point sizes at its
        // own resolution, so lines break where the page's would, give or take a glyph's hinting.
        // FormatRange scales the same way, so the screen and the printed page agree.
        setLineWrapMode(FixedPixelWidth);
        // The document's margin lies outside the page's line.
        // Whole pixels, rounded down as range formatting rounds the page's width.
        const int pixels = int(std::floor(lineWidthTwips / 1440.0 * logicalDpiX() + 1e-6) + 2 * document()->documentMargin());
        setLineWrapColumnOrWidth(std::max(1, pixels));
    }
}

bool RichTextBox::lineCountExact() const
{
    d->lines->lineCount();
    return d->lines->complete();
}

int RichTextBox::FormatRange(QPainter *painter, const QRectF &pageRect, int cpMin, int cpMax, bool render)
{
    return d->pages->formatRange(painter, pageRect, cpMin, cpMax, render, d->lines->revision());
}

RichTextPages &RichTextBox::pageLayout() const
{
    return *d->pages;
}

// ---- events ----

void RichTextBox::keyPressEvent(QKeyEvent *event)
{
    QTextEdit::keyPressEvent(event);
    if (!event->text().isEmpty())
        Q_EMIT KeyPress(event->text().at(0).unicode());
}

void RichTextBox::mousePressEvent(QMouseEvent *event)
{
    QTextEdit::mousePressEvent(event);
    Q_EMIT MouseDown(event->button(), event->globalPosition().toPoint());
}

void RichTextBox::contextMenuEvent(QContextMenuEvent *event)
{
    // The document window shows the program's own popup on a right MouseDown.
    event->accept();
}
