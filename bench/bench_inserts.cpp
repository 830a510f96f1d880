// What a user feels of Document Properties and Insert > Text File on a 10 MB document: the word count,
// the opening of the properties dialog, and the insertion of a 10 MB text file.
#include "bench_support.h"
#include "DocumentCounts.h"
#include "RichTextBox.h"
#include "frmDocInfo.h"
#include "frmDocument.h"
#include "frmMDI.h"
#include "frmSplash.h"
#include "modInsert.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string tenMegabytes()
{
    const std::string line = "the quick brown fox  jumps over the lazy dog and keeps running along the long road\n\n";
    std::string text;
    while (text.size() < 10u * 1024 * 1024)
        text += line;
    return text;
}

QString writeFile(const QTemporaryDir &dir, const char *name, const std::string &text)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text.data(), qint64(text.size()));
    return path;
}

std::unique_ptr<frmMDI> startEditor()
{
    std::unique_ptr<frmMDI> mdi;
    frmSplash splash;
    splash.Startup(mdi, QString());
    return mdi;
}

// The count as the dialog once defined it: split at spaces and at line feeds, then walk both lists.
qint64 wordsBySplitting(const QString &text)
{
    if (text.isEmpty())
        return 0;
    const QStringList a = text.split(u' ');
    qint64 n = a.size() - 1;
    for (const QString &piece : a)
        n -= piece.isEmpty();
    const QStringList b = text.split(u'\n');
    n += b.size() - 1;
    for (const QString &piece : b)
        n -= piece.isEmpty();
    return n + 1;
}

const QString &documentText()
{
    static const QString text = QString::fromStdString(tenMegabytes()).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text;
}

void BM_WordCount10MB(benchmark::State &state)
{
    const QString &text = documentText();
    for (auto _ : state)
        benchmark::DoNotOptimize(DocumentCounts::CountWords(text));
    state.counters["words"] = double(DocumentCounts::CountWords(text));
}
BENCHMARK(BM_WordCount10MB)->Unit(benchmark::kMillisecond);

void BM_WordCountBySplitting10MB(benchmark::State &state)
{
    const QString &text = documentText();
    for (auto _ : state)
        benchmark::DoNotOptimize(wordsBySplitting(text));
    state.counters["words"] = double(wordsBySplitting(text));
}
BENCHMARK(BM_WordCountBySplitting10MB)->Unit(benchmark::kMillisecond);

// From the command to the filled dialog, on a document just edited (so its text is gathered afresh).
void BM_DocumentProperties10MB(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "big.txt", tenMegabytes());
    std::unique_ptr<frmMDI> mdi = startEditor();
    frmDocument *doc = mdi->activeDocument();
    doc->rtfText->LoadFile(path, 1);
    doc->setCaption(path);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        doc->rtfText->setSelStart(0);
        doc->rtfText->setSelText(QStringLiteral("x"));
        state.ResumeTiming();
        mdi->runCommand(Cmd::ViewDocumentProperties);
        state.PauseTiming();
        auto *dlg = mdi->findChild<frmDocInfo *>();
        benchmark::DoNotOptimize(dlg->lblWordCount->text());
        delete dlg;
        state.ResumeTiming();
    }
    doc->bChanged = false;
    mdi->close();
}
BENCHMARK(BM_DocumentProperties10MB)->Unit(benchmark::kMillisecond)->Iterations(10);

// Insert > Text File of a 10 MB plain text file into a short document, and the events that follow until
// the editor is idle again.
void BM_InsertTextFile10MB(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "insert.txt", tenMegabytes());
    std::unique_ptr<frmMDI> mdi = startEditor();
    frmDocument *doc = mdi->activeDocument();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        doc->rtfText->setText(QStringLiteral("before after"));
        doc->rtfText->setSelStart(7);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        modInsert::InsertFileContent(*doc->rtfText, *mdi->rtfTemp, path, 1);
        QCoreApplication::processEvents();
    }
    state.counters["characters"] = double(doc->rtfText->TextLength());
    doc->bChanged = false;
    mdi->close();
}
BENCHMARK(BM_InsertTextFile10MB)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return bench::run<QApplication>(argc, argv, bench::Home::Private);
}
