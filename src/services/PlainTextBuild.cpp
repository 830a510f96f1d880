#include "PlainTextBuild.h"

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

// Inserts text at the end in slices; done follows the characters inserted; stops early when stop is set.
void insertText(QTextDocument *doc, QStringView text, std::atomic<qint64> *done, const std::atomic<bool> *stop)
{
    QTextCursor cursor(doc);
    for (qsizetype from = 0; from < text.size();) {
        if (stop && stop->load(std::memory_order_relaxed))
            return;
        const qsizetype end = sliceEnd(text, from, SliceChars);
        cursor.insertText(text.sliced(from, end - from).toString());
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

// Everything but the text's insertion: line ends, then pieces, which take the user state along.
void finish(QTextDocument *doc, const DecodedText &decoded)
{
    setLineEnds(doc, decoded.lineEnds);
    ParagraphPieces::split(doc);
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

std::unique_ptr<QTextDocument> PlainTextBuild::build(const DecodedText &decoded, const Options &options)
{
    const QString &text = decoded.text;
    if (text.size() <= AtOnceChars || !options.step) {
        std::unique_ptr<QTextDocument> doc = newDocument();
        QTextCursor(doc.get()).insertText(text);
        finish(doc.get(), decoded);
        return doc;
    }

    Build build;
    QThread *const home = QThread::currentThread();
    std::unique_ptr<QThread> worker(QThread::create([&build, &decoded, home] {
        try {
            std::unique_ptr<QTextDocument> doc = newDocument();
            insertText(doc.get(), decoded.text, &build.done, &build.stop);
            if (build.stop.load())
                return; // the partial document goes with the worker
            finish(doc.get(), decoded);
            // The layout's first walk of the paragraphs, done here rather than at the hand-over.
            ParagraphLayout::prepare(doc.get());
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
