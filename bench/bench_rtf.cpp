// Reading and writing large RTF files of three kinds, generated here: a word processor's (a control word
// salad around every run, revision ids, a stylesheet, tables), a document converter's (lean groups per
// paragraph), and the word processor's again with what the reader keeps without showing it (bookmarks,
// fields, footnotes, section breaks with headers and footers). Reports MB/s of RTF, the process's peak
// memory per character of text and the memory the kept bytes take; run one size per process
// (--benchmark_filter) for a clean peak.
#include "rtf/RtfReader.h"
#include "rtf/RtfTokenizer.h"
#include "rtf/RtfWriter.h"
#if __has_include("rtf/RtfKept.h")
#include "rtf/RtfKept.h"
#include "rtf/RtfProperties.h"
#define QUILLORA_BENCH_KEPT 1
#endif

#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>
#include <QTextFormat>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <map>

namespace {

const char *const kWords[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit",
                              "sed", "do", "eiusmod", "tempor", "incididunt", "ut", "labore", "et", "dolore",
                              "magna", "aliqua", "caf\\'e9", "na\\'efve", "\\u8364\\'80uro", "r\\'e9sum\\'e9"};

QByteArray sentence(unsigned &seed, int words)
{
    QByteArray s;
    for (int i = 0; i < words; ++i) {
        seed = seed * 1103515245u + 12345u;
        if (i)
            s += ' ';
        s += kWords[(seed >> 16) % (sizeof kWords / sizeof *kWords)];
    }
    return s;
}

QByteArray wordProcessorRtf(qsizetype target, bool kept = false)
{
    QByteArray out = "{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff31507\\deff0\\stshfdbch31505\\stshfloch31506"
                     "\\stshfhich31506\\stshfbi31507\\deflang1033\\deflangfe1033\\themelang1033"
                     "{\\fonttbl{\\f0\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}"
                     "{\\f1\\fbidi \\fswiss\\fcharset0\\fprq2{\\*\\panose 020b0604020202020204}Arial;}"
                     "{\\f37\\fbidi \\fswiss\\fcharset0\\fprq2 Calibri;}}"
                     "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red255\\green0\\blue0;}"
                     "{\\stylesheet{\\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto"
                     "\\adjustright\\rin0\\lin0\\itap0 \\rtlch\\fcs1 \\af31507\\afs22\\alang1025 \\ltrch\\fcs0 \\f31506\\fs22"
                     "\\lang1033\\langfe1033\\cgrid\\langnp1033\\langfenp1033 \\snext0 \\sqformat \\spriority0 Normal;}"
                     "{\\s1\\ql \\li0\\ri0\\sb240\\keepn\\widctlpar\\outlinelevel0 \\b\\fs32 \\sbasedon0 \\snext0 heading 1;}}"
                     "{\\*\\rsidtbl \\rsid1328\\rsid467543}{\\*\\generator Microsoft Word 11.0.0;}"
                     "{\\info{\\title Benchmark}{\\author Bench}}\\paperw12240\\paperh15840\\margl1440\\margr1440\n";
    unsigned seed = 1;
    int para = 0;
    while (out.size() < target) {
        ++para;
        if (para % 40 == 0) {
            for (int r = 0; r < 3; ++r) {
                out += "\\trowd \\irow0\\irowband0\\ltrrow\\ts11\\trgaph108\\trleft-108\\trbrdrt\\brdrs\\brdrw10 "
                       "\\clvertalt\\clbrdrt\\brdrs\\brdrw10 \\cltxlrtb\\clftsWidth3\\clwWidth3116 \\cellx3008"
                       "\\clvertalt\\clbrdrt\\brdrs\\brdrw10 \\cltxlrtb\\clftsWidth3\\clwWidth3116 \\cellx6124\n";
                for (int c = 0; c < 2; ++c) {
                    out += "\\pard \\ltrpar\\ql \\li0\\ri0\\widctlpar\\intbl\\wrapdefault\\aspalpha\\aspnum\\faauto"
                           "\\adjustright\\rin0\\lin0 {\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid467543 ";
                    out += sentence(seed, 4);
                    out += "}{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid467543 \\cell }\n";
                }
                out += "\\pard \\ltrpar\\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar\\intbl\\wrapdefault{\\rtlch\\fcs1 "
                       "\\af31507 \\ltrch\\fcs0 \\insrsid467543 \\trowd \\irow0\\ts11\\trgaph108\\trleft-108\\cellx3008"
                       "\\cellx6124\\row }\n";
            }
        }
        out += "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar\\wrapdefault\\aspalpha\\aspnum"
               "\\faauto\\adjustright\\rin0\\lin0\\itap0\\pararsid1328 \\rtlch\\fcs1 \\af31507\\afs22\\alang1025 "
               "\\ltrch\\fcs0 \\f31506\\fs22\\lang1033\\langfe1033\\cgrid\\langnp1033\\langfenp1033 ";
        if (kept) {
            // A bookmark on every paragraph, a link with a tip on every fifth, a footnote on every tenth.
            out += "{\\*\\bkmkstart _Toc" + QByteArray::number(para) + "}{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid1328 "
                   + sentence(seed, 2) + "}{\\*\\bkmkend _Toc" + QByteArray::number(para) + "}";
            if (para % 5 == 0)
                out += "{\\field{\\*\\fldinst {\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid1328  HYPERLINK \"http://example.org/"
                       + QByteArray::number(para) + "\" \\\\o \"tip\" }}{\\fldrslt {\\rtlch\\fcs1 \\ul\\cf2 " + sentence(seed, 3) + "}}}";
            if (para % 10 == 0)
                out += "{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\cs17\\super\\insrsid1328 \\chftn {\\footnote \\ltrpar \\pard\\plain "
                       "\\ltrpar\\s15\\ql \\li0\\ri0\\widctlpar\\rtlch\\fcs1 \\af31507\\afs20 \\ltrch\\fcs0 \\f31506\\fs20 {\\rtlch\\fcs1 "
                       "\\af31507 \\ltrch\\fcs0 \\cs17\\super\\insrsid1328 \\chftn }{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid1328  "
                       + sentence(seed, 12) + "}}}";
        }
        for (int run = 0; run < 6; ++run) {
            out += "{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 ";
            out += run % 3 == 1 ? "\\b\\cf2" : run % 3 == 2 ? "\\i\\ul" : "";
            out += "\\insrsid1328\\charrsid467543 ";
            out += sentence(seed, 9);
            out += " }";
        }
        if (kept && para % 200 == 0)
            out += "{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid1328 \\sect }\\sectd \\ltrsect\\sbkpage\\linex0\\endnhere"
                   "\\sectlinegrid360\\sectdefaultcl\\sftnbj {\\headerr \\ltrpar \\pard\\plain \\ltrpar\\s16\\ql \\li0\\ri0"
                   "\\widctlpar\\tqc\\tx4680\\tqr\\tx9360 {\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid1328 Chapter "
                   + QByteArray::number(para / 200) + "\\par }}{\\footerr \\ltrpar \\pard\\plain \\ltrpar\\s17\\qc {\\field{\\*\\fldinst "
                   "{\\rtlch\\fcs1 \\af31507 PAGE }}{\\fldrslt {\\rtlch\\fcs1 \\af31507 1}}}\\par }}\n";
        else
            out += "{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid1328 \\par }\n";
    }
    out += "}";
    return out;
}

QByteArray converterRtf(qsizetype target)
{
    QByteArray out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 \\fswiss Helvetica;}{\\f1 \\fmodern Courier;}}\n"
                     "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n\\widowctrl\\hyphauto\n";
    unsigned seed = 7;
    int para = 0;
    while (out.size() < target) {
        ++para;
        out += "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 ";
        out += sentence(seed, 20);
        out += " {\\b ";
        out += sentence(seed, 3);
        out += "} ";
        out += sentence(seed, 20);
        out += " {\\i ";
        out += sentence(seed, 2);
        out += "} {\\f1 code}.\\par}\n";
        if (para % 10 == 0)
            out += "{\\pard \\ql \\f0 \\sa0 \\li360 \\fi-360 \\bullet \\tx360\\tab item " + sentence(seed, 6) + "\\sa180\\par}\n";
    }
    out += "}\n";
    return out;
}

const QByteArray &input(int kind, qsizetype mb)
{
    static std::map<std::pair<int, qsizetype>, QByteArray> cache;
    QByteArray &bytes = cache[{kind, mb}];
    if (bytes.isEmpty())
        bytes = kind == 1 ? converterRtf(mb << 20) : wordProcessorRtf(mb << 20, kind == 2);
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
#ifdef QUILLORA_BENCH_KEPT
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
#endif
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
