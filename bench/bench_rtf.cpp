// Reading and writing large RTF files of three kinds, generated here: a word processor's (a control word
// salad around every run, revision ids, a stylesheet, tables), a document converter's (lean groups per
// paragraph), and the word processor's again with what the reader keeps without showing it (bookmarks,
// fields, footnotes, section breaks with headers and footers). Reports MB/s of RTF, the process's peak
// memory per character of text and the memory the kept bytes take; run one size per process
// (--benchmark_filter) for a clean peak.
#include "rtf/RtfReader.h"
#include "rtf/RtfTokenizer.h"
#include "rtf/RtfWriter.h"
#include "rtf_samples.h"
#include "rtf/RtfKept.h"
#include "rtf/RtfProperties.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>
#include <QTextFormat>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <map>

namespace {

const QByteArray &input(int kind, qsizetype mb)
{
    static std::map<std::pair<int, qsizetype>, QByteArray> cache;
    QByteArray &bytes = cache[{kind, mb}];
    if (bytes.isEmpty())
        bytes = kind == 1 ? rtfsamples::converterRtf(mb << 20) : rtfsamples::wordProcessorRtf(mb << 20, kind == 2);
    return bytes;
}

// Linux reports ru_maxrss in kilobytes, hence the division by 1024. The figure is a high-water
// mark and does not fall when memory is freed.
double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void BM_Read(benchmark::State &state)
{
    const QByteArray &bytes = input(int(state.range(0)), state.range(1));
    const double before = peakMb();
    qsizetype chars = 0;
    for (auto _ : state) {
        QTextDocument doc;
        rtf::read(bytes, &doc);
        chars = doc.characterCount();
        benchmark::DoNotOptimize(chars);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.counters["chars"] = double(chars);
    state.counters["peak_MB"] = peakMb();
    state.counters["peak_B_per_char"] = (peakMb() - before) * 1048576.0 / double(std::max<qsizetype>(chars, 1));
    // What the kept bytes take: the document's part and every format's kept properties (formats are shared,
    // so each counts once).
    QTextDocument doc;
    rtf::read(bytes, &doc);
    qsizetype kept = rtf::keptDocument(&doc) ? rtf::keptDocument(&doc)->byteSize() : 0;
    for (const QTextFormat &f : doc.allFormats()) {
        for (const int property : {int(rtf::KeptBeforeProperty), int(rtf::FootnoteProperty), int(rtf::KeptObjectProperty),
                                   int(rtf::KeptEndProperty), int(rtf::SectionBreakProperty)})
            kept += f.property(property).toByteArray().size();
        for (const QByteArray &key : f.property(rtf::FieldsProperty).value<QByteArrayList>())
            kept += key.size();
    }
    state.counters["kept_KB"] = double(kept) / 1024.0;
    state.counters["formats"] = double(doc.allFormats().size());
}

// Runs the tokenizer alone over the same input as BM_Read, so the gap between the two is the cost
// of interpreting tokens and building the document.
void BM_Tokenize(benchmark::State &state)
{
    const QByteArray &bytes = input(int(state.range(0)), state.range(1));
    for (auto _ : state) {
        rtf::RtfTokenizer tok(bytes.constData(), std::size_t(bytes.size()));
        std::size_t n = 0;
        while (tok.next().type != rtf::RtfTokenizer::Type::End)
            ++n;
        // Without a visible use of the count the compiler could drop work from the loop.
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void BM_Write(benchmark::State &state)
{
    QTextDocument doc;
    // Reading happens once, ahead of the loop, so the timing covers writing alone.
    rtf::read(input(int(state.range(0)), state.range(1)), &doc);
    qsizetype written = 0;
    for (auto _ : state) {
        const QByteArray out = rtf::write(&doc);
        written = out.size();
        benchmark::DoNotOptimize(written);
    }
    // The rate is based on the bytes produced, since the writer's output need not be as long as
    // the input it came from.
    state.SetBytesProcessed(int64_t(state.iterations()) * written);
}

// kind 0: word processor, 1: converter, 2: word processor with kept groups; sizes in MB.
void sizes(benchmark::internal::Benchmark *b)
{
    for (int kind : {0, 1})
        for (int mb : {1, 10, 30})
            b->Args({kind, mb});
    for (int mb : {1, 10})
        b->Args({2, mb});
    b->ArgNames({"kind", "MB"})->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_Read)->Apply(sizes)->MinTime(0.5);
BENCHMARK(BM_Tokenize)->Apply(sizes)->MinTime(0.5);
BENCHMARK(BM_Write)->Apply(sizes)->MinTime(0.5);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // With QUILLORA_RTF_BENCH_FILES=<folder>, write the generated inputs there (for whole-process
    // measurements and other programs) instead of running.
    if (const QByteArray dir = qgetenv("QUILLORA_RTF_BENCH_FILES"); !dir.isEmpty()) {
        for (int kind : {0, 1, 2}) {
            for (int mb : {1, 10, 30}) {
                static const char *const names[] = {"wordprocessor", "converter", "wordprocessor-kept"};
                QFile f(QString::fromLocal8Bit(dir) + QStringLiteral("/%1-%2mb.rtf").arg(names[kind]).arg(mb));
                if (!f.open(QIODevice::WriteOnly) || f.write(input(kind, mb)) < 0)
                    return 1;
            }
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
