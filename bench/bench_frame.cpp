// What a user feels of the frame: start-up until the main window is shown, and the work done on every
// key press (command state and the two line panels) on a large document.
#include "CommandState.h"
#include "RegistrySample.h"
#include "RichTextBox.h"
#include "frmDocument.h"
#include "frmMDI.h"
#include "frmSplash.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_StartupUntilShown(benchmark::State &state)
{
    for (auto _ : state) {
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
}
BENCHMARK(BM_StartupUntilShown)->Unit(benchmark::kMillisecond)->Iterations(10);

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
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral("config")).toLocal8Bit());
    // No tip of the day at start-up: its modal window would wait for an answer that never comes.
    {
        QDir().mkpath(QDir(home.path()).filePath(QStringLiteral("config/Quillora")));
        QFile conf(QDir(home.path()).filePath(QStringLiteral("config/Quillora/Quillora.conf")));
        if (conf.open(QIODevice::WriteOnly))
            conf.write("[Startup]\nLoadTips=0\n");
    }
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath(QStringLiteral("data")).toLocal8Bit());
    // Nor the question about a crashed editor's documents that the user's own journal might raise.
    qputenv("XDG_STATE_HOME", QDir(home.path()).filePath(QStringLiteral("state")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
