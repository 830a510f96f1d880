// Printing a large document to a PDF file at 1200 dpi, as File > Print does with half-inch margins: pages
// a second, the time to the first page, and the memory the job takes (the process's resident size while it
// runs, over what it was before the job).
#include "bench_support.h"
#include "PrintJob.h"
#include "RichTextBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPrinter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace {

// Null until bench::run, which main gives its address, points it at a directory; the benchmarks
// dereference it without a check, so they can run only from there.
QTemporaryDir *g_dir = nullptr;

const char *const kWords[] = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "lorem", "ipsum",
                              "dolor", "sit", "amet", "consectetur", "adipiscing", "elit", "sed", "do",
                              "eiusmod", "tempor", "incididunt", "labore", "magna"};

// Prose-like paragraphs: mostly short lines, every 16th a long paragraph that wraps several times.
QString plainText(qsizetype bytes)
{
    // The fixed seed gives the same text in every run, so figures from different runs can be
    // compared.
    QRandomGenerator rng(11);
    QString text;
    text.reserve(bytes + 1024);
    int paragraph = 0;
    // The size is tested only between paragraphs, so the text ends on a whole paragraph and may
    // run past the target by up to one of them.
    while (text.size() < bytes) {
        // The upper bound is exclusive: a long paragraph aims at 400 to 1199 characters, a short
        // one at 20 to 109. Words are not cut, so each may end a little beyond its aim.
        const int length = (++paragraph % 16 == 0) ? 400 + int(rng.bounded(800)) : 20 + int(rng.bounded(90));
        const qsizetype start = text.size();
        while (text.size() - start < length) {
            text += QLatin1String(kWords[rng.bounded(int(std::size(kWords)))]);
            text += u' ';
        }
        text += u'\n';
    }
    return text;
}

// The same kind of text as RTF with runs of bold, italic, sizes and colours, and centred headings.
QByteArray formattedRtf(qsizetype bytes)
{
    QRandomGenerator rng(13);
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}{\\f1 DejaVu Serif;}}"
                     "{\\colortbl;\\red200\\green0\\blue0;\\red0\\green0\\blue160;}\\fs20 ";
    rtf.reserve(bytes + 1024);
    int paragraph = 0;
    while (rtf.size() < bytes) {
        // A heading comes in addition to the body paragraph that follows it. Sizes are in
        // half-points, so 28 is 14 pt and 20 is 10 pt, and the closing codes put weight, size and
        // alignment back for the body.
        if (++paragraph % 20 == 0)
            rtf += "\\pard\\qc\\b\\fs28 Heading " + QByteArray::number(paragraph) + "\\b0\\fs20\\par\\pard ";
        const int words = 5 + int(rng.bounded(120));
        for (int w = 0; w < words; ++w) {
            // Three of the twelve outcomes format the word, the other nine leave it plain. Every
            // branch opens a group that the brace after the word closes, so no format leaks into
            // the next word.
            switch (rng.bounded(12)) {
            case 0: rtf += "{\\b "; break;
            case 1: rtf += "{\\i\\cf1 "; break;
            case 2: rtf += "{\\f1\\fs24\\cf2 "; break;
            default: rtf += "{"; break;
            }
            rtf += kWords[rng.bounded(int(std::size(kWords)))];
            rtf += " }";
        }
        rtf += "\\par\n";
    }
    rtf += "}";
    return rtf;
}

// Numbered lists as word processors write them: items of a first level that starts at 5 and of a second
// level that shows the number above ("5.1."), with plain paragraphs between; 3,100 sections make about
// 1,000 Letter pages. outlines 1: one list goes on through the whole document; more: the sections take
// turns among that many.
QByteArray listsRtf(int sections, int outlines)
{
    QRandomGenerator rng(17);
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}{\\*\\listtable";
    // The first byte of each level text is its length and the next ones stand for level numbers:
    // 02 covers the first number and a dot, as in "5.", and 04 covers both numbers and two dots,
    // as in "5.1.".
    for (int list = 1; list <= outlines; ++list)
        rtf += "{\\list{\\listlevel\\levelnfc0\\levelstartat5{\\leveltext\\'02\\'00.;}\\fi-360\\li720}"
               "{\\listlevel\\levelnfc0{\\leveltext\\'04\\'00.\\'01.;}\\fi-360\\li1440}\\listid"
            + QByteArray::number(list) + "}";
    rtf += "}{\\*\\listoverridetable";
    // Override N points at list N, so the paragraphs below can pick a list by its number alone.
    for (int list = 1; list <= outlines; ++list)
        rtf += "{\\listoverride\\listid" + QByteArray::number(list) + "\\ls" + QByteArray::number(list) + "}";
    rtf += "}\\fs20 ";
    // The generator is captured by reference, so each call goes on with the sequence.
    const auto words = [&rng](int count) {
        QByteArray text;
        for (int w = 0; w < count; ++w)
            text += QByteArray(kWords[rng.bounded(int(std::size(kWords)))]) + ' ';
        return text;
    };
    for (int section = 0; section < sections; ++section) {
        // With 500 outlines, section 0 takes list 1, section 499 list 500 and section 500 list 1
        // again, so a list resumes after 499 sections of other lists.
        const QByteArray ls = "\\ls" + QByteArray::number(outlines == 1 ? 1 : section % outlines + 1);
        rtf += "\\pard " + words(30 + int(rng.bounded(60))) + "\\par\n";
        for (int item = 0; item < 4; ++item) {
            rtf += "\\pard\\fi-360\\li720" + ls + ' ' + words(4 + int(rng.bounded(20))) + "\\par\n";
            // The count is drawn once, giving each item zero to three sub-items.
            for (int sub = int(rng.bounded(4)); sub > 0; --sub)
                rtf += "\\pard\\fi-360\\li1440" + ls + "\\ilvl1 " + words(4 + int(rng.bounded(30))) + "\\par\n";
        }
    }
    rtf += "}";
    return rtf;
}

// The field name must include its colon, since the file is compared word by word. Returns 0 if the
// field is not found.
long statusKiB(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == field) {
            status >> value;
            return value;
        }
    }
    return 0;
}

void printToPdf(benchmark::State &state, RichTextBox &box)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setOutputFileName(g_dir->filePath(QStringLiteral("bench.pdf")));
    // Margins are in twips, 1440 to the inch.
    const PrintJob::Margins margins{720, 720, 720, 720};
    for (auto _ : state) {
        // Read before the job is constructed, so that memory taken by its setup counts as the
        // job's; the clock covers the setup too.
        const long before = statusKiB("VmRSS:");
        long peak = before;
        long atPage100 = 0;
        double firstPage = 0;
        QElapsedTimer clock;
        clock.start();
        PrintJob job(box, printer, margins);
        job.run([&](int pages, int) {
            if (pages == 1)
                firstPage = clock.nsecsElapsed() / 1e9;
            // Memory is sampled only every 50th page, which keeps the reads from weighing on the
            // timing; a peak between two samples goes unseen.
            if (pages % 50 == 0) {
                peak = std::max(peak, statusKiB("VmRSS:"));
                if (pages == 100)
                    atPage100 = peak;
            }
            return true;
        });
        const double seconds = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        state.counters["pages"] = job.pages();
        state.counters["pages_per_s"] = job.pages() / seconds;
        state.counters["first_page_s"] = firstPage;
        state.counters["job_MiB"] = double(peak - before) / 1024.0;
        // The peak never falls, so this shows whether memory keeps growing with the page count.
        // From 100 MiB before, 160 at page 100 and 165 at the end, the job took 65 and grew by 5.
        state.counters["growth_after_p100_MiB"] = double(peak - atPage100) / 1024.0;
    }
}

void BM_PrintPlainText(benchmark::State &state)
{
    RichTextBox box;
    box.setText(plainText(qsizetype(state.range(0)) * 1024 * 1024));
    printToPdf(state, box);
}
BENCHMARK(BM_PrintPlainText)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_PrintFormattedRtf(benchmark::State &state)
{
    const QString path = g_dir->filePath(QStringLiteral("formatted.rtf"));
    const QByteArray rtf = formattedRtf(qsizetype(state.range(0)) * 1024 * 1024);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadFile reads it.
    std::ofstream(path.toStdString(), std::ios::binary).write(rtf.constData(), rtf.size());
    RichTextBox box;
    box.LoadFile(path, RichTextBox::RtfFile);
    printToPdf(state, box);
}
BENCHMARK(BM_PrintFormattedRtf)->Arg(10)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_PrintLists(benchmark::State &state)
{
    const QString path = g_dir->filePath(QStringLiteral("lists.rtf"));
    const QByteArray rtf = listsRtf(3100, int(state.range(0)));
    std::ofstream(path.toStdString(), std::ios::binary).write(rtf.constData(), rtf.size());
    RichTextBox box;
    box.LoadFile(path, RichTextBox::RtfFile);
    printToPdf(state, box);
}
// The argument is the number of lists that share the same 3,100 sections.
BENCHMARK(BM_PrintLists)->ArgName("lists")->Arg(1)->Arg(500)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // RichTextBox is a widget, so a full QApplication must exist before a benchmark creates one.
    return bench::run<QApplication>(argc, argv, bench::Home::User, &g_dir);
}
