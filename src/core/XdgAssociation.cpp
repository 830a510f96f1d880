/*
 * Builds and edits, purely in memory, the texts that tie file types to the editor on a
 * freedesktop.org desktop; reading and writing the files is left to the caller. One half turns a
 * program path and MIME types into a desktop entry and can read the type list back out of one. The
 * other half splits mimeapps.list into lines, passes that one list through changeSection once per
 * section, and joins it again. Both halves share the semicolon list helpers, and no state is kept
 * between calls.
 */
#include "XdgAssociation.h"

#include <QMimeDatabase>

namespace XdgAssociation {

namespace {

// Escapes of a desktop entry's string values.
QString escapeValue(const QString &text)
{
    // Works character by character, so a backslash added here is never escaped a second time.
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

// Blank items are dropped, so the closing semicolon that joinList writes yields no extra entry:
// "a;b;" gives a and b.
QStringList splitList(const QString &value)
{
    QStringList items;
    for (const QString &item : value.split(QLatin1Char(';'))) {
        const QString trimmed = item.trimmed();
        if (!trimmed.isEmpty())
            items.append(trimmed);
    }
    return items;
}

QString joinList(const QStringList &items)
{
    QString out;
    for (const QString &item : items)
        out += item + QLatin1Char(';');
    return out;
}

bool isSectionHeader(const QString &line)
{
    return line.trimmed().startsWith(QLatin1Char('['));
}

// The key of a "key=value" line, or an empty text for comments, blank lines and headers.
QString keyOf(const QString &line)
{
    // A line that starts with "=" has no key and also gives an empty text, so callers skip it like
    // a comment.
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')) || trimmed.startsWith(QLatin1Char('[')))
        return QString();
    const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
    return eq <= 0 ? QString() : trimmed.left(eq).trimmed();
}

// PutFirst moves or adds the id to the front of a type's list; Remove takes it out and never
// creates a line or section.
enum class Change { PutFirst, Remove };

// Applies change for each of types to the section's lines; a missing section or key is added for PutFirst.
void changeSection(QStringList &lines, const QString &section, const QStringList &types, const QString &id,
                   Change change)
{
    if (types.isEmpty())
        return;
    const QString header = QLatin1Char('[') + section + QLatin1Char(']');
    // The scan does not stop at a match, so when a header occurs twice the last one is the section
    // that gets edited.
    qsizetype start = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).trimmed() == header)
            start = i;
    if (start < 0) {
        if (change == Change::Remove)
            return;
        // Trailing blank lines are trimmed first so that exactly one separates the new section
        // from the text before it; an empty list starts with the header itself.
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        if (!lines.isEmpty())
            lines.append(QString());
        lines.append(header);
        start = lines.size() - 1;
    }
    qsizetype end = start + 1;
    while (end < lines.size() && !isSectionHeader(lines.at(end)))
        ++end;

    // Holds the types that have no line yet. Each one found is taken out, and PutFirst writes new
    // lines for whatever is left.
    QStringList pending = types;
    for (qsizetype i = start + 1; i < end; ++i) {
        const QString key = keyOf(lines.at(i));
        if (key.isEmpty())
            continue;
        qsizetype which = -1;
        for (qsizetype t = 0; t < pending.size(); ++t)
            if (pending.at(t).compare(key, Qt::CaseInsensitive) == 0)
                which = t;
        if (which < 0)
            continue;
        pending.removeAt(which);
        QStringList ids = splitList(lines.at(i).mid(lines.at(i).indexOf(QLatin1Char('=')) + 1));
        // Removing the id before prepending it keeps it from being listed twice:
        // "a.desktop;quillora.desktop;" becomes "quillora.desktop;a.desktop;".
        ids.removeAll(id);
        if (change == Change::PutFirst)
            ids.prepend(id);
        if (ids.isEmpty()) {
            // A type with no ids left loses its whole line. The next line slides into index i, so
            // i steps back to visit it and end shrinks to stay on the section's border.
            lines.removeAt(i);
            --i;
            --end;
        } else {
            lines[i] = key + QLatin1Char('=') + joinList(ids);
        }
    }
    if (change == Change::Remove)
        return;
    // New keys go after the section's last line that is not blank.
    qsizetype at = end;
    while (at > start + 1 && lines.at(at - 1).trimmed().isEmpty())
        --at;
    for (const QString &type : std::as_const(pending))
        lines.insert(at++, type + QLatin1Char('=') + id + QLatin1Char(';'));
}

} // namespace

QString desktopId()
{
    return QStringLiteral("quillora.desktop");
}

QStringList mimeTypesFor(const QString &ext)
{
    const QString lower = ext.toLower();
    QStringList types;
    // Skips names already present, since the database, its aliases and the table below can
    // overlap; the order of first appearance is kept.
    auto add = [&types](const QString &type) {
        if (!type.isEmpty() && !types.contains(type))
            types.append(type);
    };
    const QMimeDatabase db;
    // Matches by name pattern only, so the made-up file need not exist. An unknown extension gives
    // an empty list, which lets the fallback at the end apply.
    for (const QMimeType &type : db.mimeTypesForFileName(QStringLiteral("file.") + lower)) {
        add(type.name());
        for (const QString &alias : type.aliases())
            add(alias);
    }
    // Names the desktops use for these types; the system's database may not know them.
    static const struct { const char *ext; const char *types[2]; } known[] = {
        {"txt", {"text/plain", nullptr}},
        {"rtf", {"application/rtf", "text/rtf"}},
        {"log", {"text/x-log", nullptr}},
        {"ini", {"application/x-wine-extension-ini", nullptr}},
        {"bat", {"application/x-bat", nullptr}},
    };
    for (const auto &row : known)
        if (lower == QLatin1String(row.ext))
            for (const char *type : row.types)
                if (type)
                    add(QLatin1String(type));
    if (types.isEmpty())
        add(QStringLiteral("application/x-extension-") + lower);
    return types;
}

QString execArgument(const QString &argument)
{
    // These are the quoting rules of the Exec key only. The general string escapes come on top in
    // desktopEntry, so the two must not be merged.
    QString quoted = QStringLiteral("\"");
    for (QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        // A field code starts with "%"; a literal one is doubled.
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

QString execProgram(const QString &programPath)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`%");
    // One reserved or control character is enough to switch to the env form: "/opt/my app/q"
    // becomes env "/opt/my app/q", while "/usr/bin/q" is returned unchanged.
    for (QChar c : programPath)
        if (reserved.contains(c) || c.unicode() < 0x20)
            return QStringLiteral("env ") + execArgument(programPath);
    return programPath;
}

QByteArray desktopEntry(const QString &programPath, const QStringList &mimeTypes)
{
    QString text;
    text += QLatin1String("[Desktop Entry]\n");
    text += QLatin1String("Type=Application\n");
    text += QLatin1String("Version=1.4\n");
    text += QLatin1String("Name=Quillora\n");
    text += QLatin1String("GenericName=Text Editor\n");
    text += QLatin1String("Comment=Edit plain text and rich text (RTF) documents\n");
    // Quoting comes first and string escaping second, because a reader undoes them in reverse. For
    // the path /a$b, execProgram gives env "/a\$b" and escapeValue doubles the backslash to env
    // "/a\\$b".
    text += QLatin1String("Exec=") + escapeValue(execProgram(programPath)) + QLatin1String(" %F\n");
    // TryExec is a plain path and not a command line, so it takes the string escapes but no quotes
    // or env.
    text += QLatin1String("TryExec=") + escapeValue(programPath) + QLatin1Char('\n');
    text += QLatin1String("Icon=quillora\n");
    text += QLatin1String("Terminal=false\n");
    text += QLatin1String("Categories=Utility;TextEditor;\n");
    text += QLatin1String("MimeType=") + joinList(mimeTypes) + QLatin1Char('\n');
    return text.toUtf8();
}

QStringList desktopEntryMimeTypes(const QByteArray &entry)
{
    // Follows which group the current line is in, so a MimeType key under another header is
    // ignored. The first one in the main group ends the search.
    bool inMain = false;
    for (const QString &line : QString::fromUtf8(entry).split(QLatin1Char('\n'))) {
        if (isSectionHeader(line))
            inMain = line.trimmed() == QLatin1String("[Desktop Entry]");
        else if (inMain && keyOf(line) == QLatin1String("MimeType"))
            return splitList(line.mid(line.indexOf(QLatin1Char('=')) + 1));
    }
    return QStringList();
}

QByteArray mergeMimeApps(const QByteArray &existing, const QString &desktopId, const QStringList &defaults,
                         const QStringList &added)
{
    const QString text = QString::fromUtf8(existing);
    // Must be read before the next statement strips the carriage returns. A single CR LF anywhere
    // makes the whole result use CR LF.
    const bool crlf = text.contains(QLatin1String("\r\n"));
    QStringList lines = QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    // A final newline leaves an empty last item after the split. It is dropped here because the
    // return adds one newline back; otherwise the file would grow by a blank line on each merge.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    // Takes both lists, so a type given as default or as added is no longer marked as removed.
    changeSection(lines, QStringLiteral("Removed Associations"), defaults + added, desktopId, Change::Remove);
    changeSection(lines, QStringLiteral("Default Applications"), defaults, desktopId, Change::PutFirst);
    changeSection(lines, QStringLiteral("Added Associations"), added, desktopId, Change::PutFirst);

    const QString newline = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    return (lines.join(newline) + newline).toUtf8();
}

} // namespace XdgAssociation
