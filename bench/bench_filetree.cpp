// What a user feels of the file tree panel: filling the volumes at start-up, expanding a folder of
// 10,000 subfolders (each read once more for the look-ahead), and listing a folder of 10,000 files.
#include "bench_support.h"
#include "DriveList.h"
#include "FileTreePanel.h"
#include "FolderReader.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <sys/stat.h>

namespace {

// One folder per run: subfolders "folder N", every other one holding a subfolder of its own; and
// files "file N.txt".
struct Fixture
{
    QTemporaryDir dir;
    QString folders;
    QString files;

    Fixture()
    {
        folders = dir.filePath(QStringLiteral("folders"));
        files = dir.filePath(QStringLiteral("files"));
        QDir().mkpath(folders);
        QDir().mkpath(files);
        for (int i = 0; i < 10000; ++i) {
            const QByteArray sub = QFile::encodeName(folders + QStringLiteral("/folder %1").arg(i));
            ::mkdir(sub.constData(), 0755);
            if (i % 2 == 0)
                ::mkdir((sub + "/inner").constData(), 0755);
            QFile f(files + QStringLiteral("/file %1.txt").arg(i));
            f.open(QIODevice::WriteOnly);
        }
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

DriveList::Drive volume(const QString &path)
{
    DriveList::Drive d;
    d.key = path + QLatin1Char('/');
    d.text = path;
    return d;
}

void BM_FillDriveTree(benchmark::State &state)
{
    FileTreePanel panel;
    for (auto _ : state) {
        panel.FillDriveTree();
        benchmark::DoNotOptimize(panel.tvwFolders->topLevelItemCount());
    }
}
BENCHMARK(BM_FillDriveTree)->Unit(benchmark::kMicrosecond);

// Reading alone, without the tree.
void BM_ReadSubfoldersWithLookAhead10k(benchmark::State &state)
{
    const QByteArray path = QFile::encodeName(fixture().folders);
    for (auto _ : state)
        benchmark::DoNotOptimize(FolderReader::readSubfolders(path, true).folders.size());
}
BENCHMARK(BM_ReadSubfoldersWithLookAhead10k)->Unit(benchmark::kMillisecond);

// From the click on the expand button until the tree has laid out and painted the new nodes.
void BM_Expand10kFolders(benchmark::State &state)
{
    FileTreePanel panel;
    panel.resize(260, 700);
    panel.show();
    for (auto _ : state) {
        state.PauseTiming();
        panel.FillDriveTree({volume(fixture().folders)});
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QTreeWidgetItem *node = panel.tvwFolders->topLevelItem(0);
        node->setExpanded(true);
        panel.tvwFolders->repaint();
        QCoreApplication::processEvents();
        if (node->childCount() != 10000)
            state.SkipWithError("not every folder was listed");
    }
}
BENCHMARK(BM_Expand10kFolders)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// From the click on a folder until the file list shows its 10,000 files.
void BM_List10kFiles(benchmark::State &state)
{
    FileTreePanel panel;
    panel.resize(260, 700);
    panel.show();
    panel.FillDriveTree({volume(fixture().files)});
    for (auto _ : state) {
        panel.showFiles(panel.tvwFolders->topLevelItem(0));
        panel.File1->repaint();
        QCoreApplication::processEvents();
        if (panel.File1->count() != 10000)
            state.SkipWithError("not every file was listed");
    }
}
BENCHMARK(BM_List10kFiles)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return bench::run<QApplication>(argc, argv, bench::Home::Private);
}
