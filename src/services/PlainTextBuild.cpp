#include "PlainTextBuild.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <exception>

namespace {

// Characters a worker inserts at a time (a few milliseconds); between two it tells its progress and
// looks for Cancel.
constexpr qsizetype SliceChars = 64 * 1024;
// The first screen shown while a large text is built: this many lines at most, and characters.
constexpr int FirstScreenLines = 500;
constexpr qsizetype FirstScreenChars = 64 * 1024;
// The progress dialog's range, in steps.
constexpr int ProgressSteps = 1000;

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

// Inserts text at the end in slices; done follows the characters inserted; stops early when cancel is set.
void insertText(QTextDocument *doc, QStringView text, std::atomic<qint64> *done, const std::atomic<bool> *cancel)
{
    QTextCursor cursor(doc);
    for (qsizetype from = 0; from < text.size();) {
        if (cancel && cancel->load(std::memory_order_relaxed))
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

// What the worker and the waiting thread share.
struct Build
{
    std::atomic<qint64> done{0};
    std::atomic<bool> cancel{false};
    std::unique_ptr<QTextDocument> doc; // handed over once the worker has ended
    std::exception_ptr failure;
};

} // namespace

std::unique_ptr<QTextDocument> PlainTextBuild::build(const DecodedText &decoded, const Options &options)
{
    const QString &text = decoded.text;
    auto prepared = [&options](std::unique_ptr<QTextDocument> doc) {
        if (options.prepare)
            options.prepare(doc.get());
        return doc;
    };
    if (text.size() <= AtOnceChars) {
        std::unique_ptr<QTextDocument> doc = newDocument();
        QTextCursor(doc.get()).insertText(text);
        setLineEnds(doc.get(), decoded.lineEnds);
        return prepared(std::move(doc));
    }

    Build build;
    QThread *const home = QThread::currentThread();
    std::unique_ptr<QThread> worker(QThread::create([&build, &decoded, home] {
        try {
            std::unique_ptr<QTextDocument> doc = newDocument();
            insertText(doc.get(), decoded.text, &build.done, &build.cancel);
            if (build.cancel.load())
                return; // the partial document goes with the worker
            setLineEnds(doc.get(), decoded.lineEnds);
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
            build.cancel.store(true);
            thread->wait();
        }
    } join{worker.get(), build};

    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QElapsedTimer clock;
    clock.start();
    worker->start();

    if (options.showFirst) {
        std::unique_ptr<QTextDocument> first = newDocument();
        QTextCursor(first.get()).insertText(firstScreen(text).toString());
        options.showFirst(prepared(std::move(first)));
    }

    QPointer<QProgressDialog> dialog;
    QTimer tick;
    tick.setInterval(50);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (dialog)
            dialog->setValue(int(build.done.load() * ProgressSteps / std::max<qsizetype>(text.size(), 1)));
        else if (clock.elapsed() >= options.progressDelayMs)
            loop.quit(); // to show the dialog and take its input
    });
    tick.start();
    while (!worker->isFinished()) {
        if (!dialog && clock.elapsed() >= options.progressDelayMs) {
            dialog = new QProgressDialog(options.label, QStringLiteral("Cancel"), 0, ProgressSteps, options.window);
            dialog->setObjectName(QStringLiteral("dlgLoadProgress"));
            dialog->setWindowTitle(QStringLiteral("Quillora"));
            dialog->setWindowModality(Qt::ApplicationModal);
            dialog->setAutoClose(false);
            dialog->setAutoReset(false);
            dialog->setMinimumDuration(0);
            QObject::connect(dialog, &QProgressDialog::canceled, &loop, [&build] { build.cancel.store(true); });
            dialog->show();
        }
        if (worker->isFinished())
            break;
        // Until the dialog shows, input waits (its events are kept, not lost); then the modal dialog
        // takes it.
        loop.exec(dialog ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    tick.stop();
    // A Cancel pressed while the worker ended still counts: the document is not handed over yet.
    if (dialog)
        loop.processEvents(QEventLoop::AllEvents);
    delete dialog;
    worker->wait();
    if (build.failure)
        std::rethrow_exception(build.failure);
    if (build.cancel.load() || !build.doc)
        return nullptr;
    return prepared(std::move(build.doc));
}
