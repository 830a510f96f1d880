#include "modFind.h"

#include "RichTextBox.h"
#include "TextSearch.h"

#include <QGuiApplication>

namespace modFind {

qint64 ReplaceAll(RichTextBox &text, const QString &what, const QString &with, int options)
{
    const TextSearch search(what, options);
    if (search.isEmpty())
        return 0;
    QTextDocument *doc = text.document();
    const std::vector<int> hits = text.replaceAllHits(search, with);
    if (hits.empty())
        return 0;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    struct RestoreCursor
    {
        ~RestoreCursor() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    // One edit, laid out afterwards as after a load. The caret stays where it was in the text: moving
    // it to the last replacement would lay the whole text out before the window could repaint.
    text.largeEdit([&] { ReplaceRanges(*doc, hits, search.length(), with); });
    return qint64(hits.size());
}

} // namespace modFind
