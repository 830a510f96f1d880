#include "PlainTextBuild.h"

#include "LineGroups.h"
#include "MemoryBudget.h"
#include "ParagraphLayout.h"
#include "ParagraphPieces.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <exception>
#include <vector>

namespace {

// Characters a worker inserts at a time (a few milliseconds); between two it tells its progress and
// looks for a stop.
constexpr qsizetype SliceChars = 64 * 1024;
// The first screen shown while a large text is built: this many lines at most, and characters.
constexpr int FirstScreenLines = 500;
constexpr qsizetype FirstScreenChars = 64 * 1024;
// How long the calling thread waits for the worker between two steps and two passes of events: the
// window answers the window manager (and shows the keys typed meanwhile, once the text is there) within
// this.
constexpr int StepMs = 5;

// Where a slice of text starting at from ends: after its last line break, else after chars characters
// (a long paragraph goes in several slices), never between the two halves of a surrogate pair.
qsizetype sliceEnd(QStringView text, qsizetype from, qsizetype chars)
{
    const qsizetype end = std::min(text.size(), from + chars);
    if (end == text.size())
        return end;
    const qsizetype lf = text.sliced(from, end - from).lastIndexOf(u'\n');
    if (lf >= 0)
        return from + lf + 1;
    return text.at(end - 1).isHighSurrogate() ? end - 1 : end;
}

// The text's first lines, up to the limits of a first screen.
QStringView firstScreen(QStringView text)
{
    const qsizetype limit = std::min(text.size(), FirstScreenChars);
    qsizetype end = 0;
    for (int line = 0; line < FirstScreenLines && end < limit; ++line) {
        const qsizetype lf = text.sliced(end, limit - end).indexOf(u'\n');
        if (lf < 0) {
            end = limit;
            break;
        }
        end += lf + 1;
    }
    if (end < text.size() && end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    // Without its last break, as the rest of the document will not follow it.
    return text.first(end > 0 && text.at(end - 1) == u'\n' ? end - 1 : end);
}

// Lines joined into one block when the text is grouped (see LineGroups): at most this many, and a block
// of at most this many characters, so that a group never needs pieces and a key in it lays out little.
constexpr int GroupLines = 128;
constexpr qsizetype GroupChars = ParagraphPieces::kPieceLength;

std::atomic<qsizetype> groupingLines{PlainTextBuild::DefaultGroupingLines};

// Which line breaks of a text become separators inside a block: a line joins the block of the line
// before it while the block holds fewer than GroupLines lines and stays within GroupChars, so a long
// line stands in a block of its own. Follows the text slice by slice, in order.
class Grouping
{
public:
    Grouping(QStringView text, const DecodedText &decoded, bool on)
        : m_text(text), m_kinds(decoded.lineEnds), m_main(char(decoded.format.lineEnd)), m_on(on)
    {
        if (m_on)
            m_chars = lineLength(0);
    }

    bool on() const { return m_on; }
    // The kind of each block break, when the text mixes line ends (for the blocks' user states).
    const QByteArray &blockKinds() const { return m_on ? m_blockKinds : m_kinds; }

    // Turns the breaks of the slice that starts at from into separators where the line after joins the
    // block; calls special(offset in the slice, kind) for each separator whose line end is not the main one.
    template<typename Special>
    void apply(QString &slice, qsizetype from, Special special)
    {
        qsizetype at = 0;
        while ((at = slice.indexOf(u'\n', at)) >= 0) {
            const qsizetype position = from + at;
            const char kind = m_kinds.isEmpty() ? m_main : m_kinds.at(m_breaks);
            ++m_breaks;
            const qsizetype next = lineLength(position + 1);
            if (m_lines < GroupLines && m_chars + 1 + next <= GroupChars) {
                slice[at] = QChar(LineGroups::Separator);
                ++m_lines;
                m_chars += 1 + next;
                if (kind != m_main)
                    special(at, kind);
            } else {
                if (!m_kinds.isEmpty())
                    m_blockKinds.append(kind);
                m_lines = 1;
                m_chars = next;
            }
            ++at;
        }
    }

private:
    // The length of the line that starts at from, counted up to just past GroupChars.
    qsizetype lineLength(qsizetype from) const
    {
        const qsizetype look = std::min(m_text.size() - from, GroupChars + 1);
        const qsizetype lf = m_text.sliced(from, look).indexOf(u'\n');
        return lf < 0 ? look : lf;
    }

    QStringView m_text;
    const QByteArray &m_kinds;
    const char m_main;
    const bool m_on;
    QByteArray m_blockKinds;
    qsizetype m_breaks = 0; // line breaks passed
    int m_lines = 1;        // in the block being filled
    qsizetype m_chars = 0;
};

// Whether a text is grouped: it has more lines than the threshold and no U+2028 of its own.
bool groups(QStringView text)
{
    const qsizetype threshold = groupingLines.load();
    return threshold >= 0 && text.size() > threshold && text.count(u'\n') >= threshold
           && !text.contains(QChar(LineGroups::Separator));
}

// Inserts text at the end in slices; done follows the characters inserted; stops early when stop is set.
void insertText(QTextDocument *doc, QStringView text, Grouping &grouping, std::atomic<qint64> *done,
                const std::atomic<bool> *stop)
{
    QTextCursor cursor(doc);
    const QTextCharFormat plain;
    std::vector<std::pair<qsizetype, char>> special;
    for (qsizetype from = 0; from < text.size();) {
        if (stop && stop->load(std::memory_order_relaxed))
            return;
        const qsizetype end = sliceEnd(text, from, SliceChars);
        QString slice = text.sliced(from, end - from).toString();
        special.clear();
        if (grouping.on())
            grouping.apply(slice, from, [&](qsizetype at, char kind) { special.emplace_back(at, kind); });
        if (special.empty()) {
            cursor.insertText(slice);
        } else {
            // A separator whose line end is not the main one carries its kind.
            qsizetype run = 0;
            for (const auto &[at, kind] : special) {
                cursor.insertText(slice.sliced(run, at - run), plain);
                QTextCharFormat marked;
                marked.setProperty(LineGroups::LineEndProperty, int(kind));
                cursor.insertText(QString(QChar(LineGroups::Separator)), marked);
                run = at + 1;
            }
            cursor.insertText(slice.sliced(run), plain);
        }
        from = end;
        if (done)
            done->store(from, std::memory_order_relaxed);
    }
}

// A plain text file that mixes line ends keeps each line's own kind in its block's user state (-1, as a new
// block has, takes the file's main kind). The break after the last block is none.
void setLineEnds(QTextDocument *doc, const QByteArray &kinds)
{
    if (kinds.isEmpty() || doc->blockCount() != kinds.size() + 1)
        return;
    qsizetype i = 0;
    for (QTextBlock b = doc->begin(); b.isValid() && i < kinds.size(); b = b.next())
        b.setUserState(kinds.at(i++));
}

std::unique_ptr<QTextDocument> newDocument()
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setUndoRedoEnabled(false);
    return doc;
}

// Everything but the text's insertion: line ends, then pieces, which take the user state along, then the
// grouping's counts.
void finish(QTextDocument *doc, const Grouping &grouping)
{
    setLineEnds(doc, grouping.blockKinds());
    ParagraphPieces::split(doc);
    if (grouping.on())
        LineGroups::group(doc);
}

// The whole text into doc.
bool fill(QTextDocument *doc, const DecodedText &decoded, std::atomic<qint64> *done, const std::atomic<bool> *stop)
{
    Grouping grouping(decoded.text, decoded, groups(decoded.text));
    insertText(doc, decoded.text, grouping, done, stop);
    if (stop && stop->load())
        return false;
    finish(doc, grouping);
    return true;
}

// What the worker and the waiting thread share.
struct Build
{
    std::atomic<qint64> done{0};
    std::atomic<bool> stop{false};
    std::unique_ptr<QTextDocument> doc; // handed over once the worker has ended
    std::exception_ptr failure;
};

} // namespace

qsizetype PlainTextBuild::setGroupingLines(qsizetype lines)
{
    return groupingLines.exchange(lines);
}

qint64 PlainTextBuild::blocksFor(qint64 bytes, qint64 lineBreaks)
{
    const qsizetype threshold = groupingLines.load();
    if (threshold < 0 || lineBreaks < threshold)
        return lineBreaks;
    return std::max(lineBreaks / GroupLines, bytes / GroupChars) + 1;
}

bool PlainTextBuild::buildsAside(const DecodedText &decoded, const Options &options)
{
    return decoded.text.size() > AtOnceChars && options.step;
}

std::unique_ptr<QTextDocument> PlainTextBuild::build(const DecodedText &decoded, const Options &options)
{
    const QString &text = decoded.text;
    if (!buildsAside(decoded, options)) {
        std::unique_ptr<QTextDocument> doc = newDocument();
        fill(doc.get(), decoded, nullptr, nullptr);
        return doc;
    }

    Build build;
    QThread *const home = QThread::currentThread();
    std::unique_ptr<QThread> worker(QThread::create([&build, &decoded, home] {
        try {
            std::unique_ptr<QTextDocument> doc = newDocument();
            if (!fill(doc.get(), decoded, &build.done, &build.stop))
                return; // the partial document goes with the worker
            // The layout's first walk of the paragraphs, done here rather than at the hand-over.
            ParagraphLayout::prepare(doc.get());
            MemoryBudget::returnFreedHere();
            doc->moveToThread(home);
            build.doc = std::move(doc);
        } catch (...) {
            build.failure = std::current_exception();
        }
    }));
    // However this ends, the worker is gone before what it reads is.
    struct Join
    {
        QThread *thread;
        Build &build;
        ~Join()
        {
            build.stop.store(true);
            thread->wait();
        }
    } join{worker.get(), build};
    worker->start();

    if (options.showFirst) {
        std::unique_ptr<QTextDocument> first = newDocument();
        QTextCursor(first.get()).insertText(firstScreen(text).toString());
        ParagraphPieces::split(first.get());
        options.showFirst(std::move(first));
    }

    // The worker's pieces come after its text: the step's last part waits for them at the whole.
    const qint64 total = text.size() + 1;
    while (!worker->wait(QDeadlineTimer(StepMs))) {
        if (!options.step(build.done.load(), total))
            return nullptr;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (build.failure)
        std::rethrow_exception(build.failure);
    if (!build.doc || !options.step(total, total))
        return nullptr;
    return std::move(build.doc);
}
