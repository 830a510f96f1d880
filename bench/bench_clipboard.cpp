// Copy and Paste of a large formatted selection: how long Ctrl+C takes to return, what making each
// clipboard format then costs (RTF when something pastes it, plain text and HTML when another program
// asks), and a paste of the RTF into an empty document.
#include "bench_support.h"
#include "RichTextBox.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

QTemporaryDir *g_dir = nullptr;

// Prose in RTF: every ninth word bold, every 40th paragraph centred, a small picture every 100 KB.
QString sampleRtf(int megabytes)
{
    const QString path = g_dir->filePath(QStringLiteral("sample-%1.rtf").arg(megabytes));
    if (QFile::exists(path))
        return path;
    static const char *words[] = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "lorem",
                                  "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit"};
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const std::string picture = "{\\pict\\pngblip\\picw24\\pich16\\picwgoal360\\pichgoal240 " + png.toHex().toStdString() + "}";

    QRandomGenerator rng(megabytes);
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    const size_t target = size_t(megabytes) * 1024 * 1024;
    rtf.reserve(target + 4096);
    size_t nextPicture = 100 * 1024;
    int paragraph = 0;
    while (rtf.size() < target) {
        rtf += (++paragraph % 40 == 0) ? "\\pard\\qc " : "\\pard ";
        const int count = 5 + int(rng.bounded(25));
        for (int w = 0; w < count; ++w) {
            const char *word = words[rng.bounded(int(std::size(words)))];
            rtf += (w % 9 == 8) ? std::string("{\\b ") + word + "} " : std::string(word) + " ";
        }
        if (rtf.size() > nextPicture) {
            rtf += picture;
            nextPicture += 100 * 1024;
        }
        rtf += "\\par\n";
    }
    rtf += "}";
    std::ofstream(path.toStdString(), std::ios::binary).write(rtf.data(), std::streamsize(rtf.size()));
    return path;
}

std::unique_ptr<RichTextBox> loadedBox(int megabytes)
{
    auto box = std::make_unique<RichTextBox>();
    box->resize(800, 600);
    box->show();
    box->LoadFile(sampleRtf(megabytes), RichTextBox::RtfFile);
    QCoreApplication::processEvents();
    box->setSelStart(0);
    box->setSelLength(box->TextLength());
    return box;
}

const QMimeData *clipboardData()
{
    return QGuiApplication::clipboard()->mimeData();
}

enum class Then { Nothing, Rtf, PlainText, Html };

// Copy of the whole document, and then one format read as a paste or another program would read it.
void copyAnd(benchmark::State &state, Then then)
{
    auto box = loadedBox(int(state.range(0)));
    qint64 bytes = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        box->Copy();
        switch (then) {
        case Then::Nothing: break;
        case Then::Rtf: bytes = clipboardData()->data(QStringLiteral("text/rtf")).size(); break;
        case Then::PlainText: bytes = clipboardData()->text().size(); break;
        case Then::Html: bytes = clipboardData()->html().size(); break;
        }
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.PauseTiming();
        QGuiApplication::clipboard()->clear();
        state.ResumeTiming();
    }
    state.counters["characters"] = box->TextLength();
    state.counters["format_size"] = double(bytes);
}

void BM_Copy(benchmark::State &state) { copyAnd(state, Then::Nothing); }
void BM_CopyThenRtf(benchmark::State &state) { copyAnd(state, Then::Rtf); }
void BM_CopyThenPlainText(benchmark::State &state) { copyAnd(state, Then::PlainText); }
void BM_CopyThenHtml(benchmark::State &state) { copyAnd(state, Then::Html); }

#define CLIPBOARD_BENCH(f) BENCHMARK(f)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3)
CLIPBOARD_BENCH(BM_Copy);
CLIPBOARD_BENCH(BM_CopyThenRtf);
CLIPBOARD_BENCH(BM_CopyThenPlainText);
CLIPBOARD_BENCH(BM_CopyThenHtml);

// Paste of RTF already made (as after a first paste, or from another program) into an empty shown
// document, until it is drawn.
void BM_Paste(benchmark::State &state)
{
    auto source = loadedBox(int(state.range(0)));
    source->Copy();
    benchmark::DoNotOptimize(clipboardData()->data(QStringLiteral("text/rtf")));
    for (auto _ : state) {
        auto target = std::make_unique<RichTextBox>();
        target->resize(800, 600);
        target->show();
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        target->Paste();
        QCoreApplication::processEvents();
        target->viewport()->repaint();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.counters["characters"] = target->TextLength();
        state.PauseTiming();
        target.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
CLIPBOARD_BENCH(BM_Paste);

// For comparison with the paste: the same document opened from its file into an empty shown document.
void BM_LoadSameRtf(benchmark::State &state)
{
    const QString path = sampleRtf(int(state.range(0)));
    for (auto _ : state) {
        auto target = std::make_unique<RichTextBox>();
        target->resize(800, 600);
        target->show();
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        target->LoadFile(path, RichTextBox::RtfFile);
        QCoreApplication::processEvents();
        target->viewport()->repaint();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.PauseTiming();
        target.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
CLIPBOARD_BENCH(BM_LoadSameRtf);

} // namespace

int main(int argc, char **argv)
{
    return bench::run<QApplication>(argc, argv, bench::Home::User, &g_dir);
}
