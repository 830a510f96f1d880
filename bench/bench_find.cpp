// Find and Replace All on a 10 MB document as a user feels them: a search from the top to an
// occurrence at the very end (the whole text searched), a Find Next to a nearby occurrence, Replace
// All of 100,000 short occurrences until the window has repainted, and the memory a search leaves.
#include "bench_support.h"
#include "RichTextBox.h"
#include "TextSearch.h"
#include "modFind.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

QTemporaryDir *g_dir = nullptr;

constexpr int kLines = 100000;

// About 10 MB of prose in lines of about 105 characters, each holding "zebra" once at a random place,
// and "needle" once, at the very end.
QString sampleFile()
{
    const QString path = g_dir->filePath(QStringLiteral("find-sample.txt"));
    if (QFile::exists(path))
        return path;
    static const char *words[] = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "lorem",
                                  "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit",
                                  "sed", "do", "eiusmod", "tempor", "incididunt", "labore", "magna"};
    QRandomGenerator rng(42);
    std::string text;
    text.reserve(size_t(kLines) * 110);
    for (int line = 0; line < kLines; ++line) {
        const size_t start = text.size();
        const size_t zebraAt = start + rng.bounded(90);
        bool zebra = false;
        while (text.size() - start < 100) {
            if (!zebra && text.size() >= zebraAt) {
                text += "zebra ";
                zebra = true;
            }
            text += words[rng.bounded(int(std::size(words)))];
            text += ' ';
        }
        if (!zebra)
            text += "zebra";
        text += '\n';
    }
    text += "needle";
    std::ofstream(path.toStdString(), std::ios::binary).write(text.data(), std::streamsize(text.size()));
    return path;
}


// Until the window has shown the result and can take a key.
void settle(RichTextBox &box)
{
    QCoreApplication::processEvents();
    box.viewport()->repaint();
}

// A shown control with the sample loaded, word wrap on; laidOut waits until the whole text is laid
// out, as it is a while after opening.
std::unique_ptr<RichTextBox> loadedBox(bool laidOut)
{
    auto box = std::make_unique<RichTextBox>();
    box->resize(800, 600);
    box->show();
    box->LoadFile(sampleFile(), RichTextBox::TextFile);
    box->SetTargetDevice(nullptr, 0);
    settle(*box);
    while (laidOut && !box->lineCountExact())
        QCoreApplication::processEvents();
    return box;
}

double megabytes(const RichTextBox &box)
{
    return box.TextLength() / 1e6;
}

// The matcher alone over 10 MB of text in memory, against QStringView::indexOf; args: options, which.
void BM_MatcherOnly(benchmark::State &state)
{
    QFile f(sampleFile());
    f.open(QIODevice::ReadOnly);
    const QString text = QString::fromLatin1(f.readAll());
    const int options = int(state.range(0));
    const TextSearch search(QStringLiteral("absent"), options);
    const Qt::CaseSensitivity cs = (options & TextSearch::MatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (auto _ : state) {
        if (state.range(1) == 0)
            benchmark::DoNotOptimize(search.indexIn(text, 0));
        else
            benchmark::DoNotOptimize(QStringView(text).indexOf(u"absent", 0, cs));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
BENCHMARK(BM_MatcherOnly)
    ->ArgsProduct({{0, TextSearch::MatchCase}, {0, 1}})
    ->ArgNames({"options", "qt_indexOf"})
    ->Unit(benchmark::kMillisecond);

// The dialog's first search: from the top to the one occurrence at the end. Args: options, laid out.
void BM_FindToTheEnd(benchmark::State &state)
{
    auto box = loadedBox(state.range(1) != 0);
    const int options = int(state.range(0));
    double seconds = 0;
    for (auto _ : state) {
        box->setSelStart(0);
        settle(*box);
        QElapsedTimer t;
        t.start();
        const int at = box->Find(QStringLiteral("needle"), 0, -1, options);
        settle(*box);
        const double s = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        seconds += s;
        if (at < 0)
            state.SkipWithError("needle not found");
    }
    state.counters["MB_per_s"] = megabytes(*box) * double(state.iterations()) / seconds;
}
BENCHMARK(BM_FindToTheEnd)
    ->ArgsProduct({{0, RichTextBox::MatchCase, RichTextBox::WholeWord, RichTextBox::NoHighlight}, {0, 1}})
    ->ArgNames({"options", "laid_out"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// F3 from the middle of the document to the next "zebra", a line further on.
void BM_FindNextNearby(benchmark::State &state)
{
    auto box = loadedBox(true);
    box->setSelStart(box->TextLength() / 2);
    settle(*box);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        box->Find(QStringLiteral("zebra"), box->SelStart() + box->SelLength(), -1, 0);
        settle(*box);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_FindNextNearby)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(200);

// Resident memory after searching the whole text, against before it.
void BM_MemoryAfterFullSearch(benchmark::State &state)
{
    auto box = loadedBox(true);
    for (auto _ : state) {
        const long before = bench::rssKiB();
        for (int i = 0; i < 5; ++i)
            benchmark::DoNotOptimize(box->Find(QStringLiteral("absent"), 0, -1, 0));
        settle(*box);
        state.counters["KiB_added"] = double(bench::rssKiB() - before);
    }
}
BENCHMARK(BM_MemoryAfterFullSearch)->Unit(benchmark::kMillisecond)->Iterations(1);

// Replace All of the 100,000 "zebra"s until the window has repainted; arg: laid out first. Also the
// longest wait for the event loop afterwards, and undoing it in one step.
void BM_ReplaceAll100k(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto box = loadedBox(state.range(0) != 0);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        const qint64 count = modFind::ReplaceAll(*box, QStringLiteral("zebra"), QStringLiteral("horse"), 0);
        settle(*box);
        const double seconds = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        state.counters["hits"] = double(count);
        state.counters["hits_per_s"] = double(count) / seconds;
        qint64 longest = 0;
        for (int i = 0; i < 50; ++i) {
            QElapsedTimer step;
            step.start();
            QCoreApplication::processEvents();
            longest = std::max(longest, step.nsecsElapsed());
        }
        state.counters["longest_event_after_ms"] = longest / 1e6;
        QElapsedTimer u;
        u.start();
        box->Undo();
        settle(*box);
        state.counters["undo_ms"] = u.nsecsElapsed() / 1e6;
        if (count != kLines || box->Find(QStringLiteral("horse")) >= 0)
            state.SkipWithError("wrong count, or undo left replacements behind");
        state.PauseTiming();
        box.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReplaceAll100k)->Arg(0)->Arg(1)->ArgName("laid_out")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    return bench::run<QApplication>(argc, argv, bench::Home::User, &g_dir);
}
