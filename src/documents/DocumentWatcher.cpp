/*
 * Keeps a count per path and lets the underlying watch start with the first request and end with
 * the last.
 */
#include "DocumentWatcher.h"

#include <QFileInfo>
#include <QWidget>

DocumentWatcher &DocumentWatcher::of(QWidget *host)
{
    auto *watcher = host->findChild<DocumentWatcher *>(QString(), Qt::FindDirectChildrenOnly);
    if (!watcher)
        watcher = new DocumentWatcher(host);
    return *watcher;
}

void DocumentWatcher::watch(const QString &path)
{
    // A new path starts at 0, so two calls give 2 and add it once.
    if (m_counts[path]++ == 0)
        addPath(path);
}

void DocumentWatcher::unwatch(const QString &path)
{
    auto it = m_counts.find(path);
    if (it == m_counts.end())
        return;
    if (--*it == 0) {
        m_counts.erase(it);
        removePath(path);
    }
}

void DocumentWatcher::renew(const QString &path)
{
    if (!m_counts.contains(path))
        return;
    removePath(path);
    // A missing file keeps its count, so a later renew can watch it again.
    if (QFileInfo::exists(path))
        addPath(path);
}
