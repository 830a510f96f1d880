// Reading and writing large RTF files of two kinds (rtf_samples.h): a word processor's and a document
// converter's. Reports MB/s of RTF and the process's peak memory per character of text; run one size per
// process (--benchmark_filter) for a clean peak.
#include "rtf/RtfReader.h"
#include "rtf/RtfTokenizer.h"
#include "rtf/RtfWriter.h"
#include "rtf_samples.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <map>

namespace {

const QByteArray &input(int kind, qsizetype mb)
{
    static std::map<std::pair<int, qsizetype>, QByteArray> cache;
    QByteArray &bytes = cache[{kind, mb}];
    if (bytes.isEmpty())
        bytes = kind == 0 ? rtfsamples::wordProcessorRtf(mb << 20) : rtfsamples::converterRtf(mb << 20);
    return bytes;
}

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
}

void BM_Tokenize(benchmark::State &state)
{
    const QByteArray &bytes = input(int(state.range(0)), state.range(1));
    for (auto _ : state) {
        rtf::RtfTokenizer tok(bytes.constData(), std::size_t(bytes.size()));
        std::size_t n = 0;
        while (tok.next().type != rtf::RtfTokenizer::Type::End)
            ++n;
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void BM_Write(benchmark::State &state)
{
    QTextDocument doc;
    rtf::read(input(int(state.range(0)), state.range(1)), &doc);
    qsizetype written = 0;
    for (auto _ : state) {
        const QByteArray out = rtf::write(&doc);
        written = out.size();
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * written);
}

// kind 0: word processor, 1: converter; sizes in MB.
void sizes(benchmark::internal::Benchmark *b)
{
    for (int kind : {0, 1})
        for (int mb : {1, 10, 30})
            b->Args({kind, mb});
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
        for (int kind : {0, 1}) {
            for (int mb : {1, 10, 30}) {
                QFile f(QString::fromLocal8Bit(dir) + QStringLiteral("/%1-%2mb.rtf").arg(kind ? "converter" : "wordprocessor").arg(mb));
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
