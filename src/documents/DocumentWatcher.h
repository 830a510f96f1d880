#pragma once

#include <QFileSystemWatcher>
#include <QHash>

// The file watcher of a main window's document windows. One for all of them, since each watcher takes an
// inotify instance of a small per-user allowance; it counts the windows that watch each name, so a file
// open twice stays watched when one of its windows closes.
class DocumentWatcher : public QFileSystemWatcher
{
    Q_OBJECT

public:
    // The host's watcher, made as its child the first time it is asked for.
    static DocumentWatcher &of(QWidget *host);

    void watch(const QString &path);
    void unwatch(const QString &path);
    // A watch follows the file, not the name: after a rename over it (our own save or another program's)
    // the name is watched afresh. Names no window watches are left alone.
    void renew(const QString &path);

private:
    using QFileSystemWatcher::QFileSystemWatcher;

    QHash<QString, int> m_counts;
};
