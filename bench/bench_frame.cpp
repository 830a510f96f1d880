// What a user feels of the frame, next to a plain Qt window doing the same in the same run (counters
// named peer_*): start-up until the main window is shown, start-up with a 10 MB word processor's RTF
// file named on the command line until its text is painted, and the work done on every key press
// (command state and the two line panels) on a large document.
#include "CommandState.h"
#include "RegistrySample.h"
#include "RichTextBox.h"
#include "bench_support.h"
#include "frmDocument.h"
#include "frmMDI.h"
#include "frmSplash.h"
#include "rtf/RtfReader.h"
#include "rtf_samples.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>

#include <benchmark/benchmark.h>

#include <string>

namespace {

QTemporaryDir *g_dir = nullptr;

// The plain Qt counterpart of the main window: a menu bar, a tool bar, a status bar and a client area
// holding one text window, shown.
struct PeerWindow
{
    QMainWindow window;
    QTextEdit *edit = nullptr;
    PeerWindow()
    {
        window.resize(900, 650);
        auto *area = new QMdiArea(&window);
        window.setCentralWidget(area);
        window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Open..."));
        window.addToolBar(QStringLiteral("Standard"))->addAction(QStringLiteral("New"));
        window.statusBar()->showMessage(QStringLiteral("Ready"));
        edit = new QTextEdit;
        area->addSubWindow(edit)->resize(600, 400);
    }
};

// Milliseconds of wall and CPU time that f takes, f included the events it leaves pending.
template<typename F>
std::pair<double, double> timed(F f)
{
    QElapsedTimer t;
    t.start();
    const double cpu = bench::processCpuMs();
    f();
    QCoreApplication::processEvents();
    return {t.nsecsElapsed() / 1e6, bench::processCpuMs() - cpu};
}

void BM_StartupUntilShown(benchmark::State &state)
{
    double cpu = 0, peerWall = 0, peerCpu = 0;
    for (auto _ : state) {
        std::unique_ptr<frmMDI> mdi;
        const auto [wall, ourCpu] = timed([&] {
            frmSplash splash;
            splash.Startup(mdi, QString());
        });
        state.SetIterationTime(wall / 1e3);
        cpu += ourCpu;
        mdi->close();
        mdi.reset();
        QCoreApplication::processEvents();
        std::unique_ptr<PeerWindow> peer;
        const auto [pw, pc] = timed([&] {
            peer = std::make_unique<PeerWindow>();
            peer->window.show();
        });
        peerWall += pw;
        peerCpu += pc;
        peer.reset();
        QCoreApplication::processEvents();
    }
    const double n = double(state.iterations());
    state.counters["cpu_ms"] = cpu / n;
    state.counters["peer_ms"] = peerWall / n;
    state.counters["peer_cpu_ms"] = peerCpu / n;
    state.counters["cpu_ratio"] = cpu / peerCpu;
}
BENCHMARK(BM_StartupUntilShown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// Start-up with a 10 MB word processor's RTF file on the command line, until its text is painted. The
// peer reads the same file with the same reader into a plain window's QTextEdit; reader_ms is the
// reader alone.
void BM_RtfShownAtStart(benchmark::State &state)
{
    const QString path = g_dir->filePath(QStringLiteral("wordprocessor-10mb.rtf"));
    if (!QFile::exists(path)) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(rtfsamples::wordProcessorRtf(10 << 20)) < 0) {
            state.SkipWithError("cannot write the sample file");
            return;
        }
    }
    double cpu = 0, peerWall = 0, peerCpu = 0, readerCpu = 0;
    for (auto _ : state) {
        std::unique_ptr<frmMDI> mdi;
        const auto [wall, ourCpu] = timed([&] {
            {
                frmSplash splash;
                splash.Startup(mdi, path);
            }
            QCoreApplication::processEvents();
            mdi->activeDocument()->rtfText->viewport()->repaint();
        });
        state.SetIterationTime(wall / 1e3);
        cpu += ourCpu;
        mdi->activeDocument()->bChanged = false;
        mdi->close();
        mdi.reset();
        QCoreApplication::processEvents();

        std::unique_ptr<PeerWindow> peer;
        const auto [pw, pc] = timed([&] {
            peer = std::make_unique<PeerWindow>();
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            auto *doc = new QTextDocument(peer->edit);
            rtf::read(f.readAll(), doc);
            peer->edit->setDocument(doc);
            peer->window.show();
            QCoreApplication::processEvents();
            peer->edit->viewport()->repaint();
        });
        peerWall += pw;
        peerCpu += pc;
        peer.reset();
        QCoreApplication::processEvents();

        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        QTextDocument doc;
        readerCpu += timed([&] { rtf::read(bytes, &doc); }).second;
    }
    const double n = double(state.iterations());
    state.counters["cpu_ms"] = cpu / n;
    state.counters["peer_ms"] = peerWall / n;
    state.counters["peer_cpu_ms"] = peerCpu / n;
    state.counters["reader_cpu_ms"] = readerCpu / n;
    state.counters["cpu_ratio"] = cpu / peerCpu;
}
BENCHMARK(BM_RtfShownAtStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Start-up until shown with a large settings file (args: sections, or megabytes with sections 0), a
// file this process has not read before at each start.
void BM_StartupWithSettings(benchmark::State &state)
{
    const QByteArray bytes = RegistrySample::storeText(int(state.range(0)), int(state.range(1)));
    state.counters["MB"] = double(bytes.size()) / (1024 * 1024);
    for (auto _ : state) {
        state.PauseTiming();
        RegistrySample::replaceStore(bytes);
        state.ResumeTiming();
        std::unique_ptr<frmMDI> mdi;
        {
            frmSplash splash;
            splash.Startup(mdi, QString());
        }
        benchmark::DoNotOptimize(mdi->isVisible());
        state.PauseTiming();
        mdi->close();
        mdi.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    QFile::remove(modRegistry::storePath());
}
BENCHMARK(BM_StartupWithSettings)->Args({2000, 0})->Args({20000, 0})->Args({0, 10})->Unit(benchmark::kMillisecond)->Iterations(3);

// The per-key work of a document window on a 10 MB document with word wrap.
void BM_KeyRefresh10MB(benchmark::State &state)
{
    std::unique_ptr<frmMDI> mdi;
    {
        frmSplash splash;
        splash.Startup(mdi, QString());
    }
    std::string line = "the quick brown fox jumps over the lazy dog and keeps running along the long road\n";
    std::string text;
    while (text.size() < 10u * 1024 * 1024)
        text += line;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.txt"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text.data(), qint64(text.size()));
    f.close();
    frmDocument *doc = mdi->activeDocument();
    doc->rtfText->LoadFile(path, 1);
    doc->rtfText->SetTargetDevice(nullptr, 0);
    doc->rtfText->setSelStart(doc->rtfText->TextLength() / 2);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        modGeneral::RefreshCommandState(*mdi);
        doc->ShowLineNumber();
        doc->ShowLineCount();
    }
    doc->bChanged = false;
    mdi->close();
}
BENCHMARK(BM_KeyRefresh10MB)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return bench::run<QApplication>(argc, argv, bench::Home::Private, &g_dir);
}
