// The settings store with a large file: what a start reads (the file met for the first time, then the
// start's own keys and values), one read once the file is known, and one write.
#include "RegistrySample.h"
#include "modRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using modRegistry::Root;
using RegistrySample::replaceStore;
using RegistrySample::storeText;

const QString kView = QStringLiteral("Software\\Quillora\\View");
const QString kSettings = QStringLiteral("Software\\Quillora\\Settings");
const QString kMru = QStringLiteral("Software\\Quillora\\MRUList");

void setSize(benchmark::State &state, const QByteArray &bytes)
{
    state.counters["MB"] = double(bytes.size()) / (1024 * 1024);
}

// The store's work of a start: the three keys made sure of, then the 22 values read (the views, the
// font, the recent files, the document state).
void startReads()
{
    modRegistry::CreateKey(Root::HKEY_LOCAL_MACHINE, kMru);
    modRegistry::CreateKey(Root::HKEY_LOCAL_MACHINE, kView);
    modRegistry::CreateKey(Root::HKEY_LOCAL_MACHINE, kSettings);
    static const char *views[] = {"Status Bar", "Ruler", "File Tree", "Standard Toolbar", "File Toolbar",
                                  "Edit Toolbar", "Format Toolbar", "Font Toolbar", "Window Toolbar",
                                  "Stay On Top", "ViewMode"};
    for (const char *name : views)
        benchmark::DoNotOptimize(modRegistry::GetStringValue(Root::HKEY_LOCAL_MACHINE, kView, QLatin1String(name), QString()));
    for (const char *name : {"Font Name", "Font Size", "Document State"})
        benchmark::DoNotOptimize(modRegistry::GetStringValue(Root::HKEY_LOCAL_MACHINE, kSettings, QLatin1String(name), QString()));
    for (int slot = 1; slot <= 8; ++slot)
        benchmark::DoNotOptimize(modRegistry::GetStringValue(Root::HKEY_LOCAL_MACHINE, kMru, QStringLiteral("File%1").arg(slot), QString()));
}

// Args: sections, megabytes (0: by sections).
void BM_StartReads(benchmark::State &state)
{
    const QByteArray bytes = storeText(int(state.range(0)), int(state.range(1)));
    setSize(state, bytes);
    for (auto _ : state) {
        state.PauseTiming();
        replaceStore(bytes);
        state.ResumeTiming();
        startReads();
    }
}
BENCHMARK(BM_StartReads)->Args({2000, 0})->Args({20000, 0})->Args({0, 10})->Unit(benchmark::kMillisecond)->Iterations(3);

// The first read of a file not met before: the whole file is read and parsed.
void BM_FirstRead(benchmark::State &state)
{
    const QByteArray bytes = storeText(int(state.range(0)), int(state.range(1)));
    setSize(state, bytes);
    for (auto _ : state) {
        state.PauseTiming();
        replaceStore(bytes);
        state.ResumeTiming();
        benchmark::DoNotOptimize(modRegistry::GetStringValue(Root::HKEY_LOCAL_MACHINE, kView, QStringLiteral("Ruler"), QString()));
    }
}
BENCHMARK(BM_FirstRead)->Args({2000, 0})->Args({20000, 0})->Args({0, 10})->Unit(benchmark::kMillisecond)->Iterations(3);

// One more read of a large file already read, as a running editor makes them.
void BM_GetStringValue(benchmark::State &state)
{
    const QByteArray bytes = storeText(0, int(state.range(0)));
    setSize(state, bytes);
    replaceStore(bytes);
    benchmark::DoNotOptimize(modRegistry::GetStringValue(Root::HKEY_LOCAL_MACHINE, kView, QStringLiteral("Ruler"), QString()));
    for (auto _ : state)
        benchmark::DoNotOptimize(modRegistry::GetStringValue(Root::HKEY_LOCAL_MACHINE, kMru, QStringLiteral("File2"), QString()));
}
BENCHMARK(BM_GetStringValue)->Arg(10)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// One value changed in a large file: lock, re-read, atomic replace.
void BM_SetStringValue(benchmark::State &state)
{
    const QByteArray bytes = storeText(0, int(state.range(0)));
    setSize(state, bytes);
    replaceStore(bytes);
    int i = 0;
    for (auto _ : state)
        modRegistry::SetStringValue(Root::HKEY_LOCAL_MACHINE, kSettings, QStringLiteral("Font Size"), QString::number(++i % 50 + 8));
}
BENCHMARK(BM_SetStringValue)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral("config")).toLocal8Bit());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
