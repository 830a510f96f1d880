#pragma once
// Clocks for what a user feels, shared by the widget benchmarks: the process's CPU time (all threads),
// the longest time the event loop could not have answered an input event, and the first paint of a
// widget. On a shared, loaded machine wall times move with the load; CPU times and ratios to a plain
// QTextEdit measured in the same run are the figures to compare.
#include <QAbstractScrollArea>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <ctime>
#include <fstream>
#include <string>

namespace bench {

inline double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

inline long rssKiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

// The longest interval between two firings of a 1 ms timer while the probe runs, less the interval:
// how long a key pressed at the worst moment would have waited before any handler saw it. Time spent
// outside every event loop (a synchronous call between start and stop) counts, as it does for a user.
class FreezeProbe
{
public:
    FreezeProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    // The longest wait in milliseconds.
    double stop()
    {
        tick();
        m_timer.stop();
        return std::max<qint64>(0, m_longest - 1'000'000) / 1e6;
    }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Milliseconds from start() until the scroll area's viewport was first painted with a non-empty
// document showing (ready(): any condition the caller needs), or -1.
class FirstPaint : public QObject
{
public:
    template<typename Ready>
    FirstPaint(QAbstractScrollArea *area, Ready ready) : m_area(area), m_ready(ready)
    {
        area->viewport()->installEventFilter(this);
    }
    ~FirstPaint() override
    {
        if (m_area)
            m_area->viewport()->removeEventFilter(this);
    }
    void start()
    {
        m_ms = -1;
        m_clock.start();
    }
    double ms() const { return m_ms; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // When the paint starts: one screen paints in a few milliseconds.
        if (event->type() == QEvent::Paint && m_ms < 0 && m_clock.isValid() && m_ready())
            m_ms = m_clock.nsecsElapsed() / 1e6;
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractScrollArea *m_area;
    std::function<bool()> m_ready;
    QElapsedTimer m_clock;
    double m_ms = -1;
};

// What a benchmark's main() sets up before its application starts.
enum class Home {
    User, // the user's own settings and folders
    // Settings, data and state in a temporary folder, with no tip of the day at start-up (its modal
    // window would wait for an answer that never comes) and no question about a crashed editor's
    // documents that the user's own journal might raise: for benchmarks that start the editor's windows.
    Private,
};

// Runs the benchmarks named on the command line in an application of type App (offscreen unless the
// environment names a platform). *samples, if given, is a temporary folder for the inputs while they run.
template<class App>
int run(int argc, char **argv, Home home, QTemporaryDir **samples = nullptr)
{
    QTemporaryDir homeDir;
    if (home == Home::Private) {
        const QDir dir(homeDir.path());
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
        qputenv("XDG_STATE_HOME", dir.filePath(QStringLiteral("state")).toLocal8Bit());
        QDir().mkpath(dir.filePath(QStringLiteral("config/Quillora")));
        QFile conf(dir.filePath(QStringLiteral("config/Quillora/Quillora.conf")));
        if (conf.open(QIODevice::WriteOnly))
            conf.write("[Startup]\nLoadTips=0\n");
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    QTemporaryDir inputs;
    if (samples)
        *samples = &inputs;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (samples)
        *samples = nullptr;
    return 0;
}

} // namespace bench
