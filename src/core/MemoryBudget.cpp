#include "MemoryBudget.h"

#include "AppError.h"
#include "modFileOperations.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QThreadPool>

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

std::atomic<qint64> g_fixedAvailable{-1};

} // namespace

namespace MemoryBudget {

qint64 need(qint64 fileBytes, qint64 lineBreaks)
{
    return fileBytes * kBytesPerByte + lineBreaks * kBytesPerLine;
}

qint64 available()
{
    const qint64 fixed = g_fixedAvailable.load();
    if (fixed >= 0)
        return fixed;
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return -1;
    // "MemAvailable:   21624632 kB"
    for (QByteArray line = meminfo.readLine(); !line.isEmpty(); line = meminfo.readLine()) {
        if (!line.startsWith("MemAvailable:"))
            continue;
        const QList<QByteArray> words = line.mid(13).simplified().split(' ');
        bool ok = false;
        const qint64 value = words.value(0).toLongLong(&ok);
        if (!ok || value < 0)
            return -1;
        return words.value(1) == "kB" ? value * 1024 : value;
    }
    return -1;
}

void ensureRoom(qint64 fileBytes, qint64 lineBreaks, qint64 held)
{
    const qint64 free = available();
    if (free < 0)
        return;
    const qint64 wanted = need(fileBytes, lineBreaks);
    if (wanted - held <= free)
        return;
    throw AppError(AppError::OutOfMemory,
                   QCoreApplication::translate("MemoryBudget", "Out of memory: the file is %1 and needs about "
                                                               "%2 of memory to open; %3 is free.")
                       .arg(modFileOperations::FormatByteSize(fileBytes), modFileOperations::FormatByteSize(wanted),
                            modFileOperations::FormatByteSize(free)));
}

void fixHeapThresholds()
{
#if defined(__GLIBC__)
    // Setting either keeps both where they are.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void returnFreed()
{
#if defined(__GLIBC__)
    // One trim at a time; one asked for while it runs makes it go round again.
    static std::atomic<bool> wanted{false};
    static std::atomic<bool> running{false};
    wanted.store(true);
    if (running.exchange(true))
        return;
    QThreadPool::globalInstance()->start([] {
        do {
            wanted.store(false);
            // Every arena's, the worker threads' included. It holds each arena while it trims it, the UI
            // thread's too, which is the shortest: the large loads build their documents on workers.
            malloc_trim(0);
            running.store(false);
        } while (wanted.load() && !running.exchange(true));
    });
#endif
}

void returnFreedHere()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void setAvailableForTesting(qint64 bytes)
{
    g_fixedAvailable.store(bytes < 0 ? -1 : bytes);
}

} // namespace MemoryBudget
