// What a user feels with a large plain text file in a RichTextBox: opening it until it is shown and
// takes keys, a key typed in the middle, the status bar's line queries, position mapping and memory.
#include "PlainTextLoss.h"
#include "RichTextBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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

// A large file loaded with a progress, as the editor loads one (args: megabytes): until shown, the
// longest time without a progress step (the window gets no event turn then: reading, decoding, each
// slice of the document, showing), and the peak memory per MB of file.
void BM_LoadWithProgress(benchmark::State &state)
{
    const QString path = sampleFile(int(state.range(0)));
    for (auto _ : state) {
        auto box = shownBox();
        const long before = rssKiB();
        std::ofstream("/proc/self/clear_refs") << "5";
        QElapsedTimer t, gap;
        qint64 longest = 0;
        int steps = 0;
        t.start();
        gap.start();
        qint64 longestAt = -1;
        box->LoadFile(path, RichTextBox::TextFile, [&](qint64 done, qint64) {
            if (gap.nsecsElapsed() > longest)
                longestAt = done;
            longest = std::max(longest, gap.nsecsElapsed());
            ++steps;
            gap.start();
            return true;
        });
        showLoaded(*box);
        if (gap.nsecsElapsed() > longest)
            longestAt = 1000;
        longest = std::max(longest, gap.nsecsElapsed());
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.counters["longest_ends_at"] = double(longestAt);
        state.counters["longest_without_events_ms"] = longest / 1e6;
        state.counters["steps"] = steps;
        std::ifstream status("/proc/self/status");
        std::string key;
        long peak = 0;
        while (status >> key) {
            if (key == "VmHWM:") {
                status >> peak;
                break;
            }
            status.ignore(1 << 20, '\n');
        }
        state.counters["peak_MiB_per_MB"] = (peak - before) / 1024.0 / double(state.range(0));
        state.PauseTiming();
        box.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadWithProgress)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(2);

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

// Files of one line shape each, for what a document needs by byte and by line: 0 prose (as sampleFile),
// 1 short lines of 10 bytes, 2 empty lines, 3 paragraphs of 20,000 bytes.
QString shapedFile(int shape, int megabytes)
{
    if (shape == 0)
        return sampleFile(megabytes);
    const QString path = g_dir->filePath(QStringLiteral("shape-%1-%2.txt").arg(shape).arg(megabytes));
    if (QFile::exists(path))
        return path;
    const size_t target = size_t(megabytes) * 1024 * 1024;
    std::string line = shape == 1 ? std::string("word word\n") : shape == 2 ? std::string("\n") : std::string();
    if (shape == 3) {
        while (line.size() < 20000)
            line += "lorem ipsum dolor sit amet ";
        line += '\n';
    }
    std::string text;
    text.reserve(target + line.size());
    while (text.size() < target)
        text += line;
    std::ofstream(path.toStdString(), std::ios::binary).write(text.data(), std::streamsize(text.size()));
    return path;
}

long statusKiB(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    long value = 0;
    while (status >> word) {
        if (word == key) {
            status >> value;
            return value;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

// Memory by line shape (args: shape, megabytes): the peak while loading, once shown and once laid out,
// per MB of file; and the same less what the text itself takes at 2 bytes a character, per line.
void BM_LoadMemoryByShape(benchmark::State &state)
{
    const int megabytes = int(state.range(1));
    const QString path = shapedFile(int(state.range(0)), megabytes);
    const double bytes = double(QFileInfo(path).size());
    double lines = 0;
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        lines = double(f.readAll().count('\n')) + 1;
    }
    for (auto _ : state) {
        auto box = shownBox();
        QCoreApplication::processEvents();
        const long before = rssKiB();
        // Resets the peak (VmHWM) to the present size.
        std::ofstream("/proc/self/clear_refs") << "5";
        box->LoadFile(path, RichTextBox::TextFile);
        showLoaded(*box);
        const long peak = statusKiB("VmHWM:");
        const long shown = rssKiB();
        while (!box->lineCountExact())
            QCoreApplication::processEvents();
        const long laidOut = rssKiB();
        const double mb = bytes / (1024 * 1024);
        state.counters["peak_MiB_per_MB"] = (peak - before) / 1024.0 / mb;
        state.counters["shown_MiB_per_MB"] = (shown - before) / 1024.0 / mb;
        state.counters["laid_out_MiB_per_MB"] = (laidOut - before) / 1024.0 / mb;
        state.counters["peak_B_per_line"] = ((peak - before) * 1024.0 - 2 * bytes) / lines;
        state.counters["laid_out_B_per_line"] = ((laidOut - before) * 1024.0 - 2 * bytes) / lines;
    }
}
BENCHMARK(BM_LoadMemoryByShape)->Args({0, 10})->Args({1, 10})->Args({2, 2})->Args({3, 10})->Unit(benchmark::kMillisecond)->Iterations(1);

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
