// The crash journal of a changed large document, as the user feels it: the longest pause of the UI thread
// while the entry is copied, encoded and written (measured as the longest gap between two ticks of a 1 ms
// timer), and the time from the change until the entry is on disk.
#include "bench_support.h"
#include "DocumentRecovery.h"
#include "RecoveryJournal.h"
#include "RichTextBox.h"
#include "rtf/RtfWriter.h"
#include "frmDocument.h"
#include "frmMDI.h"
#include "frmSplash.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/stat.h>

namespace {

QTemporaryDir *g_dir = nullptr;

// Prose-like paragraphs, every 16th a long one.
QString prose(int megabytes)
{
    static const char *words[] = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "lorem",
                                  "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit"};
    QRandomGenerator rng(megabytes);
    QString text;
    const qsizetype target = qsizetype(megabytes) * 1024 * 1024;
    text.reserve(target + 2048);
    int paragraph = 0;
    while (text.size() < target) {
        const int length = (++paragraph % 16 == 0) ? 400 + int(rng.bounded(800)) : 20 + int(rng.bounded(90));
        const qsizetype start = text.size();
        while (text.size() - start < length) {
            text += QLatin1String(words[rng.bounded(int(std::size(words)))]);
            text += u' ';
        }
        text += u'\n';
    }
    return text;
}

std::unique_ptr<frmMDI> startEditor()
{
    std::unique_ptr<frmMDI> mdi;
    frmSplash splash;
    splash.Startup(mdi, QString());
    return mdi;
}

// The entry's inode: a new one each time the writer renames a new entry into place.
ino_t inodeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The journal's idle time here. Gaps that end before most of it has passed belong to the edit itself (its
// layout, the status bar), not to the journal.
constexpr int kIdleMs = 200;
constexpr qint64 kJournalFromNs = qint64(kIdleMs) * 3 / 4 * 1'000'000;

// One change, then the events until the entry is written again; returns the longest gap between ticks
// once the journal's part began, and sets writeMs to the time from the idle time's end to the entry on disk.
double changeAndWaitForEntry(frmDocument &doc, const QString &entry, double &writeMs)
{
    const ino_t before = inodeOf(entry);
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (now > kJournalFromNs)
            longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    tick.start();
    doc.rtfText->setSelStart(0);
    doc.rtfText->setSelText(QStringLiteral("x"));
    last = clock.nsecsElapsed();
    while (inodeOf(entry) == before || inodeOf(entry) == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    writeMs = clock.nsecsElapsed() / 1e6 - kIdleMs;
    return longest / 1e6;
}

void journalOf(benchmark::State &state, bool plainText)
{
    const int megabytes = int(state.range(0));
    std::unique_ptr<frmMDI> mdi = startEditor();
    frmDocument *doc = mdi->activeDocument();
    if (plainText) {
        const QString path = g_dir->filePath(QStringLiteral("big.txt"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(prose(megabytes).toUtf8());
        f.close();
        doc->rtfText->LoadFile(path, RichTextBox::TextFile);
        doc->setCaption(path);
    } else {
        // Rich text, loaded as a file is: bold every few paragraphs, so the copy has runs of its own to carry.
        QTextDocument source;
        QTextCursor c(&source);
        c.insertText(prose(megabytes));
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        for (QTextBlock b = source.begin(); b.isValid(); b = b.next()) {
            if (b.blockNumber() % 7 != 0)
                continue;
            c.setPosition(b.position());
            c.setPosition(b.position() + std::min(b.length() - 1, 12), QTextCursor::KeepAnchor);
            c.mergeCharFormat(bold);
        }
        doc->rtfText->LoadRtf(rtf::write(&source));
    }
    QCoreApplication::processEvents();
    mdi->recoveryJournal().setIdleMilliseconds(kIdleMs);
    const QString entry = mdi->recoveryJournal().entryPath(DocumentRecovery::of(doc)->entryName());
    double pause = 0, write = 0, longestPause = 0, sumWrite = 0;
    for (auto _ : state) {
        pause = changeAndWaitForEntry(*doc, entry, write);
        state.SetIterationTime(write / 1000);
        longestPause = std::max(longestPause, pause);
        sumWrite += write;
    }
    state.counters["longest_pause_ms"] = longestPause;
    state.counters["write_ms"] = sumWrite / double(state.iterations());
    state.counters["entry_MB"] = double(QFileInfo(entry).size()) / (1024 * 1024);
    doc->bChanged = false;
    mdi->close();
    mdi.reset();
}

void BM_JournalRichText(benchmark::State &state)
{
    journalOf(state, false);
}
BENCHMARK(BM_JournalRichText)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_JournalPlainText(benchmark::State &state)
{
    journalOf(state, true);
}
BENCHMARK(BM_JournalPlainText)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return bench::run<QApplication>(argc, argv, bench::Home::Private, &g_dir);
}
