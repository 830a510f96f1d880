// What a user feels with a large plain text file in a RichTextBox: opening it until it is shown and
// takes keys, a key typed in the middle, the status bar's line queries, position mapping and memory.
#include "PlainTextLoss.h"
#include "RichTextBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

namespace {

QTemporaryDir *g_dir = nullptr;

// Prose-like paragraphs: mostly short lines, every 16th a long paragraph that wraps several times.
QString sampleFile(int megabytes)
{
    const QString path = g_dir->filePath(QStringLiteral("sample-%1.txt").arg(megabytes));
    if (QFile::exists(path))
        return path;
    static const char *words[] = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "lorem",
                                  "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit",
                                  "sed", "do", "eiusmod", "tempor", "incididunt", "labore", "magna"};
    QRandomGenerator rng(megabytes);
    std::string text;
    const size_t target = size_t(megabytes) * 1024 * 1024;
    text.reserve(target + 1024);
    int paragraph = 0;
    while (text.size() < target) {
        const int length = (++paragraph % 16 == 0) ? 400 + int(rng.bounded(800)) : 20 + int(rng.bounded(90));
        const size_t start = text.size();
        while (text.size() - start < size_t(length)) {
            text += words[rng.bounded(int(std::size(words)))];
            text += ' ';
        }
        text += '\n';
    }
    std::ofstream(path.toStdString(), std::ios::binary).write(text.data(), std::streamsize(text.size()));
    return path;
}

long rssKiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

std::unique_ptr<RichTextBox> shownBox()
{
    auto box = std::make_unique<RichTextBox>();
    box->resize(800, 600);
    box->show();
    QCoreApplication::processEvents();
    return box;
}

// Until the window can show the text and take a key: the load, one paint, pending events.
void showLoaded(RichTextBox &box)
{
    QCoreApplication::processEvents();
    box.viewport()->repaint();
}

void BM_LoadPlainText(benchmark::State &state)
{
    const QString path = sampleFile(int(state.range(0)));
    for (auto _ : state) {
        auto box = shownBox();
        QElapsedTimer t;
        t.start();
        box->LoadFile(path, RichTextBox::TextFile);
        showLoaded(*box);
        benchmark::DoNotOptimize(box->LineCount());
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.PauseTiming();
        box.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadPlainText)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

// From the load until the word-wrapped line count is exact, while the event loop runs as it would with
// the user typing: the count is read in the background in short slices.
void BM_LineCountKnown(benchmark::State &state)
{
    const QString path = sampleFile(int(state.range(0)));
    for (auto _ : state) {
        auto box = shownBox();
        QElapsedTimer t;
        t.start();
        box->LoadFile(path, RichTextBox::TextFile);
        showLoaded(*box);
        qint64 longestStall = 0;
        while (!box->lineCountExact()) {
            QElapsedTimer step;
            step.start();
            QCoreApplication::processEvents();
            longestStall = std::max(longestStall, step.nsecsElapsed());
        }
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.counters["lines"] = box->LineCount();
        state.counters["longest_event_ms"] = longestStall / 1e6;
        state.PauseTiming();
        box.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LineCountKnown)->Arg(10)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

// Resident memory added by a loaded document: once shown, and once the whole text has been laid out.
void BM_MemoryAfterLoad(benchmark::State &state)
{
    const QString path = sampleFile(int(state.range(0)));
    for (auto _ : state) {
        const long before = rssKiB();
        auto box = shownBox();
        box->LoadFile(path, RichTextBox::TextFile);
        showLoaded(*box);
        const long shown = rssKiB();
        while (!box->lineCountExact())
            QCoreApplication::processEvents();
        const long laidOut = rssKiB();
        state.counters["MiB_per_MB_shown"] = (shown - before) / 1024.0 / double(state.range(0));
        state.counters["MiB_per_MB_laid_out"] = (laidOut - before) / 1024.0 / double(state.range(0));
    }
}
BENCHMARK(BM_MemoryAfterLoad)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

struct Loaded
{
    std::unique_ptr<RichTextBox> box;
};

Loaded loaded10MB()
{
    Loaded l{shownBox()};
    l.box->LoadFile(sampleFile(10), RichTextBox::TextFile);
    showLoaded(*l.box);
    return l;
}

void BM_TypeKeyMidDocument(benchmark::State &state)
{
    Loaded l = loaded10MB();
    RichTextBox &box = *l.box;
    box.setFocus();
    box.setSelStart(box.TextLength() / 2);
    box.ensureCursorVisible();
    showLoaded(box);
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QCoreApplication::sendEvent(&box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QCoreApplication::sendEvent(&box, &release);
        benchmark::DoNotOptimize(box.LineFromChar(-1));
        benchmark::DoNotOptimize(box.LineCount());
        showLoaded(box);
    }
}
BENCHMARK(BM_TypeKeyMidDocument)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(3);

// The same once the whole document has been laid out (the line count exact), at a given percentage of
// the text: the layout then moves every later paragraph on each edit, so the start is the worst case.
void BM_TypeKeyLaidOut(benchmark::State &state)
{
    Loaded l = loaded10MB();
    RichTextBox &box = *l.box;
    while (!box.lineCountExact())
        QCoreApplication::processEvents();
    box.setFocus();
    box.setSelStart(int(qint64(box.TextLength()) * state.range(0) / 100));
    box.ensureCursorVisible();
    showLoaded(box);
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QCoreApplication::sendEvent(&box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QCoreApplication::sendEvent(&box, &release);
        benchmark::DoNotOptimize(box.LineFromChar(-1));
        benchmark::DoNotOptimize(box.LineCount());
        showLoaded(box);
    }
}
BENCHMARK(BM_TypeKeyLaidOut)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(3);

void BM_StatusUpdateWordWrap(benchmark::State &state)
{
    Loaded l = loaded10MB();
    RichTextBox &box = *l.box;
    box.setSelStart(box.TextLength() / 2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(box.LineFromChar(-1));
        benchmark::DoNotOptimize(box.LineCount());
    }
}
BENCHMARK(BM_StatusUpdateWordWrap)->Unit(benchmark::kMicrosecond)->Repetitions(3);

void BM_MapThousandPositions(benchmark::State &state)
{
    Loaded l = loaded10MB();
    RichTextBox &box = *l.box;
    QRandomGenerator rng(7);
    std::vector<int> positions(1000);
    for (int &p : positions)
        p = int(rng.bounded(box.TextLength() + 1));
    for (auto _ : state) {
        for (int p : positions)
            benchmark::DoNotOptimize(box.fromDocumentPosition(box.toDocumentPosition(p)));
    }
}
BENCHMARK(BM_MapThousandPositions)->Unit(benchmark::kMicrosecond)->Repetitions(3);

// The question before a plain text save: does the document hold formatting plain text cannot keep? For a
// 10 MB text file (0), the same with one bold word at its very end (1), and with a bold word typed and
// deleted again, which leaves its format behind unused (2).
void BM_PlainTextLossCheck(benchmark::State &state)
{
    auto box = shownBox();
    box->LoadFile(sampleFile(10), RichTextBox::TextFile);
    if (state.range(0) > 0) {
        QTextCursor c(box->document());
        c.movePosition(QTextCursor::End);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        c.insertText(QStringLiteral("bold"), bold);
        if (state.range(0) == 2) {
            c.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, 4);
            c.removeSelectedText();
        }
    }
    const QColor text = box->palette().color(QPalette::Text);
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainTextLoss::holdsFormatting(*box->document(), text));
}
BENCHMARK(BM_PlainTextLossCheck)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
