// What a user feels with a large plain text file in a RichTextBox, each figure next to a plain QTextEdit
// doing the same in the same run (counters named peer_*; ratios are ours over the peer's): opening a
// file until its first screen is painted and until it has taken a key, the longest freeze meanwhile,
// the background layout and its longest event, keys typed at the start, middle and end before and after
// that layout, the status bar's line queries, position mapping and memory.
//
// Files: "prose" is mostly short lines with every 16th paragraph long enough to wrap several times
// (about 15,000 lines per MB); "lines" is short lines only (about 80,000 per MB).
#include "LoadProgress.h"
#include "MemoryBudget.h"
#include "PlainTextBuild.h"
#include "PlainTextLoss.h"
#include "RichTextBox.h"
#include "bench_support.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>

namespace {

QTemporaryDir *g_dir = nullptr;

enum Kind { Prose = 0, Lines = 1 };

QString sampleFile(int megabytes, int kind = Prose)
{
    const QString path = g_dir->filePath(QStringLiteral("sample-%1-%2.txt").arg(megabytes).arg(kind));
    if (QFile::exists(path))
        return path;
    static const char *words[] = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "lorem",
                                  "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit",
                                  "sed", "do", "eiusmod", "tempor", "incididunt", "labore", "magna"};
    QRandomGenerator rng(quint32(megabytes * 2 + kind));
    std::string text;
    const size_t target = size_t(megabytes) * 1024 * 1024;
    text.reserve(target + 1024);
    int paragraph = 0;
    while (text.size() < target) {
        int length = 0;
        if (kind == Lines)
            length = 2 + int(rng.bounded(16));
        else
            length = (++paragraph % 16 == 0) ? 400 + int(rng.bounded(800)) : 20 + int(rng.bounded(90));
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

// Line groups on (the editor's threshold) or off (a block per line, as before them) while it lives.
struct Grouping
{
    explicit Grouping(bool on)
        : before(PlainTextBuild::setGroupingLines(on ? PlainTextBuild::DefaultGroupingLines : -1))
    {
    }
    ~Grouping() { PlainTextBuild::setGroupingLines(before); }
    qsizetype before;
};

QString readPlain(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

template<typename Edit>
std::unique_ptr<Edit> shown()
{
    auto edit = std::make_unique<Edit>();
    edit->resize(800, 600);
    edit->show();
    QCoreApplication::processEvents();
    return edit;
}

void typeKey(QWidget *w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(w, &release);
}

// A key as the document window takes it: the key, the status bar's two line queries, the paint.
void typeKey(RichTextBox &box)
{
    typeKey(static_cast<QWidget *>(&box));
    benchmark::DoNotOptimize(box.LineFromChar(-1));
    benchmark::DoNotOptimize(box.LineCount());
    box.viewport()->repaint();
}

void typeKey(QTextEdit &edit)
{
    typeKey(static_cast<QWidget *>(&edit));
    edit.viewport()->repaint();
}

// Whether Qt's own lazy layout has reached the end of the document.
bool laidOut(const QTextEdit &edit)
{
    const QTextLayout *last = edit.document()->lastBlock().layout();
    return last && last->lineCount() > 0;
}

bool laidOut(const RichTextBox &box)
{
    return box.lineCountExact();
}

// Runs the event loop until the document is laid out to its end; the longest freeze meanwhile.
template<typename Edit>
double runLayout(Edit &edit, double *cpuMs = nullptr, double *wallMs = nullptr)
{
    bench::FreezeProbe probe;
    QElapsedTimer t;
    t.start();
    const double cpu = bench::processCpuMs();
    probe.start();
    while (!laidOut(edit))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double freeze = probe.stop();
    if (cpuMs)
        *cpuMs = bench::processCpuMs() - cpu;
    if (wallMs)
        *wallMs = t.nsecsElapsed() / 1e6;
    return freeze;
}

struct OpenFigures
{
    double firstScreen = 0; // until the first paint with text
    double editable = 0;    // until a key has been taken and painted
    double cpu = 0;         // process CPU until editable
    double freeze = 0;      // the longest freeze until editable
};

template<typename Edit, typename Load>
OpenFigures open(Edit &edit, Load load)
{
    OpenFigures f;
    bench::FirstPaint paint(&edit, [&edit] { return !edit.document()->isEmpty(); });
    bench::FreezeProbe probe;
    QElapsedTimer t;
    const double cpu = bench::processCpuMs();
    paint.start();
    probe.start();
    t.start();
    load();
    QCoreApplication::processEvents();
    edit.viewport()->repaint();
    typeKey(edit);
    f.editable = t.nsecsElapsed() / 1e6;
    f.cpu = bench::processCpuMs() - cpu;
    f.freeze = probe.stop();
    f.firstScreen = paint.ms() < 0 ? f.editable : paint.ms();
    return f;
}

void BM_Open(benchmark::State &state)
{
    const QString path = sampleFile(int(state.range(0)), int(state.range(1)));
    const Grouping grouping(state.range(2) != 0);
    for (auto _ : state) {
        OpenFigures peer;
        {
            auto edit = shown<QTextEdit>();
            peer = open(*edit, [&] { edit->setPlainText(readPlain(path)); });
        }
        QCoreApplication::processEvents();
        OpenFigures ours;
        {
            auto box = shown<RichTextBox>();
            // As the editor opens a file: with its progress dialog.
            ours = open(*box, [&] { LoadFileWithProgress(box.get(), *box, path, RichTextBox::TextFile); });
        }
        QCoreApplication::processEvents();
        state.SetIterationTime(ours.editable / 1e3);
        state.counters["first_screen_ms"] = ours.firstScreen;
        state.counters["editable_ms"] = ours.editable;
        state.counters["cpu_ms"] = ours.cpu;
        state.counters["freeze_ms"] = ours.freeze;
        state.counters["peer_editable_ms"] = peer.editable;
        state.counters["peer_cpu_ms"] = peer.cpu;
        state.counters["peer_freeze_ms"] = peer.freeze;
        state.counters["cpu_ratio"] = ours.cpu / peer.cpu;
    }
}
BENCHMARK(BM_Open)
    ->ArgNames({"MB", "lines", "grouped"})
    ->Args({10, Prose, 1})
    ->Args({50, Prose, 1})
    ->Args({50, Lines, 0})
    ->Args({50, Lines, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3);
// A file four times the target size: only the freeze and the totals matter here.
BENCHMARK(BM_Open)
    ->ArgNames({"MB", "lines", "grouped"})
    ->Args({200, Prose, 1})
    ->Args({200, Lines, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// A large file loaded with a progress, as the editor loads one (args: megabytes, shape, line groups):
// until shown, the longest time without a progress step (the window gets no event turn then: reading,
// decoding, each slice of the document, showing), and the peak memory per MB of file.
void BM_LoadWithProgress(benchmark::State &state)
{
    const QString path = sampleFile(int(state.range(0)), int(state.range(1)));
    const Grouping grouping(state.range(2) != 0);
    for (auto _ : state) {
        auto box = shown<RichTextBox>();
        const long before = bench::rssKiB();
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
        QCoreApplication::processEvents();
        box->viewport()->repaint();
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
BENCHMARK(BM_LoadWithProgress)
    ->ArgNames({"MB", "lines", "grouped"})
    ->Args({50, Prose, 1})
    ->Args({200, Prose, 1})
    ->Args({50, Lines, 0})
    ->Args({50, Lines, 1})
    ->Args({200, Lines, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(2);

// From a load until the document is laid out to its end (the line count exact) while the event loop
// runs: the longest freeze meanwhile, and the CPU and wall time it took.
void BM_BackgroundLayout(benchmark::State &state)
{
    const QString path = sampleFile(int(state.range(0)));
    for (auto _ : state) {
        double peerFreeze = 0, peerCpu = 0, peerWall = 0;
        {
            auto edit = shown<QTextEdit>();
            edit->setPlainText(readPlain(path));
            edit->viewport()->repaint();
            peerFreeze = runLayout(*edit, &peerCpu, &peerWall);
        }
        QCoreApplication::processEvents();
        double freeze = 0, cpu = 0, wall = 0;
        int lines = 0;
        {
            auto box = shown<RichTextBox>();
            box->LoadFile(path, RichTextBox::TextFile);
            QCoreApplication::processEvents();
            box->viewport()->repaint();
            freeze = runLayout(*box, &cpu, &wall);
            lines = box->LineCount();
        }
        QCoreApplication::processEvents();
        state.SetIterationTime(wall / 1e3);
        state.counters["lines"] = lines;
        state.counters["longest_event_ms"] = freeze;
        state.counters["cpu_ms"] = cpu;
        state.counters["peer_longest_event_ms"] = peerFreeze;
        state.counters["peer_cpu_ms"] = peerCpu;
        state.counters["peer_wall_ms"] = peerWall;
    }
}
BENCHMARK(BM_BackgroundLayout)->ArgName("MB")->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(2);

// Resident memory added by a loaded document, once shown and once laid out to its end, and of that what
// the heap holds free: ours (0) or the peer's (1), each after the freed memory of what ran before went
// back to the system.
void BM_Memory(benchmark::State &state)
{
    const QString path = sampleFile(int(state.range(0)));
    const double mb = double(state.range(0));
    const bool peer = state.range(1) != 0;
    for (auto _ : state) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThreadPool::globalInstance()->waitForDone();
        malloc_trim(0);
        const long before = bench::rssKiB();
        std::unique_ptr<QTextEdit> edit;
        if (peer) {
            edit = shown<QTextEdit>();
            edit->setPlainText(readPlain(path));
        } else {
            auto box = shown<RichTextBox>();
            box->LoadFile(path, RichTextBox::TextFile);
            edit = std::move(box);
        }
        QCoreApplication::processEvents();
        edit->viewport()->repaint();
        // The load gives what it freed back on a thread of the pool.
        QThreadPool::globalInstance()->waitForDone();
        state.counters["MiB_per_MB_shown"] = (bench::rssKiB() - before) / 1024.0 / mb;
        if (peer)
            runLayout(*edit);
        else
            runLayout(static_cast<RichTextBox &>(*edit));
        const long laidOut = bench::rssKiB();
        state.counters["MiB_per_MB_laid_out"] = (laidOut - before) / 1024.0 / mb;
        // Of that, what the heap holds free, which a trim gives back.
        malloc_trim(0);
        state.counters["MiB_per_MB_held_free"] = (laidOut - bench::rssKiB()) / 1024.0 / mb;
    }
}
BENCHMARK(BM_Memory)->ArgNames({"MB", "peer"})->Args({10, 0})->Args({10, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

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

// Memory by line shape (args: shape, megabytes, progress): the peak while loading, once shown and once
// laid out, per MB of file; the same less what the text itself takes at 2 bytes a character, per line;
// and of what is laid out, the free memory the heap still held (given back by a trim at the end). Loaded
// at once as tests and crash recovery load (progress 0), or with a progress as the editor loads a file,
// the text built on a worker thread (1).
void BM_LoadMemoryByShape(benchmark::State &state)
{
    const int megabytes = int(state.range(1));
    const bool withProgress = state.range(2) != 0;
    const QString path = shapedFile(int(state.range(0)), megabytes);
    const double bytes = double(QFileInfo(path).size());
    double lines = 0;
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        lines = double(f.readAll().count('\n')) + 1;
    }
    for (auto _ : state) {
        auto box = shown<RichTextBox>();
        QCoreApplication::processEvents();
        // What earlier benchmarks freed goes back to the system first, or the load would reuse it unseen.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThreadPool::globalInstance()->waitForDone();
        malloc_trim(0);
        const long before = bench::rssKiB();
        // Resets the peak (VmHWM) to the present size.
        std::ofstream("/proc/self/clear_refs") << "5";
        if (withProgress)
            box->LoadFile(path, RichTextBox::TextFile, [](qint64, qint64) { return true; });
        else
            box->LoadFile(path, RichTextBox::TextFile);
        QCoreApplication::processEvents();
        box->viewport()->repaint();
        // The load gives what it freed back on a thread of the pool.
        QThreadPool::globalInstance()->waitForDone();
        const long peak = statusKiB("VmHWM:");
        const long shown = bench::rssKiB();
        while (!box->lineCountExact())
            QCoreApplication::processEvents();
        const long laidOut = bench::rssKiB();
        malloc_trim(0);
        const long trimmed = bench::rssKiB();
        const double mb = bytes / (1024 * 1024);
        state.counters["peak_MiB_per_MB"] = (peak - before) / 1024.0 / mb;
        state.counters["shown_MiB_per_MB"] = (shown - before) / 1024.0 / mb;
        state.counters["laid_out_MiB_per_MB"] = (laidOut - before) / 1024.0 / mb;
        state.counters["peak_B_per_line"] = ((peak - before) * 1024.0 - 2 * bytes) / lines;
        state.counters["laid_out_B_per_line"] = ((laidOut - before) * 1024.0 - 2 * bytes) / lines;
        state.counters["held_free_MiB_per_MB"] = (laidOut - trimmed) / 1024.0 / mb;
    }
}
BENCHMARK(BM_LoadMemoryByShape)
    ->ArgNames({"shape", "MB", "progress"})
    ->ArgsProduct({{0, 1}, {10}, {0, 1}})
    ->Args({2, 2, 0})
    ->Args({2, 2, 1})
    ->Args({3, 10, 0})
    ->Args({3, 10, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Keys typed at a percentage of the text, right after the load (the layout not yet done) or once the
// document is laid out to its end, in both editors in turn; the figures are CPU per key.
void BM_Key(benchmark::State &state)
{
    const int mb = int(state.range(0));
    const int percent = int(state.range(1));
    const bool afterLayout = state.range(2) != 0;
    const int shape = int(state.range(3));
    const Grouping grouping(state.range(4) != 0);
    const QString path = sampleFile(mb, shape);
    auto edit = shown<QTextEdit>();
    edit->setPlainText(readPlain(path));
    auto box = shown<RichTextBox>();
    box->LoadFile(path, RichTextBox::TextFile);
    QCoreApplication::processEvents();
    if (afterLayout) {
        runLayout(*edit);
        runLayout(*box);
    }
    {
        QTextCursor c = edit->textCursor();
        c.setPosition(int(qint64(edit->document()->characterCount() - 1) * percent / 100));
        edit->setTextCursor(c);
        edit->ensureCursorVisible();
        box->setSelStart(int(qint64(box->TextLength()) * percent / 100));
        box->ensureCursorVisible();
    }
    edit->viewport()->repaint();
    box->viewport()->repaint();
    double ours = 0, peer = 0;
    for (auto _ : state) {
        QCoreApplication::processEvents();
        double cpu = bench::processCpuMs();
        box->setFocus();
        typeKey(*box);
        const double ourKey = bench::processCpuMs() - cpu;
        ours += ourKey;
        QCoreApplication::processEvents();
        cpu = bench::processCpuMs();
        edit->setFocus();
        typeKey(*edit);
        peer += bench::processCpuMs() - cpu;
        state.SetIterationTime(ourKey / 1e3);
    }
    const double keys = double(state.iterations());
    state.counters["cpu_ms_per_key"] = ours / keys;
    state.counters["peer_cpu_ms_per_key"] = peer / keys;
    state.counters["cpu_ratio"] = ours / peer;
    state.counters["laid_out_at_end"] = box->lineCountExact() ? 1 : 0;
}
BENCHMARK(BM_Key)
    ->ArgNames({"MB", "at_percent", "after_layout", "lines", "grouped"})
    ->ArgsProduct({{10}, {0, 50, 100}, {0, 1}, {Prose}, {1}})
    ->Args({50, 0, 1, Prose, 1})
    ->Args({50, 50, 1, Prose, 1})
    ->Args({50, 50, 0, Lines, 0})
    ->Args({50, 50, 0, Lines, 1})
    ->Args({50, 50, 1, Lines, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(40);

void BM_StatusUpdateWordWrap(benchmark::State &state)
{
    auto box = shown<RichTextBox>();
    box->LoadFile(sampleFile(10), RichTextBox::TextFile);
    QCoreApplication::processEvents();
    box->setSelStart(box->TextLength() / 2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(box->LineFromChar(-1));
        benchmark::DoNotOptimize(box->LineCount());
    }
}
BENCHMARK(BM_StatusUpdateWordWrap)->Unit(benchmark::kMicrosecond)->Repetitions(3);

void BM_MapThousandPositions(benchmark::State &state)
{
    auto box = shown<RichTextBox>();
    box->LoadFile(sampleFile(10), RichTextBox::TextFile);
    QCoreApplication::processEvents();
    QRandomGenerator rng(7);
    std::vector<int> positions(1000);
    for (int &p : positions)
        p = int(rng.bounded(box->TextLength() + 1));
    for (auto _ : state) {
        for (int p : positions)
            benchmark::DoNotOptimize(box->fromDocumentPosition(box->toDocumentPosition(p)));
    }
}
BENCHMARK(BM_MapThousandPositions)->Unit(benchmark::kMicrosecond)->Repetitions(3);

// The question before a plain text save: does the document hold formatting plain text cannot keep? For a
// 10 MB text file (0), the same with one bold word at its very end (1), and with a bold word typed and
// deleted again, which leaves its format behind unused (2).
void BM_PlainTextLossCheck(benchmark::State &state)
{
    auto box = shown<RichTextBox>();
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
    // As the editor starts.
    MemoryBudget::fixHeapThresholds();
    return bench::run<QApplication>(argc, argv, bench::Home::User, &g_dir);
}
