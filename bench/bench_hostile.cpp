// Files that once kept the window from showing them: tables nested by depth, a table of many rows, and
// a paragraph of megabytes without a break opportunity (plain text and RTF escapes), with and without
// word wrap. Each is timed from the load until the control is shown and takes keys; for the long line
// also until the word-wrapped line count is exact, and a key typed in its middle. Keys typed in the
// middle of each kind of bad input, before and after the background layout, and the longest event
// meanwhile. Run one benchmark per process (--benchmark_filter) for figures that do not share a heap.
#include "RichTextBox.h"
#include "bench_support.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

QTemporaryDir *g_dir = nullptr;

QString writeOnce(const QString &name, const std::function<QByteArray()> &make)
{
    const QString path = g_dir->filePath(name);
    if (!QFile::exists(path)) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(make());
    }
    return path;
}

// Tables nested depth levels deep, a paragraph for each level and a cell ending each.
QString nestedTables(int depth)
{
    return writeOnce(QStringLiteral("nested-%1.rtf").arg(depth), [depth] {
        QByteArray rtf = "{\\rtf1\\ansi\n";
        for (int level = 1; level <= depth; ++level)
            rtf += "\\pard\\intbl\\itap" + QByteArray::number(level) + " L" + QByteArray::number(level) + "\\par\n";
        for (int level = depth; level >= 2; --level)
            rtf += "\\pard\\intbl\\itap" + QByteArray::number(level)
                   + "\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}{\\nonesttables\\par}\n";
        return rtf + "\\pard\\intbl\\itap1\\cell\\trowd\\cellx9000\\row\n}";
    });
}

QString tableRows(int rows)
{
    return writeOnce(QStringLiteral("rows-%1.rtf").arg(rows), [rows] {
        QByteArray rtf = "{\\rtf1\\ansi\n";
        for (int r = 0; r < rows; ++r)
            rtf += "\\trowd\\cellx3000\\cellx6000\\pard\\intbl a" + QByteArray::number(r) + "\\cell b"
                   + QByteArray::number(r) + "\\cell\\row\n";
        return rtf + "}";
    });
}

// One word of megabytes MB.
QString longLine(int megabytes)
{
    return writeOnce(QStringLiteral("line-%1.txt").arg(megabytes),
                     [megabytes] { return QByteArray(megabytes * 1000000, 'x'); });
}

// Ten million \'e9 in one paragraph.
QString escapes()
{
    return writeOnce(QStringLiteral("escapes.rtf"),
                     [] { return "{\\rtf1\\ansi " + QByteArray("\\'e9").repeated(10000000) + "}"; });
}

std::unique_ptr<RichTextBox> shownBox(bool wrap)
{
    auto box = std::make_unique<RichTextBox>();
    box->resize(800, 600);
    box->SetTargetDevice(nullptr, wrap ? 0 : 1);
    box->show();
    QCoreApplication::processEvents();
    return box;
}

// Until the window can show the text and take a key: the load, pending events, one paint.
void showLoaded(RichTextBox &box)
{
    QCoreApplication::processEvents();
    box.viewport()->repaint();
}

void timeOpen(benchmark::State &state, const QString &path, int type, bool wrap)
{
    for (auto _ : state) {
        auto box = shownBox(wrap);
        QElapsedTimer t;
        t.start();
        box->LoadFile(path, type);
        showLoaded(*box);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.counters["lines"] = box->LineCount();
        state.PauseTiming();
        box.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_OpenNestedTables(benchmark::State &state)
{
    timeOpen(state, nestedTables(int(state.range(0))), RichTextBox::RtfFile, true);
}
BENCHMARK(BM_OpenNestedTables)->DenseRange(2, 16, 2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

void BM_OpenTableRows(benchmark::State &state)
{
    timeOpen(state, tableRows(int(state.range(0))), RichTextBox::RtfFile, true);
}
BENCHMARK(BM_OpenTableRows)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

// Arguments: megabytes, word wrap.
void BM_OpenLongLine(benchmark::State &state)
{
    timeOpen(state, longLine(int(state.range(0))), RichTextBox::TextFile, state.range(1) != 0);
}
BENCHMARK(BM_OpenLongLine)->ArgsProduct({{1, 10}, {1, 0}})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

// Argument: word wrap.
void BM_OpenLongEscapes(benchmark::State &state)
{
    timeOpen(state, escapes(), RichTextBox::RtfFile, state.range(0) != 0);
}
BENCHMARK(BM_OpenLongEscapes)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

// From the load of the 10 MB line until the word-wrapped line count is exact, the event loop running
// as it would with the user typing, and the longest the loop was held up meanwhile.
void BM_LongLineCountExact(benchmark::State &state)
{
    const QString path = longLine(10);
    for (auto _ : state) {
        auto box = shownBox(true);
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
BENCHMARK(BM_LongLineCountExact)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(2);

// A key typed in the middle of the 10 MB line once it is laid out, with the status bar's line queries
// and a paint. Argument: word wrap.
void BM_TypeInLongLine(benchmark::State &state)
{
    auto box = shownBox(state.range(0) != 0);
    box->LoadFile(longLine(10), RichTextBox::TextFile);
    showLoaded(*box);
    // Once the whole text has been laid out, so that the layout's work in the background is not timed.
    box->document()->documentLayout()->documentSize();
    while (!box->lineCountExact())
        QCoreApplication::processEvents();
    box->setFocus();
    box->setSelStart(box->TextLength() / 2);
    box->ensureCursorVisible();
    showLoaded(*box);
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QCoreApplication::sendEvent(box.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QCoreApplication::sendEvent(box.get(), &release);
        benchmark::DoNotOptimize(box->LineFromChar(-1));
        benchmark::DoNotOptimize(box->LineCount());
        showLoaded(*box);
    }
}
BENCHMARK(BM_TypeInLongLine)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);

// Ten million empty lines.
QString emptyLines()
{
    return writeOnce(QStringLiteral("empty-lines.txt"), [] { return QByteArray(10000000, '\n'); });
}

void typeX(RichTextBox &box)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(&box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(&box, &release);
    benchmark::DoNotOptimize(box.LineFromChar(-1));
    benchmark::DoNotOptimize(box.LineCount());
    box.viewport()->repaint();
}

// CPU per key over keys typed at the caret, the events between them let through.
double cpuPerKey(RichTextBox &box, int keys)
{
    double cpu = 0;
    for (int i = 0; i < keys; ++i) {
        QCoreApplication::processEvents();
        const double before = bench::processCpuMs();
        typeX(box);
        cpu += bench::processCpuMs() - before;
    }
    return cpu / keys;
}

// Bad input (argument): 0 ten million empty lines, 1 a list nested 200 levels deep with 50 items at
// each level, 2 a table of 10,000 rows. Keys typed in the middle right after the load, the background
// layout to its end with its longest event, keys in the middle again.
void BM_KeysInBadInput(benchmark::State &state)
{
    const int kind = int(state.range(0));
    for (auto _ : state) {
        auto box = shownBox(true);
        QElapsedTimer t;
        t.start();
        if (kind == 0) {
            box->LoadFile(emptyLines(), RichTextBox::TextFile);
        } else if (kind == 1) {
            QTextCursor c(box->document());
            for (int level = 1; level <= 200; ++level) {
                QTextListFormat list;
                list.setStyle(level % 2 ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
                list.setIndent(level);
                for (int item = 0; item < 50; ++item) {
                    if (level > 1 || item > 0)
                        c.insertBlock();
                    c.insertText(QStringLiteral("level %1 item %2 with a few words to wrap").arg(level).arg(item));
                    if (item == 0)
                        c.createList(list);
                }
            }
        } else {
            box->LoadFile(tableRows(10000), RichTextBox::RtfFile);
        }
        showLoaded(*box);
        state.counters["open_ms"] = t.nsecsElapsed() / 1e6;
        box->setFocus();
        box->setSelStart(box->TextLength() / 2);
        box->ensureCursorVisible();
        showLoaded(*box);
        state.counters["key_ms_before_layout"] = cpuPerKey(*box, 20);
        bench::FreezeProbe probe;
        QElapsedTimer layout;
        layout.start();
        probe.start();
        while (!box->lineCountExact())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.counters["longest_event_ms"] = probe.stop();
        state.counters["layout_ms"] = layout.nsecsElapsed() / 1e6;
        state.counters["key_ms_after_layout"] = cpuPerKey(*box, 20);
        state.counters["lines"] = box->LineCount();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.PauseTiming();
        box.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KeysInBadInput)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return bench::run<QApplication>(argc, argv, bench::Home::User, &g_dir);
}
