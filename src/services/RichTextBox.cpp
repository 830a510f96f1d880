#include "RichTextBox.h"
#include "ParagraphLayout.h"
#include "PlainTextBuild.h"
#include "RichTextLines.h"
#include "RichTextMime.h"
#include "RichTextPages.h"
#include "RichTextPieces.h"

#include "AppError.h"
#include "FileIO.h"
#include "LineGroups.h"
#include "MemoryBudget.h"
#include "ParagraphPieces.h"
#include "TextSearch.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextList>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>

namespace {

// Document units are 1/96 inch whatever the screen, as the RTF codec reads them.
constexpr double TwipsPerUnit = rtf::kTwipsPerPixel;

// The document's own text with the given separator between paragraphs (and between the lines of a group)
// and nothing between the pieces of one. Per block, because toPlainText would turn soft line breaks and
// no-break spaces into other characters.
QString joinedText(const QTextDocument *doc, QStringView separator, RichTextPieces &pieces)
{
    QString out;
    out.reserve(doc->characterCount() + doc->blockCount() * (separator.size() - 1));
    const bool whole = pieces.empty();
    int number = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next(), ++number) {
        if (b != doc->begin() && (whole || pieces.upTo(number) == pieces.upTo(number - 1)))
            out += separator;
        out += b.text();
    }
    if (LineGroups::grouped(doc))
        out.replace(QChar(LineGroups::Separator), separator.toString());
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
    explicit Private(QTextEdit *edit) : pieces(new RichTextPieces(edit)), lines(new RichTextLines(edit, pieces)) {}

    // The document position where the text of block number k starts in the CR LF counting: two for
    // every paragraph break and line group separator before it, none for the break before a piece.
    int textStart(const QTextDocument *doc, int k) const
    {
        LineGroups::Counts *groups = LineGroups::of(doc);
        return doc->findBlockByNumber(k).position() + k - 2 * pieces->upTo(k) + (groups ? groups->before(k) : 0);
    }
    // Positions of the document with the breaks between pieces left out, as a search sees the text.
    int toSearchPosition(const QTextDocument *doc, int documentPosition) const
    {
        return documentPosition - pieces->upTo(doc->findBlock(documentPosition).blockNumber());
    }
    int fromSearchPosition(const QTextDocument *doc, int searchPosition) const;
    // The document's text as a search sees it: U+2029 between paragraphs, nothing between pieces.
    const QString &searchText(const QTextDocument *doc);

    TextFormat format;
    QString filePath;
    FileIO::FileStamp fileStamp;
    RichTextPieces *pieces; // owned by the edit
    RichTextLines *lines;   // owned by the edit
    // Text as last built, for Find and Text on an unchanged document.
    QString text;
    quint64 textRevision = 0;
    bool textValid = false;
    QString search;
    quint64 searchRevision = 0;
    bool searchValid = false;
    std::unique_ptr<RichTextPages> pages; // range formatting's page layout
    int lastAnchor = -1;
    int lastPosition = -1;
    bool loading = false;
    // The document's undo steps and revision right after the last large edit, to undo it alike.
    int largeEditUndoSteps = -1;
    quint64 largeEditRevision = 0;
    // While a large text is built: the first screen shown meanwhile and the document shown before it.
    std::unique_ptr<QTextDocument> firstScreen;
    QPointer<QTextDocument> shownBefore;
    // While a file loads, the keys typed into the box: they would land in the text the load replaces.
    int holdingKeys = 0;
    std::vector<std::unique_ptr<QEvent>> heldKeys;
    // Since the last double click, and where it selected: a press soon after is a triple click.
    QElapsedTimer doubleClicked;
    int doubleClickedAt = 0;
};

int RichTextBox::Private::fromSearchPosition(const QTextDocument *doc, int searchPosition) const
{
    int lo = 0;
    int hi = doc->blockCount() - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (doc->findBlockByNumber(mid).position() - pieces->upTo(mid) <= searchPosition)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(lo);
    const int start = block.position() - pieces->upTo(lo);
    return block.position() + std::min(searchPosition - start, block.length() - 1);
}

const QString &RichTextBox::Private::searchText(const QTextDocument *doc)
{
    const quint64 revision = lines->revision();
    if (!searchValid || searchRevision != revision) {
        search = joinedText(doc, u"\u2029", *pieces);
        searchRevision = revision;
        searchValid = true;
    }
    return search;
}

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
    // Text typed where the break before a piece gives the format (an emptied piece) must not carry the
    // mark on, or a paragraph break typed after it would be taken for a break between pieces; nor text
    // typed after a line group's separator its line end.
    connect(this, &QTextEdit::currentCharFormatChanged, this, [this](const QTextCharFormat &format) {
        if ((format.hasProperty(ParagraphPieces::ContinuesProperty) || format.hasProperty(LineGroups::LineEndProperty))
            && !textCursor().hasSelection()) {
            QTextCharFormat plain = format;
            plain.clearProperty(ParagraphPieces::ContinuesProperty);
            plain.clearProperty(LineGroups::LineEndProperty);
            setCurrentCharFormat(plain);
        }
    });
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
        if (d->textStart(doc, mid) <= position)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(lo);
    int offset = position - d->textStart(doc, lo);
    if (LineGroups::Counts *groups = LineGroups::of(doc); groups && groups->in(lo) > 0)
        offset = LineGroups::offsetOfText(block.text(), offset);
    return block.position() + std::min(offset, block.length() - 1);
}

int RichTextBox::fromDocumentPosition(int documentPosition) const
{
    const QTextDocument *doc = document();
    documentPosition = std::clamp(documentPosition, 0, doc->characterCount() - 1);
    const QTextBlock block = doc->findBlock(documentPosition);
    const int k = block.blockNumber();
    int separators = 0;
    if (LineGroups::Counts *groups = LineGroups::of(doc); groups && groups->total() > 0) {
        separators = groups->before(k);
        if (groups->in(k) > 0)
            separators += LineGroups::separators(QStringView(block.text()).first(documentPosition - block.position()));
    }
    return documentPosition + k - 2 * d->pieces->upTo(k) + separators;
}

// ---- text ----

QString RichTextBox::Text() const
{
    const quint64 revision = d->lines->revision();
    if (!d->textValid || d->textRevision != revision) {
        d->text = joinedText(document(), u"\r\n", *d->pieces);
        d->textRevision = revision;
        d->textValid = true;
    }
    return d->text;
}

void RichTextBox::setText(const QString &text)
{
    QTextDocument *doc = document();
    // The new text is no file's: a U+2028 in it is a soft line break again.
    delete LineGroups::of(doc);
    doc->setUndoRedoEnabled(false);
    QTextCursor c(doc);
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.setCharFormat(QTextCharFormat());
    c.insertText(normalizedBreaks(text));
    ParagraphPieces::split(doc);
    c.endEditBlock();
    doc->setUndoRedoEnabled(true);
    setTextCursor(QTextCursor(doc));
}

int RichTextBox::TextLength() const
{
    const QTextDocument *doc = document();
    LineGroups::Counts *groups = LineGroups::of(doc);
    return doc->characterCount() - 1 + doc->blockCount() - 1 - 2 * d->pieces->count() + (groups ? groups->total() : 0);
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
    const QTextCursor c = textCursor();
    QString s = c.selectedText();
    if (!d->pieces->empty() && c.hasSelection()) {
        // The breaks between pieces are no text; from the last, so that the earlier stay where they are.
        const QTextDocument *doc = document();
        const int first = doc->findBlock(c.selectionStart()).blockNumber() + 1;
        for (int k = doc->findBlock(c.selectionEnd()).blockNumber(); k >= first; --k) {
            if (d->pieces->upTo(k) != d->pieces->upTo(k - 1))
                s.remove(doc->findBlockByNumber(k).position() - 1 - c.selectionStart(), 1);
        }
    }
    s.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    if (LineGroups::grouped(document()))
        s.replace(QChar(LineGroups::Separator), QStringLiteral("\r\n"));
    return s;
}

void RichTextBox::setSelText(const QString &text)
{
    QTextCursor c = textCursor();
    QTextCharFormat format = c.charFormat();
    format.clearProperty(QTextFormat::ObjectType);
    format.clearProperty(ParagraphPieces::ContinuesProperty);
    // Laid out when the edit ends, by which time a paragraph too long for the layout is in pieces.
    c.beginEditBlock();
    const int start = c.selectionStart();
    c.insertText(normalizedBreaks(text), format);
    ParagraphPieces::split(document(), start, c.position());
    c.endEditBlock();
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

// The first and the last block of the paragraphs the selection touches, each with all its pieces.
std::pair<QTextBlock, QTextBlock> paragraphBlocks(const QTextCursor &c)
{
    const QTextDocument *doc = c.document();
    QTextBlock first = doc->findBlock(c.selectionStart());
    while (ParagraphPieces::continues(first))
        first = first.previous();
    QTextBlock last = doc->findBlock(c.selectionEnd());
    while (last.next().isValid() && ParagraphPieces::continues(last.next()))
        last = last.next();
    return {first, last};
}

// A cursor over the whole paragraphs the selection touches.
QTextCursor paragraphCursor(const QTextCursor &c)
{
    const auto [first, last] = paragraphBlocks(c);
    QTextCursor whole(c);
    whole.setPosition(first.position());
    whole.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    return whole;
}

// Calls f for every block of the paragraphs the selection touches, all pieces of each.
template<typename F>
void forEachBlock(const QTextCursor &c, F f)
{
    const auto [first, last] = paragraphBlocks(c);
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        f(b);
        if (b == last)
            break;
    }
}

// The paragraph value the selection has, or none when it is mixed. The pieces of a paragraph share
// its formats, so the blocks the selection touches tell: the command state asks on every key, and a
// paragraph of megabytes has thousands of pieces.
template<typename T, typename Get>
std::optional<T> commonBlockValue(const QTextCursor &c, Get get)
{
    std::optional<T> value;
    bool mixed = false;
    const QTextDocument *doc = c.document();
    const QTextBlock last = doc->findBlock(c.selectionEnd());
    for (QTextBlock b = doc->findBlock(c.selectionStart()); b.isValid() && !mixed; b = b.next()) {
        T v = get(b);
        if (!value)
            value = v;
        else if (!(*value == v))
            mixed = true;
        if (b == last)
            break;
    }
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

void RichTextBox::splitLineGroups()
{
    QTextDocument *doc = document();
    LineGroups::Counts *groups = LineGroups::of(doc);
    if (!groups || groups->total() == 0)
        return;
    const QTextCursor selection = textCursor();
    const QTextBlock last = doc->findBlock(selection.selectionEnd());
    // Each separator with its line end kind (-1: the file's main one).
    std::vector<std::pair<int, int>> separators;
    for (QTextBlock b = doc->findBlock(selection.selectionStart()); b.isValid(); b = b.next()) {
        if (groups->in(b.blockNumber()) > 0) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                const QString text = f.text();
                const QTextCharFormat format = f.charFormat();
                const int kind = format.hasProperty(LineGroups::LineEndProperty)
                                     ? format.intProperty(LineGroups::LineEndProperty) : -1;
                for (qsizetype at = 0; (at = text.indexOf(QChar(LineGroups::Separator), at)) >= 0; ++at)
                    separators.emplace_back(f.position() + int(at), kind);
            }
        }
        if (b == last)
            break;
    }
    if (separators.empty())
        return;
    QTextCursor c(doc);
    c.beginEditBlock();
    // From the last, so that the earlier ones stay where they are. The break goes in after the
    // separator, which then goes: a position at either side of it keeps its place.
    for (auto it = separators.rbegin(); it != separators.rend(); ++it) {
        const auto [at, kind] = *it;
        const QTextBlock block = doc->findBlock(at);
        const int state = block.userState();
        QTextCharFormat joint = block.charFormat();
        joint.clearProperty(LineGroups::LineEndProperty);
        c.setPosition(at + 1);
        c.insertBlock(block.blockFormat(), joint);
        c.setPosition(at);
        c.setPosition(at + 1, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        doc->findBlock(at).setUserState(kind);
        doc->findBlock(at + 1).setUserState(state);
    }
    c.endEditBlock();
    QTextCursor restored(doc);
    restored.setPosition(selection.anchor());
    restored.setPosition(selection.position(), QTextCursor::KeepAnchor);
    const QSignalBlocker quiet(this);
    setTextCursor(restored);
}

std::optional<int> RichTextBox::SelIndent() const
{
    return commonBlockValue<int>(textCursor(), [](const QTextBlock &b) { return blockIndentTwips(b.blockFormat()); });
}

void RichTextBox::setSelIndent(int twips)
{
    QTextCursor c = textCursor();
    c.beginEditBlock();
    splitLineGroups();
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
    splitLineGroups();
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
    QTextCursor edit = textCursor();
    edit.beginEditBlock();
    splitLineGroups();
    QTextCursor c = paragraphCursor(textCursor());
    QTextBlockFormat f;
    f.setAlignment(a);
    c.mergeBlockFormat(f);
    edit.endEditBlock();
}

std::optional<bool> RichTextBox::SelBullet() const
{
    return commonBlockValue<bool>(textCursor(), [](const QTextBlock &b) {
        return b.textList() && b.textList()->format().style() == QTextListFormat::ListDisc;
    });
}

void RichTextBox::setSelBullet(bool on)
{
    QTextCursor edit = textCursor();
    edit.beginEditBlock();
    splitLineGroups();
    QTextCursor c = paragraphCursor(textCursor());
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
    edit.endEditBlock();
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
    const bool grouped = LineGroups::grouped(doc);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        // A group's separators come before its block's own end; each keeps its kind in its format.
        if (grouped)
            LineGroups::appendLineEnds(b, char(main), kinds, own);
        if (!b.next().isValid() || ParagraphPieces::continues(b.next()))
            continue;
        const int state = b.userState();
        const bool known = state >= int(TextFormat::LineEnd::LF) && state <= int(TextFormat::LineEnd::EndOfFrame);
        own |= known;
        kinds.append(char(known ? state : int(main)));
    }
    return own ? kinds : QByteArray();
}

// The paragraphs of an RTF file, for the memory they will take: its \par words (\pard included, which
// only counts more).
qint64 rtfParagraphs(const QByteArray &bytes)
{
    qint64 count = 0;
    const char *p = bytes.constData();
    const char *const end = p + bytes.size();
    while ((p = static_cast<const char *>(::memmem(p, size_t(end - p), "\\par", 4)))) {
        ++count;
        p += 4;
    }
    return count;
}

} // namespace

bool RichTextBox::LoadFile(const QString &path, int type, const LoadProgress &progress)
{
    if (type != RtfFile && type != TextFile)
        throw AppError(AppError::InvalidArgument);
    // Events go through while a progress is shown; the control itself may go meanwhile.
    const QPointer<RichTextBox> self(this);
    // Keys typed meanwhile are held and typed again once the load has ended, into what the box then holds.
    ++d->holdingKeys;
    auto typeHeldKeys = qScopeGuard([&] {
        if (self)
            releaseHeldKeys();
    });
    // In thousandths of the whole: reading the file is the first part, making the document the rest.
    constexpr qint64 kWhole = 1000;
    constexpr qint64 kRead = 250;
    const auto report = [&](qint64 done) { return !progress || (progress(done, kWhole) && self); };
    const auto share = [](qint64 done, qint64 total, qint64 from, qint64 to) {
        return total > 0 ? from + done * (to - from) / total : to;
    };

    qint64 lineBreaks = 0;
    FileIO::FileStamp stamp;
    FileIO::ReadSteps steps;
    // Before anything is read: at the least its bytes, decoded text and document copy must fit.
    steps.admit = [](qint64 size) { MemoryBudget::ensureRoom(size, 0); };
    steps.lineBreaks = &lineBreaks;
    steps.stamp = &stamp;
    if (progress)
        steps.progress = [&](qint64 done, qint64 size) { return report(share(done, size, 0, kRead)); };
    std::optional<QByteArray> read = FileIO::readAll(path, steps);
    if (!read)
        return false;
    QByteArray bytes = std::move(*read);
    read.reset();
    const qint64 fileSize = bytes.size();
    // Now with its paragraphs, each of which costs its block and layout; the bytes are held already.
    MemoryBudget::ensureRoom(bytes.size(),
                             type == TextFile ? PlainTextBuild::blocksFor(bytes.size(), lineBreaks) : rtfParagraphs(bytes),
                             bytes.size());

    // A box that showed nothing shows a large text's first screen while the rest is built (see
    // PlainTextBuild); it shows what it showed again if the load fails or is stopped.
    auto showAgain = qScopeGuard([&] {
        if (self)
            dropFirstScreen();
    });
    std::unique_ptr<QTextDocument> doc;
    bool inPieces = false;
    bool trimmed = false; // the heap's free memory given back by the worker that built the text
    TextFormat format;
    if (type == TextFile) {
        DecodedText decoded;
        if (progress) {
            // Decoding takes about 2 s a gigabyte in one piece: done aside while the events go on.
            auto decoding = std::async(std::launch::async, [&bytes] { return TextCodec::decode(bytes); });
            bool going = true;
            while (decoding.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
                going = going && report(kRead);
            decoded = decoding.get();
            if (!going)
                return false;
        } else {
            decoded = TextCodec::decode(bytes);
        }
        bytes = QByteArray();
        format = decoded.format;
        PlainTextBuild::Options options;
        if (progress) {
            options.step = [&](qint64 done, qint64 total) { return report(share(done, total, kRead, kWhole)); };
            options.showFirst = [&](std::unique_ptr<QTextDocument> screen) { showFirstScreen(std::move(screen)); };
        }
        trimmed = PlainTextBuild::buildsAside(decoded, options);
        std::unique_ptr<QTextDocument> built = PlainTextBuild::build(decoded, options);
        if (!built || !self)
            return false;
        doc = std::move(built);
        prepareDocument(doc.get());
        inPieces = true;
    } else {
        doc = newDocument();
        const auto step = [&](qint64 done, qint64 total) { return report(share(done, total, kRead, kWhole)); };
        try {
            if (!rtf::read(bytes, doc.get(), progress ? rtf::Progress(step) : rtf::Progress()))
                return false;
        } catch (const AppError &error) {
            // "Invalid file format: /home/me/letter.rtf"
            throw error.aboutFile(path);
        }
    }
    showAgain.dismiss();
    bytes = QByteArray();
    installDocument(std::move(doc), format, inPieces);
    // What the load freed, the old document included, the heap would keep.
    if (fileSize >= MemoryBudget::kReturnFreedBytes && !trimmed)
        MemoryBudget::returnFreed();
    d->filePath = path;
    d->fileStamp = stamp;
    Q_EMIT FileTransferred();
    return true;
}

void RichTextBox::LoadText(const DecodedText &text)
{
    std::unique_ptr<QTextDocument> doc = PlainTextBuild::build(text);
    prepareDocument(doc.get());
    installDocument(std::move(doc), text.format, true);
}

void RichTextBox::LoadRtf(const QByteArray &bytes)
{
    std::unique_ptr<QTextDocument> doc = newDocument();
    rtf::read(bytes, doc.get());
    installDocument(std::move(doc), TextFormat());
}

std::unique_ptr<QTextDocument> RichTextBox::newDocument() const
{
    auto doc = std::make_unique<QTextDocument>();
    prepareDocument(doc.get());
    return doc;
}

void RichTextBox::prepareDocument(QTextDocument *doc) const
{
    // Nothing is laid out until the control sets the page's width: laid out at once, the new document
    // would be laid out again at that width. Tables, which are laid out whole, feel it most.
    doc->setPageSize(QSizeF(0, 0));
    doc->setDefaultFont(font());
    setParagraphDirection(doc, layoutDirection());
    doc->setUndoRedoEnabled(false);
}

void RichTextBox::showFirstScreen(std::unique_ptr<QTextDocument> screen)
{
    QTextDocument *shown = document();
    if (!isVisible() || d->firstScreen || !shown->isEmpty())
        return;
    prepareDocument(screen.get());
    ParagraphLayout::install(screen.get(), this);
    // Kept aside: the control's own would be deleted on the change; ours from then on.
    d->shownBefore = shown;
    if (shown->parent() && shown->parent() != this && shown->parent()->parent() == this)
        shown->setParent(this);
    d->firstScreen = std::move(screen);
    d->loading = true;
    setDocument(d->firstScreen.get());
    d->loading = false;
    d->pieces->rebuild();
}

void RichTextBox::dropFirstScreen()
{
    if (!d->firstScreen)
        return;
    d->loading = true;
    setDocument(d->shownBefore);
    d->loading = false;
    d->pieces->rebuild();
    d->firstScreen.reset();
    d->shownBefore = nullptr;
}

void RichTextBox::installDocument(std::unique_ptr<QTextDocument> doc, const TextFormat &format, bool inPieces)
{
    // A paragraph too long for the layout is held in pieces before anything lays it out.
    if (!inPieces)
        ParagraphPieces::split(doc.get());
    doc->setUndoRedoEnabled(true);
    ParagraphLayout::install(doc.get(), this);
    doc->setParent(this);
    QTextDocument *loaded = doc.release();
    d->textValid = false;
    d->text.clear();
    d->pages->clear();
    // The control deletes a document it created itself; one we created is ours to delete. Over a first
    // screen, the document shown before it goes.
    QPointer<QTextDocument> old = d->firstScreen ? d->shownBefore.data() : document();
    const bool oldIsOurs = old && old->parent() == this;
    d->loading = true;
    // With its scroll bar shown from the start the control lays the new text out once: shown only when
    // the first layout finds the text taller than the window, the bar narrows it, which lays everything
    // out again (twice, as Qt goes), and tables are laid out whole each time. A short text hides the
    // bar again afterwards, at the cost of laying out that little text.
    const Qt::ScrollBarPolicy policy = verticalScrollBarPolicy();
    if (policy == Qt::ScrollBarAsNeeded)
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setDocument(loaded);
    // Qt gives the new caret the format the old one would have typed with (the empty window's): the
    // caret takes the loaded text's own, as it would by moving there.
    setTextCursor(QTextCursor(loaded));
    setVerticalScrollBarPolicy(policy);
    d->loading = false;
    d->pieces->rebuild();
    d->firstScreen.reset();
    d->shownBefore = nullptr;
    if (oldIsOurs)
        delete old;
    d->format = format;
    Q_EMIT Change();
    // The caret is where it was (at the start), but on other text: what shows the selection's format
    // (the format bar, the pressed buttons) has to look again.
    Q_EMIT SelChange();
}

void RichTextBox::SaveFile(const QString &path, int type)
{
    QByteArray bytes;
    if (type == TextFile)
        bytes = TextCodec::encode(RichTextMime::plainText(document(), u"\n"), d->format, lineEnds(document(), d->format.lineEnd));
    else if (type == RtfFile)
        bytes = rtf::write(document());
    else
        throw AppError(AppError::InvalidArgument);
    FileIO::FileStamp stamp;
    FileIO::writeAtomic(path, bytes, &stamp);
    d->filePath = path;
    d->fileStamp = stamp;
    Q_EMIT FileTransferred();
}

const QString &RichTextBox::filePath() const
{
    return d->filePath;
}

const FileIO::FileStamp &RichTextBox::fileStamp() const
{
    return d->fileStamp;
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
    const QTextDocument *doc = document();
    const int from = toDocumentPosition(std::max(start, 0));
    const int to = toDocumentPosition(end);
    int hit = -1;
    int hitEnd = -1;
    if (d->pieces->empty()) {
        hit = search.findIn(*doc, from, to);
        hitEnd = hit + search.length();
    } else if (const int found = search.findIn(QStringView(d->searchText(doc)), d->toSearchPosition(doc, from),
                                               d->toSearchPosition(doc, to));
               found >= 0) {
        hit = d->fromSearchPosition(doc, found);
        hitEnd = d->fromSearchPosition(doc, found + search.length());
    }
    if (hit < 0)
        return -1;
    if (!(options & NoHighlight)) {
        QTextCursor c = textCursor();
        c.setPosition(hit);
        c.setPosition(hitEnd, QTextCursor::KeepAnchor);
        setTextCursor(c);
    }
    return fromDocumentPosition(hit);
}

std::vector<int> RichTextBox::replaceAllHits(const TextSearch &search, const QString &replacement) const
{
    if (d->pieces->empty())
        return search.replaceAllHits(*document(), replacement);
    return search.replaceAllHits(QStringView(d->searchText(document())), replacement);
}

// ---- editing ----

void RichTextBox::largeEdit(const std::function<void()> &edit)
{
    runLargeEdit(edit, true);
}

void RichTextBox::runLargeEdit(const std::function<void()> &edit, bool wholeParagraphs)
{
    QTextDocument *doc = document();
    // The layout ignores changes while the page size is null; setting it back lays the whole text out
    // again lazily. Left alone, it would lay out every changed paragraph before returning.
    const QSizeF pageSize = doc->pageSize();
    doc->setPageSize(QSizeF(0, 0));
    d->pieces->suspend();
    struct Restore
    {
        RichTextBox *box;
        QSizeF pageSize;
        ~Restore()
        {
            box->document()->setPageSize(pageSize);
            // The line counts and pieces are read again, as after a load.
            box->d->pieces->rebuild();
            box->d->lines->attach(box->document());
            box->d->largeEditUndoSteps = box->document()->availableUndoSteps();
            box->d->largeEditRevision = box->d->lines->revision();
        }
    } restore{this, pageSize};
    if (wholeParagraphs) {
        // The edit sees every paragraph in one block, so that its positions are those of the search
        // text; the pieces are made again before the layout sees the result, all in one undo step.
        QTextCursor group(doc);
        group.beginEditBlock();
        ParagraphPieces::join(doc);
        try {
            edit();
        } catch (...) {
            ParagraphPieces::split(doc);
            group.endEditBlock();
            throw;
        }
        ParagraphPieces::split(doc);
        group.endEditBlock();
    } else {
        edit();
    }
    // What follows the selection (the command state, the line panels) has to look again, even where
    // the caret kept its place.
    Q_EMIT SelChange();
}

void RichTextBox::Undo()
{
    if (d->largeEditUndoSteps >= 0 && document()->availableUndoSteps() == d->largeEditUndoSteps
        && d->lines->revision() == d->largeEditRevision) {
        runLargeEdit([this] { undo(); }, false);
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
    // The lines of a group stay lines.
    if (LineGroups::grouped(from))
        LineGroups::group(to);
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
    const int start = c.selectionStart();
    c.insertFragment(fragment);
    // Laid out when the edit ends, by which time a paragraph too long for the layout is in pieces.
    ParagraphPieces::split(document(), start, c.position());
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

namespace {

// A key that moves over or deletes the character next to the caret first steps over the breaks
// between pieces there, which are no characters: the key then acts on the character beyond them.
void stepOverPieceBreaks(RichTextBox &box, QKeyEvent *event)
{
    const bool extend = event->matches(QKeySequence::SelectNextChar) || event->matches(QKeySequence::SelectPreviousChar);
    const bool forward = event->matches(QKeySequence::MoveToNextChar) || event->matches(QKeySequence::SelectNextChar)
                         || event->matches(QKeySequence::Delete);
    const bool backward = event->matches(QKeySequence::MoveToPreviousChar)
                          || event->matches(QKeySequence::SelectPreviousChar) || event->matches(QKeySequence::Backspace)
                          || (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier));
    QTextCursor c = box.textCursor();
    if ((!forward && !backward) || (c.hasSelection() && !extend))
        return;
    const QTextDocument *doc = box.document();
    int position = c.position();
    if (forward) {
        for (QTextBlock b = doc->findBlock(position); position == b.position() + b.length() - 1 && b.next().isValid()
                                                      && ParagraphPieces::continues(b.next());
             b = b.next())
            position = b.next().position();
    } else {
        for (QTextBlock b = doc->findBlock(position); position == b.position() && ParagraphPieces::continues(b);
             b = b.previous())
            position = b.position() - 1;
    }
    if (position == c.position())
        return;
    c.setPosition(extend ? c.anchor() : position);
    c.setPosition(position, QTextCursor::KeepAnchor);
    const QSignalBlocker quiet(box);
    box.setTextCursor(c);
}

} // namespace

void RichTextBox::releaseHeldKeys()
{
    if (--d->holdingKeys > 0)
        return;
    // Posted: they come after the load's caller has taken the loaded text as unchanged, so they count as
    // the user's edit.
    for (std::unique_ptr<QEvent> &key : d->heldKeys)
        QCoreApplication::postEvent(this, key.release());
    d->heldKeys.clear();
}

void RichTextBox::inputMethodEvent(QInputMethodEvent *event)
{
    if (d->holdingKeys > 0) {
        d->heldKeys.emplace_back(event->clone());
        event->accept();
        return;
    }
    QTextEdit::inputMethodEvent(event);
}

void RichTextBox::keyPressEvent(QKeyEvent *event)
{
    if (d->holdingKeys > 0) {
        d->heldKeys.emplace_back(event->clone());
        event->accept();
        return;
    }
    if (!d->pieces->empty())
        stepOverPieceBreaks(*this, event);
    QTextEdit::keyPressEvent(event);
    if (!event->text().isEmpty())
        Q_EMIT KeyPress(event->text().at(0).unicode());
}

void RichTextBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTextEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        d->doubleClicked.start();
        d->doubleClickedAt = textCursor().selectionStart();
    }
}

void RichTextBox::mousePressEvent(QMouseEvent *event)
{
    const bool tripleClick = event->button() == Qt::LeftButton && d->doubleClicked.isValid()
                             && d->doubleClicked.elapsed() < QApplication::doubleClickInterval();
    d->doubleClicked.invalidate();
    QTextEdit::mousePressEvent(event);
    // A triple click selects a paragraph: in a line group, the line.
    if (tripleClick && LineGroups::grouped(document()) && textCursor().hasSelection()) {
        const int at = d->doubleClickedAt;
        const QTextBlock block = document()->findBlock(at);
        const QString text = block.text();
        const int offset = at - block.position();
        const qsizetype start = offset > 0 ? text.lastIndexOf(QChar(LineGroups::Separator), offset - 1) + 1 : 0;
        // With its line end, as Qt selects a paragraph with its break.
        qsizetype end = text.indexOf(QChar(LineGroups::Separator), offset);
        end = end >= 0 ? end + 1 : text.size() + (block.next().isValid() ? 1 : 0);
        QTextCursor line = textCursor();
        line.setPosition(block.position() + int(start));
        line.setPosition(block.position() + int(end), QTextCursor::KeepAnchor);
        setTextCursor(line);
    }
    // The text control leaves the buttons other than the left one unhandled; MouseDown handles them
    // (the document's popup), so no window behind the text takes the press as well.
    event->accept();
    Q_EMIT MouseDown(event->button(), event->globalPosition().toPoint());
}

void RichTextBox::contextMenuEvent(QContextMenuEvent *event)
{
    // The document window shows the program's own popup on a right MouseDown.
    event->accept();
}
